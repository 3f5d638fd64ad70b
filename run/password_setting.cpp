#include "run/password_setting.h"

#include "platform/runtime/operator_passwords.h"

namespace test_ {

std::vector<std::string> OperatorPasswords = platform::DefaultOperatorPasswords();

void ReadOperatorPasswords(const std::string& file) {
  std::vector<std::string> hashes;
  if (const auto setting = platform::ReadListSetting(file, platform::OperatorPasswordsKey)) {
    for (const std::string& hash : *setting)
      if (!hash.empty()) hashes.push_back(hash);
  }
  // An empty list would lock the operator out of the results screen.
  OperatorPasswords = hashes.empty() ? platform::DefaultOperatorPasswords() : hashes;
}

bool OperatorPasswordAccepted(std::string_view entry) { return platform::PasswordAccepted(entry, OperatorPasswords); }

}  // namespace test_
