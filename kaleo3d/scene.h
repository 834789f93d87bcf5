// Frames, transforms and the scene pass: trigonometric tables, frame motion,
// the host's render switches and PolyScan, which culls, lights, sorts and
// clips the polygons of every instance and hands them to the rasterizer.
#pragma once
#include <cstdint>

#include "kaleo3d/records.h"

// ---- trigonometric tables (built by k3dOpenLog) ----

inline constexpr int kK3dTrigEntries = 3600;  // 0.0° to 359.9° in 0.1° steps
inline constexpr int kK3dAcosEntries = 1000;  // 0.000 to 0.999
void k3dBuildTrigTables();
fixed k3dSin(int tenths);  // tenths of a degree, 0 to 3599
fixed k3dCos(int tenths);
fixed k3dAcos(int thousandths);  // radians × 65536

// ---- vectors ----

// a + (b + c) / 2 with a ≥ b ≥ c the component magnitudes.
float k3dApproxLength(float x, float y, float z);
fixed k3dApproxLength16(fixed x, fixed y, fixed z);
// v rotated about the unit axis k by theta degrees (16.16).
void k3dRotate(fixed out[4], const fixed v[4], const fixed k[4], fixed theta);

// ---- frames ----

void k3dMakeFrame(Frame3D* frame, fixed x, fixed y, fixed z);
void k3dUpdateFrame(Frame3D* frame);
void k3dUpdateCamera(Frame3D* frame);
// The viewer's default camera axes: right (1,0,0), up (0,0,−1), forward (0,−1,0).
void k3dDefaultCamera(Frame3D* frame, fixed x, fixed y, fixed z);

// ---- host switches ----

inline constexpr int32_t kRenderFlat = 0x1;
inline constexpr int32_t kRenderGouraud = 0x2;
inline constexpr int32_t kRenderTextures = 0x4;
inline constexpr int32_t kRenderSpecular = 0x10;

struct K3dSettings {
  int32_t renderMode = kRenderFlat;
  bool drawNothing = false;
  bool timing = false;
  uint32_t transformMillis = 0;  // running totals while timing is on
  uint32_t drawMillis = 0;
  float farDistance = 100.0f;
  fixed fogBand = 10 * kFixOne;
  int32_t projectionShift = 8;
  float light[3] = {0, 0, -1};
  fixed instanceRateScale = kFixOne;
  fixed cameraRateScale = kFixOne;
  fixed viewTilt = 20 * kFixOne;
};
K3dSettings& k3dSettings();

// Sets the light direction (the viewer divides it by its approximate length).
void k3dSetLight(float x, float y, float z);

// ---- transforms ----

// Model points to world points with the instance's frame (relative to its
// parent's frame for a sub-instance).
void k3dTransformToWorld(Object3D* instance);
// World points to camera space.
void k3dTransformToCamera(Object3D* instance, const Frame3D* camera);
// Rotates a normal with the instance's axes (its parent's for a sub-instance).
Vec4f k3dRotateNormal(const Object3D* instance, const Vec4f& n);
// A point to world space with the instance's frame.
Vec4f k3dPointToWorld(const Object3D* instance, const Vec4f& p);
Vec4f k3dPointToCamera(const Frame3D* camera, const Vec4f& p);
Vec4f k3dNormalToCamera(const Frame3D* camera, const Vec4f& n);
// The back-face test of the pass on a camera-space first vertex and normal.
bool k3dFacesAway(const Vec4f& p0, const Vec4f& n);

// ---- the scene pass ----

struct K3dViewport {
  int32_t minX = 0, maxX = 639, minY = 0, maxY = 479;
  int32_t centreX = 320, centreY = 240;
};

inline constexpr int kK3dMaxQueue = 40000;
inline constexpr float kK3dNearPlane = 0.8f;

void PolyScan(const Frame3D* camera, const K3dViewport* viewport);

// The rasterizer the pass hands polygons to (k3dPolyScan unless replaced;
// tests record with it). Null restores k3dPolyScan.
using K3dPolygonSink = void (*)(Poly3D* poly, int fogged);
void k3dSetPolygonSink(K3dPolygonSink sink);

// Fog level of a vertex at 16.16 camera-space approximate length.
fixed k3dFogLevel(fixed length);

// The last pass's counters (for the viewer's statistics and the tests).
struct K3dPassStats {
  int queued = 0;
  int drawn = 0;
  int instancesCulled = 0;
};
const K3dPassStats& k3dPassStats();
