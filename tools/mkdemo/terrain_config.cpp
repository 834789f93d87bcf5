// The terrain engine's configuration: "qel.cfg" with its two included files
// "textures.cfg" and "objects.cfg", in the QEL library and as plain files
// beside the INI (read with USE_MFS=0, and edited by qelmark).
#include <string_view>

#include "tools/mkdemo/demo.h"

namespace mkdemo {

namespace {

// The planet type "terran" tiles its four height maps 2 x 2. The planet
// "default" has two mzones and marks the squares (5,5), (6,5), (5,6) and
// (6,6) as transition squares in its overview picture, which gives the
// sections omap_9, omap_3, omap_12 and omap_6.
constexpr std::string_view kQelCfg =
    "; Terrain configuration of the demo data set.\r\n"
    "[planet]\r\n"
    "type=terran\r\n"
    "climate=polar\r\n"
    "climate=cool\r\n"
    "climate=temperate\r\n"
    "climate=barren\r\n"
    "map=hmap0\r\n"
    "map=hmap1\r\n"
    "map=hmap2\r\n"
    "map=hmap3\r\n"
    "\r\n"
    "[physical_planet]\r\n"
    "name=default\r\n"
    "type=terran\r\n"
    "size=8\r\n"
    "techlev=3\r\n"
    "deflev=2\r\n"
    "seed=1\r\n"
    "fog=4\r\n"
    "gbm=demogbm\r\n"
    "gbmpal=demopal\r\n"
    "gbmstyle=0\r\n"
    "kv_race=2\r\n"
    "flags=floating_objects\r\n"
    "flags=no_dynamic_objects\r\n"
    "mzone=outpost,1,1\r\n"
    "mzone=harbour,6,2\r\n"
    "region=0,0,3,3,default,default,default,default,default,western lands\r\n"
    "region=4,4,7,7,3,1,2,5,4,eastern lands\r\n"
    "\r\n"
    "[physical_planet]\r\n"
    "name=dustball\r\n"
    "type=terran\r\n"
    "size=4\r\n"
    "techlev=1\r\n"
    "deflev=1\r\n"
    "seed=2\r\n"
    "fog=8\r\n"
    "gbm=dustgbm\r\n"
    "gbmpal=dustgbm\r\n"
    "gbmstyle=1\r\n"
    "flags=no_autogen\r\n"
    "flags=ag_regions_only\r\n"
    "\r\n"
    "[climate]\r\n"
    "type=polar\r\n"
    "planet=terran\r\n"
    "palette=polar\r\n"
    "rock=rock\r\n"
    "soil=ice\r\n"
    "vegetation=ice\r\n"
    "water=water\r\n"
    "\r\n"
    "[climate]\r\n"
    "type=cool\r\n"
    "planet=terran\r\n"
    "palette=cool\r\n"
    "rock=rock\r\n"
    "soil=soil\r\n"
    "vegetation=veg\r\n"
    "water=water\r\n"
    "site=1024,1025\r\n"
    "\r\n"
    "[climate]\r\n"
    "type=temperate\r\n"
    "planet=terran\r\n"
    "palette=temp\r\n"
    "rock=rock\r\n"
    "soil=soil\r\n"
    "vegetation=veg\r\n"
    "water=water\r\n"
    "site=1024,1025\r\n"
    "\r\n"
    "[climate]\r\n"
    "type=barren\r\n"
    "planet=terran\r\n"
    "palette=barren\r\n"
    "rock=rock\r\n"
    "soil=dust\r\n"
    "vegetation=dust\r\n"
    "water=ice\r\n"
    "\r\n"
    "[include]\r\n"
    "file=textures\r\n"
    "\r\n"
    "[include]\r\n"
    "file=objects\r\n"
    "\r\n"
    "[sky]\r\n"
    "colour=blue\r\n"
    "clouds=3\r\n"
    "\r\n"
    "[end]\r\n";

// Base textures with their transitions, ids from 1024 for one-cell textures
// and from 2048 for textures spread over several cells.
constexpr std::string_view kTexturesCfg =
    "; Terrain textures of the demo data set.\r\n"
    "[texture]\r\nname=rock\r\nbase=0\r\nmapto=grey\r\ntransition=rtr\r\n\r\n"
    "[texture]\r\nname=soil\r\nbase=0\r\nmapto=brown\r\ntransition=str\r\n\r\n"
    "[texture]\r\nname=veg\r\nbase=0\r\nmapto=green\r\nbase=16\r\nmapto=brown\r\ntransition=vtr\r\n\r\n"
    "[texture]\r\nname=water\r\nbase=0\r\nmapto=blue\r\ntransition=wtr\r\n\r\n"
    "[texture]\r\nname=ice\r\nbase=0\r\nmapto=grey\r\nbase=16\r\nmapto=blue\r\ntransition=itr\r\n\r\n"
    "[texture]\r\nname=dust\r\nbase=0\r\nmapto=red\r\ntransition=dtr\r\n\r\n"
    "[texture]\r\nname=pad\r\nid=1024\r\nbase=0\r\nmapto=grey\r\nbase=16\r\nmapto=red\r\n\r\n"
    "[texture]\r\nname=road\r\nid=1025\r\nbase=0\r\nmapto=brown\r\n\r\n"
    "[texture]\r\nname=bigpad\r\nid=2048\r\nsize=7\r\nbase=0\r\nmapto=grey\r\nbase=16\r\nmapto=red\r\n\r\n"
    "[texture]\r\nname=field\r\nid=2049\r\nsize=8\r\nscale=2\r\nbase=0\r\nmapto=green\r\n\r\n"
    "[end]\r\n";

// Objects of every class. Some have no extents or a type_id of 0, and one ioo
// object has no outline coordinates, so that qelmark has work to do.
constexpr std::string_view kObjectsCfg =
    "; Object types of the demo data set.\r\n"
    "[object]\r\ntype=HUT\r\ntype_id=1\r\nclass=static\r\ntechlev=1\r\n"
    "extents=-131072 131072 -98304 98304 0 196608 262144 196608 196608\r\nkv_class=1\r\n\r\n"
    "[object]\r\ntype=TOWER\r\ntype_id=2\r\nclass=static\r\ntechlev=2\r\nsite_tx=1024\r\n\r\n"
    "[object]\r\ntype=TREE\r\ntype_id=0\r\nclass=static\r\ntechlev=0\r\nflags=no_autogen\r\n\r\n"
    "[object]\r\ntype=TANK\r\ntype_id=3\r\nclass=dynamic\r\ntechlev=3\r\n"
    "extents=0 0 0 0 0 0 0 0 0\r\nkv_class=2\r\nkv_race=1\r\nkv_caste=1\r\nkv_skill=2\r\n\r\n"
    "[object]\r\ntype=JET\r\ntype_id=0\r\nclass=airborne\r\ntechlev=4\r\naltitude=40\r\n\r\n"
    "[object]\r\ntype=SHIP\r\ntype_id=4\r\nclass=naval\r\ntechlev=2\r\n\r\n"
    "[object]\r\ntype=FLEET\r\ntype_id=5\r\nclass=nfleet\r\ntechlev=5\r\n\r\n"
    "[object]\r\ntype=BEACON\r\ntype_id=0\r\nclass=special\r\ntechlev=1\r\ntag_colour=red\r\n\r\n"
    "[object]\r\ntype=BASE\r\ntype_id=6\r\nclass=compound\r\ntechlev=3\r\nflags=ioo\r\n\r\n"
    "[object]\r\ntype=DEPOT\r\ntype_id=7\r\nclass=compound\r\ntechlev=2\r\nflags=ioo\r\n"
    "tcoords=-131072,0,131072,0,\r\n\r\n"
    "[end]\r\n";

bool add_text(const Demo& d, std::string_view name, std::string_view text) {
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return add_library_member(d, "QELDEMO.RES", name, bytes) && write_demo_file(d, name, bytes);
}

}  // namespace

bool write_terrain_config(const Demo& d) {
  std::string_view readme = "Tools library of the demo data set.\r\n";
  return add_text(d, "qel.cfg", kQelCfg) && add_text(d, "textures.cfg", kTexturesCfg) &&
         add_text(d, "objects.cfg", kObjectsCfg) &&
         add_library_member(d, "QELTOOLS.RES", "readme.txt",
                            std::span(reinterpret_cast<const uint8_t*>(readme.data()), readme.size()));
}

}  // namespace mkdemo
