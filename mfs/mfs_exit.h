// How the reader reaches the console and ends the program.
#pragma once
#include <string>

void mfs_console(const std::string& text);
// Writes the text and ends the program with exit code 10.
[[noreturn]] void mfs_stop(const std::string& text);
