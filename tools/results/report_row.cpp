#include "report_row.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "records/scores.h"
#include "records/time_left.h"

namespace {

ReportRow RowOf(Attempt& a, ReportData& data, ReportOrder order) {
  ReportRow row;
  row.order = std::move(order);
  row.surname = data.Shared(a.surname);
  row.group = data.Shared(a.group);
  row.testName = data.Shared(TestName(a));
  row.testSha256 = data.Shared(a.testSha256);
  row.answered = a.answered;
  row.asked = a.asked;
  row.points = a.points;
  row.rightAnswers = a.rightAnswers;
  row.grade = a.grade;
  row.finished = a.finished;
  row.timedOut = TimedOut(a);
  row.secondsTaken = SecondsTaken(a);
  row.secondsLeft = records::SecondsLeft(a.timeLeft);
  row.resumes = static_cast<int>(a.resumes.size());
  row.secondsDown = SecondsDown(a);
  row.extraMinutes = a.extraMinutes;
  row.continuedOrExtended = ContinuedOrExtended(a);
  if (!a.doubts.empty()) {
    row.files = std::move(a.files);
    row.doubts = std::move(a.doubts);
  }
  return row;
}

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

std::string_view ReportData::Shared(const std::string& text) {
  if (pools_.empty()) pools_.push_back(std::make_unique<std::unordered_set<std::string>>());
  return *pools_.front()->insert(text).first;
}

void ReportData::KeepTextsOf(ReportData& other) {
  for (auto& pool : other.pools_) pools_.push_back(std::move(pool));
  other.pools_.clear();
}

void ReportBuilder::Add(std::vector<Attempt> once) {
  // The copies of one attempt stand in the order given, after one another.
  std::map<AttemptKeyType, std::size_t> copies;
  for (Attempt& a : once) {
    const AttemptKeyType key = AttemptKey(a);
    AddOne(a, {0, a.started, key, copies[key]++});
  }
}

void ReportBuilder::AddOne(Attempt& a, ReportOrder order) {
  ReportRow row = RowOf(a, data_, std::move(order));
  if (questions_ && row.counted()) Tally(data_.tests[a.testSha256], a, row.order);
  const auto [file, isNew] = testFiles_.try_emplace({a.testSha256, a.testPath}, row.order);
  if (!isNew && row.order < file->second) file->second = row.order;
  data_.continued = data_.continued || row.continuedOrExtended;
  data_.rows.push_back(std::move(row));
}

void ReportBuilder::Merge(ReportBuilder&& other) {
  ReportData& theirs = other.data_;
  data_.KeepTextsOf(theirs);
  data_.rows.insert(data_.rows.end(), std::make_move_iterator(theirs.rows.begin()),
                    std::make_move_iterator(theirs.rows.end()));
  for (auto& [sha, test] : theirs.tests) {
    TestTally& mine = data_.tests[sha];
    mine.items.Merge(test.items);
    for (auto& [number, asked] : test.questions) {
      TestTally::Asked& t = mine.questions[number];
      if (asked.textFrom && (!t.textFrom || *t.textFrom < *asked.textFrom)) {
        t.text = std::move(asked.text);
        t.textFrom = std::move(asked.textFrom);
      }
      t.asked += asked.asked;
      t.right += asked.right;
    }
  }
  for (auto& [file, order] : other.testFiles_) {
    const auto [mine, isNew] = testFiles_.try_emplace(file, order);
    if (!isNew && order < mine->second) mine->second = order;
  }
  data_.continued = data_.continued || theirs.continued;
  other = ReportBuilder(questions_);
}

ReportData ReportBuilder::Finish() {
  std::sort(data_.rows.begin(), data_.rows.end(),
            [](const ReportRow& x, const ReportRow& y) { return x.order < y.order; });
  std::vector<std::pair<ReportOrder, std::pair<std::string, std::string>>> files;
  for (auto& [file, order] : testFiles_) files.emplace_back(std::move(order), file);
  std::sort(files.begin(), files.end());
  for (auto& [order, file] : files) data_.testFiles.push_back(std::move(file));
  testFiles_.clear();
  return std::move(data_);
}

ReportData ReportOf(std::vector<Attempt> once) {
  ReportBuilder builder;
  for (std::size_t i = 0; i < once.size(); ++i)
    builder.AddOne(once[i], {i + 1, once[i].started, AttemptKey(once[i]), 0});
  return builder.Finish();
}
