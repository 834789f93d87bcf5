/*
 * Reads ORRENDAL.INI: parse_orrendal_ini turns its text into the section flag and the home= and
 * cdrom= values, and read_ini stores them in HomePath and CdromDrive, logging any missing part as
 * an internal error that ends the program. check_home_folder relies on read_ini having set
 * HomePath; free_ini_paths clears both values again.
 */
#include "frontend/core/ini.h"

#include <unistd.h>

#include "base/files.h"
#include "base/paths.h"
#include "frontend/core/error_log.h"
#include "frontend/core/text_lines.h"
#include "platform/iowin32.h"

std::optional<std::string> HomePath;
std::optional<std::string> CdromDrive;

OrrendalIniKeys parse_orrendal_ini(std::string_view text) {
  OrrendalIniKeys keys;
  std::string normal = text_mode(text);
  BoundedLineReader lines(normal, 127);
  std::string_view line;
  while (lines.next(line))
    if (line.substr(0, 10) == "[ORRENDAL]") {
      keys.has_section = true;
      break;
    }
  if (!keys.has_section) return keys;
  int found = 0;
  // Stops after two keys, so a repeated home= can use up the count and hide a later cdrom=.
  while (found < 2 && lines.next(line)) {
    // Dropping the newline the reader leaves on a line keeps it out of the stored values.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (line.starts_with("[")) break;
    if (line.starts_with("home=")) {
      keys.home = std::string(line.substr(5));
      ++found;
    } else if (line.starts_with("cdrom=")) {
      // Only the first character of the value is kept: "cdrom=E" and "cdrom=E:\CD" both give
      // "E:\"; an empty value gives an empty string, which still counts as set.
      keys.cdrom_drive = line.size() > 6 ? std::string(1, line[6]) + ":\\" : std::string();
      ++found;
    }
  }
  return keys;
}

int read_ini() {
  auto host = base::host_path("ORRENDAL.INI");
  auto text = host ? base::read_file(*host, kMaxIniBytes) : std::nullopt;
  // log_internal_error does not return, so text holds a value below.
  if (!text) log_internal_error("Missing ORRENDAL.INI");
  OrrendalIniKeys keys = parse_orrendal_ini(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
  if (!keys.has_section) log_internal_error("ORRENDAL.INI missing [ORRENDAL]");
  // Earlier values are dropped before the new ones are stored.
  free_ini_paths();
  HomePath = keys.home;
  CdromDrive = keys.cdrom_drive;
  // Only an absent key fails; an empty cdrom= passes as an empty string.
  if (!CdromDrive) log_internal_error("Invalid cdrom= entry in ORRENDAL.INI");
  if (!HomePath) log_internal_error("Invalid home= entry in ORRENDAL.INI");
  return 0;
}

void check_home_folder() {
  // With no home= read there is nothing to check.
  if (!HomePath) return;
  auto host = base::host_path(*HomePath);
  if (host && base::dir_exists(*host)) return;
  std::string where = " (its drive is not mapped)";
  if (host) {
    char cwd[4096];
    // A relative path is shown with the working directory in front, so the message names the
    // folder actually tried.
    const bool relative = host->empty() || (*host)[0] != '/';
    where = " (looked for as " + (relative && ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" : "") + *host + ")";
  }
  platform::ConsolePrintf("Cannot access the home folder '%s' named by home= in ORRENDAL.INI%s\n", HomePath->c_str(),
                          where.c_str());
  platform::ExitProgram(1);
}

void free_ini_paths() {
  HomePath.reset();
  CdromDrive.reset();
}
