/*
 * Serialises an ObjFile into the object format of any version, walking the root group recursively.
 * W pairs a byte writer with the effective version v, and each field is written only from the
 * version that has it. integer() picks the width of plain integers and string() writes a length
 * through integer() followed by the text, so both follow the version too. body() writes a group
 * and recurses into its subgroups, handing each structure to structure(), which writes either an
 * instance record or an outline with its point references.
 */
#include "vokedit/tests/any_version_writer.h"

#include "base/bytes.h"

namespace vokedit::test {

namespace {

struct W {
  base::ByteWriter w;
  // The version the body follows; the header keeps the requested number, while v is capped at 10.
  int v;

  void integer(int32_t x) {
    // From version 9 on integers take 32 bits; below that they are narrowed to int16_t, so a value
    // such as 70000 does not come back unchanged.
    if (v >= 9)
      w.i32(x);
    else
      w.i16(int16_t(x));
  }
  void string(const std::string& s) {
    integer(int32_t(s.size()));
    w.cstring(s);
  }

  void body(const ObjGroup& g) {
    if (v >= 5) w.i8(g.size);
    if (v >= 3) {
      w.i32(g.origin.x);
      w.i32(g.origin.y);
      w.i32(g.origin.z);
    }
    integer(int32_t(g.points.size()));
    for (const ObjPoint& p : g.points) {
      w.i32(p.x);
      w.i32(p.y);
      w.i32(p.z);
    }
    integer(int32_t(g.structures.size()));
    for (const ObjStructure& s : g.structures) structure(s);
    // Version 1 groups end after their structures, with no subgroup list.
    if (v < 2) return;
    integer(int32_t(g.subgroups.size()));
    for (const ObjGroup& sub : g.subgroups) {
      string(sub.name);
      // From version 8, a subgroup whose name is_include_name accepts is stored as its name alone,
      // with no body.
      if (v >= 8 && is_include_name(sub.name)) continue;
      body(sub);
    }
  }

  void structure(const ObjStructure& s) {
    integer(int32_t(s.refs.size()));
    if (v >= 4) string(s.name);
    integer(s.flags);
    integer(s.colour);
    // Instances share the count, name, flags and colour with outlines but then take their own
    // fields and never write texture data or refs.
    if (s.is_instance()) {
      const ObjInstance& in = s.instance;
      integer(0);
      w.u8(0);
      integer(in.at);
      if (v >= 10) {
        integer(in.reserved1);
        integer(in.reserved2);
        integer(0);
      }
      w.u32(0);
      for (int32_t x : {in.sx, in.sy, in.sz, in.rx, in.ry, in.rz}) integer(x);
      if (v >= 6) integer(in.mi);
      string(in.use);
      return;
    }
    // Outlines carry texture name, mode and parameter from version 10; older versions hold a
    // single integer in their place.
    if (v >= 10) {
      string(s.texture);
      integer(s.texture_mode);
      integer(s.texture_param);
    } else {
      integer(0x5A5A);  // spare
    }
    for (const ObjRef& r : s.refs) {
      integer(r.index);
      if (v >= 10) {
        integer(r.u);
        integer(r.v);
      }
    }
  }
};

}  // namespace

std::vector<uint8_t> write_any_version(const ObjFile& f, int16_t version) {
  // For example, version 12 puts 12 in the header but lays out the body as version 10.
  W out{{}, version > 10 ? 10 : version};
  out.w.u32(kObjectMagic);
  out.w.i16(version);
  if (out.v >= 7) out.integer(f.unit);
  // Version 1 stores the palette as a count one above its length followed by the raw characters,
  // and has no root name.
  if (out.v == 1) {
    out.integer(int32_t(f.palette.size() + 1));
    out.w.bytes(std::span(reinterpret_cast<const uint8_t*>(f.palette.data()), f.palette.size()));
  }
  if (out.v >= 2) {
    out.string(f.palette);
    out.string(f.root.name);
  }
  out.body(f.root);
  return out.w.take();
}

}  // namespace vokedit::test
