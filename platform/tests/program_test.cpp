// The demonstration program run headless from a script: exit code, transcript
// and the screen it leaves, checked glyph by glyph.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/consolefont.h"
#include "platform/tests/png_read.h"

namespace platform {
namespace {

// code is -1 when the process did not exit normally; dir is the temporary directory holding the
// script, transcript, screenshots and captured stdout and stderr.
struct DemoRun {
  int code = -1;
  std::string transcript;
  std::string dir;
};

DemoRun run_demo(const std::string& script, const std::string& extra_env = "") {
  char tmpl[] = "/tmp/iodemoXXXXXX";
  DemoRun r;
  r.dir = ::mkdtemp(tmpl);
  std::ofstream(r.dir + "/script.txt") << script;
  std::string cmd = "cd " + r.dir + " && env ORR_BACKEND=headless ORR_SCRIPT=script.txt ORR_SHOTS=" + r.dir +
                    " ORR_TRANSCRIPT=transcript.txt " + extra_env + " " IODEMO_PATH " >out.txt 2>err.txt";
  int st = std::system(cmd.c_str());
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream t(r.dir + "/transcript.txt");
  std::stringstream ss;
  ss << t.rdbuf();
  r.transcript = ss.str();
  return r;
}

// Whether the console line lines_up above the bottom one reads text (and is
// blank after it), in colour 10.
bool console_line_is(const test::IndexedPng& png, int lines_up, const std::string& text) {
  // Same layout as the console drawing: the bottom line's top sits one line height plus 8 pixels
  // above the picture's bottom, and columns start one character width in from the left.
  int y0 = png.height - (lines_up + 1) * kConsoleLineHeight - 8;
  for (int col = 0; col < 70; ++col) {
    // The unsigned char cast keeps bytes above 127 from becoming negative glyph indices; all 70
    // columns are checked, so anything after the text must be blank.
    int c = col < int(text.size()) ? static_cast<unsigned char>(text[size_t(col)]) : ' ';
    const uint8_t* g = ConsoleGlyph(c);
    for (int r = 0; r < kConsoleLineHeight; ++r)
      for (int b = 0; b < kConsoleCharWidth; ++b) {
        int x = kConsoleCharWidth * (col + 1) + b;
        // A pixel counts as lit only when it has palette index 10; glyph rows are read most
        // significant bit first.
        bool on = png.index[size_t(y0 + r) * size_t(png.width) + size_t(x)] == 10;
        if (on != bool(g[r] & (0x80 >> b))) return false;
      }
  }
  return true;
}

TEST(DemoProgram, HeadlessRunFromAScript) {
  // The trailing key x ends the run and shows up in the transcript as its code, 120.
  DemoRun r = run_demo("type Kim\nkey Enter\nwait 50\nscreenshot shot\nkey x\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.transcript,
            "IOWIN32 0.8 setting up ...\n"
            "iodemo: 0 arguments\n"
            "Your name? Kim\n"
            "Hello, Kim.\n"
            "[screenshot] shot\n"
            "key 120\n");
  test::IndexedPng png;
  ASSERT_TRUE(test::read_indexed_png(r.dir + "/shot.png", png));
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 480);
  // Entry 10 starts at byte 30 because each entry takes three bytes.
  EXPECT_EQ(png.palette[30], 85);  // entry 10: the console's light green
  EXPECT_EQ(png.palette[31], 255);
  EXPECT_EQ(png.palette[32], 85);
  EXPECT_TRUE(console_line_is(png, 0, ""));
  EXPECT_TRUE(console_line_is(png, 1, "Hello, Kim."));
  // The underscore is the cursor left behind when Enter broke the line.
  EXPECT_TRUE(console_line_is(png, 2, "Your name? Kim_"));
  EXPECT_TRUE(console_line_is(png, 3, "iodemo: 0 arguments"));
  EXPECT_TRUE(console_line_is(png, 4, "IOWIN32 0.8 setting up ..."));
  std::system(("rm -rf " + r.dir).c_str());
}

TEST(DemoProgram, UsedUpScriptEndsTheRunWithAnError) {
  DemoRun r = run_demo("type Kim\n");
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.transcript.find("script: the input script is used up"), std::string::npos);
  std::system(("rm -rf " + r.dir).c_str());
}

TEST(DemoProgram, QuitClosesTheWindowWithCodeZero) {
  DemoRun r = run_demo("wait 20\nquit\n");
  EXPECT_EQ(r.code, 0);
  // The quit arrives before any name is typed, so the greeting is never printed.
  EXPECT_EQ(r.transcript.find("Hello"), std::string::npos);
  std::system(("rm -rf " + r.dir).c_str());
}

TEST(DemoProgram, BadScriptIsReportedBeforeStarting) {
  // The unknown key is rejected while the script is loaded, reported on the first line of stderr
  // with the file name and line number.
  DemoRun r = run_demo("key Nope\n");
  EXPECT_NE(r.code, 0);
  std::ifstream e(r.dir + "/err.txt");
  std::string line;
  std::getline(e, line);
  EXPECT_EQ(line, "script.txt: script line 1: unknown key 'Nope'");
  std::system(("rm -rf " + r.dir).c_str());
}

}  // namespace
}  // namespace platform
