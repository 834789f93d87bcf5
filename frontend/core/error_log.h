// "ORRENDAL.LOG": every internal error is logged there before the program stops.
#pragma once
#include <cstdint>
#include <string>

// The log is started afresh once it has grown beyond this many bytes.
inline constexpr uint64_t kErrorLogLimit = 16384;

// Appends "FRONTEND: message" to the log and carries on.
void log_error(const std::string& message);
// Appends "FRONTEND: message" to the log, frees the INI paths and ends through
// AppFatalError ("Internal Error logged in ORRENDAL.LOG", exit code 1).
[[noreturn]] void log_internal_error(const std::string& message);
