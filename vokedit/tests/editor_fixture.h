// An editor on the 640 x 480 screen without a window, driven by scripted
// input, for the shell and view tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/video.h"
#include "vokedit/app/editor.h"

namespace vokedit::test {

class EditorTest : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ORR_DESKTOP", "1024x768x32", 1);
    platform::v_InitVideo(6);
    platform::ClearScreen(0);
    ed = std::make_unique<Editor>();
    ed->input = &in;
    ed->menus.input = &in;
    ed->db.message = [](const std::string&) {};
    ed->db.console = [](const std::string&) {};
    screen_setup(*ed);
  }

  int pixel(int x, int y) const {
    const platform::Surface& s = platform::ScreenSurface();
    return s.pixels[size_t(y) * size_t(s.pitch) + size_t(x)];
  }

  ScriptedInput in;
  std::unique_ptr<Editor> ed;
};

}  // namespace vokedit::test
