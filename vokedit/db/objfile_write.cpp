// Object file writer: always the current version, every field written in
// full width, reserved fields and the old name slot as zero.
#include "base/bytes.h"
#include "vokedit/db/objfile.h"

namespace vokedit {

namespace {

void put_string(base::ByteWriter& w, std::string_view s) {
  // The text ends at its first NUL, as it does when read back.
  s = s.substr(0, s.find('\0'));
  w.i32(int32_t(s.size()));
  w.cstring(s);
}

void put_body(base::ByteWriter& w, const ObjGroup& g);

void put_entry(base::ByteWriter& w, const ObjGroup& g) {
  put_string(w, g.name);
  // An include's contents live in their own file, which is not rewritten.
  if (is_include_name(g.name)) return;
  put_body(w, g);
}

void put_structure(base::ByteWriter& w, const ObjStructure& s) {
  w.i32(int32_t(s.refs.size()));
  put_string(w, s.name);
  w.i32(s.flags);
  w.i32(s.colour);
  if (s.is_instance()) {
    const ObjInstance& in = s.instance;
    w.i32(0);
    w.u8(0);
    w.i32(in.at);
    w.zeros(16);  // reserved1..3 and the name slot
    for (int32_t v : {in.sx, in.sy, in.sz, in.rx, in.ry, in.rz, in.mi}) w.i32(v);
    put_string(w, in.use);
    return;
  }
  put_string(w, s.texture);
  w.i32(s.texture_mode);
  w.i32(s.texture_param);
  for (const ObjRef& r : s.refs) {
    w.i32(r.index);
    w.i32(r.u);
    w.i32(r.v);
  }
}

void put_body(base::ByteWriter& w, const ObjGroup& g) {
  w.i8(g.size);
  w.i32(g.origin.x);
  w.i32(g.origin.y);
  w.i32(g.origin.z);
  w.i32(int32_t(g.points.size()));
  for (const ObjPoint& p : g.points) {
    w.i32(p.x);
    w.i32(p.y);
    w.i32(p.z);
  }
  w.i32(int32_t(g.structures.size()));
  for (const ObjStructure& s : g.structures) put_structure(w, s);
  w.i32(int32_t(g.subgroups.size()));
  for (const ObjGroup& sub : g.subgroups) put_entry(w, sub);
}

}  // namespace

std::vector<uint8_t> write_object_file(const ObjFile& f) {
  base::ByteWriter w;
  w.u32(kObjectMagic);
  w.i16(kObjectVersion);
  w.i32(f.unit);
  put_string(w, f.palette);
  put_string(w, f.root.name);
  put_body(w, f.root);
  return w.take();
}

}  // namespace vokedit
