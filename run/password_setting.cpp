#include "run/password_setting.h"

#include "run/passwords.h"

namespace test_ {

void ReadOperatorPasswords(const std::string& file) {
  std::vector<std::string> hashes;
  if (const auto setting = platform::ReadListSetting(file, OperatorPasswordsKey)) {
    for (const std::string& hash : *setting)
      if (!hash.empty()) hashes.push_back(hash);
  }
  // An empty list would lock the operator out of the results screen.
  OperatorPasswords = hashes.empty() ? DefaultOperatorPasswords() : hashes;
}

}  // namespace test_
