// Test-only writer for every format version, written from the format tables
// independently of the real writer, so old files can be made for the reader.
#pragma once
#include <cstdint>
#include <vector>

#include "vokedit/db/objfile.h"

namespace vokedit::test {

// f written as version `version` (what that version lacks is left out;
// ints are 16-bit up to version 8).
std::vector<uint8_t> write_any_version(const ObjFile& f, int16_t version);

}  // namespace vokedit::test
