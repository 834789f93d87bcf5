// Texts of the game clock, which counts minutes from 00:00 on 1 January 3000
// in years of 366 days.
#pragma once
#include <cstdint>
#include <string>

inline constexpr uint32_t kMinutesPerDay = 1440;
inline constexpr uint32_t kMinutesPerYear = 527040;

std::string game_date_text(uint32_t minutes);       // "MM/DD/YYYY"
std::string game_time_text(uint32_t minutes);       // "HH:MM"
std::string game_date_time_text(uint32_t minutes);  // date, blank, time
