#include "frontend/core/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/bytes.h"
#include "base/files.h"
#include "base/paths.h"

std::array<int16_t, kSetupWords> SetupSettings{};

namespace {
constexpr const char* kSetupFile = "SETUP.CFG";
}

void load_settings() {
  SetupSettings.fill(0);
  auto host = base::host_path(kSetupFile);
  int fd = host && base::file_exists(*host) ? ::open(host->c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    SetupSettings[0] = -1;
    return;
  }
  uint8_t raw[kSetupWords * 2];
  size_t got = 0;
  while (got < sizeof raw) {
    ssize_t n = ::read(fd, raw + got, sizeof raw - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  for (size_t w = 0; w < got / 2; ++w) SetupSettings[w] = int16_t(base::load_u16le(raw + 2 * w));
}

bool save_settings() {
  base::ByteWriter w;
  for (int16_t v : SetupSettings) w.i16(v);
  auto host = base::host_path(kSetupFile);
  return host && base::write_file_atomic(*host, w.data());
}
