// The records of the 3D object library: objects and instances (one record
// type serves both), their polygons, placement frames and extents.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kaleo3d/fixed.h"

struct Object3D;

// Object flags.
inline constexpr int32_t kObjStatic = 0x1;       // transformed once, when instanced
inline constexpr int32_t kObjWorld = 0x2;        // points already in world space (terrain)
inline constexpr int32_t kObjDynamic = 0x4;      // moved and transformed every pass
inline constexpr int32_t kObjNormalise = 0x8;    // scaled to unit X/Y size on loading
inline constexpr int32_t kObjTopLevel = 0x200;   // top-level instance
inline constexpr int32_t kObjSubInstance = 0x400;
inline constexpr int32_t kObjStale = 0x10000;    // terrain engine's refresh mark

// Polygon flags.
inline constexpr int32_t kPolyPolygon = 0x1;
inline constexpr int32_t kPolyHidden = 0x2;  // line or hidden: never drawn
inline constexpr int32_t kPolyUntextured = 0x4;
inline constexpr int32_t kPolyDoubleSided = 0x8;
inline constexpr int32_t kPolyClipped = 0x10;  // cut by the near plane
inline constexpr int32_t kPolyTextured = 0x20;

struct Vec4f {
  float x = 0, y = 0, z = 0, w = 0;
};

struct ScreenPoint {
  int32_t x = 0, y = 0, z = 0, r1 = 0, r2 = 0;
};

// u, v in texels; w = 1/z, uw = u·w, vw = v·w in 16.16.
struct TexCoord {
  int32_t u = 0, v = 0, w = 0, uw = 0, vw = 0;
};

struct Extent3D {
  fixed minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
  fixed sizeX = 0, sizeY = 0, sizeZ = 0;
};

// Rows and axes hold 3 values and a zero. Rates are degrees per update,
// speed distance per update along forward; fine positions are thousandths.
struct Frame3D {
  fixed viewZ[4] = {}, viewX[4] = {}, viewY[4] = {};
  fixed roll = 0, pitch = 0, yaw = 0;
  fixed forward[4] = {}, right[4] = {}, up[4] = {};
  fixed speed = 0;
  fixed x = 0, y = 0, z = 0;
  int32_t fineX = 0, fineY = 0, fineZ = 0;
};

struct TextureEntry {
  std::string name;  // kept whole, whatever its length
  std::vector<uint8_t> texels;
  int32_t texSizeLog2 = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t mask = 0;  // width × height − 1
};

struct SubObjectLink {
  std::string name;  // the file's sub-object name cut at its first "."
  fixed x = 0, y = 0, z = 0;
  SubObjectLink* next = nullptr;
};

struct Poly3D {
  Object3D* owner = nullptr;
  int32_t flags = 0;
  Vec4f modelNormal, worldNormal, viewNormal;
  Vec4f modelCentre, worldCentre, viewCentre;
  fixed light = 0;
  const TextureEntry* texture = nullptr;
  const uint8_t* texels = nullptr;  // texMask + 1 bytes: the fillers read any of them
  int32_t* texIndex = nullptr;
  int32_t texSizeLog2 = 0;
  int32_t texWidth = 0;
  int32_t texHeight = 0;
  int32_t texMask = 0;
  const char* name = nullptr;
  int32_t attribute = 0;
  int32_t colour = 0;
  int32_t count = 0;
  int32_t* index = nullptr;

  // Storage behind index, texIndex and name for the record that owns them
  // (an object's polygon, or one made by k3dInitializePoly3D); an instance's
  // polygons point at their object's.
  std::vector<int32_t> ownIndex, ownTexIndex;
  std::string ownName;
};

struct Object3D {
  int32_t id = -1;
  int32_t flags = 0;
  char name[9] = {};
  int32_t polyCount = 0;
  Poly3D** polys = nullptr;  // null when polyCount is 0
  int32_t pointCount = 0;
  Vec4f* modelPoints = nullptr;   // shared with instances
  Vec4f* worldPoints = nullptr;
  Vec4f* viewPoints = nullptr;    // plus clipping room
  ScreenPoint* screenPoints = nullptr;  // plus clipping room
  TexCoord* texCoords = nullptr;  // shared with instances; plus clipping room
  Vec4f* modelNormals = nullptr;  // shared with instances
  Vec4f* worldNormals = nullptr;
  float* specular = nullptr;      // plus clipping room
  fixed* intensity = nullptr;     // plus clipping room
  fixed* fog = nullptr;           // plus clipping room
  Frame3D frame;
  Extent3D extents;
  SubObjectLink* subObjects = nullptr;
  int32_t subFileCount = 0;
  int32_t instanceCount = 0;
  Object3D* parent = nullptr;
  Object3D* sourceObject = nullptr;

  // Room the scene pass may use for clipped points: per-point arrays hold
  // pointCount + clipRoom entries, texCoords texCoordCount + clipRoom. Both
  // are sized for polygons of up to clipMaxCount vertices; larger ones are
  // not drawn.
  int32_t clipRoom = 0;
  int32_t clipMaxCount = 0;
  int32_t texCoordCount = 0;  // entries the polygons use

  // Storage. An object owns all of it; an instance owns its own per-point
  // arrays and polygons and points at its object's shared arrays.
  struct Store {
    std::vector<Vec4f> model, world, view, modelNormals, worldNormals;
    std::vector<ScreenPoint> screen;
    std::vector<TexCoord> tex;
    std::vector<float> specular;
    std::vector<fixed> intensity, fog;
    std::vector<std::unique_ptr<Poly3D>> polys;
    std::vector<Poly3D*> polyPointers;
    std::vector<std::unique_ptr<SubObjectLink>> links;
  } store;

  Object3D() = default;
  Object3D(const Object3D&) = delete;
  Object3D& operator=(const Object3D&) = delete;
};

// Clipping room for polygons of up to max_count vertices: the near plane adds
// at most one point per edge, and each of the four screen edges at most one
// per edge of its (at most doubled) input, with 32 entries between the areas.
inline int32_t k3dClipRoomFor(int32_t max_count) { return max_count * 31 + 32; }
