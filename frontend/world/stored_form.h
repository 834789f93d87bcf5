// The stored form of a record: each 8-byte block is transposed as an 8 x 8
// bit matrix, and a 32-bit byte sum guards the result. It is its own inverse.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// Bit j of output byte k := bit k of input byte j.
void transpose_block(uint8_t* block);

// For a record of L bytes the first c = L - 4 bytes are covered: every block
// starting below c is transformed (a block reaching past c takes the bytes
// after it along; blocks that would pass the end of buf are left alone), and
// the sum of bytes 0..c-1 after the transform is returned.
uint32_t stored_form_store(std::span<uint8_t> buf, size_t L);
// The reverse: false, with buf unchanged, when the sum of bytes 0..c-1 is not
// expected; otherwise the blocks are transformed back.
bool stored_form_read(std::span<uint8_t> buf, size_t L, uint32_t expected);
uint32_t stored_form_sum(std::span<const uint8_t> buf, size_t L);
