#pragma once
// What a fitted test's options file holds: the bank's categories as sections
// and the bank's shuffle of answers.
#include <string>

#include "fitting.h"

namespace import {

// The categories of the test's questions as sections, in the order they first
// come; sets the test's count to their sum. A section asked for more than it
// holds asks all it has, and the report says so.
void SectionsByCategory(FittedTest& test, const Options& options);

// The answers are shuffled when a question of the bank asks for it; the
// report names the questions that asked to keep their order.
void ShuffleAsTheBankSays(FittedTest& test);

// The bytes of Test.opt: UTF-8 with a byte order mark, CR LF; empty when the
// test needs no options.
std::string OptionsFileBytes(const FittedTest& test);

}  // namespace import
