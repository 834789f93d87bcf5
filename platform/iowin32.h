// The program's environment: one window, the character and keystroke queues,
// the mouse, the millisecond timer, the text console, the argument vector and
// the exit paths. Programs poll; every polling call first pumps the window
// messages, so the input rules only run inside the program's own calls.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/messages.h"

namespace platform {

// How a program is started. The variant selects the editor's input and
// argument rules and its window name.
enum class Variant { Standard, Editor };

struct ProgramInfo {
  Variant variant = Variant::Standard;
  int (*main)(int argc, char** argv) = nullptr;
  // Called by FatalError after the box; must not return (if it does, the
  // process ends with code 1).
  void (*app_fatal_error)(const char* text) = nullptr;
  // A program without a window (console tools): no back end, text to stdout.
  bool console_only = false;
};

// Process entry: sets up the back end chosen by the environment, opens the
// window, writes the banner, runs the timer check, builds the argument vector
// from the host arguments and calls info.main. Never returns: the process
// ends through ExitProgram. Returns -1/-2 only if the window cannot be made.
int RunProgram(const ProgramInfo& info, int host_argc, char** host_argv);

// The window name of the variant ("ORRKWIN Windowed Mode" / "IOWIN32 Console").
const char* WindowName(Variant v);

// Splits a command line into at most 30 words of at most 255 characters after
// argv[0] = "iowin32". Standard: runs of spaces separate words. Editor: exactly
// one character is skipped after each word, so two spaces give an empty word.
// argv[argc] is null. The storage lives in the returned object.
struct ArgVector {
  int argc = 0;
  char* argv[32] = {};
  char words[31][256] = {};
};
void BuildArgVector(const char* command_line, Variant v, ArgVector& out);

[[noreturn]] void ExitProgram(int code);
[[noreturn]] void FatalError(const char* text);
// The hook FatalError ends in (set by RunProgram from ProgramInfo; programs
// that do not start through RunProgram may set it directly).
void SetAppFatalError(void (*hook)(const char* text));

int PumpMessages();
void SetTitle(const char* text);
// The request to close the window (its close button, a script's "quit").
// Without a handler the program ends with code 0 at that pump; a program that
// sets one is told inside the pump instead and ends when it is ready (after
// saving, say). Null restores the default.
void SetCloseHandler(void (*handler)());
void SetPaintHandler(void (*handler)());

// Posts a message from any thread (the sound library's notifications); it is
// handed to the application message handler inside the next pump.
void PostAppMessage(uint32_t msg, uint64_t wparam, uint64_t lparam);
void SetAppMessageHandler(void (*handler)(const WinMsg& m));
// The id the sound library is given as the notify window.
uint32_t WindowId();

// Keyboard.
int KeyHit();
int KeyWait();
int KeyPoll();
int KeyTake();
int KeyStrokeHit();
int KeyStrokePoll();
int AltState();
// Pumps once and discards everything both queues hold (not a wait for input).
void FlushInput();
// Reads one line with echo into buffer (capacity bytes, including the
// terminating zero; further characters are ignored). Returns buffer.
char* ReadLine(char* buffer, size_t capacity);

// Mouse. A press is reported to the next read even when the button was
// released before it (a click shorter than the program's pass).
void MouseRead(int* x, int* y, int* buttons);
void MouseSetPos(int x, int y);

struct ControlInput {
  int32_t mouse_off = 0;  // nonzero: ignore the mouse
  uint32_t flags = 0;
  int32_t dx = 0;
  int32_t dy = 0;
};
void MouseResetMotion(ControlInput* ci);
void ReadControlInput(ControlInput* ci);

// Milliseconds, with the clock self-check on every 101st call.
uint32_t TimerRead();
// The program's next timed event (a colour cycle step, a movie frame), as a
// TimerRead value. A program that polls without drawing is parked until its
// next input or this time (the earliest declared since the last park); without
// one it is parked for at most a frame.
void WakeBy(uint32_t timer_ms);

// Free memory in bytes (at most 2^31 - 1): the machine's available memory, or
// kHeadlessFreeMemory under the headless back end.
inline constexpr long kHeadlessFreeMemory = 16L * 1024 * 1024;
long FreeMemory();

// The window console.
void ConsolePrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void ConsoleFprintf(FILE* stream, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void ConsolePutChar(int code);
void ConsoleBackspace();

// ---- Below: the machinery, exposed for the back ends and tests. ----

// The input rules (the window procedure's key, character and mouse cases).
// Returns true if the message was an input message.
bool HandleInputMessage(const WinMsg& m);
// Empties both queues and resets the modifier and mouse state.
void ResetInput(Variant v);
Variant CurrentVariant();

// Pushes a message as if the window system had delivered it; it is
// dispatched by the next pump (tests and the script player use this).
void PostWindowMessage(const WinMsg& m);

// The message box of the fatal paths and the programs: shown by the back end
// (never blocking while a script drives), always also written to stderr and
// the transcript.
void ShowMessageBox(const char* caption, const char* text);

// One line (a line break is added) for the transcript file, when one is
// configured: traces of what the programs do, for scripted runs.
void TranscriptLine(const char* text);

}  // namespace platform
