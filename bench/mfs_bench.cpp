// Resource library lookups: a run in directory order (served by the long
// layout's hint) against the same names in reverse order (a search from the
// first entry each time), and loading members against a raw read of the same
// bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/text.h"
#include "mfs/library_format.h"
#include "mfs/mfs.h"

namespace {

constexpr int kMembers = 2000;

struct Library {
  std::string path = "/tmp/orr_mfs_bench.res";
  std::vector<std::string> names;
  int thread = 0;
  Library() {
    mfs::LibraryWriter w(mfs::Layout::Long);
    for (int i = 0; i < kMembers; ++i) {
      names.push_back(base::strprintf("m%d.dat", i));
      w.add(names.back(), std::vector<uint8_t>(4096, uint8_t(i)));
    }
    w.write(path);
    Mfs_SetCache(256);
    thread = Mfs_OpenLibrary(path.c_str());
  }
};

Library& lib() {
  static Library l;
  return l;
}

void BM_FindInDirectoryOrder(benchmark::State& state) {
  Library& l = lib();
  for (auto _ : state)
    for (const std::string& n : l.names) benchmark::DoNotOptimize(MfsFindEntry(l.thread, n.c_str()));
  state.SetItemsProcessed(state.iterations() * kMembers);
}

void BM_FindInReverseOrder(benchmark::State& state) {
  Library& l = lib();
  for (auto _ : state)
    for (auto it = l.names.rbegin(); it != l.names.rend(); ++it)
      benchmark::DoNotOptimize(MfsFindEntry(l.thread, it->c_str()));
  state.SetItemsProcessed(state.iterations() * kMembers);
}

void BM_LoadMembers(benchmark::State& state) {
  Library& l = lib();
  std::vector<MfsEntry*> entries;
  for (const std::string& n : l.names) entries.push_back(MfsFindEntry(l.thread, n.c_str()));
  for (auto _ : state)
    for (MfsEntry* e : entries) benchmark::DoNotOptimize(DerefLink(l.thread, e));
  state.SetBytesProcessed(state.iterations() * kMembers * 4096);
}

// Baseline: the same bytes read with one pread per member.
void BM_RawReads(benchmark::State& state) {
  Library& l = lib();
  int fd = ::open(l.path.c_str(), O_RDONLY);
  std::vector<uint8_t> buf(4096);
  for (auto _ : state)
    for (int i = 0; i < kMembers; ++i)
      benchmark::DoNotOptimize(::pread(fd, buf.data(), buf.size(), 10 + off_t(i) * 4096));
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * kMembers * 4096);
}

BENCHMARK(BM_FindInDirectoryOrder);
BENCHMARK(BM_FindInReverseOrder);
BENCHMARK(BM_LoadMembers);
BENCHMARK(BM_RawReads);

}  // namespace

BENCHMARK_MAIN();
