#pragma once

// Writes a comment's appearance streams: the content a comment type made,
// wrapped in a form XObject with its box, matrix and resources (procedure
// sets, an opacity graphics state, up to two fonts) and hung into "AP"
// under the normal, rollover or down appearance, optionally under a state
// name. Made on the stack for one comment and one update; owns nothing.

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "platform/win_window_types.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Font;
class CPDF_Object;
class CPDF_Stream;

// What WriteAppearance wraps around the content.
struct MKA_AppearanceContent {
  CFX_FloatRect box;
  int bHasMatrix = 0;  // 0: [1 0 0 1 -left -bottom] of the box
  CFX_Matrix matrix;
  std::vector<CFX_ByteString> procSets;
  CFX_ByteString gsName;
  float opacity = 1.0f;
  int bHasFonts = 0;
  CFX_ByteString fontName1;  // generated and stored back when empty
  CPDF_Font* pFont1 = nullptr;
  CFX_ByteString fontName2;
  CPDF_Font* pFont2 = nullptr;
};

class CPDE_MarkupAnnotAppearance {
 public:
  // Modes: 0 normal "N", 1 rollover "R", 2 down "D".
  CPDE_MarkupAnnotAppearance(CPDF_Dictionary* pAnnotDict, CPDF_Document* pDoc);
  virtual ~CPDE_MarkupAnnotAppearance() = default;

  // "BBox" / "Matrix" on every existing appearance stream (state streams
  // included).
  int SetAppearanceBBox(const CFX_FloatRect& box);
  int SetAppearanceMatrix(const CFX_Matrix& matrix);
  // The stream of the mode (under the state for a state dictionary).
  CPDF_Stream* GetAppearanceStream(int nMode, const CFX_ByteString& state) const;
  // Hangs the indirect stream of that number into "AP"; 0 when it is no
  // stream or a state dictionary is asked for an empty state.
  int AttachStream(DWORD objnum, int nMode, const CFX_ByteString& state);
  // Makes the stream indirect first when it is not.
  int AttachNewStream(CPDF_Stream* pStream, int nMode, const CFX_ByteString& state);
  // Writes the content as the mode's appearance (reusing its stream).
  int WriteAppearance(const BYTE* pData, DWORD size, MKA_AppearanceContent& content, int nMode,
                      const CFX_ByteString& state);

 private:
  CPDF_Object*& Entry(int nMode);

  CPDF_Object* m_pNormal = nullptr;
  CPDF_Object* m_pRollover = nullptr;
  CPDF_Object* m_pDown = nullptr;
  CPDF_Document* m_pDocument;
  CPDF_Dictionary* m_pAnnotDict;
};
