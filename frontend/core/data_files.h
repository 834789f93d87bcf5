// The CD data root and the index of loose data files in the working
// directory's data folders; a loose file takes precedence over the CD and
// over the resource libraries.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Folder index 0..8: "" (the working directory), ste, anim, qel, pof, save,
// scripts, pics, sfx; each spelled with its trailing backslash.
inline constexpr int kDataFolderCount = 9;
extern const char* const kDataFolders[kDataFolderCount];

// The CD data root, always ending in a backslash; ".\" when the INI names none.
extern std::string CdromPath;

// Every CD path the INI sets, in file order, each completed with ':' and '\'
// as file_init does (the last one is the one kept). Lines are read up to 1023
// characters, tabs read as blanks, carriage returns are dropped, a blank line
// ends the reading and lines are compared in upper case.
std::vector<std::string> parse_cdrom_paths(std::string_view ini_text);

// Reads the CDROM key of "orrendal.ini" (checking that the CD path can be
// listed) and indexes the nine data folders. Exits with -1 when the INI cannot
// be opened and with 1 when the CD cannot be accessed.
void file_init();
void file_exit();

// ".\" + folder + name when the file is in that folder, else the CD path + folder + name.
std::string data_path(int folder, std::string_view name);
// ".\" + folder + name for the first folder (0..8) that holds the name.
std::optional<std::string> find_local_file(std::string_view name);

// Makes the resource library reader look for loose data files first (they
// replace members of short-layout libraries).
void use_local_files_in_libraries();
