// The editor's state for the whole run and the shell's operations over it:
// status, prompt and input lines, the colour bar and palette, the input
// handling of the views, the menus and the command loop.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "vokedit/db/database.h"
#include "vokedit/shell/input.h"
#include "vokedit/shell/layout.h"
#include "vokedit/shell/menu.h"
#include "vokedit/view/pick.h"
#include "vokedit/view/render.h"
#include "vokedit/view/views.h"

namespace vokedit {

inline constexpr const char* kEditorTitle = "Vok V1.71";
inline constexpr size_t kInputMax = 40;

// Which instance transform values Alt with a mouse movement changes.
enum TransformBits { kSelSx = 1, kSelSy = 2, kSelSz = 4, kSelRx = 8, kSelRy = 16, kSelRz = 32 };

struct Editor {
  Database db;
  ScreenLayout layout;
  ViewState vs;
  RenderSettings rs;
  Renderer renderer;
  MenuEnv menus;
  PickState picks;
  InputSource* input = nullptr;

  std::string exec_dir;   // ends in "/"
  std::string work_dir;
  int32_t mouse_snap = 5;
  bool info_line = false;
  int format_version_shown = 10;

  std::string prompt;
  std::string input_text;
  size_t insertion = 0;
  std::map<std::string, int> remembered;  // per menu title

  InstanceTransform transform;  // current instance transform values
  int transform_selection = 0;

  // Input state between polls.
  int mouse_x = -1, mouse_y = -1, buttons = 0;
  bool right_pressed = false;
  bool cursor_shown = false;
  std::string status_drawn, readout_drawn;
  int readout_drawn_column = 0;
  std::string prompt_drawn;
  bool quit = false;
  bool close_requested = false;  // the window's close: asked like F10

  // Cursor cross: the pixels under it, so that it can be taken away again.
  struct CrossPixel {
    int16_t x, y;
    uint8_t c;
  };
  std::array<std::array<CrossPixel, 48>, 5> under_cursor{};
  std::array<int, 5> under_count{};
};

// ---- the shell ----

// The status line's text: the file name, the version, the working group's
// path, the render characters and the identifier; or the size line.
std::string status_line_text(const Editor& ed);
std::string size_line_text(const Group& g);
void status_line_show(Editor& ed);
void prompt_set(Editor& ed, std::string_view text);
void prompt_line_draw(Editor& ed);
// Edits the input text on the prompt line until accepted; empty when cancelled.
std::string input_line(Editor& ed, std::string_view initial, size_t insertion);
void colour_bar_draw(Editor& ed);
void colour_cell_draw(Editor& ed, int colour);
// Reads C colour triples; false (palette unchanged) when the file cannot be
// opened or holds fewer. The hidden flags are cleared either way.
bool palette_load(Editor& ed, const std::string& path);
void working_group_set(Editor& ed, Group* g);
void bell();

// ---- views ----

// The cursor readout's text (after its prefix) for the present cursor.
std::string readout_text(const Editor& ed, std::string_view prefix);
std::string readout_prefix(const Editor& ed);
void readout_show(Editor& ed, const std::string& prefix, const std::string& text);
void cursor_draw(Editor& ed);
void cursor_hide(Editor& ed);
// views_update and a full redraw with the cursor.
void views_refresh(Editor& ed);
void views_redraw_all(Editor& ed);
bool zoom_full(Editor& ed);
void adjust_isometric(Editor& ed);
// Serves one key of the views; false when it is a command key.
bool view_key(Editor& ed, int key);
// Reads input until a command key is pending or the right button is pressed.
void editor_input(Editor& ed);
// Waits for a left click in the views (true) or the right button (false).
bool wait_click(Editor& ed);
void render_mode_step(Editor& ed, bool forward);
int view_menu(Editor& ed);
void coordinate_system_define(Editor& ed);
// The repaint: clear, colour bar, views and status line.
void repaint(Editor& ed);

// ---- commands ----

int main_menu(Editor& ed);
void edit_menu(Editor& ed);
void construct_menu(Editor& ed);
// Serves a command key.
void command(Editor& ed, int key);
void main_loop(Editor& ed);
void default_identifier_prompt(Editor& ed);
void message(Editor& ed, std::string_view text);
int ask(Editor& ed, std::string_view question);

// Lays out the screen for the current video mode and sets up the views.
void screen_setup(Editor& ed);

}  // namespace vokedit
