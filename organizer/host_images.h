#pragma once

// Painting the host's cached images (the program's PNG resources) into the
// page organizer's dialogs.

#include <QRect>

#include "api/pde_types.h"

class QPainter;

// Draws the image scaled into the rectangle; nothing when it cannot be
// loaded.
void DrawHostImage(IPDE_App* pApp, UINT nImageId, QPainter* pPainter, const QRect& rect);
