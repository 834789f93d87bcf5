// Object file reader. Every count, length and string is checked against the
// bytes that are left before anything is allocated, so a damaged file fails
// cleanly instead of being trusted. Values that the editor accepted (point
// indices, colours) are kept as read; their users check them.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/bytes.h"
#include "base/files.h"
#include "base/paths.h"
#include "vokedit/db/objfile.h"

namespace vokedit {

ObjFeatures obj_features(int version) {
  int v = version > 10 ? 10 : version;
  ObjFeatures f;
  f.palette_v1 = v == 1;
  f.palette_string = v >= 2;
  f.subgroups = v >= 2;
  f.origin = v >= 3;
  f.names = v >= 4;
  f.size = v >= 5;
  f.mi = v >= 6;
  f.unit = v >= 7;
  f.includes = v >= 8;
  f.int32 = v >= 9;
  f.name_texture = v == 9;
  f.textures = v >= 10;
  return f;
}

bool is_include_name(std::string_view name) {
  size_t at = name.find(".3D");
  return at != std::string_view::npos && at + 3 == name.size();
}

namespace {

struct Failure {
  std::string what;
};
struct NoMemory {
  const char* step;
};

// Keys of the files being read, outermost first: an include whose key is
// already here would read forever.
using IncludeStack = std::vector<std::string>;

class Reader {
 public:
  Reader(std::span<const uint8_t> bytes, const ObjReadOptions& opt, IncludeStack& stack, int depth)
      : r_(bytes), opt_(opt), stack_(stack), depth_(depth) {}

  ObjReadError read(ObjFile& f, std::string& detail) {
    try {
      if (!parse(f)) {
        detail = "not an object file";
        return ObjReadError::bad_magic;
      }
    } catch (const Failure& e) {
      detail = e.what;
      return ObjReadError::damaged;
    } catch (const NoMemory& e) {
      detail = e.step;
      return ObjReadError::out_of_memory;
    } catch (const std::bad_alloc&) {
      detail = "group_load";
      return ObjReadError::out_of_memory;
    }
    return ObjReadError::none;
  }

 private:
  // False when the magic differs; damage and allocation failures throw.
  bool parse(ObjFile& f) {
    uint32_t magic = r_.u32();
    if (!r_.ok()) fail("truncated header");
    if (magic != kObjectMagic) return false;
    f.version = r_.i16();
    f_ = obj_features(f.version);
    f.unit = f_.unit ? integer() : 0;
    if (f_.palette_v1) {
      // Version 1: a count and count - 1 bytes of text without a terminator.
      int32_t c = integer();
      if (c < 0) fail("negative palette length");
      if (c > 0) {
        auto v = span(size_t(c) - 1, "palette");
        f.palette.assign(reinterpret_cast<const char*>(v.data()), v.size());
        cut_at_nul(f.palette);
      }
    }
    if (f_.palette_string) {
      f.palette = string("palette");
      f.root.name = string("root name");
    }
    body(f.root, depth_);
    return true;
  }

  [[noreturn]] void fail(const std::string& what) {
    throw Failure{what + " at byte " + std::to_string(r_.pos())};
  }

  int32_t integer() {
    int32_t v = f_.int32 ? r_.i32() : int32_t(r_.i16());
    if (!r_.ok()) fail("truncated");
    return v;
  }
  int32_t i32() {
    int32_t v = r_.i32();
    if (!r_.ok()) fail("truncated");
    return v;
  }

  std::span<const uint8_t> span(size_t n, const char* what) {
    auto v = r_.view(n);
    if (!r_.ok()) fail(std::string(what) + " runs past the end");
    return v;
  }

  static void cut_at_nul(std::string& s) {
    size_t z = s.find('\0');
    if (z != std::string::npos) s.resize(z);
  }

  // A length L, then L characters and a NUL. The text ends at the first NUL;
  // a string with none in its L + 1 bytes is damage.
  std::string string(const char* what) {
    int32_t len = integer();
    if (len < 0) fail(std::string("negative length of ") + what);
    auto v = span(size_t(len) + 1, what);
    size_t n = 0;
    while (n < v.size() && v[n] != 0) ++n;
    if (n == v.size()) fail(std::string(what) + " has no terminator");
    try {
      return std::string(reinterpret_cast<const char*>(v.data()), n);
    } catch (const std::bad_alloc&) {
      throw NoMemory{f_.int32 ? "get_string" : "get_string_16"};
    }
  }

  // A count of items of at least min_bytes each that must fit in what is left.
  size_t count(size_t min_bytes, const char* what) {
    int32_t n = integer();
    if (n < 0) fail(std::string("negative ") + what);
    if (uint64_t(n) * min_bytes > r_.remaining()) fail(std::string(what) + " beyond the end of the file");
    return size_t(n);
  }

  size_t int_bytes() const { return f_.int32 ? 4 : 2; }

  void body(ObjGroup& g, int depth) {
    if (depth > kMaxGroupDepth) fail("groups nested too deeply");
    if (f_.size) {
      g.size = r_.i8();
      if (!r_.ok()) fail("truncated");
    }
    if (f_.origin) g.origin = {i32(), i32(), i32()};
    size_t np = count(12, "point count");
    g.points.resize(np);
    for (ObjPoint& p : g.points) p = {i32(), i32(), i32()};

    // refCount, flags and colour at the least.
    size_t ns = count(3 * int_bytes(), "structure count");
    g.structures.reserve(ns);
    for (size_t i = 0; i < ns; ++i) structure(g.structures.emplace_back());

    if (!f_.subgroups) return;
    size_t nsub = count(int_bytes() + 1, "subgroup count");  // a name at the least
    g.subgroups.reserve(nsub);
    for (size_t i = 0; i < nsub; ++i) {
      ObjGroup& sub = g.subgroups.emplace_back();
      sub.name = string("subgroup name");
      if (f_.includes && is_include_name(sub.name))
        include(sub, depth + 1);
      else
        body(sub, depth + 1);
    }
  }

  void structure(ObjStructure& s) {
    int32_t nrefs = integer();
    if (nrefs < 0) fail("negative reference count");
    if (f_.names) s.name = string("structure name");
    s.flags = integer();
    s.colour = integer();
    if (nrefs == 0) {
      instance(s.instance);
      return;
    }
    if (f_.textures) {
      s.texture = string("texture name");
      s.texture_mode = integer();
      s.texture_param = integer();
    } else {
      integer();  // spare
    }
    size_t ref_bytes = f_.textures ? 3 * int_bytes() : int_bytes();
    if (uint64_t(nrefs) * ref_bytes > r_.remaining()) fail("references beyond the end of the file");
    s.refs.resize(size_t(nrefs));
    for (ObjRef& ref : s.refs) {
      ref.index = integer();
      if (f_.textures) {
        ref.u = integer();
        ref.v = integer();
      }
    }
    if (f_.name_texture) name_texture(s);
  }

  void instance(ObjInstance& in) {
    integer();  // spare
    r_.u8();    // spare
    in.at = integer();
    if (f_.textures) {
      in.reserved1 = integer();
      in.reserved2 = integer();
      integer();  // reserved3
    }
    r_.skip(4);  // where the in-memory name pointer was
    in.sx = integer();
    in.sy = integer();
    in.sz = integer();
    in.rx = integer();
    in.ry = integer();
    in.rz = integer();
    in.mi = f_.mi ? integer() : 1;
    in.use = string("use name");
  }

  // Version 9 kept an outline's texture in its name: NAME#<FILE.PCX>u0,v0,...,
  static void name_texture(ObjStructure& s) {
    size_t hash = s.name.find('#');
    if (hash == std::string::npos) return;
    size_t lt = s.name.find('<', hash + 1);
    if (lt == std::string::npos) return;
    size_t gt = s.name.find('>', lt + 1);
    if (gt == std::string::npos) return;
    if (gt > lt + 1) s.texture = s.name.substr(lt + 1, gt - lt - 1);
    if (s.refs.size() == 5) {
      const char* p = s.name.c_str() + gt + 1;
      for (int k = 0; k < 10 && p; ++k) {
        int32_t v = int32_t(std::strtol(p, nullptr, 10));
        if (k % 2 == 0)
          s.refs[size_t(k / 2)].u = v;
        else
          s.refs[size_t(k / 2)].v = v;
        p = std::strchr(p, ',');
        if (p) ++p;
      }
      s.name.resize(hash);
    }
    s.texture_mode = 1;
    s.texture_param = 0;
    s.name_texture = true;
  }

  void include(ObjGroup& g, int depth) {
    g.is_include = true;
    if (!opt_.open_include) return;
    std::optional<IncludeFile> file = opt_.open_include(g.name);
    if (!file) return;
    for (const std::string& k : stack_)
      if (k == file->key) return;  // includes itself: empty, like a missing file
    stack_.push_back(file->key);
    ObjFile sub;
    bool read = false;
    try {
      read = Reader(file->bytes, opt_, stack_, depth).parse(sub);
    } catch (const Failure&) {
      // A damaged include is left empty, like a missing one.
    }
    stack_.pop_back();
    if (!read) return;
    std::string name = std::move(g.name);
    g = std::move(sub.root);
    g.name = std::move(name);
    g.is_include = true;
    g.include_loaded = true;
    g.include_version = sub.version;
  }

  base::ByteReader r_;
  const ObjReadOptions& opt_;
  IncludeStack& stack_;
  int depth_;
  ObjFeatures f_;
};

}  // namespace

ObjReadError read_object_file(std::span<const uint8_t> bytes, const ObjReadOptions& options, ObjFile& out,
                              std::string* detail) {
  IncludeStack stack;
  if (!options.key.empty()) stack.push_back(options.key);
  ObjFile f;
  std::string why;
  ObjReadError e = Reader(bytes, options, stack, 0).read(f, why);
  if (e == ObjReadError::none)
    out = std::move(f);
  else if (detail)
    *detail = why;
  return e;
}

std::string host_file_key(const std::string& host) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(host, ec);
  return ec ? host : p.string();
}

IncludeOpener host_include_opener() {
  return [](const std::string& name) -> std::optional<IncludeFile> {
    std::optional<std::string> host = base::host_path(name);
    if (!host) return std::nullopt;
    auto bytes = base::read_file(*host, kMaxObjectFileBytes);
    if (!bytes) return std::nullopt;
    return IncludeFile{host_file_key(*host), std::move(*bytes)};
  };
}

}  // namespace vokedit
