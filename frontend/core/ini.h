// "ORRENDAL.INI": the home folder (player files) and the CD drive.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The value of home=, kept exactly as written (a trailing blank stays).
extern std::optional<std::string> HomePath;
// "X:\" from the first character of the cdrom= value; "" when the value is empty.
extern std::optional<std::string> CdromDrive;

struct OrrendalIniKeys {
  bool has_section = false;  // a line beginning with "[ORRENDAL]"
  std::optional<std::string> home;
  std::optional<std::string> cdrom_drive;
};

// Reads the text as the front-end does: lines of at most 127 characters, the
// section header matched case-sensitively, then home= and cdrom= until the
// next section or two keys counted (a key given twice counts twice).
OrrendalIniKeys parse_orrendal_ini(std::string_view text);

// Reads "ORRENDAL.INI" from the working directory; every failure goes through
// log_internal_error and does not return. 0 on success.
int read_ini();
// Stops the program (code 1, naming the folder on the console) when HomePath
// is not an existing folder: every player's files would look deleted.
void check_home_folder();
void free_ini_paths();
