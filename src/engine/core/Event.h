#pragma once
// Event<Args...>: a list of handlers called in order.
//
// Handlers are added at the end and removed by identity: a receiver with its member function,
// a free function, or the token that Add returned for any other callable. Raising takes a
// snapshot, as a multicast delegate does: handlers added or removed while the event runs take
// effect from the next raise. A handler whose receiver is an engine Object that has been
// destroyed is skipped, so a component that forgot to unsubscribe is never called dangling.
//
// Besides code handlers an event holds persistent calls, written in scene files: a target
// object, an optional component type, an operation name and an optional argument. They run
// before the code handlers, in file order, and are the only handlers copied by Instantiate.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// The argument kinds that operations called by name may take.
using Argument = std::variant<std::monostate, float, int, bool, std::string>;

struct PersistentCall {
  enum class Mode { None, Static, Dynamic };
  ObjectId target{};        // a game object
  std::string component{};  // type name; empty: the first component with such an operation
  std::string operation{};
  Mode mode = Mode::None;  // Dynamic passes the event's own argument along
  Argument argument{};     // with Mode::Static
};

// Runs one persistent call; logs (and returns false) when the target or operation is missing.
bool InvokePersistentCall(const PersistentCall& call, const Argument& dynamicArgument);

using ListenerToken = std::uint64_t;

namespace detail {

template <class T>
Argument ToArgument(const T& value) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, float> || std::is_same_v<D, int> || std::is_same_v<D, bool> ||
                std::is_same_v<D, std::string>)
    return Argument(value);
  else if constexpr (std::is_same_v<D, double>)
    return Argument(static_cast<float>(value));
  else
    return Argument();
}

using MethodBytes = std::array<unsigned char, 16>;

template <class M>
MethodBytes BytesOf(M method) {
  static_assert(sizeof(M) <= sizeof(MethodBytes));
  MethodBytes bytes{};
  std::memcpy(bytes.data(), &method, sizeof(M));
  return bytes;
}

ListenerToken NextListenerToken();

}  // namespace detail

template <class... Args>
class Event {
 public:
  Event() = default;
  // Copying an event copies its persistent calls only: code handlers belong to their
  // subscribers, not to the object that holds the event. Assigning drops the target's own
  // code handlers.
  Event(const Event& other) : persistent_(other.persistent_) {}
  Event& operator=(const Event& other) {
    if (this != &other) {
      persistent_ = other.persistent_;
      handlers_.reset();
    }
    return *this;
  }

  template <class R>
  void Add(R* receiver, void (R::*method)(Args...)) {
    Handler h;
    h.call = [receiver, method](Args... args) { (receiver->*method)(args...); };
    h.receiver = receiver;
    h.method = detail::BytesOf(method);
    h.type = &typeid(R);
    if constexpr (std::is_base_of_v<Object, R>) h.alive = receiver->instanceId();
    Append(std::move(h));
  }
  template <class R>
  void Remove(R* receiver, void (R::*method)(Args...)) {
    const auto bytes = detail::BytesOf(method);
    RemoveIf([&](const Handler& h) {
      return h.receiver == receiver && h.type == &typeid(R) && h.method == bytes;
    });
  }

  void Add(void (*function)(Args...)) {
    Handler h;
    h.call = function;
    h.method = detail::BytesOf(function);
    h.type = &typeid(function);
    Append(std::move(h));
  }
  void Remove(void (*function)(Args...)) {
    const auto bytes = detail::BytesOf(function);
    RemoveIf([&](const Handler& h) {
      return h.receiver == nullptr && h.type == &typeid(function) && h.method == bytes;
    });
  }

  // Any other callable; remove it with the returned token. When `owner` is given, the handler
  // is skipped once that object is destroyed.
  template <class F>
  requires std::is_invocable_v<F&, Args...> &&
      (!std::is_convertible_v<F, void (*)(Args...)>)ListenerToken
      Add(F&& callable, const Object* owner = nullptr) {
    Handler h;
    h.call = std::function<void(Args...)>(std::forward<F>(callable));
    h.token = detail::NextListenerToken();
    if (owner) h.alive = owner->instanceId();
    const ListenerToken token = h.token;
    Append(std::move(h));
    return token;
  }
  void Remove(ListenerToken token) {
    RemoveIf([&](const Handler& h) { return h.token == token; });
  }

  void Invoke(Args... args) const {
    if (!persistent_.empty()) {
      Argument dynamicArgument;
      if constexpr (sizeof...(Args) == 1) dynamicArgument = detail::ToArgument(args...);
      const std::vector<PersistentCall> calls = persistent_;
      for (const PersistentCall& call : calls) InvokePersistentCall(call, dynamicArgument);
    }
    const std::shared_ptr<const std::vector<Handler>> snapshot = handlers_;
    if (!snapshot) return;
    for (const Handler& h : *snapshot) {
      if (h.alive && !Object::Resolve(h.alive)) continue;
      h.call(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

  // Code handlers only.
  std::size_t count() const { return handlers_ ? handlers_->size() : 0; }
  bool empty() const { return count() == 0 && persistent_.empty(); }
  void Clear() { handlers_.reset(); }

  std::vector<PersistentCall>& persistentCalls() { return persistent_; }
  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }

 private:
  struct Handler {
    std::function<void(Args...)> call;
    const void* receiver = nullptr;
    detail::MethodBytes method{};
    const std::type_info* type = nullptr;
    ObjectId alive;
    ListenerToken token = 0;
  };

  void Append(Handler h) {
    auto next = handlers_ ? std::make_shared<std::vector<Handler>>(*handlers_)
                          : std::make_shared<std::vector<Handler>>();
    next->push_back(std::move(h));
    handlers_ = std::move(next);
  }
  // Removes the last matching handler, as delegate removal does.
  template <class P>
  void RemoveIf(P matches) {
    if (!handlers_) return;
    for (std::size_t i = handlers_->size(); i-- > 0;) {
      if (matches((*handlers_)[i])) {
        auto next = std::make_shared<std::vector<Handler>>(*handlers_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        handlers_ = std::move(next);
        return;
      }
    }
  }

  std::shared_ptr<const std::vector<Handler>> handlers_;
  std::vector<PersistentCall> persistent_;
};

}  // namespace engine
