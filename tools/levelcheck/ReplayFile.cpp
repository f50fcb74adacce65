/*
 * Builds replays as text and writes them out in one go. A caller takes a header from HeaderFor and
 * passes it with its states to WriteReplay, which encodes each state against the one before it.
 * WriteBlankReplay takes the same path with copies of the header's initial state.
 */
#include "levelcheck/ReplayFile.h"

#include <span>

#include <fmt/format.h>

#include "engine/input/Device.h"
#include "engine/input/ReplayCodec.h"
#include "engine/io/AtomicFile.h"
#include "levelcheck/Plan.h"

namespace levelcheck {

engine::ReplayHeader HeaderFor(const std::string& scene, std::uint64_t seed, int screenWidth,
                               int screenHeight) {
  engine::ReplayHeader header;
  header.seed = seed;
  header.scene = scene;
  header.screenWidth = screenWidth;
  header.screenHeight = screenHeight;
  // Food is dropped with the mouse: the desktop's way.
  header.device = engine::DeviceType::Desktop;
  return header;
}

namespace {

bool Write(const std::filesystem::path& file, const std::string& text, std::string* error) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::string reason;
  if (engine::AtomicFile::Write(file, std::span(bytes, text.size()), &reason)) return true;
  if (error) *error = fmt::format("{}: cannot write the replay ({})", file.string(), reason);
  return false;
}

}  // namespace

bool WriteReplay(const std::filesystem::path& file, const engine::ReplayHeader& header,
                 const std::vector<engine::InputState>& states, std::string* error) {
  using engine::detail::ReplayCodec;
  std::string text = ReplayCodec::EncodeHeader(header) + '\n';
  // The first frame has no predecessor, so it is encoded against the header's initial state; the
  // header passed in must therefore be the one the states started from.
  engine::InputState before = header.InitialState();
  for (const engine::InputState& state : states) {
    text += ReplayCodec::EncodeFrame(kFrameSeconds, before, state) + '\n';
    before = state;
  }
  return Write(file, text, error);
}

bool WriteBlankReplay(const std::filesystem::path& file, const engine::ReplayHeader& header,
                      std::int64_t frames, std::string* error) {
  // Each state equals its predecessor, so 120 frames give the header and 120 frames without a
  // change. The count must not be negative, because the cast would make it huge.
  return WriteReplay(
      file, header,
      std::vector<engine::InputState>(static_cast<std::size_t>(frames), header.InitialState()),
      error);
}

}  // namespace levelcheck
