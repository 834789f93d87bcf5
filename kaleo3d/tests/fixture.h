// Shared test setup: a fatal handler that throws, libraries built on the
// fly, and object files written with the object file writer.
#pragma once
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kaleo3d/kaleo3d.h"
#include "vokedit/db/objfile.h"

namespace k3dtest {

struct Fatal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  std::string file(const std::string& rel) const { return path + "/" + rel; }
};

using Members = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Resets the library, the resource reader and the databases; fatal errors throw Fatal.
class K3dTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a library of these members and hands it to the object library.
  int open_lib(const Members& members, const std::string& file = "lib.res");
  TempDir dir;
};

// The text of the fatal error stmt raises, or "" when it returns.
template <typename F>
std::string fatal_text(F&& f) {
  try {
    f();
  } catch (const Fatal& e) {
    return e.what();
  }
  return "";
}

// An object file of points and outlines (each outline listed open; the
// closing repeat is added), version 10.
struct Outline {
  Outline(std::vector<int32_t> r, std::string n = "", int32_t c = 32, std::string t = "",
          std::vector<std::pair<int32_t, int32_t>> texels = {})
      : refs(std::move(r)), name(std::move(n)), colour(c), texture(std::move(t)), uv(std::move(texels)) {}
  std::vector<int32_t> refs;
  std::string name;
  int32_t colour;
  std::string texture;
  std::vector<std::pair<int32_t, int32_t>> uv;  // per ref, optional
};
vokedit::ObjGroup make_group(const std::vector<vokedit::ObjPoint>& points, const std::vector<Outline>& outlines);
std::vector<uint8_t> object_bytes(const vokedit::ObjGroup& root, int32_t unit = 0);
// A 64 × 64 (or w × h) PCX texture whose texel (x, y) is (x + 3y) & 255.
std::vector<uint8_t> texture_pcx(int w, int h);

}  // namespace k3dtest
