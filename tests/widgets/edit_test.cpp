// The password field: masked echo, a change event for every change, and typed
// characters that the key-press handler may swallow.
#include <QLineEdit>

#include "widget_fixture.h"
#include "platform/widgets/widget_support.h"

namespace platform::testing {
namespace {

// Drives a password edit both from code and by simulated typing, and records what comes out. SetUp
// hooks two listeners: OnChange stores the text after each change, and Qt's returnPressed signal
// counts the Enters that get as far as the field. A typed character goes to OnKeyPress first, and
// the tests show it passed on, replaced or swallowed there.
class EditTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    edit = new Edit(form.get());
    edit->SetBounds(232, 8, 65, 24);
    edit->SetPasswordChar(U'*');
    // Reads the text from inside the handler, so the list also proves that the new text is already
    // in place when the event comes.
    edit->OnChange = [this](Control*) { changes.push_back(edit->Text()); };
    QObject::connect(LineEdit(), &QLineEdit::returnPressed, [this] { ++returns; });
  }
  QLineEdit* LineEdit() const { return static_cast<QLineEdit*>(platform::WidgetOf(edit)); }

  Edit* edit = nullptr;
  std::vector<std::string> changes;
  int returns = 0;
};

TEST_F(EditTest, ShowsEachCharacterAsThePasswordChar) {
  edit->SetText("оц");
  // Two letters take four bytes in UTF-8 but show as two asterisks: masking goes by character.
  EXPECT_EQ(LineEdit()->displayText(), QStringLiteral("**"));
  EXPECT_EQ(edit->Text(), "оц");
}

TEST_F(EditTest, ReportsChangesByCodeAndByTyping) {
  edit->SetText("j");
  QTest::keyClicks(platform::WidgetOf(edit), "w");
  QTest::keyClick(platform::WidgetOf(edit), Qt::Key_Backspace);
  // One entry for SetText, one for the typed w and one for Backspace, in that order.
  EXPECT_EQ(changes, (std::vector<std::string>{"j", "jw", "j"}));
}

TEST_F(EditTest, EnterSetToZeroIsSwallowed) {
  std::vector<char32_t> keys;
  edit->OnKeyPress = [&](Control* sender, char32_t& key) {
    EXPECT_EQ(sender, edit);
    keys.push_back(key);
    if (key == 13) key = 0;
  };
  QTest::keyClicks(platform::WidgetOf(edit), "jw");
  QTest::keyClick(platform::WidgetOf(edit), Qt::Key_Return);
  // The handler sees Enter as 13, in order after the letters. Since it sets just that key to 0,
  // the letters arrive and returnPressed stays silent.
  EXPECT_EQ(keys, (std::vector<char32_t>{U'j', U'w', 13}));
  EXPECT_EQ(edit->Text(), "jw");
  EXPECT_EQ(returns, 0);
}

TEST_F(EditTest, EnterLeftAloneReachesTheField) {
  edit->OnKeyPress = [](Control*, char32_t&) {};
  QTest::keyClick(platform::WidgetOf(edit), Qt::Key_Return);
  EXPECT_EQ(returns, 1);
}

TEST_F(EditTest, ReplacedCharacterIsTyped) {
  edit->OnKeyPress = [](Control*, char32_t& key) {
    // Writing another character to the key types that one in place of j, while w passes unchanged.
    if (key == U'j') key = U'о';
  };
  QTest::keyClicks(platform::WidgetOf(edit), "jw");
  EXPECT_EQ(edit->Text(), "оw");
}

}  // namespace
}  // namespace platform::testing
