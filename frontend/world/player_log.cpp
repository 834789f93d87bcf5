/*
 * Splits the player's log file into records at zero bytes, cutting long texts into pieces of at
 * most kLogRecordMax. It also keeps a byte total that counts each piece plus one separator.
 */
#include "frontend/world/player_log.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/files.h"
#include "frontend/world/player_files.h"

namespace {

// Far above anything play writes; a larger file is read as empty rather than
// taking the memory.
constexpr size_t kMaxLogFile = size_t(64) << 20;

void add_record(PlayerLog& log, std::span<const uint8_t> text) {
  // The do-while adds a record even for an empty text, so two adjacent zeros give an empty record.
  // A 600-byte text gives pieces of 255, 255 and 90, adding 603 to bytes.
  do {
    const size_t n = std::min(text.size(), kLogRecordMax);
    log.records.emplace_back(text.begin(), text.begin() + long(n));
    log.bytes += n + 1;
    text = text.subspan(n);
  } while (!text.empty());
}

}  // namespace

std::optional<std::string> player_log_path(int player) { return player_path("%s\\save\\player%d.log", player); }

PlayerLog parse_player_log(std::span<const uint8_t> data) {
  PlayerLog log;
  size_t start = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] != 0) continue;
    add_record(log, data.subspan(start, i - start));
    start = i + 1;
  }
  if (start < data.size()) add_record(log, data.subspan(start));
  return log;
}

PlayerLog read_player_log(int player) {
  auto path = player_log_path(player);
  if (!path) return {};
  auto data = base::read_file(*path, kMaxLogFile);
  if (!data) return {};
  return parse_player_log(*data);
}

bool delete_player_log(int player) {
  auto path = player_log_path(player);
  if (!path) return true;
  // A file that is already absent counts as removed.
  return ::unlink(path->c_str()) == 0 || errno == ENOENT;
}
