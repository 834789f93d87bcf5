// gamefile: shows and stages what a player's current-game files hold.
//   gamefile PLAYERn.CMD                        the named fields, one "name=value" a line
//   gamefile PLAYERn.CMD OFFSET LENGTH          record bytes in hexadecimal
//   gamefile PLAYERn.CMD set OFFSET HEX...      rewrites record bytes
//   gamefile PLAYERn.CMD crew [SLOT [FIELD=VALUE...]]
//                                               every crew slot, one member, or sets its fields
//   gamefile PLAYERn.SGs                        a save slot's fields (read only)
// The ".CML" beside the ".CMD" is read too; both must be whole and sound.
// Changes are written back through the game's own writer (both files).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/files.h"
#include "frontend/world/game_state.h"
#include "frontend/world/player_files.h"
#include "tools/gamefile/crew_fields.h"

namespace {

// Exit code 2 is shared with fail, so bad arguments and refused edits both give 2, while
// unreadable or unsound files give 1.
int usage() {
  std::fprintf(stderr,
               "usage: gamefile PLAYERn.CMD [OFFSET LENGTH]\n"
               "       gamefile PLAYERn.CMD set OFFSET HEX...\n"
               "       gamefile PLAYERn.CMD crew [SLOT [FIELD=VALUE...]]\n"
               "       gamefile PLAYERn.SGs\n"
               "  crew fields: those \"crew SLOT\" shows (flags, LF, FF, AI, in: the compartment, -1 none,\n"
               "  current, ...), and history=BEFORE_LAST,LAST,CURRENT\n");
  return 2;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "gamefile: %s\n", why.c_str());
  return 2;
}

// Base 0, so "0x4" is accepted. Empty text, trailing characters and negative values are rejected,
// so callers only need to check upper bounds.
bool parse_number(const char* s, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 0);
  return *s && end && *end == 0 && out >= 0;
}

// Hex digits, in as many arguments as the caller likes ("0a0b", "0a 0b").
bool parse_hex(char** args, int count, std::vector<uint8_t>& out) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += args[i];
  if (digits.empty() || digits.size() % 2) return false;
  for (size_t i = 0; i < digits.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(digits[i])) ||
        !std::isxdigit(static_cast<unsigned char>(digits[i + 1])))
      return false;
    // Both digits are already checked as hex, so stoi cannot throw here.
    out.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return true;
}

// String fields are views and are printed with explicit lengths. event_list holds comma-separated
// number/value pairs and is left empty when there are no events.
void print_fields(const GameState& g) {
  std::printf("player=%d\n", g.player_number());
  std::printf("commander_name=%.*s\n", int(g.commander_name().size()), g.commander_name().data());
  std::printf("ship_name=%.*s\n", int(g.ship_name().size()), g.ship_name().data());
  std::printf("ship_model=%.*s\n", int(g.ship_model().size()), g.ship_model().data());
  std::printf("campaign_id=%d\n", g.i32(gs::kCampaignId));
  std::printf("career_status=%d\n", g.career_status());
  std::printf("rank=%d\n", g.rank());
  std::printf("game_mode=%d\n", g.game_mode());
  std::printf("game_clock=%u\n", g.game_clock());
  std::printf("funds=%d\n", g.funds());
  std::printf("location_name=%.*s\n", int(g.location_name().size()), g.location_name().data());
  std::printf("location_code=%.*s\n", int(g.location_code().size()), g.location_code().data());
  std::printf("scenario=%d\n", g.i16(gs::kScenario));
  std::printf("messages=%zu\nevents=%zu\n", g.messages.size(), g.events.size());
  std::printf("event_list=");
  for (size_t i = 0; i < g.events.size(); ++i)
    std::printf("%s%d/%d", i ? "," : "", g.events[i].number, g.events[i].value);
  std::printf("\n");
}

}  // namespace

// A save slot holds its own lists, log and flight data after the record.
bool is_slot_name(const std::string& path) {
  // Matches a ".sgN" suffix, case-insensitive on s and g, with a single final digit. Both
  // "player0.sg3" and "PLAYER0.SG3" match, and n > 4 requires at least one character before the
  // dot.
  const size_t n = path.size();
  return n > 4 && path[n - 4] == '.' && std::tolower(static_cast<unsigned char>(path[n - 3])) == 's' &&
         std::tolower(static_cast<unsigned char>(path[n - 2])) == 'g' &&
         std::isdigit(static_cast<unsigned char>(path[n - 1]));
}

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string cmd_path = argv[1];
  if (cmd_path.size() < 4) return usage();
  if (is_slot_name(cmd_path)) {
    // Save slots are read only, so any extra argument is a usage error.
    if (argc > 2) return usage();
    std::string err;
    auto bytes = base::read_file(cmd_path, kMaxPlayerFile, &err);
    if (!bytes) return fail(err);
    GameState g;
    std::vector<std::string> log;
    std::vector<uint8_t> flight;
    if (int e = parse_slot(*bytes, g, log, flight); e != 0) {
      std::fprintf(stderr, "gamefile: %s is not a sound save slot (error %d)\n", cmd_path.c_str(), e);
      return 1;
    }
    print_fields(g);
    std::printf("log_entries=%zu\nflight_bytes=%zu\n", log.size(), flight.size());
    return 0;
  }
  // Replaces the last character, keeping its case: "PLAYER0.CMD" becomes "PLAYER0.CML" and
  // "player0.cmd" becomes "player0.cml".
  const std::string cml_path = cmd_path.substr(0, cmd_path.size() - 1) + (cmd_path.back() == 'D' ? "L" : "l");
  std::string err;
  GameState g;
  if (int e = read_current_game_files(cmd_path, cml_path, g, &err); e != 0) {
    // Code 5 is reported with the reader's own message alone; other codes get the generic message
    // with the number.
    if (e == 5)
      std::fprintf(stderr, "gamefile: %s\n", err.c_str());
    else
      std::fprintf(stderr, "gamefile: %s is not a sound game (error %d)\n", cmd_path.c_str(), e);
    return 1;
  }
  // Writes both files and returns the process exit code. lists_replaced tells whether the failed
  // write had already replaced the lists.
  auto save = [&] {
    GameFilesFailure failure;
    if (write_current_game_files(g, cmd_path, cml_path, &failure)) return 0;
    std::fprintf(stderr, "gamefile: the game was not written: %s (%s)\n", failure.reason.c_str(),
                 failure.lists_replaced ? "the new lists went in beside the old record" : "the old files are kept");
    return 1;
  };
  const std::string verb = argc > 2 ? argv[2] : "";

  if (verb == "set") {
    long off = 0;
    std::vector<uint8_t> bytes;
    // At least one hex argument is required after the offset.
    if (argc < 5 || !parse_number(argv[3], off) || !parse_hex(argv + 4, argc - 4, bytes)) return usage();
    // The checksum after the data is the writer's to compute.
    if (size_t(off) + bytes.size() > gs::kStoredDataSize)
      return fail("bytes " + std::to_string(off) + ".." + std::to_string(size_t(off) + bytes.size() - 1) +
                  " are outside the record's data (0.." + std::to_string(gs::kStoredDataSize - 1) + ")");
    // This changes only the in-memory record; save() writes it and recomputes the checksum.
    std::copy(bytes.begin(), bytes.end(), g.rec.begin() + off);
    return save();
  }

  if (verb == "crew") {
    if (argc == 3) {
      std::fputs(crew_table(g).c_str(), stdout);
      return 0;
    }
    long slot = 0;
    // parse_number already refuses negatives, so only the upper bound is checked.
    if (!parse_number(argv[3], slot) || slot >= kCrewSlots)
      return fail(std::string("no crew slot '") + argv[3] + "' (0.." + std::to_string(kCrewSlots - 1) + ")");
    // Every assignment is applied in memory first, and the first failure returns before save(), so
    // the files stay untouched.
    for (int i = 4; i < argc; ++i) {
      std::string why;
      if (!apply_crew_field(g, int(slot), argv[i], why)) return fail(why + "; nothing was written");
    }
    // With no assignments the member is only printed, and nothing is written.
    if (argc > 4 && save() != 0) return 1;
    // Printed after saving, so it shows the values as applied.
    std::fputs(crew_member_fields(g, int(slot)).c_str(), stdout);
    return 0;
  }

  if (argc == 4) {
    long off = 0, len = 0;
    // Reading may reach the whole record, checksum included, unlike "set". A length of 0 prints
    // nothing at all.
    if (!parse_number(argv[2], off) || !parse_number(argv[3], len) || size_t(off + len) > g.rec.size())
      return usage();
    for (long i = 0; i < len; ++i) std::printf("%02x%s", g.rec[size_t(off + i)], i + 1 < len ? " " : "\n");
    return 0;
  }
  // Any other argument count, such as a lone OFFSET, is a usage error.
  if (argc != 2) return usage();
  print_fields(g);
  return 0;
}
