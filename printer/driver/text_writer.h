#pragma once

// Text of the page: the strings of the text hook and the pending text object.

#include "platform/ddi/driver_interface.h"

class CFXC_JobContext;

void DrawText(CFXC_JobContext* job, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo,
              RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque);
// Writes the pending text object into the page content.
void FlushText(CFXC_JobContext* job);
