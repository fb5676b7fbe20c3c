#pragma once

// Reading destination arrays for running and editing go-to actions.

#include "engine/core/CFX_ByteString.h"

class CPDF_Array;
class IPDE_PEDocument;

// The page of the destination: a number in element 0 is the page index
// (-1 when outside the document's pages, which callers treat as a missing
// page); otherwise the page object element 0 refers to. FALSE without a
// usable element 0.
bool GetDestPageIndex(IPDE_PEDocument* pDoc, CPDF_Array* pDest, int& nPage);
// The fit type of element 1: 1 "XYZ" ... 8 "FitBV"; any other name leaves
// the output unchanged.
void GetDestFitType(CPDF_Array* pDest, int& nFitType);
