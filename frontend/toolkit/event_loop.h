// The event loop of the screens: input codes, the idle work (logo movie,
// colour cycles, tip expiry), the screen menu and hot-spot dispatch.
#pragma once
#include <cstdint>

namespace fe {

inline constexpr int kCodeEsc = 0x011B, kCodeBackspace = 0x0E08, kCodeEnter = 0x1C0D, kCodeSpace = 0x3920;
inline constexpr int kCodePhoto = 0x2207;

enum ScreenLoopMode { kOnePass = 1, kScreenMenu = 2 };

// 0x1C0D for a left press, 0x3920 for a right press, once per press; else 0.
int MouseClickCode();
int ReadInputCode();
// Waits for a key (the last of those pending) or a click (0); a nonzero
// limit gives up after more than limit x 10 idle passes.
int WaitAnyInput(int limit);
void FlushKeystrokes();

// Runs until a hot spot, the screen menu or an edit field gives a result, or
// one pass in kOnePass mode. -1 when nothing was chosen.
int RunScreenLoop(int mode);
// The idle work of one pass.
void IdleFunction();
// Set by the movie module: one frame of the logo movie.
void SetLogoFrameHook(void (*hook)());

// Returns the lock's previous value.
bool LockScreenMenu(bool locked);

// The window's close request: from then on every event loop with a usable
// screen menu ends as if its EXIT item had been chosen, and loops without one
// (a locked menu, a dialog) end with 0, which their screens take as a cancel.
// WaitAnyInput returns at once.
inline constexpr int kCodeExitItem = 20;
void RequestClose();
bool CloseRequested();

// Screen-menu items of each kind (ScreenCodes); the strip of kind k is
// "imenu{k}.pcx", highlighted "imenu{k+4}.pcx", kMenuItemHeight rows an item
// from the top, with a last row that takes a photo.
inline constexpr int kMenuItemHeight = 20;
inline constexpr int kMenuLeft = 530;
int ScreenMenuItems(int kind, const int** codes);

// Photos of the screen: the photo key and the menu's photo item.
// Returns 0 when the file was written.
int TakePhotoKey();
int TakePhotoMenu();

// The tick of the last hot-spot callback call of the auto-repeat (tests).
uint32_t LastCallTick();

// Back to the start state: latch, hold, lock, counters (tests).
void ResetEventLoop();

}  // namespace fe
