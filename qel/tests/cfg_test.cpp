// The INI step and "qel.cfg" read from plain files (USE_MFS=0).
#include <gtest/gtest.h>

#include <functional>

#include "base/paths.h"
#include "mfs/library_format.h"
#include "mfs/mfs.h"
#include "qel/qel.h"
#include "qel/tests/qel_fixture.h"

namespace {

using qel::ConfigTables;

// Every test reads through this fixture, so a parse either returns an empty string after reaching
// the end of the file or returns the text of the fatal error that stopped it.
class CfgTest : public QelTest {
 protected:
  // Reads qel.cfg (and any included files already written).
  std::string read(std::string_view cfg) {
    put("qel.cfg", cfg);
    // The lambda needs no captures because the file name is fixed. Whatever fatal message the
    // parse raises becomes read()'s result, and later tests compare it with the expected text.
    return fatal_of([] { qelReadConfigFile("qel.cfg"); });
  }
};

// This is the smallest [planet] section the checks accept. Tests append other sections to it.
const char kPlanet[] = "[planet]\ntype=rocky\nclimate=cold\nmap=hm0\n";
// This is the smallest [physical_planet] section the checks accept. The failure table drops fog=
// from a copy of it to get the required-entry error, and appends gbm= without gbmpal= to get the
// gbmpal error.
const char kPPlanet[] = "[physical_planet]\nname=p\ntype=rocky\nsize=8\ntechlev=1\ndeflev=2\nseed=3\nfog=4\n";

TEST_F(CfgTest, ReadsEverySectionKindWithIncludesAndDefaults) {
  // The backslash carries tcoords= onto the next line, and the trailing commas add no pair, so six
  // numbers give three pairs. The two flags= lines combine (ioo and no_autogen give 3). The [end]
  // stops this file, so "never" is not read.
  put("extra.cfg",
      "[object]\ntype=hut\nclass=static\ntechlev=2\ntype_id=7\n"
      "extents=1 2 3 4 5 6 7 8 65536\n"
      "flags=ioo\nflags=no_autogen\ntcoords=1,2,3,4,\\\n  5,-6,\n"
      "[end]\n"
      "[object]\ntype=never\nclass=static\ntechlev=1\n");
  // An unknown section is kept as a foreign entry. Its value lines lose trailing spaces ("rain=1 "
  // becomes "rain=1"), and the line without '=' is dropped.
  put("more.ini", "[weather]\nrain=1 \nno equals here\nwind = 3\n");
  // file=extra finds extra.cfg, while file=more.ini is used as written. The main [end] drops
  // "ghost".
  ASSERT_EQ(read("; comment line\n"
                 "[planet]\ntype=rocky\nclimate=cold\nclimate=warm\nmap=hm0\nmap=hm1\n"
                 "[physical_planet]\nname=default\ntype=rocky\nsize=8\ntechlev=5 ; five\ndeflev=2\nseed=9\nfog=3\n"
                 "flags=no_autogen\nflags=floating_objects\nkv_race=4\ngbmstyle=1\n"
                 "mzone=base,2,3\nmzone=city,5,1\n"
                 "region=0,0,3,3,default,default,default,default,default\n"
                 "region=4,4,7,7,1,2,3,4,5,A region name that is longer than thirty-two\n"
                 "[climate]\ntype=cold\nplanet=rocky\npalette=pcold\nrock=rock\nsoil=soil\nvegetation=veg\n"
                 "water=water\nsite=1024,1025\n"
                 "[texture]\nname=ROCK\nbase=1\nmapto=green\nbase=2\nmapto=purple\nid=1024\ntransition=rtr\n"
                 "[include]\nfile=extra\n"
                 "[object]\ntype=tank\nclass=dynamic\nkv_class=3\ntechlev=1\nsite_tx=1024\ntag_colour=red\n"
                 "[include]\nfile=more.ini\n"
                 "[end]\n"
                 "[object]\ntype=ghost\nclass=static\ntechlev=1\n"),
            "");
  // Each ASSERT_EQ on a size guards the indexing that follows it.
  const ConfigTables& t = qelTables();
  ASSERT_EQ(t.planet_types.size(), 1u);
  // Repeated climate= and map= entries append in file order instead of replacing each other.
  EXPECT_EQ(t.planet_types[0].climates, (std::vector<std::string>{"cold", "warm"}));
  EXPECT_EQ(t.planet_types[0].maps, (std::vector<std::string>{"hm0", "hm1"}));

  ASSERT_EQ(t.planets.size(), 1u);
  const qel::PhysicalPlanet& p = t.planets[0];
  EXPECT_EQ(p.techlev, 5) << "a comment after the value";
  // no_autogen alone dumps as 0x20 (see the dump test), and floating_objects adds 0x01: 0x20 |
  // 0x01 = 0x21.
  EXPECT_EQ(p.flags, 0x21u);
  // With no gbm= or gbmpal=, both take "default".
  EXPECT_EQ(p.gbm, "default");
  EXPECT_EQ(p.gbmpal, "default");
  EXPECT_EQ(p.gbmstyle, 1);
  ASSERT_EQ(p.mzones.size(), 2u);
  EXPECT_EQ(p.mzones[1].name, "city");
  EXPECT_EQ(p.mzones[1].x, 5);
  EXPECT_EQ(p.mzones[1].y, 1);
  ASSERT_EQ(p.regions.size(), 2u);
  const qel::Region& d = p.regions[0];
  // The region line is x1,y1,x2,y2,race,caste,skill,techlev,deflev[,name]. A "default" column
  // takes the planet's value where the planet has one (kv_race 4, techlev 5, deflev 2), and -1 for
  // caste and skill, which the planet does not set.
  EXPECT_EQ(std::vector<int>({d.x2, d.kv_race, d.kv_caste, d.kv_skill, d.techlev, d.deflev}),
            std::vector<int>({3, 4, -1, -1, 5, 2}));
  EXPECT_EQ(p.regions[1].deflev, 5);
  // Region names keep only their first 32 characters.
  EXPECT_EQ(p.regions[1].name, "A region name that is longer tha");

  ASSERT_EQ(t.climates.size(), 1u);
  // site= takes two comma-separated ids, in order.
  EXPECT_EQ(t.climates[0].site[0], 1024);
  EXPECT_EQ(t.climates[0].site[1], 1025);

  ASSERT_EQ(t.textures.size(), 1u);
  const qel::TerrainTexture& x = t.textures[0];
  // Texture names are stored in lower case ("ROCK" becomes "rock").
  EXPECT_EQ(x.name, "rock");
  EXPECT_EQ(x.pair_count, 2);
  // Each base= pairs with the mapto= after it. The colour names come out as numbers: green is 160
  // and purple is 0.
  EXPECT_EQ(std::vector<int>({x.base[0], x.mapto[0], x.base[1], x.mapto[1]}), std::vector<int>({1, 160, 2, 0}));
  // Without size= or scale=, size is 6 and scale is 1. Size 6 is the log2 of a 64-texel side, so
  // the block is 1 << 12 = 4096 bytes.
  EXPECT_EQ(x.size, 6);
  EXPECT_EQ(x.scale, 1);
  EXPECT_EQ(x.id, 1024);

  // "never" follows the included file's [end]; "ghost" follows the main [end].
  ASSERT_EQ(t.objects.size(), 2u);
  const qel::ObjectType& hut = t.objects[0];
  EXPECT_EQ(hut.type_id, 7);
  // The ninth extents value is kept as given. The dump test divides the last three by 65536.
  EXPECT_EQ(hut.extents[8], 65536);
  EXPECT_EQ(hut.flags, 3u);
  // With no site_tx=, the value is 0xFFFF, which the dump prints as 65535.
  EXPECT_EQ(hut.site_tx, 0xFFFF);
  EXPECT_EQ(hut.tcoords, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {3, 4}, {5, -6}}));
  const qel::ObjectType& tank = t.objects[1];
  EXPECT_EQ(tank.class_name, "dynamic") << "kv_class= does not set class=";
  EXPECT_EQ(tank.kv_class, 3);
  EXPECT_EQ(tank.site_tx, 1024);
  EXPECT_EQ(tank.tag_colour, "red");
  // The classes table groups objects by class: index 0 holds the one static object and index 1 the
  // dynamic tank, as a pointer into objects.
  EXPECT_EQ(t.classes[0].size(), 1u);
  EXPECT_EQ(t.classes[1].size(), 1u);
  EXPECT_EQ(t.classes[1][0], &tank);

  ASSERT_EQ(t.foreign.size(), 1u);
  EXPECT_EQ(t.foreign[0].entity, "weather");
  EXPECT_EQ(t.foreign[0].lines, (std::vector<std::string>{"rain=1", "wind = 3"}));

  EXPECT_EQ(qelFindPhysicalPlanet("default"), &p);
  EXPECT_EQ(qelFindPlanetType("rocky"), &t.planet_types[0]);
  // A climate lookup needs both the climate type and the planet type to match.
  EXPECT_EQ(qelFindClimate("cold", "rocky"), &t.climates[0]);
  EXPECT_EQ(qelFindClimate("cold", "other"), nullptr);
  EXPECT_EQ(qelFindObjectType("tank"), &tank);
  EXPECT_EQ(qelFindObjectTypeById(7), &hut);
  // "ghost" lies after the main [end], so no lookup finds it.
  EXPECT_EQ(qelFindObjectType("ghost"), nullptr);

  // Replacement finds the planet by name. It returns false, and changes nothing checked here, when
  // no planet has that name.
  qel::PhysicalPlanet changed = p;
  changed.size = 16;
  EXPECT_TRUE(qelReplacePhysicalPlanet(changed));
  EXPECT_EQ(qelFindPhysicalPlanet("default")->size, 16);
  changed.name = "absent";
  EXPECT_FALSE(qelReplacePhysicalPlanet(changed));
}

TEST_F(CfgTest, SectionsAtTheEndOfAFileGetTheirChecks) {
  // A planet without gbm= at the end of the file still gets "default".
  ASSERT_EQ(read(std::string(kPlanet) + kPPlanet), "");
  EXPECT_EQ(qelTables().planets.at(0).gbm, "default");
  // An included file without [end] returns to the main file at its end.
  put("inc.cfg", "[object]\ntype=a\nclass=static\ntechlev=1\n");
  // The include key is not checked: x= works like file=. The included objects come first in the
  // table.
  ASSERT_EQ(read("[include]\nx=inc\n[object]\ntype=b\nclass=static\ntechlev=1\n"), "");
  ASSERT_EQ(qelTables().objects.size(), 2u);
  EXPECT_EQ(qelTables().objects[1].type, "b");
  // The required check applies at the end of an included file too.
  put("inc.cfg", "[object]\ntype=a\nclass=static\n");
  // The required-entry check for the last section also runs when an included file ends.
  EXPECT_EQ(read("[include]\nx=inc\n"), "ReadObject(): required cfg entry missing");
}

TEST_F(CfgTest, LongLinesAreReadInPieces) {
  // 80 characters a piece: the key that starts the second piece counts.
  std::string pad(80 - 11, 'x');
  // "tag_colour=" is 11 characters, so 11 + 69 = 80 fills the first piece exactly. "class=static"
  // starts the next piece and is read as an entry of its own, leaving the padding as the colour.
  ASSERT_EQ(read("[object]\ntag_colour=" + pad + "class=static\ntype=a\ntechlev=1\n"), "");
  EXPECT_EQ(qelTables().objects.at(0).class_name, "static");
  EXPECT_EQ(qelTables().objects.at(0).tag_colour, pad);
}

TEST_F(CfgTest, ConfigurationErrorsAreFatalWithTheirTexts) {
  struct Case {
    std::string cfg;
    std::string message;
  } cases[] = {
      {"[planet]\ntype=a\nclimate=c\n", "ReadPlanet(): required cfg entry missing"},
      {std::string(kPPlanet) + "gbm=g\n", "ReadPPlanet(): required cfg entry missing (gbmpal)"},
      {"[physical_planet]\nname=p\ntype=t\nsize=8\ntechlev=1\ndeflev=2\nseed=3\n",
       "ReadPPlanet(): required cfg entry missing"},
      {std::string(kPPlanet) + "flags=bouncy\n", "ReadPPlanet() configuration error: invalid flag"},
      {"[physical_planet]\nname=p\ntype=t\nsize=0\ntechlev=1\ndeflev=2\nseed=3\nfog=4\n",
       "ReadPPlanet() configuration error: invalid size 0"},
      {"[climate]\ntype=c\nplanet=p\npalette=x\nrock=r\nsoil=s\nvegetation=v\n",
       "ReadClimate(): required cfg entry missing"},
      {"[climate]\nsite=1024\n", "GetClimate(): second site texture entry is missing"},
      {"[texture]\nname=a\nbase=1\n", "ReadTexture(): required cfg entry missing"},
      {"[object]\ntype=a\nclass=static\n", "ReadObject(): required cfg entry missing"},
      {"[object]\ntype=a\nclass=b\ntechlev=1\ntcoords=1,2,3\n", "qelReadObject(): odd number of ioo_coords is invalid"},
      {"[include]\n", "Invalid [include] directive"},
      {"[include]\nfile=missing\n", "qelParseCfg1(): Cannot open included file"},
      // Faults of the unbounded tables: each limit names the section and key.
      {"[planet]\ntype=a\nmap=m\n"
       "climate=1\nclimate=2\nclimate=3\nclimate=4\nclimate=5\nclimate=6\nclimate=7\nclimate=8\nclimate=9\n",
       "qel.cfg [planet] climate= more than 8 entries"},
      {"[texture]\nname=a\nbase=1\nmapto=grey\nbase=2\nmapto=grey\nbase=3\nmapto=grey\nbase=4\nmapto=grey\nbase=5\n",
       "qel.cfg [texture] base= more than 4 entries"},
      {"[planet]\ntype=a-name-of-17-chars\n",
       "qel.cfg [planet] type= value \"a-name-of-17-chars\" is longer than 16 characters"},
      {"[object]\ntype=ninechars\n", "qel.cfg [object] type= value \"ninechars\" is longer than 8 characters"},
      {"[a foreign section name]\nx=1\n",
       "qel.cfg [foreign entry] name value \"a foreign section name\" is longer than 16 characters"},
  };
  // The cfg text streamed after a failed expectation shows which case broke.
  for (const Case& c : cases) EXPECT_EQ(read(c.cfg), c.message) << c.cfg;

  std::string maps = "[planet]\ntype=a\nclimate=c\n";
  for (int i = 0; i < 33; ++i) maps += "map=m" + std::to_string(i) + "\n";
  // Thirty-three maps are one more than the limit of 32.
  EXPECT_EQ(read(maps), "qel.cfg [planet] map= more than 32 entries");
  std::string mzones = kPPlanet;
  for (int i = 0; i < 65; ++i) mzones += "mzone=z" + std::to_string(i) + ",1,2\n";
  // Sixty-five mzones are one more than the limit of 64.
  EXPECT_EQ(read(mzones), "qel.cfg [physical_planet] mzone= more than 64 entries");
  std::string coords = "[object]\ntype=a\nclass=b\ntechlev=1\ntcoords=";
  for (int i = 0; i < 64; ++i) coords += "1,2,1,2,1,2,1,2,\\\n";
  // Each of the 64 continued lines adds four pairs, giving 256 in all. The extra "1,2" makes 257
  // and is rejected, while ending the value there keeps exactly 256.
  EXPECT_EQ(read(coords + "1,2\n"), "qelReadObject(): too many ioo_coords");
  EXPECT_EQ(read(coords + "\n"), "");
  EXPECT_EQ(qelTables().objects.at(0).tcoords.size(), 256u);
  // An [include] inside an included file.
  put("inner.cfg", "[include]\nx=inner\n");
  // An [include] inside an included file fails with the same message as an [include] with no
  // value.
  EXPECT_EQ(read("[include]\nx=inner\n"), "Invalid [include] directive");
  // A fatal error leaves no partial configuration.
  EXPECT_TRUE(qelTables().objects.empty());
  EXPECT_EQ(fatal_of([] { qelReadConfigFile("absent.cfg"); }), "qelConfigure: failed to open configuration file");
}

TEST_F(CfgTest, DumpWritesEveryTable) {
  ASSERT_EQ(read("[planet]\ntype=rocky\nclimate=cold\nclimate=warm\nmap=hm0\n"
                 "[physical_planet]\nname=p\ntype=rocky\nsize=8\ntechlev=1\ndeflev=2\nseed=3\nfog=4\nflags=no_autogen\n"
                 "gbm=g\ngbmpal=gp\nkv_race=6\nmzone=z,1,2\nregion=0,0,1,1,2,3,4,5,6\n"
                 "[climate]\ntype=cold\nplanet=rocky\npalette=pal\nrock=r\nsoil=s\nvegetation=v\nwater=w\n"
                 "[texture]\nname=r\nbase=16\nmapto=brown\nsize=7\n"
                 "[object]\ntype=hut\nclass=static\ntechlev=2\ntype_id=5\nextents=0 0 0 0 0 0 98304 65536 32768\n"
                 "altitude=3\nkv_race=1\n"
                 "[misc]\na=b\n"),
            "");
  // qelDumpConfig prints to standard output, so the output is captured to compare it whole.
  testing::internal::CaptureStdout();
  qelDumpConfig();
  std::string out = testing::internal::GetCapturedStdout();
  // Each table opens with a 78-character '=' rule, its title and another '=' rule, and closes with
  // a 78-character '-' rule.
  std::string eq(78, '='), dash(78, '-');
  eq += "\n";
  dash += "\n";
  // Extents 98304, 65536 and 32768 divided by 65536 print as 1.5, 1.0 and 0.5. An unset transition
  // prints as "<>", and brown maps to 192.
  std::string expected = eq + "Physical Planets defined in qel.cfg\n" + eq +
                         "Name:<p>  Type:<rocky> Flags:<0x00000020>\n"
                         "Size:<8> Techlev:<1> Deflev:<2> Fog:<4> GBM:<g> kv_race:<6>\n"
                         "Mzone:<z>  x:<1>  y:<2>\n"
                         "region: x1:<0> y1:<0> x2:<1> y2:<1>\n"
                         "\t kv_race:<2> kv_caste:<3> kv_skill:<4> techlev:<5> deflev:<6>\n" +
                         dash + eq + "Planet Types defined in qel.cfg\n" + eq +
                         "Type:<rocky>\nDefined Climates: <cold><warm>\nDefined Heightmaps: <hm0>\n" + dash + eq +
                         "Climate Types defined in qel.cfg\n" + eq +
                         "Type:<cold>  Planet:<rocky>  Palette:<pal>\n"
                         "Base Textures:\nRock:<r> Soil:<s> Vegetation:<v> Water:<w>\n" +
                         dash + eq + "Textures defined in qel.cfg\n" + eq +
                         "Name:<r> Transition:<> Size:<7> Scale:<1>\nBase:<16> Mapto:<192>\n" + dash + eq +
                         "Objects defined in qel.cfg\n" + eq +
                         "Type_id:<5> Type:<hut> Class:<static>\n"
                         "extX:<1.5000> extY:<1.0000> extZ:<0.5000> Altitude:<3>\n"
                         "Techlev:<2> Site:<65535> kv_class:<0> kv_race:<1> kv_caste:<0> kv_skill:<0>\n" +
                         dash + eq + "Foreign Entries defined in qel.cfg: 1\n" + eq + "Entity:<misc>\nString: a=b\n" +
                         dash;
  EXPECT_EQ(out, expected);
}

TEST_F(CfgTest, IniGivesThePathsAndLibraryNames) {
  struct Case {
    std::string ini;
    std::string primary, alternate, qel_library, tools_library;
  } cases[] = {
      {"home=C:\\GAMES\\ORR\r\ncdrom=E\r\nqelfiles=QELDEMO.RES\r\ntoolsres=T.RES\r\n", "C:\\GAMES\\ORR\\", "E:\\",
       "QELDEMO.RES", "T.RES"},
      {"[ORRENDAL]\nhome=D:\ncdrom=D\nqelfiles=A_NAME_LONGER.RES   \n", "D:\\", "D:\\", "A_NAME_LONGE", ""},
      {"home=\\data\\\ncdrom=F:\\cd\\\nqelfiles=Q.RES\n", "\\data\\", "F:\\cd\\", "Q.RES", ""},
      {"; home=X:\nhome=D:\\x ; comment\n  cdrom=G ; ignored\nqelfiles=Q\n", "D:\\x\\", "G:\\", "Q", ""},
      // Lines are read 254 characters at a time: the key after them is a line of its own.
      {std::string(254, 'x') + "home=Q:\ncdrom=G\nqelfiles=Q\n", "Q:\\", "G:\\", "Q", ""},
  };
  // The cases show how the ini is read. CRLF endings and a section header are accepted. home=
  // gains a trailing backslash when it has none ("D:" becomes "D:\"). cdrom= given as a letter
  // becomes "E:\". qelfiles= keeps 12 characters. toolsres= is empty when absent. Text after ';'
  // is dropped.
  for (const Case& c : cases) {
    put("orrendal.ini", c.ini);
    ASSERT_EQ(fatal_of([] { qelReadIni("orrendal.ini"); }), "") << c.ini;
    EXPECT_EQ(qelPaths().primary, c.primary) << c.ini;
    EXPECT_EQ(qelPaths().alternate, c.alternate) << c.ini;
    EXPECT_EQ(qelPaths().qel_library, c.qel_library) << c.ini;
    EXPECT_EQ(qelPaths().tools_library, c.tools_library) << c.ini;
  }
  put("orrendal.ini", "home=D:\ncdrom=D\n");
  // Without qelfiles=, the ini counts as incomplete.
  EXPECT_EQ(fatal_of([] { qelReadIni("orrendal.ini"); }), "qelConfigure(): .ini file incomplete");
  // The fallback file.
  put("zaruded.ini", "home=Z:\ncdrom=Y\nqelfiles=Q\n");
  // When the named ini cannot be opened, zaruded.ini is read in its place. Only when that is
  // missing too does reading fail.
  EXPECT_EQ(fatal_of([] { qelReadIni("absent.ini"); }), "");
  EXPECT_EQ(qelPaths().primary, "Z:\\");
  ::unlink("zaruded.ini");
  EXPECT_EQ(fatal_of([] { qelReadIni("absent.ini"); }), "qelConfigure(): failed to open configuration file");
}

TEST_F(CfgTest, ConfigureOpensTheLibrariesAndReadsTheCfgFromThem) {
  ::setenv("USE_MFS", "1", 1);
  ::setenv("QELLOG", "1", 1);
  mfs::LibraryWriter qlib(mfs::Layout::Long), tools(mfs::Layout::Long);
  std::string cfg = std::string(kPlanet) + "[include]\nx=tools\n";
  std::string inc = "[object]\ntype=hut\nclass=static\ntechlev=1\n";
  ASSERT_TRUE(qlib.add("qel.cfg", std::span(reinterpret_cast<const uint8_t*>(cfg.data()), cfg.size())));
  ASSERT_TRUE(tools.add("tools.cfg", std::span(reinterpret_cast<const uint8_t*>(inc.data()), inc.size())));
  use_paths();
  ASSERT_TRUE(qlib.write(path("alternate/QEL.RES")));
  ASSERT_TRUE(tools.write(path("TOOLS.RES")));
  // QEL.RES is written only under the alternate path, so it is found through cdrom=A. The log line
  // below names "A:\".
  put("orrendal.ini", "home=P:\ncdrom=A\nqelfiles=QEL.RES\ntoolsres=TOOLS.RES\n");
  ASSERT_EQ(fatal_of([] { qelConfigure(1, "orrendal.ini"); }), "");
  EXPECT_NE(qelPaths().qel_handle, 0);
  EXPECT_NE(qelPaths().tools_handle, 0);
  // tools.cfg is in TOOLS.RES only, so this count shows that the include was read from the tools
  // library.
  ASSERT_EQ(qelTables().objects.size(), 1u) << "the include comes from the tools library";
  // A member in neither library.
  EXPECT_EQ(fatal_of([] { MFSfopen("D:\\DIR\\NOTHERE.CFG"); }), "MFSfopen(): could not get MFS link to: NOTHERE.CFG");
  auto log = bytes_of("qel.log");
  std::string text(log.begin(), log.end());
  EXPECT_NE(text.find("\n\n---- QEL LOGGING SYSTEM INITIALIZED ----\n\n"), std::string::npos);
  EXPECT_NE(text.find("$CFG$  Primary QEL Path: P:\\\n"), std::string::npos);
  EXPECT_NE(text.find("$MFS$ library: \"QEL.RES (2)\" opened on alternate path: \"A:\\\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("$MFS$  .cfg files will be read from MFS\n"), std::string::npos);
  // The fatal call above closed the log, so its closing line is already in the file read here.
  EXPECT_NE(text.find("FATAL ERROR ENCOUNTERED! CLOSING LOG"), std::string::npos) << "the fatal path closed the log";

  // No QEL library anywhere.
  qelResetEngine();
  // The engine and the library state are reset so that the next configure starts from nothing.
  Mfs_Reset();
  Mfs_SetCache(256);
  put("orrendal.ini", "home=P:\ncdrom=A\nqelfiles=NONE.RES\n");
  EXPECT_EQ(fatal_of([] { qelConfigure(1, "orrendal.ini"); }), "MFSfopen(): cannot open MFS library: NONE.RES");
}

}  // namespace
