// COMMLINK's rules: what the target asks for, the court martial's verdict,
// the log cut into pieces and pages, the letters from headquarters with what
// they change, and the list of survivors after a lost ship. No drawing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GameState;

namespace fe::commlink {

enum State : int {
  kLogView = 0,
  kClearQuestion = 1,
  kSizeQuestion = 2,
  kShipDestroyed = 3,
  kReplacement = 4,
  kCommanderKilled = 5,
  kCourtMartial = 6,
  kHearing = 7,
  kGuilty = 8,
  kInnocent = 9,
  kRetirement = 10,
  kDismissal = 11,
  kStatusPage = 12,
  kArcadeOver = 14,
  kInvalid = -1,
};

inline constexpr int kCarnageMode = 21;
inline constexpr int kReplacementLimit = 3;
inline constexpr int kMalfunctionBelow = 15;  // integrity of ship system 4
inline constexpr int kCommlinkSystem = 4;

// What a target asks for: the state, the place of a replacement ship (the
// text after "R") and the number after "T".
struct Target {
  int state = kLogView;
  std::string place;
  int number = 0;
};
// The first letter picks the state; kInvalid for a letter outside the table.
Target read_target(std::string_view target, const GameState& g);
// The number after "T": leading decimal digits, held to 0..9999 (no digits: 0).
int target_number(std::string_view digits);

// The hearing: guilty above 7, else when r x 30 / 32768 < violations + 2 n.
bool guilty(int n, int violations, int r);

// Whether the log-size question comes before the log.
bool log_too_large(size_t bytes);
inline constexpr size_t kLogSizeLimit = 32768;

// Pieces of the log no wider than kPieceWidth in the current font.
using WidthFn = std::function<int(std::string_view)>;
inline constexpr int kPieceWidth = 500;
inline constexpr std::string_view kContinuation = "    ";
std::vector<std::string> record_pieces(std::string_view record, const WidthFn& width);
std::vector<std::string> log_pieces(const std::vector<std::string>& records, const WidthFn& width);
// A piece with nothing to draw takes half a row.
bool blank_piece(std::string_view piece);

// Pages of 24 pieces.
inline constexpr int kPageSize = 24;
int last_page_start(int pieces);
int previous_page(int first);
int next_page(int first, int pieces);  // first itself when nothing follows
bool has_next_page(int first, int pieces);

// A text of a letter: left-aligned at (x, y) in colour 250.
struct LetterText {
  int x = 0, y = 0;
  std::string text;
};
struct Letter {
  std::vector<LetterText> texts;  // header, subject and body
  std::string sender, heading;    // the log entry
  int career_status = -1;         // -1: unchanged
  bool clear_violations = false;
  bool released = false;  // the career ends: the player is let go
};
// The letter of a state (3, 4, 5, 6, 8, 9, 10, 11, 14) for the game as it
// stands; the replacement letter's body follows the counter before the
// replacement.
Letter letter(const GameState& g, int state);
// The survivors after a replacement (b: 135 after two body lines, 150 after three).
std::vector<LetterText> survivor_list(const GameState& g, int b);
int survivor_base(int replacements_before);
// The arcade epitaph's subject by the kills of crew member 9.
std::string_view epitaph_subject(int kills);

// What a delivered letter did.
struct Delivery {
  bool saved = true;     // career-ending letters save the game first
  std::string failure;   // why the save failed
};
// Changes the game as the letter says and writes its log entry; a
// career-ending letter then saves the game as the player of settings word 13
// and sets that word to 99, so nothing is saved over it at the end.
Delivery deliver(GameState& g, const Letter& l);

}  // namespace fe::commlink
