// Text is not written yet.

#include "printer/driver/text_writer.h"

void DrawText(CFXC_JobContext* job, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo,
              RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque) {}

void FlushText(CFXC_JobContext* job) {}
