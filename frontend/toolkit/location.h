// Where the player is, as the screens see it.
#pragma once

namespace fe {

// 1 at headquarters ("DIREVOHQ") or without a game, 2 at a starstation, 3 at
// a starbase, 0 elsewhere (also when the location is empty).
int LocationKind();
// 0 the ship itself, 1 an interceptor, 2 a shuttle, 3 an ATV (by the game's active craft).
int CraftKind();
// The screen menu's kind: 3 in game mode 21, else 0 away from any place,
// else 2 with an interceptor active, else 1.
int ScreenMenuKind();

// The number in "locbak%d.pcx" of the location background.
int LocationBackground();
void SetLocationBackground(int number);
// Chooses the background by the location kind.
void ChooseLocationBackground();

}  // namespace fe
