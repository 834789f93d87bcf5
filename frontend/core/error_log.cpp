/*
 * Appends front-end errors to ORRENDAL.LOG in the working directory, deleting the log first once
 * it exceeds kErrorLogLimit, and turns internal errors into a logged fatal exit.
 */
#include "frontend/core/error_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/files.h"
#include "base/paths.h"
#include "frontend/core/app_fatal.h"
#include "frontend/core/ini.h"

void log_error(const std::string& message) {
  auto host = base::host_path("ORRENDAL.LOG");
  // Without a host path the message is dropped silently.
  if (!host) return;
  struct stat st;
  // The size is checked before appending, so the log can pass the limit by one line.
  if (::stat(host->c_str(), &st) == 0 && uint64_t(st.st_size) > kErrorLogLimit) ::unlink(host->c_str());
  std::string line = "FRONTEND: " + message + "\n";
  base::append_file(*host, std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()), true);
}

[[noreturn]] void log_internal_error(const std::string& message) {
  log_error(message);
  free_ini_paths();
  AppFatalError("Internal Error logged in ORRENDAL.LOG");
}
