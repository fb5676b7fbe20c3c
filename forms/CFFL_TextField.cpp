#include "forms/CFFL_TextField.h"

#include "annot/framework/CPDE_AnnotSpellCheck.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "forms/CBF_Widget.h"
#include "forms/CFFL_AutoComplete.h"
#include "forms/CFFL_IFormFiller.h"
#include "forms/CFFL_Module.h"
#include "forms/CFFL_UndoItem_TextField.h"
#include "forms/widget_appearance.h"
#include "text/controls/CPWL_Edit.h"
#include "text/controls/FieldActionData.h"
#include "text/controls/pwl_wnd_constants.h"
#include "text/engine/IFX_Edit.h"

namespace {

CFX_WideString Squeezed(const CFX_WideString& text) {
  CFX_WideString out;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n')
      out += text[i];
  }
  out.TrimLeft(u' ');
  out.TrimRight(u' ');
  return out;
}

}  // namespace

bool IsRichValueStale(const CFX_WideString& rich, const CFX_WideString& value) {
  return Squeezed(IFX_Edit::RichTextToPlainText(rich)) != Squeezed(value);
}

CFFL_TextField::CFFL_TextField(IPDE_App* pApp, CBF_Widget* pWidget)
    : CFFL_FormFiller(pApp, pWidget), m_pAutoComplete(GetAutoComplete(pApp)) {}

CFFL_TextField::~CFFL_TextField() {
  // The controls call this object's interfaces while they go.
  DestroyAllControls();
}

CPWL_Edit* CFFL_TextField::GetEdit(IPDE_PageView* pPageView, bool bCreate) {
  return static_cast<CPWL_Edit*>(GetControl(pPageView, bCreate));
}

// ---------------------------------------------------------------------------
// The control

void CFFL_TextField::BuildCreateParams(CPWL_CreateParam& cp) {
  CFFL_FormFiller::BuildCreateParams(cp);
  const DWORD flags = static_cast<DWORD>(m_pWidget->GetFieldFlags());
  if (flags & FORMTEXT_PASSWORD)
    cp.flags |= PWL_EDIT_PASSWORD;
  if (!(flags & FORMTEXT_DONOTSPELLCHECK)) {
    cp.flags |= PWL_EDIT_SPELLCHECK;
    if (!m_pSpellCheck)
      m_pSpellCheck = std::make_unique<CPDE_AnnotSpellCheck>(m_pApp, u"FormFiller");
    cp.spellCheck = m_pSpellCheck.get();
  }
  if (flags & FORMTEXT_MULTILINE) {
    cp.flags |= PWL_EDIT_MULTILINE | PWL_EDIT_AUTORETURN | PWL_EDIT_TOP;
    if (!(flags & FORMTEXT_DONOTSCROLL))
      cp.flags |= PWL_STYLE_VSCROLL | PWL_EDIT_AUTOSCROLL;
  } else {
    cp.flags |= PWL_EDIT_MIDDLE;
    if (!(flags & FORMTEXT_DONOTSCROLL))
      cp.flags |= PWL_EDIT_AUTOSCROLL;
  }
  if (flags & FORMTEXT_COMB)
    cp.flags |= PWL_EDIT_COMB;
  if (flags & FORMTEXT_RICHTEXT)
    cp.flags |= PWL_EDIT_RICH;
  cp.flags |= PWL_EDIT_UNDO;
  switch (m_pWidget->GetAlignment()) {
    case 1: cp.flags |= PWL_EDIT_CENTER; break;
    case 2: cp.flags |= PWL_EDIT_RIGHT; break;
    default: cp.flags |= PWL_EDIT_LEFT; break;
  }
  if (IsDirectionSettingRTL(m_pApp))
    cp.flags |= PWL_STYLE_RTL;
  cp.focusHandler = this;
  IPDE_PEDocument* pDoc = GetDocument();
  if (pDoc && pDoc->GetDocumentKind() == 2)
    cp.xfa = 1;
}

CPWL_Wnd* CFFL_TextField::CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) {
  auto* pEdit = new CPWL_Edit;
  pEdit->Create(cp);
  CPDF_FormControl* pControl = m_pWidget->GetFormControl();
  CPDF_FormField* pField = pControl ? pControl->GetField() : nullptr;
  CFX_FloatRect rect = m_pWidget->GetAnnotRect();
  float w = rect.Width(), h = rect.Height();
  int rotation = pControl ? pControl->GetRotation() % 360 : 0;
  if (rotation < 0)
    rotation = -rotation;
  if (rotation == 90 || rotation == 270)
    std::swap(w, h);
  const int style = m_pWidget->GetBorderStyle();
  float border = static_cast<float>(m_pWidget->GetBorderWidth());
  if (style == 2 || style == 3)
    border *= 2;
  CFX_FloatRect client(border, border, w - border, h - border);
  const DWORD flags = static_cast<DWORD>(m_pWidget->GetFieldFlags());
  if ((flags & FORMTEXT_MULTILINE) && pEdit->GetEdit()) {
    IPDE_PEDocument* pDoc = GetDocument();
    if (pPageView && pDoc && pDoc->GetDocumentKind() != 0) {
      pEdit->GetEdit()->SetPlateRect(CFX_FloatRect(0, 0, w, h), 1, 0);
    } else {
      float fontSize = m_pWidget->GetFontSize();
      if (fontSize <= 0)
        fontSize = 8.0f;
      if (client.Height() - (fontSize + 1) > 1) {
        CFX_FloatRect plate = client;
        plate.left += border;
        plate.top -= fontSize * 0.25f + border;
        if (plate.Height() - (fontSize + 1) <= 1)
          plate.top += border;
        if (plate.Height() - (fontSize + 1) < 1)
          plate = client;
        pEdit->GetEdit()->SetPlateRect(plate, 0, 0);
      }
    }
  }
  if (CFFL_IFormFiller* pFormFiller = GetFormFiller())
    pEdit->SetFillerNotify(pFormFiller);
  const int nMaxLen = m_pWidget->GetMaxLen();
  if (nMaxLen > 0) {
    if (pEdit->HasFlag(PWL_EDIT_COMB)) {
      pEdit->SetCharArray(nMaxLen);
      pEdit->SetAlignFormatV(1, true);
    } else {
      pEdit->SetLimitChar(nMaxLen);
    }
  }
  if (m_pWidget->IsRichText() && pField) {
    const CFX_WideString value = m_pWidget->GetValue();
    CFX_WideString text = pField->GetRichTextString();
    if (text.IsEmpty())
      text = value;
    if (IsRichValueStale(text, GetFieldValueText(pField)))
      text = GetFieldValueText(pField);
    pEdit->SetRichTextXML(text, pField->GetDefaultStyle(), 1);
  } else {
    pEdit->SetText(m_pWidget->GetValue());
  }
  return pEdit;
}

// ---------------------------------------------------------------------------
// Events

int CFFL_TextField::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                const PDE_Point& point) {
  const int result = CFFL_FormFiller::OnLButtonUp(pPageView, pAnnot, nFlags, point);
  if (CPWL_Edit* pEdit = GetEdit(pPageView, false); pEdit && m_pAutoComplete)
    m_pAutoComplete->Attach(m_pWidget, pPageView, pEdit);
  return result;
}

int CFFL_TextField::OnSetFocus(CReader_Annot* pAnnot) {
  CFFL_FormFiller::OnSetFocus(pAnnot);
  IPDE_PageView* pPageView = GetCurPageView();
  CPWL_Edit* pEdit = GetEdit(pPageView, false);
  if (pEdit && CFFL_IFormFiller::IsLastMessageKeyboard())
    pEdit->SelectAll();
  if (pEdit && m_pAutoComplete)
    m_pAutoComplete->Attach(m_pWidget, pPageView, pEdit);
  return 1;
}

int CFFL_TextField::OnKillFocus(CReader_Annot* pAnnot) {
  // The commit may run scripts that delete this filler.
  CFFL_AutoComplete* pAutoComplete = m_pAutoComplete;
  const int result = CFFL_FormFiller::OnKillFocus(pAnnot);
  if (pAutoComplete)
    pAutoComplete->Detach();
  return result;
}

int CFFL_TextField::OnKeyDown(CReader_Annot* pAnnot, UINT nKey, UINT nFlags) {
  IPDE_PageView* pPageView = GetCurPageView();
  if (m_bActive && m_pAutoComplete && pPageView &&
      m_pAutoComplete->OnKeyDown(pPageView->GetDocView(), nKey))
    return 1;
  return CFFL_FormFiller::OnKeyDown(pAnnot, nKey, nFlags);
}

int CFFL_TextField::OnKeyUp(CReader_Annot* pAnnot, UINT nKey, UINT nFlags) {
  IPDE_PageView* pPageView = GetCurPageView();
  if (m_bActive && m_pAutoComplete && pPageView && m_pAutoComplete->OnListKey(pPageView->GetDocView(), nKey))
    return 1;
  return CFFL_FormFiller::OnKeyUp(pAnnot, nKey, nFlags);
}

int CFFL_TextField::OnChar(CReader_Annot* pAnnot, UINT nChar, UINT nFlags) {
  IPDE_PageView* pPageView = GetCurPageView();
  if (nChar == 27) {
    EndControl(pPageView, true);
    if (m_pAutoComplete)
      m_pAutoComplete->Detach();
    return 1;
  }
  if (nChar == 13 && !m_pWidget->IsMultiLine()) {
    m_bActive = m_bActive ? 0 : 1;
    InvalidateViewBox(pPageView, true);
    if (!m_bActive) {
      const std::weak_ptr<int> alive = GetAliveToken();
      CFFL_AutoComplete* pAutoComplete = m_pAutoComplete;
      CommitValue(pPageView);
      if (alive.expired())
        return 1;
      DestroyControl(pPageView);
      if (pAutoComplete)
        pAutoComplete->Detach();
      return 1;
    }
    if (CPWL_Edit* pEdit = GetEdit(pPageView, true)) {
      pEdit->SetFocus();
      if (m_pAutoComplete)
        m_pAutoComplete->Attach(m_pWidget, pPageView, pEdit);
    }
  }
  const std::weak_ptr<int> alive = GetAliveToken();
  const int handled = CFFL_FormFiller::OnChar(pAnnot, nChar, nFlags);
  if (alive.expired())
    return handled;
  if (handled && m_pAutoComplete) {
    if (CPWL_Edit* pEdit = GetEdit(pPageView, false)) {
      CFX_WideString name;
      m_pWidget->GetFieldFullName(name);
      m_pAutoComplete->UpdateList(name, pEdit->GetText(), 0);
    }
  }
  return handled;
}

// ---------------------------------------------------------------------------
// The Edit menu

CPWL_Edit* CFFL_TextField::GetMenuEdit(IPDE_PEDocument* pDoc) { return GetEdit(GetEditPageView(pDoc), false); }

// ---------------------------------------------------------------------------
// Event data and editing state

void CFFL_TextField::FillEventData(IPDE_PageView* pPageView, int nTrigger, FieldActionData& data) {
  CPWL_Edit* pEdit = GetEdit(pPageView, false);
  switch (nTrigger) {
    case 4:
    case 5:
      data.value = m_pWidget->GetValue();
      break;
    case 12:
      FillTypingData(pPageView, data);
      break;
    case 14:
      if (pEdit)
        data.value = pEdit->GetText();
      break;
    default:
      break;
  }
}

void CFFL_TextField::SaveEditState(IPDE_PageView* pPageView) {
  if (CPWL_Edit* pEdit = GetEdit(pPageView, false)) {
    pEdit->GetSel(m_nSavedStart, m_nSavedEnd);
    m_SavedText = pEdit->GetText();
  }
}

void CFFL_TextField::RestoreEditState(IPDE_PageView* pPageView) {
  if (CPWL_Edit* pEdit = GetEdit(pPageView, true)) {
    pEdit->SetText(m_SavedText);
    pEdit->SetSel(m_nSavedStart, m_nSavedEnd);
  }
}

// ---------------------------------------------------------------------------
// The value

int CFFL_TextField::IsValueChanged(IPDE_PageView* pPageView) {
  CPWL_Edit* pEdit = GetEdit(pPageView, false);
  if (!pEdit)
    return 0;
  CFX_WideString value = m_pWidget->GetValue();
  const int nMaxLen = m_pWidget->GetMaxLen();
  if (nMaxLen > 0 && value.GetLength() > nMaxLen)
    value = value.Left(nMaxLen);
  return pEdit->GetText() != value ? 1 : 0;
}

void CFFL_TextField::WriteValue(IPDE_PageView* pPageView) {
  CPWL_Edit* pEdit = GetEdit(pPageView, false);
  CPDF_FormField* pField = m_pWidget->GetFormField();
  if (!pEdit || !pField)
    return;
  const CFX_WideString oldValue = m_pWidget->GetValue();
  const CFX_WideString newValue = pEdit->GetText();
  CFX_WideString oldRich, newRich;
  const bool bRich = m_pWidget->IsRichText() != 0;
  if (bRich) {
    oldRich = pField->GetRichTextString();
    const CFX_WideString style = pField->GetDefaultStyle();
    newRich = pEdit->GetRichTextXML(&style, 0);
    const CFX_ByteString utf8 = newRich.UTF8Encode();
    m_pWidget->SetValue(newValue, 0, &utf8);
  } else {
    m_pWidget->SetValue(newValue, 0);
  }
  m_pWidget->ResetFieldAppearance(1);
  m_pWidget->UpdateField();
  MarkDocumentModified();
  // Passwords are never remembered.
  if (m_pAutoComplete && !m_pWidget->IsPassword()) {
    CFX_WideString name;
    m_pWidget->GetFieldFullName(name);
    m_pAutoComplete->AddValue(name, newValue);
  }
  IPDE_PEDocument* pDoc = GetDocument();
  if (IPDE_Undo* pUndo = pDoc ? GetUndo(m_pApp) : nullptr) {
    pUndo->AddItem(pDoc,
                   new CFFL_UndoItem_TextField(m_pApp, m_pWidget->GetPage(), m_pWidget->GetAnnotDict(), oldValue,
                                               newValue, bRich ? &oldRich : nullptr, bRich ? &newRich : nullptr),
                   0);
  }
}
