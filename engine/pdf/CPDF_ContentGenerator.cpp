/*
 * Writes the objects of a page or form back as PDF operators and stores them in its content
 * stream. GenerateContent runs the job: WritePageObjects walks the objects in order and, for each,
 * brings the marked content and the clip to the state it needs before WriteObject draws it inside
 * its own q/Q pair. The mark and clip in force are remembered between objects, so brackets are
 * written when they change. Fonts, images, patterns and the like get their names from
 * RealizeResource, which may add to the holder's Resources while the content is being written.
 */
#include "engine/pdf/CPDF_ContentGenerator.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/fx_pdf_string.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObjectHolder.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_ShadingObject.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "engine/pdf/pdf_object_text.h"
#include "engine/pdf/pdf_text_codes.h"

CPDF_ContentGenerator::CPDF_ContentGenerator(CPDF_PageObjectHolder* pHolder)
    : m_pObjectHolder(pHolder), m_pDocument(pHolder ? pHolder->GetDocument() : nullptr),
      m_bIsForm(pHolder && pHolder->IsForm()) {}

CPDF_ContentGenerator::~CPDF_ContentGenerator() = default;

void CPDF_ContentGenerator::WriteMatrix(CFX_ByteTextBuf& buf, const CFX_Matrix& m) {
  buf << m.a << " " << m.b << " " << m.c << " " << m.d << " " << m.e << " " << m.f << " cm\n";
}

void CPDF_ContentGenerator::WritePathData(CFX_ByteTextBuf& buf, const CFX_PathData& path) {
  const int n = path.GetPointCount();
  const FX_PATHPOINT* pts = path.GetPoints();
  if (n == 0) return;
  // A rectangle is written as corner, width and height: (10,20) at index 0 and (110,70) at index 2
  // give 10 20 100 50 re. Since re closes the figure, four points qualify only if the last one
  // closes it.
  if (path.IsRect() && (n == 5 || n == 4) && (pts[n - 1].m_Flag & FXPT_CLOSEFIGURE || n == 5)) {
    buf << pts[0].m_PointX << " " << pts[0].m_PointY << " " << (pts[2].m_PointX - pts[0].m_PointX) << " "
        << (pts[2].m_PointY - pts[0].m_PointY) << " re\n";
    return;
  }
  for (int i = 0; i < n; ++i) {
    int type = pts[i].m_Flag & FXPT_TYPE;
    // A curve takes three points, two controls and the end. The index moves on to the end point,
    // so the close flag below is read from there.
    if (type == FXPT_BEZIERTO && i + 2 < n) {
      buf << pts[i].m_PointX << " " << pts[i].m_PointY << " " << pts[i + 1].m_PointX << " " << pts[i + 1].m_PointY
          << " " << pts[i + 2].m_PointX << " " << pts[i + 2].m_PointY << " c";
      i += 2;
    } else {
      buf << pts[i].m_PointX << " " << pts[i].m_PointY << (type == FXPT_MOVETO ? " m" : " l");
    }
    buf << ((pts[i].m_Flag & FXPT_CLOSEFIGURE) ? " h\n" : "\n");
  }
}

CPDF_Dictionary* CPDF_ContentGenerator::GetResourcesForWrite() {
  if (!m_pObjectHolder || !m_pDocument) return nullptr;
  CPDF_Dictionary* pHolderDict = m_pObjectHolder->GetFormDict();
  if (!pHolderDict) return nullptr;
  CPDF_Dictionary* pOwn = pHolderDict->GetDict("Resources");
  if (pOwn) {
    // The holder is pointed at this dictionary, so its own lookups see the entries added later.
    m_pObjectHolder->SetResources(pOwn);
    return pOwn;
  }
  // Inherited (or borrowed from the page for a form): the holder gets its
  // own copy so that new entries stay with it.
  CPDF_Dictionary* pRes = m_pObjectHolder->GetResources();
  CPDF_Dictionary* pNew = pRes ? static_cast<CPDF_Dictionary*>(pRes->Clone()) : new CPDF_Dictionary;
  DWORD objnum = m_pDocument->AddIndirectObject(pNew);
  pHolderDict->SetAtReference("Resources", m_pDocument, objnum);
  m_pObjectHolder->SetResources(pNew);
  return pNew;
}

// Finds or makes a name for pObj in the given sub-dictionary of the Resources. An empty result
// means that there is nothing to name or nowhere to write it. With bSearch false a new name is
// made without looking for an entry that already leads to the object.
CFX_ByteString CPDF_ContentGenerator::RealizeResource(CPDF_Object* pObj, const CFX_ByteString& type, BOOL bSearch) {
  CPDF_Dictionary* pRes = GetResourcesForWrite();
  if (!pRes || !pObj || type.IsEmpty()) return CFX_ByteString();
  CPDF_Dictionary* pSub = pRes->GetDict(type.c_str());
  if (!pSub) {
    pSub = new CPDF_Dictionary;
    pRes->SetAt(type.c_str(), pSub);
  }
  if (bSearch) {
    for (const CFX_ByteString& key : pSub->GetKeys()) {
      CPDF_Object* pStored = pSub->GetElement(key.c_str());
      if (!pStored) continue;
      // A match is the very same object or a reference to its number. Equal content in another
      // object does not count.
      if (pStored == pObj) return key;
      if (pStored->IsReference() && pObj->GetObjNum() && pStored->AsReference()->GetRefObjNum() == pObj->GetObjNum())
        return key;
    }
  }
  DWORD objnum = pObj->GetObjNum();
  // Resources refer to objects by number, so a direct object is copied into a new indirect one and
  // its owner keeps the original.
  if (!objnum) objnum = m_pDocument->AddIndirectObject(pObj->Clone());
  CFX_ByteString name;
  // The next number is remembered for each type, so a long run of new names does not start from 1
  // every time. Names already taken are skipped: if FXF1 exists, a new Font becomes FXF2. Pattern
  // and Properties both give FXP names, which can't clash as they lie in different
  // sub-dictionaries.
  int& next = m_NextNameNumber[std::string(type.c_str(), type.GetLength())];
  for (int i = std::max(next, 1);; ++i) {
    name.Format("FX%c%d", type[0], i);
    if (!pSub->KeyExist(name.c_str())) {
      next = i + 1;
      break;
    }
  }
  pSub->SetAtReference(name.c_str(), m_pDocument, objnum);
  return name;
}

// Chooses the one stream that will hold the whole page and makes Contents refer to it. A stream
// that another page uses too is never chosen or emptied; a new one is made instead. Forms get
// null, as they have their own stream.
CPDF_Stream* CPDF_ContentGenerator::GetContentStreamForWrite() {
  if (!m_pObjectHolder || m_bIsForm || !m_pDocument) return nullptr;
  CPDF_Dictionary* pPage = m_pObjectHolder->GetFormDict();
  if (!pPage) return nullptr;
  auto usedElsewhere = [this, pPage](DWORD objnum) {
    // Number 0 is a direct object, which no other page can refer to.
    if (!objnum) return false;
    for (int i = 0; i < m_pDocument->GetPageCount(); ++i) {
      CPDF_Dictionary* pOther = m_pDocument->GetPage(i);
      if (!pOther || pOther == pPage) continue;
      CPDF_Object* c = pOther->GetElement("Contents");
      // Another page may refer to the stream itself or list it in an array, so both are checked.
      if (c && c->IsReference() && c->AsReference()->GetRefObjNum() == objnum) return true;
      CPDF_Object* d = c ? c->GetDirect() : nullptr;
      if (d && d->IsArray()) {
        for (DWORD k = 0; k < d->AsArray()->GetCount(); ++k) {
          CPDF_Object* e = d->AsArray()->GetElement(k);
          if (e && e->IsReference() && e->AsReference()->GetRefObjNum() == objnum) return true;
        }
      }
    }
    return false;
  };
  CPDF_Object* pContents = pPage->GetElementValue("Contents");
  CPDF_Stream* pTarget = nullptr;
  if (pContents && pContents->IsStream()) {
    if (!usedElsewhere(pContents->GetObjNum())) pTarget = pContents->AsStream();
  } else if (pContents && pContents->IsArray()) {
    CPDF_Array* pArray = pContents->AsArray();
    // The new content goes into a single stream, so the later ones of the array are emptied. The
    // loop starts at 1 because the first is the one to be reused.
    for (DWORD i = 1; i < pArray->GetCount(); ++i) {
      CPDF_Stream* s = pArray->GetStream(i);
      if (s && !usedElsewhere(s->GetObjNum())) s->SetData(nullptr, 0);
    }
    CPDF_Stream* first = pArray->GetStream(0);
    if (first && !usedElsewhere(first->GetObjNum())) pTarget = first;
  } else if (pContents) {
    // Contents of any other type is left as it is, and the caller then stores nothing.
    return nullptr;
  }
  if (!pTarget) {
    pTarget = new CPDF_Stream;
    m_pDocument->AddIndirectObject(pTarget);
  }
  // This also replaces a former array with a single reference.
  if (pTarget->GetObjNum()) pPage->SetAtReference("Contents", m_pDocument, pTarget->GetObjNum());
  return pTarget;
}

bool CPDF_ContentGenerator::HoldsWholeContent() const {
  return m_pObjectHolder && !m_pObjectHolder->IsContentCut();
}

void CPDF_ContentGenerator::GenerateContent() {
  // Writing back a holder that has only part of its content would lose the rest, so nothing is
  // changed.
  if (!HoldsWholeContent()) return;
  m_Buf.Clear();
  m_Buf.EstimateSize(0, 10240);
  if (m_bIsForm) {
    CPDF_Dictionary* pDict = m_pObjectHolder->GetFormDict();
    CFX_Matrix matrix = pDict ? pDict->GetMatrix("Matrix") : CFX_Matrix();
    // Drawing the form applies its Matrix, so the inverse goes first to cancel it: a Matrix that
    // scales by 2 puts a scale of 0.5 at the start. A Matrix without an inverse is passed over.
    if (!matrix.IsIdentity() && matrix.IsInvertible()) WriteMatrix(m_Buf, matrix.GetInverse());
  }
  WritePageObjects(m_Buf);
  // The page's stream is fetched after the content is complete, because fetching it may already
  // empty other streams of the page.
  CPDF_Stream* pStream = m_bIsForm ? static_cast<CPDF_Form*>(m_pObjectHolder)->GetFormStream()
                                   : GetContentStreamForWrite();
  if (pStream) pStream->SetData(m_Buf.GetBuffer(), static_cast<DWORD>(m_Buf.GetSize()), FALSE);
  // The page's recorded content no longer matches it.
  if (!m_bIsForm) static_cast<CPDF_Page*>(m_pObjectHolder)->ClearRenderCache();
}

void CPDF_ContentGenerator::WritePageObjects(CFX_ByteTextBuf& buf) {
  if (!m_pObjectHolder) return;
  // Nothing is open at the start. These two must match what has been written to buf, or the
  // closing operators would not balance.
  m_CurClipPath.SetNull();
  m_CurContentMark.SetNull();
  FX_POSITION pos = m_pObjectHolder->GetFirstObjectPosition();
  while (pos) {
    const CPDF_PageObject* pObj = m_pObjectHolder->GetNextObject(pos);
    if (!pObj) continue;
    // Marks come before the clip: a change of marks closes the open clip, and WriteClipPath then
    // opens the one needed inside the new marks.
    WriteContentMarks(buf, pObj->m_ContentMark);
    WriteClipPath(buf, pObj->m_ClipPath);
    WriteObject(buf, pObj);
  }
  // An empty mark and a null clip close whatever the last object left open.
  WriteContentMarks(buf, CPDF_ContentMark());
  WriteClipPath(buf, CPDF_ClipPath());
}

void CPDF_ContentGenerator::WriteClipPath(CFX_ByteTextBuf& buf, const CPDF_ClipPath& clip) {
  if (clip == m_CurClipPath) return;
  if (m_CurClipPath.NotNull() && clip.NotNull() && clip.GetObject() == m_CurClipPath.GetObject()) return;
  // Within a graphics state a clip can only shrink, so the old bracket has to be closed before
  // another clip begins.
  if (m_CurClipPath.NotNull()) buf << "Q\n";
  m_CurClipPath = clip;
  if (clip.IsNull()) return;
  buf << "q\n";
  for (int i = 0; i < clip.GetPathCount(); ++i) {
    const CFX_PathData* pPath = clip.GetPath(i);
    if (pPath->GetPointCount() == 0) {
      // A path without points clips everything away. The lone moveto gives W a path that encloses
      // nothing.
      buf << "0 0 m W n\n";
      continue;
    }
    WritePathData(buf, *pPath);
    // W makes the path a clip by the nonzero rule, W* by the even-odd rule, and n ends it without
    // painting.
    buf << (clip.GetClipType(i) == PDFFILL_WINDING ? "W n\n" : "W* n\n");
  }
  bool inText = false;
  for (int i = 0; i < clip.GetTextCount(); ++i) {
    CPDF_TextObject* pText = clip.GetText(i);
    // The texts up to a null share one BT/ET pair: their outlines are joined and become the clip
    // at ET. The next group starts a new pair and so narrows that clip further.
    if (!pText) {
      if (inText) buf << "ET\n";
      inText = false;
      continue;
    }
    if (!inText) buf << "BT\n";
    inText = true;
    WriteText(buf, pText, TRUE);
  }
  // Closes a last group that has no null after it.
  if (inText) buf << "ET\n";
}

void CPDF_ContentGenerator::WriteContentMarks(CFX_ByteTextBuf& buf, const CPDF_ContentMark& mark) {
  if (mark == m_CurContentMark) return;
  int common = 0;
  // Sequences that both marks share, counted from the outermost, stay open. Going from A B C to A
  // D gives a common count of 1, so two EMC are written and then D is opened.
  while (common < mark.CountItems() && common < m_CurContentMark.CountItems() &&
         mark.GetItem(common).IsSame(m_CurContentMark.GetItem(common)))
    ++common;
  // The clip bracket lies inside the marked content; it is closed before
  // any sequence ends or begins, so the brackets nest.
  if ((common < mark.CountItems() || common < m_CurContentMark.CountItems()) && m_CurClipPath.NotNull()) {
    buf << "Q\n";
    // Cleared so that WriteClipPath opens the clip again and does not write a second Q.
    m_CurClipPath.SetNull();
  }
  for (int i = common; i < m_CurContentMark.CountItems(); ++i) buf << "EMC\n";
  for (int i = common; i < mark.CountItems(); ++i) {
    const CPDF_ContentMarkItem& item = mark.GetItem(i);
    buf << "/" << PDF_NameEncode(item.GetName().c_str()) << " ";
    switch (item.GetParamType()) {
      case CPDF_ContentMarkItem::None:
        buf << "BMC\n";
        break;
      case CPDF_ContentMarkItem::PropertiesDict: {
        // BDC takes either a name from the Properties resources, as here, or a dictionary written
        // in place, as in the two cases below.
        CFX_ByteString name = RealizeResource(item.GetParam(), "Properties");
        buf << "/" << PDF_NameEncode(name.c_str()) << " BDC\n";
        break;
      }
      case CPDF_ContentMarkItem::MCID:
        buf << "<</MCID " << item.GetMCID() << ">> BDC\n";
        break;
      case CPDF_ContentMarkItem::DirectDict: {
        std::string text;
        PDF_AppendObjectText(item.GetParam(), &text, FALSE);
        buf << text << " BDC\n";
        break;
      }
    }
  }
  m_CurContentMark = mark;
}

void CPDF_ContentGenerator::WriteColor(CFX_ByteTextBuf& buf, const CPDF_Color* pColor, BOOL bStroke) {
  // Nothing is written for an unset colour, so the one in force stays.
  if (!pColor || pColor->IsNull()) return;
  CFX_ByteString csName;
  switch (pColor->GetFamily()) {
    case PDFCS_DEVICEGRAY: csName = "DeviceGray"; break;
    case PDFCS_DEVICERGB: csName = "DeviceRGB"; break;
    case PDFCS_DEVICECMYK: csName = "DeviceCMYK"; break;
    default:
      if (!pColor->GetColorSpaceObject()) {
        // A pattern colour can do without a space object by using the plain Pattern space. Other
        // families have no name to write then.
        if (!pColor->IsPattern()) return;
        csName = "Pattern";
      } else if (pColor->GetColorSpaceObject()->IsName()) {
        csName = pColor->GetColorSpaceObject()->GetString();
      } else {
        csName = RealizeResource(pColor->GetColorSpaceObject(), "ColorSpace");
      }
  }
  if (csName.IsEmpty()) return;
  // Choosing a space resets the colour, so this comes before the components, as in /DeviceRGB cs 1
  // 0 0 scn for a red fill.
  buf << "/" << PDF_NameEncode(csName.c_str()) << (bStroke ? " CS " : " cs ");
  for (float v : pColor->GetComps()) buf << v << " ";
  if (pColor->IsPattern()) {
    if (!pColor->GetPattern()) {
      buf << "\n";
      return;
    }
    // The name is the last operand: an uncoloured pattern takes its tint components before it.
    buf << "/" << PDF_NameEncode(RealizeResource(pColor->GetPattern(), "Pattern").c_str()) << " ";
  }
  buf << (bStroke ? "SCN\n" : "scn\n");
}

// Names a dictionary for the settings that content can change only through gs: blend mode, soft
// mask, the two alphas and the alpha source. Only values that differ from the defaults are put in.
// An empty name tells the caller to write no gs.
CFX_ByteString CPDF_ContentGenerator::RealizeExtGState(const CPDF_GeneralStateData& s) {
  CPDF_GeneralStateData defaults;
  bool bm = std::strcmp(s.m_BlendMode, defaults.m_BlendMode) != 0;
  bool smask = s.m_pSoftMask != nullptr;
  bool CA = s.m_StrokeAlpha != 1, ca = s.m_FillAlpha != 1, ais = s.m_AlphaSource != 0;
  if (!bm && !smask && !CA && !ca && !ais) return CFX_ByteString();
  CPDF_Dictionary* pRes = GetResourcesForWrite();
  if (!pRes) return CFX_ByteString();
  auto* pNew = new CPDF_Dictionary;
  // Owns the new dictionary until the document takes it, so it is freed when an existing entry is
  // returned instead.
  std::unique_ptr<CPDF_Dictionary, CPDF_ObjectDeleter> holder(pNew);
  if (bm) pNew->SetAtName("BM", s.m_BlendMode);
  if (smask) {
    // A numbered mask is referred to; a direct one is copied, as the state still points to the
    // original.
    if (s.m_pSoftMask->GetObjNum()) pNew->SetAtReference("SMask", m_pDocument, s.m_pSoftMask->GetObjNum());
    else pNew->SetAt("SMask", s.m_pSoftMask->Clone());
  }
  if (CA) pNew->SetAtNumber("CA", s.m_StrokeAlpha);
  if (ca) pNew->SetAtNumber("ca", s.m_FillAlpha);
  if (ais) pNew->SetAt("AIS", new CPDF_Boolean(TRUE));
  CPDF_Dictionary* pSub = pRes->GetDict("ExtGState");
  if (pSub) {
    for (const CFX_ByteString& key : pSub->GetKeys()) {
      CPDF_Object* v = pSub->GetElementValue(key.c_str());
      // Compared by content, so objects with the same alpha, say 0.5, share one entry.
      if (v && v->IsDictionary() && v->IsIdentical(pNew)) return key;
    }
  }
  holder.release();
  DWORD objnum = m_pDocument->AddIndirectObject(pNew);
  // The search by content is already done, hence FALSE. The dictionary has its number by now, so
  // RealizeResource refers to it without copying.
  return RealizeResource(m_pDocument->GetIndirectObject(objnum), "ExtGState", FALSE);
}

// Writes the values that differ from the PDF defaults. This works because each object has its own
// q/Q pair, so nothing set for the previous object is still in force.
void CPDF_ContentGenerator::WriteStates(CFX_ByteTextBuf& buf, const CPDF_PageObject* pObj) {
  if (const CPDF_GeneralStateData* g = pObj->m_GeneralState.GetObject()) {
    if (g->m_RenderIntent != PDFRI_RELATIVECOLORIMETRIC)
      buf << "/" << CPDF_GeneralState::GetRenderIntentName(g->m_RenderIntent) << " ri\n";
    if (g->m_Flatness != 1.0f) buf << g->m_Flatness << " i\n";
    CFX_ByteString gs = RealizeExtGState(*g);
    if (!gs.IsEmpty()) buf << "/" << PDF_NameEncode(gs.c_str()) << " gs\n";
  }
  if (const CFX_GraphStateData* l = pObj->m_GraphState.GetObject()) {
    const FX_STRSIZE start = buf.GetSize();
    if (l->m_LineWidth != 1.0f) buf << l->m_LineWidth << " w ";
    if (l->m_LineCap) buf << static_cast<int>(l->m_LineCap) << " J ";
    if (l->m_LineJoin) buf << static_cast<int>(l->m_LineJoin) << " j ";
    if (l->m_MiterLimit != 10.0f) buf << l->m_MiterLimit << " M ";
    // A phase without dashes is written too. Dashes of 3 on and 2 off with phase 0 give [3 2] 0 d.
    if (l->m_DashCount > 0 || l->m_DashPhase != 0) {
      buf << "[";
      for (int i = 0; i < l->m_DashCount; ++i) buf << (i ? " " : "") << l->m_DashArray[i];
      buf << "] " << l->m_DashPhase << " d";
    }
    // Ends the line only if one of the settings above was written.
    if (buf.GetSize() != start) buf << "\n";
  }
  if (pObj->m_ColorState.NotNull()) {
    WriteColor(buf, pObj->m_ColorState.GetFillColor(), FALSE);
    WriteColor(buf, pObj->m_ColorState.GetStrokeColor(), TRUE);
  }
}

void CPDF_ContentGenerator::WriteObject(CFX_ByteTextBuf& buf, const CPDF_PageObject* pObj) {
  // Returns before q, so a text without characters leaves no empty bracket.
  if (pObj->GetType() == PDFPAGE_TEXT && static_cast<const CPDF_TextObject*>(pObj)->CountChars() == 0) return;
  // Keeps this object's matrix, colours and states from reaching the next one. The writers below
  // may return early, as Q follows in any case.
  buf << "q\n";
  WriteStates(buf, pObj);
  switch (pObj->GetType()) {
    case PDFPAGE_TEXT:
      buf << "BT\n";
      WriteText(buf, static_cast<const CPDF_TextObject*>(pObj), FALSE);
      buf << "ET\n";
      break;
    case PDFPAGE_PATH: WritePath(buf, static_cast<const CPDF_PathObject*>(pObj)); break;
    case PDFPAGE_IMAGE: WriteImage(buf, static_cast<const CPDF_ImageObject*>(pObj)); break;
    case PDFPAGE_SHADING: WriteShading(buf, static_cast<const CPDF_ShadingObject*>(pObj)); break;
    case PDFPAGE_FORM: WriteForm(buf, static_cast<const CPDF_FormObject*>(pObj)); break;
  }
  buf << "Q\n";
}

// Writes the operators of one text without BT and ET, which the caller adds, since several
// clipping texts share a pair. With bClip the glyphs only add to the clip and are not painted.
void CPDF_ContentGenerator::WriteText(CFX_ByteTextBuf& buf, const CPDF_TextObject* pText, BOOL bClip) {
  const CPDF_TextStateData* ts = pText->m_TextState.GetObject();
  if (!ts) return;
  CFX_ByteString fontName;
  // A text object made by code may carry only the loaded font.
  CPDF_Dictionary* pFontDict = ts->m_pFontDict ? ts->m_pFontDict : ts->m_pFont ? ts->m_pFont->GetFontDict() : nullptr;
  if (pFontDict) fontName = RealizeResource(pFontDict, "Font");
  // With no dictionary to put in the resources, the font name in the text state is used as it
  // stands.
  if (fontName.IsEmpty()) fontName = ts->m_FontName;
  if (!fontName.IsEmpty()) buf << "/" << PDF_NameEncode(fontName.c_str()) << " " << ts->m_FontSize << " Tf\n";
  if (ts->m_CharSpace != 0) buf << ts->m_CharSpace << " Tc ";
  if (ts->m_WordSpace != 0) buf << ts->m_WordSpace << " Tw ";
  // Tz takes percent, so a scale of 0.5 is written as 50.
  if (ts->m_HorzScale != 1.0f) buf << ts->m_HorzScale * 100 << " Tz ";
  if (ts->m_Rise != 0) buf << ts->m_Rise << " Ts ";
  int mode = bClip ? PDFTEXT_CLIP : ts->m_TextMode;
  // Modes 4 to 7 are modes 0 to 3 with clipping added, so 6 becomes 2, fill and stroke.
  if (!bClip && mode >= PDFTEXT_FILL_CLIP) mode -= 4;  // the clip itself lives in the clip path
  if (mode) buf << mode << " Tr ";
  const CFX_Matrix tm = pText->GetTextMatrix();
  // Tm replaces the text matrix, so texts that share a BT do not depend on each other's position.
  buf << tm.a << " " << tm.b << " " << tm.c << " " << tm.d << " " << tm.e << " " << tm.f << " Tm\n";
  const std::vector<DWORD>& codes = pText->GetCharCodes();
  const std::vector<float>& pos = pText->GetCharPositions();
  buf << "[";
  CFX_ByteString run;
  for (size_t i = 0; i < codes.size(); ++i) {
    // This code marks an adjustment, not a character, and pos holds its value at the same index.
    // The characters gathered so far go out first, so A, an adjustment of -120 and B give an array
    // such as [(A)-120(B)].
    if (codes[i] == PDF_TEXT_KERNING) {
      buf << PDF_EncodeString(std::string_view(run.c_str(), run.GetLength())) << pos[i];
      run = CFX_ByteString();
      continue;
    }
    PDF_AppendCharCode(ts->m_pFont, pFontDict, codes[i], &run);
  }
  if (!run.IsEmpty()) buf << PDF_EncodeString(std::string_view(run.c_str(), run.GetLength()));
  buf << "]TJ\n";
}

void CPDF_ContentGenerator::WritePath(CFX_ByteTextBuf& buf, const CPDF_PathObject* pPath) {
  if (!pPath->m_Matrix.IsIdentity()) WriteMatrix(buf, pPath->m_Matrix);
  WritePathData(buf, pPath->m_Path);
  // A path has to end with a painting operator. With neither fill nor stroke, n ends it without
  // drawing.
  if (pPath->m_bStroke)
    buf << (pPath->m_FillType == PDFFILL_ALTERNATE ? "B*\n" : pPath->m_FillType == PDFFILL_WINDING ? "B\n" : "S\n");
  else
    buf << (pPath->m_FillType == PDFFILL_ALTERNATE ? "f*\n" : pPath->m_FillType == PDFFILL_WINDING ? "f\n" : "n\n");
}

void CPDF_ContentGenerator::WriteImage(CFX_ByteTextBuf& buf, const CPDF_ImageObject* pImage) {
  CPDF_Stream* pStream = pImage->GetStream();
  if (!pStream) return;
  // PDF draws an image into the unit square, so the matrix carries size and place: 200 0 0 100 50
  // 60 cm gives a 200 by 100 image at (50,60).
  WriteMatrix(buf, pImage->m_Matrix);
  if (pImage->IsInline()) {
    WriteInlineImage(buf, pStream);
    return;
  }
  buf << "/" << PDF_NameEncode(RealizeResource(pStream, "XObject").c_str()) << " Do\n";
}

namespace {
// Gives the short form of a dictionary key that inline images allow. A key not in the table comes
// back unchanged.
CFX_ByteString AbbreviateKey(const CFX_ByteString& key) {
  static const char* const kKeys[][2] = {{"BitsPerComponent", "BPC"}, {"ColorSpace", "CS"}, {"Decode", "D"},
                                         {"DecodeParms", "DP"}, {"Filter", "F"}, {"Height", "H"},
                                         {"ImageMask", "IM"}, {"Interpolate", "I"}, {"Width", "W"}};
  for (const auto& k : kKeys)
    if (key == k[0]) return k[1];
  return key;
}
CFX_ByteString AbbreviateName(const CFX_ByteString& name) {
  static const char* const kNames[][2] = {{"DeviceGray", "G"}, {"DeviceRGB", "RGB"}, {"DeviceCMYK", "CMYK"},
                                          {"Indexed", "I"}, {"ASCIIHexDecode", "AHx"}, {"ASCII85Decode", "A85"},
                                          {"LZWDecode", "LZW"}, {"FlateDecode", "Fl"}, {"RunLengthDecode", "RL"},
                                          {"CCITTFaxDecode", "CCF"}, {"DCTDecode", "DCT"}};
  for (const auto& k : kNames)
    if (name == k[0]) return k[1];
  return name;
}
// Shortens names in place, also inside nested arrays, so it must be given a copy: [/Indexed
// /DeviceRGB] becomes [/I /RGB]. Dictionaries are not entered.
void AbbreviateValue(CPDF_Object* pObj) {
  if (!pObj) return;
  if (pObj->IsName()) pObj->AsName()->SetString(AbbreviateName(pObj->AsName()->GetString()));
  else if (pObj->IsArray())
    for (DWORD i = 0; i < pObj->AsArray()->GetCount(); ++i) AbbreviateValue(pObj->AsArray()->GetElement(i));
}
}  // namespace

void CPDF_ContentGenerator::WriteInlineImage(CFX_ByteTextBuf& buf, const CPDF_Stream* pStream) {
  buf << "BI";
  CPDF_Dictionary* pDict = pStream->GetDict();
  for (const CFX_ByteString& key : pDict->GetKeys()) {
    // These keys describe a stream object, which the inline form is not.
    if (key == "Type" || key == "Subtype" || key == "Length") continue;
    // The copy keeps the short names out of the image's own dictionary.
    std::unique_ptr<CPDF_Object, CPDF_ObjectDeleter> value(pDict->GetElement(key.c_str())->Clone());
    AbbreviateValue(value.get());
    std::string text;
    PDF_AppendObjectText(value.get(), &text, FALSE);
    buf << " /" << PDF_NameEncode(AbbreviateKey(key).c_str()) << " " << text;
  }
  // One white-space character has to follow ID; the next byte already belongs to the image.
  buf << " ID\n";
  std::vector<BYTE> raw;
  // The data goes out as stored, still encoded, which fits the filter entry written with the other
  // keys.
  pStream->GetRawData(&raw);
  buf.AppendBlock(raw.data(), static_cast<FX_STRSIZE>(raw.size()));
  buf << "\nEI\n";
}

void CPDF_ContentGenerator::WriteShading(CFX_ByteTextBuf& buf, const CPDF_ShadingObject* pShading) {
  if (!pShading->m_pShading) return;
  // The matrix places the shading's coordinates. Its extent comes from the clip in force, as sh
  // paints all of that area.
  WriteMatrix(buf, pShading->m_Matrix);
  buf << "/" << PDF_NameEncode(RealizeResource(pShading->m_pShading, "Shading").c_str()) << " sh\n";
}

void CPDF_ContentGenerator::WriteForm(CFX_ByteTextBuf& buf, const CPDF_FormObject* pForm) {
  if (!pForm->m_pForm || !pForm->m_pForm->GetFormStream()) return;
  CPDF_Stream* pStream = pForm->m_pForm->GetFormStream();
  // A new form's stream becomes the document's (a copy would part from the
  // form object's own content).
  if (!pStream->GetObjNum() && m_pDocument) m_pDocument->AddIndirectObject(pStream);
  // Do applies the form's own Matrix, so only the matrix of the form object is written here.
  WriteMatrix(buf, pForm->m_FormMatrix);
  buf << "/" << PDF_NameEncode(RealizeResource(pForm->m_pForm->GetFormStream(), "XObject").c_str()) << " Do\n";
}
