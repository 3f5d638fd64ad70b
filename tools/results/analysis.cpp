#include "analysis.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

// A test file holds at most this many answers to a question; a record that
// names a higher one has no unchosen answers filled in up to it.
constexpr int kMostAnswers = 8;

using Wide = long double;  // exact for the products of sums a class makes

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
std::optional<int> AlphaQuestionCount(const std::map<int, ItemTally::Sums>& byAsked) {
  std::optional<int> best;
  long most = 0;
  for (const auto& [p, sums] : byAsked)
    if (sums.n >= most) best = p, most = sums.n;
  return best;
}

// Of the attempts counted by total, those above the border and those below.
template <typename Counts>
std::pair<long, long> Halves(const Counts& byTotal, double median) {
  long upper = 0, lower = 0;
  for (const auto& [total, n] : byTotal) {
    if (total > median) upper += n;
    if (total < median) lower += n;
  }
  return {upper, lower};
}

void Facility(QuestionAnalysis& q, const ItemTally::Question& t) {
  if (q.highest <= 0) return;
  q.facility = 100.0 * static_cast<double>(t.x.sum) / (static_cast<double>(t.x.n) * q.highest);
  if (t.x.n < kFewAnswers) return;
  // In whole numbers, so that a facility of exactly 10 or 95 % is not flagged.
  const long long mean100 = 100 * t.x.sum, scale = static_cast<long long>(t.x.n) * q.highest;
  q.tooHard = mean100 < 10 * scale;
  q.tooEasy = mean100 > 95 * scale;
}

void Discrimination(QuestionAnalysis& q, const ItemTally::Question& t) {
  // Pearson's r with both variances and the covariance over s - 1, which
  // cancel; multiplied through by s(s - 1) to stay in whole numbers.
  const Wide s = static_cast<Wide>(t.x.n);
  const Wide vx = s * t.x.squares - static_cast<Wide>(t.x.sum) * t.x.sum;
  const Wide vy = s * t.y.squares - static_cast<Wide>(t.y.sum) * t.y.sum;
  const Wide cov = s * t.xy - static_cast<Wide>(t.x.sum) * t.y.sum;
  if (t.x.n < 2 || vx <= 0 || vy <= 0) return;
  q.discrimination = static_cast<double>(100 * cov / std::sqrt(vx * vy));
  if (t.x.n < kFewAnswers) return;
  // r < 0.3 exactly: a negative covariance, or 100 cov² < 9 vx vy.
  q.keyError = cov < 0;
  q.checkIt = !q.keyError && 100 * cov * cov < 9 * vx * vy;
}

void Distractors(QuestionAnalysis& q, const ItemTally::Question& t, const std::vector<int>* scores,
                 double median) {
  int count = scores ? static_cast<int>(scores->size()) : 0;
  for (const auto& [answer, tally] : t.answers) count = std::max(count, answer);
  std::map<int, ItemTally::Answer> answers = t.answers;
  if (count <= kMostAnswers)
    for (int answer = 1; answer <= count; ++answer) answers[answer];
  for (const auto& [answer, tally] : answers) {
    AnswerChoice choice{answer, tally.score, 0, 0, 0};
    for (const auto& [total, n] : tally.byTotal) choice.all += n;
    std::tie(choice.upper, choice.lower) = Halves(tally.byTotal, median);
    if (scores && answer >= 1 && answer <= static_cast<int>(scores->size()))
      choice.score = (*scores)[static_cast<std::size_t>(answer - 1)];
    if (answer >= 1 && choice.all == 0) q.unchosen.push_back(answer);
    // Chosen by a larger share of the upper half than of the lower.
    if (answer >= 1 && choice.score == 0 && q.upperSeen > 0 && q.lowerSeen > 0 &&
        choice.upper * q.lowerSeen > choice.lower * q.upperSeen)
      q.upperFavoured.push_back(answer);
    q.choices.push_back(choice);
  }
}

void Alpha(TestAnalysis& test, const std::map<int, ItemTally::Question>& questions,
           const ItemTally::Sums& totals) {
  const int p = test.alphaQuestions;
  if (p < 2) {
    test.alphaMissing = "попыткам задано меньше двух вопросов";
    return;
  }
  // With questions drawn from a larger set each attempt has p of the m
  // questions: the sum of p item variances is p times their mean.
  Wide items = 0;
  long m = 0;
  for (const auto& [number, t] : questions) {
    const auto found = t.byAsked.find(p);
    if (found == t.byAsked.end()) continue;
    const ItemTally::Sums& x = found->second;
    if (x.n < kFewAnswers) {
      test.alphaMissing = "вопрос " + std::to_string(number) + " видели " + std::to_string(x.n) +
                          " попыток из тех, кому задано " + std::to_string(p) +
                          " вопросов, а нужно не меньше " + std::to_string(kFewAnswers);
      return;
    }
    items += Variance(x.n, x.sum, x.squares).value_or(0);
    ++m;
  }
  const auto total = Variance(totals.n, totals.sum, totals.squares);
  if (!total || *total <= 0) {
    test.alphaMissing = "у всех попыток, которым задано " + std::to_string(p) +
                        " вопросов, одна и та же сумма баллов";
    return;
  }
  const Wide sumOfItems = items * p / m;
  test.alpha = static_cast<double>(100 * static_cast<Wide>(p) / (p - 1) * (1 - sumOfItems / *total));
}

}  // namespace

void TotalCounts::Add(long total) {
  const auto at = std::lower_bound(counts_.begin(), counts_.end(), total,
                                   [](const std::pair<long, long>& count, long t) { return count.first < t; });
  if (at != counts_.end() && at->first == total)
    ++at->second;
  else
    counts_.insert(at, {total, 1});
}

void ItemTally::Add(const Attempt& a, const ReportOrder& order) {
  long total = 0;
  for (const records::RecordedQuestion& q : a.questions) total += q.score;
  ++attempts_;
  ++totals_[total];
  if (a.grade) ++grades_[*a.grade];
  // Alpha stands on the attempts that answered all they were asked.
  const bool whole = a.asked >= 0 && a.questions.size() == static_cast<std::size_t>(a.asked);
  if (whole) totalsByAsked_[a.asked].Add(total);
  // Each section's points once per attempt, and where it was first asked:
  // attempts come in any order, the sections stand in the order of the report.
  std::map<std::string_view, long long> bySection;
  for (std::size_t i = 0; i < a.questions.size(); ++i) {
    const records::RecordedQuestion& q = a.questions[i];
    if (q.section.empty()) continue;
    bySection[q.section] += q.score;
    const auto [section, isNew] = sections_.try_emplace(q.section);
    auto& [firstOrder, firstAt] = section->second.first;
    if (isNew || std::tie(order, i) < std::tie(firstOrder, firstAt))
      section->second.first = {order, i};
  }
  for (const auto& [title, points] : bySection) {
    SectionSums& sums = sections_.find(std::string(title))->second;
    ++sums.attempts;
    sums.points += points;
  }
  for (std::size_t i = 0; i < a.questions.size(); ++i) {
    const records::RecordedQuestion& q = a.questions[i];
    Question& t = questions_[q.number];
    const auto earlier = [&](const auto& from) {
      return !from || std::tie(order, i) < std::tie(from->first, from->second);
    };
    if (!q.text.empty() && earlier(t.textFrom)) {
      t.text = q.text;
      t.textFrom.emplace(order, i);
    }
    if (!q.section.empty() && earlier(t.sectionFrom)) {
      t.section = q.section;
      t.sectionFrom.emplace(order, i);
    }
    t.x.Add(q.score);
    t.y.Add(total - q.score);
    t.xy += static_cast<long long>(q.score) * (total - q.score);
    t.observedHighest = std::max(t.observedHighest, q.score);
    Answer& answer = t.answers[q.answer];
    answer.score = std::max(answer.score.value_or(q.score), q.score);
    answer.byTotal.Add(total);
    t.seenByTotal.Add(total);
    if (whole) t.byAsked[a.asked].Add(q.score);
  }
}

void ItemTally::Sections(TestAnalysis& test) const {
  std::vector<std::pair<std::pair<ReportOrder, std::size_t>, const std::string*>> ordered;
  for (const auto& [title, sums] : sections_) ordered.emplace_back(sums.first, &title);
  std::sort(ordered.begin(), ordered.end());
  for (const auto& [first, title] : ordered) {
    const SectionSums& sums = sections_.at(*title);
    SectionAnalysis section;
    section.title = *title;
    section.attempts = sums.attempts;
    long long highest = 0;
    for (const QuestionAnalysis& q : test.questions)
      if (q.section == *title) {
        section.questions.push_back(q.number);
        highest += static_cast<long long>(q.highest) * q.seen;
      }
    section.meanPoints = static_cast<double>(sums.points) / static_cast<double>(sums.attempts);
    section.meanHighest = static_cast<double>(highest) / static_cast<double>(sums.attempts);
    if (highest > 0) section.share = 100.0 * static_cast<double>(sums.points) / static_cast<double>(highest);
    test.sections.push_back(std::move(section));
  }
}

TestAnalysis ItemTally::Result(const TestKey* key) const {
  TestAnalysis test;
  test.attempts = attempts_;
  test.totalCounts = totals_;
  test.totals = SpreadOf(totals_);
  test.grades = SpreadOf(grades_);
  if (attempts_ == 0) return test;
  // The halves: above the median total and below it; an attempt at the
  // median itself is in neither, so that ties and an odd count split one way.
  const double median = *test.totals.median;
  test.medianTotal = median;
  std::tie(test.upper, test.lower) = Halves(totals_, median);
  for (const auto& [number, t] : questions_) {
    QuestionAnalysis q;
    q.number = number;
    q.text = t.text;
    q.seen = t.x.n;
    std::tie(q.upperSeen, q.lowerSeen) = Halves(t.seenByTotal, median);
    const std::vector<int>* scores = nullptr;
    if (key)
      if (const auto found = key->find(number); found != key->end() && !found->second.empty())
        scores = &found->second;
    q.highestFromFile = scores != nullptr;
    q.highest = scores ? *std::max_element(scores->begin(), scores->end()) : t.observedHighest;
    Facility(q, t);
    Discrimination(q, t);
    Distractors(q, t, scores, median);
    q.section = t.section;
    test.questions.push_back(std::move(q));
  }
  Sections(test);
  const std::optional<int> p = AlphaQuestionCount(totalsByAsked_);
  if (!p) {
    test.alphaMissing = "ни одна попытка не ответила на все заданные ей вопросы";
    return test;
  }
  test.alphaQuestions = *p;
  test.alphaAttempts = totalsByAsked_.at(*p).n;
  Alpha(test, questions_, totalsByAsked_.at(*p));
  return test;
}

TestAnalysis AnalyseTest(const std::vector<Attempt>& counted, const TestKey* key) {
  ItemTally tally;
  for (std::size_t i = 0; i < counted.size(); ++i) tally.Add(counted[i], {i, {}, {}, 0});
  return tally.Result(key);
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
