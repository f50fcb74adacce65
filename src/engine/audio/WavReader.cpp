/*
 * Turns the bytes of a RIFF WAVE file into an AudioClip of float samples. ReadLayout walks the
 * chunks and passes the format chunk to ReadFormat; either one fails with an empty result and a
 * message in `error`. The Layout that comes out says where the samples lie, and Samples converts
 * them through Sample without further bounds checks, so it must get the same bytes the Layout was
 * made from. Read converts before returning, while ReadFile checks the layout first and leaves
 * only the conversion to a background task, so a malformed file is still reported to its caller
 * directly.
 */
#include "engine/audio/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Background.h"

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatFloat = 0x0003;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Fits an int, so the sample rate can be cast to one once it has passed this limit.
constexpr int kMaxFrequency = 768000;

// The tail shared by the sub-format GUIDs of WAVE_FORMAT_EXTENSIBLE; the first two bytes are the
// plain format tag.
constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Assembled byte by byte, low byte first, so it works at odd addresses and on a host of either
// byte order: 34 12 reads as 0x1234.
std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would shift into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Unprintable bytes become '?' so that a damaged id can go into an error message. The ids
// ReadLayout looks for contain no '?', so the replacement cannot create a false match.
std::string FourCc(const std::uint8_t* p) {
  std::string id;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(p[i]);
    id += (c >= 32 && c < 127) ? c : '?';
  }
  return id;
}

std::string FormatName(std::uint16_t tag) {
  switch (tag) {
    case 0x0002:
      return "Microsoft ADPCM";
    case 0x0006:
      return "A-law";
    case 0x0007:
      return "mu-law";
    case 0x0011:
      return "IMA ADPCM";
    case 0x0055:
      return "MPEG layer 3";
    default:
      return "unknown";
  }
}

struct Format {
  std::uint16_t tag = 0;  // kFormatPcm or kFormatFloat once resolved
  int channels = 0;
  int frequency = 0;
  // Bytes in one frame, that is one sample for each channel: 4 for 16-bit stereo. ReadFormat lets
  // no zero through, and ReadLayout divides by it.
  int blockAlign = 0;
  int bits = 0;
};

// The body is a view into the caller's bytes and is valid only as long as they are.
struct Chunk {
  std::size_t offset;  // of its header, in the file
  std::span<const std::uint8_t> body;
};

// Checks the format chunk; empty result with `error` set when it is not one this reader plays.
std::optional<Format> ReadFormat(const Chunk& chunk, std::string& error) {
  const auto body = chunk.body;
  if (body.size() < 16) {
    error = fmt::format("the 'fmt ' chunk is {} bytes long; at least 16 are needed", body.size());
    return std::nullopt;
  }
  Format f;
  f.tag = U16(&body[0]);
  f.channels = U16(&body[2]);
  const std::uint32_t rate = U32(&body[4]);
  f.blockAlign = U16(&body[12]);
  f.bits = U16(&body[14]);
  if (f.tag == kFormatExtensible) {
    // The sub-format GUID occupies bytes 24 to 39, hence 40; the extension's own size field at 16
    // must also cover its 22 bytes.
    if (body.size() < 40 || U16(&body[16]) < 22) {
      error = "the extensible 'fmt ' chunk is too short for its sub-format";
      return std::nullopt;
    }
    const std::uint8_t* guid = &body[24];
    // A GUID with a different tail gives tag 0, which the next check rejects. Otherwise the plain
    // tag replaces the extensible one, and the checks below treat both header forms alike.
    f.tag = std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) == 0 ? U16(guid) : 0;
    if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
      error = "unsupported encoding: an extensible sub-format other than PCM or float";
      return std::nullopt;
    }
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
    error = fmt::format(
        "unsupported encoding: format tag 0x{:04X} ({}); only PCM (8, 16 or 24 bit) and 32-bit "
        "float are read",
        f.tag, FormatName(f.tag));
    return std::nullopt;
  }
  const bool pcmBits = f.bits == 8 || f.bits == 16 || f.bits == 24;
  // Sample chooses its decoding by bit count alone, so this pairing is what makes 32 bits mean
  // float there.
  if ((f.tag == kFormatPcm && !pcmBits) || (f.tag == kFormatFloat && f.bits != 32)) {
    error = fmt::format(
        "unsupported encoding: {}-bit {}; only PCM (8, 16 or 24 bit) and 32-bit "
        "float are read",
        f.bits, f.tag == kFormatPcm ? "PCM" : "float");
    return std::nullopt;
  }
  if (f.channels < 1 || f.channels > 2) {
    error = fmt::format("unsupported: {} channels; only mono and stereo are read", f.channels);
    return std::nullopt;
  }
  if (rate < 1 || rate > static_cast<std::uint32_t>(kMaxFrequency)) {
    error = fmt::format("unsupported sample rate {} Hz", rate);
    return std::nullopt;
  }
  f.frequency = static_cast<int>(rate);
  // Requires tightly packed frames, because Samples steps from sample to sample with no padding
  // between them.
  if (f.blockAlign != f.channels * f.bits / 8) {
    error = fmt::format("the block size {} does not match {} channels of {} bits", f.blockAlign,
                        f.channels, f.bits);
    return std::nullopt;
  }
  return f;
}

float Sample(const std::uint8_t* p, const Format& f) {
  switch (f.bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
      // about 0.992.
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<std::int16_t>(U16(p)) / 32768.0f;
    case 24: {
      // Sign-extends the 24-bit value through the top byte of a 32-bit one.
      const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                               static_cast<std::uint32_t>(p[1]) << 16 |
                                               static_cast<std::uint32_t>(p[2]) << 24);
      // The shift back down keeps the sign: bytes FF FF FF become 0xFFFFFF00, then -1, then
      // -1/8388608.
      return static_cast<float>(v >> 8) / 8388608.0f;
    }
    default: {
      float v;
      const std::uint32_t bits = U32(p);
      std::memcpy(&v, &bits, sizeof v);
      // A NaN or an infinity would poison the mix; the file is broken there, not everywhere.
      return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
  }
}

}  // namespace

namespace {

// Where a file's samples are and how they are stored, once its chunks are checked.
struct Layout {
  Format format;
  std::size_t offset = 0;  // of the first sample
  std::size_t count = 0;   // samples, all channels
};

std::optional<Layout> ReadLayout(std::span<const std::uint8_t> bytes, std::string& error) {
  if (bytes.size() < 12) {
    error = fmt::format("truncated: the file is {} bytes long, shorter than a RIFF header (12)",
                        bytes.size());
    return std::nullopt;
  }
  if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAV file: it does not start with a RIFF WAVE header";
    return std::nullopt;
  }
  const std::uint64_t riffSize = U32(&bytes[4]);
  // The declared size counts what follows the size field, including the 4 bytes of "WAVE". The
  // subtraction cannot wrap, since at least 12 bytes are present; bytes beyond the declared size
  // are ignored.
  if (riffSize < 4 || riffSize > bytes.size() - 8) {
    error = fmt::format("truncated: the RIFF header declares {} bytes but {} follow it", riffSize,
                        bytes.size() - 8);
    return std::nullopt;
  }
  const std::size_t end = 8 + static_cast<std::size_t>(riffSize);

  std::optional<Chunk> fmtChunk;
  std::optional<Chunk> dataChunk;
  std::size_t at = 12;
  // Stops once both chunks are found, so whatever follows them is not checked. The pad byte may
  // carry `at` one past `end`, which also ends the loop.
  while (at < end && !(fmtChunk && dataChunk)) {
    if (end - at < 8) {
      error = fmt::format("truncated: a chunk header at byte {} needs 8 bytes but {} remain", at,
                          end - at);
      return std::nullopt;
    }
    const std::string id = FourCc(&bytes[at]);
    const std::uint64_t size = U32(&bytes[at + 4]);
    const std::size_t remaining = end - at - 8;
    if (size > remaining) {
      error = fmt::format("truncated: chunk '{}' at byte {} declares {} bytes but {} remain", id,
                          at, size, remaining);
      return std::nullopt;
    }
    const Chunk chunk{at, bytes.subspan(at + 8, static_cast<std::size_t>(size))};
    // The first chunk of each kind wins; later duplicates are skipped.
    if (id == "fmt " && !fmtChunk) fmtChunk = chunk;
    if (id == "data" && !dataChunk) dataChunk = chunk;
    // Chunks are padded to an even length; a missing pad byte at the very end is forgiven.
    at += 8 + static_cast<std::size_t>(size) + (size & 1);
  }
  if (!fmtChunk) {
    error = "no 'fmt ' chunk: the file does not say how its samples are stored";
    return std::nullopt;
  }
  if (!dataChunk) {
    error = "no 'data' chunk: the file holds no samples";
    return std::nullopt;
  }
  const std::optional<Format> format = ReadFormat(*fmtChunk, error);
  if (!format) return std::nullopt;

  const std::size_t bytesPerSample = static_cast<std::size_t>(format->bits / 8);
  // Rounds down, dropping an incomplete last frame: 10 bytes in 4-byte frames make 2 frames. An
  // empty data chunk passes with 0 frames.
  const std::size_t frames = dataChunk->body.size() / format->blockAlign;
  // ReadFile hands the frame count to the clip as an int.
  if (frames > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    error = "the file holds more samples than a clip can";
    return std::nullopt;
  }
  (void)bytesPerSample;
  return Layout{*format, static_cast<std::size_t>(dataChunk->body.data() - bytes.data()),
                frames * format->channels};
}

std::vector<float> Samples(std::span<const std::uint8_t> bytes, const Layout& layout) {
  std::vector<float> samples(layout.count);
  const std::size_t bytesPerSample = static_cast<std::size_t>(layout.format.bits / 8);
  const std::uint8_t* p = bytes.data() + layout.offset;
  for (std::size_t i = 0; i < layout.count; ++i, p += bytesPerSample)
    samples[i] = Sample(p, layout.format);
  return samples;
}

}  // namespace

std::shared_ptr<AudioClip> WavReader::Read(std::span<const std::uint8_t> bytes,
                                           const std::string& name, std::string& error) {
  const std::optional<Layout> layout = ReadLayout(bytes, error);
  if (!layout) return nullptr;
  return std::make_shared<AudioClip>(name, layout->format.channels, layout->format.frequency,
                                     Samples(bytes, *layout));
}

std::shared_ptr<AudioClip> WavReader::ReadFile(const std::filesystem::path& file,
                                               const std::string& name, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be read", file.string());
    return nullptr;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // A read that breaks off midway would otherwise look like a truncated file.
  if (in.bad()) {
    error = fmt::format("{}: cannot be read", file.string());
    return nullptr;
  }
  const std::optional<Layout> layout = ReadLayout(bytes, error);
  if (!layout) {
    error = fmt::format("{}: {}", file.string(), error);
    return nullptr;
  }
  // The file checks out: its samples convert on the background workers while the scene loads.
  const Layout found = *layout;
  // The task owns the bytes, since this function returns before they are needed. Moving them does
  // not upset the layout, which holds an offset and not a pointer.
  auto samples = Background::Run([bytes = std::move(bytes), found] {
    return std::make_shared<std::vector<float>>(Samples(bytes, found));
  });
  // The frame count comes from the layout, so the clip is given its length without waiting for the
  // samples: 8 samples in stereo are 4 frames.
  return std::make_shared<AudioClip>(name, found.format.channels, found.format.frequency,
                                     static_cast<int>(found.count / found.format.channels),
                                     std::move(samples));
}

}  // namespace engine
