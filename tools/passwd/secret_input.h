#pragma once
// Reading a password: from a terminal without echo, otherwise one line of
// standard input.
#include <optional>
#include <string>

// The secrets come from a person at a terminal, not from a script.
bool SecretsFromTerminal();

// Nothing at the end of the input. The line end is not part of the password.
std::optional<std::string> ReadSecret(const std::string& prompt);

// Standard input holds more after the lines read.
bool InputLeft();
