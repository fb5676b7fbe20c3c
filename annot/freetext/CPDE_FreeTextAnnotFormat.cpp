// The format operations of the free-text kind handlers and the notify the
// format tools call them through.

#include <cmath>

#include "annot/framework/annot_utilities.h"
#include "annot/freetext/CPDE_FreeTextAnnot.h"
#include "annot/freetext/CPDE_FreeTextAnnotBaseAnnotHandler.h"
#include "annot/freetext/CPDE_FreeTextAnnotEdit.h"
#include "annot/freetext/CPDE_FreeTextAnnotEditEx.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "annot/freetext/CPDE_FreeTextAnnotNotify.h"
#include "annot/freetext/CPDE_FreeTextAnnotUndo.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "api/IPDE_Undo.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "platform/ui/window_functions.h"
#include "text/engine/IFX_Edit.h"

namespace {

void Push(IPDE_App* pApp, IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem) {
  if (IPDE_Undo* pUndo = GetUndo(pApp))
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
}

IPDE_PEDocument* DocOf(CPDE_FreeTextAnnot* pAnnot) {
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  return pPage ? pPage->GetDocument() : nullptr;
}

using Handler = CPDE_FreeTextAnnotBaseAnnotHandler;

// A change the tool bars report goes to the handler; the keyboard then goes
// back to the page view.
template <typename... Params, typename... Args>
void Forward(Handler* pHandler, void (Handler::*set)(Params...), Args&&... args) {
  // A notify made without a handler passes nothing on.
  if (!pHandler)
    return;
  (pHandler->*set)(std::forward<Args>(args)...);
  pHandler->RefocusPageView();
}

}  // namespace

template <typename UndoItem, typename Change>
void CPDE_FreeTextAnnotBaseAnnotHandler::ChangeEdited(CPDE_FreeTextAnnot* pAnnot, Change change) {
  auto* pItem = new UndoItem(pAnnot->GetPage(), pAnnot);
  change(pAnnot);
  pAnnot->UpdateAppearance(0, m_pEditor.get());
  DocOf(pAnnot)->SetModified();
  RefreshAnnotPanels(pAnnot);
  Invalidate(m_pEditor->GetPageView(), GetViewBBox(m_pEditor->GetPageView(), pAnnot));
  pItem->CaptureNew(pAnnot);
  Push(m_pApp, DocOf(pAnnot), pItem);
}

template <typename UndoItem, typename Change>
void CPDE_FreeTextAnnotBaseAnnotHandler::ChangeSelected(IPDE_PEDocument* pDoc, CPDE_FreeTextAnnot* pAnnot,
                                                        IPDE_PageView* pView, Change change) {
  auto* pItem = new UndoItem(pAnnot->GetPage(), pAnnot);
  change(pAnnot);
  pAnnot->ResetAppearance();
  pDoc->SetModified();
  pItem->CaptureNew(pAnnot);
  Push(m_pApp, pDoc, pItem);
  RefreshAnnotPanels(pAnnot);
  Invalidate(pView, GetViewBBox(pView, pAnnot));
}

bool CPDE_FreeTextAnnotBaseAnnotHandler::RichTextStep() {
  CPDE_FreeTextAnnot* pAnnot = m_pEditor ? m_pEditor->GetAnnot() : nullptr;
  CPDF_Dictionary* pDict = pAnnot ? pAnnot->GetAnnotDict() : nullptr;
  if (!pDict || !pDict->KeyExist("RC"))
    return false;
  if (pDict->GetUnicodeText("RC").IsEmpty()) {
    pAnnot->SetRichContents(m_pEditor->GetRichText());
    m_pEditor->FitAnnotToContent();
  }
  return true;
}

void CPDE_FreeTextAnnotBaseAnnotHandler::AfterTextFormat() {
  if (!m_pEditor)
    return;
  m_pEditor->SetChanged(1);
  if (IPDE_PEDocument* pDoc = m_pEditor->GetDocument())
    pDoc->SetModified();
  RefreshAnnotPanels(m_pEditor->GetAnnot());
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetFontName(const CFX_ByteString& name) {
  if (!m_pEditor || !m_pModule)
    return;
  m_pModule->GetFreeTextFormat()->fontName = CFX_WideString::FromUTF8(name.AsStringView());
  m_pEditor->GetEditWnd()->SetRichFontIndex(&name);
  AfterTextFormat();
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetBold(int bBold) {
  if (!m_pEditor || !m_pModule)
    return;
  m_pModule->GetFreeTextFormat()->bBold = bBold;
  m_pEditor->GetEditWnd()->SetRichTextBold(bBold != 0);
  AfterTextFormat();
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetItalic(int bItalic) {
  if (!m_pEditor || !m_pModule)
    return;
  m_pModule->GetFreeTextFormat()->bItalic = bItalic;
  m_pEditor->GetEditWnd()->SetRichTextItalic(bItalic != 0);
  AfterTextFormat();
}

// The text formats compared with a value: applied when it differs, or
// always for rich text.
#define FT_TEXT_FORMAT(compare, store, apply)             \
  if (!m_pEditor || !m_pModule)                            \
    return;                                                \
  FreeTextFormat* f = m_pModule->GetFreeTextFormat();      \
  const bool bDiffers = (compare);                         \
  store;                                                   \
  const bool bAlways = RichTextStep();                     \
  if (bDiffers || bAlways) {                               \
    CPDE_FreeTextAnnotEditEx* pWnd = m_pEditor->GetEditWnd(); \
    apply;                                                 \
    AfterTextFormat();                                     \
  }

void CPDE_FreeTextAnnotBaseAnnotHandler::SetFontSize(float size) {
  FT_TEXT_FORMAT(std::fabs(m_pEditor->GetAnnot()->GetFontSize() - size) > 0.0001f, f->fFontSize = size,
                 pWnd->SetRichFontSize(size))
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetTextColor(COLORREF color) {
  FT_TEXT_FORMAT(m_pEditor->GetAnnot()->ReadTextColor() != color, f->textColor = color,
                 pWnd->SetRichTextColor(color))
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetCharSpace(float space) {
  FT_TEXT_FORMAT(f->fCharSpace != space, f->fCharSpace = space, pWnd->SetRichTextCharSpace(space))
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetHorzScale(int nScale) {
  FT_TEXT_FORMAT(f->nHorzScale != nScale, f->nHorzScale = nScale, pWnd->SetRichTextHorzScale(nScale);
                 m_pEditor->GetAnnot()->UpdateAppearance(1, m_pEditor.get()))
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetLineLeading(float leading) {
  FT_TEXT_FORMAT(f->fLineLeading != leading, f->fLineLeading = leading, pWnd->SetRichTextLineLeading(leading))
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetScriptMode(int nMode) {
  FT_TEXT_FORMAT(f->nScriptType != nMode, f->nScriptType = nMode, pWnd->SetRichTextScript(nMode))
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetStrikeout(int bOn) {
  FT_TEXT_FORMAT(f->bStrikeout != bOn, f->bStrikeout = bOn, pWnd->SetRichTextCrossout(bOn != 0))
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetUnderline(int bOn) {
  FT_TEXT_FORMAT(f->bUnderline != bOn, f->bUnderline = bOn, pWnd->SetRichTextUnderline(bOn != 0))
}

#undef FT_TEXT_FORMAT

void CPDE_FreeTextAnnotBaseAnnotHandler::SetAlign(int nAlign) {
  if (!m_pEditor || !m_pModule)
    return;
  CPDE_FreeTextAnnotEditEx* pWnd = m_pEditor->GetEditWnd();
  IFX_Edit* pEdit = pWnd ? pWnd->GetEdit() : nullptr;
  CPDE_FreeTextAnnot* pAnnot = m_pEditor->GetAnnot();
  if (!pEdit || !pAnnot)
    return;
  FreeTextFormat* f = m_pModule->GetFreeTextFormat();
  pEdit->BeginGroupUndo(u"Change Text Align");
  const CFX_FloatRect oldPlate = pEdit->GetPlateRect();
  const int nOld = f->nAlign;
  f->nAlign = nAlign;
  const bool bAlways = RichTextStep();
  if (nOld != nAlign || bAlways) {
    const CFX_PointF scroll = pWnd->GetScrollPos();
    int nStart = 0;
    int nEnd = 0;
    m_pEditor->GetSel(nStart, nEnd);
    const bool bTypewriter = pAnnot->GetKind() == CPDE_FreeTextAnnot::kTypewriter;
    if (bTypewriter) {
      f->nAlign = nOld;
      m_pEditor->FitAnnotToContent();
      f->nAlign = nAlign;
      m_pEditor->SelectAll();
    }
    pWnd->SetRichTextAlignment(nAlign);
    if (bTypewriter) {
      // The anchor moves to the side the text now keeps to.
      m_pEditor->SetAlignment(nAlign);
      pAnnot->SetAlignment(nAlign);
      m_pEditor->ApplyTextArea();
      pEdit->AddUndoItem(new CPDE_FreeTextAnnotUndo_PlateRect(m_pEditor.get(), m_pModule, u"Change Text Align",
                                                              oldPlate, pEdit->GetPlateRect(), nOld, nAlign));
    } else {
      m_pEditor->ApplyTextArea();
    }
    pWnd->SetVisible(true);
    pWnd->SetScrollPos(scroll);
    m_pEditor->SetSel(nStart, nEnd);
    AfterTextFormat();
    if (IPDE_PEDocument* pDoc = m_pEditor->GetDocument())
      pDoc->InvalidateOtherViews(nullptr);
  }
  pEdit->EndGroupUndo();
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetWritingDirection(int nDirection) {
  if (!m_pEditor || !m_pModule)
    return;
  CPDE_FreeTextAnnotEditEx* pWnd = m_pEditor->GetEditWnd();
  IFX_Edit* pEdit = pWnd ? pWnd->GetEdit() : nullptr;
  if (!pEdit)
    return;
  FreeTextFormat* f = m_pModule->GetFreeTextFormat();
  pEdit->BeginGroupUndo(u"Change Writting Direction");
  const bool bDiffers = f->nWritingDirection != nDirection;
  f->nWritingDirection = nDirection;
  if (RichTextStep() || bDiffers) {
    pWnd->SetDirectionRTL(nDirection == 1,
                          m_pEditor->GetAnnot()->GetKind() == CPDE_FreeTextAnnot::kTypewriter);
    AfterTextFormat();
  }
  pEdit->EndGroupUndo();
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetBorderColor(COLORREF color) {
  if (!m_pEditor) {
    SetBorderColorOfSelection(color);
    return;
  }
  CPDE_FreeTextAnnot* pAnnot = m_pEditor->GetAnnot();
  if (m_pModule)
    m_pModule->GetFreeTextFormat()->borderColor = color;
  RichTextStep();
  if (pAnnot->ReadTextColor() == color)
    return;
  ChangeEdited<CPDE_FreeTextAnnotUndo_BorderColor>(pAnnot, [&](CPDE_FreeTextAnnot* p) {
    p->SetModDate(CPDE_DateTime());
    p->WriteTextColor(color);
  });
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetFillColor(COLORREF color, int bNoFill) {
  if (!m_pEditor) {
    SetFillColorOfSelection(color, bNoFill);
    return;
  }
  CPDE_FreeTextAnnot* pAnnot = m_pEditor->GetAnnot();
  if (m_pModule) {
    m_pModule->GetFreeTextFormat()->fillColor = color;
    m_pModule->GetFreeTextFormat()->bNoFill = bNoFill;
  }
  COLORREF current = 0;
  const bool bHas = pAnnot->QueryFillColor(current);
  if ((bNoFill != 0) == !bHas && (bNoFill || current == color))
    return;
  ChangeEdited<CPDE_FreeTextAnnotUndo_FillColor>(pAnnot, [&](CPDE_FreeTextAnnot* p) {
    p->SetModDate(CPDE_DateTime());
    p->SetInteriorColor(color, bNoFill ? 1 : 0);
  });
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetOpacity(int nPercent) {
  if (!m_pEditor) {
    SetOpacityOfSelection(nPercent);
    return;
  }
  CPDE_FreeTextAnnot* pAnnot = m_pEditor->GetAnnot();
  if (pAnnot->GetOpacityPercent() == nPercent)
    return;
  auto* pItem = new CPDE_FreeTextAnnotUndo_Opacity(pAnnot->GetPage(), pAnnot);
  pAnnot->SetOpacity(nPercent);
  RefreshAnnotPanels(pAnnot);
  Invalidate(m_pEditor->GetPageView(), GetViewBBox(m_pEditor->GetPageView(), pAnnot));
  pAnnot->SetModDate(CPDE_DateTime());
  DocOf(pAnnot)->SetModified();
  pItem->CaptureNew(pAnnot);
  Push(m_pApp, DocOf(pAnnot), pItem);
}

namespace {

// Each selected free-text annotation of the active document with its page
// view in the active view.
template <typename Fn>
void ForEachSelected(IPDE_App* pApp, Fn fn) {
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return;
  IPDE_DocView* pDocView = pDoc->GetActiveDocView();
  std::vector<CPDE_FreeTextAnnot*> annots;
  for (int i = 0; i < pDoc->CountSelectedAnnots(); ++i)
    if (auto* p = dynamic_cast<CPDE_FreeTextAnnot*>(pDoc->GetSelectedAnnot(i)))
      annots.push_back(p);
  for (CPDE_FreeTextAnnot* p : annots) {
    IPDE_PageView* pView = pDocView && p->GetPage() ? p->GetPage()->GetPageView(pDocView) : nullptr;
    fn(pDoc, p, pView);
  }
  pDoc->InvalidateOtherViews(nullptr);
}

}  // namespace

void CPDE_FreeTextAnnotBaseAnnotHandler::SetBorderColorOfSelection(COLORREF color) {
  ForEachSelected(m_pApp, [&](IPDE_PEDocument* pDoc, CPDE_FreeTextAnnot* p, IPDE_PageView* pView) {
    if (p->GetKind() == CPDE_FreeTextAnnot::kTypewriter)
      return;
    if (m_pModule)
      m_pModule->GetFreeTextFormat()->borderColor = color;
    if (p->ReadTextColor() == color)
      return;
    ChangeSelected<CPDE_FreeTextAnnotUndo_BorderColor>(pDoc, p, pView, [&](CPDE_FreeTextAnnot* a) {
      a->SetModDate(CPDE_DateTime());
      a->WriteTextColor(color);
    });
  });
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetFillColorOfSelection(COLORREF color, int bNoFill) {
  ForEachSelected(m_pApp, [&](IPDE_PEDocument* pDoc, CPDE_FreeTextAnnot* p, IPDE_PageView* pView) {
    if (p->GetKind() == CPDE_FreeTextAnnot::kTypewriter)
      return;
    if (m_pModule) {
      m_pModule->GetFreeTextFormat()->fillColor = color;
      m_pModule->GetFreeTextFormat()->bNoFill = bNoFill;
    }
    ChangeSelected<CPDE_FreeTextAnnotUndo_FillColor>(pDoc, p, pView, [&](CPDE_FreeTextAnnot* a) {
      a->SetModDate(CPDE_DateTime());
      a->SetInteriorColor(color, bNoFill ? 1 : 0);
    });
  });
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetOpacityOfSelection(int nPercent) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (!pDoc)
    return;
  if (pUndo)
    pUndo->BeginGroup(pDoc, u"Change Opacity", 1);
  ForEachSelected(m_pApp, [&](IPDE_PEDocument* pD, CPDE_FreeTextAnnot* p, IPDE_PageView* pView) {
    ChangeSelected<CPDE_FreeTextAnnotUndo_Opacity>(pD, p, pView, [&](CPDE_FreeTextAnnot* a) {
      a->SetOpacity(nPercent);
      a->SetModDate(CPDE_DateTime());
    });
  });
  if (pUndo)
    pUndo->EndGroup(pDoc, 0);
}

void CPDE_FreeTextAnnotBaseAnnotHandler::PushFormatToTools(CPDE_FreeTextAnnot* pAnnot) {
  IPDE_FormatTools* pTools = GetFormatTools(m_pApp);
  if (!pTools || !pAnnot || !m_pModule)
    return;
  FreeTextFormat* f = m_pModule->GetFreeTextFormat();
  const bool bTypewriter = pAnnot->GetKind() == CPDE_FreeTextAnnot::kTypewriter;
  if (!bTypewriter) {
    pTools->EnableControl(4, 1);
    pTools->EnableControl(5, 1);
  }
  for (int control : {18, 19, 20})
    pTools->SetControlState(control, 1);
  CFX_WideString name = f->fontName.IsEmpty() ? CFX_WideString(u"Helvetica") : f->fontName;
  if (IPDE_Toolbar* pToolbar = GetToolbarService(m_pApp))
    pToolbar->GetSysFont();
  if (pTools->SelectFontName(name) == -1) {
    std::vector<CFX_WideString>& list = m_pModule->GetFontList();
    if (std::find(list.begin(), list.end(), name) == list.end())
      list.push_back(name);
    pTools->SetFontNames(list);
  }
  pTools->SetFontName(name);
  pTools->SetFontSize(f->fFontSize);
  pTools->SetBold(f->bBold, 1);
  pTools->SetItalic(f->bItalic, 1);
  pTools->SetTextColor(f->textColor);
  pTools->SetBorderColor(pAnnot->ReadTextColor(), 0);
  pTools->SetCharSpace(f->fCharSpace);
  pTools->SetHorzScale(f->nHorzScale);
  pTools->SetLineLeading(f->fLineLeading);
  COLORREF fill = 0xFFFFFF;
  const bool bHas = pAnnot->QueryFillColor(fill);
  pTools->SetFillColor(bHas ? fill : 0xFFFFFF, bHas ? 0 : 1);
  CPDF_Dictionary* pDict = pAnnot->GetAnnotDict();
  if (bTypewriter && pDict && !pDict->KeyExist("RC")) {
    f->nAlign = pAnnot->GetAlignment();
    pTools->SetAlign(f->nAlign);
  }
}

void CPDE_FreeTextAnnotBaseAnnotHandler::AttachFormatTools() {
  if (!m_pFormatNotify)
    m_pFormatNotify = std::make_unique<CPDE_FreeTextAnnotFormatToolsNotify>(m_pApp, this);
  if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp))
    pTools->SetNotify(m_pFormatNotify.get());
  if (!m_pPropertyNotify)
    m_pPropertyNotify = std::make_unique<CPDE_FreeTextAnnotPropertyTools_Notify>(m_pApp, this);
  if (IPDE_PropertyTools* pProperty = GetPropertyTools(m_pApp)) {
    if (pProperty->GetNotify() != m_pPropertyNotify.get())
      m_pPrevPropertyNotify = pProperty->GetNotify();
    pProperty->SetNotify(m_pPropertyNotify.get());
  }
}

void CPDE_FreeTextAnnotBaseAnnotHandler::DetachTools() {
  IPDE_FormatTools* pTools = GetFormatTools(m_pApp);
  if (pTools && m_pFormatNotify && pTools->GetNotify() == m_pFormatNotify.get())
    pTools->SetNotify(nullptr);
  IPDE_PropertyTools* pProperty = GetPropertyTools(m_pApp);
  if (pProperty && m_pPropertyNotify && pProperty->GetNotify() == m_pPropertyNotify.get()) {
    pProperty->SetNotify(m_pPrevPropertyNotify);
    m_pPrevPropertyNotify = nullptr;
  }
}

void CPDE_FreeTextAnnotBaseAnnotHandler::FollowSelection(CPDE_FreeTextAnnot* pAnnot) {
  if (!pAnnot || m_pEditor)
    return;
  if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp)) {
    // Pushing the values must not echo back.
    pTools->SetNotify(nullptr);
    PushFormatToTools(pAnnot);
    pTools->Enable(pAnnot->IsModifiable() ? 1 : 0);
  }
  if (IPDE_PropertyTools* pProperty = GetPropertyTools(m_pApp))
    pProperty->SetOpacity(pAnnot->GetOpacityPercent());
  AttachFormatTools();
}

void CPDE_FreeTextAnnotBaseAnnotHandler::LeaveSelection() {
  if (m_pEditor)
    return;
  IPDE_FormatTools* pTools = GetFormatTools(m_pApp);
  if (pTools && m_pFormatNotify && pTools->GetNotify() == m_pFormatNotify.get())
    pTools->Enable(0);
  DetachTools();
}

void CPDE_FreeTextAnnotBaseAnnotHandler::RefocusPageView() {
  if (!m_pEditor || !m_pApp)
    return;
  IPDE_PEDocument* pDoc = m_pEditor->GetDocument();
  if (!pDoc)
    return;
  m_pApp->ActivateDocument(pDoc);
  IPDE_PageView* pView = m_pEditor->GetPageView();
  IPDE_DocView* pDocView = pView ? pView->GetDocView() : nullptr;
  if (HWND hViewer = pDocView ? pDocView->GetViewerWindow() : nullptr)
    platform::SetFocus(hViewer);
}

// ---------------------------------------------------------------------------
// The notify

void CPDE_FreeTextAnnotFormatToolsNotify::OnFontChanged(CFX_WideString fontName, CFX_WideString altName) {
  (void)altName;
  if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp)) {
    pTools->SetNotify(nullptr);
    pTools->SetNotify(this);
  }
  Forward(m_pHandler, &Handler::SetFontName, fontName.UTF8Encode());
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnFontSizeChanged(float size) {
  Forward(m_pHandler, &Handler::SetFontSize, size);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnTextColorChanged(COLORREF color) {
  Forward(m_pHandler, &Handler::SetTextColor, color);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnBorderColorChanged(COLORREF color, int bPresent) {
  (void)bPresent;
  Forward(m_pHandler, &Handler::SetBorderColor, color);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnFillColorChanged(COLORREF color, int bPresent) {
  Forward(m_pHandler, &Handler::SetFillColor, color, bPresent ? 0 : 1);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnBoldChanged(int bBold, int bValid) {
  (void)bValid;
  if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp))
    pTools->SetBold(bBold, 1);
  Forward(m_pHandler, &Handler::SetBold, bBold);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnItalicChanged(int bItalic, int bValid) {
  (void)bValid;
  if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp))
    pTools->SetItalic(bItalic, 1);
  Forward(m_pHandler, &Handler::SetItalic, bItalic);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnAlignChanged(int nAlign) {
  Forward(m_pHandler, &Handler::SetAlign, nAlign);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnCharSpaceChanged(float space) {
  Forward(m_pHandler, &Handler::SetCharSpace, space);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnHorzScaleChanged(int nScale) {
  Forward(m_pHandler, &Handler::SetHorzScale, nScale);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnLineLeadingChanged(float leading) {
  Forward(m_pHandler, &Handler::SetLineLeading, leading);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnUnderlineChanged(int bUnderline) {
  Forward(m_pHandler, &Handler::SetUnderline, bUnderline);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnStrikeoutChanged(int bStrikeout) {
  Forward(m_pHandler, &Handler::SetStrikeout, bStrikeout);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnSuperscriptChanged(int bSuperscript) {
  Forward(m_pHandler, &Handler::SetScriptMode, bSuperscript ? 1 : 0);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnSubscriptChanged(int bSubscript) {
  Forward(m_pHandler, &Handler::SetScriptMode, bSubscript == 1 ? 2 : 0);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnWritingDirectionChanged(int nDirection) {
  Forward(m_pHandler, &Handler::SetWritingDirection, nDirection);
}

void CPDE_FreeTextAnnotFormatToolsNotify::OnOpacityChanged(int nOpacity) {
  Forward(m_pHandler, &Handler::SetOpacity, nOpacity);
}

void CPDE_FreeTextAnnotPropertyTools_Notify::OnOpacityChanged(int nOpacity) {
  (void)m_pApp;
  Forward(m_pHandler, &Handler::SetOpacity, nOpacity);
}
