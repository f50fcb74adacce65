#pragma once
// A named value that outside hardware feeds and game components read: the linker client writes
// what the exercise controllers report, cursors and small helpers read it by name. A multi input
// is reported per controller; its per-device values live in ControlInputMulti components whose
// names join the device id and the input's name ("7_playerMulti_xRel").
//
// Concurrency: the linker client's reader thread writes values while the main thread reads them
// and registers new inputs. Every access to the registries, to an input's value and to its
// multiInputs goes through RegistryLock(); the operations below take it themselves. The fields
// are public for scene files; read and write the value through the operations while a linker
// client runs.
//
// An input stays registered until it is destroyed: the reader must never reach a component
// that is gone, so destruction takes it out of every registry under the lock.

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"

namespace game::vantor {

// Carried for the scenes; no behaviour reads these yet.
enum class ControlType { Range = 0, OnOff = 1 };
BM_ENUM(ControlType, Range, OnOff)
enum class MappingType { Linear = 0, Log = 1, Exponential = 2, Custom = 3 };
BM_ENUM(MappingType, Linear, Log, Exponential, Custom)

class ControlInput;

struct MultiInputEntry {
  std::string multiId;
  std::string name;
  ControlInput* controlInput = nullptr;  // removed from the list when that input goes
};

// Device id to value, in the order the devices were first reported. A later entry with the same
// id replaces the earlier one's value in place.
using MultiValues = std::vector<std::pair<std::string, float>>;

class ControlInput : public engine::Component {
  BM_COMPONENT(ControlInput, engine::Component)

 public:
  ~ControlInput() override;

  std::string controlName;
  std::string inputValuesFrom;
  ControlType controlType = ControlType::Range;
  MappingType mapType = MappingType::Linear;
  float thresholdOnOff = 0.0f;
  float currentValue = 0.0f;
  float currentValueCalibrated = 0.0f;
  std::string debugCurrentValue;
  // Reported per device by the linker.
  bool isMultiInput = false;
  // For a per-device input: the named input it belongs to.
  engine::Ref<ControlInput> multiParent;
  // For a multi input: its per-device inputs in creation order.
  std::vector<MultiInputEntry> multiInputs;
  // Running sum of every value set, kept within [valueAccuMin, valueAccuMax].
  float valueAccumulated = 0.0f;
  float valueAccuMin = 0.0f;
  float valueAccuMax = 1000.0f;

  // By name (the latest registration of a name wins) and in registration order. Only under
  // RegistryLock().
  static inline engine::Static<std::map<std::string, ControlInput*, std::less<>>> allControls;
  static inline engine::Static<std::vector<ControlInput*>> allControlsList;
  static inline engine::Static<std::map<std::string, ControlInput*, std::less<>>> allMultiControls;
  static inline engine::Static<std::vector<ControlInput*>> allMultiControlsList;

  // The one lock of the registries and the values. Recursive, so that the operations below may
  // be called while it is held.
  static std::recursive_mutex& RegistryLock();

  // Registers under controlName; a per-device input does not (the linker client registers it).
  void Start() override;

  float GetCurrentValue() const;
  // Sets the value and adds it to valueAccumulated.
  void SetCurrentValue(float newValue);

  // By name; an unknown name warns (every call) and reads 0 / changes nothing / reads empty.
  static float GetCurrentValue(std::string_view _controlName);
  static void SetCurrentValue(std::string_view _controlName, float value);
  static float GetCurrentValueMulti(std::string_view _controlNameMulti, std::string_view _vantorId);
  static std::string MakeMultiValueName(std::string_view _controlNameMulti,
                                        std::string_view _vantorId);
  // The per-device values of the multi input of that name; empty for an input that is not one.
  static MultiValues GetCurrentMultiValues(std::string_view _controlName);

  // The first input in registration order with that controlName, or null. Under the lock.
  static ControlInput* FindFirstNamed(std::string_view name);

 protected:
  virtual bool isPerDeviceInput() const { return false; }
};

}  // namespace game::vantor
