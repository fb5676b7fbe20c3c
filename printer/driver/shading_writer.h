#pragma once

// Gradient fills of the page as shadings: each call becomes one free-form
// Gouraud-shaded triangle mesh (shading type 4) painted with "sh", or, when
// the application said which axial, radial or function-based shading the mesh stands for
// (ESCAPE_SHADING), that shading with its colours as a sampled function.

#include <cstdint>
#include <vector>

#include "platform/ddi/driver_interface.h"

class CFXC_JobContext;

// The mesh data of a shading: 6 bytes per vertex (edge flag, x, y, red,
// green, blue), grown in steps of 1024 bytes.
struct ShadingVertexBuffer {
  std::vector<uint8_t> m_Data = std::vector<uint8_t>(1024, 0);
  size_t m_nUsed = 0;
};

// Appends one vertex: its position quantised to 0..255 across the extents
// (clamped to them) and the high bytes of its colour.
void AppendShadingVertex(ShadingVertexBuffer& buffer, const TRIVERTEX& vertex,
                         const RECTL& extents, BYTE flag);

// Writes the shading and paints it; nothing for an unknown mode or extents
// without area.
void DrawGradient(CFXC_JobContext* job, SURFOBJ* pso, TRIVERTEX* pVertex, ULONG nVertex,
                  PVOID pMesh, ULONG nMesh, const RECTL& extents, ULONG ulMode);

// Writes the axial, radial or function-based shading and paints it through the clip in
// force; false (nothing written) when its numbers give no shading.
bool DrawShading(CFXC_JobContext* job, const SHADINGDATA& shading, const std::vector<uint32_t>& colors);
