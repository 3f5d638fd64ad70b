#pragma once
// The dialog "Прерванная попытка" after the operator's password, and the
// continuation of the attempt the operator picks in it.
namespace test_ {

class TForm1;

enum class Interrupted {
  NoneFound,   // nothing to continue: the run goes on as it always does
  NewAttempt,  // the attempts offered are ended; the run goes on as it always does
  Closed,      // the dialog was closed: back to the welcome screen
  Continued,   // the question that was on screen is shown again
};

Interrupted OfferInterrupted(TForm1& f);

}  // namespace test_
