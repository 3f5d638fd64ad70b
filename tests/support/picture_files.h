#pragma once
// Picture files written by the tests themselves: a plain gradient of the size
// asked for, in the format the name says.
#include <string>

namespace test_::testing {

void WriteBmp(const std::string& path, int width, int height);
void WriteIco(const std::string& path, int width, int height);
void WriteJpeg(const std::string& path, int width, int height);

}  // namespace test_::testing
