#pragma once
// The folder that the exam session runs the test in.
#include <optional>
#include <string>

// Makes folder (the setting's value, nothing when it is not set) the current
// directory, as the program needs it for Test.tst and image. Returns why it
// cannot, in the words of the session's message, or nothing once it has.
std::optional<std::string> EnterTestFolder(const std::optional<std::string>& folder);
