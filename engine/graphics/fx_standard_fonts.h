#pragma once

// The standard-14 PDF fonts, built into the engine so that text in them never
// depends on what is installed.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

// The built-in font program of a canonical standard-14 name ("Helvetica",
// "Helvetica-Bold", "Times-Roman", "Courier-BoldOblique", "Symbol",
// "ZapfDingbats", ...). The bytes are static and live for the process. FALSE
// for any other name.
BOOL FX_GetStandardFontData(const CFX_ByteString& stdName, const uint8_t** ppData,
                            DWORD* pSize);

// Whether a canonical standard-14 name is one of the two symbolic faces.
BOOL FX_IsSymbolicStandardFont(const CFX_ByteString& stdName);
