#pragma once

// Advances of the standard-14 fonts (the engine's built-in programs, whose
// metrics are those of the standard fonts), to tell whether a face may be
// written as a standard font that readers draw from their own copy.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

// The advance of a character's glyph in a standard font ("Helvetica",
// "Times-Bold", ...), thousandths of the em; -1 when the name is no standard
// font or the font has no glyph for the character.
int FXC_StandardCharWidth(const CFX_ByteString& standardName, FX_WCHAR unicode);

// Whether a width in thousandths of the em is the standard font's for the
// character, within the rounding of the face's own units.
bool FXC_MatchesStandardWidth(const CFX_ByteString& standardName, FX_WCHAR unicode, int width);
