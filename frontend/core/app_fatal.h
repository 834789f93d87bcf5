// The front-end's fatal-error hook: the platform's FatalError ends here (the
// program registers it), and so does every internal error after it is logged.
#pragma once

// Shows a box captioned "FATAL ERROR" with the text and ends the program with code 1.
[[noreturn]] void AppFatalError(const char* text);
