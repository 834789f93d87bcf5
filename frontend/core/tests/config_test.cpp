/*
 * Tests the reading of ORRENDAL.INI, the error log, the data file index built by file_init, the
 * replacement of library members by loose files, and the SETUP.CFG settings. Tests that touch
 * files run in a new temporary working directory. Drive mappings are cleared before and after each
 * of them, and file_exit runs at the end so no index carries over. Tests of the text parsers run
 * each case with both LF and CRLF line ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/files.h"
#include "base/paths.h"
#include "frontend/core/data_files.h"
#include "frontend/core/error_log.h"
#include "frontend/core/ini.h"
#include "frontend/core/settings.h"
#include "mfs/library_format.h"
#include "mfs/mfs.h"

namespace {

// Runs each test inside a fresh working directory.
class InWorkDir : public ::testing::Test {
 protected:
  // mkdtemp fills in the X characters in place, so the template must be a writable array.
  void SetUp() override {
    char t[] = "/tmp/orrcfgXXXXXX";
    dir_ = ::mkdtemp(t);
    old_ = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    base::clear_drive_dirs();
  }
  void TearDown() override {
    ASSERT_EQ(::chdir(old_), 0);
    std::free(old_);
    // The directory is removed only after changing back out of it.
    std::system(("rm -rf " + dir_).c_str());
    base::clear_drive_dirs();
    file_exit();
  }
  static void put(const std::string& rel, const std::string& text) {
    ASSERT_TRUE(base::write_file_atomic(rel, std::string_view(text)));
  }
  static std::string get(const std::string& rel) {
    // Reads at most 1 MiB; a missing file reads as '<missing>', so a comparison shows what
    // differs.
    auto d = base::read_file(rel, 1 << 20);
    return d ? std::string(d->begin(), d->end()) : "<missing>";
  }
  std::string dir_;
  char* old_ = nullptr;
};

std::string crlf(std::string s) {
  std::string out;
  for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Death-test regexes match the child's stderr; dup2 sends stdout there too, so printed text such
// as the CDROM path can be matched.
#define EXPECT_STOPS(stmt, code, regex) EXPECT_EXIT((::dup2(2, 1), stmt), ::testing::ExitedWithCode(code), regex)

TEST(OrrendalIni, KeysOfTheSection) {
  const std::string x127(127, 'x');
  struct Case {
    std::string text;
    bool section;
    const char* home;   // nullptr: absent
    const char* cdrom;  // nullptr: absent
  } cases[] = {
      {"[ORRENDAL]\nhome=C:\\ORR \ncdrom=D\n", true, "C:\\ORR ", "D:\\"},
      {"junk\n[ORRENDAL]\ncdrom=E:\\\nhome=.\n", true, ".", "E:\\"},
      {"[ORRENDAL]\ncdrom=D\n", true, nullptr, "D:\\"},
      {"[ORRENDAL]\nfoo=1\n", true, nullptr, nullptr},
      {"[ORRENDAL]\ncdrom=\nhome=h", true, "h", ""},
      {"[orrendal]\nhome=h\ncdrom=D\n", false, nullptr, nullptr},
      {"[ORRENDAL] trailing words\nhome=h\ncdrom=D\n", true, "h", "D:\\"},
      // A repeated key counts twice, so the reading stops before cdrom=.
      {"[ORRENDAL]\nhome=a\nhome=b\ncdrom=D\n", true, "b", nullptr},
      {"[ORRENDAL]\nhome=a\n[NEXT]\ncdrom=D\n", true, "a", nullptr},
      {"[ORRENDAL]\nHOME=a\nCdrom=D\n", true, nullptr, nullptr},
      // Lines are read 127 characters at a time; the rest reads as its own line.
      {"[ORRENDAL]\n" + x127 + "home=split\ncdrom=D\n", true, "split", "D:\\"},
      {"", false, nullptr, nullptr},
  };
  // The cases show that home keeps trailing blanks, a bare drive letter becomes 'D:\', an empty
  // cdrom= stays empty, and section and key names must match in case.
  for (const Case& c : cases)
    for (const std::string& text : {c.text, crlf(c.text)}) {
      OrrendalIniKeys k = parse_orrendal_ini(text);
      SCOPED_TRACE(testing::PrintToString(text));
      EXPECT_EQ(k.has_section, c.section);
      EXPECT_EQ(k.home.has_value(), c.home != nullptr);
      if (c.home && k.home) {
        EXPECT_EQ(*k.home, c.home);
      }
      EXPECT_EQ(k.cdrom_drive.has_value(), c.cdrom != nullptr);
      if (c.cdrom && k.cdrom_drive) {
        EXPECT_EQ(*k.cdrom_drive, c.cdrom);
      }
    }
}

TEST(OrrendalIni, CdromPathsAsFileInitReadsThem) {
  struct Case {
    std::string text;
    std::vector<std::string> paths;
  } cases[] = {
      {"[ORRENDAL]\nCDROM = D\n", {"D:\\"}},
      {"[orrendal]\ncdrom=d:\\data\n", {"D:\\DATA\\"}},  // every valid INI's cdrom= is read here too
      {"[ORRENDAL]\ncdrom\t=\tE:\\ more\n\tCDROM=F\n", {"E:\\"}},
      {"[ORRENDAL]\n; CDROM=X\nCDROM=\nCDROM Y\nhome=.\n", {}},
      {"CDROM=A\n[ORRENDAL]\nCDROM=B\n[OTHER]\nCDROM=C\n", {"B:\\"}},
      {"[ORRENDAL] \nCDROM=B\n", {}},
      {"[ORRENDAL]\nCDROM=B\n\nCDROM=C\n", {"B:\\"}},  // a blank line ends the reading
      {"[ORRENDAL]\nCDROM=B\nCDROMDRIVE=C:\\X\\", {"B:\\", "C:\\X\\"}},
      {"[ORRENDAL]\nhome=.\n", {}},
  };
  for (const Case& c : cases)
    for (const std::string& text : {c.text, crlf(c.text)}) {
      SCOPED_TRACE(testing::PrintToString(text));
      // Unlike parse_orrendal_ini, these cases show section and key matched in any case and the
      // key matched as a prefix (CDROMDRIVE counts). The value is upper-cased and cut at
      // whitespace, a header with trailing text does not match, and only the ORRENDAL section is
      // read.
      EXPECT_EQ(parse_cdrom_paths(text), c.paths);
    }
}

TEST_F(InWorkDir, ReadIniSetsThePaths) {
  // The lower-case file name is found here, while the failure cases write ORRENDAL.INI.
  put("orrendal.ini", crlf("[ORRENDAL]\nhome=/tmp/h \ncdrom=D\n"));
  EXPECT_EQ(read_ini(), 0);
  EXPECT_EQ(HomePath, "/tmp/h ");
  EXPECT_EQ(CdromDrive, "D:\\");
  free_ini_paths();
  EXPECT_FALSE(HomePath);
  EXPECT_FALSE(CdromDrive);
}

TEST_F(InWorkDir, ReadIniFailuresAreLogged) {
  struct Case {
    const char* ini;  // nullptr: no file
    const char* message;
  } cases[] = {
      {nullptr, "Missing ORRENDAL.INI"},
      {"home=a\ncdrom=D\n", "ORRENDAL.INI missing [ORRENDAL]"},
      {"[ORRENDAL]\n", "Invalid cdrom= entry in ORRENDAL.INI"},
      {"[ORRENDAL]\ncdrom=D\n", "Invalid home= entry in ORRENDAL.INI"},
  };
  // Both files are removed first, so each case starts with no INI and an empty log. The cases show
  // the order of the checks: file, section, cdrom=, then home=.
  for (const Case& c : cases) {
    ::unlink("ORRENDAL.INI");
    ::unlink("ORRENDAL.LOG");
    if (c.ini) put("ORRENDAL.INI", c.ini);
    // read_ini exits with code 1 in the child process; the log it wrote stays in the working
    // directory for the parent to read.
    EXPECT_STOPS(read_ini(), 1, "Internal Error logged in ORRENDAL.LOG");
    EXPECT_EQ(get("ORRENDAL.LOG"), std::string("FRONTEND: ") + c.message + "\n");
  }
}

TEST_F(InWorkDir, ErrorLogRestartsAboveItsLimit) {
  // A 16384-byte log is kept and appended to; one byte more makes the log start over with only the
  // new message.
  for (size_t size : {size_t(16384), size_t(16385)}) {
    put("ORRENDAL.LOG", std::string(size, 'o'));
    EXPECT_STOPS(log_internal_error("boom"), 1, "\\[FATAL ERROR\\] Internal Error logged in ORRENDAL.LOG");
    std::string want = (size == 16384 ? std::string(size, 'o') : std::string()) + "FRONTEND: boom\n";
    EXPECT_EQ(get("ORRENDAL.LOG"), want) << size;
  }
}

TEST_F(InWorkDir, FileInitIndexesTheDataFoldersAndChecksTheCd) {
  std::string cd = dir_ + "/cd";
  ::mkdir("cd", 0755);
  // The folder mapped to drive D holds one file; FileInitStops shows that an empty mapped folder
  // makes file_init stop.
  put("cd/DISC.ID", "x");
  base::set_drive_dir('D', cd);
  put("ORRENDAL.INI", "[ORRENDAL]\nhome=.\ncdrom=D\n");
  ::mkdir("Pics", 0755);
  ::mkdir("ANIM", 0755);
  ::mkdir("ANIM/Sub", 0755);
  put("Pics/Menu.PCX", "p");
  put("ANIM/intro.smk", "a");
  put("menu.pcx", "w");

  testing::internal::CaptureStdout();
  file_init();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CDROM path: 'D:\\'\n");
  EXPECT_EQ(CdromPath, "D:\\");
  // A file found in a local data folder resolves there, with the folder name lower-cased and the
  // requested spelling kept; any other file resolves on the CD path.
  EXPECT_EQ(data_path(2, "INTRO.SMK"), ".\\anim\\INTRO.SMK");
  EXPECT_EQ(data_path(2, "other.smk"), "D:\\anim\\other.smk");
  EXPECT_EQ(data_path(7, "menu.pcx"), ".\\pics\\menu.pcx");
  // The working directory comes first; folders are not files.
  EXPECT_EQ(find_local_file("MENU.PCX"), ".\\MENU.PCX");
  EXPECT_EQ(find_local_file("intro.smk"), ".\\anim\\intro.smk");
  EXPECT_EQ(find_local_file("sub"), std::nullopt);
  EXPECT_EQ(find_local_file("nothing.pcx"), std::nullopt);
  // file_exit drops the index and sets CdromPath back to the working directory.
  file_exit();
  EXPECT_EQ(find_local_file("intro.smk"), std::nullopt);
  EXPECT_EQ(CdromPath, ".\\");
}

TEST_F(InWorkDir, LooseDataFilesReplaceShortLayoutMembers) {
  put("ORRENDAL.INI", "[ORRENDAL]\nhome=.\n");
  ::mkdir("SFX", 0755);
  put("SFX/Click.WAV", "loose click");
  put("title.pcx", "loose title");
  // Both layouts hold the same two names, each with the content 'm'.
  for (auto layout : {mfs::Layout::Short, mfs::Layout::Long}) {
    mfs::LibraryWriter w(layout);
    ASSERT_TRUE(w.add("click.wav", std::vector<uint8_t>{'m'}));
    ASSERT_TRUE(w.add("title.pcx", std::vector<uint8_t>{'m'}));
    ASSERT_TRUE(w.write(layout == mfs::Layout::Short ? "short.res" : "long.res"));
  }
  file_init();
  Mfs_Reset();
  Mfs_SetCache(256);
  use_local_files_in_libraries();
  int s = Mfs_OpenLibrary("short.res");
  int l = Mfs_OpenLibrary("long.res");
  auto load = [](int lib, const char* name) {
    MfsEntry* e = MfsFindEntry(lib, name);
    uint8_t* p = DerefLink(lib, e);
    return p ? std::string(p, p + e->size) : std::string("<none>");
  };
  // Only members of the short layout take the loose content, whatever the case of the name; the
  // long layout keeps 'm'.
  EXPECT_EQ(load(s, "CLICK.WAV"), "loose click");
  EXPECT_EQ(load(s, "title.pcx"), "loose title");
  EXPECT_EQ(load(l, "click.wav"), "m");
  EXPECT_EQ(load(l, "title.pcx"), "m");
  // The replaced member records the loose file's path, with folder and name lower-cased.
  EXPECT_EQ(MfsFindEntry(s, "click.wav")->path, ".\\sfx\\click.wav");
  Mfs_Reset();
}

TEST_F(InWorkDir, FileInitWithoutCdLineUsesTheWorkingDirectory) {
  put("orrendal.ini", "[ORRENDAL]\nhome=.\n\ncdrom=Q\n");  // cdrom= after the blank line is never seen
  file_init();
  EXPECT_EQ(CdromPath, ".\\");
  // Without a CD line, data paths fall back to the working directory's folders, here ste for kind
  // 1.
  EXPECT_EQ(data_path(1, "a.ste"), ".\\ste\\a.ste");
}

TEST_F(InWorkDir, FileInitStops) {
  // Without an INI file, file_init exits with 255; the two CD failures exit with 1.
  EXPECT_STOPS(file_init(), 255, "Could not open orrendal.ini");
  put("orrendal.ini", "[ORRENDAL]\nhome=.\ncdrom=Q\n");
  ::unsetenv(base::drive_env_name('Q').c_str());
  // Q has no mapping, so the CD cannot be reached. The printed path is matched through the stdout
  // redirect, with its backslash doubled for the regex.
  EXPECT_STOPS(file_init(), 1, "CDROM path: 'Q:\\\\'\nCannot access the CDROM");
  ::mkdir("empty", 0755);
  base::set_drive_dir('Q', dir_ + "/empty");
  EXPECT_STOPS(file_init(), 1, "Cannot access the CDROM");
}

TEST_F(InWorkDir, SettingsMissingShortAndRoundTrip) {
  // Filled with 7 first, so the checks show that load_settings writes every word when no file
  // exists.
  SetupSettings.fill(7);
  load_settings();
  EXPECT_EQ(SetupSettings[0], -1);
  for (int w = 1; w < kSetupWords; ++w) EXPECT_EQ(SetupSettings[size_t(w)], 0);

  // Words are little-endian 16-bit values: 05 00 is 5 and fe ff is -2, and the odd fifth byte is
  // dropped.
  put("SETUP.CFG", std::string("\x05\x00\xfe\xff\x09", 5));
  load_settings();
  EXPECT_EQ(SetupSettings[0], 5);
  EXPECT_EQ(SetupSettings[1], -2);
  EXPECT_EQ(SetupSettings[2], 0) << "a half word is not read";

  // Values from -16000 in steps of 1000 stay within int16_t and make every word different.
  for (int w = 0; w < kSetupWords; ++w) SetupSettings[size_t(w)] = int16_t(w * 1000 - 16000);
  ASSERT_TRUE(save_settings());
  std::string raw = get("SETUP.CFG");
  ASSERT_EQ(raw.size(), 66u);
  EXPECT_EQ(uint8_t(raw[0]), 0x80);  // -16000 = 0xC180
  EXPECT_EQ(uint8_t(raw[1]), 0xC1);
  auto saved = SetupSettings;
  SetupSettings.fill(0);
  ::chmod("SETUP.CFG", 0444);  // reading needs no write access
  load_settings();
  EXPECT_EQ(SetupSettings, saved);
}

TEST_F(InWorkDir, SettingsSaveFailureIsReported) {
  ::mkdir("SETUP.CFG", 0755);  // nothing can replace a folder
  EXPECT_FALSE(save_settings());
  load_settings();
  EXPECT_EQ(SetupSettings[0], -1) << "a folder is no settings file";
}

}  // namespace
