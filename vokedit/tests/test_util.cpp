/*
 * Supplies the test helpers declared in test_util.h. ScratchDir makes a fresh folder under /tmp,
 * makes it the working directory while it lives, and on destruction returns to the old directory
 * and deletes the folder. TestDb collects messages and console output. The builders make points,
 * outlines, PCX pictures and file-model records.
 */
#include "vokedit/tests/test_util.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/files.h"
#include "platform/pcx.h"

namespace vokedit::test {

// mkdtemp fills the XXXXXX of the template in place. Moving into the folder makes relative file
// names used by tests land inside it.
ScratchDir::ScratchDir() {
  char t[] = "/tmp/vokeditXXXXXX";
  path_ = ::mkdtemp(t);
  old_cwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

// The old directory is restored before removal. The error_code form keeps a failed removal from
// throwing out of the destructor.
ScratchDir::~ScratchDir() {
  std::filesystem::current_path(old_cwd_);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& rel, const std::vector<uint8_t>& bytes) const {
  std::filesystem::path p = std::filesystem::path(path_) / rel;
  std::filesystem::create_directories(p.parent_path());
  if (!base::write_file_atomic(p.string(), bytes)) std::abort();
}

std::vector<uint8_t> ScratchDir::read(const std::string& rel) const {
  // Reads at most 1 << 26 bytes; a missing or unreadable file gives an empty vector.
  auto d = base::read_file(path_ + "/" + rel, 1 << 26);
  return d ? *d : std::vector<uint8_t>{};
}

TestDb::TestDb() {
  message = [this](const std::string& m) { messages.push_back(m); };
  console = [this](const std::string& t) { console_text += t; };
}

std::vector<GroupPoint> pts(std::initializer_list<GroupPoint> p) { return p; }

std::vector<int32_t> indices(const Structure& s) {
  std::vector<int32_t> v;
  for (const PointRef& r : s.refs) v.push_back(r.index);
  return v;
}

std::vector<uint8_t> pcx_bytes(int width, int height, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> pal(768);
  // Grey palette: entry i has red, green and blue all equal to i.
  for (int i = 0; i < 256; ++i) pal[size_t(i) * 3] = pal[size_t(i) * 3 + 1] = pal[size_t(i) * 3 + 2] = uint8_t(i);
  return platform::pcx::encode(width, height, pixels, pal);
}

ObjStructure outline(std::vector<int32_t> refs, std::string name, int32_t colour) {
  ObjStructure s;
  // Only the point index is set; both texel fields of every reference are 0.
  for (int32_t i : refs) s.refs.push_back({i, 0, 0});
  s.name = std::move(name);
  s.colour = colour;
  return s;
}

ObjStructure instance(int32_t at, std::string use, std::string name) {
  ObjStructure s;
  s.instance.at = at;
  s.instance.use = std::move(use);
  s.name = std::move(name);
  return s;
}

}  // namespace vokedit::test
