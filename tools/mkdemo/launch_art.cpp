#include "tools/mkdemo/launch_art.h"

#include "base/text.h"
#include "tools/mkdemo/art_kit.h"
#include "tools/mkdemo/screen_palette.h"

namespace mkdemo {

namespace {

using namespace pal;

constexpr int kHighlightW = 184, kHighlightH = 120;
constexpr int kLoopFrames = 6, kTransitionFrames = 10;

const char* const kCraft[4] = {"SHIP", "INTERCEPTOR", "SHUTTLE", "ATV"};
const char* const kChoice[4] = {"LAUNCH", "CREW ROOM", "DOCKING BAY", "COMMAND SCREENS"};

Canvas highlight(const Fonts& f, const std::string& top_line, const std::string& caption) {
  Canvas c(kHighlightW, kHighlightH, 0);
  // A bright bracket frame, open in the middle so the movie shows through.
  for (int t = 0; t < 3; ++t) {
    for (int x = 0; x < kHighlightW; ++x)
      if (x < 40 || x >= kHighlightW - 40) {
        c.set(x, t, kYellow);
        c.set(x, kHighlightH - 1 - t, kYellow);
      }
    for (int y = 0; y < kHighlightH; ++y)
      if (y < 30 || y >= kHighlightH - 30) {
        c.set(t, y, kYellow);
        c.set(kHighlightW - 1 - t, y, kYellow);
      }
  }
  c.panel(20, kHighlightH - 28, kHighlightW - 21, kHighlightH - 8, kAmber, 14);
  c.centred(f.small, caption, kHighlightW / 2, kHighlightH - 25, kYellow);
  if (!top_line.empty()) c.centred(f.small, top_line, kHighlightW / 2, 8, kYellow);
  return c;
}

// The hangar of a starstation (bay kind 2) or starbase (3) with the craft on
// the left under its launch tube and the door on the right, lights running.
Canvas bay_frame(const Fonts& f, int b, int craft, int frame) {
  const int ramp = b == 3 ? kViolet : kSteel;
  Canvas c(640, 480);
  for (int y = 0; y < 480; ++y) c.fill(0, y, 639, y, ramp + 4 + y / 60);
  c.fill(0, 380, 639, 479, ramp + 10);  // the deck
  for (int x = 0; x < 640; x += 64) c.fill(x, 380, x + 1, 479, ramp + 6);
  // The launch tube over the craft, its lights chasing upwards.
  c.panel(80, 40, 240, 230, ramp, 14);
  c.fill(100, 60, 220, 230, kSpace + 2);
  for (int i = 0; i < 6; ++i) {
    const bool lit = (i + frame) % kLoopFrames == 0;
    c.fill(92, 200 - 28 * i, 96, 206 - 28 * i, lit ? kRed + 30 : kRed + 8);
    c.fill(224, 200 - 28 * i, 228, 206 - 28 * i, lit ? kRed + 30 : kRed + 8);
  }
  // The craft: wider for the ship, a small dart for an interceptor, a box for a shuttle, wheels for an ATV.
  const int cx = 160, cy = 170 + (frame % 2);
  const int half = craft == 0 ? 56 : craft == 1 ? 30 : 40;
  for (int y = 0; y < 40; ++y) {
    const int w = craft == 1 ? half * y / 40 : craft == 2 ? half : half - y / 4;
    c.fill(cx - w, cy - 20 + y, cx + w, cy - 20 + y, kGrey + 8 + y / 8);
  }
  if (craft == 3)
    for (int w : {-30, 30}) c.disc(cx + w, cy + 24, 9, kSteel);
  c.centred(f.small, kCraft[craft], cx, 240, kCyan + 26);
  // The door on the right, its sign blinking.
  c.panel(420, 230, 560, 379, ramp, 16);
  c.fill(440, 250, 540, 379, kSpace + 3);
  c.panel(436, 210, 544, 228, frame % 2 ? kGreen : kAmber, 12);
  c.centred(f.small, b == 3 ? "COMMAND" : "CREW ROOM", 490, 213, kYellow);
  c.text(f.cognac, b == 3 ? "STARBASE DOCKING BAY" : "DOCKING BAY", 16, 452, kCyan + 26);
  return c;
}

// The crew room: the command console on the left, the door back to the bay on the right.
Canvas room_frame(const Fonts& f, int k, int frame) {
  const int ramp = k == 3 ? kViolet : k == 1 ? kAmber : kSteel;
  Canvas c(640, 480);
  for (int y = 0; y < 480; ++y) c.fill(0, y, 639, y, ramp + 3 + y / 80);
  c.fill(0, 360, 639, 479, ramp + 8);
  c.panel(90, 90, 230, 180, kSteel, 12);  // the console
  for (int i = 0; i < 5; ++i) c.fill(104 + 24 * i, 110, 118 + 24 * i, 124, (i + frame) % 3 ? kGreen + 10 : kGreen + 30);
  c.fill(104, 140, 216, 166, kSpace + 2 + frame % 3);
  c.centred(f.small, "COMMAND", 160, 188, kYellow);
  c.panel(410, 220, 550, 359, ramp, 16);  // the door
  c.fill(430, 240, 530, 359, kSpace + 3);
  c.centred(f.small, "DOCKING BAY", 480, 204, kYellow);
  for (int t = 0; t < 3; ++t) c.panel(260 + 40 * t, 280 - (frame + t) % 2, 290 + 40 * t, 359, kGrey, 6);  // chairs
  c.text(f.cognac, "CREW ROOM", 16, 452, kCyan + 26);
  return c;
}

// On the way to the command screens: bands close in from both sides.
Canvas transition_frame(int k, int frame) {
  const int ramp = k == 3 ? kViolet : k == 1 ? kAmber : kCyan;
  Canvas c(640, 480);
  for (int y = 0; y < 480; ++y) c.fill(0, y, 639, y, kSpace + 1 + y / 80);
  const int w = 320 * (frame + 1) / kTransitionFrames;
  for (int y = 0; y < 480; y += 8) {
    c.fill(0, y, w - 1, y + 5, ramp + 8 + (y / 8) % 16);
    c.fill(640 - w, y + 3, 639, y + 7, ramp + 8 + (y / 8) % 16);
  }
  return c;
}

}  // namespace

std::vector<ArtPicture> launch_pictures(const Fonts& f) {
  std::vector<ArtPicture> out;
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < 4; ++i)
      out.push_back(take(base::strprintf("dock%d%d.pcx", c, i), highlight(f, i == 0 ? kCraft[c] : "", kChoice[i])));
  for (int i = 0; i < 4; ++i) out.push_back(take(base::strprintf("dockx%d.pcx", i), highlight(f, "", kChoice[i])));
  return out;
}

std::vector<MovieFrames> launch_movie_frames(std::string* error) {
  Fonts f;
  if (!load_fonts(f, error)) return {};
  std::vector<MovieFrames> out;
  for (int b = 2; b <= 3; ++b)
    for (int craft = 0; craft < 4; ++craft) {
      MovieFrames m{base::strprintf("bay%d%d.smk", b, craft), 640, 480, {}};
      for (int fr = 0; fr < kLoopFrames; ++fr) m.frames.push_back(bay_frame(f, b, craft, fr).px);
      out.push_back(std::move(m));
    }
  for (int k = 1; k <= 3; ++k) {
    MovieFrames m{base::strprintf("room%d.smk", k), 640, 480, {}};
    for (int fr = 0; fr < kLoopFrames; ++fr) m.frames.push_back(room_frame(f, k, fr).px);
    out.push_back(std::move(m));
  }
  for (int k = 1; k <= 3; ++k) {
    MovieFrames m{base::strprintf("loctran%d.smk", k), 640, 480, {}};
    for (int fr = 0; fr < kTransitionFrames; ++fr) m.frames.push_back(transition_frame(k, fr).px);
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace mkdemo
