#pragma once
// Which questions of a test work: the item analysis of its counted attempts
// (finished, not in doubt), as plain figures for every output to print. Only
// sums and counts are kept per question and a count per total, so that it
// needs no more memory for many attempts than for a few.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "attempt.h"

// The scores of a question's answers in the order of the test file, from the
// file itself; by question number.
using TestKey = std::map<int, std::vector<int>>;

// Below this many attempts a figure says little: no flag is raised and
// Cronbach's alpha is not given.
inline constexpr long kFewAnswers = 10;

// How many chose an answer: all, those above the median total and those below it.
struct AnswerChoice {
  int answer = 0;  // its number in the file; 0 for no answer
  std::optional<int> score;  // what it scores; nothing when neither the file nor a record says
  long all = 0, upper = 0, lower = 0;
};

struct QuestionAnalysis {
  int number = 0;
  std::string text;
  std::string section;  // the section it was drawn from; empty without sections
  long seen = 0;  // s: the attempts asked it
  int highest = 0;
  bool highestFromFile = false;  // else the highest score any record gave it
  std::optional<double> facility;        // %, nothing when its highest score is 0
  std::optional<double> discrimination;  // 100 r, nothing when a side does not vary
  std::vector<AnswerChoice> choices;     // by answer number
  long upperSeen = 0, lowerSeen = 0;     // the attempts of each half asked it
  std::vector<int> unchosen;             // answers nobody chose
  std::vector<int> upperFavoured;        // wrong answers chosen by more of the upper half than of the lower
  // The flags, raised only when seen >= kFewAnswers.
  bool tooHard = false, tooEasy = false, checkIt = false, keyError = false;
};

// Mean, median and sample standard deviation; nothing of what cannot be said.
struct Spread {
  long count = 0;
  std::optional<double> mean, median, deviation;
};

// A section of the test's options, over the attempts asked any of its questions.
struct SectionAnalysis {
  std::string title;
  long attempts = 0;
  double meanPoints = 0;
  // The most the questions it gave could score, per attempt; its share in %
  // of what they scored, nothing when they could score nothing.
  double meanHighest = 0;
  std::optional<double> share;
  std::vector<int> questions;  // by number
};

struct TestAnalysis {
  long attempts = 0;
  Spread totals, grades;
  std::map<long, long> totalCounts;  // how many attempts have each total
  std::optional<double> medianTotal;  // the halves' border
  long upper = 0, lower = 0;          // attempts above and below it
  std::vector<QuestionAnalysis> questions;  // by number
  std::vector<SectionAnalysis> sections;    // in the order asked; none for a test without sections
  std::optional<double> alpha;  // Cronbach's, in %
  int alphaQuestions = 0;       // p: the questions each attempt in it was asked
  long alphaAttempts = 0;
  std::string alphaMissing;  // why alpha is not given
};

// How many attempts have each total, in order of total. Looked up for every
// answer of every attempt, among a few dozen totals: side by side in memory,
// which a tree's nodes are not.
class TotalCounts {
 public:
  void Add(long total);
  auto begin() const { return counts_.begin(); }
  auto end() const { return counts_.end(); }

 private:
  std::vector<std::pair<long, long>> counts_;
};

// The sums the figures are made of, taken one attempt at a time: per
// question and answer a count per total (the halves are known only once the
// median is), per count of questions asked the sums Cronbach's alpha needs.
// What it keeps grows with the questions, answers and totals, not with the
// attempts.
class ItemTally {
 public:
  // An attempt of the test that counts: finished and in no doubt. Attempts
  // come in any order; a question's text is the first given by order.
  void Add(const Attempt& counted, const ReportOrder& order);
  // The key, when the test file is at hand, says each question's highest
  // score and every answer's.
  TestAnalysis Result(const TestKey* key) const;

  struct Sums {
    long n = 0;
    long long sum = 0, squares = 0;
    void Add(long long value) { ++n, sum += value, squares += value * value; }
  };
  struct Answer {
    std::optional<int> score;  // the highest a record gave it
    TotalCounts byTotal;
  };
  struct Question {
    std::string text;
    std::string section;
    // The attempt and position that gave them.
    std::optional<std::pair<ReportOrder, std::size_t>> textFrom, sectionFrom;
    Sums x, y;  // its score and the rest of the total
    long long xy = 0;
    int observedHighest = 0;
    std::map<int, Answer> answers;
    TotalCounts seenByTotal;
    std::map<int, Sums> byAsked;  // over the attempts that answered all they were asked
  };

 private:
  // Each section's figures, once the questions' highest scores are known.
  void Sections(TestAnalysis& test) const;

  long attempts_ = 0;
  std::map<long, long> totals_, grades_;
  std::map<int, Sums> totalsByAsked_;
  std::map<int, Question> questions_;
  struct SectionSums {
    long attempts = 0;
    long long points = 0;
    // Where it was first asked, which orders the sections.
    std::pair<ReportOrder, std::size_t> first;
  };
  std::map<std::string, SectionSums> sections_;
};

// The same over the counted attempts of one test.
TestAnalysis AnalyseTest(const std::vector<Attempt>& counted, const TestKey* key);

// The flags' texts, "мало ответов" when there are too few to raise any.
std::vector<std::string> FlagTexts(const QuestionAnalysis& question);
