#pragma once
// Aiken, the simplest export: a question line, lettered options ("A)" or "A.",
// Latin or Cyrillic letters) and "ANSWER: X" ("ОТВЕТ: X"). Texts are literal.
#include <string_view>

#include "question.h"

namespace import {

// text: the file in UTF-8 (see DecodeInput). A question whose answer letter
// names no option is kept, marked unsupported with the reason.
SourceBank ReadAiken(std::string_view text);

// Whether the text reads as Aiken: a line "ANSWER:" or "ОТВЕТ:" after a lettered option.
bool LooksLikeAiken(std::string_view text);

}  // namespace import
