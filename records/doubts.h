#pragma once
// What in one record the program cannot have written. A record is plain JSON
// that the student's own account writes, so no record can be made
// unforgeable; what can be done is to hold back one that contradicts itself.
#include <string>
#include <vector>

#include "records/record.h"

namespace records {

// Counts below zero or out of order, points the answers cannot give, a grade
// outside 2 to 5, more time left than the test gives, an end its own figures
// deny; each said once, in Russian.
std::vector<std::string> Contradictions(const Record& record);

}  // namespace records
