// Status, prompt and input lines, the colour bar and palette files.
#include <algorithm>
#include <cstdio>

#include "base/files.h"
#include "base/paths.h"
#include "base/text.h"
#include "platform/iowin32.h"
#include "platform/video.h"
#include "vokedit/app/editor.h"

namespace vokedit {

namespace {

// An estimate: 12 bytes per point, 4 per child and structure link, 106 per group, 64 per
// structure, plus 48 and the use name for an instance or 16 per reference otherwise, plus each
// name and a terminator. A group with 2 points and one unnamed structure of 3 references gives
// 24+4+106+64+48 = 246.
void count_tree(const Group& g, long& structs, long& points, long& bytes) {
  points += long(g.points.size());
  bytes += 12 * long(g.points.size()) + 4 * long(g.subgroups.size()) + 4 * long(g.structures.size()) + 106;
  for (const auto& s : g.structures) {
    ++structs;
    bytes += 64;
    if (s->is_instance())
      bytes += 48 + long(s->instance->use.size()) + 1;
    else
      bytes += 16 * long(s->refs.size());
    if (!s->name.empty()) bytes += long(s->name.size()) + 1;
  }
  for (const auto& sub : g.subgroups) count_tree(*sub, structs, points, bytes);
}

}  // namespace

std::string size_line_text(const Group& g) {
  long structs = 0, points = 0, bytes = 0;
  count_tree(g, structs, points, bytes);
  return base::strprintf("%ld structs %ld points (%ld bytes approx)", structs, points, bytes);
}

std::string status_line_text(const Editor& ed) {
  // The info line shows the sizes of the working group's tree instead.
  if (ed.info_line) return size_line_text(*ed.db.working);
  std::string name = base::to_upper(ed.db.file_name);
  // Only a three-character tail starting with "." is cut: "SCENE.3D" shows as "SCENE".
  if (name.size() >= 3 && name[name.size() - 3] == '.') name.resize(name.size() - 3);
  // With no render bits the marks read "W" and two blanks. Culling adds "B", and filled mode puts
  // a blank in place of "W" and adds "F".
  const int r = ed.rs.render;
  // Both the filled and the shaded bit in mode 7: the shaded mark wins.
  const char render[4] = {(r & kRenderFilled) ? ' ' : 'W', (r & kRenderCull) ? 'B' : ' ',
                          (r & kRenderShaded) ? 'S' : (r & kRenderFilled) ? 'F' : ' ', 0};
  // The identifier is shown up to its first "#", at most 79 characters.
  std::string id = ed.db.current_identifier.substr(0, ed.db.current_identifier.find('#'));
  if (id.size() > 79) id.resize(79);
  return base::strprintf("[%s (r%d):%s] %s [%s]", name.c_str(), ed.db.file_version,
                         group_get_pathname(*ed.db.working).c_str(), render, id.c_str());
}

void status_line_show(Editor& ed) {
  // The old text is drawn again in colour 0 to erase it, and then the new text is drawn in 15.
  if (!ed.status_drawn.empty()) platform::TextAt(ed.status_drawn.c_str(), 0, 0, 0);
  ed.status_drawn = status_line_text(ed);
  platform::TextAt(ed.status_drawn.c_str(), 0, 0, 15);
  // Only the stored prompt is cleared; the prompt line is not redrawn here.
  prompt_set(ed, "");
}

void prompt_set(Editor& ed, std::string_view text) { ed.prompt = std::string(text); }

void prompt_line_draw(Editor& ed) {
  const int y = kTextHeight;
  platform::FillRect(0, y, ed.layout.width - 1, y + kTextHeight - 1, 0);
  // Terrain mode draws the prompt in colour 10 instead of 14.
  platform::TextAt(ed.prompt.c_str(), 0, y, ed.db.terrain ? 10 : 14);
  const int x0 = int(ed.prompt.size()) * kTextWidth;
  // The block in colour 8 runs from the insertion point to the end of the text, at least one cell
  // wide, and marks the cursor.
  const size_t end = std::max(ed.input_text.size(), ed.insertion + 1);
  platform::FillRect(x0 + int(ed.insertion) * kTextWidth, y, x0 + int(end) * kTextWidth - 1, y + kTextHeight - 1, 8);
  if (!ed.input_text.empty()) platform::TextAt(ed.input_text.c_str(), x0, y, 15);
  ed.prompt_drawn = ed.prompt;
}

std::string input_line(Editor& ed, std::string_view initial, size_t insertion) {
  ed.input_text = std::string(initial);
  ed.insertion = std::min(insertion, ed.input_text.size());
  // Buttons still held from the click that opened the prompt must be released first, or the prompt
  // would be accepted at once.
  wait_release(ed.menus, kButtonLeft | kButtonRight);
  int held = 0;
  bool accepted = false;
  prompt_line_draw(ed);
  while (!accepted) {
    int key = ed.input->poll_key();
    if (!key) {
      int x, y, b;
      ed.input->mouse(&x, &y, &b);
      // Only buttons newly pressed since the last poll count: a left click accepts, and a right
      // click clears and accepts, like Esc.
      const int pressed = b & ~held;
      held = b;
      if (pressed & kButtonLeft) {
        wait_release(ed.menus, kButtonLeft);
        accepted = true;
      } else if (pressed & kButtonRight) {
        ed.input_text.clear();
        accepted = true;
      } else if (ed.menus.between_polls) {
        ed.menus.between_polls();
      }
      continue;
    }
    switch (key) {
      case kKeyEnter: accepted = true; break;
      case kKeyEsc:
        ed.input_text.clear();
        accepted = true;
        break;
      case kKeyBackspace:
        // Backspace drops everything from the new insertion point on.
        if (ed.insertion > 0) ed.input_text.resize(--ed.insertion);
        break;
      default:
        // Codes of two-part keys have no character: stored, their low byte
        // (0) would cut the text.
        if (key > 255 || ed.insertion >= kInputMax) break;
        // Typing cuts the text at the insertion point first: "90.0" offered with insertion 0
        // becomes "4" at the first key, while Enter alone keeps "90.0".
        ed.input_text.resize(ed.insertion);
        ed.input_text.push_back(char(key));
        ++ed.insertion;
        break;
    }
    prompt_line_draw(ed);
  }
  // The caller gets the text; the input and prompt are cleared and the line is redrawn empty.
  std::string result = ed.input_text;
  ed.input_text.clear();
  ed.insertion = 0;
  prompt_set(ed, "");
  prompt_line_draw(ed);
  return result;
}

void colour_cell_draw(Editor& ed, int colour) {
  using namespace platform;
  const Rect r = colour_cell(ed.layout, colour);
  // Hidden colours show as a smaller inset swatch crossed by two lines in colour 15.
  if (ed.rs.hidden[size_t(colour & 255)]) {
    FillRect(r.left, r.top, r.right, r.bottom, 0);
    FillRect(r.left + 3, r.top + 3, r.right - 3, r.bottom - 3, colour);
    FrameRect(r.left + 3, r.top + 3, r.right - 3, r.bottom - 3, 0);
    DrawLine(r.left, r.top, r.right + 1, r.bottom + 1, 15);
    DrawLine(r.right, r.top, r.left - 1, r.bottom + 1, 15);
  } else {
    FillRect(r.left, r.top, r.right, r.bottom, colour);
  }
  // The current colour's cell is framed in 15, all others in 0.
  FrameRect(r.left, r.top, r.right, r.bottom, colour == ed.db.current_colour ? 15 : 0);
}

void colour_bar_draw(Editor& ed) {
  platform::FillRect(0, ed.layout.bar_top, ed.layout.width - 1, ed.layout.height - 1, 0);
  for (int c = 0; c < ed.layout.colours && c < 256; ++c) colour_cell_draw(ed, c);
}

bool palette_load(Editor& ed, const std::string& path) {
  // Hidden flags are cleared even when the file is then refused.
  ed.rs.hidden.fill(false);
  const std::string host = base::host_path(path).value_or(path);
  // Each colour takes 3 bytes, so 16 colours need 48. The file is read up to 1 MiB, and the rest
  // of the 768-byte table stays 0.
  const size_t need = size_t(std::min(ed.layout.colours, 256)) * 3;
  std::optional<std::vector<uint8_t>> bytes = base::read_file(host, 1 << 20);
  // A file shorter than the palette would leave stale colours: it is refused whole.
  if (!bytes || bytes->size() < need) return false;
  std::vector<uint8_t> colours(768, 0);
  std::copy_n(bytes->begin(), need, colours.begin());
  platform::RealizePalette(colours.data());
  return true;
}

void bell() {
  // Writes the ASCII BEL character and flushes so it sounds at once.
  std::fputc(7, stdout);
  std::fflush(stdout);
}

void working_group_set(Editor& ed, Group* g) {
  // A null group leaves the working group unchanged.
  if (!g) return;
  ed.db.working = g;
  group_extents(*g);
  zoom_full(ed);
}

void message(Editor& ed, std::string_view text) {
  message_box(ed.menus, text, std::max(ed.mouse_x, 0), std::max(ed.mouse_y, kViewTop));
}

int ask(Editor& ed, std::string_view question) {
  return ask_yes_no(ed.menus, question, std::max(ed.mouse_x, 0), std::max(ed.mouse_y, kViewTop));
}

void screen_setup(Editor& ed) {
  const platform::ScreenState& s = platform::Screen();
  // The colour count is 1 << bpp, so 8 bits give 256.
  ed.layout = layout_compute(s.width, s.height, 1 << s.bpp);
  ed.menus.screen_width = ed.layout.width;
  ed.menus.bar_top = ed.layout.bar_top;
  // Up to 16 colours leave no room for shading ramps: no filled modes.
  if (ed.layout.colours <= 16) ed.rs.render &= kRenderCull;
  views_init(ed.vs, ed.layout);
}

void repaint(Editor& ed) {
  platform::ClearScreen(0);
  // The drawn-text caches are cleared first, so status_line_show does not erase with text that is
  // no longer on screen.
  ed.status_drawn.clear();
  ed.readout_drawn.clear();
  colour_bar_draw(ed);
  views_redraw_all(ed);
  status_line_show(ed);
}

}  // namespace vokedit
