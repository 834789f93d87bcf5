// The eight read-only database tables of the game world, loaded once from the
// resource library and addressed by record index.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kSystemsCount = 95;
inline constexpr int kPowerCount = 19;
inline constexpr int kItemsCount = 358;
inline constexpr int kWeaponsCount = 29;
inline constexpr int kPlanetCount = 81;
inline constexpr int kStarCount = 25;
inline constexpr int kMessageCount = 581;

inline constexpr size_t kSystemsRecordSize = 106;
inline constexpr size_t kPowerRecordSize = 29;
inline constexpr size_t kItemsRecordSize = 57;
inline constexpr size_t kWeaponsRecordSize = 44;
inline constexpr size_t kPlanetRecordSize = 81;
inline constexpr size_t kStarRecordSize = 73;

inline constexpr int kSystemMaxParts = 20;
inline constexpr uint16_t kPartNotReplaceable = 999;
inline constexpr int kFirstWeaponItem = 257;  // items 257..285 are the weapons

// A fixed-size table as it lies in the library member.
struct TableLayout {
  const char* member;  // member name in the library
  const char* label;   // how the error log names it
  int records;
  size_t record_size;
};
extern const TableLayout kSystemsLayout, kPowerLayout, kItemsLayout, kWeaponsLayout, kPlanetLayout, kStarLayout;

// Record views. An index outside the table gives a view of an all-zero record.
struct SystemsRecord {
  const uint8_t* p;
  std::string_view name() const;
  int part_count() const;           // at most 20
  uint16_t part(int i) const;       // ItemsTable index, 999 not replaceable, 990..993 a ship-wide selection
  uint16_t repair_factor() const;
};
struct PowerRecord {
  const uint8_t* p;
  std::string_view name() const;
  uint16_t full_allocation() const;
  uint16_t least_allocation() const;
};
struct ItemRecord {
  const uint8_t* p;
  std::string_view name() const;
  int32_t base_price() const;
  uint8_t storage_place() const;  // 0..3 bays, 4 crew's quarters, 5 special
  std::string_view technology() const;
  std::string_view system() const;
  uint16_t displacement() const;
  uint16_t new_game_quantity() const;
  // The supply figure is read unsigned (0..65535): it is an amount, and
  // a negative one would only be cut to the restock rule's lower limit.
  uint16_t market_supply() const;
};
struct WeaponRecord {
  const uint8_t* p;
  std::string_view name() const;  // the first three characters are the weapon's code
  uint16_t min_range() const;
  uint16_t max_range() const;
  std::string_view guidance() const;
  std::string_view energy_blast() const;
  uint16_t picture_column() const;
  uint16_t picture_row() const;
};
struct PlanetRecord {
  const uint8_t* p;
  std::string_view name() const;
  std::string_view star_name() const;
  char type_letter() const;
  char weather_letter() const;
  char temperature_letter() const;
  uint8_t satellites() const;
  uint8_t lifeforms() const;
  uint8_t minerals() const;
  std::string_view starstation() const;
  std::string_view starbase() const;
  uint8_t tech_level() const;
  std::string_view class_level() const;
  uint8_t price_level() const;
  uint8_t security() const;  // 0 legal
  std::string_view zone() const;
  uint16_t map_x() const;
  uint16_t map_y() const;
};
struct StarRecord {
  const uint8_t* p;
  std::string_view name() const;
  std::string_view species() const;
  std::string_view alliance() const;
  std::string_view location() const;
  uint8_t planets() const;
  uint8_t starstations() const;
  uint8_t starbases() const;
  std::string_view chart_picture() const;
  uint16_t galaxy_x() const;
  uint16_t galaxy_y() const;
};

SystemsRecord systems_table(int index);
PowerRecord power_table(int index);
ItemRecord items_table(int index);
WeaponRecord weapons_table(int index);
PlanetRecord planet_table(int index);
StarRecord star_table(int index);

// Loads every table not yet loaded, in the order systems, power, items,
// weapons, planet, star, navdata, message; a missing or malformed member is
// reported through the error log, which ends the program. 0 on success.
int load_tables(int library);
void free_tables();
bool tables_loaded();

// The navigation place's name, or "UNKNOWN".
std::string_view nav_name(int number);
// The two texts of message 1..581 ("" outside).
std::string_view message_heading(int number);
std::string_view message_text(int number);
// The message body with its first "%s" replaced by arg; nothing else in the
// text is treated as a format.
std::string message_text_with(int number, std::string_view arg);

// Parsers of the two variable members, bounded by the member's bytes; false
// when an entry runs past the end.
using NavNameMap = std::map<uint16_t, std::string>;
bool parse_nav_names(std::span<const uint8_t> member, NavNameMap& out);
struct MessagePair {
  std::string heading, body;
};
bool parse_message_texts(std::span<const uint8_t> member, std::vector<MessagePair>& out);

// Replaces the first "%s" in text by arg.
std::string substitute_one(std::string_view text, std::string_view arg);
