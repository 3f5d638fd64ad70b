#pragma once
// GIFT, the question bank's plain-text format: multiple choice and true/false
// questions with their names, categories, text formats and escapes.
#include <string_view>

#include "question.h"

namespace import {

// text: the file in UTF-8 (see DecodeInput). Every question block becomes a
// question, those of kinds the test cannot hold marked unsupported.
SourceBank ReadGift(std::string_view text);

}  // namespace import
