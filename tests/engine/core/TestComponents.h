/*
 * Gives the core tests two components through which engine behaviour can be observed. Recorder
 * turns each hook into a string and pushes it through one static pointer, so the entries of
 * several recorders land in a single list in the order the hooks ran; a test has to point it at
 * its own vector first. Holder carries plain, reference, vector and event fields and two
 * operations, which Reflect registers under the names that lookups by string must use.
 */
#pragma once
// Small components for the core tests.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace engine::test {

// Appends "<name>.<Hook>" to a shared list for every hook it receives.
class Recorder : public Component {
  BM_COMPONENT(Recorder, Component)

 public:
  // Not owned. The list must outlive the hooks that write to it, or this must go back to null,
  // which turns Note into a no-op.
  static inline std::vector<std::string>* calls = nullptr;
  std::string label = "r";

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

  void Note(const std::string& what) {
    if (calls) calls->push_back(label + "." + what);
  }
};

inline void Recorder::Reflect(TypeBuilder<Recorder>& t) {
  t.Field("label", &Recorder::label);
}

// Fields of every kind a copy must carry, with references to remap.
class Holder : public Component {
  BM_COMPONENT(Holder, Component)

 public:
  int count = 1;
  float speed = 2.5f;
  std::string text = "hello";
  Vector3 offset{1, 2, 3};
  Ref<GameObject> target;
  Ref<Holder> peer;
  Ref<Transform> anchor;
  std::vector<Ref<GameObject>> targets;
  Event<> onHit;
  float received = 0.0f;
  int touches = 0;

  // Touch and Receive each leave a trace in a field, so a test can tell whether a call made by
  // name arrived and with what value.
  void Touch() { ++touches; }
  void Receive(float value) { received = value; }
};

inline void Holder::Reflect(TypeBuilder<Holder>& t) {
  t.Field("count", &Holder::count)
      .Field("speed", &Holder::speed)
      .Field("text", &Holder::text)
      .Field("offset", &Holder::offset)
      .Field("target", &Holder::target)
      .Field("peer", &Holder::peer)
      .Field("anchor", &Holder::anchor)
      .Field("targets", &Holder::targets)
      .Field("onHit", &Holder::onHit)
      .Operation("Touch", &Holder::Touch)
      .Operation("Receive", &Holder::Receive);
}

}  // namespace engine::test
