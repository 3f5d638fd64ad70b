// The default error box: whatever escapes a handler is shown with its text and
// the program goes on.
#include "platform/widgets/application.h"
#include "platform/runtime/errors.h"
#include "widget_fixture.h"

namespace platform::testing {
namespace {

class GuardTest : public WidgetTest {};

TEST_F(GuardTest, ShowsTheErrorTextWithAFullStop) {
  Guarded([] { throw EInOutError("Invalid numeric input"); });
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Invalid numeric input."});
}

TEST_F(GuardTest, TextEndingInAFullStopIsShownAsItIs) {
  Guarded([] { throw std::runtime_error("Файл не найден."); });
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Файл не найден."});
}

TEST_F(GuardTest, ErrorOfNoKnownKindIsShownToo) {
  // An int has no message to show, so just the number of boxes is checked, not the wording.
  Guarded([] { throw 42; });
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(GuardTest, HandlerWithoutErrorShowsNothing) {
  bool ran = false;
  Guarded([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(GuardTest, ChangeHandlerErrorLeavesTheTextChanged) {
  auto* edit = new Edit(form.get());
  // The event comes after the text has changed, so the error is shown but the new text is not
  // taken back.
  edit->OnChange = [](Control*) { throw ERangeError("Range check error"); };
  edit->SetText("jw");
  EXPECT_EQ(edit->Text(), "jw");
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Range check error."});
}

}  // namespace
}  // namespace platform::testing
