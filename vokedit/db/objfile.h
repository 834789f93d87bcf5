// The ".3d" object file: a tree of groups of points, outlines and instances.
// The editor writes version 10; the reader takes every version (0 and lower,
// 1 to 10, later ones read as 10). This header is the format alone, as plain
// records, so that any program can load object files without the editor.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vokedit {

inline constexpr uint32_t kObjectMagic = 0x0B6AD3D6;
inline constexpr int16_t kObjectVersion = 10;  // the version the writer writes

struct ObjPoint {
  int32_t x = 0, y = 0, z = 0;
  bool operator==(const ObjPoint&) const = default;
};

// One reference of an outline to a point of its group, with its texel.
struct ObjRef {
  int32_t index = 0, u = 0, v = 0;
  bool operator==(const ObjRef&) const = default;
};

// The placement of an instance. Scale exponents S give the factor 10^(S/100);
// rotations are degrees; mi multiplies (and, when negative, mirrors) z.
struct ObjInstance {
  int32_t at = 0;
  int32_t reserved1 = 0, reserved2 = 0;  // kept as read; written as 0
  int32_t sx = 0, sy = 0, sz = 0;
  int32_t rx = 0, ry = 0, rz = 0;
  int32_t mi = 1;
  std::string use;  // group path of the group shown
};

// An outline (refs not empty) or an instance (refs empty: refCount 0 on disk).
struct ObjStructure {
  std::string name;  // empty: no name
  int32_t flags = 0;
  int32_t colour = 0;
  std::vector<ObjRef> refs;
  std::string texture;  // outline texture file name; empty: untextured
  int32_t texture_mode = 0;
  int32_t texture_param = 0;
  bool name_texture = false;  // version 9: texture taken from a "#<...>" name
  ObjInstance instance;       // meaningful only for an instance

  bool is_instance() const { return refs.empty(); }
};

struct ObjGroup {
  std::string name;
  int8_t size = 0;
  ObjPoint origin;
  std::vector<ObjPoint> points;
  std::vector<ObjStructure> structures;
  std::vector<ObjGroup> subgroups;
  // An include entry names another object file. When it could be read, the
  // body above is that file's root body; otherwise the body is empty.
  bool is_include = false;
  bool include_loaded = false;
  int16_t include_version = 0;
};

struct ObjFile {
  int16_t version = kObjectVersion;  // as read; the writer always writes 10
  int32_t unit = 0;
  std::string palette;
  ObjGroup root;  // root.name is the root name stored in the file
};

// Which optional parts a file of a given version holds.
struct ObjFeatures {
  bool palette_v1 = false;      // count and unterminated text (version 1 only)
  bool palette_string = false;  // palette and root name strings
  bool subgroups = false;
  bool origin = false;
  bool names = false;  // structure names
  bool size = false;   // group size byte
  bool mi = false;
  bool unit = false;
  bool includes = false;
  bool int32 = false;         // 32-bit ints and string lengths (else 16-bit)
  bool name_texture = false;  // version 9 only
  bool textures = false;      // texture fields, texels, reserved1..3
};
ObjFeatures obj_features(int version);

// A name ending in ".3D" (exactly, upper case, and only there) names an
// include: another object file that becomes the subgroup.
bool is_include_name(std::string_view name);

// Supplies included files. key identifies the file (two names of one file
// give one key) so that a file including itself is caught.
struct IncludeFile {
  std::string key;
  std::vector<uint8_t> bytes;
};
using IncludeOpener = std::function<std::optional<IncludeFile>(const std::string& name)>;

struct ObjReadOptions {
  IncludeOpener open_include;  // none: include entries stay empty
  std::string key;             // key of the file being read
};

// out_of_memory: an allocation failed; detail then names the reading step
// ("group_load", "get_string" or "get_string_16").
enum class ObjReadError { none, bad_magic, damaged, out_of_memory };

// Nesting deeper than this is refused as damaged (no editor builds it).
inline constexpr int kMaxGroupDepth = 1000;

// Reads a whole object file. On failure out is left as it was and detail
// (optional) says why. An include that is missing, damaged or part of a
// cycle becomes an empty subgroup; the file itself still loads.
ObjReadError read_object_file(std::span<const uint8_t> bytes, const ObjReadOptions& options, ObjFile& out,
                              std::string* detail = nullptr);

// The version 10 bytes of f (f.version is not used). Include subgroups are
// written by name only; the root is always written with its body.
std::vector<uint8_t> write_object_file(const ObjFile& f);

// Includes from the host file system: names are resolved with base::host_path
// relative to the working directory.
IncludeOpener host_include_opener();
// The key host_include_opener gives the file at this host path.
std::string host_file_key(const std::string& host);

inline constexpr size_t kMaxObjectFileBytes = size_t(256) << 20;

}  // namespace vokedit
