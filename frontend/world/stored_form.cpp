/*
 * Scrambles record text by transposing each 8-byte block as an 8x8 bit matrix, so that bit k of
 * byte j becomes bit j of byte k, and sums the first L - 4 bytes. The transpose is its own
 * inverse, so storing and reading apply the same transform. Storing sums the scrambled bytes, and
 * reading checks that sum before it unscrambles.
 */
#include "frontend/world/stored_form.h"

void transpose_block(uint8_t* block) {
  uint8_t out[8] = {};
  for (int j = 0; j < 8; ++j)
    for (int k = 0; k < 8; ++k)
      if (block[j] & (1u << k)) out[k] = uint8_t(out[k] | (1u << j));
  for (int k = 0; k < 8; ++k) block[k] = out[k];
}

namespace {

void transform(std::span<uint8_t> buf, size_t c) {
  // Only whole blocks that start before c are transposed, and such a block may run past c, so
  // callers zero-pad their buffers.
  for (size_t at = 0; at < c && at + 8 <= buf.size(); at += 8) transpose_block(buf.data() + at);
}

size_t covered(size_t L) { return L >= 4 ? L - 4 : 0; }

}  // namespace

uint32_t stored_form_sum(std::span<const uint8_t> buf, size_t L) {
  size_t c = covered(L);
  uint32_t sum = 0;
  for (size_t i = 0; i < c && i < buf.size(); ++i) sum += buf[i];
  return sum;
}

uint32_t stored_form_store(std::span<uint8_t> buf, size_t L) {
  transform(buf, covered(L));
  return stored_form_sum(buf, L);
}

bool stored_form_read(std::span<uint8_t> buf, size_t L, uint32_t expected) {
  if (stored_form_sum(buf, L) != expected) return false;
  transform(buf, covered(L));
  return true;
}
