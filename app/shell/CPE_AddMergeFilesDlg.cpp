#include "app/shell/CPE_AddMergeFilesDlg.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/localisation.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/win_ui_types.h"

namespace {

CFX_WideString Text(UINT nId, const char16_t* fallback) {
  CFX_WideString text = LoadLangString("Quillon", nId);
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}

constexpr const char16_t* kAllKinds =
    u"All Supported Files|*.pdf;*.txt;*.text;*.rtf;*.doc;*.docx;*.xls;*.xlsx;*.ppt;*.pptx;*.jpg;"
    u"*.jpeg;*.png;*.gif;*.bmp|PDF Files (*.pdf)|*.pdf|All Files (*.*)|*||";

}  // namespace

CPE_AddMergeFilesDlg::ButtonStates CPE_AddMergeFilesDlg::ComputeButtonStates(
    const std::vector<int>& selectedRows, int rowCount) {
  ButtonStates states;
  if (selectedRows.empty())
    return states;
  states.remove = true;
  for (size_t i = 1; i < selectedRows.size(); ++i) {
    if (selectedRows[i] != selectedRows[i - 1] + 1)
      return states;  // not one run
  }
  states.moveUp = selectedRows.front() != 0;
  states.moveDown = selectedRows.back() < rowCount - 1;
  return states;
}

CPE_AddMergeFilesDlg::CPE_AddMergeFilesDlg(QWidget* pParent) : QDialog(pParent) {
  setWindowTitle(platform::ToQString(Text(2454, u"Add Files")));
  auto* pLayout = new QHBoxLayout(this);
  m_pList = new QListWidget(this);
  m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  pLayout->addWidget(m_pList, 1);
  auto* pButtons = new QVBoxLayout();
  auto* pAdd = new QPushButton(tr("Add &Files..."), this);
  m_pRemove = new QPushButton(tr("Re&move"), this);
  m_pUp = new QPushButton(tr("Move &Up"), this);
  m_pDown = new QPushButton(tr("Move &Down"), this);
  m_pOk = new QPushButton(tr("OK"), this);
  auto* pCancel = new QPushButton(tr("Cancel"), this);
  m_pOk->setDefault(true);
  for (QPushButton* pButton : {pAdd, m_pRemove, m_pUp, m_pDown})
    pButtons->addWidget(pButton);
  pButtons->addStretch(1);
  pButtons->addWidget(m_pOk);
  pButtons->addWidget(pCancel);
  pLayout->addLayout(pButtons);
  connect(pAdd, &QPushButton::clicked, this, [this] { AddFiles(); });
  connect(m_pRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(m_pUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
  connect(m_pDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  resize(560, 320);
  UpdateButtons();
}

int CPE_AddMergeFilesDlg::RunModal(int nFilterMode, const std::vector<CFX_WideString>* pInitial) {
  m_nFilterMode = nFilterMode;
  if (pInitial) {
    for (const CFX_WideString& path : *pInitial)
      AddPath(path);
  }
  UpdateButtons();
  return exec();
}

bool CPE_AddMergeFilesDlg::AddPath(const CFX_WideString& path) {
  const QString text = platform::ToQString(path);
  for (int i = 0; i < m_pList->count(); ++i) {
    if (m_pList->item(i)->text() == text)
      return false;
  }
  m_pList->addItem(text);
  return true;
}

void CPE_AddMergeFilesDlg::AddFiles() {
  platform::FileDialogOptions options;
  options.title = Text(3147, u"Add Files...");
  options.filter = m_nFilterMode ? Text(4500, u"PDF Files (*.pdf)|*.pdf||") : CFX_WideString(kAllKinds);
  options.multiSelect = true;
  std::vector<CFX_WideString> files;
  int filterIndex = 1;
  if (!platform::GetModalService()->GetOpenFileName(this, options, &files, &filterIndex))
    return;
  for (const CFX_WideString& path : files) {
    if (!AddPath(path)) {
      platform::GetModalService()->MessageBox(
          this, Text(4438, u"This file already exists, there is no need to choose it again."),
          Text(4007, u"Combine PDF"), MB_OK);
    }
  }
  UpdateButtons();
}

void CPE_AddMergeFilesDlg::RemoveSelected() {
  const std::vector<int> rows = GetSelectedRows();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    delete m_pList->takeItem(*it);
  UpdateButtons();
}

void CPE_AddMergeFilesDlg::MoveSelected(int nDelta) {
  const std::vector<int> rows = GetSelectedRows();
  const ButtonStates states = ComputeButtonStates(rows, m_pList->count());
  if ((nDelta < 0 && !states.moveUp) || (nDelta > 0 && !states.moveDown))
    return;
  // The run moves by one: the row next to it goes to its other end.
  const int from = nDelta < 0 ? rows.front() - 1 : rows.back() + 1;
  const int to = nDelta < 0 ? rows.back() : rows.front();
  QListWidgetItem* pItem = m_pList->takeItem(from);
  m_pList->insertItem(to, pItem);
  std::vector<int> moved;
  for (int row : rows)
    moved.push_back(row + nDelta);
  SelectRows(moved);
}

void CPE_AddMergeFilesDlg::SelectRows(const std::vector<int>& rows) {
  m_pList->clearSelection();
  for (int row : rows) {
    if (QListWidgetItem* pItem = m_pList->item(row))
      pItem->setSelected(true);
  }
  UpdateButtons();
}

std::vector<int> CPE_AddMergeFilesDlg::GetSelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < m_pList->count(); ++i) {
    if (m_pList->item(i)->isSelected())
      rows.push_back(i);
  }
  return rows;
}

std::vector<CFX_WideString> CPE_AddMergeFilesDlg::GetFiles() const {
  std::vector<CFX_WideString> files;
  for (int i = 0; i < m_pList->count(); ++i)
    files.push_back(platform::FromQString(m_pList->item(i)->text()));
  return files;
}

void CPE_AddMergeFilesDlg::UpdateButtons() {
  const ButtonStates states = ComputeButtonStates(GetSelectedRows(), m_pList->count());
  m_pUp->setEnabled(states.moveUp);
  m_pDown->setEnabled(states.moveDown);
  m_pRemove->setEnabled(states.remove);
  m_pOk->setEnabled(m_pList->count() > 0);
}
