#include "tools/mkdemo/movie_frames.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "base/files.h"
#include "platform/fgf.h"
#include "tools/mkdemo/art_kit.h"
#include "tools/mkdemo/screen_palette.h"

namespace mkdemo {

namespace {

using platform::fgf::Font;

struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  Canvas(int width, int height, uint8_t fill = 0) : w(width), h(height), px(size_t(width * height), fill) {}
  uint8_t at(int x, int y) const { return px[size_t(y * w + x)]; }
  void set(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y * w + x)] = uint8_t(c);
  }
};

// The ink of a text line: a mask of the text's width and the font's height.
struct Ink {
  int w = 0, h = 0;
  std::vector<uint8_t> mask;
  bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && mask[size_t(y * w + x)]; }
};

Ink ink_of(const Font& f, std::string_view text) {
  Ink k;
  k.w = f.text_width(text);
  k.h = f.height;
  k.mask.assign(size_t(k.w * k.h), 0);
  platform::fgf::render(f, text, 1, k.mask.data(), size_t(k.w), k.w, k.h);
  return k;
}

// A monotonic stand-in for the angle of (dx, dy), clockwise from straight up:
// 0 .. 4095 in four quadrants, integers only so every run draws the same.
int turn(int dx, int dy) {
  const int a = std::abs(dx), b = std::abs(dy);
  if (a + b == 0) return 0;
  if (dx >= 0 && dy < 0) return a * 1024 / (a + b);
  if (dx > 0 && dy >= 0) return 1024 + b * 1024 / (a + b);
  if (dx <= 0 && dy > 0) return 2048 + a * 1024 / (a + b);
  return 3072 + b * 1024 / (a + b);
}

struct LogoStyle {
  const char* name;
  int ring;    // ramp of the ring and the emblem
  int text;    // ramp of the lettering
  int scan;    // ramp of the reveal line
  bool star;   // emblem: four-pointed star, else a docking ring
  const char* line1;
  const char* line2;
};

constexpr int kLogoW = 108, kLogoH = 46, kLogoFrames = 36;
constexpr int kCx = 22, kCy = 23;

bool in_emblem(const LogoStyle& s, int dx, int dy) {
  const int a = std::abs(dx), b = std::abs(dy);
  if (s.star) return a + 3 * b <= 15 || 3 * a + b <= 15;
  return a <= 11 && b <= 11 && a + b <= 15 && a + b >= 6;
}

// One frame of a corner logo: the ring sweeps round (frames 0-11), the emblem
// grows from the centre (8-19), the lettering is revealed behind a scan line
// (14-27), and a glint crosses the whole logo (28-35).
Canvas logo_frame(const LogoStyle& s, const Font& big, const Font& small, int f) {
  Canvas c(kLogoW, kLogoH);
  const int sweep = std::min(4096, (f + 1) * 4096 / 12);
  for (int y = 0; y < kLogoH; ++y)
    for (int x = 0; x < 46; ++x) {
      const int dx = x - kCx, dy = y - kCy, d2 = dx * dx + dy * dy;
      if (d2 >= 17 * 17 && d2 <= 21 * 21) {
        const int a = turn(dx, dy);
        if (a >= sweep) continue;
        const bool spark = sweep < 4096 && a >= sweep - 240;
        c.set(x, y, spark ? pal::kGrey + 14 : s.ring + std::max(12, 31 - std::abs(d2 - 361) / 8));
      } else if (d2 < 16 * 16 && f >= 8 && in_emblem(s, dx, dy)) {
        const int grow = (f - 8) * 2, dist = std::abs(dx) + std::abs(dy);
        if (dist < grow) c.set(x, y, s.ring + std::max(8, 30 - dist));
      }
    }
  if (f >= 14) {
    const Ink l1 = ink_of(big, s.line1), l2 = ink_of(small, s.line2);
    const int area = 48, room = kLogoW - area;
    const int x1 = area + (room - l1.w) / 2, x2 = area + (room - l2.w) / 2;
    const int y1 = 5, y2 = 7 + big.height + 4;
    const int reveal = f >= 27 ? kLogoW : area + (f - 14) * room / 13;
    for (int y = 0; y < kLogoH; ++y)
      for (int x = area; x < kLogoW; ++x) {
        const bool ink = l1.at(x - x1, y - y1) || l2.at(x - x2, y - y2);
        if (ink && x < reveal) c.set(x, y, s.text + 29 - (y < y2 ? 0 : 4));
        if (f < 27 && x == reveal && y >= 3 && y < kLogoH - 3) c.set(x, y, s.scan + 26);
      }
    if (f >= 24) {  // a rule under the lettering, drawn out from the centre
      const int half = std::min(room / 2 - 2, (f - 23) * 8);
      for (int x = area + room / 2 - half; x < area + room / 2 + half; ++x) c.set(x, y2 - 3, s.scan + 18);
    }
  }
  if (f >= 28) {
    const int g = (f - 28) * 22 - 20;
    for (int y = 0; y < kLogoH; ++y)
      for (int x = 0; x < kLogoW; ++x) {
        const int band = x + y / 2 - g;
        if (c.at(x, y) && band >= 0 && band < 6) c.set(x, y, pal::kGrey + 14 - (band == 0 || band == 5 ? 3 : 0));
      }
  }
  return c;
}

constexpr int kScreenW = 640, kScreenH = 480, kWipeFrames = 24;

// One frame of the menu transition: two steel doors close over a grid
// (frames 0-11), then a scan band runs down them while a caption plate opens
// on the seam and its text is typed in.
Canvas wipe_frame(const Font& big, const Font& small, int f) {
  Canvas c(kScreenW, kScreenH);
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x)
      c.set(x, y, (x % 40 == 0 || y % 40 == 0) ? pal::kSteel + 6 : pal::kSpace + 2 + y * 6 / kScreenH);
  const int open = std::max(0, 11 - f);
  const int w = f >= 11 ? kScreenW / 2 : kScreenW / 2 - kScreenW / 2 * open * open / 121;
  const int scan = f >= 12 ? (f - 12) * kScreenH / 11 : -100;
  for (int y = 0; y < kScreenH; ++y) {
    int shade = 8 + y * 14 / kScreenH;
    if (y % 60 == 0 || y % 60 == 59) shade = 4;                  // panel seams
    if (y <= scan && y > scan - 8) shade = std::min(31, shade + 6);  // the scan band
    for (int i = 0; i < w; ++i) {
      const int edge = w - 1 - i;  // distance from the door's leading edge
      const int col = edge < 4 ? pal::kCyan + 31 - edge * 4 : pal::kSteel + shade;
      c.set(i, y, (i % 80 == 40 && y % 60 == 30) ? pal::kGrey + 12 : col);  // rivets
      c.set(kScreenW - 1 - i, y, (i % 80 == 40 && y % 60 == 30) ? pal::kGrey + 12 : col);
    }
    if (y == scan) for (int x = 0; x < 2 * w && w == kScreenW / 2; ++x) c.set(x, y, pal::kCyan + 28);
  }
  if (f >= 13) {  // the caption plate opens from the seam
    const int half = std::min(150, (f - 12) * 40), top = 186, bottom = 252;
    for (int y = top; y <= bottom; ++y)
      for (int x = kScreenW / 2 - half; x < kScreenW / 2 + half; ++x) {
        const bool border = y == top || y == bottom || x == kScreenW / 2 - half || x == kScreenW / 2 + half - 1;
        c.set(x, y, border ? pal::kCyan + 20 : pal::kSpace + 5);
      }
  }
  if (f >= 14) {
    const std::string caption = "DIREVO FLEET COMMAND";
    const size_t shown = std::min(caption.size(), size_t(f - 13) * caption.size() / 7);
    const Ink full = ink_of(big, caption), part = ink_of(big, caption.substr(0, shown));
    const int x0 = (kScreenW - full.w) / 2, y0 = 198;
    for (int y = 0; y < part.h; ++y)
      for (int x = 0; x < part.w; ++x)
        if (part.at(x, y)) c.set(x0 + x, y0 + y, pal::kAmber + 29);
    for (int x = 0; x < part.w; ++x) c.set(x0 + x, y0 + big.height + 3, pal::kAmber + 18);
  }
  if (f >= 20 && f % 2 == 0) {
    const Ink sub = ink_of(small, "STAND BY");
    const int x0 = (kScreenW - sub.w) / 2, y0 = 228;
    for (int y = 0; y < sub.h; ++y)
      for (int x = 0; x < sub.w; ++x)
        if (sub.at(x, y)) c.set(x0 + x, y0 + y, pal::kCyan + 26);
  }
  return c;
}

}  // namespace

std::vector<MovieFrames> demo_movie_frames(std::string* error) {
  Font big, small;
  if (!load_font("crystl14.fgf", big, error) || !load_font("small11.fgf", small, error)) return {};
  const LogoStyle logos[] = {
      {"gclogo.smk", pal::kAmber, pal::kAmber, pal::kCyan, true, "DIREVO", "COMMAND"},
      {"clogo.smk", pal::kCyan, pal::kCyan, pal::kGreen, false, "DIREVO", "STATION"},
  };
  std::vector<MovieFrames> out;
  for (const LogoStyle& s : logos) {
    MovieFrames m{s.name, kLogoW, kLogoH, {}};
    for (int f = 0; f < kLogoFrames; ++f) m.frames.push_back(logo_frame(s, big, small, f).px);
    out.push_back(std::move(m));
  }
  MovieFrames wipe{"menutran.smk", kScreenW, kScreenH, {}};
  for (int f = 0; f < kWipeFrames; ++f) wipe.frames.push_back(wipe_frame(big, small, f).px);
  out.push_back(std::move(wipe));
  return out;
}

}  // namespace mkdemo
