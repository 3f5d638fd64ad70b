#pragma once
// A table by 64-bit hash, sorted, for what the room keeps of every record of
// a share of years: in blocks, so that each entry costs its own bytes alone
// and growing never holds two copies of the table.
#include <algorithm>
#include <cstdint>
#include <deque>

template <typename Value>
class RoomHashTable {
 public:
  struct Entry {
    std::uint64_t hash;
    Value value;
  };

  // Added in any order, found once Sort has merged them: merge(kept, added)
  // folds an entry into one of the same hash, in whichever order they come.
  void Add(std::uint64_t hash, const Value& value) {
    entries_.push_back({hash, value});
    sorted_ = false;
  }

  template <typename Merge>
  void Sort(const Merge& merge) {
    if (sorted_) return;
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& x, const Entry& y) { return x.hash < y.hash; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (kept > 0 && entries_[kept - 1].hash == entries_[i].hash)
        merge(entries_[kept - 1].value, entries_[i].value);
      else
        entries_[kept++] = entries_[i];
    entries_.resize(kept);
    entries_.shrink_to_fit();
    sorted_ = true;
  }

  // Nothing until sorted.
  Value* Find(std::uint64_t hash) {
    if (!sorted_) return nullptr;
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), hash,
                                     [](const Entry& e, std::uint64_t h) { return e.hash < h; });
    return it != entries_.end() && it->hash == hash ? &it->value : nullptr;
  }
  const Value* Find(std::uint64_t hash) const {
    return const_cast<RoomHashTable*>(this)->Find(hash);
  }

  template <typename Pred>
  void EraseIf(const Pred& pred) {
    std::erase_if(entries_, pred);
  }

  bool Empty() const { return entries_.empty(); }

 private:
  std::deque<Entry> entries_;
  bool sorted_ = true;
};
