// The sound library is not linked: it is loaded at run time (libzrb9505.so
// beside the program, else through the system's search path), every entry
// point the front-end may call is looked up by name, and calls go through
// forwarders with the entry points' own names. A forwarder whose entry point
// was not found returns kSoundNotBound (null for entry points that return a
// pointer) instead of calling it.
#pragma once
#include <cstdint>

#include "zrb9505/zrb9505.h"

namespace fe {

inline constexpr uint32_t kSoundNotBound = 0x390000;  // also: the library cannot be loaded

// 0 when bound (or already bound: the use count grows), kSoundNotBound when
// the library file cannot be loaded (the count is unchanged).
uint32_t bind_sound_library();
// Lowers the use count; the library is unloaded when it reaches 0. Returns 0.
uint32_t unbind_sound_library();
int sound_library_use_count();
// Tests: load this file instead of the usual candidates (null: back to them).
void set_sound_library_file(const char* path);

// The binding table: one row per entry point, in this order.
inline constexpr int kSoundEntryPoints = 99;
struct SoundBindingRow {
  void** variable;
  char name[32];
};
const SoundBindingRow* sound_binding_table();  // ends with a row whose variable is null

namespace zrb {

// Types of the entry points the library does not export; their pointers stay null.
namespace missing {
using zrbDIGIGetDMAPosition = uint32_t(uint32_t driver);
using zrbDIGIGetPanSpeed = uint32_t(uint32_t driver, uint32_t handle);
using zrbDIGIGetSampleID = uint32_t(uint32_t driver, uint32_t handle);
using zrbDIGIGetSampleHandle = uint32_t(uint32_t driver, uint32_t id);
using zrbMIDIRegisterLoopFunction = uint32_t(uint32_t song, void* function);
using zrbMIDIRegisterBranchFunction = uint32_t(uint32_t song, void* function);
using zrbMIDIProcessEvent = uint32_t(uint32_t song);
using zrbMIDIGetSongNotesOn = uint32_t(uint32_t song, void* notes);
using zrbMIDICalculateLocation = uint32_t(uint32_t song, uint32_t ticks, uint16_t* minutes, uint16_t* seconds,
                                          uint16_t* hundredths);
using zrbMIDIFlushDigitalPatches = uint32_t(uint32_t driver);
}  // namespace missing

// The forwarders: fe::zrb::zrbDIGIStartSample(...) and so on.
#define ORR_ZRB_EXPORTED(name) extern decltype(&::name) const name;
#define ORR_ZRB_MISSING(name) extern missing::name* const name;
#include "frontend/core/sound_entry_points.inc"
#undef ORR_ZRB_EXPORTED
#undef ORR_ZRB_MISSING

}  // namespace zrb
}  // namespace fe
