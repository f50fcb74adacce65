#pragma once
// Plays a recording back: the input backend that reports each recorded frame's state, and the
// clock that advances by each recorded frame's duration, so that the run repeats the recorded
// one bit for bit (given the header's seed and scene).
//
//   std::string error;
//   std::unique_ptr<InputReplay> replay = InputReplay::Load(path, &error);
//   if (!replay) { /* print error ("FILE:LINE: ..."), exit non-zero */ }
//   InputReplay* r = replay.get();
//   settings.seed = r->header().seed;
//   settings.clock = std::move(replay);  // the Runtime owns it from here
//   Runtime runtime(std::move(settings));
//   runtime.GetSystem<InputSystem>().SetBackend(r);
//   ... load r->header().scene ...
//   while (!r->finished()) runtime.Frame();
//
// Owned by the Runtime as its clock, which it destroys after its systems, so the InputSystem's
// plain pointer stays valid; the program's pointer is valid while that Runtime lives. One
// replay serves one run.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/input/InputBackend.h"
#include "engine/input/ReplayHeader.h"

namespace engine {

namespace detail {
struct ReplayFrame;
}

class InputReplay final : public Clock, public InputBackend {
 public:
  // Reads and checks the whole file. On any fault returns nullptr and sets *error to one line,
  // "FILE:LINE: what is wrong" ("FILE: ..." when it cannot be read at all); never throws.
  static std::unique_ptr<InputReplay> Load(const std::filesystem::path& file, std::string* error);
  // The same from the file's text; `file` names it in messages.
  static std::unique_ptr<InputReplay> Parse(std::string_view text,
                                            const std::filesystem::path& file, std::string* error);
  ~InputReplay() override;

  const ReplayHeader& header() const { return header_; }
  const std::filesystem::path& file() const { return file_; }
  std::size_t frameCount() const;
  std::size_t framesPlayed() const { return played_; }
  // True once every recorded frame has been sampled: the program's last frame has run.
  bool finished() const;

  // 0 at the first reading (the Runtime's, when it is created), then each reading adds the next
  // recorded duration. Past the last frame time stands still.
  double Now() override;

  // The header's screen and machine.
  void Attach(InputState& state) override;
  // The next recorded frame's state; past the last one the last state stays, with nothing new
  // going down or up.
  void Sample(InputState& state) override;

 private:
  InputReplay(std::filesystem::path file, ReplayHeader header,
              std::vector<detail::ReplayFrame> frames);

  std::filesystem::path file_;
  ReplayHeader header_;
  std::vector<detail::ReplayFrame> frames_;
  InputState state_;
  std::size_t played_ = 0;
  std::size_t timed_ = 0;  // frames whose duration the clock has handed out
  bool started_ = false;
  double reading_ = 0.0;
};

}  // namespace engine
