// One QApplication and one application object for all widget tests. A dialog
// that a test did not ask for fails it instead of waiting for a click.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/widgets/application.h"
#include "platform/runtime/dialogs.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QApplication toolkit(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  platform::Application application(argc, argv);
  application.SetTitle("Kvarel");
  const auto unexpected = [](const std::string& text) { ADD_FAILURE() << "unexpected dialog: " << text; };
  platform::SetDialogService({unexpected, unexpected, unexpected,
                              [](const std::string&, const std::string& prompt, std::string&) {
                                ADD_FAILURE() << "unexpected input dialog: " << prompt;
                                return false;
                              }});
  return RUN_ALL_TESTS();
}
