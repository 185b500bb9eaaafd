// Cost of the preference store: a durable write (one fsync'd WAL commit) and a
// cached read. The folder comes from TMPDIR (default /tmp), so point TMPDIR at
// the disk you care about: on tmpfs the fsync costs nothing.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "engine/prefs/PrefStore.h"

namespace fw {
namespace {

// A store in a fresh temporary folder, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fw-prefs-bench-XXXXXX").string();
    if (const char* made = mkdtemp(pattern.data())) dir_ = made;
    store_ = PrefStore::open(dir_);
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  PrefStore& get() { return *store_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<PrefStore> store_;
};

void BM_PrefsWrite(benchmark::State& state) {
  BenchStore bench;
  PrefStore& store = bench.get();
  if (!store.persistent()) {
    state.SkipWithError("store is memory-only");
    return;
  }
  std::int32_t value = 0;
  for (auto _ : state) {
    // A few keys in turn, like a ride writing "TotalCash", "Level", "LevelPassed1".
    bool saved = store.setInt((value & 3) == 0 ? "TotalCash" : "Level", value);
    benchmark::DoNotOptimize(saved);
    ++value;
  }
}
BENCHMARK(BM_PrefsWrite)->Unit(benchmark::kMicrosecond);

void BM_PrefsRead(benchmark::State& state) {
  BenchStore bench;
  PrefStore& store = bench.get();
  for (int i = 0; i < 64; ++i) store.setInt("Key" + std::to_string(i), i);
  store.setInt("TotalCash", 5000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.getInt("TotalCash"));
  }
}
BENCHMARK(BM_PrefsRead);

}  // namespace
}  // namespace fw
