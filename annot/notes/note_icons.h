#pragma once

// The 15 icons of sticky notes: their names in "Name" and their index
// numbers (what the settings, the Note Type page, the undo item and the
// note window know), and the content text that draws an icon into a box.
// The shapes are the windowless controls' icon builders (the cross made
// symmetric for boxes that are not square); a name that is none of the 15
// (nor "Checkmark") draws the Note icon.

#include <cstdint>

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "text/appearance/PWL_Color.h"

class IReader_RegistryManager;
class CFX_WideString;

constexpr int kNoteIconCount = 15;
// Index of "Cross".
constexpr int kNoteIconCross = 3;
// Index of "Note", drawn for unknown names.
constexpr int kNoteIconNote = 8;
// Index of "Comment", the icon of new notes without a setting.
constexpr int kNoteIconComment = 2;

// The name of index 0..14; "Unknown" for any other index.
CFX_ByteString NoteIcon_IndexToName(int nIndex);
// 0..14 for the 15 names, 0 also for "Checkmark"; -1 for anything else
// (exact, case-sensitive).
int NoteIcon_NameToIndex(const CFX_ByteString& name);
// Stroke colour operator, fill colour operator, the icon's path and "B*"
// ("f*" with a transparent stroke). A box without width or height gives no
// text at all; numbers are never written as non-finite values.
CFX_ByteString NoteIcon_BuildStream(const CFX_ByteString& name, const CFX_FloatRect& box, const PWL_Color& fill,
                                    const PWL_Color& stroke);
// The colour operator of a colour record ("g"/"G", "rg"/"RG", "k"/"K");
// nothing for a transparent one.
CFX_ByteString NoteIcon_WriteColorOperator(const PWL_Color& color, int bFill);
// The integer "TextType" of the section, or the default.
int NoteIcon_ReadDefault(IReader_RegistryManager* pRegistry, const CFX_WideString& section, int nDefault);
