// kaleo3d: the fillers against memset of the same spans, and the scene pass
// against a plain loop over the queued polygons' camera-space vertices.
// Ratios are printed at the end of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/raster.h"
#include "kaleo3d/scene.h"
#include "kaleo3d/texture.h"
#include "platform/video.h"

namespace {

// Both sizes match the canvas that the scene's viewport covers, and every span offset and memset
// address below is computed from them.
constexpr int W = 640, H = 480;

// An 8-bit surface whose pitch equals its width, so pixel (x, y) is byte y * W + x. Constructing
// it also makes it kaleo3d's draw surface, which is why each drawing benchmark calls canvas()
// first.
struct Canvas {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(W * H);
  platform::Surface surface;
  Canvas() {
    surface.width = W;
    surface.height = H;
    surface.pitch = W;
    surface.pixels = pixels.data();
    k3dSetDrawSurface(&surface);
  }
};

// Built on first use and shared afterwards, so the draw surface is set once per run.
Canvas& canvas() {
  static Canvas c;
  return c;
}

// Every row of the surface gets one span of the given width, at x spread
// over the row; textured rows recede from w 1.0 to 0.5 across the span.
void prepare_spans(int width) {
  // Rows first to first + count - 1 are the ones the fillers read, and this covers all 480.
  K3dEdgeTables& e = k3dEdgeTables();
  e.first = 0;
  e.count = H;
  for (int y = 0; y < H; ++y) {
    // The modulus keeps x0 + width - 1 at or below W - 1. At width 64 it is 577, so row 20 gives
    // 740 % 577 = 163 and the span 163..226. At width 640 it is 1, so every row starts at 0.
    int x0 = (y * 37) % (W - width + 1);
    e.x[0][y] = x0;
    e.x[1][y] = x0 + width - 1;
    // The right end has half the left end's w, so the texture coordinates must vary non-linearly
    // across the span.
    e.w[0][y] = kFixOne;
    e.w[1][y] = kFixOne / 2;
    // uw and vw hold each end's u and v multiplied by that end's w. The left w is kFixOne, so its
    // products are u and v shifted as they stand. The right ones go through fixmul with the halved
    // w.
    e.uw[0][y] = 3 << 16;
    e.uw[1][y] = fixmul(200 << 16, kFixOne / 2);
    e.vw[0][y] = y << 16;
    e.vw[1][y] = fixmul((y + 40) << 16, kFixOne / 2);
    e.u[0][y] = 3;
    e.u[1][y] = 200;
    e.v[0][y] = y;
    e.v[1][y] = y + 40;
    // Fog rises from 2 to 30 across each span, in the same shifted form as the texture products.
    e.fog[0][y] = 2 << 16;
    e.fog[1][y] = 30 << 16;
  }
}

// The texels are generated once, and the same polygon is returned each time. A 64 × 64 texture
// gives texSizeLog2 6 and texMask 4095, which is 64 * 64 - 1.
Poly3D& texture_poly() {
  static std::vector<uint8_t> texels = [] {
    std::vector<uint8_t> t(64 * 64);
    for (size_t i = 0; i < t.size(); ++i) t[i] = uint8_t(i * 13 + (i >> 6));
    return t;
  }();
  static Poly3D p;
  p.texels = texels.data();
  p.texSizeLog2 = 6;
  p.texWidth = p.texHeight = 64;
  p.texMask = 4095;
  return p;
}

// This is the baseline. It uses the same starts, widths and value 77 as BM_FlatSpans, and counts
// items the same way, as rows times width, so the two rates compare directly.
void BM_MemsetSpans(benchmark::State& state) {
  Canvas& c = canvas();
  int width = int(state.range(0));
  prepare_spans(width);
  const K3dEdgeTables& e = k3dEdgeTables();
  for (auto _ : state) {
    for (int y = 0; y < H; ++y) std::memset(c.pixels.data() + y * W + e.x[0][y], 77, size_t(width));
    benchmark::DoNotOptimize(c.pixels.data());
    // ClobberMemory makes the compiler treat the stores as observed, so the memsets are not
    // dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * H * width);
}
BENCHMARK(BM_MemsetSpans)->Arg(16)->Arg(64)->Arg(640);

void BM_FlatSpans(benchmark::State& state) {
  Canvas& c = canvas();
  prepare_spans(int(state.range(0)));
  for (auto _ : state) {
    k3dFillFlat(77);
    benchmark::DoNotOptimize(c.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * H * state.range(0));
}
BENCHMARK(BM_FlatSpans)->Arg(16)->Arg(64)->Arg(640);

void BM_TexturedSpans(benchmark::State& state) {
  Canvas& c = canvas();
  prepare_spans(int(state.range(0)));
  Poly3D& p = texture_poly();
  for (auto _ : state) {
    k3dFillTextured(&p, 0);
    benchmark::DoNotOptimize(c.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * H * state.range(0));
}
BENCHMARK(BM_TexturedSpans)->Arg(16)->Arg(64)->Arg(640);

// The SSE2 path that processors without AVX2 take.
void BM_TexturedSpansSse2(benchmark::State& state) {
  // The setter's return value is the earlier setting, which is restored after the run so that
  // later benchmarks use it.
  const bool wide = k3dUseWideGather(false);
  BM_TexturedSpans(state);
  k3dUseWideGather(wide);
}
BENCHMARK(BM_TexturedSpansSse2)->Arg(64);

// This runs at width 64 only, because Finalize divides it by BM_TexturedSpans/64.
void BM_TexturedSpansReference(benchmark::State& state) {
  Canvas& c = canvas();
  prepare_spans(int(state.range(0)));
  Poly3D& p = texture_poly();
  for (auto _ : state) {
    k3dFillTexturedReference(&p, 0);
    benchmark::DoNotOptimize(c.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * H * state.range(0));
}
BENCHMARK(BM_TexturedSpansReference)->Arg(64);

void BM_FoggedSpans(benchmark::State& state) {
  Canvas& c = canvas();
  // BM_FoggedSpans is registered before the scene benchmarks, and scene() is built lazily, so the
  // shade table is built here instead of relying on Scene.
  k3dBuildShadeTable();
  prepare_spans(int(state.range(0)));
  Poly3D& p = texture_poly();
  for (auto _ : state) {
    k3dFillFogged(&p, 0);
    benchmark::DoNotOptimize(c.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * H * state.range(0));
}
BENCHMARK(BM_FoggedSpans)->Arg(64);

// ---- the scene pass ----

constexpr int kInstances = 20, kTriangles = 2000;

// One object of 2000 triangles is registered and then instanced 20 times. polys gathers every
// instance's polygon pointers in instance order, 40,000 in all, for the sort and vertex-loop
// benchmarks.
struct Scene {
  Frame3D camera;
  K3dViewport viewport;
  std::vector<Poly3D*> polys;

  Scene() {
    k3dSetFatalHandler(nullptr);
    k3dBuildTrigTables();
    k3dBuildShadeTable();
    k3dBuildColourRamps();
    K3dSettings& s = k3dSettings();
    s.viewTilt = 0;
    s.farDistance = 100;
    s.projectionShift = 8;
    s.renderMode = kRenderFlat;
    k3dSetLight(0, 0, 1);
    k3dMakeFrame(&camera, 0, 0, 0);
    viewport = K3dViewport{0, 639, 0, 479, 320, 240};
    // Triangles about 8 × 8 pixels at depths 5 to 45, spread over the view.
    auto* o = new Object3D;
    std::strcpy(o->name, "FIELD");
    o->flags = kObjStatic;
    o->pointCount = 3 * kTriangles;
    o->polyCount = kTriangles;
    k3dInitializeObject3D(o);
    for (int t = 0; t < kTriangles; ++t) {
      // Take t = 1 as an example. z is 6 and size is 8 * 6 / 256 = 0.1875. 7919 % 600 = 119 gives
      // x = (119 - 300) * 6 / 256 ≈ -4.24. 104729 % 440 = 9 gives y = (9 - 220) * 6 / 256 ≈ -4.95.
      // The largest product, 1999 * 104729, still fits in int.
      float z = 5.0f + float(t % 40);
      float size = 8.0f * z / 256.0f;
      float x = (float((t * 7919) % 600) - 300.0f) * z / 256.0f;
      float y = (float((t * 104729) % 440) - 220.0f) * z / 256.0f;
      o->modelPoints[3 * t] = Vec4f{x, y, z, 0};
      o->modelPoints[3 * t + 1] = Vec4f{x + size, y, z, 0};
      o->modelPoints[3 * t + 2] = Vec4f{x, y + size, z, 0};
      // pointCount and polyCount are set before k3dInitializeObject3D, and this loop then indexes
      // modelPoints and polys up to those counts.
      Poly3D* p = o->polys[t];
      p->count = 3;
      // count is set before k3dInitializePoly3D and the untextured flag is ORed in after it,
      // keeping that order.
      k3dInitializePoly3D(p);
      p->flags |= kPolyUntextured;
      // The colours cycle through 32, 64, 96, 128 and 160.
      p->colour = 32 + (t % 5) * 32;
      for (int k = 0; k < 3; ++k) p->index[k] = 3 * t + k;
    }
    // Depths run from 5 to 44, inside the extents' 0 to 45. The widest offset, about 300 * 44 /
    // 256 ≈ 52, stays inside ±100.
    o->extents = Extent3D{-100 * kFixOne, 100 * kFixOne, -100 * kFixOne, 100 * kFixOne, 0, 45 * kFixOne, 0, 0, 0};
    k3dRegisterObjects(o);
    for (int i = 0; i < kInstances; ++i) {
      Frame3D f;
      // The offsets repeat every six instances: x is -1/4, 0 or 1/4 of kFixOne and y is 0 or 1/4.
      // So the 20 instances overlap.
      k3dMakeFrame(&f, (i % 3 - 1) * kFixOne / 4, (i % 2) * kFixOne / 4, 0);
      Object3D* in = k3dInstanceObject3D(o, &f);
      for (int t = 0; t < in->polyCount; ++t) polys.push_back(in->polys[t]);
    }
    // One pass with drawing off runs before any benchmark uses the scene. BM_SortAlone and
    // BM_PlainVertexLoop read viewCentre and viewPoints without running a pass themselves.
    s.drawNothing = true;
    PolyScan(&camera, &viewport);
    s.drawNothing = false;
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_ScenePassDrawNothing(benchmark::State& state) {
  Scene& s = scene();
  // drawNothing is reset afterwards so BM_ScenePassDrawing really draws. The queued counter
  // reports the last pass.
  k3dSettings().drawNothing = true;
  for (auto _ : state) PolyScan(&s.camera, &s.viewport);
  k3dSettings().drawNothing = false;
  state.counters["queued"] = k3dPassStats().queued;
}
BENCHMARK(BM_ScenePassDrawNothing)->Unit(benchmark::kMillisecond);

void BM_ScenePassDrawing(benchmark::State& state) {
  Scene& s = scene();
  // Under a filter no span benchmark may have run, and Scene makes no surface, so the canvas is
  // built here.
  canvas();
  for (auto _ : state) PolyScan(&s.camera, &s.viewport);
  state.counters["queued"] = k3dPassStats().queued;
}
BENCHMARK(BM_ScenePassDrawing)->Unit(benchmark::kMillisecond);

void BM_SortAlone(benchmark::State& state) {
  Scene& s = scene();
  std::vector<Poly3D*> q;
  for (auto _ : state) {
    // The queue order is copied each iteration, so every sort starts from the same order. Sorting
    // is farthest z first, and ties keep queue order.
    q = s.polys;  // queue order
    std::stable_sort(q.begin(), q.end(), [](const Poly3D* a, const Poly3D* b) { return a->viewCentre.z > b->viewCentre.z; });
    benchmark::DoNotOptimize(q.data());
  }
}
BENCHMARK(BM_SortAlone)->Unit(benchmark::kMillisecond);

// This reads each queued polygon's camera-space vertices by index, as the pass must, and does only
// an addition per component.
void BM_PlainVertexLoop(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    float sum = 0;
    for (const Poly3D* p : s.polys) {
      const Vec4f* v = p->owner->viewPoints;
      for (int k = 0; k < p->count; ++k) sum += v[p->index[k]].x + v[p->index[k]].y + v[p->index[k]].z;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainVertexLoop)->Unit(benchmark::kMillisecond);

// The reporter keeps every run's CPU time by name and prints ratios after the console's own
// output. A benchmark that was filtered out reads 0 through operator[], and the > 0 tests skip its
// line.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedCPUTime();  // CPU time: the machines are shared
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* w : {"16", "64", "640"}) {
      double m = times_[std::string("BM_MemsetSpans/") + w];
      double f = times_[std::string("BM_FlatSpans/") + w], t = times_[std::string("BM_TexturedSpans/") + w];
      // m / f is memset's time over the filler's: 1.0 means equal speed and 0.5 half. Textured
      // speed is printed as t / m, so t = 32 µs against m = 1 µs prints 1/32.0.
      if (m > 0 && f > 0) std::printf("kaleo3d flat spans %3s wide: %.2f of memset's speed (goal 0.5)\n", w, m / f);
      if (m > 0 && t > 0)
        std::printf("kaleo3d textured spans %3s wide: 1/%.1f of memset's speed (goal 1/32 at 64)\n", w, t / m);
    }
    double ref = times_["BM_TexturedSpansReference/64"], fast = times_["BM_TexturedSpans/64"];
    if (ref > 0 && fast > 0) std::printf("kaleo3d textured filler: %.2f x the one-pixel-at-a-time loop\n", ref / fast);
    double fog = times_["BM_FoggedSpans/64"], m64 = times_["BM_MemsetSpans/64"];
    if (fog > 0 && m64 > 0) std::printf("kaleo3d fogged spans 64 wide: 1/%.1f of memset's speed\n", fog / m64);
    double pass = times_["BM_ScenePassDrawNothing"], loop = times_["BM_PlainVertexLoop"];
    double sort = times_["BM_SortAlone"], drawing = times_["BM_ScenePassDrawing"];
    if (pass > 0 && loop > 0)
      std::printf("kaleo3d scene pass of %d triangles, drawing nothing: %.1f x the plain vertex loop "
                  "(%.3f ms vs %.3f ms; goal 100); the sort alone %.3f ms; with drawing %.3f ms\n",
                  kInstances * kTriangles, pass / loop, pass, loop, sort, drawing);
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
