#pragma once
// Builds WAV files byte by byte, so that each test states exactly what its file holds, broken
// files included.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine::test {

class WavBytes {
 public:
  using Bytes = std::vector<std::uint8_t>;

  static void U16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  static void U32(Bytes& b, std::uint32_t v) {
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
  }
  static void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

  // A chunk: id, the declared size (the body's own unless given), the body, a pad byte when odd.
  static Bytes Chunk(const std::string& id, const Bytes& body, std::int64_t declared = -1) {
    Bytes b(id.begin(), id.end());
    U32(b, static_cast<std::uint32_t>(declared < 0 ? body.size() : declared));
    Append(b, body);
    if (body.size() % 2) b.push_back(0);
    return b;
  }

  static Bytes Fmt(std::uint16_t tag, int channels, int rate, int bits) {
    Bytes b;
    const int block = channels * bits / 8;
    U16(b, tag);
    U16(b, channels);
    U32(b, rate);
    U32(b, rate * block);
    U16(b, block);
    U16(b, bits);
    return b;
  }

  // WAVE_FORMAT_EXTENSIBLE with the sub-format `subTag` (1 PCM, 3 float).
  static Bytes FmtExtensible(std::uint16_t subTag, int channels, int rate, int bits) {
    Bytes b = Fmt(0xFFFE, channels, rate, bits);
    U16(b, 22);
    U16(b, bits);
    U32(b, channels == 1 ? 0x4 : 0x3);
    U16(b, subTag);
    const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), tail, tail + 14);
    return b;
  }

  // RIFF WAVE around the chunks; the declared RIFF size is the true one unless given.
  static Bytes Riff(const Bytes& chunks, std::int64_t declared = -1) {
    Bytes b{'R', 'I', 'F', 'F'};
    U32(b, static_cast<std::uint32_t>(declared < 0 ? chunks.size() + 4 : declared));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    Append(b, chunks);
    return b;
  }

  static Bytes Pcm16(const std::vector<std::int16_t>& samples) {
    Bytes b;
    for (std::int16_t s : samples) U16(b, static_cast<std::uint16_t>(s));
    return b;
  }
  static Bytes Float32(const std::vector<float>& samples) {
    Bytes b;
    for (float s : samples) {
      std::uint32_t bits;
      std::memcpy(&bits, &s, sizeof bits);
      U32(b, bits);
    }
    return b;
  }

  // A plain, correct file: fmt, then data.
  static Bytes File(const Bytes& fmt, const Bytes& data) {
    Bytes chunks = Chunk("fmt ", fmt);
    Append(chunks, Chunk("data", data));
    return Riff(chunks);
  }
};

}  // namespace engine::test
