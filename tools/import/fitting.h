#pragma once
// A bank fitted to the test file's format: at most 50 questions of one right
// answer among at most 8, texts within their capacities in Windows-1251, no
// line that reads as a marker or is empty, one picture a question under a
// short name. Whatever had to go or change is listed for the report.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "question.h"

namespace import {

struct Options {
  std::optional<std::string> intro;  // UTF-8, lines separated by '\n'
  std::optional<int> minutes;        // default: one a question asked
  std::optional<int> ask;            // default: every question written
  // Percent of the maximum score for the grades 5, 4 and 3, in that order;
  // default: kDefaultGradePercents, moved apart where so few questions are
  // asked that two grades would share a limit.
  std::optional<std::vector<int>> gradePercents;
  std::optional<std::string> category;
  std::optional<int> first;
  // The bank's categories as sections of the options file: how many each
  // asks, and for the categories named (by their path or its last part) a
  // number of their own; a category given no number asks all it holds.
  std::optional<int> askPerCategory;
  std::map<std::string, int> askIn;
};

inline const std::vector<int> kDefaultGradePercents = {85, 70, 50};

// A picture as the test will hold it: named fileName in the folder image, or
// refused with the reason.
struct PreparedPicture {
  std::string fileName;  // stem and extension
  std::string bytes;
  std::string problem;   // Russian; non-empty when the picture cannot be carried over
  std::string loss;      // Russian; what a carried-over picture lost, if anything
};
// Makes a picture one the program shows, under the stem ("q7") and a fitting
// extension, and puts it where the test will find it at once: the fitting
// keeps no picture's bytes, so the bank's pictures are never all in memory.
using PicturePreparer = std::function<PreparedPicture(const SourcePicture&, const std::string& stem)>;

struct ReportLine {
  std::string question;  // its name or first words; or what of the test it concerns
  std::string what;      // Russian, no full stop
};

struct FittedQuestion {
  std::string category;           // the bank's, UTF-8
  std::optional<bool> shuffleAnswers;  // as the bank says
  std::vector<std::string> text;  // Windows-1251 lines
  std::string picture;            // file name in image, or empty
  std::vector<std::vector<std::string>> answers;
  std::vector<int> scores;
};

struct FittedSection {
  std::string title;           // UTF-8
  std::vector<int> questions;  // numbers in the test, from 1, ascending
  int ask = 0;
};

struct FittedTest {
  std::vector<std::string> intro;  // Windows-1251 lines
  std::vector<std::string> gradeCaptions;  // Windows-1251
  std::vector<int> thresholds;
  int minutes = 0;
  int ask = 0;
  std::vector<FittedQuestion> questions;
  // The options file, written only when there are sections or a shuffle.
  std::vector<FittedSection> sections;
  bool shuffleAnswers = false;
  std::vector<std::string> pictures;  // file names in image, already written by the preparer

  int inBank = 0;      // questions the bank holds
  int notChosen = 0;   // left aside by --category or --first, not lost
  std::vector<ReportLine> leftOut;
  std::vector<ReportLine> changed;
  // What the teacher should know of the test as written; nothing lost.
  std::vector<ReportLine> warnings;
  // Non-empty when nothing may be written; Russian, a whole sentence.
  std::string refusal;
};

// The options as the command line gives them are checked by main; these are in range.
FittedTest FitTest(const SourceBank& bank, const Options& options, const PicturePreparer& prepare);

// "5:85,4:70,3:50" as the percents of the grades 5, 4 and 3; nothing when it is no such list.
std::optional<std::vector<int>> ParseGrades(const std::string& text);

// The grade limits for a maximum score: each percent of it, rounded up.
std::vector<int> Thresholds(const std::vector<int>& percents, int maxScore);

}  // namespace import
