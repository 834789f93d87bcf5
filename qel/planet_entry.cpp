// Entering a planet, its environment and climate, and the dynamic map
// reload that copies the parts of up to four sections under the camera into
// the live map.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/paths.h"
#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/scene.h"
#include "kaleo3d/texture.h"
#include "platform/video.h"
#include "qel/internal.h"
#include "qel/planet_internal.h"
#include "qel/terrain.h"

namespace {

// Banner line that frames the log sections of planet entry and map reload.
const char kRule[] = "==============================================================================\n";
// Fine units per cell of a section or the live map: 255 cells make the 2,040,000 fine units of a
// square.
constexpr int64_t kCellFine = 8000;
constexpr int kSquareCells = 255;  // a square is 2040 units: 255 cells of a section
// The live map's window reaches this far behind and ahead of the camera.
constexpr int64_t kWindowBehind = 1016000;

// The mutable planet view, used throughout this file.
QelPlanetView& view() { return qel::planet_view(); }

// Maps the path to a host path and reads at most max bytes. Nullopt when the path has no host form
// or the file is absent.
std::optional<std::vector<uint8_t>> read_plain(const std::string& dos_path, size_t max) {
  auto host = base::host_path(dos_path);
  if (!host || !base::file_exists(*host)) return std::nullopt;
  return base::read_file(*host, max);
}

// A file under the primary path, else under the alternate path.
std::optional<std::vector<uint8_t>> read_primary_or_alternate(const std::string& rel, size_t max) {
  if (auto b = read_plain(qelPaths().primary + rel, max)) return b;
  return read_plain(qelPaths().alternate + rel, max);
}

// Style 1 reads a PCX picture with its own palette from the "ste" folder. Every other style reads
// a ".plt" picture with a separate palette named by gbmpal. Both try the primary path before the
// alternate path. Any failure is fatal, so the result always has pixels and a 768-byte palette.
qel::Overview load_overview(const qel::PhysicalPlanet& p) {
  if (p.gbmstyle == 1) {
    K3dPicture pic;
    uint8_t pal[768];
    const std::string rel = "ste\\" + p.gbm + ".pcx";
    if (!k3dReadPCX((qelPaths().primary + rel).c_str(), &pic, pal) &&
        !k3dReadPCX((qelPaths().alternate + rel).c_str(), &pic, pal))
      qelFatal("Cannot load GBM");
    qel::Overview o;
    o.width = pic.width;
    o.height = pic.height;
    o.pixels = std::move(pic.texels);
    o.palette.assign(pal, pal + 768);
    return o;
  }
  // The 1 MiB cap is well above the 131,328 bytes parse_plt needs.
  auto plt = read_primary_or_alternate("ste\\" + p.gbm + ".plt", size_t(1) << 20);
  auto o = plt ? qel::parse_plt(*plt) : std::nullopt;
  if (!o) qelFatal("Cannot load GBM");
  auto pal = read_primary_or_alternate("ste\\" + p.gbmpal + ".pal", 4096);
  // Only the first 768 bytes are used, so longer palette files are accepted.
  if (!pal || pal->size() < 768) qelFatal("Cannot load GBM palette");
  o->palette.assign(pal->begin(), pal->begin() + 768);
  return *o;
}

// "qel\" + name + ".pal" from the libraries; fatal when absent or short.
void load_climate_palette(const qel::Climate& c) {
  const std::string rel = "qel\\" + c.palette + ".pal";
  MemFile* f = k3dMFSfopen((qelPaths().primary + rel).c_str(), "rb");
  if (!f) f = k3dMFSfopen((qelPaths().alternate + rel).c_str(), "rb");
  std::vector<uint8_t> pal(768);
  // Exactly 768 bytes must be read. The file is closed before the fatal path so it is released on
  // both outcomes.
  bool ok = f && k3dMFSfread(pal.data(), 1, 768, f) == 768;
  if (f) k3dMFSfclose(f);
  if (!ok) qelFatal("Could not load palette: %s", c.palette.c_str());
  // The palette is applied to the display before the view keeps its copy.
  platform::RealizePalette(pal.data());
  view().palette = std::move(pal);
}

// Modulo that is never negative, for positions behind the origin. Example: wrap(-1000, 20,400,000)
// is 20,399,000. A non-positive circumference gives 0.
int64_t wrap(int64_t v, int64_t c) { return c > 0 ? ((v % c) + c) % c : 0; }

// One part of a section copied into the live map: destination cells
// [dx0, dx1) x [dy0, dy1) show section cells from (sx, sy) on.
struct Part {
  int dx0, dy0, dx1, dy1;
  int sx, sy;
};

// Copies one Part cell by cell from the section slot into the live map. Each cell carries its
// texture number, colour and height, the extended texture record when there is one, and, when
// objects are on, its placements. Placements are moved to their destination cell and given region
// or planet overrides and a live id.
void do_data_transfer(const qel::SectionSlot& s, int map, int gx, int gy, int tile, const Part& part,
                      const qel::Region* region) {
  qelLog("\n$DMR$  map %d data transfer: locals x1:%d,y1:%d,x2:%d,y2:%d\n", map, part.dx0, part.dy0, part.dx1 - 1,
         part.dy1 - 1);
  qelLog("$DMR$ globals: x:%d y:%d global map:%d tile:%d\n", gx, gy, map, tile);
  // Parts that start past the live map's last cell or have no width or height are skipped. Such
  // parts arise when a split falls at a window edge.
  if (part.dx0 > qel::kMapCells - 1 || part.dy0 > qel::kMapCells - 1 || part.dx1 <= part.dx0 ||
      part.dy1 <= part.dy0) {
    qelLog("$DMR$ nothing to do!\n");
    return;
  }
  qel::LiveMap& live = qelLiveMap();
  const qel::PhysicalPlanet* planet = view().planet;
  const bool objects = qelObjectsEnabled();
  for (int dy = part.dy0; dy < part.dy1; ++dy)
    for (int dx = part.dx0; dx < part.dx1; ++dx) {
      const int cx = part.sx + dx - part.dx0, cy = part.sy + dy - part.dy0;
      // Both the section and the live map are stored row by row with a stride of kMapCells cells.
      const size_t from = size_t(cy) * qel::kMapCells + size_t(cx), to = size_t(dy) * qel::kMapCells + size_t(dx);
      const uint16_t number = s.maps.textures[from];
      live.maps.textures[to] = number;
      live.maps.colours[to] = s.maps.colours[from];
      live.maps.heights[to] = s.maps.heights[from];
      // Texture numbers above 2047 need an extended record. It is looked up by the section cell's
      // key and stored again under the live cell's key (dy * 256 + dx).
      if (number > 2047) {
        auto it = s.ext.find(qel::ext_texture_key(cx, cy));
        if (it == s.ext.end()) qelFatal("DoDataTransfer(): Extended texture not found, id,x,y:%d,%d,%d", number, cx, cy);
        qel::ExtTexture t = it->second;
        t.key = qel::live_ext_key(dx, dy);
        live.ext[t.key] = t;
      }
      // With objects off, only the maps and extended textures are copied.
      if (!objects) continue;
      for (const qel::Placement& src : s.grid.cell(cx, cy)) {
        qel::Placement p = src;
        // Positions are 16.16 fixed point with 8 units per cell. Only the offset inside the cell
        // is kept. Example: cx 10 and X 83.5 give 3.5, which at dx 200 becomes 1603.5.
        const int32_t in_cell_x = p.frame[qel::kFramePosX] - ((cx * 8) << 16);
        const int32_t in_cell_y = p.frame[qel::kFramePosY] - ((cy * 8) << 16);
        p.frame[qel::kFramePosX] = ((dx * 8) << 16) + in_cell_x;
        p.frame[qel::kFramePosY] = ((dy * 8) << 16) + in_cell_y;
        // A region's fields override when they are not -1. The planet's kv_race applies only
        // outside any region, and only when it is non-zero.
        if (region) {
          if (region->kv_race != -1) p.kv_race = region->kv_race;
          if (region->kv_caste != -1) p.kv_caste = region->kv_caste;
          if (region->kv_skill != -1) p.kv_skill = region->kv_skill;
        } else if (planet && planet->kv_race != 0) {
          p.kv_race = planet->kv_race;
        }
        // Without a planet the seed is 0.
        p.id = qel::live_placement_id(planet ? planet->seed : 0, map, src.id);
        qelLog("$DMR$ transfer .qel object:%s  ", p.type.c_str());
        qelLog("obj.id:%d obj.x:%d  obj.y:%d  mapx:%d mapy:%d\n", p.id, p.frame[qel::kFramePosX] >> 16,
               p.frame[qel::kFramePosY] >> 16, dx, dy);
        // Insert refuses and logs placements whose cell lies outside the live map.
        live.grid.insert(dx, dy, p);
      }
    }
}

}  // namespace

namespace qel {

QelPlanetView& planet_view() {
  // One view for the whole process, created on first use.
  static QelPlanetView v;
  return v;
}

void free_planet_state() {
  // The view is reset before the texture and terrain object states are freed.
  planet_view() = QelPlanetView{};
  free_texture_state();
  forget_terrain_object();
}

}  // namespace qel

const QelPlanetView& qelPlanetView() { return view(); }

const qel::Climate* qelClimateOfSquare(int gx, int gy) {
  (void)gx;
  const QelPlanetView& v = view();
  if (!v.planet || !v.type || v.type->climates.empty()) return nullptr;
  // Uses the square's centre, so a square is never split between two bands.
  const int64_t centre = int64_t(gy) * qel::kSquareFine + qel::kSquareFine / 2;
  int band = qel::climate_band(v.planet->size, int(v.type->climates.size()), centre);
  // Can still be null when the type lists a climate that has no climate record for that type.
  return qelFindClimate(v.type->climates[size_t(band)].c_str(), v.type->type.c_str());
}

// Both checks come before any change, so a 0 return leaves the live map, palette and view as they
// were. After they pass, the steps run in order: the type's first height map is read into the live
// map, then the palette is loaded, then the view is updated. Either of the first two steps can be
// fatal.
int qelSetEnvironment(int, const char* planetType, const char* climate) {
  const qel::PlanetType* type = qelFindPlanetType(planetType);
  if (!type || std::find(type->climates.begin(), type->climates.end(), climate) == type->climates.end()) return 0;
  const qel::Climate* c = qelFindClimate(climate, planetType);
  if (!c) return 0;
  if (type->maps.empty()) qelFatal("qelSetEnvironment(): could not read map file");
  qelReadQelFile(type->maps[0].c_str());
  load_climate_palette(*c);
  QelPlanetView& v = view();
  v.type = type;
  v.climate = c;
  auto it = std::find(type->climates.begin(), type->climates.end(), climate);
  // The band is the climate's position in the type's list. With duplicate names it is the first
  // position.
  v.band = int(it - type->climates.begin());
  // Emptying the texture table makes texels be built again, on first use, under the new climate.
  qel::clear_texture_table();
  return 1;
}

// Unlike qelSetEnvironment, this takes a band number within the current type and does not read a
// map file. An out-of-range number or a missing record is fatal.
void qelSetClimate(int, int n) {
  QelPlanetView& v = view();
  const qel::Climate* c = nullptr;
  if (v.type && n >= 0 && size_t(n) < v.type->climates.size())
    c = qelFindClimate(v.type->climates[size_t(n)].c_str(), v.type->type.c_str());
  if (!c) qelFatal("qelSetClimate(): invalid climate number <%d>", n);
  load_climate_palette(*c);
  v.climate = c;
  v.band = n;
  qel::clear_texture_table();
}

void qelEnterPhysicalPlanet(int thread, const char* planetName, Frame3D* camera) {
  qelLog("%s", kRule);
  qelLog("$EPP$  Entering Physical Planet: %s\n", planetName);
  qelLog("%s", kRule);
  const qel::PhysicalPlanet* planet = qelFindPhysicalPlanet(planetName);
  if (!planet) planet = qelFindPhysicalPlanet("default");
  if (!planet) qelFatal("qelEnterPhysicalPlanet(): could not find PPlanet Descriptor");
  if (planet->size <= 0) qelFatal("qelEnterPhysicalPlanet(): planet %s has no size", planet->name.c_str());
  QelPlanetView& v = view();
  v.planet = planet;
  // Must come before qelSetEnvironment: qelReadQelFile takes placements' kv_race from the
  // terrain's current planet.
  qelSetCurrentPlanet(planet);
  v.overview = load_overview(*planet);
  const qel::PlanetType* type = qelFindPlanetType(planet->type.c_str());
  if (!type) qelFatal("qelEnterPhysicalPlanet(): could not find Planet Descriptor");
  const int climates = int(type->climates.size());
  // The band comes from the camera's fine Y before it is re-centred.
  const int band = qel::climate_band(planet->size, climates, camera->fineY);
  // Short-circuit: with no climates, the list is not indexed and the call is fatal.
  if (climates == 0 || !qelSetEnvironment(thread, type->type.c_str(), type->climates[size_t(band)].c_str()))
    qelFatal("qelEnterPhysicalPlanet(): planet type %s has no climate for band %d", type->type.c_str(), band);
  v.squares = qel::build_square_table(*planet, *type, v.overview);
  // Example: fog 3 gives a fog band of 40.
  k3dSettings().fogBand = float_to_fixed(planet->fog * 10.0 + 10.0);
  // 1016 units is 127 cells of 8 units, the camera's place in the window that qelReloadMap builds
  // from kWindowBehind.
  camera->x = camera->y = 1016 * kFixOne;
  // Fine units are thousandths of a unit.
  camera->z = float_to_fixed(camera->fineZ / 1000.0);
  // Drops the placements that qelSetEnvironment's map read put in the live grid. Without this,
  // they would stay next to the sections' placements.
  if (qelObjectsEnabled()) qelLiveMap().grid.remove_all();
  qelReloadMap(camera);
}

// Rebuilds the live map around the camera. The window origin lies kWindowBehind before the camera
// on each axis and wraps round the planet. This origin fixes the two squares per axis, and so the
// four corner tiles. Each tile's square table value names a section, which is read through the
// section cache and copied by do_data_transfer. After that, the origin is recorded and the terrain
// object is invalidated.
void qelReloadMap(const Frame3D* camera) {
  qelLog("%s", kRule);
  qelLog("Dynamic Map Reload Start\n");
  qelLog("%s", kRule);
  QelPlanetView& v = view();
  if (!v.planet || !v.type || v.squares.empty()) qelFatal("qelReloadMap(): no planet entered");
  const int size = v.planet->size;
  const int64_t circ = int64_t(size) * qel::kSquareFine;
  // Example: fine X 3,000,000 gives origin 1,984,000, which is square 0, cell 248. splitx is then
  // 7: cells 248..254 of square 0 fill columns 0..6, and square 1 fills the rest from its cell 0.
  const int64_t ox = wrap(int64_t(camera->fineX) - kWindowBehind, circ);
  const int64_t oy = wrap(int64_t(camera->fineY) - kWindowBehind, circ);
  // 256 cells always span two squares along each axis: the first square's
  // cells from the window's first on, then the next square's from its 0.
  const int gx0 = int(ox / qel::kSquareFine), gy0 = int(oy / qel::kSquareFine);
  const int cx0 = int((ox % qel::kSquareFine) / kCellFine), cy0 = int((oy % qel::kSquareFine) / kCellFine);
  const int splitx = kSquareCells - cx0, splity = kSquareCells - cy0;
  // Wraps the second square across the seam. With size 10, an origin in square 9 pairs it with
  // square 0.
  const int gx1 = (gx0 + 1) % size, gy1 = (gy0 + 1) % size;
  struct Corner {
    int gx, gy;
    Part part;
  } const corners[4] = {
      {gx0, gy0, {0, 0, splitx, splity, cx0, cy0}},
      {gx1, gy0, {splitx, 0, qel::kMapCells, splity, 0, cy0}},
      {gx0, gy1, {0, splity, splitx, qel::kMapCells, cx0, 0}},
      {gx1, gy1, {splitx, splity, qel::kMapCells, qel::kMapCells, 0, 0}},
  };
  qel::LiveMap& live = qelLiveMap();
  // Cleared once, before all four tiles, because each transfer adds its own records.
  live.ext.clear();
  for (int tile = 0; tile < 4; ++tile) {
    const Corner& c = corners[tile];
    // The square table is row by row, size squares wide.
    const int value = v.squares[size_t(c.gy) * size_t(size) + size_t(c.gx)];
    std::string name = qel::section_name(*v.planet, *v.type, value);
    // No such entry: the section reader's own fallback section.
    if (name.empty()) name = "default";
    const qel::Region* region = qel::region_at(*v.planet, c.gx, c.gy);
    if (region) qelLog("region override: gridX:%d gridY:%d\n", c.gx, c.gy);
    // Each slot is used before the next read, since a later cache miss can reuse the same slot.
    const qel::SectionSlot* s = qelReadGlobalSection(name.c_str());
    do_data_transfer(*s, value, c.gx, c.gy, tile, c.part, region);
  }
  // Recorded only after all four tiles were copied.
  v.origin_x = ox;
  v.origin_y = oy;
  ++v.reloads;
  ++live.load_count;
  // Makes the next update rebuild the terrain and local objects on the new map.
  qel::invalidate_terrain_object();
  qelLog("%s", kRule);
  qelLog("Dynamic Map Reload Finished\n");
  qelLog("%s", kRule);
}
