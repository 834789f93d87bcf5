// The market of the current location: restock, price drift and prices.
#pragma once

class GameState;

// Fills the current-location market for PlanetTable location L (0..80);
// demo withholds the goods the demo data set does not have.
void market_update(GameState& g, int location, bool demo);
