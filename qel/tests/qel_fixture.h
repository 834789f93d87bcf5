// A temporary working folder for engine tests, with the engine's fatal path
// turned into an exception that carries the message.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct QelFatalError {
  std::string message;
};

class QelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file below the working folder (creating folders).
  void put(const std::string& rel, std::string_view text);
  void put(const std::string& rel, std::span<const uint8_t> bytes);
  std::string path(const std::string& rel) const { return dir_ + "/" + rel; }
  std::vector<uint8_t> bytes_of(const std::string& rel) const;

  // Sets up an INI (home= and cdrom= mapped to drives P: and A: below the
  // working folder) and reads it.
  void use_paths();

  std::string dir_;

 private:
  std::string old_cwd_;
};

// Runs fn and returns the fatal message it ended in ("" when it returned).
template <typename Fn>
std::string fatal_of(Fn fn) {
  try {
    fn();
  } catch (const QelFatalError& e) {
    return e.message;
  }
  return "";
}
