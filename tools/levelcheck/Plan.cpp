/*
 * Turns a plan's YAML text into checked steps and the steps into one intent per headless frame,
 * and makes up plans for the aimless player. ParsePlan loads the text; ReadPlan reads the map,
 * hands the steps one by one to ReadStep, then lets CheckSteps compare them with each other. A
 * problem found on the way is thrown as PlanError and becomes the one-line message in ParsePlan.
 * PlanFrames repeats none of these checks and relies on steps in time order, which AimlessPlan
 * provides by the way it builds them. Both halves measure time through FrameAt and EndFrame, so a
 * plan that passes the checks is laid out on the same frames.
 */
#include "levelcheck/Plan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

namespace levelcheck {
namespace {

constexpr double kMaxCoordinate = 1e6;  // world units or pixels: far beyond any level
constexpr std::size_t kMaxSteps = 100000;
constexpr std::size_t kMaxKeysPerStep = 16;
constexpr int kMinScreenSide = 64;  // as the program's --size
constexpr int kMaxScreenSide = 16384;
// What a plan without a length gives the level after its last step.
constexpr double kTailSeconds = 10.0;

// Carries the plan's line, counted from 1, beside the message. ParsePlan catches it, so it does
// not leave this file.
struct PlanError : std::runtime_error {
  PlanError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
  int line;
};

// yaml-cpp counts lines from 0, editors and messages from 1.
int LineOf(const YAML::Node& node) {
  return node.Mark().line + 1;
}

// Being noreturn lets the readers below use a value straight after its check, and lets FoodNamed
// end without a return.
[[noreturn]] void Fail(const YAML::Node& node, const std::string& message) {
  throw PlanError(LineOf(node), message);
}

// A key with nothing after it, such as "seed:", is a null node and not a scalar, so it fails here
// instead of passing for an absent key.
std::string Scalar(const YAML::Node& node, std::string_view what) {
  if (!node.IsScalar()) Fail(node, fmt::format("{} must be a single value", what));
  return node.Scalar();
}

// Takes the text whole: "1.5s" fails because the parse stops before the end. Both bounds are
// inclusive.
double Number(const YAML::Node& node, std::string_view what, double min, double max) {
  const std::string text = Scalar(node, what);
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  // from_chars also reads "inf" and "nan". A nan would slip through the range test below, since
  // both of its comparisons are false, so it has to be stopped here.
  if (ec != std::errc() || stop != end || !std::isfinite(value))
    Fail(node, fmt::format("{} must be a number, not '{}'", what, text));
  if (value < min || value > max)
    Fail(node, fmt::format("{} must be from {} to {}, not {}", what, min, max, text));
  return value;
}

// An unsigned from_chars takes no minus sign, so "-1" fails, as does "1e3", where it stops at the
// e. A number too large for 64 bits comes back as an error code and does not wrap.
std::uint64_t WholeNumber(const YAML::Node& node, std::string_view what, std::uint64_t min,
                          std::uint64_t max) {
  const std::string text = Scalar(node, what);
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || stop != end || value < min || value > max)
    Fail(node,
         fmt::format("{} must be a whole number from {} to {}, not '{}'", what, min, max, text));
  return value;
}

// Read straight as a float, so that a coordinate written as its shortest float text comes back
// with the same bits.
float Coordinate(const YAML::Node& node, std::string_view what) {
  // Called for its checks alone. The double is dropped because narrowing it would round a second
  // time and could land on a neighbouring float.
  Number(node, what, -kMaxCoordinate, kMaxCoordinate);
  const std::string text = node.Scalar();
  float value = 0.0f;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

engine::Vector2 Point(const YAML::Node& node, std::string_view what) {
  if (!node.IsSequence() || node.size() != 2)
    Fail(node, fmt::format("{} must be [x, y], two numbers", what));
  return {Coordinate(node[0], what), Coordinate(node[1], what)};
}

// "none" is not accepted, so Food::None in a step always means that the key was absent.
Food FoodNamed(const YAML::Node& node, std::string_view what) {
  const std::string name = Scalar(node, what);
  if (name == "burger") return Food::Burger;
  if (name == "apple") return Food::Apple;
  Fail(node, fmt::format("{} takes burger or apple, not '{}'", what, name));
}

// Meant for a real food: None would come out as "apple", so CheckSteps skips None before it builds
// a message.
const char* FoodName(Food food) {
  return food == Food::Burger ? "burger" : "apple";
}

// None gives no bit, so a step's hold and tap can be or-ed together without asking which one is
// set.
std::uint32_t ButtonOf(Food food) {
  return food == Food::Burger ? 1u : food == Food::Apple ? 2u : 0u;
}

// The keys of a map, each checked against the ones it may hold.
void CheckKeys(const YAML::Node& map, std::initializer_list<std::string_view> known,
               std::string_view what) {
  // An unknown key is an error and not ignored; otherwise a misspelt "lenght" would quietly give
  // the plan its default length.
  for (const auto& entry : map) {
    const std::string key = Scalar(entry.first, "a key");
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    std::string list;
    for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    Fail(entry.first, fmt::format("{} has no key '{}' (the keys are: {})", what, key, list));
  }
}

// The last frame (exclusive) that a step still acts in.
std::int64_t EndFrame(const PlanStep& step) {
  // The end is rounded from at + for, not from the duration alone, so a step written to begin
  // where this one stops gets the same frame. With at 0.51 and for 0.51 the step starts on frame
  // 31 and ends at FrameAt(1.02) = 61; adding a rounded duration would give 31 + 31 = 62. The max
  // keeps a very short hold, say 0.001 s, alive for one frame.
  const std::int64_t start = FrameAt(step.at);
  if (step.hold != Food::None || step.to)
    return std::max(start + 1, FrameAt(step.at + step.seconds));
  return start + 1;
}

// Reads one step and checks it by itself; conflicts with other steps are left to CheckSteps.
// `index` counts from 0, messages from 1.
PlanStep ReadStep(const YAML::Node& node, std::size_t index) {
  const std::string what = fmt::format("step {}", index + 1);
  if (!node.IsMap())
    Fail(node, fmt::format("{} must be a map such as {{at: 1, tap: burger}}", what));
  CheckKeys(node, {"at", "pos", "to", "hold", "tap", "for", "keys"}, what);
  PlanStep step;
  step.line = LineOf(node);
  if (!node["at"]) Fail(node, fmt::format("{} has no 'at' (its time in seconds)", what));
  step.at = Number(node["at"], "'at'", 0.0, kMaxSeconds);
  if (node["pos"]) step.pos = Point(node["pos"], "'pos'");
  if (node["to"]) step.to = Point(node["to"], "'to'");
  if (node["hold"]) step.hold = FoodNamed(node["hold"], "'hold'");
  if (node["tap"]) step.tap = FoodNamed(node["tap"], "'tap'");
  if (node["for"]) step.seconds = Number(node["for"], "'for'", 0.0, kMaxSeconds);
  if (const YAML::Node keys = node["keys"]) {
    if (!keys.IsSequence() || keys.size() == 0 || keys.size() > kMaxKeysPerStep)
      Fail(keys, fmt::format("'keys' must be a list of 1 to {} key names, such as [C, R]",
                             kMaxKeysPerStep));
    for (const auto& key : keys) {
      const std::string name = Scalar(key, "a key name");
      const auto code = engine::KeyCodeFromName(name);
      if (!code)
        Fail(key, fmt::format("'{}' is no key name (they are written as C, R, Escape)", name));
      step.keys.push_back(*code);
    }
  }

  // Keys may go with either of them, but a step has one duration and one food.
  if (step.hold != Food::None && step.tap != Food::None)
    Fail(node, fmt::format("{} both holds and taps; give each its own step", what));
  // A glide's start is not taken from where the pointer happens to be, and PlanFrames looks at
  // `to` just for steps that have a pos.
  if (step.to && !step.pos)
    Fail(node, fmt::format("{} glides 'to' but has no 'pos' to start from", what));
  // 'for' and something that lasts need each other: a hold without it has no end, and a tap with
  // it would suggest a length that is not played.
  const bool lasts = step.hold != Food::None || step.to;
  if (lasts && !node["for"])
    Fail(node, fmt::format("{} needs 'for', the seconds its hold or glide lasts", what));
  if (!lasts && node["for"])
    Fail(node["for"],
         fmt::format("{}: 'for' says how long a hold or a glide lasts; this step has neither",
                     what));
  if (!step.pos && step.hold == Food::None && step.tap == Food::None && step.keys.empty())
    Fail(node, fmt::format("{} does nothing: give it a pos, a hold, a tap or keys", what));
  // Both parts may be up to 3600 s by themselves, so the sum needs its own test: at 3599 with for
  // 2 would end at 3601.
  if (step.at + step.seconds > kMaxSeconds)
    Fail(node, fmt::format("{} lasts beyond {} s", what, kMaxSeconds));
  return step;
}

// Steps in time order; no button held twice at once, no glide moved by another step, and the
// pointer placed before a button goes down.
void CheckSteps(const std::vector<PlanStep>& steps) {
  // The latest step to use each food. Entries are not removed when their time is over; the frame
  // comparison below makes them harmless. One entry a food is enough because the steps come in
  // time order.
  std::map<Food, const PlanStep*> holding;
  const PlanStep* gliding = nullptr;
  bool placed = false;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const PlanStep& s = steps[i];
    const std::int64_t start = FrameAt(s.at);
    const auto fail = [&](const std::string& message) { throw PlanError(s.line, message); };
    // Equal times pass, so a burger and an apple can start together as two steps.
    if (i > 0 && s.at < steps[i - 1].at)
      fail(
          fmt::format("at {} s comes before the step above it (line {}, at {} s); steps go in "
                      "the order of their times",
                      s.at, steps[i - 1].line, steps[i - 1].at));
    for (Food food : {s.hold, s.tap}) {
      if (food == Food::None) continue;
      // Compared in frames with an exclusive end: a burger held from 1 s for 2 s ends at frame
      // 180, and another at 3 s starts on frame 180, which is allowed.
      if (const auto it = holding.find(food); it != holding.end() && EndFrame(*it->second) > start)
        fail(fmt::format("the {} is still held by line {} until {} s", FoodName(food),
                         it->second->line, it->second->at + it->second->seconds));
      // A pos on the step itself counts as well. Steps with just keys need no pointer and are not
      // tested.
      if (!s.pos && !placed)
        fail(fmt::format("drops a {} before any step has placed the pointer; give it a pos",
                         FoodName(food)));
    }
    // A step without a pos may fall inside a glide; its food then drops wherever the glide has
    // brought the pointer.
    if (s.pos && gliding && EndFrame(*gliding) > start)
      fail(fmt::format("moves the pointer while line {} glides it (until {} s)", gliding->line,
                       gliding->at + gliding->seconds));
    // Noted after the tests, or the step would be found in conflict with itself.
    if (s.hold != Food::None) holding[s.hold] = &s;
    if (s.tap != Food::None) holding[s.tap] = &s;
    if (s.to) gliding = &s;
    if (s.pos) placed = true;
  }
}

// Keys left out keep the defaults of Plan's members; the length is worked out from the steps, so
// it is read after them.
Plan ReadPlan(const YAML::Node& root) {
  if (!root.IsMap())
    Fail(root, "a plan is a map with 'steps' (and scene, seed, screen, positions, length)");
  CheckKeys(root, {"scene", "seed", "screen", "positions", "length", "steps"}, "a plan");
  Plan plan;
  if (root["scene"]) plan.scene = Scalar(root["scene"], "'scene'");
  if (root["seed"])
    plan.seed = WholeNumber(root["seed"], "'seed'", 0, std::numeric_limits<std::uint64_t>::max());
  if (const YAML::Node screen = root["screen"]) {
    if (!screen.IsSequence() || screen.size() != 2)
      Fail(screen, "'screen' must be [width, height] in pixels");
    plan.screenWidth = static_cast<int>(
        WholeNumber(screen[0], "the screen's width", kMinScreenSide, kMaxScreenSide));
    plan.screenHeight = static_cast<int>(
        WholeNumber(screen[1], "the screen's height", kMinScreenSide, kMaxScreenSide));
  }
  if (const YAML::Node positions = root["positions"]) {
    const std::string kind = Scalar(positions, "'positions'");
    if (kind != "world" && kind != "screen")
      Fail(positions, fmt::format("'positions' takes world or screen, not '{}'", kind));
    plan.screenPositions = kind == "screen";
  }
  const YAML::Node steps = root["steps"];
  // A missing 'steps' has no place in the text, so the message points at the map that lacks it.
  if (!steps || !steps.IsSequence() || steps.size() == 0)
    Fail(steps ? steps : root, "a plan needs 'steps', a list of at least one step");
  // Tested before any step is read, so an oversized list is refused without being converted.
  if (steps.size() > kMaxSteps)
    Fail(steps, fmt::format("a plan holds at most {} steps", kMaxSteps));
  for (std::size_t i = 0; i < steps.size(); ++i) plan.steps.push_back(ReadStep(steps[i], i));
  CheckSteps(plan.steps);

  std::int64_t lastFrame = 0;
  const PlanStep* last = nullptr;
  // The latest end need not belong to the last step: a burger at 1 s for 10 s ends at frame 660, a
  // later apple tap at 5 s at frame 301. Every step ends at frame 1 or later, so `last` is set by
  // the first one and can be used in the message below.
  for (const PlanStep& s : plan.steps)
    if (EndFrame(s) > lastFrame) lastFrame = EndFrame(s), last = &s;
  if (const YAML::Node length = root["length"]) {
    plan.length = Number(length, "'length'", kFrameSeconds, kMaxSeconds);
    if (FrameAt(plan.length) < lastFrame)
      Fail(length, fmt::format("the length of {} s ends before the step of line {} is over",
                               plan.length, last->line));
  } else {
    // A single tap at 7 s ends at frame 421, about 7.017 s, and gives a plan of about 17.017 s.
    plan.length = std::min(kMaxSeconds, lastFrame * kFrameSeconds + kTailSeconds);
  }
  return plan;
}

// Portable draws for the aimless player: the standard's distributions differ between libraries.
struct Draws {
  std::uint64_t state;
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits scaled by 2^-53 fill a double's precision exactly and give a value from 0 up
  // to but not including 1.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Between(double a, double b) { return a + (b - a) * Unit(); }
};

}  // namespace

// Nearest frame, not the one below, so a time written to the millisecond finds its frame: 0.017 s
// is 1.02 frames and gives 1.
std::int64_t FrameAt(double seconds) {
  return std::llround(seconds / kFrameSeconds);
}

// At least one, even for a Plan whose length is still 0; the default length is filled in by
// ReadPlan, not here.
std::int64_t FrameCount(const Plan& plan) {
  return std::max<std::int64_t>(1, FrameAt(plan.length));
}

std::optional<Plan> ParsePlan(std::string_view text, const std::string& name, std::string* error) {
  try {
    return ReadPlan(YAML::Load(std::string(text)));
  } catch (const PlanError& e) {
    if (error) *error = fmt::format("{}:{}: {}", name, e.line, e.what());
  } catch (const YAML::Exception& e) {
    // This mark still counts from 0, whereas PlanError's line has already been raised by LineOf.
    if (error) *error = fmt::format("{}:{}: {}", name, e.mark.line + 1, e.msg);
  }
  return std::nullopt;
}

std::optional<Plan> LoadPlan(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = fmt::format("{}: cannot read the plan", file.string());
    return std::nullopt;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::optional<Plan> plan = ParsePlan(text, file.string(), error);
  // "lvl4.plan" gives "lvl4". ParsePlan alone leaves the scene empty, as it knows no file.
  if (plan && plan->scene.empty()) plan->scene = file.stem().string();
  return plan;
}

// The pointer is written lazily: a step first fills the frames before it with the old position,
// then changes `pointer`. Buttons and keys are added directly to their own frames.
std::vector<FrameIntent> PlanFrames(const Plan& plan) {
  std::vector<FrameIntent> frames(static_cast<std::size_t>(FrameCount(plan)));
  const auto count = static_cast<std::int64_t>(frames.size());
  std::optional<engine::Vector2> pointer;
  std::int64_t next = 0;  // the first frame whose pointer is not yet written
  const auto pointerUntil = [&](std::int64_t frame) {
    for (; next < std::min(frame, count); ++next) frames[next].pointer = pointer;
  };
  for (const PlanStep& s : plan.steps) {
    // A step at exactly 3600 s falls on frame 216000, one past the end of a plan of 216000 frames;
    // it is moved into the last frame so that it still acts.
    const std::int64_t start = std::min(FrameAt(s.at), count - 1);
    const std::int64_t end = std::min(EndFrame(s), count);
    pointerUntil(start);
    if (s.pos) {
      pointer = s.pos;
      if (s.to) {
        // Frame by frame from pos at the start to `to` at the end of the glide.
        const std::int64_t span = std::max<std::int64_t>(1, end - start);
        // t starts at 0 and stays below 1, so `to` itself is reached on frame `end`, through
        // `pointer`. From x 0 to 8 over 60 frames, the frame 30 after the start has 4 and the last
        // one about 7.87.
        for (std::int64_t f = start; f < end; ++f) {
          const double t = static_cast<double>(f - start) / static_cast<double>(span);
          frames[f].pointer =
              engine::Vector2(static_cast<float>(s.pos->x + (s.to->x - s.pos->x) * t),
                              static_cast<float>(s.pos->y + (s.to->y - s.pos->y) * t));
        }
        // Marks the glide's frames as written, so that a step without a pos in the middle of it
        // does not overwrite the rest.
        next = std::max(next, end);
        pointer = s.to;
      }
    }
    const std::uint32_t held = ButtonOf(s.hold) | ButtonOf(s.tap);
    // A tap lasts one frame even when its step goes on gliding.
    const std::int64_t heldEnd = s.hold != Food::None ? end : start + 1;
    // Or-ed in, since a burger and an apple from different steps may share frames.
    for (std::int64_t f = start; f < std::min(heldEnd, count); ++f) frames[f].buttons |= held;
    for (engine::KeyCode key : s.keys) frames[start].keys.insert(key);
  }
  pointerUntil(count);
  return frames;
}

// The draws depend on botSeed and not on gameSeed, so one aimless play can be repeated against
// different game seeds.
Plan AimlessPlan(const std::string& scene, std::uint64_t gameSeed, std::uint64_t botSeed,
                 int screenWidth, int screenHeight, double seconds) {
  Plan plan;
  plan.scene = scene;
  plan.seed = gameSeed;
  plan.screenWidth = screenWidth;
  plan.screenHeight = screenHeight;
  plan.screenPositions = true;
  plan.length = std::clamp(seconds, kFrameSeconds, kMaxSeconds);
  Draws draws{botSeed * 0x2545F4914F6CDD1Dull + 0x6A09E667F3BCC909ull};
  // The first food can come once the level's spawn cooldown is over.
  double t = draws.Between(0.2, 1.0);
  while (true) {
    // All draws come from one stream: adding or moving one changes everything after it for a given
    // botSeed. Holds cannot overlap, because the pause after each is at least 0.1 s, six frames.
    const double hold = draws.Between(0.2, 2.0);
    // A hold that would reach the end is left out and ends the plan. The steps may therefore be
    // empty: with 0.3 s, the earliest start of 0.2 plus the shortest hold of 0.2 is already too
    // long.
    if (t + hold >= plan.length) break;
    PlanStep step;
    step.at = t;
    // Rounded down to whole pixels: a width of 1280 gives 0 to 1279.
    step.pos = engine::Vector2(static_cast<float>(std::floor(draws.Between(0, screenWidth))),
                               static_cast<float>(std::floor(draws.Between(0, screenHeight))));
    step.hold = draws.Unit() < 0.7 ? Food::Burger : Food::Apple;
    step.seconds = hold;
    plan.steps.push_back(step);
    // Let go and look for another place.
    t += hold + draws.Between(0.1, 1.5);
  }
  return plan;
}

}  // namespace levelcheck
