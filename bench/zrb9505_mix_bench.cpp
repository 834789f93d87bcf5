// The mixer's cost per second of output with 32 voices (mixed formats, all
// rate-converted and volume-scaled, looping) against a plain summing loop
// over the same voices' data, printed as a ratio at the end of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "zrb9505/driver.h"

namespace {

constexpr uint32_t kOutRate = 22050;
constexpr uint32_t kBuffer = 2048;  // bytes: 512 stereo 16-bit frames
constexpr uint32_t kPasses = kOutRate * 4 / kBuffer;  // one second of output

struct Voices {
  std::vector<std::vector<uint8_t>> data;
  std::vector<DigiSampleDesc> descs;
  Voices() {
    std::mt19937 rng(1);
    for (int i = 0; i < 32; ++i) {
      uint32_t bits = i % 2 ? 16 : 8, channels = i % 4 < 2 ? 1 : 2;
      std::vector<uint8_t> d(44100 * bits / 8 * channels / 4);
      for (uint8_t& b : d) b = uint8_t(rng());
      data.push_back(std::move(d));
      DigiSampleDesc s;
      std::memset(&s, 0, sizeof s);
      s.data = data.back().data();
      s.length = uint32_t(data.back().size());
      s.bits = bits;
      s.channels = channels;
      s.rate = 8000 + uint32_t(i) * 1111;  // never the output rate
      s.volume = 0x30003000;
      s.pan = uint32_t(i) * 2000;
      s.loops = -1;
      s.format = bits == 8 ? ZRB_DATA_UNSIGNED : 0;
      descs.push_back(s);
    }
  }
};

Voices& voices() {
  static Voices v;
  return v;
}

void BM_Mix32VoicesRateConverted(benchmark::State& state) {
  zrb::Driver d;
  d.kind = zrb::Driver::kDirect;
  d.format = zrb::PcmFormat{kOutRate, 16, 2};
  for (DigiSampleDesc s : voices().descs) {
    uint16_t h;
    zrb::start_sample_locked(d, &s, &h);
  }
  std::vector<uint8_t> out(kBuffer);
  for (auto _ : state) {
    for (uint32_t p = 0; p < kPasses; ++p) zrb::mix_pass(d, out.data(), kBuffer);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Mix32VoicesRateConverted)->Unit(benchmark::kMillisecond);

// The baseline: add the same number of 16-bit values from every voice's data
// into an accumulator and clip it out, with no conversion of any kind.
void BM_PlainSum32Voices(benchmark::State& state) {
  std::vector<int32_t> acc(kBuffer / 2);
  std::vector<int16_t> out(kBuffer / 2);
  std::vector<size_t> pos(32, 0);
  for (auto _ : state) {
    for (uint32_t p = 0; p < kPasses; ++p) {
      std::fill(acc.begin(), acc.end(), 0);
      for (size_t v = 0; v < 32; ++v) {
        const auto& d = voices().data[v];
        const int16_t* src = reinterpret_cast<const int16_t*>(d.data());
        size_t n = d.size() / 2;
        for (size_t k = 0; k < acc.size(); ++k) {
          acc[k] += src[pos[v]];
          if (++pos[v] == n) pos[v] = 0;
        }
      }
      for (size_t k = 0; k < acc.size(); ++k) out[k] = int16_t(std::clamp(acc[k], -32768, 32767));
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainSum32Voices)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration to print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedCPUTime();  // CPU time: the machines are shared
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double mix = times_["BM_Mix32VoicesRateConverted"], sum = times_["BM_PlainSum32Voices"];
    if (mix > 0 && sum > 0)
      std::printf("zrb9505 mixer: one second of 22050 Hz stereo output from 32 rate-converted voices costs "
                  "%.2f x the plain summing loop (%.3f ms vs %.3f ms of CPU time)\n",
                  mix / sum, mix, sum);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
