#pragma once
// Moodle XML, the question bank's own export: multiple choice with one right
// answer and true/false, texts in any of Moodle's formats, pictures embedded
// as base64.
#include <string_view>

#include "question.h"

namespace import {

// Throws ImportError when the bytes are no well-formed Moodle XML bank.
SourceBank ReadMoodleXml(std::string_view bytes);

}  // namespace import
