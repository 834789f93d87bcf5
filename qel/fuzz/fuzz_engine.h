// Shared set-up of the engine's fuzz targets: a private working folder, the
// fatal path returning to the target, and the engine reset between inputs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct FuzzFatal {};

// Enters the working folder once; call at the start of every input.
void fuzz_engine_begin();
// Writes a file into the working folder.
void fuzz_put(const char* name, const uint8_t* data, size_t size);
