// What must hold of a game whatever rules ran on it: the fuzzer and the long
// seeded runs check it after every call or minute.
#pragma once
#include <string>

class GameState;

// Stores never negative and free spaces equal to a recount; LF, FF and
// integrities at most 100; interceptors in one bay at most and linked to it
// alone; systems and members listed exactly where their records say. Empty
// when all holds, else what broke.
std::string bookkeeping_fault(const GameState& g);
// Every state word within its vocabulary: system states 0..5, craft states
// of their kind, the condition 1..4. Empty when all holds.
std::string vocabulary_fault(const GameState& g);
