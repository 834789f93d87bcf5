// The editor's state for the whole run and the shell's operations over it:
// status, prompt and input lines, the colour bar and palette, the input
// handling of the views, the menus and the command loop.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

  int32_t polygon_sides = 8;  // regular polygons, kept between uses
  int texture_method = 1;     // 0 remove, 1 deform, 2 aligned
  int32_t texture_scale = 1000;  // aligned textures: scale x 1000

  bool palette_open = false;  // the texture palette is shown

  int photo_counter = 0;  // Make BMP Image's last number

  // A tool's preview, drawn over the views as drawn (the backdrop) at every
  // cursor movement.
  std::function<void(Editor&)> preview;
  std::vector<uint8_t> backdrop;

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
// Shows draw's preview from now on, over the views as they are.
void preview_begin(Editor& ed, std::function<void(Editor&)> draw);
// Takes the preview away.
void preview_end(Editor& ed);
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
// Opens video mode again (after a shell) and lays the screen out.
void video_reopen(Editor& ed, int mode);

// ---- tools ----

// Picks at the cursor in the working group (point_only: Add point's pick).
Structure* editor_pick(Editor& ed, bool point_only);
// editor_pick; an instance's record becomes the current transform values.
Structure* pick_at_cursor(Editor& ed, bool point_only);
// Prompt, a left click and a pick; none when cancelled or nothing is near.
Structure* pick_structure(Editor& ed, const char* prompt);
// The pick-and-act tool of an action code; 1 when it acted.
int pick_act(Editor& ed, int code);
int random_line_tool(Editor& ed, bool constrained);
int polyline_tool(Editor& ed, bool constrained);
int polygon_tool(Editor& ed, bool constrained);
int regular_polygon_tool(Editor& ed, bool constrained);
int box_tool(Editor& ed);
int extrude_tool(Editor& ed, bool pipe);
int peak_tool(Editor& ed);
int mesh_tool(Editor& ed);
// "Material texture method": false when dismissed or cancelled.
bool texture_method_menu(Editor& ed);
int decal_tool(Editor& ed);
int decal_on_polygon(Editor& ed);
int select_tool(Editor& ed);

// ---- texture palette ----

// Places the textures not shown yet on a page of limit_w x limit_h pixels
// (shown 1 and their rectangles); earlier pages' textures get shown 2. The
// number placed.
int texture_palette_layout(Database& db, int limit_w, int limit_h);
// Shows the next page (from_start: the first); closes an open one first.
void texture_palette_show(Editor& ed, bool from_start);
void texture_palette_close(Editor& ed);
const Texture* texture_palette_at(const Database& db, int x, int y);
// A press while the palette is shown: left picks (or clears) the current
// texture; either closes it.
void texture_palette_press(Editor& ed, bool left);
// Waits for the press that closes the palette.
void texture_palette_wait(Editor& ed);
// "Texture: %s (%d x %d)" under the mouse, or empty.
std::string texture_palette_readout(const Editor& ed);

// ---- file, group and unit commands ----

// A question box: the title, a separator and the choices (label, hot keys);
// the choice's number or 0 when dismissed.
int question(Editor& ed, std::string_view title,
             std::initializer_list<std::pair<const char*, const char*>> choices);
// Asks for a file: prompt, initial text at insertion point 0, the extension
// forced, one of the matching names; empty when none.
std::string choose_file(Editor& ed, const char* prompt, const char* initial, const char* ext);
// Resets the user coordinate system, empties the file name and the tree.
void editor_database_clear(Editor& ed);
// Open (F3 without the save question).
void file_open(Editor& ed, bool ask_first);
// Save (F4): the name's extension forced, "File Save Error" on failure.
bool file_save_command(Editor& ed);
// Writes the view area as the next PHOTO%03d.BMP in the execution folder.
bool make_bmp_image(Editor& ed);
// 0 only through Exit.
int file_menu(Editor& ed);
// "/" and then every group's full path, children after their siblings.
std::vector<std::string> group_list(const Group& root);
// A group by typed name, or from the list (text none: the list at once).
Group* group_prompt(Editor& ed, const char* text);
void group_menu(Editor& ed);
void unit_menu(Editor& ed);
void grid_settings(Editor& ed);

}  // namespace vokedit
