// The object editor's folder and scene:
//   editor/zaruded.ini  (work_dir=..\objects, objtex=..\objtex, video_mode=6)
//   editor/DEFAULT.PAL  (256 six-bit colour triples: 16 base colours, then
//                        ramps dark to bright)
//   editor/STDFONT.3D   (a stroke font on a 16-segment layout)
//   objects/NONAME.3D   (the scene the editor opens: a box, a house and a
//                        wall placed as instances of their files, and a few
//                        faces in the base colours)
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdemo/demo.h"
#include "vokedit/db/database.h"

namespace mkdemo {

namespace {

using vokedit::Database;
using vokedit::GroupPoint;

struct Rgb {
  int r, g, b;
};

// The 16 base colours of the editor's shading table, 6-bit.
constexpr Rgb kBase[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
                           {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                           {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

struct Ramp {
  int first, count;
  Rgb bright;
};
// The ramps the shading tables walk: grey, red, yellow, green, blue, then
// nine of 16 (brick, orange, white, brown, light blue, cyan, purple, olive,
// pink).
constexpr Ramp kRamps[] = {{16, 48, {63, 63, 63}},  {64, 16, {63, 10, 8}},   {80, 16, {63, 60, 12}},
                           {96, 8, {16, 63, 16}},   {104, 8, {20, 28, 63}},  {112, 16, {58, 24, 14}},
                           {128, 16, {63, 40, 8}},  {144, 16, {63, 63, 60}}, {160, 16, {44, 30, 16}},
                           {176, 16, {30, 44, 63}}, {192, 16, {16, 60, 60}}, {208, 16, {44, 20, 60}},
                           {224, 16, {44, 48, 16}}, {240, 16, {63, 36, 48}}};

std::vector<uint8_t> palette() {
  std::vector<uint8_t> pal(768, 0);
  for (int i = 0; i < 16; ++i) {
    pal[size_t(i * 3)] = uint8_t(kBase[i].r);
    pal[size_t(i * 3 + 1)] = uint8_t(kBase[i].g);
    pal[size_t(i * 3 + 2)] = uint8_t(kBase[i].b);
  }
  for (const Ramp& r : kRamps)
    for (int i = 0; i < r.count; ++i) {
      // From a sixth of the colour up to the colour itself.
      const int num = r.count / 6 + i + 1, den = r.count / 6 + r.count;
      const int at = (r.first + i) * 3;
      pal[size_t(at)] = uint8_t(r.bright.r * num / den);
      pal[size_t(at + 1)] = uint8_t(r.bright.g * num / den);
      pal[size_t(at + 2)] = uint8_t(r.bright.b * num / den);
    }
  for (int c = 0; c < 3; ++c) pal[size_t(255 * 3 + c)] = 63;
  return pal;
}

// The 16-segment layout in a cell of 12000 x 18000 font units (y down):
// corner and middle points of a 9000 x 14000 box, and two dots.
constexpr int64_t kCellW = 12000, kCellH = 18000;
struct Seg {
  char name;
  int x1, y1, x2, y2;
};
constexpr int L = 1500, C = 6000, R = 10500, T = 2000, M = 9000, B = 16000;
constexpr Seg kSegments[] = {
    {'a', L, T, C, T}, {'b', C, T, R, T}, {'c', R, T, R, M}, {'d', R, M, R, B}, {'e', R, B, C, B},
    {'f', C, B, L, B}, {'g', L, B, L, M}, {'h', L, M, L, T}, {'k', L, T, C, M}, {'m', C, T, C, M},
    {'n', R, T, C, M}, {'p', L, M, C, M}, {'q', C, M, R, M}, {'r', L, B, C, M}, {'s', C, M, C, B},
    {'t', R, B, C, M}, {'z', 5500, 14500, 6500, 15500}, {'y', 5500, 5000, 6500, 6000}};

struct GlyphDef {
  char c;
  const char* segments;
};
constexpr GlyphDef kGlyphs[] = {
    {'0', "abcdefghnr"}, {'1', "cdn"},       {'2', "abcqpgfe"},  {'3', "abcdefq"},    {'4', "hpqcd"},
    {'5', "abhpqdef"},   {'6', "abhgfedqp"}, {'7', "abcd"},      {'8', "abcdefghpq"}, {'9', "abchpqdef"},
    {'A', "abcdghpq"},   {'B', "abcdefmsq"}, {'C', "abhgfe"},    {'D', "abcdefms"},   {'E', "abhgfep"},
    {'F', "abhgp"},      {'G', "abhgfedq"},  {'H', "hgcdpq"},    {'I', "abmsfe"},     {'J', "cdefg"},
    {'K', "hgpnt"},      {'L', "hgfe"},      {'M', "hgcdkn"},    {'N', "hgcdkt"},     {'O', "abcdefgh"},
    {'P', "abchgpq"},    {'Q', "abcdefght"}, {'R', "abchgpqt"},  {'S', "abhpqdef"},   {'T', "abms"},
    {'U', "hgfedc"},     {'V', "hgrn"},      {'W', "hgcdrt"},    {'X', "kntr"},       {'Y', "kns"},
    {'Z', "abnrfe"},     {'-', "pq"},        {'+', "pqms"},      {'/', "nr"},         {'\\', "kt"},
    {'*', "kntrpqms"},   {'=', "pqfe"},      {'_', "fe"},        {'(', "nt"},         {')', "kr"},
    {'<', "nt"},         {'>', "kr"},        {'[', "ahgf"},      {']', "bcde"},       {'.', "z"},
    {':', "yz"},         {',', "r"},         {'|', "ms"},        {'\'', "m"},         {'"', "hm"},
    {'!', "mz"},         {'?', "abcqz"},     {'#', "cdmspq"},    {'%', "nrhd"},       {'^', "rt"},
    {'`', "k"},          {'@', "abcdefgq"},  {'$', "abhpqdefms"}, {'&', "akrspq"},    {'~', "kn"},
    {'{', "apmsfh"},     {'}', "bqmsec"}};

const Seg* segment(char name) {
  for (const Seg& s : kSegments)
    if (s.name == name) return &s;
  return nullptr;
}

bool write_font(const Demo& d) {
  Database db;
  db.message = [](const std::string& m) { std::fprintf(stderr, "mkdemo: %s\n", m.c_str()); };
  db.console = [](const std::string&) {};
  db.current_colour = 15;
  auto line = [&](GroupPoint a, GroupPoint b, const std::string& name) {
    db.current_identifier = name;
    const GroupPoint p[2] = {a, b};
    vokedit::db_add_outline(db, p);
  };
  line({0, 0, 0}, {0, int32_t(kCellH), 0}, "height");
  line({0, 0, 0}, {int32_t(kCellW), 0, 0}, "width");
  auto add_glyph = [&](int c, const char* segs) {
    const int32_t cx = int32_t((c % 16) * kCellW), cy = int32_t(((c - 32) / 16) * kCellH);
    for (const char* s = segs; *s; ++s) {
      const Seg* g = segment(*s);
      line({cx + g->x1, cy + g->y1, 0}, {cx + g->x2, cy + g->y2, 0}, std::string(1, char(c)));
    }
  };
  for (const GlyphDef& g : kGlyphs) {
    add_glyph(static_cast<unsigned char>(g.c), g.segments);
    // Lower case letters take the capitals' shapes.
    if (g.c >= 'A' && g.c <= 'Z') add_glyph(g.c - 'A' + 'a', g.segments);
  }
  return write_demo_file(d, "editor/STDFONT.3D", vokedit::file_bytes(db));
}

bool write_scene(const Demo& d) {
  Database db;
  db.message = [](const std::string& m) { std::fprintf(stderr, "mkdemo: %s\n", m.c_str()); };
  db.console = [](const std::string&) {};
  auto face = [&](std::vector<GroupPoint> p, int32_t colour, const char* name) {
    p.push_back(p.front());
    db.current_colour = colour;
    db.current_identifier = name;
    vokedit::db_add_outline(db, p);
  };
  // Ground, a pond and a sign, each facing up or towards the front view.
  face({{-9000, -5000, -100}, {-9000, 6000, -100}, {11000, 6000, -100}, {11000, -5000, -100}}, 2, "");
  face({{-3500, 3500, -50}, {-3500, 5000, -50}, {-1500, 5000, -50}, {-1500, 3500, -50}}, 1, "POND");
  face({{-3000, -3500, 0}, {-1000, -3500, 0}, {-1000, -3500, 1500}, {-3000, -3500, 1500}}, 4, "SIGN");
  face({{-2500, -3600, 1600}, {-1500, -3600, 1600}, {-2000, -3600, 2400}}, 14, "");
  struct Placed {
    const char* file;
    GroupPoint at;
    const char* name;
  } placed[] = {{"BOX.3D", {-6500, 0, 1000}, "BOX"}, {"HOUSE.3D", {0, -1500, 0}, "HOUSE"},
                {"WALL.3D", {6000, -1000, 0}, "WALL"}};
  for (const Placed& p : placed) {
    if (!vokedit::group_create(db, *db.root, p.file, true)) return false;
    vokedit::InstanceRecord rec;
    rec.at = vokedit::group_group_add_point(db, p.at.x, p.at.y, p.at.z, true);
    rec.use = p.file;
    db.current_colour = 15;
    vokedit::group_add_instance(db, rec, p.name);
  }
  return write_demo_file(d, "objects/NONAME.3D", vokedit::file_bytes(db));
}

}  // namespace

bool write_editor(const Demo& d) {
  const std::vector<uint8_t> pal = palette();
  return write_demo_text(d, "editor/zaruded.ini", "work_dir=..\\objects\nobjtex=..\\objtex\nvideo_mode=6\n") &&
         write_demo_file(d, "editor/DEFAULT.PAL", pal) && write_font(d) && write_scene(d);
}

}  // namespace mkdemo
