#include "vokedit/shell/ini.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace vokedit {
namespace {

constexpr size_t kLineMax = 254;

// The value of key in line: from the first "=" at or after the key to the
// line end, without a trailing run of blanks and tabs that starts with a
// blank (a tab right after the value is kept).
bool value_of(std::string_view line, std::string_view key, std::string& out) {
  size_t at = line.find(key);
  if (at == std::string_view::npos) return false;
  size_t eq = line.find('=', at);
  if (eq == std::string_view::npos) return false;
  std::string_view v = line.substr(eq + 1);
  size_t end = v.size();
  while (end > 0 && (v[end - 1] == ' ' || v[end - 1] == '\t')) --end;
  size_t cut = v.find(' ', end);
  out.assign(v.substr(0, cut == std::string_view::npos ? v.size() : cut));
  return true;
}

}  // namespace

void zaruded_line(std::string_view line, ZarudedConfig& config) {
  std::string v;
  if (value_of(line, "work_dir=", v)) config.work_dir = v;
  if (value_of(line, "objtex=", v)) config.objtex = v;
  if (line.find("skip_texture_checks") != std::string_view::npos) config.skip_texture_checks = true;
  if (value_of(line, "video_mode=", v)) {
    errno = 0;
    long n = std::strtol(v.c_str(), nullptr, 10);
    config.video_mode = errno == ERANGE ? (n < 0 ? LONG_MIN : LONG_MAX) : n;
  }
}

void zaruded_text(std::string_view text, ZarudedConfig& config) {
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    do {
      zaruded_line(line.substr(0, kLineMax), config);
      line = line.size() > kLineMax ? line.substr(kLineMax) : std::string_view();
    } while (!line.empty());
  }
}

bool zaruded_complete(const ZarudedConfig& config) { return !config.work_dir.empty() && !config.objtex.empty(); }

}  // namespace vokedit
