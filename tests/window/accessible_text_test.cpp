/*
 * Checks from a table that the spoken form of a caption drops marks, reads a double mark as one,
 * and joins lines with a blank while ignoring the final break.
 */
#include "window/accessible_text.h"

#include <gtest/gtest.h>

namespace test_ {
namespace {

TEST(AccessibleText, ReadsTheTextAsALabelDrawsIt) {
  struct Case {
    const char* name;
    const char* text;
    const char* spoken;
  };
  const Case cases[] = {
      {"a one-line answer drops its line break", "Париж\r", "Париж"},
      {"a mark before a letter is not read", "&Да\r", "Да"},
      {"a doubled mark reads as one", "Том && Джерри\r", "Том & Джерри"},
      {"a mark at the very end is dropped", "Ответ&", "Ответ"},
      {"lines of a longer answer are read with a blank between", "первая\rвторая\r", "первая вторая"},
      {"an empty answer stays empty", "", ""},
  };
  for (const Case& c : cases) {
    // Adds the row's name to a failure, since the loop shares one expectation.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AccessibleText(c.text), c.spoken);
  }
}

}  // namespace
}  // namespace test_
