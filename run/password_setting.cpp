/*
 * Keeps the operator password hashes in force, replaces them from the settings file and checks
 * entries against them.
 */
#include "run/password_setting.h"

#include <sodium.h>

#include "platform/runtime/errors.h"
#include "platform/runtime/operator_passwords.h"

namespace test_ {

std::vector<std::string> OperatorPasswords = platform::DefaultOperatorPasswords();

void ReadOperatorPasswords(const std::string& file) {
  const platform::OperatorPasswordSetting setting = platform::ReadOperatorPasswordSetting(file);
  // Assigned before the check, so the default list is no longer in force when the exception is
  // raised.
  OperatorPasswords = setting.hashes;
  if (!setting.problem.empty())
    throw platform::Exception("Пароли оператора не действуют: " + setting.problem +
                              ". Программа не примет ни одного пароля, закрыть её можно кнопкой «Выход». " +
                              (setting.changedByOthers ? platform::kRootOnlySettingsAdvice
                                                       : "Задайте пароли командой kvarel-passwd"));
}

bool OperatorPasswordAccepted(std::string_view entry) { return platform::PasswordAccepted(entry, OperatorPasswords); }

void Wipe(std::string& secret) {
  // Growing to the capacity needs no new buffer and brings the bytes beyond the current length
  // into the range overwritten next.
  secret.resize(secret.capacity());
  sodium_memzero(secret.data(), secret.size());
  secret.clear();
}

}  // namespace test_
