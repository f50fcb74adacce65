#pragma once
// An object that the value store can keep under its own id. No class of the game uses it yet.

#include <string>

namespace game {

class IStorable {
 public:
  virtual ~IStorable() = default;
  virtual std::string StoreId() const = 0;
};

}  // namespace game
