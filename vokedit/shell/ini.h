// The editor's configuration file zaruded.ini: key=value lines in which four
// keys are looked for anywhere, later lines winning.
#pragma once
#include <string>
#include <string_view>

namespace vokedit {

struct ZarudedConfig {
  std::string work_dir;
  std::string objtex;
  bool skip_texture_checks = false;
  long video_mode = 0;
};

// Applies one line (without its line end) to config.
void zaruded_line(std::string_view line, ZarudedConfig& config);
// Applies every line of a file's text; lines longer than 254 characters are
// taken in pieces of 254, as a line reader with that buffer would.
void zaruded_text(std::string_view text, ZarudedConfig& config);
// The settings are usable: both folders are given.
bool zaruded_complete(const ZarudedConfig& config);

}  // namespace vokedit
