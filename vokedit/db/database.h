// The editor's object database: a tree of groups, each owning its points,
// its structures (outlines and instances) and its subgroups, plus the
// editor-wide state the commands work with and the texture library.
// No drawing here: messages and console text go through the hooks in
// Database, so the shell decides how to show them.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vokedit/db/geometry.h"

namespace vokedit {

struct GroupPoint {
  int32_t x = 0, y = 0, z = 0;
  bool operator==(const GroupPoint&) const = default;
};

struct PointRef {
  int32_t index = 0;  // into the points of the structure's group
  int32_t u = 0, v = 0;  // texel of a textured outline
  bool operator==(const PointRef&) const = default;
};

struct InstanceRecord {
  int32_t at = 0;  // point of the holding group where the instance stands
  int32_t reserved1 = 0, reserved2 = 0, reserved3 = 0;
  std::string use;  // group path of the group shown
  int32_t sx = 0, sy = 0, sz = 0;  // scale exponents: factor 10^(S/100)
  int32_t rx = 0, ry = 0, rz = 0;  // degrees
  int32_t mi = 1;  // multiplies z; negative mirrors
};

struct Texture {
  std::string name;  // file name with extension, upper case
  int32_t width = 0, height = 0;
  int32_t shown = 0;  // texture palette window: 1 drawn, 2 must be restored
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  std::vector<uint8_t> pixels;  // width x height palette indices, row by row

  const uint8_t* row(int32_t r) const { return pixels.data() + size_t(r) * size_t(width); }
};

inline constexpr int32_t kHighlighted = 4;  // Structure::flags

struct Structure {
  std::string name;  // empty: no name
  int32_t colour = 0;
  int32_t flags = 0;
  std::vector<PointRef> refs;  // the outline; empty for an instance
  std::unique_ptr<InstanceRecord> instance;  // present exactly for an instance
  int32_t texture_mode = 0;  // 0 none, 1 stretched, 3 projected
  int32_t texture_param = 0;  // mode 3: scale x 1000 + 1
  Texture* texture = nullptr;  // owned by the texture library
  // The texture name read from a file when that texture could not be
  // loaded: kept so that saving does not drop it.
  std::string texture_name;
  Vec3 normal;

  bool is_instance() const { return instance != nullptr; }
  int32_t ref_count() const { return int32_t(refs.size()); }
  // At least 3 references, the first and last naming the same point.
  bool closed() const;
  // The name written to a file: the texture's, or the one kept from reading.
  const std::string& stored_texture_name() const;
};

inline constexpr uint8_t kUnreferenced = 0x80;  // Group::flags, while optimising

struct Group {
  std::string name;
  uint8_t flags = 0;
  GroupPoint origin;
  std::vector<std::unique_ptr<Group>> subgroups;
  std::vector<GroupPoint> points;
  std::vector<std::unique_ptr<Structure>> structures;
  Vec3 extents_min, extents_max;
  int8_t size = 0;
  std::vector<Vec3> vertex_normals;  // per point, for smooth shading
  Group* parent = nullptr;

  bool valid_point(int32_t i) const { return i >= 0 && size_t(i) < points.size(); }
};

struct UnitInfo {
  const char* name;
  double mm_per_unit;
};
// The unit codes 0 to 9; codes outside are shown as millimetres.
UnitInfo unit_info(int32_t code);

struct Database {
  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  std::unique_ptr<Group> root;  // "MAIN"
  Group* working = nullptr;
  std::unique_ptr<Group> font;  // the separate "STDFONT" tree

  std::string file_name = "noname.3d";
  int file_version = 10;  // of the file read last; 10 after a save
  std::string palette_path;

  int32_t unit_code = 0;
  std::string unit_name = "mm";
  double unit_factor = 1;  // millimetres per unit, / 32 in terrain mode
  int astro_scale = 0;     // 1 for Mm, 2 for Ly
  bool terrain = false;
  bool merging = false;
  bool compact_needed = false;

  int32_t current_colour = 0;
  std::string current_identifier;
  Texture* current_texture = nullptr;

  std::string texture_path;  // directory of the texture images
  bool skip_texture_checks = false;
  std::vector<std::unique_ptr<Texture>> textures;  // in load order

  std::vector<Structure*> candidates;  // the pick commands' candidate list

  // The shell's message box and console; by default stderr and stdout.
  std::function<void(const std::string&)> message;
  std::function<void(const std::string&)> console;
};

// Frees the whole tree under the root and starts a new empty root "MAIN"
// as root and working group. The font tree and the textures stay.
void database_clear(Database& db);
// Sets the display unit (code, name, factor; the factor / 32 in terrain mode).
void unit_set(Database& db, int32_t code);
void terrain_toggle(Database& db);

// ---- groups ----

// A name a group may take: not empty and without "/" (a path could never
// reach it); ending in ".3D" only when it is an include made by Merge.
bool group_name_valid(std::string_view name, bool include_allowed);

// Appends a new empty group to parent's subgroups. A trailing
// "*" becomes the first free five-digit counter. Shows "Group name already
// used" and returns none when a sibling has the name; refuses invalid names.
Group* group_create(Database& db, Group& parent, std::string_view name, bool include_allowed = false);
// "/" alone is the root; a leading "/" starts at the root, otherwise at start.
Group* group_find(Group* start, std::string_view path);
std::string group_get_pathname(const Group& g);
Group& tree_root(Group& g);
// Renames g and repairs every use path that passes through it. Refuses the
// root ("Root group is protected"), a name a sibling has ("Group name already
// used") and invalid names; false then, with the message shown.
bool group_rename(Database& db, Group& g, std::string_view new_name);
// Removes g from its parent and frees it. Refuses the root and a group
// holding the working group.
bool group_delete(Database& db, Group& g);
// Dissolves g into its parent. False for the root.
bool group_fragment(Database& db, Group& g);
void group_scale(Group& g, double fx, double fy, double fz);
void group_rotate(Group& g, double ax, double ay, double az);  // radians
// Deletes the subgroups below g that no instance shows.
void group_optimise(Database& db, Group& g);
void group_compact(Database& db, Group& g);
void group_extents(Group& g);

// ---- structures of the working group ----

int32_t group_group_add_point(Database& db, int32_t x, int32_t y, int32_t z, bool force_new);
Structure* alloc_struct(Database& db, int32_t ref_count);
Structure* db_add_outline(Database& db, std::span<const GroupPoint> points);
Structure* group_add_instance(Database& db, const InstanceRecord& record, std::string_view name);
void db_name_set(Database& db, Structure& s, std::string_view name);
Structure* db_clone_structure(Database& db, const Structure& s);

// The editor's current instance transform values (Part of the tools' state).
struct InstanceTransform {
  double sx = 0, sy = 0, sz = 0, rx = 0, ry = 0, rz = 0, mi = 1;
};
// A copy of instance s moved by (to - from) onto a new point, with the given
// transform values. None when s is not an instance or stands on no point.
Structure* db_copy_struct_using_instance(Database& db, const Structure& s, std::string_view name,
                                         GroupPoint from, GroupPoint to, const InstanceTransform& t);
bool db_erase_structure(Database& db, Structure& s);
void db_erase_point(Database& db, int32_t index);
int32_t db_insert_points(Database& db, int32_t count, int32_t index, Structure& s);
void db_reverse_struct(Database& db, Structure& s);
void group_flag_duplicates(Database& db, Group& g);
void group_erase_named(Database& db, std::string_view text);

// Where instance s of group holder puts its group; none when its use path
// does not resolve or it stands on no point.
std::optional<Mat4> instance_matrix(Group& holder, const Structure& s);

// ---- textures ----

Texture* texture_find(Database& db, std::string_view file_name);
int texture_load_all(Database& db);
// Links s to t (none: untextured), forgetting any kept name.
void structure_set_texture(Structure& s, Texture* t);

// ---- files ----

// 1 when the file was read into target, 0 when it could not be opened, is not
// an object file or is damaged; nothing is changed then.
int file_load(Database& db, const std::string& file_name, Group& target);
// The version 10 bytes of the database, as file_save writes them.
std::vector<uint8_t> file_bytes(const Database& db);
// 1 when written (atomically), 0 otherwise; the old file then stays. err
// (optional) gets the reason.
int file_save(Database& db, const std::string& file_name, std::string* err = nullptr);
// Merge Groups: the file becomes a new include subgroup of the root named
// name; 1 on success.
int group_merge_file(Database& db, const std::string& file_name);
// Reads the stroke font file into the font tree.
int font_load(Database& db, const std::string& file_name);

}  // namespace vokedit
