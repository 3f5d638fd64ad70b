#pragma once
// Which attempts the report can take at their word. A record is plain JSON
// that the student's own account writes, so no record can be made
// unforgeable; what can be done is to hold back a record that contradicts
// itself, its file's name or another copy of the same attempt, and say why.
#include <string>
#include <vector>

#include "attempt.h"

// What in one record the program cannot have written: the record's own
// contradictions, and a file name other than the program's.
std::vector<std::string> RecordDoubts(const Attempt& attempt);

// The name the program gives the file of this record.
std::string ProgramsFileName(const Attempt& attempt);

// Two branches of one attempt, written on by two stations: both, the one
// that counts and why.
std::string ForkDoubt(const Attempt& branch, const Attempt& counted);

// The same attempt found more than once (spool and share) counts once: when
// every copy is a version the program wrote on the way to the latest one, the
// latest stands for the attempt. Otherwise, or when a copy is in doubt by
// itself, the attempt comes back as each copy that differs, every one with
// the doubts. In order of start.
std::vector<Attempt> OncePerAttempt(std::vector<Attempt> attempts);
