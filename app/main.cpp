// Start-up: one window, one test run, then the program ends.
#include <memory>

#include "assets/assets.h"
#include "platform/application.h"
#include "run/password_setting.h"
#include "window/form1.h"

int main(int argc, char** argv) {
  platform::Application application(argc, argv);
  InitAssets();
  application.SetTitle("Kvarel");
  test_::ReadOperatorPasswords();

  auto form = std::make_unique<test_::TForm1>();
  test_::Form1 = form.get();
  test_::Form1->FormCreate(test_::Form1);

  application.Run(*test_::Form1);
  return 0;
}
