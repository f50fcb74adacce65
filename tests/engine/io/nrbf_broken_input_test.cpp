// Broken, truncated and hostile variants of Mono's files: each must end in a clean NrbfError,
// never a crash (the sanitizers watch), and never make the reader allocate much: this file
// counts every allocation of the test program to see what one read costs at its peak.

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/io/NrbfError.h"
#include "engine/io/NrbfReader.h"
#include "engine/io/NrbfWriter.h"
#include "peer/PeerVectors.h"

namespace {

std::atomic<bool> metering{false};
std::atomic<std::int64_t> current{0};
std::atomic<std::int64_t> peak{0};

void Count(void* p, bool allocated) {
  if (!metering.load(std::memory_order_relaxed) || !p) return;
  const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
  const std::int64_t now = current.fetch_add(allocated ? size : -size) + (allocated ? size : -size);
  std::int64_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}

// The most the program held at once, beyond what it held before, while `work` ran.
template <class F>
std::int64_t PeakBytes(F&& work) {
  current = 0;
  peak = 0;
  metering = true;
  work();
  metering = false;
  return peak;
}

}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  Count(p, true);
  return p;
}
void operator delete(void* p) noexcept {
  Count(p, false);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace engine {
namespace {

// Far below a hostile claim (a run of 2^31 nulls, a string of 2 GB) and far above any of the
// reference files.
constexpr std::int64_t kFewMegabytes = std::int64_t{8} << 20;

// Reads, and when that succeeds writes the graph back: neither may fail but by NrbfError.
void ReadAndRewrite(std::span<const std::uint8_t> bytes) {
  try {
    const NrbfGraph g = NrbfReader::Read(bytes);
    NrbfReader::Read(NrbfWriter::Write(g));
  } catch (const NrbfError&) {
  }
}

TEST(NrbfBrokenInput, EveryPrefixOfEveryFileIsTruncated) {
  for (const std::string& name : peer::AllVectors()) {
    const std::vector<std::uint8_t> bytes = peer::ReadVector(name);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      try {
        NrbfReader::Read(std::span(bytes).first(length));
        ADD_FAILURE() << name << " cut to " << length << " bytes reads";
      } catch (const NrbfError& e) {
        EXPECT_EQ(e.code(), NrbfErrorCode::Truncated)
            << name << " cut to " << length << ": " << e.what();
        EXPECT_LE(e.offset(), length) << name << " cut to " << length << ": " << e.what();
      }
    }
  }
}

TEST(NrbfBrokenInput, FlippedBitsReadOrFailCleanly) {
  for (const std::string& name : peer::AllVectors()) {
    const std::vector<std::uint8_t> original = peer::ReadVector(name);
    std::int64_t worst = 0;
    // Every bit in the header and the first records, where the most kinds of field are.
    peer::ForEachFlip(original, 128, [&](const std::vector<std::uint8_t>& bytes) {
      worst = std::max(worst, PeakBytes([&] { ReadAndRewrite(bytes); }));
    });
    EXPECT_LT(worst, kFewMegabytes) << name;
  }
}

std::vector<std::uint8_t> Hex(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

TEST(NrbfBrokenInput, HugeCountsFailWithoutHugeAllocations) {
  // The meter must see what the reader holds, or the checks below would pass for nothing.
  const std::vector<std::uint8_t> campaign = peer::ReadVector("playerdata-campaign.fat");
  ASSERT_GT(PeakBytes([&] { NrbfReader::Read(campaign); }), 20000);

  struct Case {
    const char* name;
    const char* file;
    const char* find;     // hex of the bytes to replace, found once in the file
    const char* replace;  // hex of what replaces them
    NrbfErrorCode code;
  };
  const std::vector<Case> cases = {
      {"pair array of 2^31 - 1", "valuestore-shared-list.fat", "070300000000010000000300000003",
       "07030000000001000000ffffff7f03", NrbfErrorCode::Limit},
      {"pair array of 2^30", "valuestore-shared-list.fat", "070300000000010000000300000003",
       "070300000000010000000000004003", NrbfErrorCode::Limit},
      {"pair array of -1", "valuestore-shared-list.fat", "070300000000010000000300000003",
       "07030000000001000000ffffffff03", NrbfErrorCode::Malformed},
      {"item array of 2^31 - 1", "valuestore-shared-list.fat", "110c00000004000000",
       "110c000000ffffff7f", NrbfErrorCode::Limit},
      {"item array at the limit, its elements missing", "valuestore-shared-list.fat",
       "110c00000004000000", "110c0000009cff0f00", NrbfErrorCode::Malformed},
      {"null run of 255", "valuestore-shared-list.fat", "0d020b", "0dff0b",
       NrbfErrorCode::Malformed},
      {"null run of 2^31 - 1", "valuestore-shared-list.fat", "0d020b", "0effffff7f0b",
       NrbfErrorCode::Malformed},
      {"null run of -1", "valuestore-shared-list.fat", "0d020b", "0effffffff0b",
       NrbfErrorCode::Malformed},
      {"string of 2 GB", "valuestore-shared-list.fat", "0546697273740906",
       "ffffffff0746697273740906", NrbfErrorCode::Limit},
      {"string of 64 KB", "valuestore-shared-list.fat", "0546697273740906", "ffff0346697273740906",
       NrbfErrorCode::Truncated},
      {"member count of 2^31 - 1", "valuestore-shared-list.fat", "5d5d0400000007", "5d5dffffff7f07",
       NrbfErrorCode::Limit},
      {"entry array of 2^31 - 1", "playerdata-campaign.fat", "0705000000000100000040000000",
       "07050000000001000000ffffff7f", NrbfErrorCode::Limit},
      {"entry array at the limit, its elements missing", "playerdata-campaign.fat",
       "0705000000000100000040000000", "0705000000000100000000f00f00", NrbfErrorCode::Malformed},
      {"entry array of rank 2^31 - 1", "playerdata-campaign.fat", "0705000000000100000040000000",
       "070500000002ffffff7f40000000", NrbfErrorCode::Limit},
      {"null run past the entries", "playerdata-campaign.fat", "0d1505", "0dff05",
       NrbfErrorCode::Malformed},
      {"name list of 8 items claims 2^24", "valuestore-mixed.fat", "111900000008000000",
       "111900000000000001", NrbfErrorCode::Limit},
      {"long key claims 2^28 bytes", "valuestore-mixed.fat", "0618000000c801", "0618000000ffffff7f",
       NrbfErrorCode::Limit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = peer::ReadVector(c.file);
    const std::vector<std::uint8_t> find = Hex(c.find);
    const auto at = std::search(bytes.begin(), bytes.end(), find.begin(), find.end());
    ASSERT_NE(at, bytes.end()) << "pattern not in " << c.file;
    ASSERT_EQ(std::search(at + 1, bytes.end(), find.begin(), find.end()), bytes.end())
        << "pattern twice";
    const std::vector<std::uint8_t> replace = Hex(c.replace);
    const auto offset = at - bytes.begin();
    bytes.erase(at, at + static_cast<std::ptrdiff_t>(find.size()));
    bytes.insert(bytes.begin() + offset, replace.begin(), replace.end());

    const std::int64_t used = PeakBytes([&] {
      try {
        NrbfReader::Read(bytes);
        ADD_FAILURE() << "reads";
      } catch (const NrbfError& e) {
        EXPECT_EQ(e.code(), c.code) << e.what();
      }
    });
    EXPECT_LT(used, kFewMegabytes);
  }
}

}  // namespace
}  // namespace engine
