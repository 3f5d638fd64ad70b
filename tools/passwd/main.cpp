// kvarel-passwd: sets the operator passwords that Kvarel accepts.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/settings.h"
#include "run/passwords.h"
#include "secret_input.h"

namespace {

void PrintUsage(std::ostream& out) {
  out << "Usage: kvarel-passwd [--file PATH] [--count N] [--print]\n"
         "\n"
         "Sets the operator passwords of Kvarel. Reads N new passwords (default 1),\n"
         "each one twice, and stores their salted hashes as the setting "
      << test_::OperatorPasswordsKey
      << ".\n"
         "From a terminal the passwords are read without echo; otherwise standard\n"
         "input gives one line for each entry.\n"
         "\n"
         "  --file PATH  the settings file to write (default "
      << platform::SystemSettingsFile()
      << ")\n"
         "  --count N    how many passwords the list holds, 1 to "
      << test_::MaxOperatorPasswords
      << "\n"
         "  --print      print the hashes, one a line, instead of writing a file\n"
         "  --help       show this text\n";
}

struct Options {
  std::string file;
  int count = 1;
  bool print = false;
};

// False after a usage error, which has been reported.
bool ParseArguments(int argc, char** argv, Options& options, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help") {
      help = true;
    } else if (arg == "--print") {
      options.print = true;
    } else if ((arg == "--file" || arg == "--count") && !hasValue) {
      std::cerr << "kvarel-passwd: " << arg << " needs a value\n";
      return false;
    } else if (arg == "--file") {
      options.file = argv[++i];
    } else if (arg == "--count") {
      char* end = nullptr;
      const long count = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || count < 1 || count > test_::MaxOperatorPasswords) {
        std::cerr << "kvarel-passwd: --count takes a number from 1 to " << test_::MaxOperatorPasswords << '\n';
        return false;
      }
      options.count = static_cast<int>(count);
    } else {
      std::cerr << "kvarel-passwd: unknown argument " << arg << " (see --help)\n";
      return false;
    }
  }
  return true;
}

// The new password, given twice; empty when refused (reported).
std::string ReadNewPassword(int number, int count) {
  const std::string which = count > 1 ? " " + std::to_string(number) : "";
  const auto first = ReadSecret("New operator password" + which + ": ");
  if (!first) {
    std::cerr << "kvarel-passwd: the input ended before password" << which << '\n';
    return {};
  }
  if (first->empty()) {
    std::cerr << "kvarel-passwd: an empty password is not allowed\n";
    return {};
  }
  const auto again = ReadSecret("Repeat it: ");
  if (!again || *again != *first) {
    std::cerr << "kvarel-passwd: the two entries differ\n";
    return {};
  }
  return *first;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (!ParseArguments(argc, argv, options, help)) return 2;
  if (help) {
    PrintUsage(std::cout);
    return 0;
  }
  if (options.file.empty()) options.file = platform::SystemSettingsFile();

  std::vector<std::string> hashes;
  for (int number = 1; number <= options.count; ++number) {
    const std::string password = ReadNewPassword(number, options.count);
    if (password.empty()) return 1;
    hashes.push_back(test_::HashPassword(password));
  }

  if (options.print) {
    for (const std::string& hash : hashes) std::cout << hash << '\n';
    return 0;
  }
  try {
    platform::WriteListSetting(options.file, test_::OperatorPasswordsKey, hashes);
  } catch (const platform::Exception& e) {
    std::cerr << "kvarel-passwd: " << e.what() << '\n';
    return 1;
  }
  std::cerr << "kvarel-passwd: " << hashes.size() << " operator password(s) written to " << options.file << '\n';
  return 0;
}
