// The resource library reader: up to 16 open ".RES" libraries, members found
// by file name and loaded whole into one shared cache buffer. A program may
// give a hook that finds a loose file of the same name; in a short-layout
// library such a file replaces the member.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int kMfsMaxLibraries = 16;

// One per directory entry of every open library, plus one per loose file found
// without a member. Entries live as long as the reader; callers keep pointers
// to them as links to data.
struct MfsEntry {
  int16_t kind = 0;       // 0 library record, -1 loose file
  uint16_t id = 0;        // record index + 1, or the running number of a loose-only entry
  uint32_t location = 0;  // kind 0: the 1-based record number
  uint32_t size = 0;      // bytes
  std::string path;       // kind -1: the loose file's path
};

// Returns the path of a loose file with that name, or nullopt.
using MfsLooseFileHook = std::function<std::optional<std::string>(std::string_view name)>;
void Mfs_SetLooseFileHook(MfsLooseFileHook hook);

// Allocates the cache: kilobytes (low 24 bits) x 1024 bytes, at least 262144.
void Mfs_SetCache(uint32_t kilobytes);
// Thread id 1..16, or 0 when 16 libraries are open or the file cannot be opened.
int Mfs_OpenLibrary(const char* name);
// The member's entry, or null when neither the library nor the hook knows the name.
MfsEntry* MfsFindEntry(int thread, const char* name);
// Loads the member into the cache and returns the cache (entry->size bytes are
// valid until the next load); null for a null entry.
uint8_t* DerefLink(int thread, MfsEntry* entry);
// Frees the cache unless the reader is stopping on a fatal error.
void Mfs_Shutdown();

// Closes every library and forgets every entry and the hook (tests and tools;
// the programs keep their libraries open for their whole run).
void Mfs_Reset();
