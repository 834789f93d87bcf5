// Canonical PCM WAV files: the file back end writes them, capture reads them.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "zrb9505/device.h"

namespace zrb {

std::vector<uint8_t> wav_file(const PcmFormat& format, std::span<const uint8_t> data);
// The PCM data of a WAV file and its format; false when it is not one (the
// data span is bounded by the file whatever its header claims).
bool parse_wav(std::span<const uint8_t> file, PcmFormat& format, std::span<const uint8_t>& data);

}  // namespace zrb
