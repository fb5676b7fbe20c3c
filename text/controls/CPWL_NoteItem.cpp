#include "text/controls/CPWL_NoteItem.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "api/IPDE_PlatformHandler.h"
#include "api/PDE_LocalDateTime.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/appearance/pwl_marks_and_icons.h"
#include "text/controls/CPWL_Label.h"
#include "text/controls/CPWL_Note.h"
#include "text/controls/CPWL_SBButton.h"
#include "text/controls/IPWL_NoteNotify.h"
#include "text/engine/IFX_Edit.h"

namespace {

constexpr float kTolerance = 0.0001f;

CFX_WideString Widen(const std::string& s) {
  return CFX_WideString::FromUTF8(s);
}

// Replaces the three name tokens in one pass, so that names that contain a
// token are written as they are.
CFX_WideString ExpandSubject(const CFX_WideString& sFormat, const CFX_WideString& sAuthor,
                             const CFX_WideString& sParentAuthor, const CFX_WideString& sNumber) {
  static const std::u16string_view kAuthor = u"<AUTHOR_NAME>";
  static const std::u16string_view kParent = u"<PARENT_AUTHOR_NAME>";
  static const std::u16string_view kNumber = u"<REPLY_NUM>";
  const std::u16string_view format = sFormat.AsStringView();
  CFX_WideString sResult;
  size_t i = 0;
  while (i < format.size()) {
    const std::u16string_view rest = format.substr(i);
    if (rest.substr(0, kAuthor.size()) == kAuthor) {
      sResult += sAuthor;
      i += kAuthor.size();
    } else if (rest.substr(0, kParent.size()) == kParent) {
      sResult += sParentAuthor;
      i += kParent.size();
    } else if (rest.substr(0, kNumber.size()) == kNumber) {
      sResult += sNumber;
      i += kNumber.size();
    } else {
      sResult += static_cast<FX_WCHAR>(format[i]);
      ++i;
    }
  }
  return sResult;
}

CFX_WideString FormatDate(const PDE_DateTime& time) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%d/%d/%d %02d:%02d:%02d", time.wMonth, time.wDay,
                time.wYear % 100, time.wHour, time.wMinute, time.wSecond);
  return Widen(buf);
}

PDE_DateTime LocalNow(IPDE_PlatformHandler* pSystemHandler) {
  if (pSystemHandler) return pSystemHandler->GetLocalTime();
  return PDE_LocalDateTime();
}

void RelayCaret(CPWL_Wnd* pFrom, intptr_t lParam) {
  CPWL_Wnd* pParent = pFrom->GetParent();
  const auto* pInfo = reinterpret_cast<const PWL_CaretInfo*>(lParam);
  if (!pParent || !pInfo) return;
  PWL_CaretInfo info;
  info.bVisible = true;
  info.ptHead = pFrom->ChildToParentPoint(pInfo->ptHead);
  info.ptFoot = pFrom->ChildToParentPoint(pInfo->ptFoot);
  pParent->OnNotify(pFrom, PWL_NOTIFY_SETCARET, 0, reinterpret_cast<intptr_t>(&info));
}

}  // namespace

CFX_WideString PWL_FormatReplyNumber(const CFX_WideString& sFormat, int32_t nNumber) {
  const std::u16string_view format = sFormat.AsStringView();
  CFX_WideString sResult;
  bool bNumberDone = false;
  size_t i = 0;
  while (i < format.size()) {
    const char16_t ch = format[i];
    if (ch != u'%') {
      sResult += static_cast<FX_WCHAR>(ch);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == u'%') {
      sResult += static_cast<FX_WCHAR>(u'%');
      i += 2;
      continue;
    }
    // Read one conversion: flags, width, precision, length, type.
    size_t j = i + 1;
    std::string spec = "%";
    while (j < format.size() && std::u16string_view(u"-+ #0").find(format[j]) != std::u16string_view::npos)
      spec += static_cast<char>(format[j++]);
    size_t nDigits = 0;
    while (j < format.size() && format[j] >= u'0' && format[j] <= u'9' && nDigits < 3) {
      spec += static_cast<char>(format[j++]);
      ++nDigits;
    }
    bool bPrecisionOk = true;
    if (j < format.size() && format[j] == u'.') {
      spec += '.';
      ++j;
      size_t nPrecision = 0;
      while (j < format.size() && format[j] >= u'0' && format[j] <= u'9' && nPrecision < 3) {
        spec += static_cast<char>(format[j++]);
        ++nPrecision;
      }
      bPrecisionOk = nPrecision < 3;
    }
    while (j < format.size() && std::u16string_view(u"hlLqjzt").find(format[j]) != std::u16string_view::npos)
      ++j;
    const bool bInteger = j < format.size() &&
                          std::u16string_view(u"diuoxX").find(format[j]) != std::u16string_view::npos;
    // Widths and precisions stay below 100 characters.
    if (!bNumberDone && bInteger && nDigits < 3 && bPrecisionOk) {
      spec += static_cast<char>(format[j]);
      char buf[256];
      std::snprintf(buf, sizeof(buf), spec.c_str(), nNumber);
      sResult += Widen(buf);
      bNumberDone = true;
      i = j + 1;
      continue;
    }
    // Anything else stays as written.
    sResult += static_cast<FX_WCHAR>(u'%');
    ++i;
  }
  return sResult;
}

// Review mark ---------------------------------------------------------------------------

void CPWL_Note_ReviewState::DrawThisAppearance(CFX_RenderDevice* pDevice,
                                               const CFX_Matrix* pUser2Device) {
  const CFX_FloatRect rcClient = GetClientRect();
  const int32_t nAlpha = GetTransparency();
  switch (m_nState) {
    case 1:
      PWL_DrawIconAppearance(pDevice, pUser2Device, PWL_ICONTYPE_CHECK, rcClient,
                             PWL_Color(COLORTYPE_RGB, 0, 1, 0),
                             PWL_Color(COLORTYPE_RGB, 0, 150 / 255.0f, 0), nAlpha);
      break;
    case 2:
      PWL_DrawIconAppearance(pDevice, pUser2Device, PWL_ICONTYPE_CROSS, rcClient,
                             PWL_Color(COLORTYPE_RGB, 1, 0, 0),
                             PWL_Color(COLORTYPE_RGB, 150 / 255.0f, 0, 0), nAlpha);
      break;
    case 3:
      PWL_DrawIconAppearance(pDevice, pUser2Device, PWL_ICONTYPE_CROSSEDCIRCLE, rcClient,
                             PWL_Color(COLORTYPE_RGB, 1, 0, 0),
                             PWL_Color(COLORTYPE_RGB, 150 / 255.0f, 0, 0), nAlpha);
      break;
    case 4:
      PWL_DrawIconAppearance(pDevice, pUser2Device, PWL_ICONTYPE_CHECK, rcClient,
                             PWL_Color(COLORTYPE_GRAY, 0.75f), PWL_Color(COLORTYPE_GRAY, 0.5f),
                             nAlpha);
      break;
    default:
      break;
  }
}

// The item's edit ---------------------------------------------------------------------------

CPWL_Note_Edit::CPWL_Note_Edit() = default;

CPWL_Note_Edit::~CPWL_Note_Edit() = default;

void CPWL_Note_Edit::RePosChildWnd() {
  m_bEnableNotify = false;
  CPWL_Edit::RePosChildWnd();
  m_bEnableNotify = true;
  m_fOldItemHeight = GetContentRect().Height();
}

void CPWL_Note_Edit::SetText(const CFX_WideString& sText) {
  m_bEnableNotify = false;
  CPWL_Edit::SetText(sText);
  m_bEnableNotify = true;
  m_fOldItemHeight = GetContentRect().Height();
}

void CPWL_Note_Edit::OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  if (m_bEnableNotify && msg == PWL_NOTIFY_SETSCROLLINFO && wParam == SBT_VSCROLL && lParam) {
    const auto* pInfo = reinterpret_cast<const PWL_ScrollInfo*>(lParam);
    if (std::fabs(pInfo->fContentMax - m_fOldMax) >= kTolerance ||
        std::fabs(pInfo->fContentMin - m_fOldMin) >= kTolerance) {
      m_bSizeChanged = true;
      if (CPWL_Wnd* pParent = GetParent()) pParent->OnNotify(this, PWL_NOTIFY_CONTENTSCHANGED);
      m_fOldMin = pInfo->fContentMin;
      m_fOldMax = pInfo->fContentMax;
      return;
    }
  }
  CPWL_Edit::OnNotify(pWnd, msg, wParam, lParam);
  if (m_bEnableNotify && msg == PWL_NOTIFY_SETCARET) RelayCaret(this, lParam);
}

float CPWL_Note_Edit::GetItemHeight(float fLimitWidth) {
  if (fLimitWidth <= 0) return 0;
  if (!m_bSizeChanged) return m_fOldItemHeight;
  m_bSizeChanged = false;
  IFX_Edit* pEdit = GetEdit();
  m_bEnableNotify = false;
  if (pEdit) {
    pEdit->EnableRefresh(0);
    pEdit->EnableNotify(0);
  }
  // Laid out at the width with no height: the content gives the height.
  Move(CFX_FloatRect(0, 0, fLimitWidth, 0), true, false);
  const float fHeight = GetContentRect().Height();
  if (pEdit) pEdit->EnableNotify(1);
  m_bEnableNotify = true;
  if (pEdit) pEdit->EnableRefresh(1);
  return fHeight;
}

void CPWL_Note_Edit::OnSetFocus() {
  m_bEnableNotify = false;
  CPWL_Edit::OnSetFocus();
  m_bEnableNotify = true;
  // Misspelt words are underlined only while the text is being edited.
  SetSpellCheckStyle(true);
}

void CPWL_Note_Edit::OnKillFocus() {
  SetSpellCheckStyle(false);
  // The item above (edit, contents, item) tells the host what was typed.
  CPWL_Wnd* pContents = GetParent();
  CPWL_Wnd* pItem = pContents ? pContents->GetParent() : nullptr;
  if (auto* pNoteItem = dynamic_cast<CPWL_NoteItem*>(pItem)) pNoteItem->OnContentsChanged();
  CPWL_Edit::OnKillFocus();
}

// Contents ----------------------------------------------------------------------------------

CPWL_Note_Contents::CPWL_Note_Contents() = default;

CPWL_Note_Contents::~CPWL_Note_Contents() = default;

CFX_ByteString CPWL_Note_Contents::GetClassName() const {
  return "CPWL_Note_Contents";
}

void CPWL_Note_Contents::CreateChildWnd(const CPWL_CreateParam& cp) {
  CPWL_CreateParam ecp = cp;
  ecp.parent = this;
  ecp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_VISIBLE | PWL_EDIT_TEXTOVERFLOW |
              PWL_EDIT_SPELLCHECK | PWL_EDIT_RICH | PWL_EDIT_UNDO | PWL_EDIT_AUTORETURN |
              PWL_EDIT_MULTILINE;
  m_pEdit = new CPWL_Note_Edit();
  m_pEdit->EnableNotify(false);
  m_pEdit->Create(ecp);
  m_pEdit->EnableNotify(true);
}

void CPWL_Note_Contents::SetEditText(const CFX_WideString& sText) {
  if (!m_pEdit) return;
  m_pEdit->EnableNotify(false);
  m_pEdit->SetText(sText);
  m_pEdit->EnableNotify(true);
  OnNotify(m_pEdit, PWL_NOTIFY_CONTENTSCHANGED);
}

CFX_WideString CPWL_Note_Contents::GetEditText() const {
  return m_pEdit ? m_pEdit->GetText() : CFX_WideString();
}

void CPWL_Note_Contents::SetEditRichText(const CFX_WideString& sXML) {
  if (!m_pEdit) return;
  m_pEdit->EnableNotify(false);
  m_pEdit->SelectAll();
  m_pEdit->Clear();
  // The rich import replaces the whole text and keeps the edit's defaults.
  m_pEdit->SetText(sXML);
  m_pEdit->EnableNotify(true);
  OnNotify(m_pEdit, PWL_NOTIFY_CONTENTSCHANGED);
}

CFX_WideString CPWL_Note_Contents::GetEditRichText() const {
  return m_pEdit ? m_pEdit->GetRichTextXML(nullptr, 0) : CFX_WideString();
}

void CPWL_Note_Contents::OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam,
                                  intptr_t lParam) {
  switch (msg) {
    case PWL_NOTIFY_REMEASURE: {
      if (m_pEdit) m_pEdit->EnableNotify(false);
      ResetContent(0);
      if (m_pEdit) m_pEdit->EnableNotify(true);
      for (int32_t i = 1; i < CountChildren(); ++i) {
        if (CPWL_Wnd* pChild = GetChild(i)) pChild->OnNotify(this, PWL_NOTIFY_REMEASURE);
      }
      if (m_pEdit) m_pEdit->EnableNotify(false);
      ResetContent(0);
      if (m_pEdit) m_pEdit->EnableNotify(true);
      return;
    }
    case PWL_NOTIFY_CONTENTSCHANGED: {
      int32_t nIndex = GetItemIndex(pWnd);
      if (nIndex < 0) nIndex = 0;
      if (m_pEdit) m_pEdit->EnableNotify(false);
      ResetContent(nIndex);
      if (m_pEdit) m_pEdit->EnableNotify(true);
      for (int32_t i = nIndex + 1; i < CountChildren(); ++i) {
        if (CPWL_Wnd* pChild = GetChild(i)) pChild->OnNotify(this, PWL_NOTIFY_REMEASURE);
      }
      if (CPWL_Wnd* pParent = GetParent()) pParent->OnNotify(this, PWL_NOTIFY_CONTENTSCHANGED);
      return;
    }
    case PWL_NOTIFY_SETCARET:
      RelayCaret(this, lParam);
      return;
    case PWL_NOTIFY_SCROLLPOSCHANGED:
      if (lParam) {
        SetScrollPos(CFX_PointF(0, *reinterpret_cast<const float*>(lParam)));
        ResetFace();
        InvalidateRect();
      }
      return;
    default:
      CPWL_ListCtrl::OnNotify(pWnd, msg, wParam, lParam);
      return;
  }
}

int32_t CPWL_Note_Contents::OnLButtonDown(const CFX_PointF& point) {
  if (!CPWL_ListCtrl::OnLButtonDown(point) && m_pEdit && !m_pEdit->IsFocused())
    m_pEdit->SetFocus();
  return 1;
}

CPWL_NoteItem* CPWL_Note_Contents::GetHitNoteItem(const CFX_PointF& point) {
  const CFX_PointF pt = ParentToChildPoint(point);
  for (int32_t i = 0; i < CountChildren(); ++i) {
    CPWL_Wnd* pChild = GetChild(i);
    if (!pChild || pChild->GetClassName() != "CPWL_NoteItem") continue;
    if (CPWL_NoteItem* pHit = static_cast<CPWL_NoteItem*>(pChild)->GetHitNoteItem(pt))
      return pHit;
  }
  return nullptr;
}

CPWL_NoteItem* CPWL_Note_Contents::GetReply(int32_t nChildIndex) const {
  CPWL_Wnd* pChild = nChildIndex >= 1 ? GetChild(nChildIndex) : nullptr;
  if (!pChild || pChild->GetClassName() != "CPWL_NoteItem") return nullptr;
  return static_cast<CPWL_NoteItem*>(pChild);
}

int32_t CPWL_Note_Contents::CountSubItems() const {
  return CountChildren() > 0 ? CountChildren() - 1 : 0;
}

IPWL_NoteItem* CPWL_Note_Contents::GetSubItem(int32_t nIndex) const {
  if (nIndex < 0) return nullptr;
  return GetReply(nIndex + 1);
}

CPWL_NoteItem* CPWL_Note_Contents::CreateSubItem() {
  CPWL_CreateParam icp = GetCreateParam();
  icp.parent = this;
  icp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_BACKGROUND | PWL_STYLE_VISIBLE;
  icp.childMatrix.SetIdentity();
  auto* pNoteItem = new CPWL_NoteItem();
  pNoteItem->Create(icp);
  pNoteItem->OnCreateNoteItem();
  pNoteItem->ResetSubject(CountChildren() - 1);
  pNoteItem->SetDateTime(LocalNow(GetSystemHandler()), CFX_WideString());
  pNoteItem->SetContents(CFX_WideString());
  OnNotify(pNoteItem, PWL_NOTIFY_CONTENTSCHANGED);
  return pNoteItem;
}

void CPWL_Note_Contents::DeleteSubItem(IPWL_NoteItem* pNoteItem) {
  auto* pItem = dynamic_cast<CPWL_NoteItem*>(pNoteItem);
  const int32_t nIndex = GetItemIndex(pItem);
  if (!pItem || nIndex <= 0) return;
  pItem->KillFocus();
  pItem->Destroy();
  delete pItem;
  // The replies that followed move up one place.
  for (int32_t i = nIndex; i < CountChildren(); ++i) {
    if (CPWL_NoteItem* pReply = GetReply(i)) pReply->ResetSubject(i);
  }
  OnNotify(this, PWL_NOTIFY_CONTENTSCHANGED);
}

void CPWL_Note_Contents::SetEditFocus(bool bLast) {
  if (!m_pEdit) return;
  if (!m_pEdit->IsFocused()) m_pEdit->SetFocus();
  m_pEdit->SetCaret(bLast ? m_pEdit->GetTotalWords() : 0);
}

void CPWL_Note_Contents::EnableModify(bool bEnabled) {
  if (m_pEdit) {
    if (bEnabled)
      m_pEdit->RemoveFlag(PWL_STYLE_READONLY);
    else
      m_pEdit->AddFlag(PWL_STYLE_READONLY);
  }
  for (int32_t i = 1; i < CountChildren(); ++i) {
    if (CPWL_NoteItem* pReply = GetReply(i)) pReply->RefreshModifyState();
  }
}

void CPWL_Note_Contents::EnableRead(bool bEnabled) {
  if (m_pEdit) {
    if (bEnabled)
      m_pEdit->RemoveFlag(PWL_EDIT_NOCOPY);
    else
      m_pEdit->AddFlag(PWL_EDIT_NOCOPY);
  }
  for (int32_t i = 1; i < CountChildren(); ++i) {
    if (CPWL_NoteItem* pReply = GetReply(i)) pReply->EnableRead(bEnabled);
  }
}

// Items ---------------------------------------------------------------------------------------

CPWL_NoteItem::CPWL_NoteItem() = default;

CPWL_NoteItem::~CPWL_NoteItem() = default;

CFX_ByteString CPWL_NoteItem::GetClassName() const {
  return "CPWL_NoteItem";
}

PWL_Color CPWL_NoteItem::ContentsBackground() {
  return PWL_Color(COLORTYPE_RGB, 240 / 255.0f, 240 / 255.0f, 240 / 255.0f);
}

void CPWL_NoteItem::PlaceInside(CPWL_Wnd* pWnd, CFX_FloatRect rc, const CFX_FloatRect& rcClient,
                                bool bRepaint) {
  if (!pWnd) return;
  rc.Normalize();
  // The child lays its own children out at its new place as well: the
  // options label, the contents' stacked edit and replies and a label's
  // text would otherwise stay where they were.
  pWnd->Move(rc, true, bRepaint);
  const bool bInside = PWL_ContainsRect(rcClient, rc) != 0;
  if (pWnd->IsVisible() != bInside) pWnd->SetVisible(bInside);
}

PWL_Color CPWL_NoteItem::GetContrastColor() const {
  return PWL_IsDarkColor(GetBackgroundColor()) ? PWL_Color(COLORTYPE_GRAY, 1)
                                               : PWL_Color(COLORTYPE_GRAY, 0);
}

void CPWL_NoteItem::CreateChildWnd(const CPWL_CreateParam& cp) {
  const PWL_Color crText = GetContrastColor();

  CPWL_CreateParam ccp = cp;
  ccp.parent = this;
  ccp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_BACKGROUND | PWL_STYLE_VISIBLE;
  ccp.backgroundColor = ContentsBackground();
  m_pContents = new CPWL_Note_Contents();
  m_pContents->Create(ccp);
  m_pContents->SetItemSpace(4.0f);
  m_pContents->SetTopSpace(4.0f);
  m_pContents->SetBottomSpace(4.0f);

  CPWL_CreateParam rcp = cp;
  rcp.parent = this;
  rcp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_VISIBLE;
  m_pPrivateState = new CPWL_Note_ReviewState();
  m_pPrivateState->Create(rcp);

  CreateCaptionLabel(m_pSubject, cp, PWL_EDIT_LEFT | PWL_EDIT_TOP, crText);
  CreateCaptionLabel(m_pDateTime, cp, PWL_EDIT_RIGHT | PWL_EDIT_TOP, crText);
}

void CPWL_NoteItem::CreateCaptionLabel(CPWL_Label*& pLabel, const CPWL_CreateParam& cp,
                                       uint32_t nAlign, const PWL_Color& crText) {
  CPWL_CreateParam lcp = cp;
  lcp.parent = this;
  lcp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_VISIBLE | nAlign;
  lcp.textColor = crText;
  pLabel = new CPWL_Label();
  pLabel->Create(lcp);
}

void CPWL_NoteItem::RePosChildWnd() {
  if (IsValid()) {
    const CFX_FloatRect rcClient = GetClientRect();
    const float L = rcClient.left;
    const float R = rcClient.right;
    const float B = rcClient.bottom;
    const float T = rcClient.top;

    float fStateRight = L;
    if (m_pPrivateState) {
      if (m_pPrivateState->GetState() != 0) {
        const CFX_FloatRect rcState(L, T - 14, L + 14, T);
        PlaceInside(m_pPrivateState, rcState, rcClient);
        fStateRight = rcState.right;
      } else if (m_pPrivateState->IsVisible()) {
        m_pPrivateState->SetVisible(false);
      }
    }

    CFX_FloatRect rcSubject(fStateRight + 2, T, fStateRight + 2, T);
    if (m_pSubject) {
      const CFX_FloatRect rcText = m_pSubject->GetContentRect();
      rcSubject.right = std::min(rcSubject.left + rcText.Width() + 1, R);
      rcSubject.bottom = T - rcText.Height();
      PlaceInside(m_pSubject, rcSubject, rcClient);
    }

    CFX_FloatRect rcDate(R - 2, T, R - 2, T);
    if (m_pDateTime) {
      const CFX_FloatRect rcText = m_pDateTime->GetContentRect();
      rcDate.left = std::max(rcDate.right - rcText.Width() - 1, rcSubject.right);
      rcDate.bottom = T - rcText.Height();
      PlaceInside(m_pDateTime, rcDate, rcClient);
    }

    if (m_pContents) {
      const CFX_FloatRect rcContents(L + 1, B + 1.5f, R - 1, rcDate.bottom - 3);
      PlaceInside(m_pContents, rcContents, rcClient);
    }
  }
  SetClipRect(PWL_InflateRect(GetWindowRect(), 1.0f));
}

float CPWL_NoteItem::GetItemHeight(float fLimitWidth) {
  if (fLimitWidth <= 0) return 0;
  if (!m_bSizeChanged) return m_fOldItemHeight;
  m_bSizeChanged = false;
  ++m_nMeasureCount;
  const float fBorderWidth = static_cast<float>(GetBorderWidth()) * 2;
  float fHeight = m_pDateTime ? m_pDateTime->GetContentRect().Height() : 0;
  if (m_pContents && fLimitWidth > fBorderWidth)
    fHeight += m_pContents->GetContentsHeight(fLimitWidth - fBorderWidth);
  fHeight += fBorderWidth + 4.5f;
  m_fOldItemHeight = fHeight;
  return fHeight;
}

void CPWL_NoteItem::OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  switch (msg) {
    case PWL_NOTIFY_REMEASURE:
      m_bSizeChanged = true;
      if (m_pContents) m_pContents->OnNotify(this, PWL_NOTIFY_REMEASURE);
      return;
    case PWL_NOTIFY_CONTENTSCHANGED:
      m_bSizeChanged = true;
      if (CPWL_Wnd* pParent = GetParent())
        pParent->OnNotify(this, PWL_NOTIFY_CONTENTSCHANGED, wParam, lParam);
      return;
    case PWL_NOTIFY_SETCARET:
      RelayCaret(this, lParam);
      return;
    default:
      CPWL_Wnd::OnNotify(pWnd, msg, wParam, lParam);
      return;
  }
}

int32_t CPWL_NoteItem::OnLButtonDown(const CFX_PointF& point) {
  if (m_pContents && !m_pContents->WndHitTest(m_pContents->ParentToChildPoint(point)))
    SetNoteFocus(false);
  CPWL_Wnd::OnLButtonDown(point);
  return 1;
}

int32_t CPWL_NoteItem::OnRButtonUp(const CFX_PointF& point) {
  if (m_pContents && m_pContents->WndHitTest(m_pContents->ParentToChildPoint(point)))
    return CPWL_Wnd::OnRButtonUp(point);
  SetNoteFocus(false);
  PopupNoteItemMenu(point);
  return 1;
}

void CPWL_NoteItem::SetFocus() {
  SetNoteFocus(false);
}

CPWL_NoteItem* CPWL_NoteItem::GetHitNoteItem(const CFX_PointF& point) {
  const CFX_PointF pt = ParentToChildPoint(point);
  if (!WndHitTest(pt)) return nullptr;
  if (m_pContents) {
    if (CPWL_NoteItem* pHit = m_pContents->GetHitNoteItem(pt)) return pHit;
  }
  return this;
}

CPWL_NoteItem* CPWL_NoteItem::GetFocusedNoteItem() const {
  CPWL_Wnd* pFocused = GetFocused();
  if (!pFocused || pFocused->GetClassName() != "CPWL_Edit") return nullptr;
  CPWL_Wnd* pContents = pFocused->GetParent();
  return pContents ? dynamic_cast<CPWL_NoteItem*>(pContents->GetParent()) : nullptr;
}

CPWL_Note* CPWL_NoteItem::GetNote() const {
  auto* pNote = dynamic_cast<CPWL_Note*>(GetRoot());
  return pNote && pNote->IsTopItem() ? pNote : nullptr;
}

IPWL_NoteNotify* CPWL_NoteItem::GetNoteNotify() const {
  CPWL_Note* pNote = GetNote();
  return pNote ? pNote->GetNotify(true) : nullptr;
}

void CPWL_NoteItem::ResetSubject(int32_t nItemIndex) {
  if (nItemIndex < 0) {
    auto* pContents = dynamic_cast<CPWL_ListCtrl*>(GetParent());
    nItemIndex = pContents ? pContents->GetItemIndex(this) : 0;
  }
  CPWL_Note* pNote = GetNote();
  const CFX_WideString sNumber =
      PWL_FormatReplyNumber(pNote ? pNote->GetReplyString() : CFX_WideString(), nItemIndex);
  CFX_WideString sFormat;
  CFX_WideString sParentAuthor;
  IPWL_NoteItem* pParentItem = GetParentItem();
  if (pParentItem && pParentItem->GetParentItem()) {
    if (pNote) sFormat = pNote->GetReplyAuthorFormat(false);
    sParentAuthor = pParentItem->GetAuthorName();
  } else if (pNote) {
    sFormat = pNote->GetReplyAuthorFormat(true);
  }
  CFX_WideString sSubject = ExpandSubject(sFormat, m_sAuthor, sParentAuthor, sNumber);
  if (sSubject.IsEmpty()) sSubject = sNumber;
  SetSubjectName(sSubject);
  RePosChildWnd();
}

// IPWL_NoteItem ---------------------------------------------------------------------------------

void CPWL_NoteItem::SetBkColor(const PWL_Color& color) {
  SetBackgroundColor(color);
  const PWL_Color crText = GetContrastColor();
  SetTextColor(crText);
  if (m_pSubject) m_pSubject->SetTextColor(crText);
  if (m_pDateTime) m_pDateTime->SetTextColor(crText);
  InvalidateRect();
  if (IPWL_NoteNotify* pNotify = GetNoteNotify()) pNotify->OnSetBkColor(this);
}

void CPWL_NoteItem::SetSubjectName(const CFX_WideString& sName) {
  if (m_pSubject) m_pSubject->SetText(sName);
  if (IPWL_NoteNotify* pNotify = GetNoteNotify()) pNotify->OnSetSubjectName(this);
}

void CPWL_NoteItem::SetAuthorName(const CFX_WideString& sName) {
  m_sAuthor = sName;
  ResetSubject(-1);
  if (m_pContents) {
    for (int32_t i = 0; i < m_pContents->CountSubItems(); ++i) {
      if (auto* pReply = dynamic_cast<CPWL_NoteItem*>(m_pContents->GetSubItem(i)))
        pReply->ResetSubject(-1);
    }
  }
  if (IPWL_NoteNotify* pNotify = GetNoteNotify()) pNotify->OnSetAuthorName(this);
}

CFX_WideString CPWL_NoteItem::GetAuthorName() const {
  return m_sAuthor;
}

void CPWL_NoteItem::SetDateTime(const PDE_DateTime& time, const CFX_WideString& sText) {
  m_dtNote = time;
  const CFX_WideString sDate = sText.IsEmpty() ? FormatDate(time) : sText;
  if (m_pDateTime) {
    const float fOldWidth = m_pDateTime->GetContentRect().Width();
    m_pDateTime->SetText(sDate);
    if (m_pDateTime->GetContentRect().Width() != fOldWidth) RePosChildWnd();
  }
  if (IPWL_NoteNotify* pNotify = GetNoteNotify()) pNotify->OnSetDateTime(this);
}

void CPWL_NoteItem::SetContents(const CFX_WideString& sContents) {
  if (m_pContents) m_pContents->SetEditText(sContents);
  if (IPWL_NoteNotify* pNotify = GetNoteNotify()) pNotify->OnSetContents(this);
}

void CPWL_NoteItem::SetRichContents(const CFX_WideString& sXML) {
  if (m_pContents) m_pContents->SetEditRichText(sXML);
  if (IPWL_NoteNotify* pNotify = GetNoteNotify()) pNotify->OnSetContents(this);
}

void CPWL_NoteItem::SetReviewState(int32_t nState) {
  if (m_pPrivateState) m_pPrivateState->SetState(nState);
  RePosChildWnd();
  InvalidateRect();
}

IPWL_NoteItem* CPWL_NoteItem::CreateSubItem() {
  return CreateNoteItem();
}

CPWL_NoteItem* CPWL_NoteItem::CreateNoteItem() {
  return m_pContents ? m_pContents->CreateSubItem() : nullptr;
}

int32_t CPWL_NoteItem::CountSubItems() const {
  return m_pContents ? m_pContents->CountSubItems() : 0;
}

IPWL_NoteItem* CPWL_NoteItem::GetSubItem(int32_t nIndex) const {
  return m_pContents ? m_pContents->GetSubItem(nIndex) : nullptr;
}

void CPWL_NoteItem::DeleteSubItem(IPWL_NoteItem* pNoteItem) {
  KillFocus();
  if (IPWL_NoteNotify* pNotify = GetNoteNotify()) pNotify->OnItemDelete(pNoteItem);
  if (m_pContents) m_pContents->DeleteSubItem(pNoteItem);
}

void CPWL_NoteItem::SetSel(int32_t nStartChar, int32_t nEndChar) {
  if (CPWL_Edit* pEdit = GetEdit()) pEdit->SetSel(nStartChar, nEndChar);
}

void CPWL_NoteItem::GetSel(int32_t& nStartChar, int32_t& nEndChar) const {
  nStartChar = 0;
  nEndChar = 0;
  if (CPWL_Edit* pEdit = GetEdit()) pEdit->GetSel(nStartChar, nEndChar);
}

IPWL_NoteItem* CPWL_NoteItem::GetParentItem() const {
  CPWL_Wnd* pContents = GetParent();
  return pContents ? dynamic_cast<CPWL_NoteItem*>(pContents->GetParent()) : nullptr;
}

CFX_WideString CPWL_NoteItem::GetContents() const {
  return m_pContents ? m_pContents->GetEditText() : CFX_WideString();
}

CFX_WideString CPWL_NoteItem::GetRichContents() const {
  return m_pContents ? m_pContents->GetEditRichText() : CFX_WideString();
}

CFX_WideString CPWL_NoteItem::GetSubjectName() const {
  return m_pSubject ? m_pSubject->GetText() : CFX_WideString();
}

CPWL_Edit* CPWL_NoteItem::GetEdit() const {
  return m_pContents ? m_pContents->GetEdit() : nullptr;
}

// Focus, menus and state ---------------------------------------------------------------------------

void CPWL_NoteItem::SetNoteFocus(bool bLast) {
  if (m_pContents) m_pContents->SetEditFocus(bLast);
}

void CPWL_NoteItem::PopupNoteItemMenu(const CFX_PointF& point) {
  IPWL_NoteNotify* pNotify = GetNoteNotify();
  if (!pNotify) return;
  int32_t x = 0;
  int32_t y = 0;
  ToDevicePoint(point, x, y);
  if (IPDE_PlatformHandler* pSH = GetSystemHandler()) pSH->ClientPointToScreen(GetAttachedHWnd(), x, y);
  pNotify->OnPopupMenu(this, x, y);
}

void CPWL_NoteItem::OnCreateNoteItem() {
  if (IPWL_NoteNotify* pNotify = GetNoteNotify()) pNotify->OnItemCreate(this);
}

void CPWL_NoteItem::OnContentsChanged() {
  if (IPWL_NoteNotify* pNotify = GetNoteNotify()) pNotify->OnSetContents(this);
}

void CPWL_NoteItem::RefreshModifyState() {
  CPWL_Note* pNote = GetNote();
  IPWL_NoteNotify* pNotify = pNote ? pNote->GetNotify(false) : nullptr;
  const bool bAllowed = pNotify && pNotify->CanModify(this);
  if (m_pContents) m_pContents->EnableModify(bAllowed);
  m_bAllowModify = bAllowed;
}

void CPWL_NoteItem::EnableRead(bool bEnabled) {
  if (m_pContents) m_pContents->EnableRead(bEnabled);
}
