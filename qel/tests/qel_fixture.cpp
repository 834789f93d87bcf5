/*
 * Gives each engine test a fresh temporary folder as its working directory. SetUp unsets the
 * logging and texture variables, sets USE_MFS to 0, resets Mfs and the engine, and makes the fatal
 * handler raise QelFatalError so fatal_of can return the message. TearDown resets both again,
 * returns to the old directory and deletes the folder. put, bytes_of and use_paths all work on
 * paths below that folder.
 */
#include "qel/tests/qel_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "base/files.h"
#include "base/paths.h"
#include "mfs/mfs.h"
#include "qel/qel.h"
#include "qel/terrain.h"

namespace {
void throw_fatal(const char* message) { throw QelFatalError{message}; }

// Calls mkdir on every prefix that ends just before a '/' and on the whole path, ignoring failures
// such as folders that already exist.
void make_dirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
}
}  // namespace

void QelTest::SetUp() {
  char tmpl[] = "/tmp/qeltest.XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  dir_ = tmpl;
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  old_cwd_ = cwd;
  // Relative names such as qel.cfg and orrendal.ini now resolve inside the temporary folder.
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  ::unsetenv("QELLOG");
  ::unsetenv("QEL_TEXTURES");
  ::setenv("USE_MFS", "0", 1);
  Mfs_Reset();
  Mfs_SetCache(256);
  qelResetEngine();
  qelSetFatalHandler(throw_fatal);
  qelSetObjectsEnabled(true);
}

void QelTest::TearDown() {
  qelResetEngine();
  Mfs_Reset();
  base::clear_drive_dirs();
  ::unsetenv("USE_MFS");
  ::unsetenv("QELLOG");
  if (::chdir(old_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_cwd_;
  std::string cmd = "rm -rf '" + dir_ + "'";
  if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
}

void QelTest::put(const std::string& rel, std::string_view text) {
  put(rel, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void QelTest::put(const std::string& rel, std::span<const uint8_t> bytes) {
  std::string full = path(rel);
  make_dirs(full.substr(0, full.rfind('/')));
  ASSERT_TRUE(base::write_file_atomic(full, bytes)) << full;
}

std::vector<uint8_t> QelTest::bytes_of(const std::string& rel) const {
  // A failed read gives an empty vector rather than a test failure.
  auto b = base::read_file(path(rel), size_t(1) << 28);
  return b ? *b : std::vector<uint8_t>{};
}

void QelTest::use_paths() {
  make_dirs(path("primary"));
  make_dirs(path("alternate"));
  base::set_drive_dir('P', path("primary"));
  base::set_drive_dir('A', path("alternate"));
  put("orrendal.ini", "home=P:\r\ncdrom=A\r\nqelfiles=QEL.RES\r\n");
  qelReadIni("orrendal.ini");
}
