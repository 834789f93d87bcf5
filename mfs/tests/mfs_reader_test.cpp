/*
 * Exercises the MFS reader end to end. Each test writes a library with LibraryWriter into a
 * temporary directory and opens it with Mfs_OpenLibrary, which gives a handle from 1 up to
 * kMfsMaxLibraries, or 0 on failure. It then looks names up with MfsFindEntry and loads their data
 * with DerefLink. The reader's state is global, so the fixture resets it before and after every
 * test and gives it a cache. Errors the reader cannot continue from end the process with code 10
 * after printing to standard output, which the death tests send to standard error so their
 * patterns can match.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/paths.h"
#include "mfs/library_format.h"
#include "mfs/mfs.h"

namespace {

// A fresh directory from mkdtemp, removed with everything in it when the fixture is destroyed, so
// tests never see each other's files.
struct TempDir {
  std::string path;
  TempDir() {
    char t[] = "/tmp/orrmfsXXXXXX";
    path = ::mkdtemp(t);
  }
  ~TempDir() { std::system(("rm -rf " + path).c_str()); }
  std::string file(const std::string& rel) const { return path + "/" + rel; }
};

// Bytes that vary along the buffer (seed + 7i, wrapping at 256), so a short or shifted load does
// not compare equal.
std::vector<uint8_t> filled(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
  return v;
}

std::vector<uint8_t> bytes_of(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class MfsReader : public ::testing::Test {
 protected:
  // Without the reset, libraries opened by an earlier test would still occupy slots, and
  // SeventeenthOpenReturnsZero expects the first open to get handle 1.
  void SetUp() override {
    Mfs_Reset();
    Mfs_SetCache(256);
  }
  void TearDown() override { Mfs_Reset(); }

  // Writes a library with the given members and opens it.
  int open_lib(mfs::Layout layout, std::vector<std::pair<std::string, std::vector<uint8_t>>> members,
               const std::string& file = "lib.res", uint32_t max_member = mfs::kMaxMemberSize) {
    // max_member lets a test write a member larger than the reader accepts.
    mfs::LibraryWriter w(layout, max_member);
    for (auto& [n, d] : members) EXPECT_TRUE(w.add(n, d)) << n;
    std::string err;
    EXPECT_TRUE(w.write(dir.file(file), &err)) << err;
    return Mfs_OpenLibrary(dir.file(file).c_str());
  }

  // Copies e->size bytes from the pointer DerefLink returns; "<null>" marks a failed load so it
  // shows in the comparison.
  std::string load(int thread, MfsEntry* e) {
    uint8_t* p = DerefLink(thread, e);
    return p ? std::string(p, p + e->size) : "<null>";
  }

  TempDir dir;
};

// Death tests check the message too: the reader writes it to standard output.
#define EXPECT_MFS_FATAL(stmt, regex) \
  EXPECT_EXIT((::dup2(2, 1), stmt), ::testing::ExitedWithCode(10), regex)

// Each pass resets the reader, so both layouts start from the same empty state. id and location
// are the entry's 1-based place in the directory (Weapons.pcx is second), and kind 0 marks a
// library member. The folder and case of the asked name do not matter.
TEST_F(MfsReader, FindsMembersRegardlessOfFolderAndCase) {
  for (mfs::Layout layout : {mfs::Layout::Short, mfs::Layout::Long}) {
    Mfs_Reset();
    Mfs_SetCache(256);
    int t = open_lib(layout, {{"first.pcx", bytes_of("one")}, {"Weapons.pcx", bytes_of("two")}});
    ASSERT_GT(t, 0);
    MfsEntry* a = MfsFindEntry(t, "PICS\\WEAPONS.PCX");
    MfsEntry* b = MfsFindEntry(t, "weapons.pcx");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b) << "entries are created once and reused";
    EXPECT_EQ(a->kind, 0);
    EXPECT_EQ(a->id, 2);
    EXPECT_EQ(a->location, 2u);
    EXPECT_EQ(a->size, 3u);
    EXPECT_EQ(load(t, a), "two");
    EXPECT_EQ(MfsFindEntry(t, "missing.pcx"), nullptr);
    // A null entry loads nothing rather than failing.
    EXPECT_EQ(DerefLink(t, nullptr), nullptr);
  }
}

TEST_F(MfsReader, ShortLayoutIgnoresExtensionsLongLayoutDoesNot) {
  int s = open_lib(mfs::Layout::Short, {{"weapons.pcx", bytes_of("pic")}}, "s.res");
  int l = open_lib(mfs::Layout::Long, {{"weapons.pcx", bytes_of("pic")}, {"weapons.idx", bytes_of("tab")}}, "l.res");
  EXPECT_EQ(MfsFindEntry(s, "weapons.idx"), MfsFindEntry(s, "WEAPONS.PCX"));
  EXPECT_EQ(load(l, MfsFindEntry(l, "weapons.idx")), "tab");
  EXPECT_EQ(load(l, MfsFindEntry(l, "weapons.pcx")), "pic");
  EXPECT_EQ(MfsFindEntry(l, "weapons.pc"), nullptr);
}

// Long-layout keys keep only eight characters of the base name. So a longer name starting with
// "longname" matches, while the seven-character "longnam" does not.
TEST_F(MfsReader, ComparesTheFirstEightCharactersOfLongNames) {
  int t = open_lib(mfs::Layout::Long, {{"longname.pcx", bytes_of("x")}});
  EXPECT_NE(MfsFindEntry(t, "LONGNAMEWITHTAIL.PCX"), nullptr);
  EXPECT_EQ(MfsFindEntry(t, "longnam.pcx"), nullptr);
}

TEST_F(MfsReader, EmptyLibrariesOpenAndFindNothing) {
  int s = open_lib(mfs::Layout::Short, {}, "s.res");
  int l = open_lib(mfs::Layout::Long, {}, "l.res");
  ASSERT_GT(s, 0);
  ASSERT_GT(l, 0);
  EXPECT_EQ(MfsFindEntry(s, "a.pcx"), nullptr);
  EXPECT_EQ(MfsFindEntry(l, "a.pcx"), nullptr);
}

// The largest member the writer accepts by default must still load whole into the cache set in
// SetUp.
TEST_F(MfsReader, MemberOfExactlyTheCacheLimitLoads) {
  auto data = filled(mfs::kMaxMemberSize, 3);
  int t = open_lib(mfs::Layout::Short, {{"big", data}});
  MfsEntry* e = MfsFindEntry(t, "big");
  ASSERT_NE(e, nullptr);
  uint8_t* p = DerefLink(t, e);
  ASSERT_EQ(e->size, mfs::kMaxMemberSize);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), p));
}

// The writer's limit is raised by one so the library can hold a member the reader refuses. The
// message counts records from 0, so "big", the second member, is rec 1.
TEST_F(MfsReader, MemberOneByteOverTheLimitStopsWithCode10) {
  int t = open_lib(mfs::Layout::Short, {{"a", bytes_of("a")}, {"big", filled(mfs::kMaxMemberSize + 1, 1)}},
                   "lib.res", mfs::kMaxMemberSize + 1);
  MfsEntry* e = MfsFindEntry(t, "big");
  ASSERT_NE(e, nullptr);
  EXPECT_MFS_FATAL(DerefLink(t, e), "File 'lib .*lib.res, rec 1' to big to read into MFS buffer.");
  // A bigger cache does not lift the limit.
  Mfs_SetCache(1024);
  EXPECT_MFS_FATAL(DerefLink(t, e), "to big to read");
}

// With the 6-byte header, "a" fills bytes 6..1005 and "b" fills 1006..2005, so truncating the file
// to 1500 bytes cuts "b" in the middle.
TEST_F(MfsReader, ATruncatedRecordIsFatalNotStale) {
  int t = open_lib(mfs::Layout::Short, {{"a", filled(1000, 1)}, {"b", filled(1000, 2)}});
  MfsEntry* b = MfsFindEntry(t, "b");
  ASSERT_NE(b, nullptr);
  // Loading "a" first puts data in the cache, so a load of "b" that fell back on cached bytes
  // would pass unnoticed without the fatal check below.
  ASSERT_EQ(load(t, MfsFindEntry(t, "a")).size(), 1000u);
  ASSERT_EQ(::truncate(dir.file("lib.res").c_str(), 1500), 0);
  EXPECT_MFS_FATAL(DerefLink(t, b), "Error reading record 1 of library");
}

// The hook maps a name to a loose file's path or to nothing. In the short library the loose file
// wins, and the entry takes kind -1, the file's path and the file's size. The long library keeps
// serving its member.
TEST_F(MfsReader, LooseFileReplacesShortLayoutMembersOnly) {
  ASSERT_TRUE(base::write_file_atomic(dir.file("loose.pcx"), std::string_view("LOOSE!")));
  std::string loose = dir.file("loose.pcx");
  std::vector<std::string> asked;
  Mfs_SetLooseFileHook([&](std::string_view name) -> std::optional<std::string> {
    asked.emplace_back(name);
    if (name == "loose.pcx" || name == "extra.pcx") return loose;
    return std::nullopt;
  });
  int s = open_lib(mfs::Layout::Short, {{"loose.pcx", bytes_of("member")}}, "s.res");
  int l = open_lib(mfs::Layout::Long, {{"loose.pcx", bytes_of("member")}}, "l.res");

  MfsEntry* e = MfsFindEntry(s, "loose.pcx");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, -1);
  EXPECT_EQ(e->path, loose);
  EXPECT_EQ(e->size, 6u);
  EXPECT_EQ(load(s, e), "LOOSE!");

  MfsEntry* m = MfsFindEntry(l, "loose.pcx");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->kind, 0);
  EXPECT_EQ(load(l, m), "member");
  EXPECT_EQ(asked.size(), 2u);

  // The same loose-only name twice gives the same entry, numbered from 1.
  MfsEntry* x1 = MfsFindEntry(s, "extra.pcx");
  MfsEntry* x2 = MfsFindEntry(l, "extra.pcx");
  ASSERT_NE(x1, nullptr);
  EXPECT_EQ(x1, x2);
  EXPECT_EQ(x1->kind, -1);
  EXPECT_EQ(x1->id, 1);
  EXPECT_EQ(load(s, x1), "LOOSE!");

  // Once the loose file is gone the member serves again.
  ::unlink(loose.c_str());
  // The hook still returns the path, so it is the missing file that sends this lookup back to the
  // library member.
  e = MfsFindEntry(s, "loose.pcx");
  EXPECT_EQ(e->kind, 0);
  EXPECT_EQ(load(s, e), "member");
  // With no member behind it, the loose-only name now finds nothing.
  EXPECT_EQ(MfsFindEntry(s, "extra.pcx"), nullptr);
}

// Lookups asked in directory order are served from a hint that continues after the last entry
// found. Two entries sharing one name show whether a lookup started there or from the top.
TEST_F(MfsReader, LongLayoutHintServesLookupsInDirectoryOrder) {
  mfs::LibraryWriter w(mfs::Layout::Long);
  for (const char* n : {"a.x", "dup.x", "b.x", "dupe.x", "c.x"}) ASSERT_TRUE(w.add(n, bytes_of(n)));
  auto bytes = *w.build();
  // Give entry 3 the same name as entry 1: only the hint can reach it.
  auto img = *mfs::parse_library(bytes);
  // e3 is the fourth entry, "dupe.x". Past its 4-byte offset, byte 3 of the base is the 'e', and
  // zeroing it leaves the base "dup", the same key as id 2.
  size_t e3 = img.header.dir_offset + 3 * mfs::kLongEntrySize;
  bytes[e3 + 4 + 3] = 0;
  ASSERT_TRUE(base::write_file_atomic(dir.file("h.res"), bytes));
  int t = Mfs_OpenLibrary(dir.file("h.res").c_str());

  const char* order[] = {"a.x", "dup.x", "b.x", "dup.x", "c.x"};
  for (int i = 0; i < 5; ++i) {
    MfsEntry* e = MfsFindEntry(t, order[i]);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, i + 1) << order[i];
  }
  // Out of order the search starts from the first entry again.
  EXPECT_EQ(MfsFindEntry(t, "dup.x")->id, 2);
  // After id 2 the hint moves on, so "b.x" is next at id 3. The following "dup.x" then finds the
  // later copy, id 4.
  EXPECT_EQ(MfsFindEntry(t, "b.x")->id, 3);
  EXPECT_EQ(MfsFindEntry(t, "dup.x")->id, 4);
}

// Each open takes the next free slot, even for a file already open, so handles run
// 1..kMfsMaxLibraries. Once every slot is taken the open returns 0, as it does for a file that
// does not exist.
TEST_F(MfsReader, SeventeenthOpenReturnsZero) {
  open_lib(mfs::Layout::Short, {{"a", bytes_of("a")}});
  for (int i = 1; i <= kMfsMaxLibraries; ++i) {
    // The first open happened above; the rest reopen the same file.
    int t = i == 1 ? 1 : Mfs_OpenLibrary(dir.file("lib.res").c_str());
    EXPECT_EQ(t, i);
  }
  EXPECT_EQ(Mfs_OpenLibrary(dir.file("lib.res").c_str()), 0);
  EXPECT_EQ(Mfs_OpenLibrary(dir.file("missing.res").c_str()), 0);
}

// Handles outside 1..kMfsMaxLibraries end the process, while a handle in range whose slot was
// never filled finds nothing. After Mfs_Shutdown the cache is gone, so loading is fatal even for
// an entry found earlier.
TEST_F(MfsReader, FatalPaths) {
  int t = open_lib(mfs::Layout::Short, {{"a", bytes_of("a")}});
  EXPECT_MFS_FATAL(MfsFindEntry(0, "a"), "Bad thread id in MfsFindEntry\\(0, \"a\"\\)");
  EXPECT_MFS_FATAL(MfsFindEntry(17, "a"), "Bad thread id in MfsFindEntry\\(17, \"a\"\\)");
  EXPECT_MFS_FATAL(MfsFindEntry(-1, "a"), "Bad thread id in MfsFindEntry\\(-1, \"a\"\\)");
  EXPECT_EQ(MfsFindEntry(5, "a"), nullptr) << "a slot that was never opened finds nothing";
  EXPECT_EQ(MfsFindEntry(kMfsMaxLibraries, "a"), nullptr);
  MfsEntry* e = MfsFindEntry(t, "a");
  EXPECT_MFS_FATAL((Mfs_Shutdown(), DerefLink(t, e)), "DerefLink without any cache memory!");

  // Too short for the 6-byte header.
  ASSERT_TRUE(base::write_file_atomic(dir.file("short.res"), std::string_view("\1\0\6\0")));
  EXPECT_MFS_FATAL(Mfs_OpenLibrary(dir.file("short.res").c_str()), "Error reading header for library .*short.res.");
  // The explicit length keeps the zero bytes. The header claims two entries at offset 6, but only
  // three bytes follow it.
  ASSERT_TRUE(base::write_file_atomic(dir.file("nodir.res"), std::string_view("\2\0\6\0\0\0abc", 9)));
  EXPECT_MFS_FATAL(Mfs_OpenLibrary(dir.file("nodir.res").c_str()), "Error reading header records from library");
}

// A library that could not be opened fails silently at the open; the first
// lookup through its handle (0) names it and where it was looked for.
TEST_F(MfsReader, LookupThroughAFailedOpenNamesTheLibrary) {
  int t = open_lib(mfs::Layout::Short, {{"a", bytes_of("a")}});
  // Working from the temporary directory makes the relative name resolve there, and the message
  // then reports it as the full path.
  ASSERT_EQ(::chdir(dir.path.c_str()), 0);
  EXPECT_EQ(Mfs_OpenLibrary("ORRLIB1A.RES"), 0) << "a missing library is not fatal at the open";
  EXPECT_NE(MfsFindEntry(t, "a"), nullptr) << "the open libraries still work";
  EXPECT_MFS_FATAL(MfsFindEntry(0, "weapons.idx"),
                   "Cannot read \"weapons.idx\": the library ORRLIB1A.RES \\(looked for as " + dir.path +
                       "/ORRLIB1A.RES: No such file or directory\\) could not be opened");

  // With the drive table cleared and ORR_DRIVE_Q unset, "Q:" maps nowhere. The next message lists
  // each library that failed so far, with its reason.
  base::clear_drive_dirs();
  ::unsetenv("ORR_DRIVE_Q");
  EXPECT_EQ(Mfs_OpenLibrary("Q:\\ORRLIB6.RES"), 0);
  EXPECT_MFS_FATAL(MfsFindEntry(0, "x.pcx"),
                   "Cannot read \"x.pcx\": its library could not be opened; not opened: ORRLIB1A.RES \\(looked for "
                   "as .*\\), Q:.ORRLIB6.RES \\(its drive is not mapped\\)");
  // Back to the root, so no later test runs inside a directory the fixture deletes.
  ASSERT_EQ(::chdir("/"), 0);
}

// Opening a library prints a line naming the file and the path it resolved to.
TEST_F(MfsReader, AnnouncesEachLibraryOnTheConsole) {
  testing::internal::CaptureStdout();
  int t = open_lib(mfs::Layout::Short, {{"a", bytes_of("a")}});
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_GT(t, 0);
  EXPECT_NE(out.find("File "), std::string::npos);
  EXPECT_NE(out.find(" is " + dir.file("lib.res") + "\n"), std::string::npos);
}

}  // namespace
