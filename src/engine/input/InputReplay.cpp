/*
 * Loads a recording in full and then serves it as both clock and input backend. Load() reads the
 * bytes and hands them to Parse(), which decodes the first line as the header and each later line
 * as one frame; a single bad line rejects the whole file. In play, Now() and Sample() walk the
 * same frames with separate counters, timed_ and played_. They stay in step only while the clock
 * is read once at creation and then once per sampled frame.
 */
#include "engine/input/InputReplay.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "engine/input/ReplayCodec.h"
#include "engine/input/ReplayFrame.h"

namespace engine {
namespace {

struct Line {
  std::string_view text;
  bool ended = false;  // followed by a line break
};

// The lines are views into `all`, which must outlive them. "a\r\nb" gives "a" (ended) and "b" (not
// ended); a line break at the very end adds no empty line after it.
std::vector<Line> SplitLines(std::string_view all) {
  std::vector<Line> lines;
  while (!all.empty()) {
    const std::size_t end = all.find('\n');
    std::string_view text = all.substr(0, end);
    if (text.ends_with('\r')) text.remove_suffix(1);
    lines.push_back({text, end != std::string_view::npos});
    // Without this stop, npos + 1 would wrap to 0, nothing would be removed and the loop would
    // never end.
    if (end == std::string_view::npos) break;
    all.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

// The state is built from header_, not from the parameter, which has been moved from by then; this
// relies on header_ being declared before state_.
InputReplay::InputReplay(std::filesystem::path file, ReplayHeader header,
                         std::vector<detail::ReplayFrame> frames)
    : file_(std::move(file)),
      header_(std::move(header)),
      frames_(std::move(frames)),
      state_(header_.InitialState()) {}

// Defined here because the header only forward-declares ReplayFrame, and destroying the vector
// needs the complete type.
InputReplay::~InputReplay() = default;

std::unique_ptr<InputReplay> InputReplay::Load(const std::filesystem::path& file,
                                               std::string* error) {
  const auto fail = [&](std::string message) -> std::unique_ptr<InputReplay> {
    if (error) *error = std::move(message);
    return nullptr;
  };
  // With an error code, is_directory() returns false for a missing path instead of throwing, and
  // the open below then reports it.
  std::error_code ec;
  // A folder opens as a file does, and its first read throws.
  if (std::filesystem::is_directory(file, ec))
    return fail(fmt::format("{}: is a folder, not a replay file", file.string()));
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return fail(
        fmt::format("{}: cannot read the replay ({})", file.string(), std::strerror(errno)));
  std::string all;
  try {
    all.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure& e) {
    return fail(fmt::format("{}: cannot read the replay ({})", file.string(), e.what()));
  }
  if (in.bad()) return fail(fmt::format("{}: cannot read the replay", file.string()));
  return Parse(all, file, error);
}

std::unique_ptr<InputReplay> InputReplay::Parse(std::string_view all,
                                                const std::filesystem::path& file,
                                                std::string* error) {
  const auto fail = [&](std::string message) -> std::unique_ptr<InputReplay> {
    if (error) *error = std::move(message);
    return nullptr;
  };
  const std::vector<Line> lines = SplitLines(all);
  if (lines.empty())
    return fail(fmt::format("{}:1: the file is empty; a replay starts with its header line",
                            file.string()));
  ReplayHeader header;
  std::vector<detail::ReplayFrame> frames;
  // The header takes one line; the subtraction cannot wrap because an empty file was refused
  // above.
  frames.reserve(lines.size() - 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const std::size_t number = i + 1;
    try {
      if (line.text.empty()) throw detail::ReplayCodec::Error("empty line");
      if (i == 0)
        header = detail::ReplayCodec::DecodeHeader(line.text);
      else
        frames.push_back(detail::ReplayCodec::DecodeFrame(line.text));
    } catch (const detail::ReplayCodec::SyntaxError& e) {
      // A recording that stopped mid-write leaves its last line unfinished and without a line
      // break; saying so is more use than the JSON parser's complaint.
      if (!line.ended && i > 0)
        return fail(
            fmt::format("{}:{}: the last line is cut short (the recording stopped while "
                        "writing it)",
                        file.string(), number));
      return fail(fmt::format("{}:{}: {}", file.string(), number, e.what()));
    } catch (const detail::ReplayCodec::Error& e) {
      return fail(fmt::format("{}:{}: {}", file.string(), number, e.what()));
    } catch (const std::exception& e) {
      // Whatever the JSON library throws beyond its parse errors still names the line.
      return fail(fmt::format("{}:{}: {}", file.string(), number, e.what()));
    }
  }
  return std::unique_ptr<InputReplay>(new InputReplay(file, std::move(header), std::move(frames)));
}

std::size_t InputReplay::frameCount() const {
  return frames_.size();
}
bool InputReplay::finished() const {
  return played_ >= frames_.size();
}

// Recorded durations 0.5 and 0.25 give the readings 0, 0.5, 0.75 and then 0.75 for good. The first
// call consumes no frame.
double InputReplay::Now() {
  if (!started_) {
    started_ = true;
    return reading_;
  }
  if (timed_ < frames_.size()) reading_ += frames_[timed_++].dt;
  return reading_;
}

// Before the first Sample(), state_ still holds the header's initial state. Copying only the
// screen and machine fields leaves keys and buttons alone, so no input edge arises here.
void InputReplay::Attach(InputState& state) {
  state.CopyMachineFrom(state_);
}

void InputReplay::Sample(InputState& state) {
  if (played_ < frames_.size()) {
    // A frame line records what changed since the one before, so frames are applied in order, each
    // once, on top of the replay's own state_.
    frames_[played_++].ApplyTo(state_);
  } else {
    // What lasts one frame must not repeat in every frame after the recording.
    state_.inputString.clear();
    state_.mouseScrollDelta = Vector2::zero;
  }
  // Overwrites everything, cursorVisible included; InputSystem::BeginFrame() puts the game's value
  // back afterwards.
  state = state_;
}

}  // namespace engine
