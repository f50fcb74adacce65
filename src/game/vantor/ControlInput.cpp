/*
 * Keeps the shared registries of named inputs and moves values in and out of them under one lock.
 * Start enters an input by name and in the ordered list; the by-name calls then look it up to read
 * or write its value, and the destructor takes it out everywhere. Per-device inputs skip that path
 * and are found by a joined name, or through the multiInputs of the input they belong to. A value
 * lookup that fails logs a warning and gives a neutral result instead of throwing.
 */
#include "game/vantor/ControlInput.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "game/vantor/VantorLog.h"

namespace game::vantor {
namespace {

std::string NotFound(std::string_view name) {
  return "Could not find value for control named '" + std::string(name) +
         "', Exception: no input is registered under that name";
}

// Compares the pointer, not the key, so an entry goes even if the input's controlName changed
// after registration. map.erase returns the next iterator, which keeps the loop valid.
template <class Map>
void EraseIfMapped(Map& map, const ControlInput* input) {
  for (auto it = map.begin(); it != map.end();)
    it = it->second == input ? map.erase(it) : std::next(it);
}

}  // namespace

void ControlInput::Reflect(engine::TypeBuilder<ControlInput>& t) {
  t.Field("controlName", &ControlInput::controlName)
      .Field("inputValuesFrom", &ControlInput::inputValuesFrom)
      .Field("controlType", &ControlInput::controlType)
      .Field("mapType", &ControlInput::mapType)
      .Field("thresholdOnOff", &ControlInput::thresholdOnOff)
      .Field("currentValue", &ControlInput::currentValue)
      .Field("currentValueCalibrated", &ControlInput::currentValueCalibrated)
      .Field("debugCurrentValue", &ControlInput::debugCurrentValue)
      .Field("isMultiInput", &ControlInput::isMultiInput)
      .Field("multiParent", &ControlInput::multiParent)
      .Field("valueAccumulated", &ControlInput::valueAccumulated)
      .Field("valueAccuMin", &ControlInput::valueAccuMin)
      .Field("valueAccuMax", &ControlInput::valueAccuMax);
}

std::recursive_mutex& ControlInput::RegistryLock() {
  static std::recursive_mutex lock;
  return lock;
}

ControlInput::~ControlInput() {
  std::lock_guard lock(RegistryLock());
  auto& byName = allControls.get();
  // Read before the entries are erased: afterwards nothing tells whether this input or a later one
  // of the same name was registered.
  const auto named = byName.find(controlName);
  const bool heldTheName = named != byName.end() && named->second == this;
  EraseIfMapped(byName, this);
  EraseIfMapped(allMultiControls.get(), this);
  std::erase(allControlsList.get(), this);
  std::erase(allMultiControlsList.get(), this);
  // Multi inputs hold raw pointers to their per-device inputs; an entry left behind would make
  // GetCurrentMultiValues follow a dangling pointer.
  for (ControlInput* other : allControlsList.get())
    std::erase_if(other->multiInputs,
                  [this](const MultiInputEntry& e) { return e.controlInput == this; });
  // An input that had taken the name from another one (a copy that came and went with a scene)
  // hands it back to the latest one left.
  if (heldTheName) {
    const auto& list = allControlsList.get();
    // Searched from the back: with A, B and C started in turn under one name, destroying C hands
    // the name to B.
    const auto other = std::find_if(list.rbegin(), list.rend(), [&](const ControlInput* c) {
      return c->controlName == controlName;
    });
    if (other != list.rend()) byName.insert_or_assign(controlName, *other);
  }
}

void ControlInput::Start() {
  if (isPerDeviceInput()) return;
  std::lock_guard lock(RegistryLock());
  allControls.get().insert_or_assign(controlName, this);
  auto& list = allControlsList.get();
  // A repeated Start takes the name again but keeps the input's first place in the list.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

float ControlInput::GetCurrentValue() const {
  std::lock_guard lock(RegistryLock());
  return currentValue;
}

void ControlInput::SetCurrentValue(float newValue) {
  std::lock_guard lock(RegistryLock());
  currentValue = newValue;
  // Negative values lower the sum. With the default limits, 999.5 plus 1 stops at 1000. std::clamp
  // requires valueAccuMin not to exceed valueAccuMax.
  valueAccumulated = std::clamp(valueAccumulated + newValue, valueAccuMin, valueAccuMax);
}

float ControlInput::GetCurrentValue(std::string_view _controlName) {
  std::lock_guard lock(RegistryLock());
  const auto& map = allControls.get();
  if (const auto it = map.find(_controlName); it != map.end()) return it->second->currentValue;
  VantorLog::LogWarning(NotFound(_controlName));
  return 0.0f;
}

void ControlInput::SetCurrentValue(std::string_view _controlName, float value) {
  std::lock_guard lock(RegistryLock());
  const auto& map = allControls.get();
  if (const auto it = map.find(_controlName); it != map.end()) {
    // Locks a second time on the same thread, which works only because the mutex is recursive.
    it->second->SetCurrentValue(value);
    return;
  }
  VantorLog::LogWarning(NotFound(_controlName));
}

float ControlInput::GetCurrentValueMulti(std::string_view _controlNameMulti,
                                         std::string_view _vantorId) {
  const std::string joined = MakeMultiValueName(_controlNameMulti, _vantorId);
  std::lock_guard lock(RegistryLock());
  const auto& map = allMultiControls.get();
  if (const auto it = map.find(joined); it != map.end()) return it->second->currentValue;
  VantorLog::LogWarning("Could not find value for control named '" + joined + "'");
  return 0.0f;
}

std::string ControlInput::MakeMultiValueName(std::string_view _controlNameMulti,
                                             std::string_view _vantorId) {
  return std::string(_vantorId) + "_" + std::string(_controlNameMulti);
}

MultiValues ControlInput::GetCurrentMultiValues(std::string_view _controlName) {
  std::lock_guard lock(RegistryLock());
  MultiValues values;
  const auto& map = allControls.get();
  const auto found = map.find(_controlName);
  if (found == map.end()) {
    VantorLog::LogWarning(NotFound(_controlName));
    return values;
  }
  const ControlInput* input = found->second;
  if (!input->isMultiInput) return values;
  for (const MultiInputEntry& entry : input->multiInputs) {
    const float value = entry.controlInput ? entry.controlInput->currentValue : 0.0f;
    // Searched linearly to keep first-seen order: ids 7, 9, 7 with values 0.2, 0.5, 0.8 give 7
    // with 0.8, then 9 with 0.5.
    const auto same = std::find_if(values.begin(), values.end(),
                                   [&](const auto& v) { return v.first == entry.multiId; });
    if (same != values.end())
      same->second = value;
    else
      values.emplace_back(entry.multiId, value);
  }
  return values;
}

// Can differ from the by-name map when a name is shared: after A and then B start, the map holds B
// but this returns A.
ControlInput* ControlInput::FindFirstNamed(std::string_view name) {
  std::lock_guard lock(RegistryLock());
  for (ControlInput* input : allControlsList.get())
    if (input->controlName == name) return input;
  return nullptr;
}

}  // namespace game::vantor
