#pragma once
// A custom level as its file holds it: the placed objects that are not teleporter parts, the
// teleporter entries and the teleporter exits, each with its kind, its world x and y and its
// rotation about z in degrees. An entry names its exit by the exit's Index.

#include <cstdint>
#include <vector>

#include "game/editor/file/PlaceableObjectTypes.h"

namespace game {

class LevelObject {
 public:
  PlaceableObjectTypes Name = PlaceableObjectTypes::Ship;
  float XCoordinate = 0.0f;
  float YCoordinate = 0.0f;
  float Rotation = 0.0f;

  friend bool operator==(const LevelObject&, const LevelObject&) = default;
};

class TeleporterInSerializable : public LevelObject {
 public:
  std::int32_t TeleporterOutIndex = 0;

  friend bool operator==(const TeleporterInSerializable&,
                         const TeleporterInSerializable&) = default;
};

class TeleporterOutSerializable : public LevelObject {
 public:
  std::int32_t Index = 0;

  friend bool operator==(const TeleporterOutSerializable&,
                         const TeleporterOutSerializable&) = default;
};

class LevelSerializable {
 public:
  std::vector<LevelObject> LevelObjects;
  std::vector<TeleporterInSerializable> TeleportersIn;
  std::vector<TeleporterOutSerializable> TeleportersOut;

  std::size_t ObjectCount() const {
    return LevelObjects.size() + TeleportersIn.size() + TeleportersOut.size();
  }

  friend bool operator==(const LevelSerializable&, const LevelSerializable&) = default;
};

}  // namespace game
