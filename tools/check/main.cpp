// kvarel-check: loads a test file with the program's own loader and tells its
// author what the program will show and what may go wrong.
#include <iostream>
#include <optional>
#include <string>

#include "checker.h"
#include "secret_input.h"

namespace {

int Usage(std::ostream& out, int code) {
  out << CheckUsage();
  return code;
}

}  // namespace

// Exit codes: 0 when the test loads, 1 when it does not, 2 for wrong arguments, a file that cannot
// be opened or a missing password. With code 1 the report still goes to standard output.
int main(int argc, char** argv) {
  bool json = false;
  std::optional<unsigned> seed;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return Usage(std::cout, 0);
    if (arg == "--json") {
      json = true;
    } else if (arg == "--seed" && i + 1 < argc) {
      try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(argv[++i], &used);
        // Index i now points at the value. A tail such as in "12abc" is refused, and so is a
        // number that would be truncated to 32 bits; text without a number makes stoul throw.
        if (argv[i][used] != '\0' || value > 0xFFFFFFFFul) return Usage(std::cerr, 2);
        seed = static_cast<unsigned>(value);
      } catch (const std::exception&) {
        return Usage(std::cerr, 2);
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage(std::cerr, 2);
    } else if (path.empty()) {
      path = arg;
    } else {
      return Usage(std::cerr, 2);
    }
  }
  if (path.empty()) return Usage(std::cerr, 2);
  std::optional<std::string> password;
  // For a plain test the password stays unset, which tells CheckTestFile not to unseal anything.
  if (IsSealedTestFile(path)) {
    password = ReadSecret("Пароль оператора: ");
    if (!password) {
      std::cerr << "kvarel-check: " << path << " запечатан, а пароля на входе нет\n";
      return 2;
    }
  }
  const CheckResult result = CheckTestFile(path, seed, password);
  if (!result.openError.empty()) {
    std::cerr << "kvarel-check: не удаётся открыть файл " << path << ": " << result.openError << '\n';
    return 2;
  }
  std::cout << (json ? JsonReport(result) : TextReport(result));
  return result.ok ? 0 : 1;
}
