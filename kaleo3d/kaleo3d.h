// The 3D object library: the object and instance databases, loading object
// files from the resource libraries, instancing, extents, the log and the
// fatal path. Drawing is in raster.h, frames and the scene pass in scene.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "kaleo3d/records.h"

inline constexpr const char* kK3dVersion = "3.5";
inline constexpr int kK3dMaxObjects = 512;
inline constexpr int kK3dMaxInstances = 2048;

// ---- log and fatal path ----

// Opens "k3dlog.log" when the variable "k3dlog" is set or force is 1, then
// builds the trigonometric tables either way.
void k3dOpenLog(int force);
void k3dCloseLog();
bool k3dLogIsOpen();
void k3dLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The host's handler shows the text and ends the program. It may also leave
// by throwing (tests, fuzzing); if it returns, the process exits with code 1.
using K3dFatalHandler = void (*)(const char* text);
void k3dSetFatalHandler(K3dFatalHandler handler);
[[noreturn]] void k3dFatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ---- resource libraries and in-memory files ----

// Appends the non-zero MFS thread ids to the libraries searched for files.
void k3dAddMFSHandles(int first, int second);
void k3dClearMFSHandles();

struct MfsEntry;
struct MemFile {
  uint8_t* _ptr = nullptr;
  uint8_t* _base = nullptr;
  MfsEntry* entry = nullptr;
  int32_t _bufsize = 0;
  bool open = false;
  std::unique_ptr<uint8_t[]> image;
};
inline constexpr int kK3dMemFiles = 512;

// A copy of the library member named by the part of path after its last
// backslash, or null (logged) when no library has it. Records are reused
// round-robin: the 513th open takes the first record again.
MemFile* k3dMFSfopen(const char* path, const char* mode);
// Copies count items of size bytes only when all of them remain.
size_t k3dMFSfread(void* dst, size_t size, size_t count, MemFile* f);
// The next byte, a CR LF pair as one LF; 0 at the end.
int k3dMFSgetc(MemFile* f);
// Up to n − 1 bytes, ending after a line feed; null at the end.
char* k3dMFSgets(char* buf, int n, MemFile* f);
// Only SEEK_END is supported: 0 on success, 1 otherwise.
int k3dMFSfseek(MemFile* f, long offset, int whence);
long k3dMFSftell(MemFile* f);
void k3dMFSfclose(MemFile* f);

// ---- databases ----

Object3D* k3dGetObject(int slot);    // null when empty or out of range
Object3D* k3dGetInstance(int slot);  // null when empty or out of range
int k3dRegisterObjects(Object3D* object);
int k3dRegisterInstance(Object3D* instance);
// Kills every instance and object (tests, and hosts at exit).
void k3dClearDatabases();

// ---- objects and instances ----

Object3D* k3dLoad3D(const char* name, int32_t flags);
Object3D* k3dCreateObject(const char* name, const Frame3D* frame, int32_t flags);
Object3D* k3dInstanceObject3D(Object3D* object, const Frame3D* frame);
void k3dInitializeObject3D(Object3D* object);
void k3dInitializePoly3D(Poly3D* poly);
void k3dPrepareInstance(Object3D* instance);
void k3dKillObject(Object3D* object);
int k3dKillInstance(Object3D* instance, int withSubInstances);
// The static record is overwritten by the next call.
const Extent3D& k3dGetExtent3D(const char* name);

// ---- compiled bitmaps ----

// Run list: int32 run count, then runs of int32 skip, int32 length and the
// pixels. A skip counts the transparent pixels before the run (and the
// pitch beyond the width at row ends); copying a run moves past it.
std::vector<uint8_t> k3dCompileBitmap(const uint8_t* pixels, int transparent, int destPitch, int srcPitch,
                                      int width, int height);
// The same into out, reusing its storage (no allocation once it is large
// enough: for pictures recompiled while frames are being drawn).
void k3dCompileBitmapInto(std::vector<uint8_t>& out, const uint8_t* pixels, int transparent, int destPitch,
                          int srcPitch, int width, int height);
// Draws a run list at dest; dest_size bounds the writes (runs past it are cut).
void k3dBlitBitmap(const std::vector<uint8_t>& runs, uint8_t* dest, size_t dest_size);
