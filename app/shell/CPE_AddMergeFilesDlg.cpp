#include "app/shell/CPE_AddMergeFilesDlg.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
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

// Every kind Combine converts, as the file list's extension words.
constexpr const char16_t* kListKinds =
    u"pdf txt text htm html shtml bmp dib jpg jpeg jpe gif tif tiff png wps doc rtf docx dot dotx "
    u"docm dotm ppt pptx pot potx pptm ppsx ppsm potm xls xlt xlsx xltx xlsm xlsb xltm vsd mpp";

}  // namespace

const char16_t* CPE_AddMergeFilesDlg::AllKinds() {
  return kListKinds;
}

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
  m_pList = new omg::CGW_ListCtrl<CPE_AddMergeFilesDlg>(this, this);
  m_pList->setObjectName(QStringLiteral("mergeFileList"));
  m_pList->SetAllowedExtensions(kListKinds);
  m_pList->SetCallbacks(nullptr, &CPE_AddMergeFilesDlg::OnFileAdded, nullptr,
                        &CPE_AddMergeFilesDlg::OnFilesDropped);
  // Column headings from "Name/Location/Size/Modified/Date": the list has
  // four columns, so the pieces beyond the fourth stay with the last one.
  const QStringList pieces = platform::ToQString(Text(4499, u"Name/Location/Size/Modified/Date"))
                                 .split(u'/', Qt::SkipEmptyParts);
  if (pieces.size() >= 4) {
    QStringList labels = pieces.mid(0, 3);
    labels << pieces.mid(3).join(u'/');
    m_pList->setHeaderLabels(labels);
    const QFontMetrics metrics(m_pList->font());
    for (int i = 0; i < labels.size(); ++i)
      m_pList->setColumnWidth(i, 3 * metrics.horizontalAdvance(labels[i]));
  }
  m_pList->installEventFilter(this);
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
  connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  resize(680, 320);  // room for the four file columns
  UpdateButtons();
}

int CPE_AddMergeFilesDlg::RunModal(int nFilterMode, const std::vector<CFX_WideString>* pInitial) {
  m_nFilterMode = nFilterMode;
  m_pList->SetAllowedExtensions(nFilterMode ? CFX_WideString(u"pdf") : CFX_WideString(kListKinds));
  if (pInitial) {
    for (const CFX_WideString& path : *pInitial)
      AddPath(path);
  }
  UpdateButtons();
  return exec();
}

bool CPE_AddMergeFilesDlg::AddPath(const CFX_WideString& path) {
  if (m_pList->ContainsPath(path))
    return false;
  m_pList->AddFile(path);
  return true;
}

bool CPE_AddMergeFilesDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pList && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !GetSelectedRows().empty()) {
    RemoveSelected();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void CPE_AddMergeFilesDlg::OnFileAdded(int /*row*/, const CFX_WideString& /*path*/) {
  m_pOk->setEnabled(true);
}

void CPE_AddMergeFilesDlg::OnFilesDropped(int /*added*/) {
  UpdateButtons();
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
    delete m_pList->takeTopLevelItem(*it);
  UpdateButtons();
}

void CPE_AddMergeFilesDlg::MoveSelected(int nDelta) {
  const ButtonStates states = ComputeButtonStates(GetSelectedRows(), m_pList->GetItemCount());
  if (nDelta < 0 && states.moveUp)
    m_pList->MoveSelectionUp();
  else if (nDelta > 0 && states.moveDown)
    m_pList->MoveSelectionDown();
  UpdateButtons();
}

void CPE_AddMergeFilesDlg::SelectRows(const std::vector<int>& rows) {
  m_pList->SelectRows(rows);
  UpdateButtons();
}

std::vector<int> CPE_AddMergeFilesDlg::GetSelectedRows() const {
  return m_pList->GetSelectedRows();
}

std::vector<CFX_WideString> CPE_AddMergeFilesDlg::GetFiles() const {
  std::vector<CFX_WideString> files;
  for (int i = 0; i < m_pList->GetItemCount(); ++i)
    files.push_back(m_pList->GetPath(i));
  return files;
}

void CPE_AddMergeFilesDlg::UpdateButtons() {
  const ButtonStates states = ComputeButtonStates(GetSelectedRows(), m_pList->GetItemCount());
  m_pUp->setEnabled(states.moveUp);
  m_pDown->setEnabled(states.moveDown);
  m_pRemove->setEnabled(states.remove);
  m_pOk->setEnabled(m_pList->GetItemCount() > 0);
}
