#pragma once
// The fitted test as the files the program reads: Test.tst in Windows-1251
// with CR LF, the pictures in the folder image beside it.
#include <string>
#include <utility>
#include <vector>

#include "fitting.h"

namespace import {

// The bytes of Test.tst.
std::string TestFileBytes(const FittedTest& test);

// Whether anything bears the name FOLDER/Test.tst, a link that leads nowhere included.
bool TestFileExists(const std::string& folder);
// The same for the options file FOLDER/Test.opt.
bool OptionsFileExists(const std::string& folder);
// The same for FOLDER/Test.kvt.
bool SealedTestExists(const std::string& folder);

// Writes a question's picture into the folder image. A file is replaced only
// as a whole and never through a link. Throws platform::Exception with a
// Russian text.
void WritePicture(const std::string& folder, const PreparedPicture& picture);

// Writes the options file Test.opt when the test has one; else an old one is
// removed, as it would change the new test. A sealed test keeps it beside.
void WriteOptionsFile(const std::string& folder, const FittedTest& test);

// Writes those grade pictures (name, bytes) the folder image lacks, the
// options file, and Test.tst last, after the question
// pictures, so that a Test.tst found there is whole. Throws as WritePicture does.
void WriteTest(const std::string& folder, const FittedTest& test,
               const std::vector<std::pair<std::string, std::string>>& gradePictures);

}  // namespace import
