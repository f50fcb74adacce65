#pragma once
// A map from fat-dude number to per-dude data. The numbers are small and dense (a dude's number
// is its position in the crowd registry), so the entries sit in a vector indexed by number: the
// food's force passes reach them for thousands of dudes in every physics step, where a tree's
// lookups cost more than the whole rest of the pass. It reads like the std::map it replaces:
// entries exist or not, iteration runs in ascending number order, operator[] creates.
//
// Numbers are never negative; asking for a negative one throws std::out_of_range rather than
// indexing outside the vector.

#include <cstddef>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace game {

template <class T>
class NumberMap {
 public:
  using key_type = int;
  using mapped_type = T;
  using value_type = std::pair<const int, T>;

 private:
  using Slot = std::optional<value_type>;

  template <class SlotIt, class Value>
  class Iter {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = NumberMap::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;

    Iter() = default;
    Iter(SlotIt at, SlotIt end) : at_(at), end_(end) { Skip(); }
    // const_iterator from iterator.
    template <class OtherIt, class OtherValue>
    Iter(const Iter<OtherIt, OtherValue>& other) : at_(other.at_), end_(other.end_) {}

    reference operator*() const { return **at_; }
    pointer operator->() const { return &**at_; }
    Iter& operator++() {
      ++at_;
      Skip();
      return *this;
    }
    Iter operator++(int) {
      Iter before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iter& a, const Iter& b) { return a.at_ == b.at_; }

   private:
    template <class, class>
    friend class Iter;
    void Skip() {
      while (at_ != end_ && !at_->has_value()) ++at_;
    }
    SlotIt at_{};
    SlotIt end_{};
  };

 public:
  using iterator = Iter<typename std::vector<Slot>::iterator, value_type>;
  using const_iterator = Iter<typename std::vector<Slot>::const_iterator, const value_type>;

  NumberMap() = default;
  NumberMap(const NumberMap&) = default;
  NumberMap(NumberMap&&) noexcept = default;
  // The entries' keys are const, so assignment rebuilds rather than assigns element-wise.
  NumberMap& operator=(NumberMap other) noexcept {
    slots_.swap(other.slots_);
    std::swap(size_, other.size_);
    return *this;
  }

  T& operator[](int number) {
    Slot& slot = SlotFor(number);
    if (!slot) {
      slot.emplace(number, T{});
      ++size_;
    }
    return slot->second;
  }

  // The entry under `number`, or null: the quick way for readers in hot loops.
  T* get(int number) {
    return Has(number) ? &slots_[static_cast<std::size_t>(number)]->second : nullptr;
  }
  const T* get(int number) const {
    return Has(number) ? &slots_[static_cast<std::size_t>(number)]->second : nullptr;
  }

  T& at(int number) {
    if (T* value = get(number)) return *value;
    throw std::out_of_range("NumberMap::at: no entry under " + std::to_string(number));
  }
  const T& at(int number) const {
    if (const T* value = get(number)) return *value;
    throw std::out_of_range("NumberMap::at: no entry under " + std::to_string(number));
  }

  iterator find(int number) {
    if (!Has(number)) return end();
    return iterator(slots_.begin() + number, slots_.end());
  }
  const_iterator find(int number) const {
    if (!Has(number)) return end();
    return const_iterator(slots_.begin() + number, slots_.end());
  }
  std::size_t count(int number) const { return Has(number) ? 1 : 0; }

  std::size_t erase(int number) {
    if (!Has(number)) return 0;
    slots_[static_cast<std::size_t>(number)].reset();
    --size_;
    // Trailing holes are dropped so that iteration and equality see only what is held.
    while (!slots_.empty() && !slots_.back()) slots_.pop_back();
    return 1;
  }
  void clear() {
    slots_.clear();
    size_ = 0;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  iterator begin() { return iterator(slots_.begin(), slots_.end()); }
  iterator end() { return iterator(slots_.end(), slots_.end()); }
  const_iterator begin() const { return const_iterator(slots_.begin(), slots_.end()); }
  const_iterator end() const { return const_iterator(slots_.end(), slots_.end()); }

  friend bool operator==(const NumberMap& a, const NumberMap& b) {
    if (a.size_ != b.size_) return false;
    auto i = a.begin();
    auto j = b.begin();
    for (; i != a.end(); ++i, ++j)
      if (i->first != j->first || !(i->second == j->second)) return false;
    return true;
  }

 private:
  bool Has(int number) const {
    return number >= 0 && static_cast<std::size_t>(number) < slots_.size() &&
           slots_[static_cast<std::size_t>(number)].has_value();
  }
  Slot& SlotFor(int number) {
    if (number < 0)
      throw std::out_of_range("NumberMap: negative number " + std::to_string(number));
    if (static_cast<std::size_t>(number) >= slots_.size())
      slots_.resize(static_cast<std::size_t>(number) + 1);
    return slots_[static_cast<std::size_t>(number)];
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace game
