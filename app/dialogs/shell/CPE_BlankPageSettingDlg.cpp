#include "app/dialogs/shell/CPE_BlankPageSettingDlg.h"

#include <QComboBox>

#include <cstdlib>

#include "app/dialogs/shell/shell_dialog_routines.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 6679;
constexpr UINT kFixedRadio = 2806;
constexpr UINT kCustomRadio = 2807;
constexpr UINT kPaperCombo = 2808;
constexpr UINT kOrientationCombo = 2809;
constexpr UINT kUnitCombo = 2810;
constexpr UINT kWidthEdit = 20249;
constexpr UINT kHeightEdit = 20250;

// The lines of a list text.
std::vector<CFX_WideString> SplitLines(const CFX_WideString& text) {
  std::vector<CFX_WideString> lines;
  FX_STRSIZE start = 0;
  while (start <= text.GetLength()) {
    FX_STRSIZE end = text.Find(u'\n', start);
    if (end < 0) end = text.GetLength();
    CFX_WideString line = text.Mid(start, end - start);
    line.TrimRight(u'\r');
    lines.push_back(line);
    start = end + 1;
  }
  if (!lines.empty() && lines.back().IsEmpty()) lines.pop_back();
  return lines;
}

}  // namespace

CPE_BlankPageSettingDlg::CPE_BlankPageSettingDlg(QWidget* parent, IPDE_App* host)
    : platform::CDialogEx(kTemplate, "Quillon", parent), m_pApp(shelldlg::HostOr(host)) {
  m_nUnit = m_pApp ? m_pApp->GetUnitType() : 0;
}

std::vector<_FixedPageSize> CPE_BlankPageSettingDlg::ParsePaperList(const CFX_WideString& text) {
  const std::vector<CFX_WideString> lines = SplitLines(text);
  std::vector<_FixedPageSize> papers;
  for (size_t i = 0; i + 2 < lines.size(); i += 3) {
    _FixedPageSize paper;
    paper.name = lines[i];
    paper.width = std::atoi(lines[i + 1].UTF8Encode().c_str());
    paper.height = std::atoi(lines[i + 2].UTF8Encode().c_str());
    papers.push_back(paper);
  }
  return papers;
}

float CPE_BlankPageSettingDlg::PointsPerUnit(int unit) {
  switch (unit) {
    case 1: return 72.0f;
    case 2: return 28.3464567f;
    case 3: return 12.0f;
    case 4: return 72.0f / 25.4f;
    default: return 1.0f;
  }
}

QComboBox* CPE_BlankPageSettingDlg::GetCombo(UINT id) const {
  return qobject_cast<QComboBox*>(GetDlgItem(id));
}

BOOL CPE_BlankPageSettingDlg::OnInitDialog() {
  // The base puts the fields into the controls: "Fixed size:", edits at 0.
  platform::CDialogEx::OnInitDialog();
  if (m_pApp) m_pApp->TranslateDialog(GetSafeHwnd(), "Quillon", kTemplate);
  m_fCustomWidth = 612;
  m_fCustomHeight = 792;
  m_Papers = ParsePaperList(shelldlg::LoadText(m_pApp, 19763));
  if (QComboBox* paper = GetCombo(kPaperCombo)) {
    for (const _FixedPageSize& entry : m_Papers) paper->addItem(platform::ToQString(entry.name));
    paper->setCurrentIndex(0);
  }
  if (QComboBox* orientation = GetCombo(kOrientationCombo)) {
    for (const CFX_WideString& line : SplitLines(shelldlg::LoadText(m_pApp, 19764)))
      orientation->addItem(platform::ToQString(line));
    orientation->setCurrentIndex(0);
  }
  if (QComboBox* unit = GetCombo(kUnitCombo)) {
    for (const CFX_WideString& line : SplitLines(shelldlg::LoadText(m_pApp, 19765)))
      unit->addItem(platform::ToQString(line));
    unit->setCurrentIndex(m_nUnit >= 0 && m_nUnit <= 3 ? m_nUnit : -1);
  }
  EnableForMode();
  return TRUE;
}

void CPE_BlankPageSettingDlg::DoDataExchange(platform::CDataExchange* pDX) {
  platform::DDX_Radio(pDX, kFixedRadio, m_nMode);
  platform::DDX_Text(pDX, kWidthEdit, m_fCustomWidth);
  platform::DDX_Text(pDX, kHeightEdit, m_fCustomHeight);
}

void CPE_BlankPageSettingDlg::EnableForMode() {
  const BOOL fixed = m_nMode == 0;
  EnableDlgItem(kPaperCombo, fixed);
  EnableDlgItem(kUnitCombo, !fixed);
  EnableDlgItem(kWidthEdit, !fixed);
  EnableDlgItem(kHeightEdit, !fixed);
}

void CPE_BlankPageSettingDlg::OnPaperChanged() {
  QComboBox* paper = GetCombo(kPaperCombo);
  QComboBox* orientation = GetCombo(kOrientationCombo);
  const int index = paper ? paper->currentIndex() : -1;
  if (index < 0 || index >= static_cast<int>(m_Papers.size())) return;
  m_nOrientation = orientation ? orientation->currentIndex() : 0;
  const _FixedPageSize& entry = m_Papers[index];
  if (m_nOrientation == 1) {
    m_fWidth = entry.height / 100.0f;
    m_fHeight = entry.width / 100.0f;
  } else {
    m_fWidth = entry.width / 100.0f;
    m_fHeight = entry.height / 100.0f;
  }
}

void CPE_BlankPageSettingDlg::OnUnitChanged() {
  // In custom mode the size last taken from or put into the edits counts;
  // text typed since is not read here.
  if (m_nMode == 1) {
    m_fWidth = m_fCustomWidth * PointsPerUnit(m_nUnit);
    m_fHeight = m_fCustomHeight * PointsPerUnit(m_nUnit);
  }
  QComboBox* unit = GetCombo(kUnitCombo);
  m_nUnit = unit ? unit->currentIndex() : m_nUnit;
  m_fCustomWidth = m_pApp ? m_pApp->ConvertUnits(m_fWidth, 0, m_nUnit) : m_fWidth / PointsPerUnit(m_nUnit);
  m_fCustomHeight =
      m_pApp ? m_pApp->ConvertUnits(m_fHeight, 0, m_nUnit) : m_fHeight / PointsPerUnit(m_nUnit);
  CFX_WideString text;
  text.Format(u"%g", m_fCustomWidth);
  SetDlgItemText(kWidthEdit, text);
  text.Format(u"%g", m_fCustomHeight);
  SetDlgItemText(kHeightEdit, text);
}

BOOL CPE_BlankPageSettingDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case kFixedRadio:
    case kCustomRadio:
      if (code == BN_CLICKED) {
        m_nMode = id == kCustomRadio ? 1 : 0;
        EnableForMode();
        return TRUE;
      }
      break;
    case kPaperCombo:
    case kOrientationCombo:
      if (code == platform::CBN_SELCHANGE) {
        OnPaperChanged();
        return TRUE;
      }
      break;
    case kUnitCombo:
      if (code == platform::CBN_SELCHANGE) {
        OnUnitChanged();
        return TRUE;
      }
      break;
    default:
      break;
  }
  return platform::CDialogEx::OnCommand(id, code);
}

void CPE_BlankPageSettingDlg::OnOK() {
  // A width or height that is not a number keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  if (m_nMode == 1) {
    m_fWidth = m_fCustomWidth * PointsPerUnit(m_nUnit);
    m_fHeight = m_fCustomHeight * PointsPerUnit(m_nUnit);
  }
  EndDialog(IDOK);
}
