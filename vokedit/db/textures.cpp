// The texture library: PCX images named by file name, loaded once each from
// the texture directory and kept in load order.
#include "base/files.h"
#include "base/paths.h"
#include "base/text.h"
#include "platform/pcx.h"
#include "vokedit/db/database.h"
#include "vokedit/db/oom.h"

namespace vokedit {

namespace {

constexpr size_t kMaxTextureFileBytes = size_t(16) << 20;

// Palette entries 160 to 188 and 192 to 255 are not part of the default
// texture colours; the editor warns about them and keeps the texture.
bool non_default(uint8_t c) { return (c >= 160 && c <= 188) || c >= 192; }

void check_colours(Database& db, const Texture& t) {
  bool used[256] = {};
  for (uint8_t c : t.pixels) used[c] = true;
  std::string line;
  for (int c = 0; c < 256; ++c)
    if (used[c] && non_default(uint8_t(c))) line += base::strprintf("%d ", c);
  if (line.empty()) return;
  db.console(base::strprintf("Texture %s uses non-default colour(s):\n", t.name.c_str()));
  db.console(line + "\n");
}

std::string texture_file(const Database& db, std::string_view name) {
  if (db.texture_path.empty()) return std::string(name);
  return db.texture_path + "\\" + std::string(name);
}

}  // namespace

Texture* texture_find(Database& db, std::string_view file_name) {
  // Only the file name counts; a directory given with it is ignored.
  size_t cut = file_name.find_last_of("\\/:");
  std::string_view name = cut == std::string_view::npos ? file_name : file_name.substr(cut + 1);
  if (name.empty()) return nullptr;
  for (auto& t : db.textures)
    if (base::iequals(t->name, name)) return t.get();

  std::optional<std::string> host = base::host_path(texture_file(db, name));
  if (!host) return nullptr;
  auto bytes = base::read_file(*host, kMaxTextureFileBytes);
  if (!bytes) return nullptr;
  return guard_alloc("texture_find", [&]() -> Texture* {
    platform::pcx::Picture pic;
    if (platform::pcx::decode(*bytes, pic) != platform::pcx::Error::none) return nullptr;
    auto t = std::make_unique<Texture>();
    t->name = base::to_upper(name);
    t->width = pic.width;
    t->height = pic.height;
    t->pixels = pic.packed();
    if (!db.skip_texture_checks) check_colours(db, *t);
    db.textures.push_back(std::move(t));
    return db.textures.back().get();
  });
}

int texture_load_all(Database& db) {
  std::optional<std::string> dir = base::host_path(db.texture_path.empty() ? "." : db.texture_path);
  if (!dir) return 0;
  std::vector<std::string> files;
  for (const std::string& n : base::list_dir(*dir))
    if (base::wildcard_match("*.pcx", n)) files.push_back(n);
  if (files.empty()) return 0;
  db.console("loading textures...\n");
  int loaded = 0;
  for (const std::string& n : files)
    if (texture_find(db, n)) ++loaded;
  db.console(base::strprintf("%d textures loaded\n", loaded));
  db.console("\n");
  return loaded;
}

void structure_set_texture(Structure& s, Texture* t) {
  s.texture = t;
  s.texture_name.clear();
}

}  // namespace vokedit
