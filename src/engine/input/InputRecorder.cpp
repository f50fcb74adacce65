/*
 * Turns clock readings and input states into a replay file. Now() adds the source's steps to
 * frameDuration_; the next Append() writes that sum with the changes since last_ and starts again
 * from zero. A failed write stops only the file, while the clock runs on.
 */
#include "engine/input/InputRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/input/ReplayCodec.h"

namespace engine {

// last_ is built from the member header_, as the parameter has been moved from by then; header_
// must stay declared before last_.
InputRecorder::InputRecorder(std::filesystem::path file, ReplayHeader header,
                             std::unique_ptr<Clock> source)
    : file_(std::move(file)),
      header_(std::move(header)),
      source_(std::move(source)),
      last_(header_.InitialState()) {}

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::filesystem::path& file,
                                                   const ReplayHeader& header,
                                                   std::unique_ptr<Clock> source,
                                                   std::string* error) {
  std::unique_ptr<InputRecorder> recorder(new InputRecorder(
      file, header, source ? std::move(source) : std::make_unique<SteadyClock>()));
  recorder->out_.open(file, std::ios::binary | std::ios::trunc);
  if (!recorder->out_ || !recorder->WriteLine(detail::ReplayCodec::EncodeHeader(header))) {
    if (error)
      *error =
          fmt::format("{}: cannot write the recording ({})", file.string(), std::strerror(errno));
    return nullptr;
  }
  return recorder;
}

double InputRecorder::Now() {
  const double s = source_->Now();
  if (!started_) {
    started_ = true;
    sourceLast_ = s;
    return reading_;
  }
  // A source that steps back counts as no advance: 10, 10.5, 10.25, 10.75 reads as 0, 0.5, 0.5, 1.
  const double step = std::max(0.0, s - sourceLast_);
  sourceLast_ = s;
  // The replay adds the written durations the same way, so its readings equal these exactly.
  reading_ += step;
  frameDuration_ += step;
  return reading_;
}

void InputRecorder::Append(const InputState& state) {
  const double dt = frameDuration_;
  frameDuration_ = 0.0;
  if (failed_) return;
  if (!WriteLine(detail::ReplayCodec::EncodeFrame(dt, last_, state))) {
    failed_ = true;
    Log::Error(fmt::format("{}: cannot write the recording ({}); recording stopped after {} frames",
                           file_.string(), std::strerror(errno), framesWritten_));
    return;
  }
  // Moves on only after a successful write, so differences are taken against what the file holds.
  last_ = state;
  ++framesWritten_;
}

bool InputRecorder::WriteLine(const std::string& line) {
  out_ << line << '\n';
  // Without the flush a buffered write error could surface only in a later frame.
  out_.flush();
  return static_cast<bool>(out_);
}

}  // namespace engine
