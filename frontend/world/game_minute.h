// The game clock's minute: five steps (the clock and the systems check, the
// crew, the craft, cloning, escapes and pay, the officers' reports), each
// followed by the crew's walking. One step counter serves the whole process,
// so a minute begun by steps() is completed by the next advance or save.
#pragma once

class GameState;

inline constexpr int kStepsPerMinute = 5;
inline constexpr int kDailyLogMinutes = 1440;

// Completes a minute already begun, then runs n whole minutes (none for n
// of 0 or less).
void advance_minutes(GameState& g, int n);
// Runs k single steps from where the counter stands (tests and tools).
void steps(GameState& g, int k);
// Runs the steps left of a begun minute.
void complete_minute(GameState& g);
// The step the next call runs, 0..4.
int minute_step();

