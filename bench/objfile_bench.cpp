// Object files: reading and writing a large file, against copying the same
// bytes (the baseline).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "vokedit/db/objfile.h"

namespace {

// A 256 x 256 grid of points with one textured quadrilateral per cell.
const std::vector<uint8_t>& grid_file() {
  // Built once and shared by all three benchmarks: 65,536 points and 255 × 255 = 65,025
  // quadrilaterals.
  static const std::vector<uint8_t> bytes = [] {
    const int n = 256;
    vokedit::ObjFile f;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) f.root.points.push_back({x * 100, y * 100, (x * y) % 700});
    for (int y = 0; y + 1 < n; ++y)
      for (int x = 0; x + 1 < n; ++x) {
        vokedit::ObjStructure s;
        s.colour = 40;
        s.texture = "BRICK.PCX";
        s.texture_mode = 1;
        int a = y * n + x;
        // Each outline closes back on its first corner. For the cell at x 0, y 0 that gives
        // indices 0, 1, 257, 256, 0.
        for (int i : {a, a + 1, a + n + 1, a + n, a}) s.refs.push_back({i, 0, 63});
        f.root.structures.push_back(s);
      }
    return vokedit::write_object_file(f);
  }();
  return bytes;
}

void BM_CopyBytes(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = grid_file();
  std::vector<uint8_t> out(bytes.size());
  for (auto _ : state) {
    std::memcpy(out.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_ReadObjectFile(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = grid_file();
  for (auto _ : state) {
    vokedit::ObjFile f;
    // A failed parse stops the benchmark, so no rate is reported for it.
    if (vokedit::read_object_file(bytes, {}, f) != vokedit::ObjReadError::none) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(f.root.structures.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_WriteObjectFile(benchmark::State& state) {
  vokedit::ObjFile f;
  // The writer is measured on what the reader produced. The byte rate uses the input file's size.
  vokedit::read_object_file(grid_file(), {}, f);
  for (auto _ : state) benchmark::DoNotOptimize(vokedit::write_object_file(f).data());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(grid_file().size()));
}

BENCHMARK(BM_CopyBytes);
BENCHMARK(BM_ReadObjectFile);
BENCHMARK(BM_WriteObjectFile);

}  // namespace

BENCHMARK_MAIN();
