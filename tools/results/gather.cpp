#include "gather.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "doubts.h"
#include "every_core.h"
#include "record_files.h"

namespace {

// The id in a record file's name (start_station_surname_group_id.json, a
// branch's with .fork-... before .json): the part after the last "_".
std::string_view NameGroup(std::string_view path) {
  std::string_view name = path.substr(path.find_last_of('/') + 1);
  if (name.ends_with(".json")) name.remove_suffix(5);
  if (const std::size_t fork = name.find(".fork-"); fork != std::string_view::npos) name = name.substr(0, fork);
  return name.substr(name.find_last_of('_') + 1);
}

// Where the program would have put the record: in the group of its id. A
// record whose file says another id, hand-made or renamed, may have copies in
// any group.
bool InItsGroup(const Attempt& a, std::string_view group) {
  return a.id.empty() || NameGroup(ProgramsFileName(a)) == group;
}

using Groups = std::set<std::string, std::less<>>;

struct Read {
  std::size_t index = 0;  // in the walk's order
  Attempt attempt;
};

// The paths of the files found, packed one after another, and whether the
// teacher named each.
class FoundPaths {
 public:
  void Add(const FoundFile& file) {
    paths_.push_back(texts_.Kept(file.path));
    named_.push_back(file.named);
  }
  std::size_t size() const { return paths_.size(); }
  std::string_view Path(std::size_t i) const { return paths_[i]; }
  FoundFile File(std::size_t i) const { return {std::string(Path(i)), named_[i], {}}; }

 private:
  ReportTexts texts_;
  std::deque<std::string_view> paths_;  // grows without moving them all
  std::vector<bool> named_;
};

class Gathering {
 public:
  Gathering(const FoundPaths& files, bool questions) : files_(files), questions_(questions) {
    std::vector<std::pair<std::string_view, std::uint32_t>> named;
    named.reserve(files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i)
      named.emplace_back(NameGroup(files_.Path(i)), static_cast<std::uint32_t>(i));
    std::sort(named.begin(), named.end());
    byGroup_.reserve(named.size());
    for (std::size_t i = 0; i < named.size(); ++i) {
      if (i == 0 || named[i].first != named[i - 1].first) starts_.push_back(static_cast<std::uint32_t>(i));
      byGroup_.push_back(named[i].second);
    }
    starts_.push_back(static_cast<std::uint32_t>(named.size()));
  }

  // Every group but the deferred ones on every core; the records of those,
  // and every record found outside its group, together at the end. Nothing
  // when, with none deferred, a record outside its group was found: its
  // attempt's group is then deferred in a pass again.
  std::optional<ReportData> Pass(const Groups& deferred, Groups& outside) {
    TestTallies tallies;
    std::vector<ReportBuilder> builders;
    for (std::size_t w = 0; w < std::max<std::size_t>(1, WorkersFor(starts_.size() - 1)); ++w)
      builders.emplace_back(questions_ ? &tallies : nullptr);
    std::vector<Read> late;
    OnEveryWorker(starts_.size() - 1, [&](std::size_t worker, std::size_t g) {
      const std::string_view group = NameGroup(files_.Path(byGroup_[starts_[g]]));
      const bool isDeferred = deferred.find(group) != deferred.end();
      std::vector<Attempt> in;
      std::vector<Read> out;
      for (std::size_t k = starts_[g]; k < starts_[g + 1]; ++k) {
        std::optional<Attempt> attempt = ReadOne(byGroup_[k]);
        if (!attempt) continue;
        if (!isDeferred && InItsGroup(*attempt, group))
          in.push_back(std::move(*attempt));
        else
          out.push_back({byGroup_[k], std::move(*attempt)});
      }
      // The files of a group come in the walk's order, as one list of all would give them.
      if (!in.empty()) builders[worker].Add(OncePerAttempt(std::move(in)));
      if (out.empty()) return;
      const std::lock_guard lock(mutex_);
      for (Read& read : out) {
        if (!isDeferred) outside.emplace(NameGroup(ProgramsFileName(read.attempt)));
        late.push_back(std::move(read));
      }
    });
    if (deferred.empty() && !outside.empty()) return std::nullopt;
    std::sort(late.begin(), late.end(), [](const Read& x, const Read& y) { return x.index < y.index; });
    std::vector<Attempt> attempts;
    for (Read& read : late) attempts.push_back(std::move(read.attempt));
    ReportBuilder& builder = builders.front();
    builder.Add(OncePerAttempt(std::move(attempts)));
    for (std::size_t w = 1; w < builders.size(); ++w) builder.Merge(std::move(builders[w]));
    return builder.Finish();
  }

  // The files that did not read, in the walk's order; of the last pass.
  std::vector<std::pair<std::size_t, std::string>> TakeUnread() {
    std::sort(unread_.begin(), unread_.end());
    return std::exchange(unread_, {});
  }

 private:
  std::optional<Attempt> ReadOne(std::size_t index) {
    const FoundFile file = files_.File(index);
    const RecordBytes bytes = ReadRecordFile(file, kMaxRecordBytes);
    std::string error = bytes.error;
    std::optional<Attempt> attempt;
    if (error.empty()) attempt = ReadAttempt(bytes.bytes, error);
    if (attempt) {
      attempt->files = {file.path};
      return attempt;
    }
    const std::lock_guard lock(mutex_);
    unread_.emplace_back(index, file.path + ": " + error + ", пропущен.");
    return std::nullopt;
  }

  const FoundPaths& files_;
  bool questions_;
  std::vector<std::uint32_t> byGroup_;  // the files' indices, group after group
  std::vector<std::uint32_t> starts_;   // where each group begins in it, and the end
  std::mutex mutex_;
  std::vector<std::pair<std::size_t, std::string>> unread_;
};

}  // namespace

GatheredRecords GatherRecords(const std::vector<std::string>& paths, bool questions) {
  FoundPaths files;
  const FoundRecords found = WalkRecords(paths, [&](FoundFile&& file) { files.Add(file); });
  GatheredRecords gathered;
  gathered.notes = found.passedOver;
  Gathering gathering(files, questions);
  Groups outside;
  std::optional<ReportData> report = gathering.Pass({}, outside);
  if (!report) {
    gathering.TakeUnread();
    Groups again;
    report = gathering.Pass(outside, again);
  }
  gathered.report = std::move(*report);
  for (auto& [index, note] : gathering.TakeUnread()) gathered.notes.push_back(std::move(note));
  return gathered;
}
