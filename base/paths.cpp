/*
 * Maps DOS-style paths onto the host file system. A drive letter is looked up first in a
 * process-wide map filled by set_drive_dir, then in its ORR_DRIVE_ environment variable. host_path
 * then walks the path one component at a time. Where a component exists on disk under a different
 * case, it takes the on-disk spelling, found through list_dir and iequals. wildcard_match is a
 * separate case-insensitive matcher for '*' and '?'.
 */
#include "base/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "base/text.h"

namespace base {

static std::map<char, std::string>& drive_map() {
  // The map is a function-local static so that it exists before any caller uses it.
  static std::map<char, std::string> m;
  return m;
}

static char upper_letter(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string drive_env_name(char letter) { return std::string("ORR_DRIVE_") + upper_letter(letter); }

void set_drive_dir(char letter, std::string dir) { drive_map()[upper_letter(letter)] = std::move(dir); }

void clear_drive_dirs() { drive_map().clear(); }

std::optional<std::string> drive_dir(char letter) {
  char l = upper_letter(letter);
  auto it = drive_map().find(l);
  if (it != drive_map().end()) return it->second;
  // An empty environment variable counts as unset.
  if (const char* env = std::getenv(drive_env_name(l).c_str()); env && *env) return std::string(env);
  return std::nullopt;
}

bool file_exists(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool dir_exists(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static bool exists(const std::string& host) {
  struct stat st;
  // lstat is used so that a dangling symbolic link still counts as existing and is not matched
  // again.
  return ::lstat(host.c_str(), &st) == 0;
}

std::vector<std::string> list_dir(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (struct dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    names.emplace_back(n);
  }
  ::closedir(d);
  // Sorting means the case-insensitive lookup in host_path picks the same entry every run when
  // several names differ only in case.
  std::sort(names.begin(), names.end());
  return names;
}

// Joins dir and name; "" is the working directory.
static std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

std::optional<std::string> host_path(std::string_view path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');

  std::string out;
  size_t i = 0;
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    auto root = drive_dir(p[0]);
    if (!root) return std::nullopt;
    // An empty mapping means the root, so "D:\X" with an empty mapping becomes "/X".
    out = root->empty() ? std::string("/") : *root;
    // A drive-relative path such as "d:data" continues directly under the drive directory.
    i = 2;
  } else if (!p.empty() && p[0] == '/') {
    out = "/";
  }

  bool matching = true;  // stop probing the disk once a component is missing
  while (i < p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string_view comp(p.data() + i, j - i);
    i = j + 1;
    if (comp.empty()) continue;
    std::string name(comp);
    // Dot components are kept as written and are not looked up.
    if (matching && comp != "." && comp != "..") {
      // The exact spelling is tried first, and the directory is listed only when that misses.
      if (!exists(join(out, comp))) {
        std::string found;
        for (const std::string& n : list_dir(out.empty() ? "." : out))
          if (iequals(n, comp)) {
            found = n;
            break;
          }
        // Once a component is found nowhere, nothing can exist under it, so later components keep
        // their spelling without further disk probes.
        if (found.empty())
          matching = false;
        else
          name = found;
      }
    }
    out = join(out, name);
  }
  // An empty relative path resolves to the working directory.
  if (out.empty()) out.assign(1, '.');
  return out;
}

bool wildcard_match(std::string_view pat, std::string_view name) {
  // Iterative match with one backtrack point for the last '*'.
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || lower(pat[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == '*') {
      // This records the star and the name position where it began matching. A later mismatch
      // retries with the star taking one more character.
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  // Trailing stars match an empty rest. For "?x*" against "x", the '?' consumes the only character
  // and 'x' is left unmatched, so the result is false.
  return p == pat.size();
}

}  // namespace base
