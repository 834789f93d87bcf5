// The fast textured fillers against the one-pixel reference: random edge
// tables, textures of every addressing kind, spans that start or end off the
// surface, and values from everyday to extreme must give the same bytes, on
// the surface and in the guard bytes around it.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <cstring>
#include <vector>

#include "kaleo3d/raster.h"
#include "kaleo3d/texture.h"
#include "platform/video.h"

namespace {

// Portable across compilers, unlike the standard distributions.
struct Random {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(state >> 32);
  }
  int64_t in(int64_t lo, int64_t hi) { return lo + int64_t(next() % uint64_t(hi - lo + 1)); }
  int32_t any() { return int32_t(next()); }
};

constexpr int W = 700, H = 24, kPitch = 704, kGuard = 2048;

struct Canvas {
  std::vector<uint8_t> store = std::vector<uint8_t>(size_t(kPitch * H + 2 * kGuard));
  platform::Surface surface;
  Canvas() {
    surface.width = W;
    surface.height = H;
    surface.pitch = kPitch;
    surface.bpp = 8;
    surface.pixels = store.data() + kGuard;
  }
  void clear() {
    for (size_t i = 0; i < store.size(); ++i) store[i] = uint8_t(i * 7 + 3);
  }
};

// One row of the edge tables.
void random_row(Random& r, int32_t y) {
  K3dEdgeTables& e = k3dEdgeTables();
  int32_t xl = int32_t(r.in(-900, 750));
  e.x[0][y] = xl;
  e.x[1][y] = xl + int32_t(r.in(-3, 1400));
  for (int side = 0; side < 2; ++side) {
    switch (r.in(0, 3)) {
      case 0:  // anything at all
        e.w[side][y] = r.in(0, 9) ? r.any() : 0;
        e.uw[side][y] = r.any();
        e.vw[side][y] = r.any();
        break;
      case 1: {  // integer texel positions at power-of-two depths: exact quotients
        int32_t w = int32_t(1) << r.in(10, 20);
        e.w[side][y] = w;
        e.uw[side][y] = int32_t(r.in(-3000, 3000) * w);
        e.vw[side][y] = int32_t(r.in(-3000, 3000) * w);
        break;
      }
      default: {  // a surface from very near to far, texels well outside the picture
        double z = double(r.in(1, 40000)) / 64.0, u = double(r.in(-200000, 200000)) / 64.0;
        double v = double(r.in(-200000, 200000)) / 64.0;
        auto to_fixed = [](double x) { return int32_t(std::clamp(x, -2147483648.0, 2147483647.0)); };
        e.w[side][y] = to_fixed(65536.0 / z);
        e.uw[side][y] = to_fixed(u * 65536.0 / z);
        e.vw[side][y] = to_fixed(v * 65536.0 / z);
      }
    }
    e.shade[side][y] = r.in(0, 3) ? int32_t(r.in(-8, 40) << 16) + int32_t(r.in(0, 65535)) : r.any();
  }
}

// Texels that end where an unreadable page begins: a read past the last
// texel faults.
class GuardedTexels {
 public:
  explicit GuardedTexels(size_t n) : n_(n) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    map_bytes_ = (n + page - 1) / page * page + page;
    void* m = mmap(nullptr, map_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    map_ = static_cast<uint8_t*>(m);
    mprotect(map_ + map_bytes_ - page, page, PROT_NONE);
  }
  ~GuardedTexels() { munmap(map_, map_bytes_); }
  GuardedTexels(const GuardedTexels&) = delete;
  GuardedTexels& operator=(const GuardedTexels&) = delete;
  uint8_t* data() const { return map_ + map_bytes_ - size_t(sysconf(_SC_PAGESIZE)) - n_; }
  size_t size() const { return n_; }

 private:
  size_t n_, map_bytes_;
  uint8_t* map_;
};

// Both ways of reading texels: AVX2 gathers (where the processor has them)
// and the SSE2 lanes. Textures of 4 texels and more are gathered; a gather
// reads four bytes, and the texels sit right before an unreadable page.
class TexturedFillers : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (k3dUseWideGather(GetParam()) != GetParam()) GTEST_SKIP() << "no AVX2 on this processor";
  }
  void TearDown() override { k3dUseWideGather(true); }
};

TEST_P(TexturedFillers, MatchTheOnePixelReference) {
  struct Texture {
    int w, h;
  } textures[] = {{64, 64}, {100, 64}, {8, 8}, {1, 1}, {2, 2}, {3, 1}, {5, 3}, {256, 256}, {300, 300}, {512, 256}};
  Canvas fast, reference;
  Random r{20261212};
  long compared = 0, drawn = 0;
  for (const Texture& t : textures) {
    GuardedTexels texels(size_t(t.w * t.h));
    for (size_t i = 0; i < texels.size(); ++i) texels.data()[i] = uint8_t(r.next() >> 24);
    Poly3D poly;
    poly.texels = texels.data();
    poly.texSizeLog2 = k3dTexSizeLog2(t.w);
    poly.texWidth = t.w;
    poly.texHeight = t.h;
    poly.texMask = t.w * t.h - 1;
    for (int table = 0; table < 40; ++table) {
      K3dEdgeTables& e = k3dEdgeTables();
      e.first = int32_t(r.in(-2, 2));
      e.count = H;
      for (int32_t y = 0; y < H; ++y) random_row(r, y);
      for (int gouraud = 0; gouraud < 2; ++gouraud) {
        int32_t light = table % 2 ? 0 : int32_t(r.in(1, 255));  // no light is a path of its own
        fast.clear();
        reference.clear();
        k3dSetDrawSurface(&fast.surface);
        if (gouraud)
          k3dFillGouraudTextured(&poly);
        else
          k3dFillTextured(&poly, light);
        k3dSetDrawSurface(&reference.surface);
        k3dFillTexturedReference(&poly, light, gouraud);
        k3dSetDrawSurface(nullptr);
        for (size_t i = 0; i < fast.store.size(); ++i) {
          if (fast.store[i] != reference.store[i]) {
            long at = long(i) - kGuard;
            FAIL() << "texture " << t.w << "x" << t.h << ", table " << table << (gouraud ? ", Gouraud" : "")
                   << ": byte " << at << " (row " << at / kPitch << ", x " << at % kPitch << ") is "
                   << int(fast.store[i]) << ", the reference gives " << int(reference.store[i]);
          }
          drawn += fast.store[i] != uint8_t(i * 7 + 3);
        }
        compared += long(fast.store.size());
      }
    }
  }
  EXPECT_GT(drawn, compared / 4);  // most of the surface was drawn over
}

INSTANTIATE_TEST_SUITE_P(Gathers, TexturedFillers, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Avx2" : "Sse2"; });

}  // namespace
