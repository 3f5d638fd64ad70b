#pragma once
// Test files written as lines, joined with CR LF the way an author's editor saves them.
#include <initializer_list>
#include <string>

namespace testfiles {

inline std::string Lines(std::initializer_list<std::string> lines, const std::string& end = "\r\n") {
  std::string bytes;
  for (const auto& line : lines) bytes += line + end;
  return bytes;
}

// The format's own example: four questions, three asked, ten minutes.
inline std::string Example() {
  return Lines({"Welcome to the test.",
                "Choose one answer to every question, then press OK.",
                ".",
                "Excellent", "3", "Good", "2", "Fair", "1", "Poor", "0",
                ".",
                "Time limit in minutes", "10",
                "Questions asked", "3",
                "Questions",
                "How many sides has a triangle?", ".", "Two", ",0", "Three", ",1", "Four", ".0",
                "Which of these numbers is prime?", ".", "9", ",0", "7", ".1",
                "What does the picture show?", "\\fig1.bmp", "A circle", ",1", "A square", ".0",
                "Water boils at sea level at", ".", "100 degrees Celsius", ",1",
                "50 degrees Celsius", ".0"});
}

// Three questions, all asked, in ten minutes; each first answer is right and
// worth 2, 3 or 1, each second one wrong.
inline std::string Weighted() {
  return Lines({"Intro", ".", ".", "Time", "10", "Count", "3", "Questions",
                "Worth two", ".", "right", ",2", "wrong", ".0",
                "Worth three", ".", "right", ",3", "wrong", ".0",
                "Worth one", ".", "right", ",1", "wrong", ".0"});
}

// A header asking `ask` questions, ready for question blocks.
inline std::string Header(const std::string& ask = "1", const std::string& time = "10") {
  return Lines({"Intro", ".", ".", "Time", time, "Count", ask, "Questions"});
}

}  // namespace testfiles
