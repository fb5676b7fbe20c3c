#pragma once

// The password loop of a protected source PDF chosen for page design.

#include "engine/core/CFX_WideString.h"
#include "platform/win_window_types.h"

class CPDE_PageDesignModule;
class CPDF_Parser;

// Asks for the password of the file at `path` (up to three tries, each
// wrong one reported with text 4460) and parses it with the parser. 1 when
// the file was parsed; 0 after a cancel, three wrong passwords or a damaged
// file. The password goes to the parser as UTF-8 and, when that is refused,
// once more in the system code page.
int OpenSourceWithPassword(CPDF_Parser* pParser, CPDE_PageDesignModule* pModule, HWND hParent,
                           const CFX_WideString& path);
