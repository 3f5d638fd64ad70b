/*
 * Turns attempts into compact rows and per-test counts, and joins what several builders gathered
 * into one report. AddOne copies an attempt's texts into its builder's ReportTexts, passes a
 * counted attempt on to TestTallies and notes the smallest place at which each test file is named.
 * Merge moves rows along with the texts their views look into. Finish sorts at the end and empties
 * the tallies, so it must come after all adding and merging.
 */
#include "report_row.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "records/scores.h"
#include "records/time_left.h"

namespace {

ReportRow RowOf(Attempt& a, ReportTexts& texts, std::size_t given, std::size_t copy) {
  ReportRow row;
  row.started = texts.Kept(a.started);
  row.station = texts.Shared(a.station);
  row.id = texts.Kept(a.id);
  row.surname = texts.Shared(a.surname);
  row.group = texts.Shared(a.group);
  row.testName = texts.Shared(TestName(a));
  row.testSha256 = texts.Shared(a.testSha256);
  row.ended = texts.Kept(a.finished ? a.ended : a.updated);
  row.given = static_cast<std::uint32_t>(given);
  row.copy = static_cast<std::uint32_t>(copy);
  row.answered = a.answered;
  row.asked = a.asked;
  row.points = a.points;
  row.rightAnswers = a.rightAnswers;
  row.grade = a.grade;
  row.resumes = static_cast<int>(a.resumes.size());
  row.extraMinutes = a.extraMinutes;
  row.finished = a.finished;
  row.timedOut = TimedOut(a);
  row.continuedOrExtended = ContinuedOrExtended(a);
  row.secondsTaken = SecondsTaken(a);
  row.secondsLeft = records::SecondsLeft(a.timeLeft);
  row.secondsDown = SecondsDown(a);
  // The lists are moved out, so the attempt's own are spent after this. An ordinary row gets no
  // Apart, and its files() is empty.
  if (!a.doubts.empty() || a.id.empty())
    row.apart = std::make_unique<const ReportRow::Apart>(
        ReportRow::Apart{std::move(a.files), std::move(a.doubts)});
  return row;
}

// Threads bring attempts in no fixed order, so textFrom remembers the place of the text kept: an
// attempt arriving later with a smaller place adds to the counts but leaves the text alone. The
// caller holds the test's lock.
void Tally(TestTally& test, const Attempt& a, const ReportOrder& order) {
  test.items.Add(a, order);
  for (std::size_t i = 0; i < a.questions.size(); ++i) {
    const records::RecordedQuestion& q = a.questions[i];
    TestTally::Asked& t = test.questions[q.number];
    // The last text in order, as a table made in order would show it.
    if (!t.textFrom || std::tie(t.textFrom->first, t.textFrom->second) < std::tie(order, i)) {
      t.text = q.text;
      t.textFrom.emplace(order, i);
    }
    ++t.asked;
    if (records::ScoredRight(q.score)) ++t.right;
  }
}

}  // namespace

// The set's elements stay where they are when it grows, so views handed out earlier remain valid.
std::string_view ReportTexts::Shared(const std::string& text) { return *shared_.insert(text).first; }

std::string_view ReportTexts::Kept(std::string_view text) {
  constexpr std::size_t kChunk = 64 << 10;
  if (text.empty()) return {};
  // With 65,530 of 65,536 bytes used, a text of 25 starts a new chunk and the last 6 bytes stay
  // unused. The very first text gets its chunk here too, as both sizes start at 0; an empty text
  // had to return before, with no chunk to point into.
  if (used_ + text.size() > size_) {
    // A long text gets a chunk of its own.
    size_ = std::max(kChunk, text.size());
    chunks_.push_back(std::make_unique<char[]>(size_));
    used_ = 0;
  }
  char* at = chunks_.back().get() + used_;
  std::copy(text.begin(), text.end(), at);
  used_ += text.size();
  return {at, text.size()};
}

const std::vector<std::string>& ReportRow::files() const {
  static const std::vector<std::string> kNone;
  return apart ? apart->files : kNone;
}

const std::vector<std::string>& ReportRow::doubts() const {
  static const std::vector<std::string> kNone;
  return apart ? apart->doubts : kNone;
}

AttemptKeyType ReportRow::Key() const {
  const bool byFile = id.empty() && !files().empty();
  return {std::string(station), std::string(id), byFile ? files().front() : std::string()};
}

// Rows from Add all have given 0, so their start decides first; rows from ReportOf have distinct
// numbers, so the order of the list decides.
bool RowBefore(const ReportRow& x, const ReportRow& y) {
  const auto place = [](const ReportRow& r) {
    const std::string_view file = r.id.empty() && !r.files().empty() ? r.files().front() : std::string_view();
    return std::make_tuple(r.given, r.started, r.station, r.id, file, r.copy);
  };
  return place(x) < place(y);
}

ReportTexts& ReportData::Texts() {
  if (texts_.empty()) texts_.push_back(std::make_unique<ReportTexts>());
  return *texts_.front();
}

void ReportData::KeepTextsOf(ReportData& other) {
  for (auto& texts : other.texts_) texts_.push_back(std::move(texts));
  other.texts_.clear();
}

// Three copies under one key get copy 0, 1 and 2. Counting starts anew with each call, so the
// copies of an attempt must come in the same call.
void ReportBuilder::Add(std::vector<Attempt> once) {
  // The copies of one attempt stand in the order given, after one another.
  std::map<AttemptKeyType, std::size_t> copies;
  for (Attempt& a : once) {
    const AttemptKeyType key = AttemptKey(a);
    AddOne(a, 0, copies[key]++);
  }
}

void ReportBuilder::AddOne(Attempt& a, std::size_t given, std::size_t copy) {
  // The key is taken before RowOf, which may move the attempt's files away.
  const ReportOrder order{given, a.started, AttemptKey(a), copy};
  ReportRow row = RowOf(a, data_.Texts(), given, copy);
  if (tallies_ && row.counted()) tallies_->Add(a, order);
  const auto [file, isNew] = testFiles_.try_emplace({a.testSha256, a.testPath}, order);
  if (!isNew && order < file->second) file->second = order;
  data_.continued = data_.continued || row.continuedOrExtended;
  data_.rows.push_back(std::move(row));
}

void ReportBuilder::Merge(ReportBuilder&& other) {
  ReportData& theirs = other.data_;
  data_.KeepTextsOf(theirs);
  // Taken a row at a time, so that the two deques are never both whole.
  while (!theirs.rows.empty()) {
    data_.rows.push_back(std::move(theirs.rows.front()));
    theirs.rows.pop_front();
  }
  for (auto& [file, order] : other.testFiles_) {
    const auto [mine, isNew] = testFiles_.try_emplace(file, order);
    if (!isNew && order < mine->second) mine->second = order;
  }
  data_.continued = data_.continued || theirs.continued;
  other = ReportBuilder(tallies_);
}

// The outer lock covers only finding the test's slot; the slow counting runs under the test's own.
// The slot's address holds while the map grows, but Take empties the map, so every Add must have
// ended by then.
void TestTallies::Add(const Attempt& a, const ReportOrder& order) {
  Locked* test;
  {
    const std::lock_guard lock(mutex_);
    auto& slot = tests_[a.testSha256];
    if (!slot) slot = std::make_unique<Locked>();
    test = slot.get();
  }
  const std::lock_guard lock(test->mutex);
  Tally(test->tally, a, order);
}

std::map<std::string, TestTally> TestTallies::Take() {
  const std::lock_guard lock(mutex_);
  std::map<std::string, TestTally> tests;
  for (auto& [sha, test] : tests_) tests.emplace(sha, std::move(test->tally));
  tests_.clear();
  return tests;
}

ReportData ReportBuilder::Finish() {
  std::sort(data_.rows.begin(), data_.rows.end(), RowBefore);
  std::vector<std::pair<ReportOrder, std::pair<std::string, std::string>>> files;
  for (auto& [file, order] : testFiles_) files.emplace_back(std::move(order), file);
  std::sort(files.begin(), files.end());
  for (auto& [order, file] : files) data_.testFiles.push_back(std::move(file));
  if (tallies_) data_.tests = tallies_->Take();
  testFiles_.clear();
  return std::move(data_);
}

ReportData ReportOf(std::vector<Attempt> once) {
  TestTallies tallies;
  ReportBuilder builder(&tallies);
  // Numbers start at 1 in list order, and each entry is copy 0 because its number alone sets it
  // apart.
  for (std::size_t i = 0; i < once.size(); ++i)
    builder.AddOne(once[i], i + 1, 0);
  return builder.Finish();
}
