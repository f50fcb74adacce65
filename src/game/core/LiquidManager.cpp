#include "game/core/LiquidManager.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Objects.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/CrowdGrid.h"

namespace game {

namespace {

using engine::GameObject;

// A dude's name read as a decimal integer the way the game's names were always read: blanks
// around it allowed, one sign, nothing else. Empty with `error` set otherwise.
std::optional<int> ParseInt(std::string_view text, std::string& error) {
  // Registered dudes' names are plain digits; the food touches thousands of them per step.
  if (!text.empty() && text.size() <= 9) {
    int plain = 0;
    bool digits = true;
    for (const char c : text) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      plain = plain * 10 + (c - '0');
    }
    if (digits) return plain;
  }
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // from_chars takes a minus but not a plus.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
    text.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    error = "Value was either too large or too small for an Int32.";
    return std::nullopt;
  }
  if (ec != std::errc{} || text.empty() || end != text.data() + text.size()) {
    error = "Input string was not in a correct format.";
    return std::nullopt;
  }
  return value;
}

}  // namespace

void LiquidManager::Reflect(engine::TypeBuilder<LiquidManager>& t) {
  t.Field("rotMul", &LiquidManager::rotMul)
      .Field("rotTimeMul", &LiquidManager::rotTimeMul)
      .Field("seed", &LiquidManager::seed)
      .Field("randSize", &LiquidManager::randSize)
      .Field("touchHoldsTill", &LiquidManager::touchHoldsTill)
      .Field("liquidMaterials", &LiquidManager::liquidMaterials)
      .Field("offset", &LiquidManager::offset)
      .Field("tiling", &LiquidManager::tiling)
      .Field("applyDefaultPhysicsMaterialIfNone", &LiquidManager::applyDefaultPhysicsMaterialIfNone)
      .Field("rotation", &LiquidManager::rotation)
      .Field("metaballsLayer", &LiquidManager::metaballsLayer)
      .Field("metaballsTouchedLayer", &LiquidManager::metaballsTouchedLayer)
      .Field("fatDudes", &LiquidManager::fatDudes);
}

void LiquidManager::Awake() {
  it = this;
  metaballsLayer = engine::LayerMask::NameToLayer("MetaBalls");
  metaballsTouchedLayer = engine::LayerMask::NameToLayer("MetaBallsTouched");
  engine::Runtime::current().GetSystem<CrowdStep>();
}

void LiquidManager::Start() {
  it = this;
  // One walk over the scene for the three tags, neutral dudes first, then blue, then red: what
  // three searches by tag find, in their order.
  std::vector<GameObject*> bySide[3];
  static constexpr std::string_view kTags[3] = {"FatDude", "FatDude_D", "FatDude_R"};
  engine::ForEachGameObject(engine::FindInactive::Exclude, [&bySide](GameObject& go) {
    for (int side = 0; side < 3; ++side)
      if (go.CompareTag(kTags[side])) bySide[side].push_back(&go);
    return true;
  });
  const std::size_t count = bySide[0].size() + bySide[1].size() + bySide[2].size();
  engine::Log::Info("Found fat dudes #" + std::to_string(count));
  fatDudes.reserve(fatDudes.size() + count);
  // The level's material is asked for once: its source may search the scene.
  const engine::Asset<engine::PhysicsMaterial2D> material = DefaultPhysicsMaterial();
  for (const auto& side : bySide)
    for (GameObject* dude : side) AddFatDude(dude, material);
}

void LiquidManager::AddFatDude(GameObject* fatDude) {
  AddFatDude(fatDude, DefaultPhysicsMaterial());
}

engine::Asset<engine::PhysicsMaterial2D> LiquidManager::DefaultPhysicsMaterial() const {
  if (!applyDefaultPhysicsMaterialIfNone || defaultPhysicsMaterialSource.get() == nullptr)
    return {};
  return defaultPhysicsMaterialSource.get()();
}

void LiquidManager::AddFatDude(GameObject* fatDude,
                               const engine::Asset<engine::PhysicsMaterial2D>& material) {
  if (!fatDude) return;
  // A spawner that ran before this registry's first frame has already registered its dudes,
  // and the scene search finds them again; a second number would split their data.
  if (Registered(*fatDude)) return;

  const int number = static_cast<int>(fatDudes.size());
  fatDude->set_name(std::to_string(number));
  fatDudes.emplace_back(fatDude);
  SetPosition(fatDude->instanceId(), number);
  if (static_cast<std::size_t>(number) < shownTouched_.size())
    shownTouched_[static_cast<std::size_t>(number)] = 0;
  fatDude->set_layer(metaballsLayer);

  // One draw for all three axes keeps the dude round.
  const float grow = engine::Random::Range(-randSize, randSize);
  engine::Vector3 scale = fatDude->transform()->localScale();
  scale.x += grow;
  scale.y += grow;
  scale.z += grow;
  fatDude->transform()->set_localScale(scale);

  fatDudesTouchTimes[number] = touchHoldsTill;
  auto* body = fatDude->GetComponent<engine::Rigidbody2D>();
  fatDudesBodies[number] = body;
  fatDudesColliders[number] = fatDude->GetComponent<engine::CircleCollider2D>();
  engine::Transform* visual =
      fatDude->transform()->childCount() > 0 ? fatDude->transform()->GetChild(0) : nullptr;
  fatDudesVisuals[number] = visual ? visual->gameObject() : nullptr;

  if (material && body && !body->sharedMaterial()) body->set_sharedMaterial(material);

  // The upper bounds exclude the tables' last entries, as names were always drawn.
  const int first = engine::Random::Range(0, static_cast<int>(firstNamesBase.size()) - 1);
  const int sur = engine::Random::Range(0, static_cast<int>(surNamesBase.size()) - 1);
  fatDudesNames[number] = std::string(firstNamesBase[first]) + " " + std::string(surNamesBase[sur]);
}

bool LiquidManager::Registered(const GameObject& dude) const {
  const engine::ObjectId id = dude.instanceId();
  if (id.index >= positions_.size()) return false;
  const int p = positions_[id.index];
  return p >= 0 && p < static_cast<int>(fatDudes.size()) && fatDudes[p].id() == id;
}

void LiquidManager::SetPosition(engine::ObjectId id, int position) {
  if (id.index >= positions_.size()) positions_.resize(id.index + 1, -1);
  positions_[id.index] = position;
}

std::string LiquidManager::GetNameOf(const GameObject* fatDude) const {
  if (!fatDude) return "Noman";
  std::string error;
  const std::optional<int> number = ParseInt(fatDude->name(), error);
  if (!number) return "Noman";
  const std::string* name = fatDudesNames.get(*number);
  return name == nullptr ? "Noman" : *name;
}

void LiquidManager::Touch(float durationInSecs, const std::string& id_as_string) {
  // The food's marks of this step come first, so that this later one is the one that stays.
  CrowdGrid::Flush();
  TouchUntil(engine::Time::timeSinceLevelLoad() + durationInSecs, id_as_string);
}

void LiquidManager::TouchUntil(float until, const std::string& id_as_string) {
  std::string error;
  const std::optional<int> number = ParseInt(id_as_string, error);
  if (!number) {
    engine::Log::Error("int parse failed ... '" + id_as_string + "'\n" + error);
    return;
  }
  const int n = *number;
  if (n == -1) return;
  // Only registered dudes are touched; anything else would mark a number nobody holds.
  if (n < 0 || n >= static_cast<int>(fatDudes.size())) return;
  GameObject* dude = fatDudes[n].get();
  if (!dude) {
    fatDudesTouchTimes[n] = until;
    return;
  }
  MarkTouched(n, *dude, until);
}

void LiquidManager::TouchFound(float durationInSecs, int position, GameObject& dude) {
  TouchFoundUntil(engine::Time::timeSinceLevelLoad() + durationInSecs, position, &dude);
}

void LiquidManager::TouchFoundUntil(float until, int position, GameObject* dude) {
  if (!dude) {
    if (position >= 0 && position < static_cast<int>(fatDudes.size()))
      fatDudesTouchTimes[position] = until;
    return;
  }
  // The registry keeps a dude's name its position in plain digits; anything else (a renamed
  // dude, a stale position) takes the general path, which reads the name as Touch always has.
  const std::string& name = dude->name();
  int number = 0;
  bool plain = !name.empty() && name.size() <= 9;
  for (std::size_t k = 0; plain && k < name.size(); ++k) {
    const char c = name[k];
    plain = c >= '0' && c <= '9';
    number = number * 10 + (c - '0');
  }
  if (!plain || number != position || position >= static_cast<int>(fatDudes.size()) ||
      fatDudes[position].get() != dude) {
    TouchUntil(until, name);
    return;
  }
  MarkTouched(position, *dude, until);
}

void LiquidManager::MarkTouched(int number, GameObject& dude, float until) {
  fatDudesTouchTimes[number] = until;
  const auto n = static_cast<std::size_t>(number);
  if (n >= shownTouched_.size()) shownTouched_.resize(n + 1, 0);
  if (dude.layer() == metaballsTouchedLayer) {
    // Marked by an earlier touch, and the dude still shows it: so does its visual.
    if (shownTouched_[n]) return;
  } else {
    dude.set_layer(metaballsTouchedLayer);
  }
  shownTouched_[n] = 1;
  // The visual draws the dude when it carries the renderer; it shows the mark too, unless it
  // is a part that is not drawn as liquid at all.
  if (const auto* visual = fatDudesVisuals.get(number))
    if (GameObject* shown = visual->get(); shown && shown->layer() == metaballsLayer)
      shown->set_layer(metaballsTouchedLayer);
}

void LiquidManager::Update() {
  const float now = engine::Time::timeSinceLevelLoad();
  const float s = std::sin(engine::Time::realtimeSinceStartup() * rotTimeMul + seed);

  DropDestroyedDudes();
  shownTouched_.resize(fatDudes.size(), 0);
  for (int p = 0; p < static_cast<int>(fatDudes.size()); ++p) {
    GameObject* dude = fatDudes[p].get();
    if (!dude || dude->layer() != metaballsTouchedLayer) {
      // Whatever put it back, the next touch marks it again.
      shownTouched_[static_cast<std::size_t>(p)] = 0;
      continue;
    }
    if (const float* until = fatDudesTouchTimes.get(p); until && !(*until < now)) continue;
    shownTouched_[static_cast<std::size_t>(p)] = 0;
    dude->set_layer(metaballsLayer);
    if (const auto* visual = fatDudesVisuals.get(p))
      if (GameObject* shown = visual->get(); shown && shown->layer() == metaballsTouchedLayer)
        shown->set_layer(metaballsLayer);
  }

  rotation = s * rotMul;
  SwingLiquid();
}

void LiquidManager::DropDestroyedDudes() {
  const int count = static_cast<int>(fatDudes.size());
  shownTouched_.resize(fatDudes.size(), 0);
  int kept = 0;
  for (int p = 0; p < count; ++p) {
    if (!fatDudes[p]) continue;
    if (kept != p) {
      MoveDude(p, kept);
      fatDudes[kept] = fatDudes[p];
    }
    ++kept;
  }
  if (kept == count) return;
  for (int n = kept; n < count; ++n) EraseDude(n);
  fatDudes.resize(kept);
}

void LiquidManager::MoveDude(int from, int to) {
  const auto move = [from, to](auto& map) {
    if (auto* moved = map.get(from)) {
      auto value = std::move(*moved);
      map[to] = std::move(value);
    } else {
      map.erase(to);
    }
  };
  move(fatDudesTouchTimes);
  move(fatDudesBodies);
  move(fatDudesColliders);
  move(fatDudesVisuals);
  move(fatDudesNames);
  shownTouched_[static_cast<std::size_t>(to)] = shownTouched_[static_cast<std::size_t>(from)];
  // A dude that a spawner renamed keeps its own name: it was never reachable by number.
  GameObject* dude = fatDudes[from].get();
  SetPosition(dude->instanceId(), to);
  if (dude->name() == std::to_string(from)) dude->set_name(std::to_string(to));
}

void LiquidManager::EraseDude(int number) {
  fatDudesTouchTimes.erase(number);
  fatDudesBodies.erase(number);
  fatDudesColliders.erase(number);
  fatDudesVisuals.erase(number);
  fatDudesNames.erase(number);
  if (static_cast<std::size_t>(number) < shownTouched_.size())
    shownTouched_[static_cast<std::size_t>(number)] = 0;
}

void LiquidManager::SwingLiquid() {
  if (liquidMaterials.empty()) return;
  const engine::Matrix4x4 swing =
      engine::Matrix4x4::TRS(offset, engine::Quaternion::Euler(0.0f, 0.0f, rotation), tiling);
  for (const auto& material : liquidMaterials)
    if (material) material->SetMatrix("_Rotation", swing);
}

}  // namespace game
