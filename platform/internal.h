// Pieces shared between the platform's own files; not for programs.
#pragma once
#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/iowin32.h"

namespace platform {

// The back end in use (null for console programs and before start-up).
Backend* CurrentBackend();
void SetBackend(Backend* b);

// Removes the next keystroke entry without pumping (0 if none).
int KeyStrokeTake();

// Whether the character queue holds entries the program has not read.
bool CharsPending();

// Called when an input poll found nothing: ends a scripted run whose script is
// used up, since nobody is left to answer. A program that keeps polling
// without input and without drawing is parked in the back end's event wait
// until the next input, its declared timed event (WakeBy) or the script's next
// event; polling itself never sleeps.
void NoteIdlePoll();
// Something happened (a message was handled, the screen was drawn): the
// program is busy, not idle.
void NoteActivity();
// How long an idle program may be parked, in milliseconds (0: not at all):
// until the declared wake time, the script's next event or at most max_ms.
struct ParkLimits {
  uint32_t now = 0;
  bool has_wake = false;
  uint32_t wake = 0;            // a TimerRead value
  uint32_t script_wait = ~0u;   // milliseconds until the script's next event
  uint32_t max_ms = 16;
};
uint32_t ParkTime(const ParkLimits& l);
// Gives the back end a moment to deliver events (blocking briefly or, on
// virtual time, advancing the clock).
void WaitForMessages();
void BackendWarpMouse(int x, int y);

// The screen changed: it is presented at the next pump, draw or timer call
// once enough time has passed.
void MarkScreenDirty();
void MaybePresent();
void PresentNow();
// Presents the screen now if it changed since the last presentation.
void PresentPending();

// Console metrics and state reset after a mode change.
void ConsoleResetMetrics();
bool ConsoleHasWindow();
void ConsoleMirrorLine(const char* line);

// Text for the transcript file, if one is configured.
void TranscriptWrite(const std::string& text);
// ORR_TRACE_TEXT: every printed text goes to the transcript with its top-left
// corner and colour, so scripted runs can check what a screen shows.
bool TextTraceOn();

// Real milliseconds, whatever clock the program runs on.
uint32_t SystemMillis();

// Writes the screen as NAME.png into the screenshot folder (ORR_SHOTS).
void TakeScriptScreenshot(const std::string& name);

// Ends the process: flushes the transcript, closes the back end, exits.
[[noreturn]] void TerminateProcess(int code);

}  // namespace platform
