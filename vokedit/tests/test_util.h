// Shared pieces of the editor tests: a scratch folder that is also the
// working directory (includes are named relative to it), and small builders.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vokedit/db/database.h"
#include "vokedit/db/objfile.h"

namespace vokedit::test {

class ScratchDir {
 public:
  ScratchDir();  // creates the folder and makes it the working directory
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  void write(const std::string& rel, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> read(const std::string& rel) const;  // empty when missing

 private:
  std::string path_, old_cwd_;
};

// A database whose messages and console text are collected.
struct TestDb : Database {
  std::vector<std::string> messages;
  std::string console_text;
  TestDb();
};

std::vector<GroupPoint> pts(std::initializer_list<GroupPoint> p);
// The point indices of an outline.
std::vector<int32_t> indices(const Structure& s);

// An 8-bit PCX picture of the given pixels (rows top first) with a grey palette.
std::vector<uint8_t> pcx_bytes(int width, int height, const std::vector<uint8_t>& pixels);

// Shorthand records for the file model.
ObjStructure outline(std::vector<int32_t> refs, std::string name = "", int32_t colour = 0);
ObjStructure instance(int32_t at, std::string use, std::string name = "");

}  // namespace vokedit::test
