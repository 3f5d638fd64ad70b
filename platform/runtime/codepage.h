#pragma once
// Test files are Windows-1251; the window and the reports speak UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::string AnsiToUtf8(std::string_view windows1251);
// One code point appended in UTF-8.
void AppendUtf8(std::string& out, std::uint32_t cp);
// Characters outside the code page become "?".
std::string Utf8ToAnsi(std::string_view utf8);
// Lower case for comparing names regardless of letter case: Latin, Latin-1 and
// every Cyrillic letter (the letters a Windows-1251 name can hold).
std::string FoldCase(std::string_view utf8);
// True when the bytes hold at least one multi-byte UTF-8 sequence and nothing
// that is not valid UTF-8: a sign that a test was saved in the wrong encoding.
bool LooksLikeUtf8(std::string_view bytes);

}  // namespace platform
