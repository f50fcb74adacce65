// Loading and saving a value store of 10,000 entries, as a run does at its start and its end.
// Mixed kinds as the game stores them: flags, counters, times, and one list of level names.

#include <filesystem>

#include <benchmark/benchmark.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/progress/ValueStore.h"

namespace {

namespace fs = std::filesystem;
using game::ValueStore;

// The list of names takes one slot and the constructor's loop adds entries 1 to 9,999, so the size
// that BM_LoadStore checks counts both.
constexpr int kEntries = 10000;

// Each benchmark builds one before its timed loop and keeps it alive to the end, because the store
// is reached through ValueStore::It() rather than through this object.
class StoreWorld {
 public:
  StoreWorld()
      : folder_(fs::temp_directory_path() / ("bm_store_bench_" + std::to_string(::getpid()))) {
    engine::Log::SetConsole(false);
    fs::create_directories(folder_);
    engine::RuntimeSettings settings;
    settings.clock = std::make_unique<engine::ManualClock>();
    settings.persistentDataPath = folder_;
    runtime_ = std::make_unique<engine::Runtime>(std::move(settings));
    ValueStore& store = ValueStore::It();
    auto names = std::make_shared<game::StoreList>();
    for (int i = 0; i < 40; ++i) names->push_back("Level " + std::to_string(i));
    store.StoreValue("LevelsClearedWithOnlyApples", names);
    for (int i = 1; i < kEntries; ++i) {
      const std::string id = "entry " + std::to_string(i);
      // The remainder picks the kind: 4 stores the flag false and 12 the flag true, 5 the int 5, 6
      // the float 3.0 and 7 the double 1.0.
      switch (i % 4) {
        case 0:
          store.StoreValue(id, i % 3 == 0);
          break;
        case 1:
          store.StoreValue(id, i);
          break;
        case 2:
          store.StoreValue(id, static_cast<float>(i) * 0.5f);
          break;
        default:
          store.StoreValue(id, static_cast<double>(i) / 7.0);
          break;
      }
    }
  }
  ~StoreWorld() {
    // The runtime must go before its folder: left to member destruction, it would outlive this
    // body and so the folder it was given.
    runtime_.reset();
    fs::remove_all(folder_);
  }

 private:
  fs::path folder_;
  std::unique_ptr<engine::Runtime> runtime_;
};

void BM_SaveStore(benchmark::State& state) {
  StoreWorld world;
  for (auto _ : state) ValueStore::It().SaveToFile();
  state.counters["bytes"] = static_cast<double>(fs::file_size(ValueStore::storeFilePath.get()));
}
BENCHMARK(BM_SaveStore)->Unit(benchmark::kMillisecond);

void BM_LoadStore(benchmark::State& state) {
  StoreWorld world;
  // One untimed save gives the loop a file to read.
  ValueStore::It().SaveToFile();
  for (auto _ : state) {
    ValueStore::It().LoadFromFile();
    benchmark::DoNotOptimize(ValueStore::It().size());
  }
  // A load that dropped entries would have less work and look faster, so the count is compared
  // once the timing is over.
  if (ValueStore::It().size() != static_cast<std::size_t>(kEntries))
    state.SkipWithError("lost entries");
}
BENCHMARK(BM_LoadStore)->Unit(benchmark::kMillisecond);

void BM_EncodeStore(benchmark::State& state) {
  StoreWorld world;
  for (auto _ : state) benchmark::DoNotOptimize(ValueStore::It().ObjectToByteArray());
}
BENCHMARK(BM_EncodeStore)->Unit(benchmark::kMillisecond);

void BM_DecodeStore(benchmark::State& state) {
  StoreWorld world;
  // Encoded once outside the loop, so that the timing covers decoding alone.
  const std::vector<std::uint8_t> bytes = ValueStore::It().ObjectToByteArray();
  for (auto _ : state) benchmark::DoNotOptimize(ValueStore::ByteArrayToObject(bytes));
}
BENCHMARK(BM_DecodeStore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
