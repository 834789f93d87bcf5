// The editor's start: configuration, folders, the screen, the stroke font,
// the object file and the palette; and its end.
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "base/files.h"
#include "base/paths.h"
#include "platform/iowin32.h"
#include "platform/video.h"
#include "vokedit/app/editor.h"
#include "vokedit/app/startup.h"
#include "vokedit/db/oom.h"
#include "vokedit/shell/ini.h"

namespace vokedit {

namespace {

// Set while main_loop runs, so the platform's paint and close handlers can reach the editor.
Editor* g_editor = nullptr;
// Keeps a repaint from starting again while one is already running.
bool g_painting = false;

void paint() {
  if (!g_editor || g_painting) return;
  g_painting = true;
  repaint(*g_editor);
  g_painting = false;
}

// A missing or incomplete zaruded.ini is fatal.
ZarudedConfig read_config() {
  const std::string host = base::host_path("zaruded.ini").value_or("zaruded.ini");
  std::optional<std::vector<uint8_t>> bytes = base::read_file(host, 1 << 20);
  if (!bytes) platform::FatalError("Could not open zaruded.ini");
  ZarudedConfig config;
  zaruded_text(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), config);
  if (!zaruded_complete(config)) platform::FatalError("Configuration file (zaruded.ini) is incomplete");
  return config;
}

// The editor draws in palette colours and keeps 256-entry tables: a mode of
// more than 8 bits would give a colour bar taller than the screen.
void open_video_mode(long mode) {
  // An out-of-range number becomes -1 before it is compared and narrowed to int.
  if (mode < INT_MIN || mode > INT_MAX) mode = -1;
  for (platform::VideoMode* m = platform::v_GetVideoModes(); m; m = m->next)
    if (m->number == mode && m->bpp != 8) {
      char text[160];
      std::snprintf(text, sizeof text, "video_mode=%ld in zaruded.ini is a %d-bit mode; the editor needs an 8-bit mode",
                    mode, m->bpp);
      platform::FatalError(text);
    }
  platform::v_InitVideo(int(mode));
}

unsigned stack_size() {
  rlimit r{};
  // Limits that are unlimited, unreadable or larger than unsigned can hold are reported as
  // UINT_MAX.
  if (getrlimit(RLIMIT_STACK, &r) != 0 || r.rlim_cur == RLIM_INFINITY || r.rlim_cur > UINT_MAX) return UINT_MAX;
  return unsigned(r.rlim_cur);
}

}  // namespace

void video_reopen(Editor& ed, int mode) {
  // After the screen is set up again, the stored mouse position and buttons are reread for the new
  // screen.
  open_video_mode(mode);
  screen_setup(ed);
  int x, y, b;
  ed.input->mouse(&x, &y, &b);
  ed.mouse_x = x;
  ed.mouse_y = y;
  ed.buttons = b;
}

int editor_run(Editor& ed) {
  using namespace platform;
  v_InitVideo(0);
  SetTitle(kEditorTitle);
  const ZarudedConfig config = read_config();

  char cwd[4096];
  // exec_dir is the starting folder with a trailing "/", taken before changing to work_dir, so
  // STDFONT.3D and DEFAULT.PAL are looked up there.
  ed.exec_dir = getcwd(cwd, sizeof cwd) ? cwd : ".";
  if (ed.exec_dir.empty() || ed.exec_dir.back() != '/') ed.exec_dir += '/';
  ed.work_dir = config.work_dir;
  const std::string work_host = base::host_path(config.work_dir).value_or(config.work_dir);
  if (chdir(work_host.c_str()) != 0) {
    const std::string text = "Could not change to work_dir " + config.work_dir;
    FatalError(text.c_str());
  }
  ed.db.texture_path = config.objtex;
  ed.db.skip_texture_checks = config.skip_texture_checks;

  ConsolePrintf("\n");
  ConsolePrintf("%s\n", kEditorTitle);
  ConsolePrintf("Current path: %s\n", config.work_dir.c_str());
  ConsolePrintf("Execution path: %s\n", ed.exec_dir.c_str());
  ConsolePrintf("Texture path: %s\n", config.objtex.c_str());

  texture_load_all(ed.db);
  // Unit code 0 is Millimeter in the Unit menu's numbering.
  unit_set(ed.db, 0);
  ucs_reset(ed.vs);
  open_video_mode(config.video_mode);
  screen_setup(ed);
  ed.prompt.clear();
  ed.input_text.clear();

  font_load(ed.db, ed.exec_dir + "STDFONT.3D");
  stroke_font_prepare(ed.renderer.font, ed.db.font.get());

  if (ed.db.file_name.empty()) ed.db.file_name = "NONAME.3D";
  // A failed load is not reported here; the editor starts with whatever the tree then holds.
  file_load(ed.db, ed.db.file_name, *ed.db.root);
  group_extents(*ed.db.root);

  // The palette named in a file is not kept: the editor's own is used.
  if (ed.db.palette_path.empty()) ed.db.palette_path = ed.exec_dir + "DEFAULT.PAL";
  // The screen is cleared before the palette changes.
  ClearScreen(0);
  palette_load(ed, ed.db.palette_path);
  colour_bar_draw(ed);

  zoom_full(ed);
  // The handlers are installed only once the editor is fully set up, and they are removed before
  // it is torn down below.
  g_editor = &ed;
  SetPaintHandler(paint);
  SetCloseHandler([] {
    if (g_editor) g_editor->close_requested = true;
  });
  repaint(ed);
  main_loop(ed);
  SetPaintHandler(nullptr);
  SetCloseHandler(nullptr);
  g_editor = nullptr;

  // Video mode 0 is restored before the tree, font and textures are freed.
  v_InitVideo(0);
  ed.db.root.reset();
  ed.db.font.reset();
  ed.db.textures.clear();
  ConsolePrintf("Stack size %u bytes\n", stack_size());
  return 0;
}

}  // namespace vokedit
