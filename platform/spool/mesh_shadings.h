#pragma once

// Mesh shadings (types 4 to 7) read into triangles: free-form and lattice
// triangle meshes as they are, Coons and tensor-product patches cut into a
// grid of triangles (a tensor patch by its boundary, as a Coons patch).
// Every vertex carries its colour components, or the parametric value t
// when the shading has a function.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CPDF_Dictionary;

namespace platform {

struct MeshVertex {
  double x = 0, y = 0;       // shading space
  std::vector<float> color;  // components (or t), decoded
};

struct MeshTriangles {
  std::vector<MeshVertex> vertices;
  std::vector<std::array<size_t, 3>> triangles;
};

// The triangles of a mesh shading of `type` whose dictionary is `dict` and
// whose decoded stream is `data`; a patch is cut each way into cells about
// `cell` units of shading space long, at most `maxSteps` of them. False when
// the entries are out of range or the data holds no whole triangle or
// patch; at most `maxTriangles` are read.
bool DecodeMeshShading(int type, const CPDF_Dictionary* dict, const uint8_t* data, size_t size,
                       double cell, int maxSteps, size_t maxTriangles, MeshTriangles* out);

}  // namespace platform
