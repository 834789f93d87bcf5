// The passes over "objects.cfg" with a hand-made object source.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "qel/config.h"
#include "qelmark/mark.h"

namespace {

using qelmark::Options;

// Unknown names throw instead of ending the program, so tests can catch them. sub_offsets uses
// at(), which also throws.
struct Fake {
  std::map<std::string, std::array<int32_t, 9>> extents{
      {"HUT", {-1, 1, -2, 2, 0, 3, 2, 4, 3}}, {"BOX", {-5, 5, -5, 5, 0, 10, 10, 10, 10}}, {"TOWER", {0, 0, 0, 0, 0, 9, 0, 0, 9}}};
  // BASE has seven offsets with (1,2) repeated, so six are written. HUT's empty list gives no
  // tcoords entry.
  std::map<std::string, std::vector<std::pair<int32_t, int32_t>>> offsets{
      {"BASE", {{1, 2}, {3, 4}, {1, 2}, {5, 6}, {7, 8}, {9, 10}, {11, 12}}}, {"DEPOT", {{-7, 0}, {7, 0}}}, {"HUT", {}}};
  std::map<std::string, uint32_t> flags{{"HUT", 0}, {"BOX", 0}, {"TOWER", 0}, {"BASE", qel::kObjIoo},
                                        {"DEPOT", qel::kObjIoo}};
  std::string console;
  qelmark::ObjectSource source() {
    qelmark::ObjectSource s;
    s.extents = [this](const std::string& t) {
      if (!extents.count(t)) throw std::runtime_error("no object " + t);
      return extents.at(t);
    };
    s.sub_offsets = [this](const std::string& t) { return offsets.at(t); };
    s.descriptor_flags = [this](const std::string& t) {
      if (!flags.count(t)) throw std::runtime_error("cannot retrieve desriptor for " + t);
      return flags.at(t);
    };
    s.print = [this](const std::string& text) { console += text; };
    return s;
  }
};

// HUT has type_id 4 and an extents entry. BOX has a zero type_id and no extents. TOWER has a
// commented "type_id=0" before its type line.
const char kCfg[] =
    "; objects\n"
    "[object]\ntype=HUT\ntype_id=4\nclass=static\nextents=1 1 1 1 1 1 1 1 1\n\n"
    "[object]\ntype=BOX\ntype_id=0\nclass=static\n\n"
    "[object]\n; type_id=0\ntype=TOWER\ntype_id=0\nclass=static\n"
    "[end]\n";

// Options with the given switches set.
Options with(std::initializer_list<bool Options::*> flags, std::string object = "") {
  Options o;
  // Each flag is set through its member pointer.
  for (auto f : flags) o.*f = true;
  o.object = std::move(object);
  return o;
}

struct Result {
  std::string out, console;
};

Result run(std::string_view input, Options o) {
  // A fresh Fake for each run makes the console start empty.
  Fake f;
  Result r;
  r.out = qelmark::mark_objects(input, o, f.source());
  r.console = f.console;
  return r;
}

TEST(Mark, NumbersTypeIds) {
  // Without /n only zero values are numbered, from 1 on, also after ';'.
  Result plain = run(kCfg, Options{});
  // Numbering trace: HUT's 4 stays, BOX's 0 becomes 1, the commented 0 becomes 2, and TOWER's 0
  // becomes 3.
  EXPECT_EQ(plain.out,
            "; objects\n"
            "[object]\ntype=HUT\ntype_id=4\nclass=static\nextents=1 1 1 1 1 1 1 1 1\n\n"
            "[object]\ntype=BOX\ntype_id=1\nclass=static\n\n"
            "[object]\n; type_id=2\ntype=TOWER\ntype_id=3\nclass=static\n"
            "[end]\n");
  EXPECT_EQ(plain.console,
            "Undefined type_id found, inserting 1...\nUndefined type_id found, inserting 2...\n"
            "Undefined type_id found, inserting 3...\n");
  Options n;
  n.renumber = true;
  // With renumber every entry is numbered in file order, HUT included, so the numbers run 1 to 4.
  Result all = run(kCfg, n);
  EXPECT_NE(all.out.find("type=HUT\ntype_id=1\n"), std::string::npos);
  EXPECT_NE(all.out.find("type=BOX\ntype_id=2\n"), std::string::npos);
  EXPECT_NE(all.out.find("; type_id=3\ntype=TOWER\ntype_id=4\n"), std::string::npos);
}

TEST(Mark, ExtentsForObjectsWithoutThem) {
  Options e;
  e.extents = true;
  // BOX's type_id comes after its type line, so it is inside the object and keeps 0. TOWER's
  // commented one comes before, so it becomes 1.
  Result r = run(kCfg, e);
  EXPECT_EQ(r.out,
            "; objects\n"
            "[object]\ntype=HUT\ntype_id=4\nclass=static\nextents=1 1 1 1 1 1 1 1 1\n\n"
            "[object]\ntype=BOX\ntype_id=0\nclass=static\n\nextents=-5 5 -5 5 0 10 10 10 10\n"
            "[object]\n; type_id=1\ntype=TOWER\ntype_id=0\nclass=static\nextents=0 0 0 0 0 9 0 0 9\n"
            "[end]\n");
  EXPECT_EQ(r.console,
            "Object HUT found ... extents entry exists ... skipping\n"
            "Object BOX found ... Object \"BOX\" has no extent info, inserting ...\n"
            "Undefined type_id found, inserting 1...\n"
            "Object TOWER found ... Object \"TOWER\" has no extent info, inserting ...\n");

  e.object = "HUT";
  // The named HUT is replaced with the fake's values even though it already had an entry.
  r = run(kCfg, e);
  EXPECT_NE(r.out.find("type=HUT\ntype_id=4\nclass=static\nextents=-1 1 -2 2 0 3 2 4 3\n\n"), std::string::npos);
  EXPECT_NE(r.console.find("inserting extent info for object \"HUT\"...\n"), std::string::npos);
  e.object.clear();
  // With /all and no name, HUT's existing entry is rewritten as well.
  e.force = true;
  r = run(kCfg, e);
  EXPECT_NE(r.out.find("extents=-1 1 -2 2 0 3 2 4 3\n"), std::string::npos);
  EXPECT_NE(r.console.find("forcing update of extent info...\n"), std::string::npos);

  // An object open at the end of the file gets its entry there.
  r = run("[object]\ntype=TOWER\nclass=static", with({&Options::extents}));
  EXPECT_EQ(r.out, "[object]\ntype=TOWER\nclass=static\nextents=0 0 0 0 0 9 0 0 9\n");
}

// HUT's flags are 0, so it is never an IOO object. BASE has no tcoords entry. DEPOT's entry has a
// continuation line.
const char kIoo[] =
    "[object]\ntype=HUT\nclass=static\n\n"
    "[object]\ntype=BASE\nflags=ioo\n\n"
    "[object]\ntype=DEPOT\nflags=ioo\ntcoords=1,1,\\\n  2,2,\n\n"
    "[end]\n";

TEST(Mark, OutlinesOfIooObjects) {
  // BASE's entry goes before DEPOT's "[object]". DEPOT's existing entry is kept without /all.
  Result r = run(kIoo, with({&Options::outline}));
  // Six distinct offsets (one repeated): four pairs, a backslash and a line end, two pairs.
  EXPECT_EQ(r.out,
            "[object]\ntype=HUT\nclass=static\n\n"
            "[object]\ntype=BASE\nflags=ioo\n\n"
            "tcoords=1,2,3,4,5,6,7,8,\\\n9,10,11,12,\n\n"
            "[object]\ntype=DEPOT\nflags=ioo\ntcoords=1,1,\\\n  2,2,\n\n"
            "[end]\n");
  EXPECT_EQ(r.console, "IOO Object BASE found ... creating tcoords entry ...\nIOO Object DEPOT found ... tcoords entry exists\n");

  // /all replaces the entry; its continuation lines go too.
  r = run(kIoo, with({&Options::force, &Options::outline}));
  EXPECT_NE(r.out.find("[object]\ntype=DEPOT\nflags=ioo\ntcoords=-7,0,7,0,\n\n[end]\n"), std::string::npos) << r.out;
  EXPECT_NE(r.console.find("tcoords entry exists\nremoving existing tcoords entry ...\ncreating tcoords entry ...\n"),
            std::string::npos);

  // A named object: only it, whatever its flags, and its entry replaced.
  r = run(kIoo, with({&Options::outline}, "DEPOT"));
  EXPECT_NE(r.out.find("flags=ioo\ntcoords=-7,0,7,0,\n\n[end]\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("tcoords=1,2"), std::string::npos);

  // Open at the end of the file; a descriptor that is missing ends the run.
  r = run("[object]\ntype=BASE\n", with({&Options::outline}));
  EXPECT_EQ(r.out, "[object]\ntype=BASE\ntcoords=1,2,3,4,5,6,7,8,\\\n9,10,11,12,\n\n");
  // NOBODY has no flags, so the fake throws through mark_objects.
  EXPECT_THROW(run("type=NOBODY\n", with({&Options::outline})), std::runtime_error);
}

TEST(Mark, KeepsLineEndsAndReadsLongLinesInPieces) {
  // The passes see LF only, and CR is put back because the first line ended in CR LF.
  Result r = run("[object]\r\ntype=BOX\r\ntype_id=0\r\n[end]\r\n", with({&Options::extents}));
  EXPECT_EQ(r.out, "[object]\r\ntype=BOX\r\ntype_id=0\r\nextents=-5 5 -5 5 0 10 10 10 10\r\n[end]\r\n");
  // The second 80-character piece of a long line is a line of its own.
  std::string long_line = "; " + std::string(78, 'x') + "type_id=0\n";
  r = run(long_line, Options{});
  EXPECT_EQ(r.out, "; " + std::string(78, 'x') + "type_id=1\n");
}

TEST(Mark, Options) {
  // "/x" is ignored and HUT becomes the object. The messages follow the order of the arguments.
  const char* args[] = {"qelmark", "/e", "HUT", "/all", "/copy", "/n", "/o", "/x"};
  Options o;
  std::string said;
  ASSERT_TRUE(qelmark::parse_options(8, const_cast<char**>(args), o, [&](const std::string& s) { said += s; }));
  EXPECT_TRUE(o.extents && o.force && o.auto_copy && o.renumber && o.outline);
  EXPECT_EQ(o.object, "HUT");
  EXPECT_EQ(said,
            "AutoExtents mode selected, calculating extents for objects without an extents entry\n"
            "ForceUpdate mode selected\nAutoCopy mode selected\n"
            "AutoNumber mode selected, renumbering all objects\nGetOutline mode selected\n");
  Options none;
  // With argc 1 the call returns false and prints nothing.
  EXPECT_FALSE(qelmark::parse_options(1, const_cast<char**>(args), none, [](const std::string&) {}));
}

}  // namespace
