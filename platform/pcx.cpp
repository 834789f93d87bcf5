/*
 * Reads and writes 8-bit single-plane PCX pictures with run-length coding. decode checks the
 * header from read_header, expands the runs into height rows of bytes_per_line bytes, and takes
 * the palette from after the pixel data. Picture::packed and palette6 convert that result,
 * dropping line padding and scaling colours to 6 bits. encode produces the same layout and
 * write_file stores it atomically.
 */
#include "platform/pcx.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "base/files.h"

namespace platform::pcx {

bool read_header(std::span<const uint8_t> file, Header& h) {
  if (file.size() < kHeaderSize) return false;
  base::ByteReader r(file.first(kHeaderSize));
  h.manufacturer = r.u8();
  h.version = r.u8();
  h.encoding = r.u8();
  h.bits_per_pixel = r.u8();
  h.xmin = r.u16();
  h.ymin = r.u16();
  h.xmax = r.u16();
  h.ymax = r.u16();
  r.skip(4);  // resolution
  r.bytes(h.palette16);
  r.skip(1);  // reserved
  h.planes = r.u8();
  h.bytes_per_line = r.u16();
  return r.ok();
}

const char* error_text(Error e) {
  switch (e) {
    case Error::none: return "no error";
    case Error::short_header: return "PCX header shorter than 128 bytes";
    case Error::bad_version: return "PCX version is not 5";
    case Error::bad_extent: return "PCX extent or line length is invalid";
    case Error::too_large: return "PCX picture is too large";
    case Error::bad_format: return "PCX picture is not one plane of 8 bits";
    case Error::truncated: return "PCX pixel data is cut short";
  }
  return "unknown PCX error";
}

// With width 5 and bytes_per_line 6, each output row takes the first 5 of the 6 stored bytes.
std::vector<uint8_t> Picture::packed() const {
  std::vector<uint8_t> out(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + size_t(y) * width, pixels.data() + size_t(y) * bytes_per_line, size_t(width));
  return out;
}

std::array<uint8_t, kPaletteBytes> Picture::palette6() const {
  std::array<uint8_t, kPaletteBytes> p;
  for (size_t i = 0; i < kPaletteBytes; ++i) p[i] = uint8_t(palette8[i] / 4);
  return p;
}

Error decode(std::span<const uint8_t> file, Picture& out, int max_side) {
  out = Picture{};
  Header& h = out.header;
  if (!read_header(file, h)) return Error::short_header;
  if (h.version != 5) return Error::bad_version;
  if (h.bits_per_pixel != 8 || h.planes != 1) return Error::bad_format;
  if (h.xmax < h.xmin || h.ymax < h.ymin) return Error::bad_extent;
  int width = h.xmax - h.xmin + 1;
  int height = h.ymax - h.ymin + 1;
  int bpl = h.bytes_per_line;
  if (bpl == 0 || bpl < width) return Error::bad_extent;
  // The pixel buffer therefore holds at most max_side * max_side bytes.
  if (width > max_side || height > max_side || bpl > max_side) return Error::too_large;
  out.width = width;
  out.height = height;
  out.bytes_per_line = bpl;

  const size_t total = size_t(height) * size_t(bpl);
  out.pixels.assign(total, 0);
  size_t pos = kHeaderSize;
  size_t n = 0;
  while (n < total) {
    if (pos >= file.size()) break;
    uint8_t b = file[pos++];
    // Its low 6 bits count the following value byte, clipped to what the buffer still needs, so a
    // run may cross a line end and a count of 0 writes nothing.
    if (b >= 0xC0) {
      if (pos >= file.size()) break;  // a run byte without its value
      uint8_t v = file[pos++];
      size_t len = std::min<size_t>(b & 0x3F, total - n);
      std::memset(out.pixels.data() + n, v, len);
      n += len;
    } else {
      out.pixels[n++] = b;
    }
  }
  // On truncation the size fields and decoded pixels stay in out, the rest zero.
  out.truncated = n < total;
  if (out.truncated) return Error::truncated;

  // The marker byte is skipped whatever it holds.
  if (file.size() - pos >= 1 + kPaletteBytes) {
    // This reads right after the pixel data, while palette() reads from the file's end; with too
    // few bytes left has_palette stays false.
    std::memcpy(out.palette8.data(), file.data() + pos + 1, kPaletteBytes);
    out.has_palette = true;
  }
  return Error::none;
}

int palette(std::span<const uint8_t> file, std::span<uint8_t, kPaletteBytes> out) {
  Header h;
  if (!read_header(file, h)) return 0;
  // Bits times planes picks the source: 4 bits use the header palette, 8 bits the block at the
  // file's end, both scaled to 6 bits, returning the count of bytes written.
  int bits = h.bits_per_pixel * h.planes;
  if (bits == 4) {
    for (size_t i = 0; i < h.palette16.size(); ++i) out[i] = uint8_t(h.palette16[i] / 4);
    return int(h.palette16.size());
  }
  if (bits == 8) {
    // The palette must lie after the header and its marker byte.
    if (file.size() < kHeaderSize + 1 + kPaletteBytes) return 0;
    const uint8_t* p = file.data() + file.size() - kPaletteBytes;
    for (size_t i = 0; i < kPaletteBytes; ++i) out[i] = uint8_t(p[i] / 4);
    return int(kPaletteBytes);
  }
  return h.planes;
}

std::vector<uint8_t> encode(int width, int height, std::span<const uint8_t> pixels,
                            std::span<const uint8_t> palette8) {
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return {};
  if (pixels.size() != size_t(width) * size_t(height) || palette8.size() != kPaletteBytes) return {};
  // Width 5 gives 6 bytes per line; the extra byte is 0 from the zero-filled line buffer.
  const int bpl = width + (width & 1);
  if (bpl > 65535) return {};

  base::ByteWriter w;
  w.u8(10);  // manufacturer
  w.u8(5);   // version
  w.u8(1);   // run-length encoding
  w.u8(8);   // bits per pixel
  w.u16(0);
  w.u16(0);
  w.u16(uint16_t(width - 1));
  w.u16(uint16_t(height - 1));
  w.u16(72);  // resolution
  w.u16(72);
  w.zeros(48);  // 16-colour palette: unused at 8 bits
  w.u8(0);
  w.u8(1);  // planes
  w.u16(uint16_t(bpl));
  w.u16(1);  // palette info: colour
  w.zeros(kHeaderSize - 70);

  std::vector<uint8_t> line(size_t(bpl), 0);
  for (int y = 0; y < height; ++y) {
    std::memcpy(line.data(), pixels.data() + size_t(y) * width, size_t(width));
    // Runs stay inside a line, as readers expect.
    for (int x = 0; x < bpl;) {
      uint8_t v = line[size_t(x)];
      int run = 1;
      while (x + run < bpl && run < 63 && line[size_t(x + run)] == v) ++run;
      // A lone value of 0xC0 or more must go out as a run of 1 or a reader takes it for a count:
      // 0xC5 becomes 0xC1 0xC5. Runs stop at 63, the largest count 6 bits hold.
      if (run == 1 && v < 0xC0) {
        w.u8(v);
      } else {
        w.u8(uint8_t(0xC0 | run));
        w.u8(v);
      }
      x += run;
    }
  }
  w.u8(0x0C);
  w.bytes(palette8);
  return w.take();
}

bool write_file(const std::string& host_path, int width, int height, std::span<const uint8_t> pixels,
                std::span<const uint8_t> palette8, std::string* err) {
  std::vector<uint8_t> bytes = encode(width, height, pixels, palette8);
  if (bytes.empty()) {
    if (err) *err = "invalid picture size or palette";
    return false;
  }
  return base::write_file_atomic(host_path, bytes, err);
}

}  // namespace platform::pcx
