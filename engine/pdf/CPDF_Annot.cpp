/*
 * Draws one annotation, either from its appearance stream or as a plain rectangle border.
 * DrawAppearance picks the stream, records its content once per data version, and replays it
 * through a matrix worked out afresh for each draw. Flags and rectangle pass through Refresh,
 * which rereads the dictionary only after the holding document was edited. DrawBorder is
 * independent of the recordings, and the caller decides when to use it.
 */
#include "engine/pdf/CPDF_Annot.h"

#include <algorithm>

#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/fx_mupdf_render.h"

CPDF_Annot::CPDF_Annot(CPDF_Dictionary* pDict, CPDF_Document* pDoc) : m_pAnnotDict(pDict), m_pDocument(pDoc) {}

CPDF_Annot::~CPDF_Annot() = default;

CFX_ByteString CPDF_Annot::GetSubType() const {
  return m_pAnnotDict ? m_pAnnotDict->GetString("Subtype") : CFX_ByteString();
}

// Needs a non-null m_pAnnotDict, which both callers check first.
void CPDF_Annot::Refresh() const {
  const CPDF_Document* pHolder = m_pAnnotDict->GetHolderDocument();
  const uint64_t edits = pHolder ? pHolder->GetEditCount() : 0;
  // The holder is compared as well as the count, since two documents can have equal counts.
  // m_pReadHolder starts null, so the first call always reads.
  if (pHolder && pHolder == m_pReadHolder && edits == m_ReadEdits) return;
  m_Flags = static_cast<DWORD>(m_pAnnotDict->GetInteger("F"));
  m_Rect = m_pAnnotDict->GetRect("Rect");
  m_Rect.Normalize();
  m_pReadHolder = pHolder;
  m_ReadEdits = edits;
}

DWORD CPDF_Annot::GetFlags() const {
  if (!m_pAnnotDict) return 0;
  Refresh();
  return m_Flags;
}

CFX_FloatRect CPDF_Annot::GetRect() const {
  if (!m_pAnnotDict) return CFX_FloatRect();
  Refresh();
  return m_Rect;
}

CPDF_Stream* CPDF_Annot::GetAPStream(AppearanceMode mode) const {
  if (!m_pAnnotDict) return nullptr;
  CPDF_Dictionary* pAP = m_pAnnotDict->GetDict("AP");
  if (!pAP) return nullptr;
  const char* key = mode == Rollover ? "R" : mode == Down ? "D" : "N";
  CPDF_Object* pEntry = pAP->GetElementValue(key);
  if (!pEntry && mode != Normal) pEntry = pAP->GetElementValue("N");
  if (!pEntry) return nullptr;
  if (pEntry->IsStream()) return pEntry->AsStream();
  if (pEntry->IsDictionary()) {
    CFX_ByteString state = m_pAnnotDict->GetString("AS");
    if (state.IsEmpty()) {
      // Without a state, a dictionary of one appearance still has a choice.
      std::vector<CFX_ByteString> keys = pEntry->AsDictionary()->GetKeys();
      // With no "AS", a dictionary holding just "On" yields "On", while one holding "On" and "Off"
      // yields no stream.
      if (keys.size() != 1) return nullptr;
      state = keys[0];
    }
    return pEntry->AsDictionary()->GetStream(state.c_str());
  }
  return nullptr;
}

CFX_Matrix CPDF_Annot::GetAPMatrix(CPDF_Stream* pStream) const {
  CFX_Matrix result = pStream ? pStream->GetDict()->GetMatrix("Matrix") : CFX_Matrix();
  // The order matters: the form's Matrix applies first, and the placement was computed for a box
  // already transformed by it.
  result.Concat(GetAPPlacementMatrix(pStream));
  return result;
}

CFX_Matrix CPDF_Annot::GetAPPlacementMatrix(CPDF_Stream* pStream) const {
  CFX_Matrix form = pStream ? pStream->GetDict()->GetMatrix("Matrix") : CFX_Matrix();
  CFX_FloatRect bbox = pStream ? pStream->GetDict()->GetRect("BBox") : CFX_FloatRect();
  bbox.Normalize();
  // The box is measured after the form's Matrix, so a quarter turn makes a 100 by 50 box count as
  // 50 by 100 before it is scaled to the rectangle.
  form.TransformRect(bbox);
  CFX_FloatRect rect = GetRect();
  // For a box from (5, 0) to (105, 50) and a rectangle from (10, 20) to (210, 120), both scales
  // are 2 and the offsets are 10 - 5 * 2 = 0 and 20. So x = 5 lands on 10 and x = 105 on 210.
  if (bbox.Width() > 0 && bbox.Height() > 0) {
    return CFX_Matrix(rect.Width() / bbox.Width(), 0, 0, rect.Height() / bbox.Height(),
                      rect.left - bbox.left * rect.Width() / bbox.Width(),
                      rect.bottom - bbox.bottom * rect.Height() / bbox.Height());
  }
  // A box without area would divide by zero, so it is only moved to the rectangle's corner.
  return CFX_Matrix(1, 0, 0, 1, rect.left - bbox.left, rect.bottom - bbox.bottom);
}

BOOL CPDF_Annot::DrawAppearance(const CPDF_Page*, CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                                AppearanceMode mode, const CPDF_RenderOptions* pOptions) {
  if (!pDevice || !m_pDocument) return FALSE;
  CPDF_Stream* pStream = GetAPStream(mode);
  if (!pStream) return FALSE;
  // Creates an empty entry on first use. An entry whose content is null counts as not recorded, so
  // a failed recording is tried again at the next draw.
  Cached& cached = m_APCache[pStream];
  if (!cached.content || cached.version != pStream->GetDataVersion()) {
    CPDF_StreamAcc acc;
    if (!acc.LoadAllData(pStream)) return FALSE;
    CFX_FloatRect bbox = pStream->GetDict()->GetRect("BBox");
    bbox.Normalize();
    // Recorded in form space, so that a moved or resized annotation needs
    // no new recording: the placement is applied when drawing.
    cached.content = engine::detail::RecordedContent::FromContent(
        m_pDocument, acc.GetData(), acc.GetSize(), pStream->GetDict()->GetDict("Resources"), CFX_Matrix(),
        bbox.IsEmpty() ? nullptr : &bbox, pOptions && pOptions->IsPrinting());
    cached.version = pStream->GetDataVersion();
    if (!cached.content) return FALSE;
  }
  // GetAPMatrix includes the form's own Matrix.
  CFX_Matrix m = GetAPMatrix(pStream);
  if (pUser2Device) m.Concat(*pUser2Device);
  return cached.content->Draw(pDevice, m, pDevice->GetClipBox(), pOptions);
}

void CPDF_Annot::DrawBorder(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                            const CPDF_RenderOptions* pOptions) {
  if (!pDevice || !m_pAnnotDict) return;
  if (GetFlags() & ANNOTFLAG_HIDDEN) return;
  float width = 1;
  CFX_GraphStateData graph;
  // "BS" takes precedence, and "Border" is not looked at when it exists.
  if (CPDF_Dictionary* pBS = m_pAnnotDict->GetDict("BS")) {
    width = pBS->GetNumber("W", 1);
    if (pBS->GetString("S") == "D") {
      CPDF_Array* pDash = pBS->GetArray("D");
      int n = pDash ? static_cast<int>(std::min<DWORD>(pDash->GetCount(), 16)) : 0;
      // A dashed style without a usable "D" array gets a single dash length of 3, meaning 3 on and
      // 3 off.
      graph.SetDashCount(n ? n : 1);
      for (int i = 0; i < graph.m_DashCount; ++i) graph.m_DashArray[i] = n ? pDash->GetNumber(i) : 3;
    }
  } else if (CPDF_Array* pBorder = m_pAnnotDict->GetArray("Border")) {
    // The third element is the width and the fourth the dash array: [0 0 2 [4 2]] gives width 2
    // with dashes 4 and 2.
    width = pBorder->GetCount() >= 3 ? pBorder->GetNumber(2) : 1;
    if (CPDF_Array* pDash = pBorder->GetArray(3)) {
      int n = static_cast<int>(std::min<DWORD>(pDash->GetCount(), 16));
      graph.SetDashCount(n);
      for (int i = 0; i < n; ++i) graph.m_DashArray[i] = pDash->GetNumber(i);
    }
  }
  CPDF_Array* pColor = m_pAnnotDict->GetArray("C");
  // Written as !(width > 0) so that a NaN width is rejected too.
  if (!(width > 0) || !pColor || pColor->GetCount() == 0) return;
  float c[4] = {0, 0, 0, 0};
  DWORD n = std::min<DWORD>(pColor->GetCount(), 4);
  for (DWORD i = 0; i < n; ++i) c[i] = std::clamp(pColor->GetNumber(i), 0.0f, 1.0f);
  float r, g, b;
  // The component count selects the colour space: 1 is grey, 4 is CMYK, the rest is read as RGB.
  // CMYK 0 1 1 0 becomes r = 1, g = 0, b = 0.
  if (n == 1) r = g = b = c[0];
  else if (n == 4) r = (1 - c[0]) * (1 - c[3]), g = (1 - c[1]) * (1 - c[3]), b = (1 - c[2]) * (1 - c[3]);
  else r = c[0], g = c[1], b = c[2];
  FX_ARGB argb = 0xFF000000u | (static_cast<int>(r * 255 + 0.5f) << 16) | (static_cast<int>(g * 255 + 0.5f) << 8) |
                 static_cast<int>(b * 255 + 0.5f);
  if (pOptions) argb = pOptions->TranslateColor(argb);
  graph.m_LineWidth = width;
  CFX_FloatRect rect = GetRect();
  // A stroke is centred on its path, so moving in by half the width keeps it inside the rectangle:
  // width 4 on a side from 0 to 100 runs the path from 2 to 98.
  rect.Deflate(width / 2, width / 2);
  if (rect.IsEmpty()) return;
  CFX_PathData path;
  path.AppendRect(rect.left, rect.bottom, rect.right, rect.top);
  pDevice->DrawPath(&path, pUser2Device, &graph, 0, argb, 0);
}

// Matrix and Rect are read at every draw and need no clearing. The Resources and the box passed to
// the recording stay as recorded until the data version changes or this is called.
void CPDF_Annot::ClearCachedAP() { m_APCache.clear(); }
