#pragma once
// A test folder's files as the program would read them, gathered for sealing,
// and the sealed file written beside them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testdata/sealed.h"

namespace seal {

// Test.tst of the folder and every picture the program could show with it:
// the question pictures its questions name and the four grade pictures, each
// stored under the name the program asks for ("image\name"). A picture the
// program would not find, or would not take from outside the folder, is left
// out, as the program leaves it out; missing names the ones left out. Throws
// platform::Exception with a Russian text when Test.tst cannot be read.
test_::SealedContents GatherTest(const std::string& folder, std::vector<std::string>* missing = nullptr);

// The same for a test in memory: lookup gives the bytes of a picture by the
// name the program asks for, nothing when there is none.
using PictureLookup = std::function<std::optional<std::string>(const std::string& name)>;
test_::SealedContents GatherPictures(std::string test, const PictureLookup& lookup,
                                     std::vector<std::string>* missing = nullptr);

// The operator passwords, asked as kvarel-passwd asks them: twice each at a
// terminal, else one line each of standard input, and no line more. Nothing
// when the input ends early, a password is empty or the two do not agree;
// tool names the program in what it says so.
std::optional<std::vector<std::string>> ReadPasswords(int count, const std::string& tool);

// FOLDER/Test.kvt, replaced whole and readable by every account; the folder
// is made when missing.
std::string SealedTestPath(const std::string& folder);
void WriteSealedTest(const std::string& folder, const std::string& sealed);

}  // namespace seal
