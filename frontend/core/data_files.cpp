/*
 * Locates data files: file_init reads the CDROM key from orrendal.ini into CdromPath and builds,
 * for each of the nine data folders, a case-insensitive set of the names found in the working
 * directory. data_path and find_local_file consult those sets, so a loose local copy wins over the
 * CD, and use_local_files_in_libraries hands find_local_file to the library reader. file_init must
 * run before any lookup; until then, or after file_exit, the sets are empty and every path falls
 * back to CdromPath.
 */
#include "frontend/core/data_files.h"

#include <array>
#include <set>

#include "base/files.h"
#include "base/paths.h"
#include "base/text.h"
#include "frontend/core/text_lines.h"
#include "mfs/mfs.h"
#include "platform/iowin32.h"

const char* const kDataFolders[kDataFolderCount] = {"",       "ste\\",     "anim\\", "qel\\", "pof\\",
                                                    "save\\", "scripts\\", "pics\\", "sfx\\"};

std::string CdromPath = ".\\";

namespace {

// Orders names ignoring ASCII case by folding a-z to upper case and comparing bytes unsigned; a
// name that is a prefix of another sorts first. is_transparent lets find and count take a
// string_view without building a string.
struct CaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
      // With this folding "readme" and "README" compare equal, so a lookup finds a file whatever
      // case the caller spells it in.
      char x = (a[i] >= 'a' && a[i] <= 'z') ? char(a[i] - 32) : a[i];
      char y = (b[i] >= 'a' && b[i] <= 'z') ? char(b[i] - 32) : b[i];
      if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
  }
};

// Names as spelled on disk; lookups ignore case.
std::array<std::set<std::string, CaseLess>, kDataFolderCount> g_index;

// Lines as file_init reads them; false at the end of the text.
bool next_line(std::string_view text, size_t& pos, std::string& line) {
  // pos past the end marks that the last line has already been returned, so this call reports the
  // end of the text.
  if (pos > text.size()) return false;
  line.clear();
  // A line stops at 1023 characters; the rest of that physical line is read as the next line.
  while (pos < text.size() && line.size() < 1023) {
    char c = text[pos++];
    if (c == '\n') return true;
    if (c == '\r') continue;
    line += c == '\t' ? ' ' : c;
  }
  // Jumping past the end returns a final line without '\n' once and makes the next call stop; an
  // empty text yields one empty line, and a text ending in '\n' yields a trailing empty line.
  if (pos >= text.size() && line.size() < 1023) pos = text.size() + 1;  // the end of the text ends this line
  return true;
}

}  // namespace

std::vector<std::string> parse_cdrom_paths(std::string_view text) {
  std::vector<std::string> paths;
  size_t pos = 0;
  std::string line;
  bool in_section = false;
  while (next_line(text, pos, line)) {
    // An empty line ends the whole scan, so keys after a blank line are never read.
    if (line.empty()) break;
    if (line[0] == ';') continue;
    line = base::to_upper(line);
    if (line[0] == '[') {
      // Only keys inside [ORRENDAL] count; any other header closes the section.
      in_section = line == "[ORRENDAL]";
      continue;
    }
    // The key is matched as a prefix, so any key beginning with CDROM counts.
    if (!in_section || !line.starts_with("CDROM")) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    size_t start = line.find_first_not_of(' ', eq + 1);
    if (start == std::string::npos) continue;
    // The value runs to the next blank (npos - start takes the rest). Example: "CDROM = d"
    // upper-cases to "CDROM = D", gives "D", and is completed to "D:\".
    std::string value = line.substr(start, line.find(' ', start) - start);
    if (value.find(':') == std::string::npos) value += ':';
    if (value.back() != '\\') value += '\\';
    paths.push_back(std::move(value));
  }
  return paths;
}

void file_init() {
  const char* name = "orrendal.ini";
  auto host = base::host_path(name);
  // A path that cannot be mapped and a read that yields nothing both end the program with -1.
  auto text = host ? base::read_file(*host, kMaxIniBytes) : std::nullopt;
  if (!text) {
    platform::ConsoleFprintf(stderr, "Could not open %s\n", name);
    platform::ExitProgram(-1);
  }
  // Reset first, so an INI without a CDROM key leaves the working directory as the root.
  CdromPath = ".\\";
  // Each CD path is checked as it is set: the last one is kept, but any one that cannot be listed
  // stops the program.
  for (const std::string& path :
       parse_cdrom_paths(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()))) {
    CdromPath = path;
    platform::ConsolePrintf("CDROM path: '%s'\n", CdromPath.c_str());
    auto dir = base::host_path(CdromPath);
    if (!dir || !base::dir_exists(*dir) || base::list_dir(*dir).empty()) {
      platform::ConsolePrintf("Cannot access the CDROM\n");
      platform::ExitProgram(1);
    }
  }
  for (int f = 0; f < kDataFolderCount; ++f) {
    g_index[size_t(f)].clear();
    // Folder 0 is the working directory itself, whose table entry is empty.
    auto dir = base::host_path(f == 0 ? "." : kDataFolders[f]);
    // A missing folder leaves its set empty, so every name in it resolves to the CD.
    if (!dir || !base::dir_exists(*dir)) continue;
    for (std::string& n : base::list_dir(*dir))
      if (base::file_exists(*dir + "/" + n)) g_index[size_t(f)].insert(std::move(n));
  }
}

void file_exit() {
  for (auto& tree : g_index) tree.clear();
  CdromPath = ".\\";
}

std::string data_path(int folder, std::string_view name) {
  // An out-of-range folder falls back to folder 0.
  if (folder < 0 || folder >= kDataFolderCount) folder = 0;
  const auto& tree = g_index[size_t(folder)];
  // Example: data_path(7, "x.pcx") gives ".\pics\x.pcx" when pics holds X.PCX in any case, else
  // CdromPath + "pics\x.pcx"; the caller's spelling is kept either way.
  std::string root = tree.find(name) != tree.end() ? std::string(".\\") : CdromPath;
  return root + kDataFolders[folder] + std::string(name);
}

std::optional<std::string> find_local_file(std::string_view name) {
  // Folders are searched in table order, so the working directory itself wins over ste, anim and
  // the rest.
  for (int f = 0; f < kDataFolderCount; ++f)
    if (g_index[size_t(f)].count(name)) return std::string(".\\") + kDataFolders[f] + std::string(name);
  return std::nullopt;
}

void use_local_files_in_libraries() { Mfs_SetLooseFileHook(find_local_file); }
