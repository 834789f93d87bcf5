/* ZRB9505: digital audio, timer events and MIDI music behind a plain
 * C interface. Loaded at run time by name (libzrb9505.so) or linked.
 *
 * Every export that can fail returns a 32-bit status: 0 is success, else the
 * high 16 bits index the message table (zrbGetErrorString) and the low 16 bits
 * carry a detail (the handle, index or window at fault). zrbDIGIStartSample
 * reports a full slot table as 0x17 (not 0x170000); callers test for it.
 *
 * Handles are 16-bit numbers passed in the low half of a 32-bit argument.
 *
 * Threads: the exports may be called from any client thread. Callbacks given
 * to the library (sample, stream and timer callbacks, the host hooks) run on
 * the library's own threads: the mixing thread, the audio device's thread or
 * the timer thread. A sample callback runs while the driver is locked and may
 * call the library again from inside (the lock is re-entrant).
 *
 * Output back end, chosen by the environment variable ZRB_OUTPUT:
 *   sdl (default)  the SDL2 audio device (SDL_AUDIODRIVER chooses SDL's driver)
 *   wav            a WAV file writer paced in real time; the file is
 *                  ZRB_WAV_FILE (default "zrb9505.wav"), capture reads
 *                  ZRB_CAPTURE_FILE (a WAV file; silence without one)
 *   manual         no device and no clock: buffers complete, the play cursor
 *                  moves and timer events tick only when a test advances time
 */
#ifndef ZRB9505_H
#define ZRB9505_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZRB_EXPORT __attribute__((visibility("default")))

/* ---- Window messages ------------------------------------------------------
 * The library posts (never sends) ZRB_WM_NOTIFY to a client window through
 * the host's post hook. Windows are 32-bit ids of the host's choosing.
 *   wParam 0xA003, lParam handle << 16 | 0x4000: a sample's data ran out
 *   wParam 0xA003, lParam handle << 16 | 0x2000: a sample was heard to its end
 *   wParam 0xA000, lParam address of the DigiStreamBuffer: a stream buffer played
 *   wParam 0xA002, lParam driver << 16 | stream index: a stream played its last buffer
 *   wParam 0xA010, lParam song handle: a song ended (MIDI) */
#define ZRB_WM_NOTIFY 0xA000u
#define ZRB_MSG_STREAM_BUFFER 0xA000u
#define ZRB_MSG_STREAM_DONE 0xA002u
#define ZRB_MSG_SAMPLE 0xA003u
#define ZRB_MSG_SONG_DONE 0xA010u
#define ZRB_SAMPLE_ENDED 0x4000u
#define ZRB_SAMPLE_FREED 0x2000u

/* Host hooks. post() must not block and may be called from any library
 * thread (never while a driver is locked). is_window() answers whether a
 * window id names a live window. Without hooks posts are dropped and every
 * nonzero window counts as valid. */
typedef void (*ZrbPostHook)(uint32_t window, uint32_t message, uintptr_t wParam, intptr_t lParam);
typedef int (*ZrbIsWindowHook)(uint32_t window);
ZRB_EXPORT uint32_t zrbSetHostHooks(ZrbPostHook post, ZrbIsWindowHook is_window);

/* ---- Records ------------------------------------------------------------ */
#pragma pack(push, 1)

/* Filled by detection, passed to zrbDIGIInitDriver. 196 bytes, fixed layout. */
typedef struct DigiDriverDesc {
  uint16_t type;          /*   0 bit 0: MME (with 0x4000: capture); clear: DirectSound kind */
  uint16_t outMid;        /*   2 */
  uint16_t inMid;         /*   4 */
  uint16_t outPid;        /*   6 */
  uint16_t inPid;         /*   8 */
  uint16_t outVersion;    /*  10 */
  uint16_t inVersion;     /*  12 */
  char outName[32];       /*  14 */
  char inName[32];        /*  46 */
  uint8_t reserved1[64];  /*  78 */
  uint32_t outFormats;    /* 142 standard format bits (1M08 = 1 ... 4S16 = 0x800) */
  uint32_t inFormats;     /* 146 */
  uint16_t caps;          /* 150 ZRB_CAP_* */
  uint16_t reserved2;     /* 152 */
  uint16_t format;        /* 154 ZRB_FMT_* rate | size | channels */
  uint16_t reserved3;     /* 156 */
  uint32_t outSupport;    /* 158 */
  uint32_t reserved4;     /* 162 */
  uint16_t deviceId;      /* 166 0xFFFF: the mapper */
  uint32_t notifyWindow;  /* 168 0: none */
  uint32_t focusWindow;   /* 172 */
  uint8_t reserved5[10];  /* 176 */
  uint16_t serviceRate;   /* 186 DirectSound kind: mixing passes per second */
  uint16_t bufferCount;   /* 188 1..64 */
  uint16_t buffersQueued; /* 190 1..bufferCount */
  uint16_t bufferUnit;    /* 192 bytes before the format factors */
  uint16_t serviceFlags;  /* 194 bit 0 worker thread, bit 1 in the device callback */
} DigiDriverDesc;

#define ZRB_TYPE_MME 0x0001u
#define ZRB_TYPE_CAPTURE 0x4000u

#define ZRB_CAP_8BIT 0x01u
#define ZRB_CAP_16BIT 0x02u
#define ZRB_CAP_MONO 0x04u
#define ZRB_CAP_STEREO 0x08u
#define ZRB_CAP_11K 0x10u
#define ZRB_CAP_22K 0x20u
#define ZRB_CAP_44K 0x40u
#define ZRB_CAP_DUPLEX 0x80u

#define ZRB_FMT_8BIT 0x01u
#define ZRB_FMT_16BIT 0x02u
#define ZRB_FMT_MONO 0x04u
#define ZRB_FMT_STEREO 0x08u
#define ZRB_FMT_11K 0x10u
#define ZRB_FMT_22K 0x20u
#define ZRB_FMT_44K 0x40u

typedef struct DigiSampleDesc DigiSampleDesc;
/* Sample callbacks get the address of the library's slot. */
typedef void (*DigiSampleCallback)(DigiSampleDesc* slot);

/* A sample. The client fills the fields marked (c) and zeroes the rest; the
 * library copies the record into a slot. 64-bit layout, 128 bytes. */
struct DigiSampleDesc {
  const void* data;                   /*   0 (c) first byte of sound data (record buffers are written) */
  const void* position;               /*   8 next byte to mix */
  uint32_t length;                    /*  16 (c) bytes of data */
  uint32_t reserved1;                 /*  20 */
  uint32_t id;                        /*  24 (c) the client's number */
  uint32_t flags;                     /*  28 ZRB_SAMPLE_* */
  uint32_t handle;                    /*  32 */
  uint32_t volume;                    /*  36 (c) low 16 bits left, high 16 right, each 0..0x7FFF */
  int32_t loops;                      /*  40 (c) repeats after the first play; -1 forever */
  uint32_t rate;                      /*  44 (c) Hz */
  uint32_t bits;                      /*  48 (c) 8 or 16 */
  uint32_t channels;                  /*  52 (c) 1 or 2 (interleaved left, right) */
  uint32_t format;                    /*  56 (c) ZRB_DATA_UNSIGNED, ZRB_DATA_SWAPPED */
  uint32_t pan;                       /*  60 (c) 0 left, 0x8000 centre, 0xFFFF right */
  uint32_t progress;                  /*  64 output values mixed so far */
  int32_t lastBuffer;                 /*  68 output buffer that holds the end; -1 */
  DigiSampleCallback onEnd;           /*  72 (c) data used up (may give new data) */
  DigiSampleCallback onDone;          /*  80 (c) heard to its end, slot free */
  DigiSampleCallback reservedCallback;/*  88 (c) stored, never called */
  DigiSampleCallback internalCallback;/*  96 */
  uint32_t driver;                    /* 104 */
  uint32_t handleCopy;                /* 108 the handle used for look-ups */
  DigiSampleDesc* next;               /* 112 next in the driver's active list */
  uint64_t reserved2;                 /* 120 */
};

#define ZRB_SAMPLE_IN_USE 0x8000u
#define ZRB_SAMPLE_FINISHED 0x4000u
#define ZRB_SAMPLE_FREE 0x2000u
#define ZRB_SAMPLE_REPORTED 0x0800u
#define ZRB_SAMPLE_STOPPED 0x0400u

#define ZRB_DATA_UNSIGNED 0x8000u
#define ZRB_DATA_SWAPPED 0x4000u

/* A buffer of a stream. 64-bit layout, 32 bytes. */
typedef struct DigiStreamBuffer DigiStreamBuffer;
struct DigiStreamBuffer {
  uint32_t flags;          /*  0 ZRB_BUFFER_PREPARED */
  uint32_t stream;         /*  4 the stream index it was prepared for */
  const void* data;        /*  8 */
  uint32_t length;         /* 16 bytes */
  uint32_t user;           /* 20 buffers queued, this one included, when it was done (streams with a window) */
  DigiStreamBuffer* next;  /* 24 */
};
#define ZRB_BUFFER_PREPARED 0x8000u

typedef void (*DigiBufferDoneCallback)(uint32_t driver, uint32_t stream, DigiStreamBuffer* buffer);
typedef void (*DigiStreamDoneCallback)(uint32_t driver, uint32_t stream);

/* Given to zrbDIGIStreamAcquire. 64-bit layout, 152 bytes. */
typedef struct DigiStreamDesc {
  uint32_t flags;                     /*   0 ZRB_STREAM_AUTOSTART, ZRB_STREAM_KEEP */
  uint32_t notifyWindow;              /*   4 */
  DigiSampleDesc sample;              /*   8 template of the stream's sample */
  DigiBufferDoneCallback bufferDone;  /* 136 or 0: post ZRB_MSG_STREAM_BUFFER */
  DigiStreamDoneCallback streamDone;  /* 144 or 0: post ZRB_MSG_STREAM_DONE */
} DigiStreamDesc;
#define ZRB_STREAM_AUTOSTART 0x2u
#define ZRB_STREAM_KEEP 0x4u

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(DigiDriverDesc) == 196, "DigiDriverDesc layout");
static_assert(offsetof(DigiDriverDesc, outMid) == 2 && offsetof(DigiDriverDesc, inMid) == 4 &&
                  offsetof(DigiDriverDesc, outPid) == 6 && offsetof(DigiDriverDesc, inPid) == 8 &&
                  offsetof(DigiDriverDesc, outVersion) == 10 && offsetof(DigiDriverDesc, inVersion) == 12 &&
                  offsetof(DigiDriverDesc, outName) == 14 && offsetof(DigiDriverDesc, inName) == 46 &&
                  offsetof(DigiDriverDesc, reserved1) == 78 && offsetof(DigiDriverDesc, outFormats) == 142 &&
                  offsetof(DigiDriverDesc, inFormats) == 146 && offsetof(DigiDriverDesc, caps) == 150 &&
                  offsetof(DigiDriverDesc, reserved2) == 152 && offsetof(DigiDriverDesc, format) == 154 &&
                  offsetof(DigiDriverDesc, reserved3) == 156 && offsetof(DigiDriverDesc, outSupport) == 158 &&
                  offsetof(DigiDriverDesc, reserved4) == 162 && offsetof(DigiDriverDesc, deviceId) == 166 &&
                  offsetof(DigiDriverDesc, notifyWindow) == 168 && offsetof(DigiDriverDesc, focusWindow) == 172 &&
                  offsetof(DigiDriverDesc, reserved5) == 176 && offsetof(DigiDriverDesc, serviceRate) == 186 &&
                  offsetof(DigiDriverDesc, bufferCount) == 188 && offsetof(DigiDriverDesc, buffersQueued) == 190 &&
                  offsetof(DigiDriverDesc, bufferUnit) == 192 && offsetof(DigiDriverDesc, serviceFlags) == 194,
              "DigiDriverDesc offsets");
static_assert(sizeof(DigiSampleDesc) == 128, "DigiSampleDesc layout");
static_assert(offsetof(DigiSampleDesc, position) == 8 && offsetof(DigiSampleDesc, length) == 16 &&
                  offsetof(DigiSampleDesc, reserved1) == 20 && offsetof(DigiSampleDesc, id) == 24 &&
                  offsetof(DigiSampleDesc, flags) == 28 && offsetof(DigiSampleDesc, handle) == 32 &&
                  offsetof(DigiSampleDesc, volume) == 36 && offsetof(DigiSampleDesc, loops) == 40 &&
                  offsetof(DigiSampleDesc, rate) == 44 && offsetof(DigiSampleDesc, bits) == 48 &&
                  offsetof(DigiSampleDesc, channels) == 52 && offsetof(DigiSampleDesc, format) == 56 &&
                  offsetof(DigiSampleDesc, pan) == 60 && offsetof(DigiSampleDesc, progress) == 64 &&
                  offsetof(DigiSampleDesc, lastBuffer) == 68 && offsetof(DigiSampleDesc, onEnd) == 72 &&
                  offsetof(DigiSampleDesc, onDone) == 80 && offsetof(DigiSampleDesc, reservedCallback) == 88 &&
                  offsetof(DigiSampleDesc, internalCallback) == 96 && offsetof(DigiSampleDesc, driver) == 104 &&
                  offsetof(DigiSampleDesc, handleCopy) == 108 && offsetof(DigiSampleDesc, next) == 112 &&
                  offsetof(DigiSampleDesc, reserved2) == 120,
              "DigiSampleDesc offsets");
static_assert(sizeof(DigiStreamBuffer) == 32 && offsetof(DigiStreamBuffer, stream) == 4 &&
                  offsetof(DigiStreamBuffer, data) == 8 && offsetof(DigiStreamBuffer, length) == 16 &&
                  offsetof(DigiStreamBuffer, user) == 20 && offsetof(DigiStreamBuffer, next) == 24,
              "DigiStreamBuffer layout");
static_assert(sizeof(DigiStreamDesc) == 152 && offsetof(DigiStreamDesc, notifyWindow) == 4 &&
                  offsetof(DigiStreamDesc, sample) == 8 && offsetof(DigiStreamDesc, bufferDone) == 136 &&
                  offsetof(DigiStreamDesc, streamDone) == 144,
              "DigiStreamDesc layout");
#endif

/* ---- Status --------------------------------------------------------------- */
#define ZRB_OK 0u
#define ZRB_FULL_SLOTS 0x17u
ZRB_EXPORT const char* zrbGetErrorString(uint32_t code);

/* ---- Digital system, detection and drivers -------------------------------- */
ZRB_EXPORT uint32_t zrbDIGIInitSystem(uint32_t flags, uint32_t unused);
ZRB_EXPORT uint32_t zrbDIGIUnInitSystem(void);
/* flags bit 0: fall back to the mapper; bit 1: detect the DirectSound kind */
ZRB_EXPORT uint32_t zrbDIGIDetectInit(uint32_t flags, uint32_t unused);
ZRB_EXPORT uint32_t zrbDIGIDetectUnInit(void);
ZRB_EXPORT uint32_t zrbDIGIDetectFindFirst(DigiDriverDesc* desc);
ZRB_EXPORT uint32_t zrbDIGIDetectFindNext(DigiDriverDesc* desc);
ZRB_EXPORT uint32_t zrbDIGIInitDriver(DigiDriverDesc* desc, uint16_t* handle);
ZRB_EXPORT uint32_t zrbDIGIUnInitDriver(uint32_t driver);
ZRB_EXPORT uint32_t zrbDIGIAcquireDriver(uint32_t driver);
ZRB_EXPORT uint32_t zrbDIGIReleaseDriver(uint32_t driver, uint32_t flags);
ZRB_EXPORT uint32_t zrbDIGIPauseOutput(uint32_t driver);
ZRB_EXPORT uint32_t zrbDIGIResumeOutput(uint32_t driver);
ZRB_EXPORT uint32_t zrbDIGISetActiveWindow(uint32_t driver, uint32_t window);
ZRB_EXPORT uint32_t zrbDIGIUserService(uint32_t driver);
ZRB_EXPORT uint32_t zrbDIGISetBufferSkip(uint32_t driver, uint32_t count);
/* The driver's copy of its descriptor (inspection only), or null. */
ZRB_EXPORT DigiDriverDesc* zrbDIGIGetDriverPointer(uint32_t driver);

/* ---- Samples ---------------------------------------------------------------- */
ZRB_EXPORT uint32_t zrbDIGIStartSample(uint32_t driver, DigiSampleDesc* desc, uint16_t* handle);
ZRB_EXPORT uint32_t zrbDIGIStopSample(uint32_t driver, uint32_t handle);
ZRB_EXPORT uint32_t zrbDIGIStopAllSamples(uint32_t driver);
/* Setters return the old value, getters the current one; an unknown handle
 * gives 0x180000 | handle. */
ZRB_EXPORT uint32_t zrbDIGISetSampleVolume(uint32_t driver, uint32_t handle, uint32_t volume);
ZRB_EXPORT uint32_t zrbDIGIGetSampleVolume(uint32_t driver, uint32_t handle);
ZRB_EXPORT uint32_t zrbDIGISetPanLocation(uint32_t driver, uint32_t handle, uint32_t pan);
ZRB_EXPORT uint32_t zrbDIGIGetPanLocation(uint32_t driver, uint32_t handle);
ZRB_EXPORT uint32_t zrbDIGISetSampleRate(uint32_t driver, uint32_t handle, uint32_t rate);
ZRB_EXPORT uint32_t zrbDIGIGetSampleRate(uint32_t driver, uint32_t handle);
ZRB_EXPORT uint32_t zrbDIGISetLoopCount(uint32_t driver, uint32_t handle, int32_t count);
ZRB_EXPORT uint32_t zrbDIGIGetLoopCount(uint32_t driver, uint32_t handle);
ZRB_EXPORT uint32_t zrbDIGIGetBytesProcessed(uint32_t driver, uint32_t handle);
ZRB_EXPORT uint32_t zrbDIGISampleDone(uint32_t driver, uint32_t handle);
ZRB_EXPORT uint32_t zrbDIGISamplesPlaying(uint32_t driver);
ZRB_EXPORT DigiSampleDesc* zrbDIGIGetSamplePointer(uint32_t driver, uint32_t handle);
ZRB_EXPORT uint32_t zrbDIGIResolveHandle(uint32_t driver, uint32_t handle, uint16_t* slot);
ZRB_EXPORT uint32_t zrbDIGISetMasterVolume(uint32_t unused, uint32_t volume);

/* ---- Streams ---------------------------------------------------------------- */
ZRB_EXPORT uint32_t zrbDIGIStreamAcquire(uint32_t driver, DigiStreamDesc* desc, uint16_t* index);
ZRB_EXPORT uint32_t zrbDIGIStreamRelease(uint32_t driver, uint32_t index);
ZRB_EXPORT uint32_t zrbDIGIStreamPrepareBuffer(uint32_t driver, uint32_t index, DigiStreamBuffer* buffer);
ZRB_EXPORT uint32_t zrbDIGIStreamUnPrepareBuffer(uint32_t driver, uint32_t index, DigiStreamBuffer* buffer);
ZRB_EXPORT uint32_t zrbDIGIStreamAddBuffer(uint32_t driver, uint32_t index, DigiStreamBuffer* buffer);
ZRB_EXPORT uint32_t zrbDIGIStreamStart(uint32_t driver, uint32_t index);
ZRB_EXPORT uint32_t zrbDIGIStreamStop(uint32_t driver, uint32_t index);
ZRB_EXPORT uint32_t zrbDIGIStreamPause(uint32_t driver, uint32_t index);
ZRB_EXPORT uint32_t zrbDIGIStreamResume(uint32_t driver, uint32_t index);
ZRB_EXPORT uint32_t zrbDIGIStreamGetSampleHandle(uint32_t driver, uint32_t index);

/* ---- Timer events ----------------------------------------------------------- */
typedef void (*ZrbTimerCallback)(void);
/* flags bit 0: no timer thread; the client calls TimerProc itself */
ZRB_EXPORT uint32_t zrbTIMERInitSystem(uint32_t flags);
ZRB_EXPORT uint32_t zrbTIMERUnInitSystem(void);
/* rate: events per second, 1..1000 */
ZRB_EXPORT uint32_t zrbTIMERRegisterEvent(uint32_t rate, ZrbTimerCallback callback, uint16_t* index);
ZRB_EXPORT uint32_t zrbTIMERAlterEventRate(uint32_t index, uint32_t rate);
ZRB_EXPORT uint32_t zrbTIMERRemoveEvent(uint32_t index);
ZRB_EXPORT uint32_t zrbTIMERGetEventRate(uint32_t index, uint16_t* rate);
ZRB_EXPORT uint32_t zrbTIMERPauseEvent(uint32_t index);
ZRB_EXPORT uint32_t zrbTIMERResumeEvent(uint32_t index);
/* One tick of the timer service; the arguments are ignored. */
ZRB_EXPORT void TimerProc(uint32_t id, uint32_t msg, uintptr_t user, uintptr_t dw1, uintptr_t dw2);


/* ---- MIDI ------------------------------------------------------------------
 * Music devices found by detection (the platform device id goes into the
 * descriptor's device field):
 *   0  message recorder: keeps every message with the tick it was sent on
 *   1  silent output: takes every message and discards it
 *   2  General MIDI synthesizer (FluidSynth) rendered into the library's
 *      audio output; only present when its sound font is installed
 *      (ZRB_SOUNDFONT, default /usr/share/sounds/sf2/FluidR3_GM.sf2)
 * Library driver types in the device field instead of a device id:
 *   0xA003 callback driver: driverParam is a MidiDriverCallback
 *   0xA005 digital percussion driver, 0xA007 digital melodic driver:
 *          driverParam points at a MidiDigitalParams record */
#pragma pack(push, 1)

/* Filled by detection, passed to zrbMIDIInitDriver. 64-bit layout, 112 bytes
 * (fields up to 104 as in the 32-bit record). */
typedef struct MidiDriverDesc {
  uint16_t flags;         /*   0 bit 0: a platform output device (set by the library) */
  uint8_t reserved1[4];   /*   2 */
  uint16_t mid;           /*   6 manufacturer id */
  uint16_t pid;           /*   8 product id */
  uint8_t reserved2[4];   /*  10 */
  uint16_t version;       /*  14 driver version (16 bits: the name starts at 16) */
  char name[32];          /*  16 NUL-terminated */
  uint8_t reserved3[32];  /*  48 */
  uint16_t device;        /*  80 device id (0xFFFF the mapper) or ZRB_MIDI_* driver type */
  uint8_t reserved4[8];   /*  82 */
  uint16_t technology;    /*  90 ZRB_MIDI_TECH_* */
  uint16_t voices;        /*  92 */
  uint16_t channelMask;   /*  94 bit n: MIDI channel n is used */
  uint16_t notes;         /*  96 */
  uint32_t support;       /*  98 */
  uint16_t reserved5;     /* 102 */
  const void* driverParam;/* 104 callback (0xA003) or MidiDigitalParams* (0xA005, 0xA007) */
} MidiDriverDesc;

#define ZRB_MIDI_DEVICE_PLATFORM 0x0001u
#define ZRB_MIDI_MAPPER 0xFFFFu
#define ZRB_MIDI_CALLBACK 0xA003u
#define ZRB_MIDI_DIGITAL_PERCUSSION 0xA005u
#define ZRB_MIDI_DIGITAL 0xA007u
/* Driver kinds a track may ask for (besides a device field value). */
#define ZRB_MIDI_KIND_SYNTH 0xA000u /* technology 1, 2 or 5 */
#define ZRB_MIDI_KIND_FM 0xA002u    /* technology 4 */
#define ZRB_MIDI_TECH_PORT 1u
#define ZRB_MIDI_TECH_SYNTH 2u
#define ZRB_MIDI_TECH_FM 4u
#define ZRB_MIDI_TECH_MAPPER 5u

/* The callback driver hands every message to the client: kind 0 a channel
 * message (length 1..3 bytes from status), kind 1 a data block (SysEx),
 * kind 2 a driver reset (no data). Runs on the timer thread for song events. */
typedef void (*MidiDriverCallback)(uint32_t driver, uint32_t kind, const uint8_t* data, uint32_t length);
#define ZRB_MIDI_CB_MESSAGE 0u
#define ZRB_MIDI_CB_DATA 1u
#define ZRB_MIDI_CB_RESET 2u

/* Parameters of a digital MIDI driver. */
typedef struct MidiDigitalParams {
  uint16_t flags;   /* 0 bit 2: keep sample volumes (no velocity scaling) */
  uint16_t voices;  /* 2 voice limit, 1..32 */
  uint16_t output;  /* 4 handle of a started digital output driver */
} MidiDigitalParams;

typedef void (*MidiSongEndCallback)(uint32_t song, uint32_t user);
typedef void (*MidiTriggerCallback)(uint32_t song, uint32_t track, uint32_t value, uint32_t user);

/* Given to zrbMIDIInitSong. 64-bit layout, 40 bytes. The library checks the
 * whole image against imageSize at init and keeps its own copy, so the
 * client's image is never written and may be freed after init. */
typedef struct MidiSongInit {
  const void* image;                /*  0 the song image ("QXV-MIDISONG061595") */
  uint32_t imageSize;               /*  8 its size in bytes */
  uint32_t reserved1;               /* 12 */
  MidiSongEndCallback endCallback;  /* 16 or 0 */
  uint32_t user;                    /* 24 passed to the callbacks */
  uint32_t notifyWindow;            /* 28 gets ZRB_MSG_SONG_DONE; 0 none */
  uint8_t reserved2[8];             /* 32 */
} MidiSongInit;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(MidiDriverDesc) == 112 && offsetof(MidiDriverDesc, mid) == 6 &&
                  offsetof(MidiDriverDesc, pid) == 8 && offsetof(MidiDriverDesc, version) == 14 &&
                  offsetof(MidiDriverDesc, name) == 16 && offsetof(MidiDriverDesc, device) == 80 &&
                  offsetof(MidiDriverDesc, technology) == 90 && offsetof(MidiDriverDesc, voices) == 92 &&
                  offsetof(MidiDriverDesc, channelMask) == 94 && offsetof(MidiDriverDesc, notes) == 96 &&
                  offsetof(MidiDriverDesc, support) == 98 && offsetof(MidiDriverDesc, driverParam) == 104,
              "MidiDriverDesc layout");
static_assert(sizeof(MidiDigitalParams) == 6, "MidiDigitalParams layout");
static_assert(sizeof(MidiSongInit) == 40 && offsetof(MidiSongInit, imageSize) == 8 &&
                  offsetof(MidiSongInit, endCallback) == 16 && offsetof(MidiSongInit, user) == 24 &&
                  offsetof(MidiSongInit, notifyWindow) == 28,
              "MidiSongInit layout");
#endif

/* System and detection. flags bit 0 of DetectInit: report the mapper last. */
ZRB_EXPORT uint32_t zrbMIDIInitSystem(uint32_t unused1, uint32_t unused2);
/* Stops every song and driver first. */
ZRB_EXPORT uint32_t zrbMIDIUnInitSystem(void);
ZRB_EXPORT uint32_t zrbMIDIDetectInit(uint32_t flags);
ZRB_EXPORT uint32_t zrbMIDIDetectUnInit(void);
ZRB_EXPORT uint32_t zrbMIDIDetectFindFirst(MidiDriverDesc* desc);
ZRB_EXPORT uint32_t zrbMIDIDetectFindNext(MidiDriverDesc* desc);

/* Drivers (handles 0..7). */
ZRB_EXPORT uint32_t zrbMIDIInitDriver(MidiDriverDesc* desc, uint16_t* handle);
ZRB_EXPORT uint32_t zrbMIDIUnInitDriver(uint32_t driver);
ZRB_EXPORT uint32_t zrbMIDIResetDriver(uint32_t driver);
ZRB_EXPORT uint32_t zrbMIDISendMIDIEvent(uint32_t driver, uint32_t status, uint32_t data1, uint32_t data2,
                                         uint32_t length);
ZRB_EXPORT uint32_t zrbMIDISendMIDIData(uint32_t driver, const void* data, uint32_t length);
ZRB_EXPORT uint32_t zrbMIDISetInsData(uint32_t driver, const void* data, uint32_t value);
ZRB_EXPORT uint32_t zrbMIDIReleaseDrivers(void);
ZRB_EXPORT uint32_t zrbMIDIAcquireDrivers(void);
ZRB_EXPORT uint32_t zrbMIDISetMasterVolume(uint32_t volume);
ZRB_EXPORT uint32_t zrbMIDISetDriverVolume(uint32_t driver, uint32_t volume);
ZRB_EXPORT uint32_t zrbMIDISetDigitalPatchFile(uint32_t driver, const char* file);
ZRB_EXPORT uint32_t zrbMIDIReleaseDigitalPatchFile(uint32_t driver);

/* Songs (handles 0..31). */
ZRB_EXPORT uint32_t zrbMIDIInitSong(MidiSongInit* init, uint16_t* song);
ZRB_EXPORT uint32_t zrbMIDIUnInitSong(uint32_t song);
ZRB_EXPORT uint32_t zrbMIDIResetSong(uint32_t song, uint32_t unused);
ZRB_EXPORT uint32_t zrbMIDIStartSong(uint32_t song);
ZRB_EXPORT uint32_t zrbMIDIStopSong(uint32_t song);
ZRB_EXPORT uint32_t zrbMIDIStopAllSongs(void);
/* 1 when the song is not playing, 0 while it plays. */
ZRB_EXPORT uint32_t zrbMIDISongDone(uint32_t song);
/* flags bit 0: also mute */
ZRB_EXPORT uint32_t zrbMIDIPauseSong(uint32_t song, uint32_t flags);
ZRB_EXPORT uint32_t zrbMIDIResumeSong(uint32_t song);
ZRB_EXPORT uint32_t zrbMIDIMuteSong(uint32_t song);
ZRB_EXPORT uint32_t zrbMIDIUnMuteSong(uint32_t song);
ZRB_EXPORT uint32_t zrbMIDISetSongVolume(uint32_t song, uint32_t volume);
/* The stored volume 0..127 (or a status with the high bits set). */
ZRB_EXPORT uint32_t zrbMIDIGetSongVolume(uint32_t song);
/* time in hundredths of a second; mode 1 up, 2 down, 4 down then stop. */
ZRB_EXPORT uint32_t zrbMIDIFadeSong(uint32_t song, uint32_t mode, uint32_t time, uint32_t from, uint32_t to,
                                    uint32_t interval);
ZRB_EXPORT uint32_t zrbMIDISongAlterTempo(uint32_t song, uint32_t percent);
ZRB_EXPORT uint32_t zrbMIDIBranchToSongID(uint32_t song, uint32_t id);
ZRB_EXPORT uint32_t zrbMIDIBranchToTrackID(uint32_t song, uint32_t track_id, uint32_t id);
ZRB_EXPORT uint32_t zrbMIDIRegisterTriggerFunction(uint32_t song, MidiTriggerCallback function);
/* Position from the tick counter at the song's rate. */
ZRB_EXPORT uint32_t zrbMIDIGetSongLocation(uint32_t song, uint16_t* minutes, uint16_t* seconds,
                                           uint16_t* hundredths);
ZRB_EXPORT uint32_t zrbMIDIGetTrackLocation(uint32_t song, uint32_t track_id, uint16_t* minutes,
                                            uint16_t* seconds, uint16_t* hundredths);
ZRB_EXPORT uint32_t zrbMIDISetActiveWindow(uint32_t song, uint32_t window);

#ifdef __cplusplus
}
#endif
#endif /* ZRB9505_H */
