// The transporter between the transporter room and a navigation place.
#pragma once
#include <string>

class GameState;

// The checks both directions make first: "" when the transporter can work,
// else the refusal text.
std::string transporter_check(const GameState& g);
// Sends down everybody assigned to the transporter who stands in its room
// and empties the transfer store; the result text ("" when nobody went).
std::string transport_down(GameState& g, int place);
// Brings up everybody waiting for extraction at the place.
std::string transport_up(GameState& g, int place);
