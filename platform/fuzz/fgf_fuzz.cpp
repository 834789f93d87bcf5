// Loads arbitrary bytes as an ".fgf" font; a font that loads must write back
// to the same bytes it was read from and render every character in bounds.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fgf.h"

namespace fgf = platform::fgf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fgf::Font font;
  if (fgf::parse({data, size}, font) != fgf::Error::none) return 0;
  std::vector<uint8_t> again = fgf::serialize(font);
  if (again.size() > size || !std::equal(again.begin(), again.end(), data)) std::abort();
  std::string text;
  for (int c = 0; c < 256; ++c) text += char(c);
  // A buffer exactly as large as the clip, so any stray write is caught.
  const int w = 300, h = font.height;
  std::vector<uint8_t> px(size_t(w) * size_t(h));
  int width = fgf::render(font, text, 7, px.data(), size_t(w), w, h);
  if (width != font.text_width(text)) std::abort();
  return 0;
}
