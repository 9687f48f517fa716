// Reading a 50 MB file, the size of a detailed robot mesh: whole in one call (readWholeFile, as the
// file set and vantor-cli read), against the character-by-character stream iteration it replaced.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/core/disk_file.h"

namespace {

namespace fs = std::filesystem;

class FiftyMegabytes {
public:
  FiftyMegabytes() : path_(fs::temp_directory_path() / ("vantor_bench_read_" + std::to_string(::getpid()) + ".stl")) {
    std::ofstream(path_, std::ios::binary) << std::string(size_t(50) << 20, 'x');
  }
  ~FiftyMegabytes() { fs::remove(path_); }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

void BM_ReadWholeFile(benchmark::State& state) {
  FiftyMegabytes file;
  for (auto _ : state) benchmark::DoNotOptimize(vantor::readWholeFile(file.path(), vantor::LinkPolicy::refuse));
  state.SetBytesProcessed(int64_t(state.iterations()) * (int64_t(50) << 20));
}
BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMillisecond);

void BM_ReadByStreamIterator(benchmark::State& state) {
  FiftyMegabytes file;
  for (auto _ : state) {
    std::ifstream in(file.path(), std::ios::binary);
    benchmark::DoNotOptimize(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (int64_t(50) << 20));
}
BENCHMARK(BM_ReadByStreamIterator)->Unit(benchmark::kMillisecond);

}  // namespace
