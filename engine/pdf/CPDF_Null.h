/*
 * Gives PDF null its own class, which adds only the type code.
 */
#pragma once

#include "engine/pdf/CPDF_Object.h"

class CPDF_Null : public CPDF_Object {
 public:
  CPDF_Null() : CPDF_Object(PDFOBJ_NULL) {}
};
