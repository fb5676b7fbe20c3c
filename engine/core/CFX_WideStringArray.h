#pragma once

// A growable array of wide strings.

#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"

class CFX_WideStringArray : public CFX_ArrayTemplate<CFX_WideString> {};
