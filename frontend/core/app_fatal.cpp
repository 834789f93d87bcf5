/*
 * Shows a fatal message box (null text shows an empty box) and exits with code 1.
 */
#include "frontend/core/app_fatal.h"

#include "platform/iowin32.h"

[[noreturn]] void AppFatalError(const char* text) {
  platform::ShowMessageBox("FATAL ERROR", text ? text : "");
  platform::ExitProgram(1);
}
