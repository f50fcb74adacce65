#pragma once
// Engine-internal: the text of the lines of a recording, shared by InputRecorder and
// InputReplay. Game code never includes this header.
//
// Every line is one JSON object. Numbers are written so that reading them back gives the same
// bits: a float is widened to double, which prints and parses exactly, and narrowed back.

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/input/InputState.h"
#include "engine/input/ReplayFrame.h"
#include "engine/input/ReplayHeader.h"

namespace engine::detail {

class ReplayCodec {
 public:
  // A line that does not say what it should. The message names the field, not the file: the
  // reader adds "FILE:LINE: ".
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  // The line is not JSON at all, as a line cut short is not.
  class SyntaxError : public Error {
   public:
    using Error::Error;
  };

  // One line each, without the line break.
  static std::string EncodeHeader(const ReplayHeader& header);
  // cursorVisible is not written: the game sets it, and does so again in the replay.
  static std::string EncodeFrame(double dt, const InputState& before, const InputState& after);

  // Both throw Error.
  static ReplayHeader DecodeHeader(std::string_view line);
  static ReplayFrame DecodeFrame(std::string_view line);
};

}  // namespace engine::detail
