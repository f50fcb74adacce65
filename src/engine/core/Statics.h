#pragma once
// Process-wide state that must start clean in every test and every run.
//
// A class that needs mutable static state declares it as `static inline Static<T> name;`
// (for example `static inline Static<Ref<GameCore>> it;`). Every such value registers itself
// and goes back to its initial value on Statics::ResetAll(), which the runtime calls when it
// starts and when it shuts down.

#include <concepts>
#include <functional>
#include <utility>

namespace engine {

class Statics {
 public:
  using Reset = std::function<void()>;
  // Called by Static<T> during static initialisation, before main() runs.
  static void Register(void* owner, Reset reset);
  static void Unregister(void* owner);
  static void ResetAll();
};

template <class T>
class Static {
 public:
  Static() : Static(T{}) {}
  Static(T initial) : value_(initial), initial_(std::move(initial)) {
    Statics::Register(this, [this] { value_ = initial_; });
  }
  ~Static() { Statics::Unregister(this); }
  Static(const Static&) = delete;
  Static& operator=(const Static&) = delete;

  Static& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }
  template <class U>
  requires std::assignable_from<T&, U&&> &&(!std::same_as<std::decay_t<U>, T>)Static& operator=(
      U&& value) {
    value_ = std::forward<U>(value);
    return *this;
  }

  T& get() { return value_; }
  const T& get() const { return value_; }
  operator T&() { return value_; }
  operator const T&() const { return value_; }
  T& operator*() { return value_; }

  // `it->member` reaches through a Ref<T> (or a pointer) stored in the static.
  decltype(auto) operator->() requires requires(T& t) { t.operator->(); }
  { return value_.operator->(); }
  T* operator->() requires(!requires(T & t) { t.operator->(); }) { return &value_; }
  explicit operator bool() const requires requires(const T& t) { static_cast<bool>(t); }
  { return static_cast<bool>(value_); }

 private:
  T value_;
  T initial_;
};

}  // namespace engine
