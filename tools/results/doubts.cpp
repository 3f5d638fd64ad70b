#include "doubts.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

#include "records/claims.h"
#include "records/doubts.h"
#include "records/file_name.h"

namespace {

void AddOnce(std::vector<std::string>& doubts, const std::string& doubt) {
  if (std::find(doubts.begin(), doubts.end(), doubt) == doubts.end()) doubts.push_back(doubt);
}

// Why earlier cannot be a version the program wrote before later (which comes
// no sooner in WrittenBefore); nothing when it can. The program rewrites the
// record after each answer: the student, the start and the test stay, the
// answers only grow, and the version that finishes comes last of all.
std::optional<std::string> Disagreement(const Attempt& earlier, const Attempt& later) {
  std::vector<std::string> fields;
  if (earlier.surname != later.surname) fields.push_back("фамилия");
  if (earlier.group != later.group) fields.push_back("группа");
  if (earlier.started != later.started) fields.push_back("начало");
  const auto test = [](const Attempt& a) {
    return std::tie(a.testPath, a.testSha256, a.timeLimit, a.asked);
  };
  if (test(earlier) != test(later)) fields.push_back("тест");
  if (!fields.empty()) return "копии расходятся: " + Joined(fields, ", ");
  const std::vector<records::RecordedQuestion>& before = earlier.questions;
  const std::vector<records::RecordedQuestion>& after = later.questions;
  if (before.size() > after.size() || !std::equal(before.begin(), before.end(), after.begin()))
    return "копии расходятся в ответах";
  if (earlier.finished) return "две завершённые копии расходятся";
  // The press that finishes scores one more answer than any version before it.
  if (later.finished && earlier.answered >= later.answered)
    return "завершённая копия расходится с незавершённой";
  // Points and right answers only grow, and only with an answer.
  const auto grew = [&](int before, int after) {
    return before <= after && (earlier.answered != later.answered || before == after);
  };
  const std::optional<int>& rightBefore = earlier.rightAnswers;
  const std::optional<int>& rightAfter = later.rightAnswers;
  if (!grew(earlier.points, later.points) ||
      (rightBefore && rightAfter && !grew(*rightBefore, *rightAfter)))
    return "копии расходятся в числе верных ответов";
  return std::nullopt;
}

std::string BranchText(const Attempt& a) {
  return "ветвь " + records::BranchStation(a) + " (заявка " + std::to_string(a.claim) + ", версия " +
         std::to_string(a.version) + (a.finished ? ", завершена)" : ", не завершена)");
}

}  // namespace

std::string ForkDoubt(const Attempt& branch, const Attempt& counted) {
  const char* why = counted.finished && !branch.finished ? "она завершена"
                    : counted.claim > branch.claim       ? "у неё больший номер заявки"
                                                         : "она записана позже";
  return "развилка: " + BranchText(branch) + " и " + BranchText(counted) + "; считается " +
         "ветвь " + records::BranchStation(counted) + ", " + why;
}

std::string ProgramsFileName(const Attempt& attempt) { return records::OwnFileName(attempt); }

std::vector<std::string> RecordDoubts(const Attempt& a) {
  std::vector<std::string> doubts = records::Contradictions(a);
  const std::string expected = ProgramsFileName(a);
  for (const std::string& file : a.files) {
    const std::string name = std::filesystem::path(file).filename().string();
    // A branch the copier kept beside the share's copy is named after it.
    if (name != expected && name != records::ForkFileName(expected, a))
      doubts.push_back("имя файла " + name + " не то, что дала бы ему программа: " + expected);
  }
  return doubts;
}

std::vector<Attempt> OncePerAttempt(std::vector<Attempt> attempts) {
  std::map<AttemptKeyType, std::vector<Attempt>> copies;
  for (Attempt& a : attempts) copies[AttemptKey(a)].push_back(std::move(a));
  std::vector<Attempt> once;
  for (auto& [key, found] : copies) {
    std::sort(found.begin(), found.end(), WrittenBefore);
    // Copies of the very same record are one version, found in all their files.
    std::vector<Attempt> versions;
    for (Attempt& a : found) {
      if (!versions.empty() && SameRecord(versions.back(), a))
        versions.back().files.insert(versions.back().files.end(), a.files.begin(), a.files.end());
      else
        versions.push_back(std::move(a));
    }
    const Attempt& latest = versions.back();
    std::vector<std::string> conflicts;
    std::vector<std::vector<std::string>> own(versions.size());
    std::vector<bool> shown(versions.size(), false);
    shown.back() = true;
    bool doubtful = false;
    for (std::size_t i = 0; i < versions.size(); ++i) {
      const auto why = i + 1 < versions.size() ? Disagreement(versions[i], latest) : std::nullopt;
      if (why) AddOnce(conflicts, *why);
      // Two stations wrote the attempt on, each its own way: both are named.
      const bool fork = i + 1 < versions.size() && !records::OnOneBranch(latest, versions[i]) &&
                        !records::GoesOnFrom(latest, versions[i]);
      if (fork) AddOnce(conflicts, ForkDoubt(versions[i], latest));
      own[i] = RecordDoubts(versions[i]);
      shown[i] = shown[i] || why || fork || !own[i].empty();
      doubtful = doubtful || why || fork || !own[i].empty();
    }
    if (!doubtful) {
      once.push_back(std::move(versions.back()));
      continue;
    }
    for (std::size_t i = 0; i < versions.size(); ++i) {
      if (!shown[i]) continue;
      versions[i].doubts = conflicts;
      for (const std::string& doubt : own[i]) AddOnce(versions[i].doubts, doubt);
      // The latest version stands with the copy that puts the attempt in doubt.
      if (versions[i].doubts.empty())
        versions[i].doubts.push_back("другая копия той же попытки сомнительна");
      once.push_back(std::move(versions[i]));
    }
  }
  std::stable_sort(once.begin(), once.end(),
                   [](const Attempt& x, const Attempt& y) { return x.started < y.started; });
  return once;
}
