// The demo world's database tables, one builder per member of "ORRLIB1A.RES".
// Every text must be shorter than its field; a builder that breaks a limit
// reports it and returns nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkdemo {

using Bytes = std::vector<uint8_t>;

// A table being filled record by record at field offsets.
class TableBytes {
 public:
  TableBytes(const char* member, int records, size_t record_size);
  void select(int record) { base_ = size_t(record) * size_; }
  void text(size_t at, size_t width, std::string_view s);
  void u8(size_t at, uint8_t v) { bytes_[base_ + at] = v; }
  void u16(size_t at, uint16_t v);
  void u32(size_t at, uint32_t v);
  // The bytes, or nullopt when a text did not fit.
  std::optional<Bytes> take();

 private:
  const char* member_;
  size_t size_, base_ = 0;
  Bytes bytes_;
  bool ok_ = true;
};

// The ship and craft systems, power consumers, items and weapons.
std::optional<Bytes> build_systems();
std::optional<Bytes> build_power();
std::optional<Bytes> build_items();
std::optional<Bytes> build_weapons();
// The planets, star systems and navigation places.
std::optional<Bytes> build_planets();
std::optional<Bytes> build_stars();
Bytes build_navdata();
// The 581 message pairs.
std::optional<Bytes> build_messages();

// Names shared between tables.
inline constexpr int kDemoStars = 25;
std::string_view demo_star_name(int star);
int demo_planet_star(int planet);  // the star system of each of the 81 planets
std::string demo_planet_name(int planet);
// Where the charts show them: a star on the galaxy chart (screen pixels), a
// planet on its system's chart (pixels of the 320 x 241 chart); the chart
// names ("SYSMAP00" .., "EXIT" for the last star, which opens none).
int demo_star_x(int star);
int demo_star_y(int star);
std::string demo_star_chart(int star);
int demo_planet_map_x(int planet);
int demo_planet_map_y(int planet);
int demo_first_planet(int star);
int demo_planets_of(int star);

}  // namespace mkdemo
