// Feeds arbitrary text to the replay reader. Besides the sanitizers' findings, a crash is:
//   - any exception out of the reader (it reports every fault as one line);
//   - a header it took that does not read back the same once written.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/input/InputReplay.h"
#include "engine/input/ReplayCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto replay = engine::InputReplay::Parse(text, "fuzz.replay", &error);
  if (!replay) {
    if (error.rfind("fuzz.replay", 0) != 0) {
      std::fprintf(stderr, "fuzz property broken: an error that does not name the file: %s\n",
                   error.c_str());
      std::abort();
    }
    return 0;
  }
  using engine::detail::ReplayCodec;
  if (ReplayCodec::DecodeHeader(ReplayCodec::EncodeHeader(replay->header())) != replay->header()) {
    std::fprintf(stderr, "fuzz property broken: a header changed in a round trip\n");
    std::abort();
  }
  // Playing it back reads every frame.
  engine::InputState state = replay->header().InitialState();
  replay->Attach(state);
  for (std::size_t i = 0; i <= replay->frameCount(); ++i) {
    replay->Now();
    replay->Sample(state);
  }
  return 0;
}
