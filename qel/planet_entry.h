// Entering a physical planet: the environment and climate (palette and
// texture table), the overview picture and square table, the dynamic map
// reload that keeps the live map under the camera, the per-frame terrain
// object and the terrain texture table.
#pragma once
#include <cstdint>
#include <vector>

#include "kaleo3d/records.h"
#include "qel/config.h"
#include "qel/planet.h"

// ---- entering and environment ----

// Makes the named planet (else "default") current, reads its overview,
// fills the square table, sets the band's environment, re-centres the camera
// at (1016.0, 1016.0) of the live map and reloads it. Fatal on any error.
void qelEnterPhysicalPlanet(int thread, const char* planetName, Frame3D* camera);
// 1, or 0 when the planet type has no such climate (nothing changes then).
int qelSetEnvironment(int thread, const char* planetType, const char* climate);
void qelSetClimate(int thread, int climateNumber);

// Refills the live map from the (up to four) sections under a window of
// 256 cells whose 128th cell holds the camera's fine position.
void qelReloadMap(const Frame3D* camera);

// Per frame: band check and reload (with checkBand), the terrain object
// rebuilt around the camera, and the local objects refreshed. Non-zero when a
// new live map was loaded.
int qelUpdateTerrain(int thread, Object3D* terrain, Frame3D* camera, int checkBand, int forceRebuild);

// The texels of a terrain texture number, built on first use.
const uint8_t* qelGetTerrainTexture(int thread, uint16_t number);

// ---- what the viewer shows ----

struct QelPlanetView {
  const qel::PhysicalPlanet* planet = nullptr;
  const qel::PlanetType* type = nullptr;
  const qel::Climate* climate = nullptr;
  int band = 0;
  qel::Overview overview;
  std::vector<uint8_t> squares;  // size x size
  std::vector<uint8_t> palette;  // the climate palette, 768 bytes of 6-bit values
  int64_t origin_x = 0, origin_y = 0;  // the live map's global origin, fine units
  int reloads = 0;
};
const QelPlanetView& qelPlanetView();
// The climate a global square's centre lies in (null without a planet).
const qel::Climate* qelClimateOfSquare(int gx, int gy);
// Filled slots of the terrain texture table.
int qelTexturesCached();
// The terrain object's patch radius and points last built (tests).
int qelTerrainRadius();
// Clears the planet, textures and overlays (part of the engine shutdown).
namespace qel {
void free_planet_state();
}
