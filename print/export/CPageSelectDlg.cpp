/*
 * Offers a page range and hands it back as two texts that are parsed again on demand. m_FromText
 * and m_ToText are the shared state: OnChoice fills them for a radio button, ShowTexts puts them
 * into the combo boxes and ReadTexts fetches what was typed. OnOK corrects the pair before it
 * closes the dialog. The page count must be set before OnInitDialog runs, which builds the edit
 * limits, the lists and the label from it.
 */
#include "print/export/CPageSelectDlg.h"

#include <QComboBox>

#include <cstdlib>

#include "app/dialogs/common/CPDE_CMDlg_NumberEdit.h"
#include "platform/ui/qt_string.h"

CPageSelectDlg::CPageSelectDlg(IPDE_App* host, QWidget* parent)
    : CPDE_DialogEx(kTemplate, parent, host, nullptr, "Quillon", TRUE, FALSE, TRUE) {}

BOOL CPageSelectDlg::OnInitDialog() {
  CPDE_DialogEx::OnInitDialog();
  SetDlgItemText(kPrompt, m_Prompt);
  // Number edits in place of the combo boxes' own edit fields.
  for (UINT id : {kFrom, kTo}) {
    auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(id));
    if (!pCombo)
      continue;
    pCombo->setEditable(true);
    auto* pEdit = new CPDE_CMDlg_NumberEdit(pCombo);
    pEdit->SetMinValue(1.0);
    pEdit->SetMaxValue(m_nPageCount);
    pCombo->setLineEdit(pEdit);
    pCombo->setInsertPolicy(QComboBox::NoInsert);
    for (int page = 1; page <= m_nPageCount; ++page)
      pCombo->addItem(QString::number(page));
    (id == kFrom ? m_pFromEdit : m_pToEdit) = pEdit;
  }
  // "of (%d)": its own text, as translated, is the format.
  CFX_WideString of = GetDlgItemText(kOf);
  // With 12 pages, "of (%d)" has its mark at 4: "of (", "12" and the rest from 6 on give "of
  // (12)". A text without the mark is shown unchanged.
  const int at = of.Find(u"%d");
  if (at >= 0)
    of = of.Left(at) + CFX_WideString::FormatInteger(m_nPageCount) + of.Mid(at + 2);
  SetDlgItemText(kOf, of);
  CheckRadioButton(kCurrentPage, kRange, kAllPages);
  // Runs after the lists are filled, because the first item added becomes the combo box's text. It
  // also replaces any m_nRangeChoice set by the caller.
  OnChoice(1);
  return TRUE;
}

void CPageSelectDlg::ShowTexts() {
  for (UINT id : {kFrom, kTo}) {
    if (auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(id)))
      pCombo->setEditText(platform::ToQString(id == kFrom ? m_FromText : m_ToText));
  }
}

void CPageSelectDlg::ReadTexts() {
  if (auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(kFrom)))
    m_FromText = platform::FromQString(pCombo->currentText());
  if (auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(kTo)))
    m_ToText = platform::FromQString(pCombo->currentText());
}

void CPageSelectDlg::OnChoice(int choice) {
  m_nRangeChoice = choice;
  EnableDlgItem(kFrom, choice == 2);
  EnableDlgItem(kTo, choice == 2);
  if (choice == 0) {
    m_FromText = m_ToText = CFX_WideString::FormatInteger(m_nCurrentPageIndex + 1);
  } else if (choice == 1) {
    m_FromText = u"1";
    m_ToText = CFX_WideString::FormatInteger(m_nPageCount);
  } else {
    // A free range starts from what the boxes show; without this read ShowTexts would put older
    // texts over typed ones.
    ReadTexts();
  }
  ShowTexts();
}

BOOL CPageSelectDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case kCurrentPage:
      OnChoice(0);
      return TRUE;
    case kAllPages:
      OnChoice(1);
      return TRUE;
    case kRange:
      OnChoice(2);
      return TRUE;
    default:
      return CPDE_DialogEx::OnCommand(id, code);
  }
}

// The unsigned comparison catches negative numbers too: with 10 pages, 0 and -3 become 1 and 10,
// while 8 and 3 come out as 3 and 8.
bool CPageSelectDlg::NormalizeRange(int* pFrom, int* pTo, int pageCount) {
  bool changed = false;
  for (int* p : {pFrom, pTo}) {
    if (*p == 0) {
      *p = 1;
      changed = true;
    } else if (static_cast<unsigned>(*p) > static_cast<unsigned>(pageCount)) {
      *p = pageCount;
      changed = true;
    }
  }
  if (*pFrom > *pTo) {
    std::swap(*pFrom, *pTo);
    changed = true;
  }
  return changed;
}

void CPageSelectDlg::OnOK() {
  ReadTexts();
  int from = std::atoi(m_FromText.UTF8Encode().c_str());
  int to = std::atoi(m_ToText.UTF8Encode().c_str());
  if (NormalizeRange(&from, &to, m_nPageCount)) {
    // GetFromPage and GetToPage parse the texts, so the corrected numbers have to go back into
    // them.
    m_FromText = CFX_WideString::FormatInteger(from);
    m_ToText = CFX_WideString::FormatInteger(to);
    ShowTexts();
  }
  EndDialog(IDOK);
}

int CPageSelectDlg::GetFromPage() const { return std::atoi(m_FromText.UTF8Encode().c_str()); }
int CPageSelectDlg::GetToPage() const { return std::atoi(m_ToText.UTF8Encode().c_str()); }
