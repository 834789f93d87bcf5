// The player log: texts ended by zero bytes in "player<p>.log" of the save
// folder. Written by log_day_header and log_event (player_files.h), read here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr size_t kLogRecordMax = 255;

struct PlayerLog {
  std::vector<std::string> records;
  // Every record's length plus its separator: what the log-size question weighs.
  size_t bytes = 0;
};

// The host path of the player's log; nullopt without a home folder.
std::optional<std::string> player_log_path(int player);

// Records split at zero bytes; a text longer than 255 characters becomes
// several records of at most 255, so nothing of it is lost. A last text
// without its zero byte counts as a record; nothing after the last zero byte
// adds none.
PlayerLog parse_player_log(std::span<const uint8_t> data);
// The player's log; a missing or unreadable file is an empty log.
PlayerLog read_player_log(int player);
// Removes the player's log file; false when it is there and stays.
bool delete_player_log(int player);
