// The File menu and its keys F3 and F4: new, open, replace, save, save as,
// palettes, the current folder, a shell, and screen images.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/files.h"
#include "base/paths.h"
#include "base/text.h"
#include "platform/iowin32.h"
#include "platform/video.h"
#include "vokedit/app/bmp.h"
#include "vokedit/app/editor.h"
#include "vokedit/app/file_names.h"
#include "vokedit/app/startup.h"

namespace vokedit {

namespace {

// True as soon as this group or any group below it holds a point, searching depth first; a tree of
// only empty groups counts as empty, so save_question asks nothing for it.
bool tree_has_points(const Group& g) {
  if (!g.points.empty()) return true;
  for (const auto& s : g.subgroups)
    if (tree_has_points(*s)) return true;
  return false;
}

// Uses host_path's mapping when it yields one, and otherwise the name exactly as given.
std::string host_of(const std::string& name) { return base::host_path(name).value_or(name); }

// Reads name into a fresh tree; the database changes only when that works.
bool load_replacing(Editor& ed, const std::string& name) {
  // Picks are dropped first, and the old root and working group are held aside so that a failed
  // read can put both back.
  pick_reset(ed.picks);
  std::unique_ptr<Group> old_root = std::move(ed.db.root);
  Group* old_working = ed.db.working;
  database_clear(ed.db);
  if (file_load(ed.db, name, *ed.db.root)) {
    // The old tree is freed only after a good read; the new root then gets its extents computed.
    old_root.reset();
    group_extents(*ed.db.root);
    return true;
  }
  // The partly read tree is replaced by the saved root, and working points back into it.
  ed.db.root = std::move(old_root);
  ed.db.working = old_working;
  return false;
}

bool save_to(Editor& ed, const std::string& name) {
  // file_save's error text is collected but not shown; the box always reads "File Save Error".
  std::string err;
  if (file_save(ed.db, name, &err)) return true;
  message(ed, "File Save Error");
  return false;
}

// "Save %s First?" when any group of the tree holds a point: false stops the
// command. Otherwise (and after Discard or a good save) the database is cleared.
bool save_question(Editor& ed) {
  if (tree_has_points(*ed.db.root)) {
    const int r = question(ed, base::strprintf("Save %s First?", ed.db.file_name.c_str()),
                           {{"Cancel", "Cc"}, {"Discard", "Dd"}, {"Save", "Ss"}});
    // question returns 0 when the menu is dismissed and 1..3 for Cancel, Discard, Save in that
    // order. 0 and 1 stop, 2 falls through to the clear, and 3 clears only after a successful
    // save.
    if (r == 0 || r == 1) return false;
    if (r == 3 && !save_to(ed, ed.db.file_name)) return false;
  }
  editor_database_clear(ed);
  return true;
}

// Save as's name question: the forced name when it may be written, else empty.
std::string save_as_name(Editor& ed) {
  prompt_set(ed, "Enter new file name:");
  std::string name = input_line(ed, "", 0);
  if (name.empty()) return {};
  // "scene" becomes "SCENE.3D", and "house.old" becomes "HOUSE.3D".
  extension_force(name, ".3D");
  const std::string host = host_of(name);
  struct stat st;
  // When no file exists there, an empty one is created to prove the name can be written, and it
  // stays on disk whether or not anything is saved into it later.
  if (::stat(host.c_str(), &st) != 0) {
    std::FILE* f = std::fopen(host.c_str(), "wb");
    if (!f) {
      message(ed, "Cannot access that file");
      return {};
    }
    std::fclose(f);
    return name;
  }
  // An existing directory or other non-regular entry is refused.
  if (!S_ISREG(st.st_mode)) {
    message(ed, "Not a regular file");
    return {};
  }
  if (::access(host.c_str(), W_OK) != 0) {
    message(ed, "File is READ ONLY");
    return {};
  }
  // Only choice 2, Overwrite, goes on; Cancel or dismissing returns empty.
  if (question(ed, "Overwrite existing file?", {{"Cancel", "Cc"}, {"Overwrite", "Oo"}}) != 2) return {};
  return name;
}

void after_load(Editor& ed) {
  ed.input_text.clear();
  ed.insertion = 0;
  ucs_reset(ed.vs);
  zoom_full(ed);
  views_refresh(ed);
}

void file_new(Editor& ed) {
  // save_question has already cleared the database. An empty or refused name falls back to the
  // first free NONAME name, and nothing is written to disk here.
  if (!save_question(ed)) return;
  std::string name = save_as_name(ed);
  ed.db.file_name = name.empty() ? noname_file_name() : name;
  after_load(ed);
}

void file_replace(Editor& ed) {
  // Rereads the current file name from disk, throwing away every edit since the last save.
  if (question(ed, "About to discard graphics database.", {{"Cancel", "Cc"}, {"OK", "Oo"}}) != 2) return;
  // Copied before loading; the name is written back only after a good read.
  const std::string name = ed.db.file_name;
  if (!load_replacing(ed, name)) {
    message(ed, base::strprintf("Could not open %s", name.c_str()));
    return;
  }
  ed.db.file_name = name;
  zoom_full(ed);
  views_refresh(ed);
}

void save_as(Editor& ed) {
  // save_as_name has already forced ".3D"; file_save_command forces it again and writes the file
  // under the new name.
  const std::string name = save_as_name(ed);
  if (name.empty()) return;
  ed.db.file_name = name;
  ed.input_text.clear();
  ed.insertion = 0;
  file_save_command(ed);
  status_line_show(ed);
}

void load_palette(Editor& ed) {
  // extension_force upper-cases before searching for ".pal", so the lower-case ext is never found.
  // "desert" becomes "DESERT.pal", and the initial "*.pal" stays "*.pal".
  const std::string name = choose_file(ed, "Enter Palette to Open:", "*.pal", ".pal");
  if (!name.empty()) palette_load(ed, host_of(name));
  // The colour bar and views are redrawn even when nothing was chosen or the file was refused.
  colour_bar_draw(ed);
  views_redraw_all(ed);
}

void change_directory(Editor& ed) {
  char cwd[4096];
  // The current folder is offered as editable text with the cursor at its end; if getcwd fails the
  // field starts empty.
  const std::string current = getcwd(cwd, sizeof cwd) ? cwd : "";
  prompt_set(ed, "Enter new directory:");
  const std::string dir = input_line(ed, current, current.size());
  // Empty input, Esc or a right click leaves the folder unchanged.
  if (dir.empty()) return;
  if (::chdir(host_of(dir).c_str()) != 0) message(ed, "Could not change directory");
}

// Runs the user's shell on the terminal the editor came from and waits.
// Headless, or without a terminal, nothing could be typed into it.
void dos_shell(Editor& ed) {
  const char* backend = std::getenv("ORR_BACKEND");
  const bool headless = std::getenv("ORR_SCRIPT") || (backend && std::string(backend) == "headless");
  // The mode is read before switching to mode 0, so video_reopen can bring it back once the shell
  // ends.
  const int mode = platform::Screen().mode;
  platform::v_InitVideo(0);
  if (headless || !::isatty(STDIN_FILENO)) {
    platform::ConsolePrintf("Dos Shell: no terminal to run a shell on\n");
  } else {
    const char* sh = std::getenv("SHELL");
    if (!sh || !*sh) sh = "/bin/sh";
    std::fflush(stdout);
    const pid_t pid = ::fork();
    // The child runs the shell with only its own name as argument, and exits with 127 if exec
    // fails.
    if (pid == 0) {
      ::execl(sh, sh, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // A failed fork skips the wait and goes straight to restoring the screen.
    if (pid > 0) {
      int status = 0;
      // waitpid is retried while a signal interrupts it.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  // Whether or not a shell ran, the mode is reopened, the palette is reloaded from the database's
  // path and everything is repainted.
  video_reopen(ed, mode);
  palette_load(ed, ed.db.palette_path);
  repaint(ed);
}

}  // namespace

std::string choose_file(Editor& ed, const char* prompt, const char* initial, const char* ext) {
  prompt_set(ed, prompt);
  std::string text = input_line(ed, initial, 0);
  if (text.empty()) return {};
  extension_force(text, ext);
  // The forced text is used as a wildcard pattern. No match returns empty, even for a plain name
  // whose file does not exist, and a single match is returned without showing a list.
  const std::vector<std::string> names = file_pattern_list(text);
  if (names.empty()) return {};
  if (names.size() == 1) return names[0];
  // select_from_list gives 1 for the first name and 0 when dismissed. The list appears at the
  // mouse, held to the left edge and below kViewTop.
  const int r = select_from_list(ed.menus, names, std::max(ed.mouse_x, 0), std::max(ed.mouse_y, kViewTop));
  return r > 0 ? names[size_t(r - 1)] : std::string();
}

int question(Editor& ed, std::string_view title, std::initializer_list<std::pair<const char*, const char*>> choices) {
  Menu m;
  menu_add(m, ItemKind::Title, title);
  menu_add(m, ItemKind::Separator, "");
  for (const auto& [label, keys] : choices) menu_add(m, ItemKind::Choice, label, keys);
  // Remembered per kind of question, whatever file it names.
  std::string key(title);
  // With file name "SCENE.3D", "Save SCENE.3D First?" is stored under "?Save  First?", so every
  // file shares one remembered answer; only the first occurrence of the name is cut.
  if (const size_t at = key.find(ed.db.file_name); !ed.db.file_name.empty() && at != std::string::npos)
    key.erase(at, ed.db.file_name.size());
  int& remembered = ed.remembered["?" + key];
  // The popup opens at the remembered choice, and menu_run updates that choice through the
  // reference.
  menu_place_popup(m, remembered, std::max(ed.mouse_x, 0), std::max(ed.mouse_y, kViewTop), ed.menus.screen_width,
                   ed.menus.bar_top);
  menu_open(ed.menus, m);
  const int r = menu_run(ed.menus, remembered, m);
  menu_close(ed.menus, m);
  return r;
}

void editor_database_clear(Editor& ed) {
  // The file name is cleared too, so a later save with no new name goes to NONAME.3D.
  ucs_reset(ed.vs);
  ed.db.file_name.clear();
  database_clear(ed.db);
  pick_reset(ed.picks);
  views_refresh(ed);
}

void file_open(Editor& ed, bool ask_first) {
  // With ask_first false no question is asked, and the current tree is lost only if the new file
  // loads.
  if (ask_first && !save_question(ed)) return;
  const std::string name = choose_file(ed, "Enter File to Open:", "*.3d", ".3D");
  if (name.empty()) return;
  if (!load_replacing(ed, name)) {
    message(ed, base::strprintf("Could not open %s", name.c_str()));
    return;
  }
  // The stored name is the one choose_file returned, with its folder part as typed.
  ed.db.file_name = name;
  pick_reset(ed.picks);
  after_load(ed);
}

bool file_save_command(Editor& ed) {
  // An empty name would save as ".3D".
  if (ed.db.file_name.empty()) ed.db.file_name = "NONAME.3D";
  // "scene.3d" becomes "SCENE.3D" in place, so the status line shows the name actually written.
  extension_force(ed.db.file_name, ".3D");
  status_line_show(ed);
  return save_to(ed, ed.db.file_name);
}

bool make_bmp_image(Editor& ed) {
  // photo_name picks the next name from the execution folder and the counter; an empty name means
  // none could be made.
  const std::string name = photo_name(ed.exec_dir, &ed.photo_counter);
  if (name.empty()) return false;
  // The views are redrawn first, so the image holds their current state.
  views_redraw_all(ed);
  const platform::Surface& s = platform::ScreenSurface();
  // The image covers the full width, from kViewTop down for twice view 0's height plus one row,
  // using the palette now on screen.
  const int h = ed.vs.views[0].hh;
  const std::vector<uint8_t> bytes =
      bmp_bytes(s.pixels, s.pitch, 0, kViewTop, s.width, 2 * h + 1, platform::PresentedPalette());
  // Written atomically through the host path; the result is the success of this write.
  return base::write_file_atomic(host_of(name), bytes);
}

int file_menu(Editor& ed) {
  // Items are numbered from 1 in menu order, skipping the title and separators: New is 1, Exit is
  // 11, and 0 means the menu was dismissed.
  const int r = menu_popup(ed.menus, ed.remembered["File Menu"],
                           "File Menu|:---|Nn:New|Oo:Open...|Rr:Replace|Ss:Save|Aa:Save as...|Pp:Load Palette...|:---|"
                           "Cc:Change directory|Dd:Dos Shell|Ii:Program Info|Gg:Make BMP Image|:---|Xx:Exit",
                           ed.mouse_x, ed.mouse_y);
  switch (r) {
    case 1: file_new(ed); break;
    case 2: file_open(ed, true); break;
    case 3: file_replace(ed); break;
    case 4: file_save_command(ed); break;
    case 5: save_as(ed); break;
    case 6: load_palette(ed); break;
    case 7: change_directory(ed); break;
    case 8: dos_shell(ed); break;
    case 9: break;  // Program Info
    case 10: make_bmp_image(ed); break;
    // Returns 0 to end the editor and 1 to keep it running.
    case 11: {
      // Here the order is Cancel, Save, Discard: 0 and 1 keep running, 2 saves before ending, and
      // 3 ends without saving.
      const int a = question(ed, base::strprintf("Save %s before exit?", ed.db.file_name.c_str()),
                             {{"Cancel", "Cc"}, {"Save", "Ss"}, {"Discard", "Dd"}});
      if (a == 0 || a == 1) return 1;
      // A failed save keeps the editor running: ending would lose the work.
      if (a == 2 && !save_to(ed, ed.db.file_name)) return 1;
      return 0;
    }
  }
  // Every other command returns 1 after redrawing the status line.
  status_line_show(ed);
  return 1;
}

}  // namespace vokedit
