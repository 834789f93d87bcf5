/*
 * Turns typed text into file names and numbers for the editor's prompts. extension_force and
 * file_pattern_list serve file choosing. noname_file_name gives new files a default name. The
 * typed_ parsers read prompt answers and return 0 rather than failing on text that is not a
 * number.
 */
#include "vokedit/app/file_names.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/paths.h"
#include "base/text.h"

namespace vokedit {

void extension_force(std::string& name, std::string_view ext) {
  name = base::to_upper(name);
  // ext is searched anywhere in the upper-cased name, so "A.3D.BAK" is left unchanged for ".3D".
  if (name.find(ext) != std::string::npos) return;
  const size_t slash = name.find_last_of("\\/");
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  // The dot is sought only after the last separator: "DIR.V1/SCENE.TXT" becomes "DIR.V1/SCENE.3D".
  const size_t dot = name.find('.', start);
  if (dot != std::string::npos) name.resize(dot);
  name += ext;
}

std::vector<std::string> file_pattern_list(std::string_view pattern) {
  const size_t slash = pattern.find_last_of("\\/");
  const std::string dir(slash == std::string_view::npos ? std::string_view() : pattern.substr(0, slash + 1));
  const std::string_view mask = slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
  // dir keeps its trailing separator, so the prefixing below joins names to it directly; with no
  // folder part the current folder is listed.
  const std::string host = dir.empty() ? std::string(".") : base::host_path(dir).value_or(dir);
  std::vector<std::string> names;
  for (const std::string& n : base::list_dir(host))
    if (base::wildcard_match(mask, n)) names.push_back(n);
  // Names equal but for case keep a fixed order by their exact spelling.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = base::to_upper(a), ub = base::to_upper(b);
    return ua != ub ? ua < ub : a < b;
  });
  for (std::string& n : names) n = dir + n;
  return names;
}

std::string noname_file_name() {
  // Checks NONAME00 to NONAME97; NONAME98.3D is returned unchecked when all of them exist.
  for (int i = 0; i < 98; ++i) {
    std::string name = base::strprintf("NONAME%02d.3D", i);
    const std::string host = base::host_path(name).value_or(name);
    if (!base::file_exists(host) && !base::dir_exists(host)) return name;
  }
  return "NONAME98.3D";
}

int32_t typed_int(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // The value is held at 2147483648 so the loop cannot overflow. "-99999999999" gives INT32_MIN,
    // "99999999999" gives INT32_MAX, and text with no digits gives 0.
    if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;
  }
  if (negative) return int32_t(-v);
  return int32_t(std::min<int64_t>(v, INT32_MAX));
}

double typed_double(std::string_view text) {
  const std::string s(text);
  const double v = std::strtod(s.c_str(), nullptr);
  // strtod yields infinity for "inf" or huge numbers; these, NaN and text with no number all
  // become 0.
  return std::isfinite(v) ? v : 0;
}

}  // namespace vokedit
