/*
 * Writes and reads PCM WAV files. wav_file emits a 44-byte header, made of RIFF, a 16-byte fmt
 * chunk and a data header, followed by the samples. parse_wav walks the chunks after the RIFF/WAVE
 * header, requires a PCM fmt chunk before the data, and returns a view of the data chunk clipped
 * to the bytes actually present.
 */
#include "zrb9505/wav.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace zrb {

std::vector<uint8_t> wav_file(const PcmFormat& f, std::span<const uint8_t> data) {
  base::ByteWriter w;
  // Clamped so that 36 + n still fits in the 32-bit RIFF size.
  uint32_t n = uint32_t(std::min<size_t>(data.size(), 0xFFFFFFFFu - 36));
  auto tag = [&w](std::string_view t) {
    for (char c : t) w.u8(uint8_t(c));
  };
  tag("RIFF");
  w.u32(36 + n);
  tag("WAVEfmt ");
  w.u32(16);
  w.u16(1);
  w.u16(uint16_t(f.channels));
  w.u32(f.rate);
  // For example, 22050 Hz, 16-bit stereo gives 4-byte frames and 88200 bytes per second.
  w.u32(f.bytes_per_second());
  w.u16(uint16_t(f.frame_bytes()));
  w.u16(uint16_t(f.bits));
  tag("data");
  w.u32(n);
  w.bytes(data.first(n));
  return w.take();
}

bool parse_wav(std::span<const uint8_t> file, PcmFormat& format, std::span<const uint8_t>& data) {
  base::ByteReader r(file);
  if (r.fixed_text(4) != "RIFF") return false;
  r.u32();
  if (r.fixed_text(4) != "WAVE" || !r.ok()) return false;
  bool have_fmt = false;
  while (r.ok() && r.remaining() >= 8) {
    std::string id = r.fixed_text(4);
    uint32_t size = r.u32();
    if (id == "fmt ") {
      // The format is read from a sub-reader over the chunk, clipped to the bytes left, so a short
      // chunk makes c.ok() false.
      base::ByteReader c(r.view(std::min<size_t>(size, r.remaining())));
      uint16_t tag = c.u16();
      format.channels = c.u16();
      format.rate = c.u32();
      c.u32();
      c.u16();
      format.bits = c.u16();
      if (!c.ok() || tag != 1) return false;
      have_fmt = true;
      // Chunks of odd size are followed by one pad byte, and the seek never passes the end.
      r.seek(std::min<size_t>(r.pos() + (size & 1), r.size()));
    } else if (id == "data") {
      if (!have_fmt) return false;
      // A data chunk that claims more than the file holds yields only the bytes present, as the
      // truncation tests expect.
      data = r.view(std::min<size_t>(size, r.remaining()));
      return true;
    } else {
      // Unknown chunks are skipped, pad byte included. One that runs past the end makes the file
      // invalid.
      size_t skip = size_t(size) + (size & 1);
      if (skip > r.remaining()) return false;
      r.skip(skip);
    }
  }
  return false;
}

}  // namespace zrb
