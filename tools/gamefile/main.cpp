// gamefile: shows what a player's current-game files hold.
//   gamefile PLAYERn.CMD                 the named fields, one "name=value" a line
//   gamefile PLAYERn.CMD OFFSET LENGTH   record bytes in hexadecimal
// The ".CML" beside the ".CMD" is read too; both must be whole and sound.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/files.h"
#include "frontend/world/game_state.h"
#include "frontend/world/player_files.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: gamefile PLAYERn.CMD [OFFSET LENGTH]\n");
  return 2;
}

bool parse_number(const char* s, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 0);
  return end && *end == 0 && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) return usage();
  const std::string cmd_path = argv[1];
  if (cmd_path.size() < 4) return usage();
  const std::string cml_path = cmd_path.substr(0, cmd_path.size() - 1) + (cmd_path.back() == 'D' ? "L" : "l");
  std::string err;
  auto cmd = base::read_file(cmd_path, 1 << 20, &err);
  auto cml = cmd ? base::read_file(cml_path, 16 << 20, &err) : std::nullopt;
  if (!cmd || !cml) {
    std::fprintf(stderr, "gamefile: %s\n", err.c_str());
    return 1;
  }
  GameState g;
  if (int e = parse_current_game(*cmd, *cml, g); e != 0) {
    std::fprintf(stderr, "gamefile: %s is not a sound game (error %d)\n", cmd_path.c_str(), e);
    return 1;
  }
  if (argc == 4) {
    long off = 0, len = 0;
    if (!parse_number(argv[2], off) || !parse_number(argv[3], len) || size_t(off + len) > g.rec.size())
      return usage();
    for (long i = 0; i < len; ++i) std::printf("%02x%s", g.rec[size_t(off + i)], i + 1 < len ? " " : "\n");
    return 0;
  }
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
  return 0;
}
