#pragma once
// Reading a password: from a terminal without echo, otherwise one line of
// standard input.
#include <optional>
#include <string>

// Nothing at the end of the input. The line end is not part of the password.
std::optional<std::string> ReadSecret(const std::string& prompt);
