#include "pagedesign/dialogs/CPDE_PDBatesNumberingOptDlg.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "pagedesign/elements/CPDE_PDBatesNumberingElement.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kBoundsText = 4427;
constexpr UINT kDigitsText = 6174;
constexpr int kMinDigits = 3, kMaxDigits = 15;

int64_t ParseInt64(const CFX_WideString& text) { return std::strtoll(text.UTF8Encode().c_str(), nullptr, 10); }

CFX_WideString Decimal(int64_t value) { return CFX_WideString::FromUTF8(std::to_string(value)); }

// Every placeholder of the format replaced by the next value.
CFX_WideString FillPlaceholders(CFX_WideString text, const char16_t* placeholder, const CFX_WideString& a,
                                const CFX_WideString& b) {
  const int length = static_cast<int>(std::u16string_view(placeholder).size());
  for (const CFX_WideString* value : {&a, &b}) {
    const int at = text.Find(placeholder);
    if (at < 0) break;
    text = text.Left(at) + *value + text.Mid(at + length);
  }
  return text;
}

}  // namespace

CPDE_PDBatesNumberingOptDlg::CPDE_PDBatesNumberingOptDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner), m_pModule(pModule) {}

CFX_WideString CPDE_PDBatesNumberingOptDlg::BuildMacro(int digits, int64_t start, const CFX_WideString& prefix,
                                                       const CFX_WideString& suffix) {
  CFX_WideString macro = u"<<Bates Number#" + Decimal(digits) + u"#" + Decimal(start) + u"#" + prefix + u"#" + suffix;
  int end = macro.GetLength();
  while (end > 0 && (macro.GetAt(end - 1) == u'#' || macro.GetAt(end - 1) == u'>')) --end;
  return macro.Left(end) + u">>";
}

BOOL CPDE_PDBatesNumberingOptDlg::GetMacroText(CFX_WideString& macro) const {
  if (!m_bAccepted) return FALSE;
  macro = BuildMacro(m_Digits, m_Start, m_Prefix, m_Suffix);
  return TRUE;
}

void CPDE_PDBatesNumberingOptDlg::ReadBoxes() {
  m_Digits = GetDlgItemInt(kDigits);
  m_Prefix = GetDlgItemText(kPrefix);
  m_Suffix = GetDlgItemText(kSuffix);
}

void CPDE_PDBatesNumberingOptDlg::WriteBoxes() {
  SetDlgItemInt(kDigits, m_Digits);
  SetDlgItemText(kPrefix, m_Prefix);
  SetDlgItemText(kSuffix, m_Suffix);
}

BOOL CPDE_PDBatesNumberingOptDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  WriteBoxes();
  TranslatePageDesignDialog(m_pModule, this);
  for (auto [spin, box] : {std::pair{kDigitsSpin, kDigits}, {kStartSpin, kStart}})
    if (auto* pSpin = dynamic_cast<platform::UpDownControl*>(GetDlgItem(spin))) pSpin->SetBuddy(GetDlgItem(box), false);
  SetDlgItemText(kStart, Decimal(m_Start));
  NotifyKillFocus(this, kDigits);
  NotifyKillFocus(this, kStart);
  return TRUE;
}

void CPDE_PDBatesNumberingOptDlg::ShowRangeMessage(UINT textId, int64_t lo, int64_t hi) {
  const CFX_WideString format = m_pModule ? m_pModule->LoadText(textId) : CFX_WideString();
  const char16_t* placeholder = textId == kBoundsText ? u"%I64d" : u"%d";
  PageDesignMessage(m_pModule, FillPlaceholders(format, placeholder, Decimal(lo), Decimal(hi)), MB_OK | MB_ICONERROR);
}

void CPDE_PDBatesNumberingOptDlg::FocusAndSelect(UINT id) {
  if (auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(id))) {
    pEdit->setFocus();
    pEdit->selectAll();
  }
}

bool CPDE_PDBatesNumberingOptDlg::FocusGoesToCheckedPlace() const {
  QWidget* pNext = QApplication::focusWidget();
  if (!pNext || pNext->window() != this) return false;
  const UINT id = GetDlgCtrlID(pNext);
  return id != IDCANCEL && id != 0;
}

BOOL CPDE_PDBatesNumberingOptDlg::CheckStartNumber() {
  if (m_Busy) return FALSE;
  ++m_Busy;
  ReadBoxes();
  const CFX_WideString text = GetDlgItemText(kStart);
  const bool ok = m_Digits >= 0 && text.GetLength() <= m_Digits && ParseInt64(text) > 0;
  if (!ok) {
    ShowRangeMessage(kBoundsText, 1, static_cast<int64_t>(CPDE_PDBatesNumberingElement::MaxForDigits(m_Digits)));
    SetDlgItemText(kStart, u"1");
    m_Start = 1;
    FocusAndSelect(kStart);
  }
  --m_Busy;
  return ok ? TRUE : FALSE;
}

void CPDE_PDBatesNumberingOptDlg::CheckDigits() {
  m_Digits = GetDlgItemInt(kDigits);
  if (m_Digits >= kMinDigits && m_Digits <= kMaxDigits) return;
  ShowRangeMessage(kDigitsText, kMinDigits, kMaxDigits);
  m_Digits = kMinDigits;
  SetDlgItemInt(kDigits, kMinDigits);
  FocusAndSelect(kDigits);
}

BOOL CPDE_PDBatesNumberingOptDlg::OnCommand(UINT id, UINT code) {
  if (code == EN_KILLFOCUS && (id == kStart || id == kDigits)) {
    if (FocusGoesToCheckedPlace() && !m_Busy) {
      if (id == kStart)
        CheckStartNumber();
      else
        CheckDigits();
    }
    return TRUE;
  }
  return platform::CDialogEx::OnCommand(id, code);
}

LRESULT CPDE_PDBatesNumberingOptDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  UINT spin = 0;
  int step = 0;
  if (SpinStep(message, wParam, lParam, &spin, &step)) {
    if (spin == kDigitsSpin) {
      ReadBoxes();
      m_Digits = std::clamp(m_Digits - step, kMinDigits, kMaxDigits);
      WriteBoxes();
      return 1;
    }
    if (spin == kStartSpin) {
      ReadBoxes();
      const CFX_WideString text = GetDlgItemText(kStart);
      if (text.GetLength() > m_Digits) {
        if (!m_Busy) {
          ++m_Busy;
          const int64_t largest = static_cast<int64_t>(CPDE_PDBatesNumberingElement::MaxForDigits(m_Digits));
          ShowRangeMessage(kBoundsText, 1, largest);
          SetDlgItemText(kStart, Decimal(largest));
          FocusAndSelect(kStart);
          --m_Busy;
        }
        return 1;
      }
      const int64_t value = ParseInt64(text) - step;
      if (value >= 1 && Decimal(value).GetLength() <= m_Digits) SetDlgItemText(kStart, Decimal(value));
      return 1;
    }
  }
  return platform::CDialogEx::OnMessage(message, wParam, lParam);
}

void CPDE_PDBatesNumberingOptDlg::OnOK() {
  ReadBoxes();
  if (m_Digits < kMinDigits || m_Digits > kMaxDigits) {
    ShowRangeMessage(kDigitsText, kMinDigits, kMaxDigits);
    return;
  }
  if (!CheckStartNumber()) return;
  m_bAccepted = 1;
  m_Start = ParseInt64(GetDlgItemText(kStart));
  ReadBoxes();
  EndDialog(IDOK);
}
