/*
 * Feeds WAV files built in memory to the reader and checks the clip or the error message that
 * comes back. Sound files are compared value by value with the floats they should decode to,
 * whatever their encoding. Broken ones are made by cutting a good file, changing single bytes or
 * declaring false sizes, and must give no clip and a message that names the problem. One more test
 * cuts a file at each length after the RIFF header to try the bounds checks, and the last asks for
 * a path that does not exist.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WavBytes.h"
#include "engine/audio/WavReader.h"

namespace engine {
namespace {

using test::WavBytes;
using Bytes = WavBytes::Bytes;

// samples holds one value per channel for each frame, so its size must be a multiple of channels.
struct GoodFile {
  const char* name;
  Bytes bytes;
  int channels;
  int frequency;
  std::vector<float> samples;  // interleaved
};

TEST(WavReaderTest, ReadsEachEncodingAtAnyRate) {
  // Integers are divided by half their range. 8-bit data is unsigned around 128, so 192 gives 64 /
  // 128 = 0.5 and 0 gives -1. Wider data is signed with the low byte first: 00 00 40 is 0x400000 /
  // 8388608 = 0.5, and FF FF FF must extend its sign to give -1 / 8388608.
  const GoodFile files[] = {
      {"8-bit mono",
       WavBytes::File(WavBytes::Fmt(1, 1, 8000, 8), {128, 255, 0, 192}),
       1,
       8000,
       {0.0f, 127 / 128.0f, -1.0f, 0.5f}},
      {"16-bit mono",
       WavBytes::File(WavBytes::Fmt(1, 1, 44100, 16), WavBytes::Pcm16({0, 16384, -32768, 32767})),
       1,
       44100,
       {0.0f, 0.5f, -1.0f, 32767 / 32768.0f}},
      {"16-bit stereo",
       WavBytes::File(WavBytes::Fmt(1, 2, 22050, 16),
                      WavBytes::Pcm16({16384, -16384, 8192, -8192})),
       2,
       22050,
       {0.5f, -0.5f, 0.25f, -0.25f}},
      {"24-bit mono",
       WavBytes::File(WavBytes::Fmt(1, 1, 48000, 24),
                      {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0, 0xFF, 0xFF, 0xFF}),
       1,
       48000,
       {0.5f, -0.5f, -1 / 8388608.0f}},
      {"float mono",
       WavBytes::File(WavBytes::Fmt(3, 1, 96000, 32), WavBytes::Float32({0.25f, -0.75f, 1.0f})),
       1,
       96000,
       {0.25f, -0.75f, 1.0f}},
      {"float stereo",
       WavBytes::File(WavBytes::Fmt(3, 2, 11025, 32), WavBytes::Float32({0.125f, -0.125f})),
       2,
       11025,
       {0.125f, -0.125f}},
      {"extensible 16-bit",
       WavBytes::File(WavBytes::FmtExtensible(1, 1, 44100, 16), WavBytes::Pcm16({-16384, 16384})),
       1,
       44100,
       {-0.5f, 0.5f}},
      {"extensible float",
       WavBytes::File(WavBytes::FmtExtensible(3, 2, 44100, 32), WavBytes::Float32({0.5f, 0.25f})),
       2,
       44100,
       {0.5f, 0.25f}},
  };
  for (const GoodFile& f : files) {
    SCOPED_TRACE(f.name);
    std::string error;
    const auto clip = WavReader::Read(f.bytes, "sounds/good.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "sounds/good.wav");
    EXPECT_EQ(clip->channels(), f.channels);
    EXPECT_EQ(clip->frequency(), f.frequency);
    // Counted per channel: the four values of the 16-bit stereo file are 2 samples, and its length
    // is 2 / 22050 s.
    const int samples = static_cast<int>(f.samples.size()) / f.channels;
    EXPECT_EQ(clip->samples(), samples);
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(samples) / f.frequency);
    // Has to hold before the loop, which indexes both arrays by the expected size.
    ASSERT_EQ(clip->data().size(), f.samples.size());
    for (std::size_t i = 0; i < f.samples.size(); ++i)
      EXPECT_FLOAT_EQ(clip->data()[i], f.samples[i]) << "sample " << i;
  }
}

TEST(WavReaderTest, SkipsOtherChunksAndTakesThemInAnyOrder) {
  Bytes chunks = WavBytes::Chunk("LIST", {'I', 'N', 'F', 'O', 'x'});  // odd: padded
  // The data comes before the format here, so the reader cannot decode it on first sight.
  WavBytes::Append(chunks, WavBytes::Chunk("data", WavBytes::Pcm16({16384, 0, -16384})));
  WavBytes::Append(chunks, WavBytes::Chunk("fact", {3, 0, 0, 0}));
  WavBytes::Append(chunks, WavBytes::Chunk("fmt ", WavBytes::Fmt(1, 1, 44100, 16)));
  std::string error;
  const auto clip = WavReader::Read(WavBytes::Riff(chunks), "x", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_FLOAT_EQ(clip->data()[0], 0.5f);

  // A partial frame at the end of the data is dropped, and a pad byte missing at the very end
  // is forgiven.
  Bytes odd = WavBytes::Chunk("fmt ", WavBytes::Fmt(1, 2, 8000, 8));
  // A frame of 8-bit stereo is 2 bytes, so 3 bytes hold one whole frame and one byte over.
  WavBytes::Append(odd, WavBytes::Chunk("data", {128, 128, 255}));
  // Takes away the pad byte that the odd size brought, before Riff counts the bytes; the 3
  // declared bytes of data are still there.
  odd.pop_back();
  const auto partial = WavReader::Read(WavBytes::Riff(odd), "x", error);
  ASSERT_TRUE(partial) << error;
  EXPECT_EQ(partial->samples(), 1);
}

struct BrokenFile {
  const char* name;
  Bytes bytes;
  const char* error;  // a fragment of the message
};

// 52 bytes: 12 of RIFF header, 24 of fmt chunk and 16 of data chunk. The cuts at 10 and 30 and the
// message about byte 36 below rest on this layout.
Bytes Good() {
  return WavBytes::File(WavBytes::Fmt(1, 1, 44100, 16), WavBytes::Pcm16({1, 2, 3, 4}));
}

// n must not be larger than b.size(); nothing checks it.
Bytes Prefix(const Bytes& b, std::size_t n) {
  return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}

// declaredData is the size written in the chunk's header, whatever data really holds. It is 64
// bits wide, so it can carry 0xFFFFFFFF.
Bytes WithData(const Bytes& fmt, const Bytes& data, std::int64_t declaredData) {
  Bytes chunks = WavBytes::Chunk("fmt ", fmt);
  WavBytes::Append(chunks, WavBytes::Chunk("data", data, declaredData));
  return WavBytes::Riff(chunks);
}

TEST(WavReaderTest, BrokenFilesGiveAClearErrorAndNoClip) {
  const Bytes pcm = WavBytes::Pcm16({1, 2, 3, 4});
  Bytes noData = WavBytes::Riff(WavBytes::Chunk("fmt ", WavBytes::Fmt(1, 1, 44100, 16)));
  Bytes noFmt = WavBytes::Riff(WavBytes::Chunk("data", pcm));
  Bytes shortFmt = WavBytes::Chunk("fmt ", Prefix(WavBytes::Fmt(1, 1, 44100, 16), 8));
  WavBytes::Append(shortFmt, WavBytes::Chunk("data", pcm));
  Bytes badBlock = WavBytes::Fmt(1, 2, 44100, 16);
  // Offset 12 is the block size, which should be 2 channels * 2 bytes = 4.
  badBlock[12] = 3;
  const Bytes unknownSub = [] {
    Bytes f = WavBytes::FmtExtensible(1, 1, 44100, 16);
    // The sub-format takes bytes 24 to 39, with the format tag in the first two. Byte 30 is in the
    // fixed part after it, so the tag itself stays valid.
    f[30] = 0x42;
    return f;
  }();

  // The largest data size is listed next to the plain 1000 because an offset added to it would
  // wrap around in 32 bits and could pass a careless check.
  const BrokenFile files[] = {
      {"empty", {}, "truncated"},
      {"cut inside the RIFF header", Prefix(Good(), 10), "truncated"},
      {"cut inside the fmt chunk", Prefix(Good(), 30), "truncated"},
      {"not RIFF", Bytes(44, 'x'), "not a WAV file"},
      {"RIFF size beyond the file", WavBytes::Riff(WavBytes::Chunk("fmt ", {}), 400),
       "the RIFF header declares 400 bytes"},
      {"data chunk longer than the file", WithData(WavBytes::Fmt(1, 1, 44100, 16), pcm, 1000),
       "chunk 'data' at byte 36 declares 1000 bytes but 8 remain"},
      {"data size at the top of the range",
       WithData(WavBytes::Fmt(1, 1, 44100, 16), pcm, 0xFFFFFFFF), "chunk 'data'"},
      {"no data chunk", noData, "no 'data' chunk"},
      {"no fmt chunk", noFmt, "no 'fmt ' chunk"},
      {"fmt chunk too short", WavBytes::Riff(shortFmt), "'fmt ' chunk is 8 bytes"},
      {"ADPCM", WavBytes::File(WavBytes::Fmt(2, 1, 44100, 4), pcm), "format tag 0x0002"},
      {"mu-law", WavBytes::File(WavBytes::Fmt(7, 1, 8000, 8), pcm), "mu-law"},
      {"12-bit PCM", WavBytes::File(WavBytes::Fmt(1, 1, 44100, 12), pcm), "12-bit PCM"},
      {"64-bit float", WavBytes::File(WavBytes::Fmt(3, 1, 44100, 64), pcm), "64-bit float"},
      {"six channels", WavBytes::File(WavBytes::Fmt(1, 6, 44100, 16), pcm), "6 channels"},
      {"no channels", WavBytes::File(WavBytes::Fmt(1, 0, 44100, 16), pcm), "0 channels"},
      {"0 Hz", WavBytes::File(WavBytes::Fmt(1, 1, 0, 16), pcm), "sample rate 0 Hz"},
      {"block size", WavBytes::File(badBlock, pcm), "block size 3"},
      {"unknown sub-format", WavBytes::File(unknownSub, pcm), "sub-format"},
  };
  for (const BrokenFile& f : files) {
    SCOPED_TRACE(f.name);
    std::string error;
    EXPECT_FALSE(WavReader::Read(f.bytes, "x", error));
    EXPECT_NE(error.find(f.error), std::string::npos) << error;
  }
}

// Every cut of a file whose sizes were rewritten to fit the cut: the reader must look at each
// declared length against what is really there. The sanitizer build catches a read past the end.
TEST(WavReaderTest, NoCutOfAFileReadsPastItsEnd) {
  const Bytes whole = WavBytes::File(WavBytes::Fmt(3, 2, 44100, 32),
                                     WavBytes::Float32({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
  // Starts at 12, the shortest cut that still holds the whole RIFF header.
  for (std::size_t n = 12; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    Bytes cut = Prefix(whole, n);
    // The RIFF size leaves out its own first 8 bytes. The sizes of the chunks inside stay as they
    // were: cut at 60, the data chunk still declares 24 bytes where 16 remain.
    const std::uint32_t riff = static_cast<std::uint32_t>(n - 8);
    std::memcpy(&cut[4], &riff, 4);
    std::vector<std::uint8_t> exact(cut.begin(), cut.end());  // no slack behind the bytes
    std::string error;
    const auto clip = WavReader::Read(exact, "x", error);
    // A cut may give a clip or an error; what it may not do is fail without a message.
    if (!clip) {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(WavReaderTest, AFileThatCannotBeOpenedNamesIt) {
  std::string error;
  EXPECT_FALSE(WavReader::ReadFile("/nonexistent/sounds/gone.wav", "sounds/gone.wav", error));
  // The message must hold the path that was opened, not just the shorter name meant for the clip.
  EXPECT_NE(error.find("/nonexistent/sounds/gone.wav"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
