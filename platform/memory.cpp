// Free memory as the programs report it in their logs.
#include <cstdio>
#include <cstring>

#include "platform/internal.h"

namespace platform {

long FreeMemory() {
  // Headless runs report a fixed figure so that their logs repeat exactly.
  if (Backend* b = CurrentBackend(); b && std::strcmp(b->name(), "headless") == 0) return kHeadlessFreeMemory;
  long kib = -1;
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "MemAvailable: %ld kB", &kib) == 1) break;
    std::fclose(f);
  }
  if (kib < 0) return 0;
  // The figure was a 32-bit count of bytes; keep it in that range.
  long long bytes = (long long)kib * 1024;
  return bytes > 0x7FFFFFFF ? 0x7FFFFFFFL : long(bytes);
}

}  // namespace platform
