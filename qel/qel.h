// The terrain engine QEL: start-up from the INI file and "qel.cfg", its log,
// its fatal path, its file openers (library or disk) and the configuration
// lookups. Terrain and placement files are in terrain.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kaleo3d/kaleo3d.h"
#include "qel/config.h"

inline constexpr const char* kQelVersion = "3.2g";
inline constexpr const char* kQelKaleoVersion = "3.5";

// ---- Log ("QELLOG" starting with "1" writes "qel.log") ----
void qelOpenLog();
void qelCloseLog();
bool qelLogIsOpen();
void qelLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ---- Fatal path ----
// The host's handler receives the message after the log is closed and the
// tables are freed; it ends the program. If it returns, the process ends with
// code 1 (a test or fuzz handler leaves by throwing instead).
void qelSetFatalHandler(void (*handler)(const char* message));
[[noreturn]] void qelFatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ---- Start-up ----
// Reads the INI file (iniName, else "zaruded.ini"), opens the tools and QEL
// libraries, hands them to the 3D library and reads "qel.cfg". The MFS cache
// must have been set up (Mfs_SetCache). Fatal on any error.
void qelConfigure(int thread, const char* iniName);
// Frees the tables, closes the log and forgets the paths (libraries stay open).
void qelShutdown();
// Writes every table to the platform console.
void qelDumpConfig();

struct QelPaths {
  std::string primary;    // from home=, e.g. "D:\\"
  std::string alternate;  // from cdrom=, e.g. "D:\\"
  std::string qel_library;
  std::string tools_library;
  int qel_handle = 0;
  int tools_handle = 0;
};
const QelPaths& qelPaths();

// The INI step alone (tests and tools): fills the paths from the INI's text;
// fatal on a missing key.
void qelReadIni(const char* iniName);

// ---- In-memory files ----
// The engine's files are the 3D library's in-memory files (MemFile) and are
// read with its readers; the engine keeps its own ring of 64 records, which
// stay valid until closed or reused.

// A library member (the name's part after the last backslash), looked up in
// the QEL library, then in the tools library. Fatal when absent.
MemFile* MFSfopen(const char* name);

// Opens a configuration file from the libraries or, when "USE_MFS" starts
// with "0", from disk (read whole). Null when a disk file cannot be opened.
MemFile* qelOpenCfg(const char* name, const char* mode);
// A line like fgets: at most count - 1 characters, ending after a line feed.
// Null at the end of the file.
char* qelCfgGets(char* buffer, int count, MemFile* f);
int qelCfgGetc(MemFile* f);  // 0 at the end
size_t qelCfgRead(void* dst, size_t size, size_t count, MemFile* f);
size_t qelCfgTell(MemFile* f);
void qelCfgSeek(MemFile* f, size_t pos);
void qelCfgClose(MemFile* f);
// Forgets the "USE_MFS" choice (tests).
void qelResetCfgSource();

// ---- Configuration tables ----
const qel::ConfigTables& qelTables();
const qel::PhysicalPlanet* qelFindPhysicalPlanet(const char* name);
const qel::PlanetType* qelFindPlanetType(const char* type);
const qel::Climate* qelFindClimate(const char* climate, const char* planetType);
const qel::ObjectType* qelFindObjectType(const char* type);
const qel::ObjectType* qelFindObjectTypeById(int32_t type_id);
const qel::TerrainTexture* qelFindTextureById(uint16_t id);
const qel::TerrainTexture* qelFindTextureByName(const char* name);
// Overwrites the planet of the record's name; false when there is none.
bool qelReplacePhysicalPlanet(const qel::PhysicalPlanet& planet);

// Parses "qel.cfg" text read through qelOpenCfg into the tables (the second
// half of qelConfigure; tests and fuzzing call it alone).
void qelReadConfigFile(const char* name);

// Shuts down and also forgets the paths, the libraries' handles and the
// "USE_MFS" choice, so that a later qelConfigure starts afresh (tests, after
// the MFS reader was reset).
void qelResetEngine();
