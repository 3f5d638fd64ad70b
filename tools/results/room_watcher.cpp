#include "room_watcher.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "records/record_json.h"

namespace {

std::uint64_t Mixed(std::uint64_t seed, std::uint64_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::uint64_t HashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

std::uint64_t KeyHash(const AttemptKeyType& key) {
  return Mixed(Mixed(HashOf(std::get<0>(key)), HashOf(std::get<1>(key))), HashOf(std::get<2>(key)));
}

std::uint64_t StampHash(const FileStamp& s) {
  std::uint64_t hash = s.device;
  for (const std::uint64_t part :
       {s.inode, static_cast<std::uint64_t>(s.size), static_cast<std::uint64_t>(s.modifiedNs),
        static_cast<std::uint64_t>(s.changedNs)})
    hash = Mixed(hash, part);
  return hash;
}

// The record as its writer would write it again: equal for the same record.
std::uint64_t FieldsHash(const Attempt& a) { return HashOf(records::RecordJson(a)); }

// A settled file read at this pass, a whole record now.
constexpr std::uint32_t kReadAgain = ~std::uint32_t{0};

// Saturated: only counts past any a station writes come out equal.
std::uint64_t Progress(const Attempt& a) {
  const auto part = [](int value, int bits) {
    return static_cast<std::uint64_t>(
        std::clamp<std::int64_t>(value, 0, (std::int64_t{1} << bits) - 1));
  };
  return std::uint64_t{a.finished} << 63 | part(a.claim, 15) << 48 | part(a.version, 24) << 24 |
         part(a.answered, 24);
}

// The path itself or a path inside one of the folders: each of its
// ancestors looked up, with and without the separator after it.
bool Within(const std::string& path, const std::set<std::string>& folders) {
  if (folders.empty()) return false;
  for (std::size_t slash = path.find('/'); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    if (folders.count(path.substr(0, slash)) || folders.count(path.substr(0, slash + 1)))
      return true;
  return folders.count(path) > 0;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Stations are numbered: st2 comes before st10, as a teacher counts them.
bool NaturalLess(const std::string& x, const std::string& y) {
  std::size_t i = 0, j = 0;
  while (i < x.size() && j < y.size()) {
    if (!Digit(x[i]) || !Digit(y[j])) {
      if (x[i] != y[j]) return static_cast<unsigned char>(x[i]) < static_cast<unsigned char>(y[j]);
      ++i, ++j;
      continue;
    }
    while (i + 1 < x.size() && x[i] == '0' && Digit(x[i + 1])) ++i;
    while (j + 1 < y.size() && y[j] == '0' && Digit(y[j + 1])) ++j;
    std::size_t xEnd = i, yEnd = j;
    while (xEnd < x.size() && Digit(x[xEnd])) ++xEnd;
    while (yEnd < y.size() && Digit(y[yEnd])) ++yEnd;
    if (xEnd - i != yEnd - j) return xEnd - i < yEnd - j;
    if (const int c = x.compare(i, xEnd - i, y, j, yEnd - j); c != 0) return c < 0;
    i = xEnd, j = yEnd;
  }
  return x.size() - i < y.size() - j;
}

// By station; on one station the latest attempt first.
bool TileBefore(const RoomTile& x, const RoomTile& y) {
  if (NaturalLess(x.station, y.station)) return true;
  if (NaturalLess(y.station, x.station)) return false;
  return std::tie(y.started, x.surname, x.group) < std::tie(x.started, y.surname, y.group);
}

}  // namespace

std::vector<bool> RoomWatcher::ToRead(const std::vector<FoundFile>& files) const {
  std::vector<bool> wanted(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto it = files_.find(files[i].path);
    wanted[i] = it == files_.end() || it->second.stamp != files[i].stamp || it->second.readAgain ||
                (!it->second.why.empty() && !it->second.judged);
  }
  return wanted;
}

RoomReading ReadForRoom(const RecordBytes& read, const std::string& path,
                        std::optional<std::int64_t> oldBefore) {
  RoomReading reading;
  if (!read.error.empty()) {
    reading.why = read.error;
    return reading;
  }
  std::optional<Attempt> attempt = ReadAttempt(read.bytes, reading.why);
  if (!attempt) {
    reading.damaged = true;
    return reading;
  }
  attempt->files = {path};
  // The attempts are kept as long as the watch runs.
  attempt->questions.clear();
  attempt->questions.shrink_to_fit();
  if (const std::optional<std::int64_t> written = oldBefore ? WrittenAt(*attempt) : std::nullopt;
      written && *written < *oldBefore) {
    reading.settled =
        SettledRecord{KeyHash(AttemptKey(*attempt)), FieldsHash(*attempt), Progress(*attempt)};
    return reading;
  }
  reading.attempt = std::make_shared<const Attempt>(std::move(*attempt));
  return reading;
}

void RoomWatcher::Take(const std::string& path, Watched& w, const RoomReading& reading,
                       bool changed, RoomMoment now) {
  const std::shared_ptr<const Attempt>& attempt = reading.attempt;
  const std::string& why = reading.why;
  // Once more at the next pass: a copy written in place within one tick of
  // the file system's clock leaves the same stamp.
  w.readAgain = changed && passes_ > 0;
  if (attempt) {
    if (!w.good || !SameRecord(*w.good, *attempt)) {
      w.good = attempt;
      w.generation = ++generations_;
    }
    w.why.clear();
    w.failedReads = 0;
    w.judged = false;
    return;
  }
  if (w.why.empty()) w.failingSince = now;
  w.why = why;
  w.damaged = reading.damaged;
  ++w.failedReads;
  // A copy caught half-written on a share is whole at the next pass; one that
  // still fails a poll interval later is called damaged.
  const bool judged = w.failedReads >= 2 && now - w.failingSince >= settings_.every;
  if (judged && !w.judged) news_.push_back(path + ": " + why + ", пропущен.");
  w.judged = judged;
}

void RoomWatcher::Pass(const std::vector<SeenFile>& files, const FoundRecords& found,
                       RoomMoment now) {
  std::vector<ParsedFile> parsed;
  for (const SeenFile& seen : files)
    parsed.push_back({seen.file, seen.read ? std::optional(ReadForRoom(*seen.read, seen.file.path))
                                           : std::nullopt});
  PassParsed(parsed, found, now);
}

void RoomWatcher::PassParsed(const std::vector<ParsedFile>& files, const FoundRecords& found,
                             RoomMoment now) {
  Take(files, now);
  EndPass(found, now);
}

std::optional<std::int64_t> RoomWatcher::OldBefore(std::time_t wallNow) const {
  if (passes_ > 0) return std::nullopt;
  return std::int64_t{wallNow} - settings_.since.count();
}

bool RoomWatcher::Settled(const FoundFile& file) {
  SettledFile* settled = settled_.Find(HashOf(file.path));
  if (!settled || settled->stamp != StampHash(file.stamp)) return false;
  settled->lastPass = static_cast<std::uint32_t>(passes_ + 1);
  return true;
}

void RoomWatcher::Settle(const std::string& path, const FileStamp& stamp,
                         const SettledRecord& record) {
  settled_.Add(HashOf(path),
               {StampHash(stamp), record.key, static_cast<std::uint32_t>(passes_ + 1)});
  settledAttempts_.Add(record.key, {record.fields, record.progress, 1});
}

void RoomWatcher::Take(const std::vector<ParsedFile>& files, RoomMoment now) {
  const std::uint64_t pass = passes_ + 1;
  for (const ParsedFile& seen : files) {
    if (seen.reading && seen.reading->settled) {
      Settle(seen.file.path, seen.file.stamp, *seen.reading->settled);
      continue;
    }
    auto [it, isNew] = files_.try_emplace(seen.file.path);
    Watched& w = it->second;
    w.lastPass = pass;
    if (!seen.reading) continue;
    if (SettledFile* was = isNew ? settled_.Find(HashOf(seen.file.path)) : nullptr) {
      w.settledKey = was->key;
      if (SettledAttempt* a = settledAttempts_.Find(w.settledKey)) --a->copies;
      was->lastPass = kReadAgain;
    }
    const bool changed = isNew || w.stamp != seen.file.stamp;
    w.stamp = seen.file.stamp;
    Take(seen.file.path, w, *seen.reading, changed, now);
  }
}

void RoomWatcher::EndPass(const FoundRecords& found, RoomMoment now) {
  const std::uint64_t pass = passes_ + 1;
  // A file not found is gone, unless its folder could not be listed this time.
  const std::set<std::string> unlisted(found.unlisted.begin(), found.unlisted.end());
  for (auto it = files_.begin(); it != files_.end();)
    it = it->second.lastPass != pass && !Within(it->first, unlisted) ? files_.erase(it)
                                                                     : std::next(it);
  // Of copies of one settled attempt the one that counts, as WrittenBefore
  // has it but for the last update.
  settledAttempts_.Sort([](SettledAttempt& kept, const SettledAttempt& added) {
    if (std::tie(kept.progress, kept.fields) < std::tie(added.progress, added.fields))
      kept.progress = added.progress, kept.fields = added.fields;
    kept.copies += added.copies;
  });
  settled_.Sort([](SettledFile& kept, const SettledFile& added) { kept = added; });
  // A settled file has no path to tell whether an unlisted folder holds it:
  // it stays while any folder does not list.
  settled_.EraseIf([&](const RoomHashTable<SettledFile>::Entry& e) {
    if (e.value.lastPass == kReadAgain) return true;
    if (e.value.lastPass == static_cast<std::uint32_t>(pass) || !unlisted.empty()) return false;
    if (SettledAttempt* a = settledAttempts_.Find(e.value.key)) --a->copies;
    return true;
  });
  // A settled attempt read again is followed again. One whose other copies
  // are settled still, and may count before this one, waits for them to be
  // read at the next pass and stays as it was till then; one further on
  // (finished, continued or written on) needs none of them.
  std::set<std::uint64_t> waiting, followed;
  if (!settledAttempts_.Empty())
    for (const auto& [path, w] : files_) {
      if (!w.good) continue;
      AttemptKeyType key = AttemptKey(*w.good);
      const std::uint64_t hash = KeyHash(key);
      const SettledAttempt* was = followed.count(hash) ? nullptr : settledAttempts_.Find(hash);
      if (!was || (was->copies > 0 && was->progress < Progress(*w.good))) continue;
      if (was->copies > 0) waiting.insert(hash);
      if (auto [it, isNew] = attempts_.try_emplace(std::move(key)); isNew)
        it->second.fields = was->fields;
      followed.insert(hash);
    }
  if (!followed.empty()) {
    settledAttempts_.EraseIf(
        [&](const RoomHashTable<SettledAttempt>::Entry& e) { return followed.count(e.hash) > 0; });
    settled_.EraseIf(
        [&](const RoomHashTable<SettledFile>::Entry& e) { return waiting.count(e.value.key) > 0; });
  }

  // The latest version of each attempt, wherever it lies.
  std::map<AttemptKeyType, const std::pair<const std::string, Watched>*> latest;
  for (const auto& entry : files_) {
    if (!entry.second.good) continue;
    const AttemptKeyType key = AttemptKey(*entry.second.good);
    if (!waiting.empty() && waiting.count(KeyHash(key))) continue;
    auto& slot = latest[key];
    // Of two equal copies, one whose file still reads.
    if (!slot || WrittenBefore(*slot->second.good, *entry.second.good) ||
        (slot->second.judged && !entry.second.judged &&
         !WrittenBefore(*entry.second.good, *slot->second.good)))
      slot = &entry;
  }
  for (auto& [key, followed] : attempts_) followed.present = false;
  for (const auto& [key, entry] : latest) {
    const auto& [path, w] = *entry;
    auto [it, isNew] = attempts_.try_emplace(key);
    Followed& f = it->second;
    f.present = true;
    if (!isNew && f.source == path && f.generation == w.generation) continue;
    f.source = path;
    f.generation = w.generation;
    // Another copy of the same version is no change.
    if (!isNew && !f.latest && f.fields == FieldsHash(*w.good)) {
      f.latest = w.good;
      f.writtenAt = WrittenAt(*f.latest);
      continue;
    }
    if (!isNew && f.latest && SameRecord(*f.latest, *w.good)) continue;
    f.latest = w.good;
    f.changedAt = now;
    f.changedWhileWatching = !isNew || passes_ > 0;
    f.writtenAt = WrittenAt(*f.latest);
  }

  const std::set<std::string> saidBefore(passedOver_.begin(), passedOver_.end());
  for (const std::string& said : found.passedOver)
    if (!saidBefore.count(said)) news_.push_back(said);
  passedOver_ = found.passedOver;
  passes_ = pass;
}

bool RoomWatcher::Shown(const Followed& f, RoomMoment now, std::time_t wallNow) const {
  if (f.changedWhileWatching && now - f.changedAt <= settings_.since) return true;
  // By its own station's clock, which may be minutes off, not hours; an
  // attempt whose time cannot be read is shown rather than lost.
  return !f.writtenAt || wallNow - *f.writtenAt <= settings_.since.count();
}

RoomView RoomWatcher::View(RoomMoment now, std::time_t wallNow) const {
  std::map<std::string, RoomTest> bySha;
  for (const auto& [key, f] : attempts_) {
    if (!f.present || !Shown(f, now, wallNow)) continue;
    RoomTile tile = TileOf(*f.latest, now - f.changedAt);
    const Watched& source = files_.at(f.source);
    if (source.judged) tile.file = source.damaged ? RoomTile::Damaged : RoomTile::Unreadable;
    RoomTest& test = bySha[tile.testSha256];
    if (test.tiles.empty() || tile.testName < test.name) test.name = tile.testName;
    test.sha256 = tile.testSha256;
    test.tiles.push_back(std::move(tile));
  }
  RoomView view;
  for (auto& [sha, test] : bySha) {
    std::sort(test.tiles.begin(), test.tiles.end(), TileBefore);
    view.tests.push_back(std::move(test));
  }
  std::stable_sort(view.tests.begin(), view.tests.end(), [](const RoomTest& x, const RoomTest& y) {
    return NaturalLess(x.name, y.name);
  });
  for (const auto& [path, w] : files_)
    if (w.judged && !w.good && !w.settledKey)
      view.notes.push_back(path + ": " + w.why + ", пропущен.");
  view.notes.insert(view.notes.end(), passedOver_.begin(), passedOver_.end());
  return view;
}

std::vector<std::string> RoomWatcher::TakeNews() { return std::exchange(news_, {}); }
