// Helpers shared by the library's own files.
#pragma once
#include <string>
#include <string_view>

#include "kaleo3d/records.h"

// The database key of a name: upper case, cut at the first ".3D", at most 8
// characters. The same key serves loading, the stored name and sub-objects.
std::string k3dNameKey(std::string_view name);
Object3D* k3dFindObject(const std::string& key);
// Per-point arrays of an instance (or object) for polygons of up to
// clip_max_count vertices; texCoords with room after the used entries.
void k3dAllocatePointArrays(Object3D* o, int32_t clip_max_count);
void k3dAllocateTexCoords(Object3D* o, int32_t entries);
// Light level of a unit normal: the dot product with the light, 0 when negative.
fixed k3dLightLevel(const Vec4f& n);
