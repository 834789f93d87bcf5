// Where the screens are: the current location and star from the game and the
// start option, with the market update on arrival.
#pragma once

namespace fe {

// Sets CurrentLocation, CurrentStar, NavLocation (and CommlinkTarget and
// ScreenCode in the cases that call for it) from the game, StartLocation and
// ScreenCode; empties StartLocation.
void prepare_location_context();

}  // namespace fe
