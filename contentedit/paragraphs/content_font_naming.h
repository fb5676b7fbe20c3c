#pragma once

// Small helpers of the content-edit tools and format panel: unit names to
// the host's unit codes, names and labels of page fonts, and the style of a
// text object (bold, italic, bold drawn by stroking, only spaces).

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Font;
class CPDF_TextObject;
class IPDE_SysFont;

// "pt" 0, "inch" 1, "cm" 2, "pica" 3, "mm" 4 (exact, case-sensitive); any
// other text leaves code unchanged.
void UnitCodeFromName(const CFX_WideString& name, int& code);
// The standard-14 family of a base font name ("Courier", "Helvetica",
// "Symbol", "Times Roman", "ZapfDingbats"): 1 with family set, else 0.
int StandardFontFamily(const CFX_ByteString& baseFont, CFX_ByteString& family);
// The label of a page font in font lists: its base name, for embedded and
// Type 3 fonts followed by "+Vertical"/"+Horizontal" (CID fonts) and
// "(Embedded)".
CFX_ByteString FontLabel(const CPDF_Font* pFont);
// The face name shown for a font name; with bold or italic the family part
// of the name ("Arial-BoldMT" -> "Arial") unless it is an embedded label.
void FontFaceForDisplay(const CFX_WideString& name, CFX_WideString& face, IPDE_SysFont* pSysFont, bool bBold,
                        bool bItalic);
bool IsFontBold(const CPDF_Font* pFont);
bool IsFontItalic(const CPDF_Font* pFont);
bool IsNotEmbeddedName(const CFX_WideString& name);
// The text render mode, or 11 for fill-and-stroke text whose line width is
// 1/35 of the font size (bold simulated by stroking).
int TextRenderModeOf(const CPDF_TextObject* pText);
// Whether every character is a space (also for none); false when the font
// does not map codes to Unicode.
bool TextIsAllSpaces(const CPDF_TextObject* pText);
