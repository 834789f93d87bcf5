// Start-up: the INI file's paths and library names, the two libraries, and
// the configuration file.
#include <cstdlib>
#include <optional>
#include <string>

#include "base/files.h"
#include "base/paths.h"
#include "kaleo3d/kaleo3d.h"
#include "mfs/mfs.h"
#include "platform/iowin32.h"
#include "qel/internal.h"
#include "qel/planet_entry.h"

namespace qel {

// The engine state is one function-local static, built on the first call; qelShutdown and
// qelResetEngine reset its fields in place rather than destroying it.
Engine& engine() {
  static Engine e;
  return e;
}

// Spaces, tabs, CR and LF are removed from the end only; an all-blank string becomes empty.
std::string_view trim_right(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Only spaces and tabs are skipped here, not line ends, unlike trim_right.
std::string_view trim_left(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Everything from the first ';' on is dropped, even inside a value, so "home=C:\a;b" keeps
// "home=C:\a"; blanks before the ';' are left for value_of to trim.
std::string_view strip_comment(std::string_view line) {
  size_t semi = line.find(';');
  if (semi != std::string_view::npos) line = line.substr(0, semi);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

static bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Each occurrence of the key is tried in turn, searching again one past the last hit, so in
// "kv_class=1 class=2" the first "class=" is rejected for its preceding '_' and the second is
// found; the key may sit anywhere on the line.
bool has_key(std::string_view line, std::string_view key) {
  for (size_t at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1))
    if (at == 0 || !is_word_char(line[at - 1])) return true;
  return false;
}

// Only the right side is trimmed, so "home= C:" yields " C:" with its leading blank.
std::string_view value_of(std::string_view line) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {};
  return trim_right(line.substr(eq + 1));
}

// Leading blanks and one sign are skipped, then digits are read up to the first non-digit:
// "-99999999999" gives INT32_MIN, "3000000000" gives INT32_MAX and "abc" gives 0.
int32_t parse_int(std::string_view s) {
  s = trim_left(s);
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    // Capping at 2^31 keeps the 64-bit accumulator from overflowing and still lets the negative
    // case reach exactly INT32_MIN.
    if (v > 0x80000000LL) v = 0x80000000LL;
  }
  if (neg) v = -v;
  // Only +2^31 can exceed the range after the sign is applied; it clamps to INT32_MAX.
  if (v > INT32_MAX) v = INT32_MAX;
  return int32_t(v);
}

}  // namespace qel

using qel::engine;

namespace {

constexpr size_t kMaxIniBytes = 1 << 20;
// The read buffer holds 254 characters plus the terminator, so a longer line reaches the loop in
// several pieces.
constexpr size_t kIniLine = 254;

// Yields nullopt when the name has no host path or base::read_file fails.
std::optional<std::vector<uint8_t>> read_ini_file(const char* name) {
  auto host = base::host_path(name);
  if (!host) return std::nullopt;
  return base::read_file(*host, kMaxIniBytes);
}

// A backslash is added only when missing: "C:" becomes "C:\", "C:\q\" stays as it is and ""
// becomes "\".
std::string with_trailing_backslash(std::string s) {
  if (s.empty() || s.back() != '\\') s += '\\';
  return s;
}

}  // namespace

const QelPaths& qelPaths() { return engine().paths; }

// When the named file cannot be read, "zaruded.ini" is tried. A later line with the same key
// overrides an earlier one, and toolsres= is the only optional key.
void qelReadIni(const char* iniName) {
  auto bytes = read_ini_file(iniName);
  if (!bytes) bytes = read_ini_file("zaruded.ini");
  if (!bytes) qelFatal("qelConfigure(): failed to open configuration file");
  // The file is read like lines of at most 254 characters, each piece on its own.
  MemFile f;
  qel::fill_memfile(f, *bytes);
  std::optional<std::string> cdrom, home, qelfiles, toolsres;
  char buf[kIniLine + 1];
  while (qelCfgGets(buf, int(sizeof buf), &f)) {
    std::string_view line(buf);
    if (line.starts_with(";")) continue;
    line = qel::strip_comment(line);
    // The value is taken before the key is known, so a line matching several keys gives each of
    // them the same text.
    std::string value(qel::value_of(line));
    if (qel::has_key(line, "cdrom=")) cdrom = value;
    if (qel::has_key(line, "home=")) home = value;
    // Only the first 12 characters are kept: "QELFILES.MFSX" becomes "QELFILES.MFS".
    if (qel::has_key(line, "qelfiles=")) qelfiles = value.substr(0, 12);
    if (qel::has_key(line, "toolsres=")) toolsres = value;
  }
  if (!cdrom || !home || !qelfiles) qelFatal("qelConfigure(): .ini file incomplete");

  // home=: a leading backslash means no drive; otherwise the first character is the drive.
  std::string drive;
  std::string rest = *home;
  // Traced: "C:\games\qel" gives drive "C", then ":" and "\" are stripped, so primary is
  // "C:\games\qel\"; "\qel" gives no drive and primary "\qel\"; "P:" gives "P:\".
  if (!rest.starts_with("\\") && !rest.empty()) {
    drive = rest.substr(0, 1);
    rest.erase(0, 1);
  }
  if (rest.starts_with(":")) rest.erase(0, 1);
  if (rest.starts_with("\\")) rest.erase(0, 1);
  QelPaths& p = engine().paths;
  p.primary = with_trailing_backslash((drive.empty() ? std::string("\\") : drive + ":\\") + rest);
  std::string alt = *cdrom;
  // A bare drive letter gets its colon: "P" becomes "P:\", while "D:\cd" becomes "D:\cd\".
  if (alt.find(':') == std::string::npos) alt += ':';
  p.alternate = with_trailing_backslash(alt);
  p.qel_library = *qelfiles;
  p.tools_library = toolsres ? *toolsres : std::string();

  qelLog("QEL - 3D Terrain Engine Library initializing\n");
  qelLog("Using Kaleo3D library V%s\n", kQelKaleoVersion);
  qelLog("Using QEL library V%s\n\n", kQelVersion);
  qelLog("Free DPMI Memory: %ld\n\n", platform::FreeMemory());
  qelLog("$CFG$  Primary QEL Path: %s\n", p.primary.c_str());
  qelLog("$CFG$  Alternate QEL Path: %s\n", p.alternate.c_str());
  qelLog("$CFG$  QEL Resource File: %s\n", p.qel_library.c_str());
  // QEL_TEXTURES is only logged here.
  if (const char* tex = std::getenv("QEL_TEXTURES")) qelLog("$CFG$  QEL Textures Path: %s\n", tex);
}

// Each library is opened only while its handle is still 0, so repeated configuration reuses open
// libraries. A failure to open the tools library is silent, but the QEL library is tried on the
// primary path, then on the alternate path, and failing both is fatal.
static void open_libraries() {
  QelPaths& p = engine().paths;
  if (p.tools_handle == 0 && !p.tools_library.empty()) {
    p.tools_handle = Mfs_OpenLibrary(p.tools_library.c_str());
    if (p.tools_handle) qelLog("$MFS$  library: \"%s (%d)\" opened.\n", p.tools_library.c_str(), p.tools_handle);
  }
  if (p.qel_handle == 0) {
    std::string path = p.primary + p.qel_library;
    p.qel_handle = Mfs_OpenLibrary(path.c_str());
    if (p.qel_handle) {
      qelLog("$MFS$ library: \"%s (%d)\" opened on primary path: \"%s\"\n", p.qel_library.c_str(), p.qel_handle,
             p.primary.c_str());
    } else {
      path = p.alternate + p.qel_library;
      p.qel_handle = Mfs_OpenLibrary(path.c_str());
      if (!p.qel_handle) qelFatal("MFSfopen(): cannot open MFS library: %s", p.qel_library.c_str());
      qelLog("$MFS$ library: \"%s (%d)\" opened on alternate path: \"%s\"\n", p.qel_library.c_str(), p.qel_handle,
             p.alternate.c_str());
    }
  }
}

// The order matters: the log opens first so the INI and library messages reach it, the INI sets
// the paths that open_libraries needs, and the k3d library handles are set before qel.cfg is read.
void qelConfigure(int thread, const char* iniName) {
  (void)thread;
  qelOpenLog();
  qelReadIni(iniName);
  open_libraries();
  // Object files and textures come from the same two libraries.
  k3dAddMFSHandles(engine().paths.qel_handle, engine().paths.tools_handle);
  qelReadConfigFile("qel.cfg");
  engine().configured = true;
}

// Paths and library handles survive this, so a later qelConfigure skips reopening the libraries.
void qelShutdown() {
  qel::Engine& e = engine();
  e.tables = qel::ConfigTables{};
  e.configured = false;
  qel::free_terrain_state();
  qel::free_planet_state();
  qelCloseLog();
}

// Unlike qelShutdown, this also resets the paths to their defaults, makes USE_MFS be read again on
// the next configuration open, and clears the k3d library handles.
void qelResetEngine() {
  qelShutdown();
  engine().paths = QelPaths{};
  qelResetCfgSource();
  k3dClearMFSHandles();
}
