#pragma once

// PDF syntax of engine objects: used to write FDF files and to tell cheaply
// whether an object changed.

#include <string>
#include <string_view>

#include "engine/core/fx_system.h"

class CPDF_Object;

// Appends the object in PDF syntax. References are written "n 0 R"; a stream
// is written with its dictionary, then (with bStreamData) its raw data between
// "stream" and "endstream", or without it a marker of its data's identity.
void PDF_AppendObjectText(const CPDF_Object* pObj, std::string* pOut, BOOL bStreamData = TRUE);

// 64-bit FNV-1a hash of the object as it stands (every bit of its values;
// stream data held in memory by version and bytes, file data by identity):
// the change check compares it before and after edits.
uint64_t PDF_ObjectHash(const CPDF_Object* pObj);

// Whether bytes can be written as a literal string without any escape:
// printable ASCII other than parentheses and backslash.
BOOL PDF_IsPlainText(std::string_view bytes);
