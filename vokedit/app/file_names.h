// File names of the editor's commands: the forced extension, the files a
// pattern matches, the next free NONAME name, and numbers typed at prompts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vokedit {

// Upper-cases name; unless it then contains ext, the last path component's
// extension (from its first ".") is replaced by ext, or ext is appended.
void extension_force(std::string& name, std::string_view ext);

// The names in the pattern's folder (the part up to its last "\" or "/")
// that match it, each prefixed with that folder part. Sorted without regard
// to case: the directory search's own order is not repeatable.
std::vector<std::string> file_pattern_list(std::string_view pattern);

// The first NONAME00.3D .. NONAME98.3D that names no file in the current
// folder; NONAME98.3D when all do.
std::string noname_file_name();

// A whole number typed at a prompt: leading blanks, a sign and digits; beyond
// int32 it saturates; text that is no number gives 0.
int32_t typed_int(std::string_view text);
// A decimal number typed at a prompt; text that is no finite number gives 0.
double typed_double(std::string_view text);

}  // namespace vokedit
