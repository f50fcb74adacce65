// Feeds arbitrary text to the scene and template reader, in a world that knows the game's
// project settings (layers, tags) and its template folder, and a component with a field of
// every kind (the game's own components need the whole game; their fields are of these kinds).
// Besides the sanitizers' findings, a crash is any exception but ContentError, and a reader
// that hangs (libFuzzer's -timeout).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/ContentError.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/scenefile/Content.h"
#include "engine/scenefile/SceneFile.h"

namespace fuzz {

enum class Mood { Calm, Hungry };
BM_ENUM(Mood, Calm, Hungry)

struct Part {
  std::string name;
  engine::Template partTemplate;
  float weight = 1.0f;
  std::vector<int> sizes;
  static void Reflect(engine::RecordBuilder<Part>& r) {
    r.Name("Part")
        .Field("name", &Part::name)
        .Field("partTemplate", &Part::partTemplate)
        .Field("weight", &Part::weight)
        .Range(0, 10)
        .Field("sizes", &Part::sizes)
        .Range(0, 100);
  }
};

class Everything : public engine::Component {
  BM_COMPONENT(Everything, engine::Component)
 public:
  bool flag = false;
  int count = 0;
  int crowd = 0;
  float speed = 0;
  double precise = 0;
  std::string text;
  engine::Vector2 v2;
  engine::Vector3 v3;
  engine::Vector4 v4;
  engine::Quaternion turn = engine::Quaternion::identity;
  engine::Color tint;
  engine::Rect area;
  engine::AnimationCurve curve;
  engine::LayerMask mask;
  Mood mood = Mood::Calm;
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::Transform> anchor;
  engine::Ref<Everything> peer;
  engine::Template spawn;
  std::vector<float> numbers;
  std::map<std::string, float> volumes;
  std::vector<Part> parts;
  engine::Event<> onHit;
  float scale_ = 1;
  float scale() const { return scale_; }
  void set_scale(float v) { scale_ = v; }
  int hits = 0;
  void Hit() { ++hits; }
  void Say(std::string) {}
  void Push(float) {}
};

void Everything::Reflect(engine::TypeBuilder<Everything>& t) {
  t.Field("flag", &Everything::flag)
      .Field("count", &Everything::count)
      .Field("crowd", &Everything::crowd)
      .Range(0, 500)
      .Field("speed", &Everything::speed)
      .Field("precise", &Everything::precise)
      .Field("text", &Everything::text)
      .Field("v2", &Everything::v2)
      .Field("v3", &Everything::v3)
      .Field("v4", &Everything::v4)
      .Field("turn", &Everything::turn)
      .Field("tint", &Everything::tint)
      .Field("area", &Everything::area)
      .Field("curve", &Everything::curve)
      .Field("mask", &Everything::mask)
      .Field("mood", &Everything::mood)
      .Field("target", &Everything::target)
      .Field("anchor", &Everything::anchor)
      .Field("peer", &Everything::peer)
      .Field("spawn", &Everything::spawn)
      .Field("numbers", &Everything::numbers)
      .Field("volumes", &Everything::volumes)
      .Field("parts", &Everything::parts)
      .Field("onHit", &Everything::onHit)
      .Property("scale", &Everything::scale, &Everything::set_scale)
      .Range(-100, 100)
      .Operation("Hit", &Everything::Hit)
      .Operation("Say", &Everything::Say)
      .Operation("Push", &Everything::Push);
}

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsole(false);
  engine::RegisterCoreTypes();
  engine::ComponentTypes::Add(engine::ComponentTypeOf<fuzz::Everything>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // A world of its own for every input, so that no input leaves anything to the next.
  engine::RuntimeSettings settings;
  settings.clock = std::make_unique<engine::ManualClock>();
  settings.contentPath = BM_FUZZ_CONTENT;
  engine::Runtime runtime(std::move(settings));
  engine::scenefile::Content::Register(BM_FUZZ_CONTENT);

  // The scene loader takes any exception as a failed load; only ContentError is one.
  engine::SceneManager::Register("fuzz", [&] {
    try {
      engine::scenefile::SceneFile::ReadSceneText(text, "fuzz");
    } catch (const engine::ContentError&) {
      throw;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "fuzz property broken: the reader threw %s\n", e.what());
      std::abort();
    }
  });
  engine::SceneManager::LoadSceneAsync("fuzz");
  for (int frame = 0; frame < 2; ++frame) runtime.Frame();
  try {
    engine::scenefile::SceneFile::ReadTemplateText(text, "fuzz");
  } catch (const engine::ContentError&) {
  }
  return 0;
}
