/*
 * Converts between live scene objects and a level record, and moves such records to and from XML
 * files. Record yields what Write takes, Read parses a file back, and Build turns a record into
 * objects; FileOf supplies the path. A teleporter link is a reference in the scene but a number in
 * the record, so ExitOf and Connect reach the reference through reflection on both sides. Nothing
 * is kept between calls, and failures come back in the return value with a reason.
 */
#include "game/editor/file/CustomLevelFile.h"

#include <cmath>
#include <map>
#include <system_error>

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Objects.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/io/AtomicFile.h"
#include "game/editor/file/LevelName.h"
#include "game/editor/file/SerializableSceneObject.h"

namespace game {

namespace {

using engine::GameObject;

constexpr const char* kTeleporterType = "Teleporter";
constexpr const char* kExitField = "teleportOut";

// Walks up the base types, so a component derived from the teleporter type counts too.
bool IsTeleporter(const engine::Component& component) {
  for (const engine::ComponentType* type = &component.type(); type != nullptr; type = type->base)
    if (type->name == kTeleporterType) return true;
  return false;
}

// The first Teleporter on the entry or below it, and its exit field.
std::pair<engine::Component*, const engine::FieldInfo*> TeleporterOf(const GameObject& entry) {
  for (engine::Component* component : entry.GetComponentsInChildren<engine::Component>(true)) {
    if (!IsTeleporter(*component)) continue;
    const engine::FieldInfo* field = component->type().FindField(kExitField);
    // Callers use the field's address and getRef without checking again, so a field that lacks
    // them makes the entry count as having no teleporter.
    if (field == nullptr || field->isProperty() || field->type->getRef == nullptr) return {};
    return {component, field};
  }
  return {};
}

std::string KindName(PlaceableObjectTypes kind) {
  const std::string_view name = engine::EnumName(kind);
  // A value without an enum name still gives a readable message, for example "kind 42".
  return name.empty() ? "kind " + std::to_string(static_cast<int>(kind)) : std::string(name);
}

}  // namespace

std::optional<std::filesystem::path> CustomLevelFile::FileOf(const std::filesystem::path& folder,
                                                             std::string_view name,
                                                             std::string* refusal) {
  // The name is judged before it is joined to the folder, because a separator or ".." in it could
  // lead the path elsewhere.
  if (auto reason = LevelName::Refusal(name)) {
    if (refusal) *refusal = std::move(*reason);
    return std::nullopt;
  }
  // Names are UTF-8, as the game's text is; the path keeps their bytes.
  return folder / std::filesystem::path(std::string(name) + ".xml");
}

bool CustomLevelFile::Write(const std::filesystem::path& file, const LevelSerializable& level,
                            std::string* error) {
  std::error_code made;
  std::filesystem::create_directories(file.parent_path(), made);
  // The error code is tested, not the return value, which is also false when the folder already
  // exists.
  if (made) {
    if (error)
      *error = "cannot make the folder " + file.parent_path().string() + ": " + made.message();
    return false;
  }
  const std::string text = LevelXml::Write(level);
  return engine::AtomicFile::Write(
      file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error);
}

LevelRead CustomLevelFile::Read(const std::filesystem::path& file) {
  auto read = engine::AtomicFile::Read(file, LevelXml::kMaxFileBytes);
  if (!read) {
    LevelRead failed;
    failed.formatError = LevelFileIssue{0, read.error().reason};
    return failed;
  }
  return LevelXml::Read(read.value());
}

GameObject* CustomLevelFile::ExitOf(const GameObject& entry) {
  const auto [teleporter, field] = TeleporterOf(entry);
  if (teleporter == nullptr) return nullptr;
  engine::Object* target = engine::Object::Resolve(field->type->getRef(field->address(teleporter)));
  // The field may refer to a transform, another component or the object itself; each leads to its
  // GameObject, and an empty reference falls through to null.
  if (auto* transform = dynamic_cast<engine::Transform*>(target)) return transform->gameObject();
  if (auto* component = dynamic_cast<engine::Component*>(target)) return component->gameObject();
  return dynamic_cast<GameObject*>(target);
}

bool CustomLevelFile::Connect(GameObject& entry, GameObject* exit) {
  const auto [teleporter, field] = TeleporterOf(entry);
  if (teleporter == nullptr || field->type->setRef == nullptr) return false;
  // Where the field's type has a pick function, it chooses which object of the exit is stored;
  // otherwise the GameObject itself is. A null exit skips pick and clears the reference.
  engine::Object* target = exit != nullptr && field->type->pick != nullptr
                               ? field->type->pick(exit)
                               : static_cast<engine::Object*>(exit);
  field->type->setRef(field->address(teleporter), target);
  return true;
}

std::optional<LevelSerializable> CustomLevelFile::Record(const std::vector<GameObject*>& gos,
                                                         std::string* error) {
  const auto fail = [error](std::string reason) -> std::optional<LevelSerializable> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  // Runs parallel to gos with no null entries, so the loops below use kinds[i] and gos[i]
  // unchecked.
  std::vector<const SerializableSceneObject*> kinds;
  for (GameObject* go : gos) {
    const auto* placeable = go ? go->GetComponent<SerializableSceneObject>() : nullptr;
    if (placeable == nullptr)
      return fail("\"" + (go ? go->name() : std::string("nothing")) + "\" is not placeable");
    kinds.push_back(placeable);
  }

  // Exits are numbered in a pass of their own, so an entry may stand before its exit. For entry,
  // exit A, crate, exit B, A gets 0 and B gets 1, and an entry leading to B records 1.
  std::map<const GameObject*, std::int32_t> exitNumbers;
  std::int32_t next = 0;
  for (std::size_t i = 0; i < gos.size(); ++i)
    if (kinds[i]->placeableType == PlaceableObjectTypes::TeleportOut) exitNumbers[gos[i]] = next++;
  // An entry may point at a part of its exit; the exit is the placed object holding that part.
  const auto numberOf = [&](GameObject* target) -> std::int32_t {
    for (engine::Transform* t = target ? target->transform() : nullptr; t; t = t->parent()) {
      const auto found = exitNumbers.find(t->gameObject());
      if (found != exitNumbers.end()) return found->second;
    }
    return kNoExit;
  };

  LevelSerializable level;
  for (std::size_t i = 0; i < gos.size(); ++i) {
    engine::Transform* transform = gos[i]->transform();
    LevelObject object;
    object.Name = kinds[i]->placeableType;
    const engine::Vector3 position = transform->position();
    object.XCoordinate = position.x;
    object.YCoordinate = position.y;
    object.Rotation = transform->eulerAngles().z;
    // One NaN or infinity refuses the whole level, not just this object. Depth is not checked
    // because it is not recorded.
    for (const float value : {object.XCoordinate, object.YCoordinate, object.Rotation})
      if (!std::isfinite(value))
        return fail("\"" + gos[i]->name() + "\" stands where no number can say");
    switch (object.Name) {
      case PlaceableObjectTypes::TeleportOut: {
        TeleporterOutSerializable exit;
        // Copies only the shared base part: kind, position and rotation.
        static_cast<LevelObject&>(exit) = object;
        exit.Index = exitNumbers[gos[i]];
        level.TeleportersOut.push_back(exit);
        break;
      }
      case PlaceableObjectTypes::TeleportIn: {
        TeleporterInSerializable entry;
        static_cast<LevelObject&>(entry) = object;
        entry.TeleporterOutIndex = numberOf(ExitOf(*gos[i]));
        level.TeleportersIn.push_back(entry);
        break;
      }
      default:
        level.LevelObjects.push_back(object);
    }
  }
  return level;
}

std::optional<std::vector<GameObject*>> CustomLevelFile::Build(const LevelSerializable& level,
                                                               const KindTemplate& templates,
                                                               float z, std::string* error) {
  std::map<PlaceableObjectTypes, engine::Template> found;
  // Asks for each kind's template once and keeps the answer for place. An empty templates function
  // makes every kind count as missing.
  const auto need = [&](PlaceableObjectTypes kind) {
    if (!found.contains(kind)) found[kind] = templates ? templates(kind) : engine::Template{};
    return static_cast<bool>(found[kind]);
  };
  bool complete = true;
  PlaceableObjectTypes missing = PlaceableObjectTypes::Ship;
  const auto check = [&](PlaceableObjectTypes kind) {
    // Stops at the first missing kind, so the message names that one; the starting value of
    // missing is never reported.
    if (complete && !need(kind)) {
      complete = false;
      missing = kind;
    }
  };
  // Exits of a wrong kind are not checked because the placing loop skips them as well.
  for (const auto& exit : level.TeleportersOut)
    if (exit.Name == PlaceableObjectTypes::TeleportOut) check(exit.Name);
  for (const auto& object : level.LevelObjects) check(object.Name);
  for (const auto& entry : level.TeleportersIn) check(entry.Name);
  if (!complete) {
    if (error) *error = "no template places the kind " + KindName(missing);
    return std::nullopt;
  }

  std::vector<GameObject*> created;
  const auto place = [&](const LevelObject& record) {
    const engine::Template& blueprint = found[record.Name];
    // The checks above have filled found for each kind placed here. The template's own orientation
    // applies first and the recorded angle then turns it about z, so a model tilted about x keeps
    // its tilt.
    const engine::Quaternion own = blueprint.root()->transform()->localRotation();
    GameObject* go =
        engine::Instantiate(blueprint, {record.XCoordinate, record.YCoordinate, z},
                            engine::Quaternion::Euler(0.0f, 0.0f, record.Rotation) * own);
    created.push_back(go);
    return go;
  };
  std::map<std::int32_t, GameObject*> exits;
  for (const auto& exit : level.TeleportersOut) {
    // Only exits of their own kind belong in this list; anything else there is skipped.
    if (exit.Name != PlaceableObjectTypes::TeleportOut) continue;
    // If two exits share an index, both are placed but the later one takes the map slot, so
    // entries with that index lead to it.
    exits[exit.Index] = place(exit);
  }
  for (const auto& object : level.LevelObjects) place(object);
  for (const auto& entry : level.TeleportersIn) {
    GameObject* go = place(entry);
    const auto exit = exits.find(entry.TeleporterOutIndex);
    // An index that matches no exit connects the entry to nothing, clearing any exit its template
    // carried. An entry without a teleporter stays placed, as the result is not checked.
    Connect(*go, exit == exits.end() ? nullptr : exit->second);
  }
  return created;
}

}  // namespace game
