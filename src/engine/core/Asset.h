#pragma once
// Named data that scene files refer to by name: materials, sprites, shaders, physics
// materials, sound clips. Each kind is a type with `static constexpr const char* kAssetKind`;
// the module that owns the kind registers how to load one by name. An asset is shared: every
// holder of the same name holds the same object, so a change to it reaches them all.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Assets {
 public:
  // Builds the asset with the name or returns null and sets `error`.
  using Loader = std::function<std::shared_ptr<void>(const std::string& name, std::string& error)>;

  static void RegisterLoader(std::type_index type, std::string kind, Loader loader);
  // Puts an asset in the cache under a name, as if loaded (tests, generated assets).
  static void Add(std::type_index type, const std::string& name, std::shared_ptr<void> asset);
  // The cached asset or a freshly loaded one; null with `error` set when it cannot be had.
  static std::shared_ptr<void> Load(std::type_index type, std::string_view name,
                                    std::string& error);
  static std::string KindName(std::type_index type);
  // Forgets loaders and cached assets; the runtime calls it at start and shutdown.
  static void Reset();
};

template <class T>
class Asset {
 public:
  Asset() = default;
  Asset(std::string name, std::shared_ptr<T> asset)
      : name_(std::move(name)), ptr_(std::move(asset)) {}

  T* get() const { return ptr_.get(); }
  T* operator->() const { return ptr_.get(); }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  const std::string& name() const { return name_; }
  const std::shared_ptr<T>& shared() const { return ptr_; }

  friend bool operator==(const Asset& a, const Asset& b) { return a.ptr_ == b.ptr_; }

  // Loads the asset of this kind by name; empty (and `error` set) when there is none.
  static Asset Load(std::string_view name, std::string& error) {
    auto p = Assets::Load(typeid(T), name, error);
    if (!p) return {};
    return Asset(std::string(name), std::static_pointer_cast<T>(p));
  }
  static void Add(const std::string& name, std::shared_ptr<T> asset) {
    Assets::Add(typeid(T), name, std::move(asset));
  }

 private:
  std::string name_;
  std::shared_ptr<T> ptr_;
};

}  // namespace engine
