/* A stand-in for the sound library in plain C (so that dlclose really
 * unloads it): a few digital and MIDI entry points that record what they
 * get, the host-hook export, and no zrbMIDIProcessEvent. */
#include <string.h>

#include "zrb9505/zrb9505.h"

/* The post hook passed to zrbSetHostHooks; fake_post calls it only once it is set. */
static ZrbPostHook g_post;
static DigiDriverDesc g_driver;
/* Holds the three caps start_sound_system requires, plus 8-bit; fake_set_caps can replace them so
   the caps check fails. */
static uint16_t g_caps = ZRB_CAP_16BIT | ZRB_CAP_STEREO | ZRB_CAP_11K | ZRB_CAP_8BIT;
/* Counts the devices the current enumeration has reported; find-first resets it to 1. */
static int g_found;

ZRB_EXPORT void fake_set_caps(uint16_t caps) { g_caps = caps; }
/* Points at the copy of the descriptor zrbDIGIInitDriver last received, so a test can read the
   settings start_sound_system wrote. */
ZRB_EXPORT const DigiDriverDesc* fake_driver(void) { return &g_driver; }
ZRB_EXPORT void fake_post(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  /* The hook's first argument is always 1. */
  if (g_post) g_post(1, message, wparam, lparam);
}

ZRB_EXPORT uint32_t zrbSetHostHooks(ZrbPostHook post, ZrbIsWindowHook is_window) {
  (void)is_window;
  g_post = post;
  return 0;
}
ZRB_EXPORT const char* zrbGetErrorString(uint32_t code) { return code ? "fake error" : "fake ok"; }

/* Any nonzero argument gives a nonzero, failing status; start_sound_system passes 0 and 0. */
ZRB_EXPORT uint32_t zrbDIGIInitSystem(uint32_t flags, uint32_t unused) { return flags + unused; }
ZRB_EXPORT uint32_t zrbDIGIUnInitSystem(void) { return 0; }
ZRB_EXPORT uint32_t zrbDIGIDetectInit(uint32_t flags, uint32_t unused) { return flags + unused; }
ZRB_EXPORT uint32_t zrbDIGIDetectUnInit(void) { return 0; }
/* Two devices: the second one (device 7) is the one that counts. */
ZRB_EXPORT uint32_t zrbDIGIDetectFindFirst(DigiDriverDesc* d) {
  memset(d, 0, sizeof *d);
  d->deviceId = 3;
  /* Device 3 has no caps, so keeping it instead of the later device would fail the caps check. */
  d->caps = 0;
  g_found = 1;
  return 0;
}
ZRB_EXPORT uint32_t zrbDIGIDetectFindNext(DigiDriverDesc* d) {
  /* After the second device, every call returns 0x100000, which ends the enumeration. */
  if (g_found >= 2) return 0x100000;
  ++g_found;
  memset(d, 0, sizeof *d);
  d->type = ZRB_TYPE_MME;
  d->outMid = 0x1A1A;
  d->deviceId = 7;
  d->caps = g_caps;
  return 0;
}
ZRB_EXPORT uint32_t zrbDIGIInitDriver(DigiDriverDesc* d, uint16_t* handle) {
  g_driver = *d;
  *handle = 3;
  return 0;
}
/* InitDriver only ever hands out handle 3, so any other handle fails. */
ZRB_EXPORT uint32_t zrbDIGIUnInitDriver(uint32_t driver) { return driver == 3 ? 0 : 0x50000; }
ZRB_EXPORT uint32_t zrbDIGISetActiveWindow(uint32_t driver, uint32_t window) { return driver == 3 ? 0 * window : 1; }
ZRB_EXPORT uint32_t zrbDIGIStopAllSamples(uint32_t driver) { return driver == 3 ? 0 : 1; }
/* Samples: each start takes the next handle; a stop clears the handle's bit
 * in the set of sounding ones (handles 1..31). */
static uint32_t g_sounding, g_next_handle = 1;
ZRB_EXPORT uint32_t fake_sounding(void) { return g_sounding; }
ZRB_EXPORT uint32_t zrbDIGIStartSample(uint32_t driver, DigiSampleDesc* desc, uint16_t* handle) {
  /* Handles run from 1 to 31 and are never reused; after 31 starts, every start fails. */
  if (driver != 3 || !desc || !desc->data || g_next_handle > 31) return 1;
  /* Handle n sets bit n, so the first start sets bit 1 (value 2). */
  g_sounding |= 1u << g_next_handle;
  *handle = (uint16_t)g_next_handle++;
  return 0;
}
ZRB_EXPORT uint32_t zrbDIGIStopSample(uint32_t driver, uint32_t handle) {
  /* Always returns 0; handles of 32 or more and other drivers change nothing. */
  if (driver == 3 && handle < 32) g_sounding &= ~(1u << handle);
  return 0;
}
/* Returning the flags makes a start with 0 succeed. */
ZRB_EXPORT uint32_t zrbTIMERInitSystem(uint32_t flags) { return flags; }
ZRB_EXPORT uint32_t zrbTIMERUnInitSystem(void) { return 0; }

ZRB_EXPORT uint32_t zrbMIDIDetectInit(uint32_t flags) { return flags; }
ZRB_EXPORT uint32_t zrbMIDIDetectUnInit(void) { return 0; }
ZRB_EXPORT uint32_t zrbMIDIDetectFindFirst(MidiDriverDesc* d) {
  memset(d, 0, sizeof *d);
  return 0;
}
ZRB_EXPORT uint32_t zrbMIDIDetectFindNext(MidiDriverDesc* d) {
  (void)d;
  /* The MIDI enumeration ends right after find-first, so detection keeps the zeroed descriptor. */
  return 0x100000;
}
ZRB_EXPORT uint32_t zrbMIDIInitSystem(uint32_t a, uint32_t b) { return a + b; }
ZRB_EXPORT uint32_t zrbMIDIUnInitSystem(void) { return 0; }
ZRB_EXPORT uint32_t zrbMIDIInitDriver(MidiDriverDesc* d, uint16_t* handle) {
  *handle = 1;
  /* The handle is written even when the call fails; only device 2, the value sound_start passes,
     succeeds. */
  return d->device == 2 ? 0 : 0x40000;
}
ZRB_EXPORT uint32_t zrbMIDIUnInitDriver(uint32_t driver) { return driver == 1 ? 0 : 1; }
ZRB_EXPORT uint32_t zrbMIDIResetDriver(uint32_t driver) { return driver == 1 ? 0 : 1; }
/* Returns 0 whatever the arguments are. */
ZRB_EXPORT uint32_t zrbMIDISetActiveWindow(uint32_t song, uint32_t window) { return song * 0 * window; }
ZRB_EXPORT uint32_t zrbMIDIStopAllSongs(void) { return 0; }
