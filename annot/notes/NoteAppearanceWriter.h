#pragma once

// Writes the appearance streams of a sticky note: the content the note made,
// as a form XObject with its box and matrix, procedure sets and one opacity
// graphics state, hung into "AP" under the normal, rollover or down
// appearance (optionally under a state name). Regenerating reuses the
// stream objects already there. Made on the stack for one update.

#include <vector>

#include "annot/markup/CPDE_MarkupAnnotAppearance.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

// What the form around the note's content gets.
struct NoteFormParams {
  float opacity = 1.0f;
  CFX_ByteString gsName = "RGS";
  CFX_ByteString iconName;
  std::vector<CFX_ByteString> procSets{"PDF"};
  CFX_FloatRect box{0, 0, 0, 0};
  CFX_Matrix matrix;
  int bHasMatrix = 0;  // 0: [1 0 0 1 -left -bottom] of the box
};

// The input of the note's content builder. Colours are COLORREF.
struct NoteAppearanceParams {
  CFX_FloatRect box;
  float borderWidth = 0.6f;
  COLORREF strokeColor = 0;
  COLORREF fillColor = 0;
  float opacity = 1.0f;
  CFX_ByteString gsName = "Quillon_RTFLG";
  CFX_FloatRect iconBox;
  CFX_Matrix matrix;
  CFX_ByteString iconName;
};

class NoteAppearanceWriter {
 public:
  // Modes: 0 "N", 1 "R", 2 "D".
  NoteAppearanceWriter(CPDF_Dictionary* pAnnotDict, CPDF_Document* pDoc) : m_Appearance(pAnnotDict, pDoc) {}

  // 1 when the stream was written.
  int WriteStream(const BYTE* pData, DWORD size, const NoteFormParams& params, int nMode,
                  const CFX_ByteString& state);
  CPDF_Stream* FindStream(int nMode, const CFX_ByteString& state) const {
    return m_Appearance.GetAppearanceStream(nMode, state);
  }
  int AddStream(CPDF_Stream* pStream, int nMode, const CFX_ByteString& state) {
    return m_Appearance.AttachNewStream(pStream, nMode, state);
  }
  // 0 when the object is no stream, or a state dictionary is asked for an
  // empty state.
  int SetAPEntry(DWORD objnum, int nMode, const CFX_ByteString& state) {
    return m_Appearance.AttachStream(objnum, nMode, state);
  }

 private:
  CPDE_MarkupAnnotAppearance m_Appearance;
};
