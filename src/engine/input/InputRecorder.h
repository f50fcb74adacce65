#pragma once
// Writes a run's input and frame durations to a file that InputReplay plays back.
//
// The recorder is the run's clock as well: it reads a source clock and hands the Runtime
// readings that advance by exactly the durations it writes, so that a replay, which advances
// by the same numbers in the same way, gives the Runtime the very same readings, and with them
// the same deltaTime, fixed steps and timers, bit for bit.
//
//   std::string error;
//   auto recorder = InputRecorder::Open(path, header, std::make_unique<SteadyClock>(), &error);
//   if (!recorder) { /* report error, exit */ }
//   InputRecorder* rec = recorder.get();
//   settings.clock = std::move(recorder);  // the Runtime owns it from here
//   Runtime runtime(std::move(settings));
//   runtime.GetSystem<InputSystem>().SetBackend(&backend);
//   runtime.GetSystem<InputSystem>().SetRecorder(rec);
//
// It must be the Runtime's clock: the durations it writes are the ones the Runtime read from it.
//
// The file: a header line (ReplayHeader), then one line per frame, each written and flushed
// as the frame begins, so that a crash keeps every frame played until then. The Runtime reads
// its clock once when it is created and once per frame; that is the rhythm the durations
// follow.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/input/InputState.h"
#include "engine/input/ReplayHeader.h"

namespace engine {

class InputRecorder final : public Clock {
 public:
  // Creates (or replaces) the file and writes the header. On failure returns nullptr and sets
  // *error to one line naming the file. `source` is the clock that measures the frames.
  static std::unique_ptr<InputRecorder> Open(const std::filesystem::path& file,
                                             const ReplayHeader& header,
                                             std::unique_ptr<Clock> source, std::string* error);

  // 0 at the first reading; every later reading adds the source's advance since the one
  // before, which becomes the next frame's duration.
  double Now() override;

  // Called by the InputSystem once per frame after sampling: writes the frame's duration and
  // what changed since the previous frame. After a write fails (the error is logged once)
  // nothing more is written.
  void Append(const InputState& state);

  const std::filesystem::path& file() const { return file_; }
  const ReplayHeader& header() const { return header_; }
  std::size_t framesWritten() const { return framesWritten_; }
  bool failed() const { return failed_; }

 private:
  InputRecorder(std::filesystem::path file, ReplayHeader header, std::unique_ptr<Clock> source);
  bool WriteLine(const std::string& line);

  std::filesystem::path file_;
  ReplayHeader header_;
  std::unique_ptr<Clock> source_;
  std::ofstream out_;
  InputState last_;  // what the previous frame line left the replay holding
  bool started_ = false;
  double sourceLast_ = 0.0;
  double reading_ = 0.0;
  double frameDuration_ = 0.0;  // since the last frame line
  std::size_t framesWritten_ = 0;
  bool failed_ = false;
};

}  // namespace engine
