// Host path resolution. The data were made on a case-insensitive system with
// backslashes and drive letters; here every path goes through host_path().
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The environment variable that maps drive letter L: ORR_DRIVE_L (for example
// ORR_DRIVE_D=/media/cdrom). set_drive_dir() takes precedence over it.
std::string drive_env_name(char letter);
void set_drive_dir(char letter, std::string dir);
void clear_drive_dirs();
std::optional<std::string> drive_dir(char letter);

// Backslashes become slashes, a drive letter becomes its mapped directory, and
// each component that exists on disk is matched without regard to case.
// Components that do not exist keep their spelling, so a file that is then
// created gets the name as written. A relative path stays relative to the
// working directory. nullopt: the path names a drive that is not mapped.
std::optional<std::string> host_path(std::string_view path);

// The names in a host directory (no "." or ".."), sorted; empty when unreadable.
std::vector<std::string> list_dir(const std::string& dir);

// DOS wildcard match ('*' and '?'), without regard to case.
bool wildcard_match(std::string_view pattern, std::string_view name);

bool file_exists(const std::string& host);
bool dir_exists(const std::string& host);

}  // namespace base
