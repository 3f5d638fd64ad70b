#include "analysis.h"

#include <algorithm>
#include <cmath>

namespace {

// A test file holds at most this many answers to a question; a record that
// names a higher one has no unchosen answers filled in up to it.
constexpr int kMostAnswers = 8;

using Wide = long double;  // exact for the products of sums a class makes

long TotalOf(const Attempt& a) {
  long total = 0;
  for (const records::RecordedQuestion& q : a.questions) total += q.score;
  return total;
}

struct AnswerTally {
  long all = 0, upper = 0, lower = 0;
  std::optional<int> score;
};

// Per question the sums its figures are made of; x is its score, y the rest
// of the attempt's total.
struct QuestionTally {
  std::string text;
  long seen = 0, upperSeen = 0, lowerSeen = 0;
  long long sx = 0, sxx = 0, sy = 0, syy = 0, sxy = 0;
  int observedHighest = 0;
  std::map<int, AnswerTally> answers;
  // Over the attempts Cronbach's alpha is taken on.
  long alphaSeen = 0;
  long long alphaSx = 0, alphaSxx = 0;
};

// Sample variance from the count and the sums; nothing below two.
std::optional<double> Variance(long n, Wide sum, Wide squares) {
  if (n < 2) return std::nullopt;
  return static_cast<double>((squares - sum * sum / n) / (n - 1));
}

Spread SpreadOf(const std::map<long, long>& counts) {
  Spread spread;
  Wide sum = 0, squares = 0;
  for (const auto& [value, n] : counts) {
    spread.count += n;
    sum += static_cast<Wide>(value) * n;
    squares += static_cast<Wide>(value) * value * n;
  }
  if (spread.count == 0) return spread;
  spread.mean = static_cast<double>(sum / spread.count);
  if (const auto variance = Variance(spread.count, sum, squares))
    spread.deviation = std::sqrt(std::max(0.0, *variance));
  // The middle value, or the mean of the two in the middle.
  const long low = (spread.count - 1) / 2, high = spread.count / 2;
  std::optional<long> atLow, atHigh;
  long before = 0;
  for (const auto& [value, n] : counts) {
    if (!atLow && low < before + n) atLow = value;
    if (!atHigh && high < before + n) atHigh = value;
    before += n;
  }
  spread.median = (static_cast<double>(*atLow) + static_cast<double>(*atHigh)) / 2;
  return spread;
}

// Alpha is taken on the attempts that answered all they were asked, of the
// count of questions most of them were asked (the larger at a tie).
std::optional<int> AlphaQuestionCount(const std::vector<Attempt>& counted) {
  std::map<int, long> byCount;
  for (const Attempt& a : counted)
    if (a.asked >= 0 && static_cast<std::size_t>(a.asked) == a.questions.size()) ++byCount[a.asked];
  std::optional<int> best;
  for (const auto& [p, n] : byCount)
    if (!best || n >= byCount[*best]) best = p;
  return best;
}

void Facility(QuestionAnalysis& q, const QuestionTally& t) {
  if (q.highest <= 0) return;
  q.facility = 100.0 * static_cast<double>(t.sx) / (static_cast<double>(t.seen) * q.highest);
  if (t.seen < kFewAnswers) return;
  // In whole numbers, so that a facility of exactly 10 or 95 % is not flagged.
  const long long mean100 = 100 * t.sx, scale = static_cast<long long>(t.seen) * q.highest;
  q.tooHard = mean100 < 10 * scale;
  q.tooEasy = mean100 > 95 * scale;
}

void Discrimination(QuestionAnalysis& q, const QuestionTally& t) {
  // Pearson's r with both variances and the covariance over s - 1, which
  // cancel; multiplied through by s(s - 1) to stay in whole numbers.
  const Wide s = static_cast<Wide>(t.seen);
  const Wide vx = s * t.sxx - static_cast<Wide>(t.sx) * t.sx;
  const Wide vy = s * t.syy - static_cast<Wide>(t.sy) * t.sy;
  const Wide cov = s * t.sxy - static_cast<Wide>(t.sx) * t.sy;
  if (t.seen < 2 || vx <= 0 || vy <= 0) return;
  q.discrimination = static_cast<double>(100 * cov / std::sqrt(vx * vy));
  if (t.seen < kFewAnswers) return;
  // r < 0.3 exactly: a negative covariance, or 100 cov² < 9 vx vy.
  q.keyError = cov < 0;
  q.checkIt = !q.keyError && 100 * cov * cov < 9 * vx * vy;
}

void Distractors(QuestionAnalysis& q, const QuestionTally& t, const std::vector<int>* scores) {
  int count = scores ? static_cast<int>(scores->size()) : 0;
  for (const auto& [answer, tally] : t.answers) count = std::max(count, answer);
  std::map<int, AnswerTally> answers = t.answers;
  if (count <= kMostAnswers)
    for (int answer = 1; answer <= count; ++answer) answers[answer];
  for (auto& [answer, tally] : answers) {
    AnswerChoice choice{answer, tally.score, tally.all, tally.upper, tally.lower};
    if (scores && answer >= 1 && answer <= static_cast<int>(scores->size()))
      choice.score = (*scores)[static_cast<std::size_t>(answer - 1)];
    if (answer >= 1 && choice.all == 0) q.unchosen.push_back(answer);
    // Chosen by a larger share of the upper half than of the lower.
    if (answer >= 1 && choice.score == 0 && t.upperSeen > 0 && t.lowerSeen > 0 &&
        choice.upper * t.lowerSeen > choice.lower * t.upperSeen)
      q.upperFavoured.push_back(answer);
    q.choices.push_back(choice);
  }
}

void Alpha(TestAnalysis& test, const std::map<int, QuestionTally>& tallies, long n, Wide sum,
           Wide squares) {
  const int p = test.alphaQuestions;
  if (p < 2) {
    test.alphaMissing = "попыткам задано меньше двух вопросов";
    return;
  }
  // With questions drawn from a larger set each attempt has p of the m
  // questions: the sum of p item variances is p times their mean.
  Wide items = 0;
  long m = 0;
  for (const auto& [number, t] : tallies) {
    if (t.alphaSeen == 0) continue;
    if (t.alphaSeen < kFewAnswers) {
      test.alphaMissing = "вопрос " + std::to_string(number) + " видели " + std::to_string(t.alphaSeen) +
                          " попыток из тех, кому задано " + std::to_string(p) +
                          " вопросов, а нужно не меньше " + std::to_string(kFewAnswers);
      return;
    }
    items += Variance(t.alphaSeen, t.alphaSx, t.alphaSxx).value_or(0);
    ++m;
  }
  const auto total = Variance(n, sum, squares);
  if (!total || *total <= 0) {
    test.alphaMissing = "у всех попыток, которым задано " + std::to_string(p) +
                        " вопросов, одна и та же сумма баллов";
    return;
  }
  const Wide sumOfItems = items * p / m;
  test.alpha = static_cast<double>(100 * static_cast<Wide>(p) / (p - 1) * (1 - sumOfItems / *total));
}

}  // namespace

TestAnalysis AnalyseTest(const std::vector<Attempt>& counted, const TestKey* key) {
  TestAnalysis test;
  test.attempts = static_cast<long>(counted.size());
  std::map<long, long> grades;
  std::map<int, QuestionTally> tallies;
  for (const Attempt& a : counted) {
    const long total = TotalOf(a);
    ++test.totalCounts[total];
    if (a.grade) ++grades[*a.grade];
    for (const records::RecordedQuestion& q : a.questions) {
      QuestionTally& t = tallies[q.number];
      const long long x = q.score, y = total - q.score;
      if (t.text.empty()) t.text = q.text;
      ++t.seen;
      t.sx += x, t.sxx += x * x, t.sy += y, t.syy += y * y, t.sxy += x * y;
      t.observedHighest = std::max(t.observedHighest, q.score);
      AnswerTally& answer = t.answers[q.answer];
      ++answer.all;
      answer.score = std::max(answer.score.value_or(q.score), q.score);
    }
  }
  test.totals = SpreadOf(test.totalCounts);
  test.grades = SpreadOf(grades);
  test.medianTotal = test.totals.median;

  // The halves: above the median total and below it; an attempt at the
  // median itself is in neither, so that ties and an odd count split one way.
  const std::optional<int> p = AlphaQuestionCount(counted);
  long alphaN = 0;
  Wide alphaSum = 0, alphaSquares = 0;
  for (const Attempt& a : counted) {
    const long total = TotalOf(a);
    const bool upper = total > *test.medianTotal, lower = total < *test.medianTotal;
    const bool inAlpha = p && a.asked == *p && a.questions.size() == static_cast<std::size_t>(*p);
    test.upper += upper, test.lower += lower;
    if (inAlpha) ++alphaN, alphaSum += total, alphaSquares += static_cast<Wide>(total) * total;
    for (const records::RecordedQuestion& q : a.questions) {
      QuestionTally& t = tallies[q.number];
      AnswerTally& answer = t.answers[q.answer];
      t.upperSeen += upper, t.lowerSeen += lower;
      answer.upper += upper, answer.lower += lower;
      if (inAlpha) ++t.alphaSeen, t.alphaSx += q.score, t.alphaSxx += static_cast<long long>(q.score) * q.score;
    }
  }

  for (const auto& [number, t] : tallies) {
    QuestionAnalysis q;
    q.number = number;
    q.text = t.text;
    q.seen = t.seen;
    q.upperSeen = t.upperSeen;
    q.lowerSeen = t.lowerSeen;
    const std::vector<int>* scores = nullptr;
    if (key)
      if (const auto found = key->find(number); found != key->end() && !found->second.empty())
        scores = &found->second;
    q.highestFromFile = scores != nullptr;
    q.highest = scores ? *std::max_element(scores->begin(), scores->end()) : t.observedHighest;
    Facility(q, t);
    Discrimination(q, t);
    Distractors(q, t, scores);
    test.questions.push_back(std::move(q));
  }

  if (!p) {
    test.alphaMissing = "ни одна попытка не ответила на все заданные ей вопросы";
  } else {
    test.alphaQuestions = *p;
    test.alphaAttempts = alphaN;
    Alpha(test, tallies, alphaN, alphaSum, alphaSquares);
  }
  return test;
}

std::vector<std::string> FlagTexts(const QuestionAnalysis& q) {
  if (q.seen < kFewAnswers) return {"мало ответов"};
  std::vector<std::string> flags;
  if (q.tooHard) flags.emplace_back("слишком трудный");
  if (q.tooEasy) flags.emplace_back("слишком лёгкий");
  if (q.keyError) flags.emplace_back("вероятно, ошибка в ключе");
  if (q.checkIt) flags.emplace_back("стоит проверить");
  return flags;
}
