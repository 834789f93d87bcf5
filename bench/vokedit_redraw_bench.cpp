// The editor's redraw of a 40,000-triangle object in the four views, in
// wireframe, solid and shaded modes, against filling the view area with
// FillRect in the same run (counter "fills": how many area fills one redraw
// costs; "redraws_per_s" the plain rate).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/video.h"
#include "vokedit/app/editor.h"

namespace {

struct Setup {
  vokedit::ScriptedInput input;
  std::unique_ptr<vokedit::Editor> ed;
  Setup() {
    ::setenv("ORR_DESKTOP", "1024x768x32", 1);
    platform::v_InitVideo(6);
    ed = std::make_unique<vokedit::Editor>();
    ed->input = &input;
    ed->menus.input = &input;
    ed->db.message = [](const std::string&) {};
    ed->db.console = [](const std::string&) {};
    vokedit::screen_setup(*ed);
    // A 200 x 100 grid of cells, two triangles each, on a gentle wave.
    const int nx = 201, ny = 101;
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x)
        ed->db.working->points.push_back({x * 100, y * 100, ((x * 37 + y * 23) % 50) * 10});
    for (int y = 0; y + 1 < ny; ++y)
      for (int x = 0; x + 1 < nx; ++x) {
        const int32_t a = y * nx + x, b = a + 1, c = a + nx + 1, d = a + nx;
        for (auto tri : {std::array<int32_t, 4>{a, d, c, a}, std::array<int32_t, 4>{a, c, b, a}}) {
          vokedit::Structure* s = vokedit::alloc_struct(ed->db, 4);
          s->colour = 16 + (x + y) % 200;
          for (size_t i = 0; i < 4; ++i) s->refs[i].index = tri[i];
        }
      }
    vokedit::zoom_full(*ed);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

double fill_seconds() {
  const vokedit::ScreenLayout& l = setup().ed->layout;
  const auto t0 = std::chrono::steady_clock::now();
  const int n = 200;
  for (int i = 0; i < n; ++i) platform::FillRect(0, vokedit::kViewTop, l.width - 1, l.bar_top - 1, i & 255);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
}

void BM_FillViewArea(benchmark::State& state) {
  const vokedit::ScreenLayout& l = setup().ed->layout;
  int c = 0;
  for (auto _ : state) platform::FillRect(0, vokedit::kViewTop, l.width - 1, l.bar_top - 1, ++c & 255);
}

void BM_Redraw(benchmark::State& state) {
  Setup& s = setup();
  s.ed->rs.render = int(state.range(0));
  const double fill = fill_seconds();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) s.ed->renderer.views_redraw(s.ed->vs, s.ed->db, s.ed->rs, nullptr);
  const double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                     double(state.iterations());
  state.counters["redraws_per_s"] = 1 / per;
  state.counters["fills"] = per / fill;
}

}  // namespace

BENCHMARK(BM_FillViewArea);
BENCHMARK(BM_Redraw)->Arg(0)->Arg(3)->Arg(7)->ArgName("render")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
