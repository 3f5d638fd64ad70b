#pragma once
// The scores of every answer, from the test file the records name, for the
// analysis to know each question's highest score and answers nobody chose.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis.h"

// The file at path, read as the program reads a test (a regular file of
// limited size, without waiting), when its bytes have this SHA-256; nothing
// when it cannot be read, is another file or does not load.
std::optional<TestKey> ReadTestKey(const std::string& path, const std::string& sha256);

// Per SHA-256 the key of the first path that holds that very test, of the
// SHA-256s and paths in the order their attempts give them.
std::map<std::string, TestKey> TestKeysOf(const std::vector<std::pair<std::string, std::string>>& testFiles);
