// The terrain viewer program (started through the platform layer).
#pragma once

namespace qelview {

inline constexpr const char* kViewerVersion = "3.0";

// The program's main: never returns (the platform's exit path ends it).
[[noreturn]] int run(int argc, char** argv);

}  // namespace qelview
