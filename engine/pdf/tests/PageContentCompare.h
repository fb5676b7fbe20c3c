/*
 * One recursive walk does the work. It steps through both lists by index, checks what the object
 * kinds have in common, then casts to the concrete kind for the rest, and calls itself for the
 * objects inside forms. It stops at the first mismatch and reports it behind a prefix that gives
 * the object's index and depth. Measures go through a shared tolerance, while counts, character
 * codes and image streams must match exactly. Streams are matched by identity, so both lists
 * should come from the same document.
 */
#pragma once

// Compares two page-object lists object by object: kinds, boxes, matrices,
// paint settings, states and text items. Gives a description of the first
// difference, or an empty text when they agree.

#include <cmath>
#include <sstream>
#include <string>

#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_PageObjectHolder.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_ShadingObject.h"
#include "engine/pdf/CPDF_TextObject.h"

namespace pagetest {

// The tolerance is 0.002 absolute up to a magnitude of 1 and 0.2 percent above it. For 700 and 701
// the scale is 701 and the limit about 1.4, so they agree; 0.5 and 0.51 differ by 0.01 and do not.
// A NaN on either side makes the comparison false, so it counts as a difference.
inline bool Near(float a, float b) {
  float scale = std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
  return std::fabs(a - b) <= 0.002f * scale;
}

inline bool NearRect(const CFX_FloatRect& a, const CFX_FloatRect& b) {
  return Near(a.left, b.left) && Near(a.right, b.right) && Near(a.bottom, b.bottom) && Near(a.top, b.top);
}

// Entries are judged one by one, so the offsets e and f, which can run into the hundreds, get a
// wider margin than scale factors around 1.
inline bool NearMatrix(const CFX_Matrix& a, const CFX_Matrix& b) {
  return Near(a.a, b.a) && Near(a.b, b.b) && Near(a.c, b.c) && Near(a.d, b.d) && Near(a.e, b.e) && Near(a.f, b.f);
}

inline bool NearValues(const std::vector<float>& a, const std::vector<float>& b) {
  // Besides being a difference in itself, an unequal length would let the loop read past the end
  // of b.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!Near(a[i], b[i])) return false;
  return true;
}

inline std::string CompareObjectLists(const CPDF_PageObjectHolder* a, const CPDF_PageObjectHolder* b, int depth = 0) {
  std::ostringstream why;
  // Equal counts are what let the loop below use one index for both lists.
  if (a->CountObjects() != b->CountObjects()) {
    why << "count " << a->CountObjects() << " vs " << b->CountObjects();
    return why.str();
  }
  for (int i = 0; i < a->CountObjects(); ++i) {
    const CPDF_PageObject* p = a->GetObjectByIndex(i);
    const CPDF_PageObject* q = b->GetObjectByIndex(i);
    // This prefix is written before the checks, so each early return only has to add its own word
    // to it.
    why << "object " << i << " (depth " << depth << "): ";
    // The switch further down casts both objects by the type of p alone, so unequal types must
    // have returned by then.
    if (p->GetType() != q->GetType()) return why.str() + "type";
    if (!NearRect(p->GetRect(), q->GetRect())) {
      const CFX_FloatRect r = p->GetRect(), t = q->GetRect();
      // Spacing and horizontal scale change the extent of a text. The box is compared before the
      // codes and the matrix, so a lost spacing value shows up here first, and the message carries
      // these values to tell the cause.
      if (p->GetType() == PDFPAGE_TEXT) {
        const CPDF_TextStateData* a1 = p->m_TextState.GetObject();
        const CPDF_TextStateData* b1 = q->m_TextState.GetObject();
        why << "text state Tc " << a1->m_CharSpace << "/" << b1->m_CharSpace << " Tw " << a1->m_WordSpace << "/"
            << b1->m_WordSpace << " Tz " << a1->m_HorzScale << "/" << b1->m_HorzScale << " font "
            << (a1->m_pFont != nullptr) << "/" << (b1->m_pFont != nullptr) << "; ";
      }
      why << "box of type " << p->GetType() << " " << r.left << " " << r.bottom << " " << r.right << " " << r.top
          << " vs " << t.left << " " << t.bottom << " " << t.right << " " << t.top;
      return why.str();
    }
    if (p->m_ClipPath.GetPathCount() != q->m_ClipPath.GetPathCount()) return why.str() + "clip paths";
    if (p->m_ClipPath.GetTextCount() != q->m_ClipPath.GetTextCount()) return why.str() + "clip texts";
    if (p->m_ContentMark.CountItems() != q->m_ContentMark.CountItems()) return why.str() + "marks";
    if (p->m_ContentMark.GetMCID() != q->m_ContentMark.GetMCID()) return why.str() + "mcid";
    const CPDF_ColorStateData* pc = p->m_ColorState.GetObject();
    const CPDF_ColorStateData* qc = q->m_ColorState.GetObject();
    // One missing record is a difference. Two missing ones agree, and the colour check that
    // follows is skipped.
    if ((pc == nullptr) != (qc == nullptr)) return why.str() + "colour state";
    if (pc && (!NearValues(pc->m_FillColor.GetComps(), qc->m_FillColor.GetComps()) ||
               pc->m_FillColor.GetFamily() != qc->m_FillColor.GetFamily()))
    {
      why << "fill colour " << pc->m_FillColor.GetFamily() << "/" << pc->m_FillColor.GetComps().size() << " vs "
          << qc->m_FillColor.GetFamily() << "/" << qc->m_FillColor.GetComps().size();
      return why.str();
    }
    const CPDF_GeneralStateData* pg = p->m_GeneralState.GetObject();
    const CPDF_GeneralStateData* qg = q->m_GeneralState.GetObject();
    // Going through std::string compares the blend mode names as text.
    if (pg && qg && (!Near(pg->m_FillAlpha, qg->m_FillAlpha) || std::string(pg->m_BlendMode) != qg->m_BlendMode))
      return why.str() + "general state";
    switch (p->GetType()) {
      case PDFPAGE_PATH: {
        auto* pp = static_cast<const CPDF_PathObject*>(p);
        auto* qp = static_cast<const CPDF_PathObject*>(q);
        // The points of the path are not compared. A change of shape shows through the box checked
        // above.
        if (pp->m_FillType != qp->m_FillType || pp->m_bStroke != qp->m_bStroke) return why.str() + "paint";
        if (!NearMatrix(pp->m_Matrix, qp->m_Matrix)) return why.str() + "path matrix";
        if (!Near(pp->m_GraphState->m_LineWidth, qp->m_GraphState->m_LineWidth) ||
            pp->m_GraphState->m_DashCount != qp->m_GraphState->m_DashCount)
          return why.str() + "line state";
        break;
      }
      case PDFPAGE_TEXT: {
        auto* pt = static_cast<const CPDF_TextObject*>(p);
        auto* qt = static_cast<const CPDF_TextObject*>(q);
        if (pt->GetCharCodes() != qt->GetCharCodes()) return why.str() + "codes";
        if (!NearMatrix(pt->GetTextMatrix(), qt->GetTextMatrix())) return why.str() + "text matrix";
        if (!Near(pt->m_TextState->m_FontSize, qt->m_TextState->m_FontSize) ||
            pt->m_TextState->m_pFontDict != qt->m_TextState->m_pFontDict)
        {
      // A differing font dictionary ends up here as well, so a message with two equal sizes, such
      // as 12 vs 12, means that the dictionaries differ.
      why << "font size " << pt->m_TextState->m_FontSize << " vs " << qt->m_TextState->m_FontSize;
      return why.str();
    }
        break;
      }
      case PDFPAGE_IMAGE: {
        auto* pi = static_cast<const CPDF_ImageObject*>(p);
        auto* qi = static_cast<const CPDF_ImageObject*>(q);
        if (pi->IsInline() != qi->IsInline()) return why.str() + "inline";
        // The data of an inline image sits in the page content and is no object of the file, so
        // stream identity is asked of the other images alone.
        if (!pi->IsInline() && pi->GetStream() != qi->GetStream()) return why.str() + "image stream";
        if (!NearMatrix(pi->m_Matrix, qi->m_Matrix)) return why.str() + "image matrix";
        break;
      }
      case PDFPAGE_SHADING:
        if (static_cast<const CPDF_ShadingObject*>(p)->m_pShading != static_cast<const CPDF_ShadingObject*>(q)->m_pShading)
          return why.str() + "shading";
        break;
      case PDFPAGE_FORM: {
        auto* pf = static_cast<const CPDF_FormObject*>(p);
        auto* qf = static_cast<const CPDF_FormObject*>(q);
        if (!NearMatrix(pf->m_FormMatrix, qf->m_FormMatrix)) return why.str() + "form matrix";
        if (pf->m_pForm && qf->m_pForm) {
          // Depth serves the message only. A mismatch inside a form reads like "object 2 (depth
          // 0): form: object 0 (depth 1): path matrix".
          std::string inner = CompareObjectLists(pf->m_pForm.get(), qf->m_pForm.get(), depth + 1);
          if (!inner.empty()) return why.str() + "form: " + inner;
        }
        break;
      }
    }
    // Drops the prefix of an object that agreed. Without this the message for object 3 would start
    // with those of objects 0 to 2.
    why.str("");
  }
  return "";
}

}  // namespace pagetest
