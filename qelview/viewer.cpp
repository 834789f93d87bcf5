// The terrain viewer: start-up, the planet list, the start square on the
// overview picture, the flight loop and the exit statistics.
#include "qelview/viewer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/paths.h"
#include "base/text.h"
#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/raster.h"
#include "kaleo3d/scene.h"
#include "kaleo3d/texture.h"
#include "mfs/mfs.h"
#include "platform/fgemu.h"
#include "platform/font.h"
#include "platform/iowin32.h"
#include "platform/pcx.h"
#include "platform/video.h"
#include "qel/planet_entry.h"
#include "qel/qel.h"
#include "qel/terrain.h"
#include "qelview/cockpit.h"
#include "qelview/controls.h"
#include "qelview/frame_log.h"
#include "qelview/options.h"

namespace qelview {

namespace {

using platform::ConsolePrintf;

// Mode numbers passed to v_InitVideo: the normal mode, the "/low" mode and the "/f" mode.
constexpr int kNormalMode = 6, kLowMode = 1, kFullScreenMode = 20;

// The shift goes to projectionShift, far_distance seeds the controls in that mode, and viewport is
// handed to PolyScan each frame.
struct Mode {
  int width, height, shift;
  float far_distance;
  K3dViewport viewport;
};
constexpr Mode kNormal{640, 480, 8, 40.0f, {0, 639, 0, 479, 319, 239}};
constexpr Mode kLow{320, 200, 7, 60.0f, {0, 319, 0, 200, 159, 100}};

// All of the viewer's state. run keeps a single instance of it in a static.
struct Viewer {
  Options opt;
  Mode mode = kNormal;
  Controls ctl;
  Frame3D camera;
  Object3D* terrain = nullptr;
  std::vector<uint8_t> cockpit_runs;
  // overlay is the compiled cockpit with the map. It is rebuilt in place into overlay_scratch's
  // storage whenever the live map reloads.
  std::vector<uint8_t> overlay;
  std::vector<uint8_t> overlay_scratch;
  const qel::PhysicalPlanet* planet = nullptr;
  // Set by enter_planet. It gates position wrapping, terrain reloads with overlay refresh, and the
  // 'z' re-entry.
  bool planet_entered = false;
  // Set once any graphics mode is running. run then skips its own set_video, and exit_statistics
  // only draws its exit text when this is set.
  bool video = false;
  int font = 0;
  // Statistics.
  uint64_t total_ms = 0;
  // total_ms sums the measured frame times for the average at exit. fps holds only the last
  // frame's rate.
  uint64_t frames = 0;
  double fps = 0;
};

// Frees the engine's tables before leaving, so every early exit in this file goes through here.
[[noreturn]] void quit(int code) {
  qelShutdown();
  platform::ExitProgram(code);
}

// A failed mode switch prints the message and quits with the given code. The font is defined only
// while v.font is 0, so a second call reuses it.
void set_video(Viewer& v, int mode_number, const char* failure, int code) {
  if (!platform::v_InitVideo(mode_number)) {
    ConsolePrintf("%s\n", failure);
    quit(code);
  }
  v.video = true;
  MemFile* f = MFSfopen("clasic08.fgf");
  if (!v.font) v.font = platform::DefineFont(f->_base, size_t(f->_bufsize));
  platform::SelectFont(v.font);
  platform::fg_justify(-1, 1);
  platform::ClearBackBuffer(2, 191);
}

// Text with its top-left corner at (x, y) in the platform font.
void text(int x, int y, int colour, const std::string& s) {
  platform::fg_usecolour(colour);
  platform::fg_moveto(x, y - 1);
  platform::printc(s.c_str(), int(s.size()));
}

// Requires a picture that decodes and measures 640 x 480, and quits with -2 otherwise. The file is
// closed either way before that check.
void read_cockpit(Viewer& v) {
  MemFile* f = k3dMFSfopen("intfwdhr.pcx", "rb");
  platform::pcx::Picture pic;
  const bool ok = f && platform::pcx::decode(std::span<const uint8_t>(f->_base, size_t(f->_bufsize)), pic) ==
                           platform::pcx::Error::none &&
                  pic.width == 640 && pic.height == 480;
  if (f) k3dMFSfclose(f);
  if (!ok) {
    ConsolePrintf("Could not load svga cockpit! Aborting ...\n");
    quit(-2);
  }
  const std::vector<uint8_t> px = pic.packed();
  // Compiled with colour 15 as see-through, matching the background compile_overlay lays it over.
  v.cockpit_runs = k3dCompileBitmap(px.data(), 15, 640, 640, 640, 480);
}

// The planets listed with a prompt after the 23rd entry, every 22 further
// entries and the last; a number chooses. An empty or out-of-range answer
// after the last entry lists them again.
const qel::PhysicalPlanet* choose_planet() {
  const auto& planets = qelTables().planets;
  // An empty planet table is fatal, so the loop below always has entries to offer.
  if (planets.empty()) qelFatal("Cannot retrieve physical planet descriptor");
  for (;;) {
    for (size_t i = 0; i < planets.size(); ++i) {
      ConsolePrintf("%3d) %10s \n", int(i + 1), planets[i].name.c_str());
      if (prompt_after(i + 1, planets.size())) {
        ConsolePrintf("\nSelect a Physical Planet: ([return] = more):");
        char line[64] = {};
        platform::ReadLine(line, sizeof line);
        const long choice = std::strtol(line, nullptr, 10);
        // strtol gives 0 for an empty or non-numeric answer, which fails this test, and listing
        // goes on. Answering 7 picks planets[6].
        if (choice > 0 && size_t(choice) <= planets.size()) {
          const qel::PhysicalPlanet* p = &planets[size_t(choice - 1)];
          ConsolePrintf("Starting up physical planet \"%s\" ... \n", p->name.c_str());
          return p;
        }
      }
    }
  }
}

// Draws the overview with its regions; returns the drawn width and height.
std::pair<int, int> draw_overview(const QelPlanetView& pv, const char* locate_name) {
  const qel::Overview& o = pv.overview;
  // gbmstyle 1 halves the drawing by taking every second overview pixel in each direction: a
  // 512-pixel-wide overview is drawn 256 wide.
  const int step = pv.planet->gbmstyle == 1 ? 2 : 1;
  const int w = o.width / step, h = o.height / step;
  platform::RealizePalette(o.palette.data());
  platform::ClearScreen(0);
  platform::DrawingSurface s = platform::Point();
  // Clipped to both the drawn size and the surface.
  for (int y = 0; y < h && y < s->height; ++y)
    for (int x = 0; x < w && x < s->width; ++x)
      s->pixels[size_t(y) * size_t(s->pitch) + size_t(x)] = o.pixels[size_t(y * step) * size_t(o.width) + size_t(x * step)];
  platform::PointRelease(s);
  const int size = pv.planet->size;
  for (const qel::Region& r : pv.planet->regions) {
    // Each end is scaled as a whole square, so a region covers all its pixels. With size 256 and w
    // 512, squares 10..11 span pixels 20..23.
    const int x1 = r.x1 * w / size, y1 = r.y1 * h / size, x2 = (r.x2 + 1) * w / size - 1, y2 = (r.y2 + 1) * h / size - 1;
    platform::FrameRect(x1, y1, x2, y2, 255);
    text(x1 + 3, y1 + 3, 255, base::strprintf("region: %d/%d/%d", r.kv_race, r.kv_caste, r.kv_skill));
  }
  if (locate_name) text(10, 280, 255, base::strprintf("Click left button into the map to locate \"%s\"", locate_name));
  return {w, h};
}

// The start square: the camera's fine position moves to the clicked square's
// centre (or, with "/loc", to the object found there).
void choose_start_square(Viewer& v) {
  const QelPlanetView& pv = qelPlanetView();
  const char* locate_name = nullptr;
  if (v.opt.locate) {
    // An unknown type id from "/loc" is fatal before anything is drawn.
    const qel::ObjectType* t = qelFindObjectTypeById(v.opt.locate_type);
    if (!t) qelFatal("Invalid Object type_id passed on commandline");
    locate_name = t->type.c_str();
  }
  const auto [w, h] = draw_overview(pv, locate_name);
  const int size = pv.planet->size;
  int last_x = -1, last_y = -1;
  for (;;) {
    int mx, my, buttons;
    platform::MouseRead(&mx, &my, &buttons);
    // With no button down, the status line is redrawn only when the mouse has moved and is over
    // the overview. Then the loop waits 50 timer units before polling again.
    if (!buttons) {
      if (mx != last_x || my != last_y) {
        last_x = mx;
        last_y = my;
        if (mx < w && my < h) {
          const int gx = mx * size / w, gy = my * size / h;
          const qel::Climate* c = qelClimateOfSquare(gx, gy);
          // Clears the status strip first so a shorter line leaves no old characters behind.
          platform::FillRect(10, 300, 639, 312, 0);
          text(10, 300, 255,
               base::strprintf("Global Grid:%d,%d Coords:%d,%d Gbm:%d Climate:%s", gx, gy,
                               int(gx * qel::kSquareFine + qel::kSquareFine / 2),
                               int(gy * qel::kSquareFine + qel::kSquareFine / 2), pv.overview.sample(gx, gy, size),
                               c ? c->type.c_str() : ""));
        }
      }
      platform::WakeBy(platform::TimerRead() + 50);
      continue;
    }
    // A click outside the drawn overview is fatal rather than ignored.
    if (mx < 0 || my < 0 || mx >= w || my >= h) qelFatal("Invalid Grid Position Selected");
    const int gx = mx * size / w, gy = my * size / h;
    // The centre of the clicked square in fine units: square gx starts at gx*kSquareFine, plus
    // half a square.
    int32_t x = int32_t(gx * qel::kSquareFine + qel::kSquareFine / 2);
    int32_t y = int32_t(gy * qel::kSquareFine + qel::kSquareFine / 2);
    // With "/loc", a square where the lookup fails keeps the loop waiting for another click. On
    // success, x and y hold the position it returns.
    if (v.opt.locate && !qelLocateObject(pv.planet->name.c_str(), v.opt.locate_type, &x, &y)) continue;
    v.camera.fineX = x;
    v.camera.fineY = y;
    return;
  }
}

void place_on_ground(Viewer& v) {
  const qel::LiveMap& live = qelLiveMap();
  // x >> 19 is the map cell of a 16.16 position, since positions are eight units per cell. It is
  // clamped to the 256 x 256 height map.
  const int cx = std::clamp(v.camera.x >> 19, 0, 255), cy = std::clamp(v.camera.y >> 19, 0, 255);
  const uint8_t h = live.maps.heights[size_t(cy) * 256 + size_t(cx)];
  // Heights up to 15 count as 0, and above that each 8 is one whole unit. For h = 95, whole = 10,
  // so fineZ = 12000 and z = 12.0.
  const int whole = h > 15 ? (h - 15) / 8 : 0;
  v.camera.fineZ = whole * 1000 + 2000;
  v.camera.z = float_to_fixed(v.camera.fineZ / 1000.0);
}

void set_fog(const Viewer& v) {
  K3dSettings& s = k3dSettings();
  s.farDistance = v.ctl.far_distance;
  // The fog band is far distance times fog: 40 * 0.2 = 8.0. The light is pushed here too, which is
  // why 'l' and 'o' return Fog.
  s.fogBand = float_to_fixed(double(v.ctl.far_distance) * v.ctl.fog);
  k3dSetLight(v.ctl.light[0], v.ctl.light[1], v.ctl.light[2]);
}

void prepare_overlay(Viewer& v) {
  // "/low" has no cockpit, so no overlay is ever built or drawn.
  if (v.opt.low) return;
  compile_overlay(v.cockpit_runs, live_map_picture(qelLiveMap()), v.overlay_scratch, v.overlay);
}

void enter_planet(Viewer& v) {
  qelEnterPhysicalPlanet(1, v.planet->name.c_str(), &v.camera);
  v.planet_entered = true;
}

void draw_hud(const Viewer& v) {
  // Map cell from the 16.16 position, and kilometres from fine units at 10000 per km.
  const int cx = v.camera.x >> 19, cy = v.camera.y >> 19;
  text(370, 180, 13, base::strprintf("%d,%d (map)", cx, cy));
  text(370, 200, 13, base::strprintf("%d,%d (km)", v.camera.fineX / 10000, v.camera.fineY / 10000));
  const char* on = "                  ON";
  const char* off = "                  OFF";
  // ON/OFF for render-mode bits 0x4 and 0x2, the bits 't' and 'g' change.
  text(400, 320, 10, (v.ctl.render_mode & 0x4) ? on : off);
  text(400, 330, 10, (v.ctl.render_mode & 0x2) ? on : off);
  text(400, 340, 10, base::strprintf("               %ld", platform::FreeMemory()));
  text(400, 350, 10, base::strprintf("             %.2f", v.fps));
  text(400, 360, 10, base::strprintf("            %04d", hud_speed(v.ctl.speed)));
  text(400, 370, 10, base::strprintf("            %06d", hud_height(v.camera.z)));
  text(400, 380, 10, base::strprintf("            %06d", hud_range(v.ctl.far_distance)));
}

// Keys and mouse of one frame; false when Escape was pressed.
bool read_input(Viewer& v, int& last_mx, int& last_my) {
  // Drains every queued key before reading the mouse. A 0 code means the following code is an
  // extended arrow. Escape returns at once and leaves any later keys queued.
  for (;;) {
    int c = platform::KeyPoll();
    if (c < 0) break;
    bool extended = false;
    if (c == 0) {
      c = platform::KeyTake();
      extended = true;
    }
    switch (apply_key(v.ctl, c, extended)) {
      case KeyEffect::Exit: return false;
      case KeyEffect::Fog: set_fog(v); break;
      case KeyEffect::Reenter:
        if (v.planet_entered) {
          // The planet's type becomes "barren" and it is entered again.
          qel::PhysicalPlanet changed = *v.planet;
          // Works on a copy because v.planet points at a const table entry. Re-entry, a forced
          // terrain update and an overlay rebuild follow so the screen matches the change.
          changed.type = "barren";
          qelReplacePhysicalPlanet(changed);
          enter_planet(v);
          qelUpdateTerrain(1, v.terrain, &v.camera, 1, 1);
          prepare_overlay(v);
        }
        break;
      case KeyEffect::None: break;
    }
  }
  int mx, my, buttons;
  platform::MouseRead(&mx, &my, &buttons);
  // last_mx is -1 until the first read, so no motion is applied from an unknown start. Tracking
  // continues with no button held, so pressing one does not cause a jump.
  if (last_mx >= 0 && buttons) apply_mouse(v.ctl, mx - last_mx, my - last_my, buttons);
  last_mx = mx;
  last_my = my;
  return true;
}

void wrap_position(Viewer& v) {
  if (!v.planet_entered) return;
  // The circumference in fine units: planet squares times kSquareFine.
  const int64_t c = int64_t(v.planet->size) * qel::kSquareFine;
  v.camera.fineX = wrap_fine(v.camera.fineX, c);
  v.camera.fineY = wrap_fine(v.camera.fineY, c);
}

void follow_terrain(Viewer& v) {
  const qel::LiveMap& live = qelLiveMap();
  const int cx = std::clamp(v.camera.x >> 19, 0, 255), cy = std::clamp(v.camera.y >> 19, 0, 255);
  // The ground is the cell's height plus 1. The camera is only raised to it, never pulled down,
  // and fineZ follows in thousandths: 3.5 gives 3500.
  const fixed ground = float_to_fixed(qel::cell_height(live.maps.heights[size_t(cy) * 256 + size_t(cx)]) + 1.0);
  if (v.camera.z < ground) {
    v.camera.z = ground;
    v.camera.fineZ = int32_t((int64_t(ground) * 1000) >> 16);
  }
}

void draw_marker(const Viewer& v) {
  const Marker m = camera_marker(v.camera, v.opt.low);
  platform::Surface& b = platform::BackBufferSurface();
  auto put = [&](int x, int y) {
    // Clipped to the back buffer, so a marker near an edge is cut off.
    if (x >= 0 && y >= 0 && x < b.width && y < b.height) b.pixels[size_t(y) * size_t(b.pitch) + size_t(x)] = 13;
  };
  // The heading line, then the dot over its start.
  const int steps = std::max(std::abs(m.to_x - m.x), std::abs(m.to_y - m.y));
  // steps is the longer axis, so each pixel of the line is hit. When both ends coincide, steps is
  // 0 and the guards avoid dividing by it.
  for (int i = 0; i <= steps; ++i)
    put(m.x + (steps ? (m.to_x - m.x) * i / steps : 0), m.y + (steps ? (m.to_y - m.y) * i / steps : 0));
  put(m.x, m.y);
  put(m.x + 1, m.y);
  put(m.x, m.y + 1);
  put(m.x + 1, m.y + 1);
}

// Each frame runs in a fixed order: input, camera update, wrap, follow, terrain update, scan,
// overlay, marker, swap, clear, then the HUD. The HUD is drawn into the freshly cleared buffer, so
// it shows in the next swapped frame.
void flight(Viewer& v) {
  FrameLog log;
  int last_mx = -1, last_my = -1;
  for (;;) {
    log.begin_frame();
    const uint32_t start = platform::TimerRead();
    if (!read_input(v, last_mx, last_my)) break;
    v.camera.yaw = v.ctl.yaw;
    v.camera.pitch = v.ctl.pitch;
    v.camera.roll = v.ctl.roll;
    v.camera.speed = v.ctl.speed;
    k3dSettings().renderMode = v.ctl.render_mode;
    k3dUpdateCamera(&v.camera);
    // The rates are per-frame amounts. Zeroing both copies makes each mouse move or key press turn
    // the camera once.
    v.camera.yaw = v.camera.pitch = v.camera.roll = 0;
    v.ctl.yaw = v.ctl.pitch = v.ctl.roll = 0;
    wrap_position(v);
    if (v.opt.follow) follow_terrain(v);
    bool reloaded = false, band_changed = false;
    if (v.planet_entered) {
      // The band is read before and after the update to learn whether this frame changed it, for
      // the log.
      const int band = qelPlanetView().band;
      reloaded = qelUpdateTerrain(1, v.terrain, &v.camera, 1, 0) != 0;
      band_changed = qelPlanetView().band != band;
      // A reload means the live map changed, so the cockpit map is rebuilt to match.
      if (reloaded) prepare_overlay(v);
    } else if (qelPlanetView().climate) {
      qelUpdateTerrain(1, v.terrain, &v.camera, 0, 0);
    }
    PolyScan(&v.camera, &v.mode.viewport);
    if (!v.opt.low) {
      platform::Surface& b = platform::BackBufferSurface();
      if (v.ctl.cockpit) k3dBlitBitmap(v.overlay, b.pixels, size_t(b.pitch) * size_t(b.height));
      draw_marker(v);
    }
    platform::BufferSwap();
    platform::ClearBackBuffer(2, 191);
    // At least 1, so the fps division below never divides by zero.
    const uint32_t took = std::max<uint32_t>(1, platform::TimerRead() - start);
    v.total_ms += took;
    ++v.frames;
    v.fps = 1000.0 / took;
    if (!v.opt.low) draw_hud(v);
    log.end_frame(reloaded, band_changed);
  }
}

void kill_everything(Object3D* terrain) {
  // Index 0 is skipped and the terrain is spared. Only top-level instances are killed here.
  for (int i = 1; i < kK3dMaxInstances; ++i)
    if (Object3D* in = k3dGetInstance(i); in && in != terrain && (in->flags & kObjTopLevel)) k3dKillInstance(in, 1);
  for (int i = 1; i < kK3dMaxObjects; ++i)
    if (Object3D* o = k3dGetObject(i); o && o != terrain) {
      ConsolePrintf("Remainder Object: %d\n", i);
      k3dKillObject(o);
    }
}

void exit_statistics(Viewer& v) {
  k3dCloseLog();
  kill_everything(v.terrain);
  // The terrain record was built here, not instanced from an object: it has
  // no original to kill it through, so it is freed directly.
  k3dClearDatabases();
  v.terrain = nullptr;
  ConsolePrintf("\n");
  // Zero frames give 0 and print a rate of 0.00 instead of dividing by zero.
  const double avg_ms = v.frames ? double(v.total_ms) / double(v.frames) : 0;
  ConsolePrintf("Average display rate:                %2.2f frames per second\n", avg_ms > 0 ? 1000.0 / avg_ms : 0.0);
  ConsolePrintf("Average time per frame:              %d ms\n", int(avg_ms));
  ConsolePrintf("Number of terrain textures in cache: %d\n", qelTexturesCached());
  // Counted at 4096 bytes per cached texture.
  ConsolePrintf("Memory used by terrain textures:     %d\n", qelTexturesCached() * 4096);
  // The prompt is drawn only when a graphics mode is up. KeyWait runs either way.
  if (v.video) text(10, 460, 255, "Press any key to exit ...\n");
  platform::KeyWait();
}

}  // namespace

int run(int argc, char** argv) {
  // Static, so the viewer's state lives in one place for the whole run.
  static Viewer v;
  platform::v_InitVideo(0);
  ConsolePrintf("QELVIEW Terrain Viewer V%s\n", kViewerVersion);
  ConsolePrintf("Using Kaleo3D library V%s\n", kK3dVersion);
  ConsolePrintf("Using QEL library V%s\n", kQelVersion);
  k3dOpenLog(0);
  // The default light is made unit length before the first set_fog pushes it.
  normalise_light(v.ctl.light);
  Mfs_SetCache(256);
  qelConfigure(1, "orrendal.ini");

  // nothrow so that failure can be reported and the program quit with -1.
  v.terrain = new (std::nothrow) Object3D;
  if (!v.terrain) {
    ConsolePrintf("Memory allocation for RootObject failed!\n");
    quit(-1);
  }
  std::strcpy(v.terrain->name, "terrain");
  v.terrain->flags = kObjWorld;
  v.terrain->instanceCount = 0;
  k3dRegisterInstance(v.terrain);
  k3dRegisterObjects(v.terrain);

  std::vector<std::string> lines;
  v.opt = parse_options(argc, argv, lines);
  for (const std::string& l : lines) ConsolePrintf("%s", l.c_str());
  platform::SetTitle(base::strprintf("QELVIEW V%s", kViewerVersion).c_str());
  // "/dc" dumps the configuration and quits before any video mode or planet is set up.
  if (v.opt.dump) {
    qelDumpConfig();
    quit(0);
  }
  // Switched before set_fog, so fog starts from the low mode's 60.
  if (v.opt.low) {
    v.mode = kLow;
    v.ctl.far_distance = kLow.far_distance;
  }
  k3dSettings().projectionShift = v.mode.shift;
  set_fog(v);
  if (!v.opt.low) read_cockpit(v);

  qel::FoundObject found;
  if (v.opt.find_id) {
    // An unknown object id quits with 1. Its planet and position are used below.
    if (!qelFindObjectById(v.opt.object_id, &found)) {
      ConsolePrintf("locate %d failed!\n", v.opt.object_id);
      quit(1);
    }
    ConsolePrintf("located %d\n", v.opt.object_id);
    ConsolePrintf("pplanet:%s  mzone:%s object type:%s\n", found.planet.c_str(), found.mzone.c_str(),
                  found.type.c_str());
    // Grid square = fine position / kSquareFine.
    ConsolePrintf("Global grid position: %d,%d\n", int(found.x / qel::kSquareFine), int(found.y / qel::kSquareFine));
  }
  // An "e:" environment, unless "/xc" is given, is chosen ahead of "/mloc" and the planet list.
  // Only in this branch is an "m:" map file read.
  const bool environment = !v.opt.env_planet.empty() && !v.opt.xc;
  if (environment) {
    if (!qelSetEnvironment(1, v.opt.env_planet.c_str(), v.opt.env_climate.c_str()))
      qelFatal("Cannot set environment %s,%s", v.opt.env_planet.c_str(), v.opt.env_climate.c_str());
    if (!v.opt.map.empty()) qelReadQelFile(v.opt.map.c_str());
  } else if (v.opt.find_id) {
    v.planet = qelFindPhysicalPlanet(found.planet.c_str());
    if (!v.planet) qelFatal("Cannot retrieve physical planet descriptor");
    if (!qelFindPlanetType(v.planet->type.c_str())) qelFatal("Cannot retrieve planet type descriptor");
  } else if (!v.opt.xc) {
    v.planet = choose_planet();
    if (!qelFindPlanetType(v.planet->type.c_str())) qelFatal("Cannot retrieve planet type descriptor");
  }

  k3dDefaultCamera(&v.camera, 0, 0, 0);
  // The start position comes from the found object, or otherwise from these defaults.
  v.camera.fineX = v.opt.find_id ? int32_t(found.x) : 7000000;
  v.camera.fineY = v.opt.find_id ? int32_t(found.y) : 8000000;
  v.camera.fineZ = 20000;
  // 1016 map-local units is cell 127 (1016/8).
  v.camera.x = v.camera.y = 1016 * kFixOne;
  v.camera.z = 20 * kFixOne;
  if (v.planet) {
    enter_planet(v);
    // In normal mode without "/mloc", video starts early to show the overview. The planet is then
    // entered again at the chosen square.
    if (!v.opt.low && !v.opt.find_id) {
      set_video(v, kNormalMode, "QELVIEW: Video init failed!", -3);
      choose_start_square(v);
      enter_planet(v);
    }
  }
  // Replaces the default height with one from the live height map.
  if (v.planet_entered || environment) place_on_ground(v);
  if (v.opt.coords) {
    // "c:" values are in cells, since times 8 gives map-local units: x = 10 becomes 80.0, cell 10.
    // The projection shift is forced to 8 in either mode.
    v.camera.x = float_to_fixed(v.opt.x * 8);
    v.camera.y = float_to_fixed(v.opt.y * 8);
    v.camera.z = float_to_fixed(v.opt.z);
    k3dSettings().projectionShift = 8;
  }
  // Replaces the Controls default 0x1 | 0x4 for the flight.
  v.ctl.render_mode = kRenderFlat | kRenderTextures;
  k3dSettings().renderMode = v.ctl.render_mode;
  // The first terrain build before video and palette setup.
  if (v.planet_entered)
    qelUpdateTerrain(1, v.terrain, &v.camera, 1, 1);
  else if (environment)
    qelUpdateTerrain(1, v.terrain, &v.camera, 0, 1);
  if (!v.video) {
    // 8-bit full screen with "/f": the rasterizer writes bytes.
    const int m = v.opt.low ? kLowMode : v.opt.full_screen ? kFullScreenMode : kNormalMode;
    set_video(v, m, "Video init failed!", -2);
  }
  k3dBuildColourRamps();
  k3dBuildShadeTable();
  MemFile* pal = k3dMFSfopen("er_mod.pal", "rb");
  std::vector<uint8_t> colours(768);
  // The palette must be all 768 bytes; a missing or short file is fatal.
  if (!pal || k3dMFSfread(colours.data(), 1, 768, pal) != 768) qelFatal("Could not open palette file");
  k3dMFSfclose(pal);
  // A copy goes to the host only when host_path yields a location.
  if (auto host = base::host_path("default.pal")) base::write_file_atomic(*host, colours);
  platform::RealizePalette(colours.data());
  // The planet view's palette, when present, replaces the file's palette.
  if (!qelPlanetView().palette.empty()) platform::RealizePalette(qelPlanetView().palette.data());
  // Built after the terrain update, so the cockpit map shows the current live map.
  prepare_overlay(v);
  set_fog(v);
  platform::ClearBackBuffer(2, 191);

  flight(v);
  // Reached only after Escape ends the flight loop.
  exit_statistics(v);
  qelShutdown();
  platform::ExitProgram(0);
}

}  // namespace qelview
