#pragma once
// Aiken, the simplest export: a question line, lettered options ("A)" or "A.",
// Latin or Cyrillic letters) and "ANSWER: X" ("ОТВЕТ: X"). Texts are literal.
#include <string_view>

#include "question.h"

namespace import {

// text: the file in UTF-8 (see DecodeInput). A question without options, or
// whose answer line is missing or names no option, is kept, marked broken with
// the reason; a stem followed by options after another question's options
// begins a question of its own. Any other line after the options, and a
// setting such as "NUMBERING: 123", is dropped and listed with its line number.
SourceBank ReadAiken(std::string_view text);

// Whether the text reads as Aiken: a line "ANSWER:" or "ОТВЕТ:" after a lettered option.
bool LooksLikeAiken(std::string_view text);

}  // namespace import
