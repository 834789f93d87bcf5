// The front-end's way out to the platform layer: console text, exits and the
// program's fatal-error hook.
#pragma once
#include <string>

void fe_console(const std::string& text);        // the window console (stdout)
void fe_error_console(const std::string& text);  // standard error on the window console
[[noreturn]] void fe_exit(int code);
// The program's AppFatalError: a "FATAL ERROR" box with the text, exit code 1.
[[noreturn]] void fe_fatal(const std::string& text);
