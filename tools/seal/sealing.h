#pragma once
// A test folder's files as the program would read them, gathered for sealing,
// and the sealed file written beside them.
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

// FOLDER/Test.kvt, replaced whole and readable by every account.
std::string SealedTestPath(const std::string& folder);
void WriteSealedTest(const std::string& folder, const std::string& sealed);

}  // namespace seal
