#pragma once
// The dialog "Прерванная попытка" made from what the look found: this
// station's own attempts first, then the others by station and surname; a
// row of another station's is never chosen for the operator.
#include <string>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "records/keeping/continuation.h"

namespace test_ {

struct InterruptedChoice {
  platform::ChoiceDialog dialog;
  std::vector<records::FoundRecord> rows;  // the attempt of each row, in the dialog's order
};

// askCount and timeLimit are the test's own.
InterruptedChoice MakeInterruptedChoice(const records::Interruptions& found, int askCount, int timeLimit);

// What the look passed over, said so that nothing is lost in silence; empty
// when it passed over nothing.
std::string PassedOverText(const records::Interruptions& found);

// How long a record has not been written, as a row says it: "молчит 12 мин".
std::string SilenceText(long seconds);

}  // namespace test_
