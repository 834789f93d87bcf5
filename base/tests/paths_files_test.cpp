/*
 * Exercises path resolution, wildcard matching and the file helpers against a fresh folder under
 * /tmp. The drive map is process-wide, so each test that maps a drive clears it again afterwards.
 * The atomic-write tests also list the folder to check that no temporary file remains.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "base/files.h"
#include "base/paths.h"

namespace {

struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp fills in the XXXXXX inside t, which must therefore be a writable array; the result
    // is then copied into path.
    char t[] = "/tmp/orrbaseXXXXXX";
    path = ::mkdtemp(t);
  }
  // Removes the folder and everything in it through the shell.
  ~TempDir() { std::system(("rm -rf " + path).c_str()); }
  void touch(const std::string& rel, const std::string& text = "x") const {
    std::ofstream(path + "/" + rel) << text;
  }
};

std::string slurp(const std::string& p) {
  // A 1 MiB bound is ample for these small files. A failed read yields "<missing>" so that a
  // comparison fails visibly.
  auto d = base::read_file(p, 1 << 20);
  return d ? std::string(d->begin(), d->end()) : std::string("<missing>");
}

}  // namespace

TEST(HostPath, MatchesComponentsWithoutRegardToCase) {
  TempDir t;
  ::mkdir((t.path + "/Data").c_str(), 0755);
  t.touch("Data/Orrlib1A.res");
  base::set_drive_dir('d', t.path);
  // Every component exists under a different case, so each one takes the on-disk spelling.
  EXPECT_EQ(base::host_path("D:\\DATA\\ORRLIB1A.RES"), t.path + "/Data/Orrlib1A.res");
  // A drive with no separator after the colon resolves under the drive directory, just as one with
  // a separator does.
  EXPECT_EQ(base::host_path("d:data\\orrlib1a.RES"), t.path + "/Data/Orrlib1A.res");
  // A missing component keeps its spelling, and so does everything after it.
  EXPECT_EQ(base::host_path("D:\\DATA\\New\\PLAYER0.CMD"), t.path + "/Data/New/PLAYER0.CMD");
  // A plain absolute host path is matched the same way, with no drive involved.
  EXPECT_EQ(base::host_path(t.path + "/data/ORRLIB1A.RES"), t.path + "/Data/Orrlib1A.res");
  base::clear_drive_dirs();
}

TEST(HostPath, UnmappedDriveFailsAndEnvironmentMaps) {
  // Clearing both the map and the variable leaves Q unmapped whatever earlier tests did.
  base::clear_drive_dirs();
  ::unsetenv("ORR_DRIVE_Q");
  EXPECT_EQ(base::host_path("Q:\\FOO"), std::nullopt);
  ::setenv("ORR_DRIVE_Q", "/srv/q", 1);
  // /srv/q need not exist: FOO is missing there, so it keeps its spelling.
  EXPECT_EQ(base::host_path("q:\\FOO"), "/srv/q/FOO");
  ::unsetenv("ORR_DRIVE_Q");
}

TEST(HostPath, RelativePathsStayRelative) {
  TempDir t;
  ::mkdir((t.path + "/PICS").c_str(), 0755);
  char old[4096];
  ASSERT_TRUE(::getcwd(old, sizeof old));
  ASSERT_EQ(::chdir(t.path.c_str()), 0);
  // The leading dot is kept, and the result stays relative to the working directory.
  EXPECT_EQ(base::host_path(".\\pics\\PHOTO001.PCX"), "./PICS/PHOTO001.PCX");
  EXPECT_EQ(base::host_path("pics"), "PICS");
  ASSERT_EQ(::chdir(old), 0);
}

TEST(Wildcard, DosPatternsWithoutCase) {
  struct Case {
    const char* pat;
    const char* name;
    bool match;
  } cases[] = {
      {"player3.*", "PLAYER3.CMD", true}, {"player3.*", "player3.sg1", true},
      {"player3.*", "player30.cmd", false}, {"*.RES", "orrlib1a.res", true},
      {"?x*", "ax", true},                 {"?x*", "x", false},
      {"a*b*c", "aXbYbZc", true},          {"a*b*c", "aXbYbZ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(base::wildcard_match(c.pat, c.name), c.match) << c.pat << " " << c.name;
}

TEST(AtomicWrite, ReplacesWholeFileAndLeavesNoTemporary) {
  TempDir t;
  std::string f = t.path + "/SETUP.CFG";
  t.touch("SETUP.CFG", "old contents");
  ASSERT_TRUE(base::write_file_atomic(f, std::string_view("new")));
  EXPECT_EQ(slurp(f), "new");
  EXPECT_EQ(base::list_dir(t.path), std::vector<std::string>{"SETUP.CFG"});
}

TEST(AtomicWrite, FailureKeepsOldFileAndIsReported) {
  TempDir t;
  std::string f = t.path + "/keep.dat";
  t.touch("keep.dat", "precious");
  // The target is a non-empty directory's place: rename cannot replace it.
  std::string d = t.path + "/dir";
  ::mkdir(d.c_str(), 0755);
  t.touch("dir/inner");
  std::string err;
  // Rename cannot put a file over a non-empty directory, so the commit fails and err is filled in.
  EXPECT_FALSE(base::write_file_atomic(d, std::string_view("x"), &err));
  EXPECT_FALSE(err.empty());
  // A folder that does not exist: nothing can be created.
  EXPECT_FALSE(base::write_file_atomic(t.path + "/nope/x", std::string_view("x"), &err));
  // An abandoned streaming write leaves the old file and no temporary.
  {
    base::AtomicFile a;
    ASSERT_TRUE(a.open(f));
    // Leaving the scope destroys the AtomicFile without a commit, which removes the temporary.
    a.write(std::string_view("half"));
  }
  EXPECT_EQ(slurp(f), "precious");
  EXPECT_EQ(base::list_dir(t.path), (std::vector<std::string>{"dir", "keep.dat"}));
}

TEST(AtomicWrite, InjectedFailureAtEachStepKeepsOldFile) {
  TempDir t;
  std::string f = t.path + "/keep.dat";
  // fail_at is static so that the capture-less lambda, which must convert to a function pointer,
  // can read it.
  static base::FileStep fail_at;
  for (base::FileStep step : {base::FileStep::Open, base::FileStep::Write, base::FileStep::Sync,
                              base::FileStep::Rename}) {
    // The old file is restored before each round so that every step starts from the same state.
    t.touch("keep.dat", "precious");
    fail_at = step;
    base::set_file_fault_hook([](base::FileStep s, const std::string&) { return s == fail_at; });
    std::string err;
    EXPECT_FALSE(base::write_file_atomic(f, std::string_view("new contents"), &err));
    // The hook is cleared before the checks, so it is no longer in force for the next round or for
    // later tests.
    base::set_file_fault_hook(nullptr);
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(slurp(f), "precious");
    EXPECT_EQ(base::list_dir(t.path), std::vector<std::string>{"keep.dat"});
  }
  // With no hook installed the same write succeeds, which shows that the failures came only from
  // injection.
  EXPECT_TRUE(base::write_file_atomic(f, std::string_view("new contents")));
  EXPECT_EQ(slurp(f), "new contents");
}

TEST(ReadFile, BoundedBySize) {
  TempDir t;
  t.touch("a", "12345");
  std::string err;
  // A bound equal to the file size is accepted, while a bound one byte smaller is refused.
  EXPECT_TRUE(base::read_file(t.path + "/a", 5).has_value());
  EXPECT_FALSE(base::read_file(t.path + "/a", 4, &err).has_value());
  EXPECT_FALSE(base::read_file(t.path + "/missing", 100).has_value());
  // A directory can be opened but is not a regular file, so it is refused.
  EXPECT_FALSE(base::read_file(t.path, 100).has_value());  // a directory
}

TEST(AppendFile, CreatesOnlyWhenAsked) {
  TempDir t;
  std::string f = t.path + "/log";
  const uint8_t a[] = {'a'};
  // Without create, a file that does not exist cannot be opened.
  EXPECT_FALSE(base::append_file(f, a, false));
  EXPECT_TRUE(base::append_file(f, a, true));
  EXPECT_TRUE(base::append_file(f, a, false));
  EXPECT_EQ(slurp(f), "aa");
}
