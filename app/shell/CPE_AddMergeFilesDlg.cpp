#include "app/shell/CPE_AddMergeFilesDlg.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "api/IGlobalWnd.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/document_paths.h"
#include "app/core/localisation.h"
#include "app/core/ui_translation.h"
#include "app/dialogs/controls/CPDE_MergeOutputDlg.h"
#include "app/dialogs/controls/CPDE_MergePasswordDlg.h"
#include "app/shell/CFileDialog_Docweaver.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/win_ui_types.h"
#include "platform/ui/window_handles.h"

namespace {

CFX_WideString Text(UINT nId, const char16_t* fallback) {
  CFX_WideString text = LoadLangString("Quillon", nId);
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}

// The open dialog's filter of every kind Combine takes: the entry of all of
// them (4504), then one entry per kind (4423).
CFX_WideString AllKindsFilter() {
  return Text(4504, u"All Supported Files|*.pdf;*.txt;*.text;*.htm;*.html;*.shtml;*.bmp;*.dib;*.jpg;"
                    u"*.jpeg;*.jpe;*.gif;*.tif;*.tiff;*.png;*.wps;*.doc;*.rtf;*.docx;*.dot;*.dotx;*.docm;"
                    u"*.dotm;*.ppt;*.pptx;*.pot;*.potx;*.pptm;*.ppsx;*.ppsm;*.potm;*.xls;*.xlt;*.xlsx;"
                    u"*.xltx;*.xlsm;*.xlsb;*.xltm;*.vsd;*.mpp|") +
         Text(4423, u"PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||");
}

// Every kind Combine converts, as the file list's extension words.
const char16_t* const kListKinds = omg::BatchListKinds();

}  // namespace

CPE_CombineEntry::~CPE_CombineEntry() {
  WipeSecret(password);
}

bool IsCombinePdfPath(const CFX_WideString& path) {
  return path.GetLength() >= 3 && path.Right(3).EqualNoCase(u"pdf");
}

namespace {

// A private copy of the bytes, so wiping it touches no other string.
CFX_ByteString OwnBytes(const CFX_ByteString& bytes) {
  return CFX_ByteString(bytes.c_str(), bytes.GetLength());
}

void ShowCombineMessage(QWidget* pParent, UINT nId, const char16_t* fallback, UINT type) {
  platform::GetModalService()->MessageBox(pParent, Text(nId, fallback), Text(4007, u"Combine PDF"),
                                          type);
}

// The password loop's messages go through the UI manager's message box with
// the program's own caption (text 4007 is the Bates run's title).
void ShowPasswordMessage(QWidget* pParent, UINT nId, const char16_t* fallback, UINT type) {
  CPE_AppImpl* pHost = GetHostApp();
  IReader_UIMgr* pUIMgr = pHost ? pHost->GetUIMgr() : nullptr;
  if (!pUIMgr) {
    ShowCombineMessage(pParent, nId, fallback, type);
    return;
  }
  pUIMgr->ShowMessageBox(Text(nId, fallback).c_str(), type, CFX_WideString(), nullptr, 0,
                         pParent ? platform::GetWidgetHandle(pParent) : nullptr);
}

}  // namespace

int AskCombinePassword(CPDF_Parser* pParser, QWidget* pParent, const CFX_WideString& path,
                       CFX_ByteString* pTyped) {
  if (!pParser)
    return 0;
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  const CFX_WideString name = slash >= 0 ? path.Mid(slash + 1) : path;
  for (int attempt = 0; attempt < 3; ++attempt) {
    CFX_ByteString bytes;
    {
      CPDE_MergePasswordDlg dialog(GetHostApp(), pParent, name);
      if (dialog.DoModal() != IDOK)
        return 0;
      bytes = dialog.GetPassword();
    }
    pParser->CloseParser();
    pParser->SetPassword(bytes.c_str());
    const DWORD code = pParser->StartParse(path.UTF8Encode().c_str());
    if (code == PDFPARSE_ERROR_SUCCESS) {
      if (pTyped)
        *pTyped = OwnBytes(bytes);
      WipeSecret(bytes);
      return 1;
    }
    WipeSecret(bytes);
    if (code != PDFPARSE_ERROR_PASSWORD)
      return 0;
    ShowPasswordMessage(pParent, 4460, u"Invalid password. Please input again.", MB_ICONERROR);
  }
  return 0;
}

std::unique_ptr<CPE_CombineEntry> CheckPdfForCombine(QWidget* pParent, const CFX_WideString& path,
                                                     const CFX_ByteString& password) {
  auto entry = std::make_unique<CPE_CombineEntry>();
  entry->path = path;
  // A document the program has open already lends its password.
  if (IPDE_PEDocument* pOpen = FindOpenDocumentByPath(path)) {
    CFX_WideString open;
    pOpen->GetOpenPassword(open);
    entry->password = open.UTF8Encode();
    WipeSecret(open);
    return entry;
  }
  CFX_ByteString tried = OwnBytes(password);
  {
    CPDF_Parser parser;
    parser.SetPassword(tried.c_str());
    DWORD code = parser.StartParse(path.UTF8Encode().c_str());
    if (code == PDFPARSE_ERROR_PASSWORD && password.IsEmpty()) {
      CFX_ByteString typed;
      if (AskCombinePassword(&parser, pParent, path, &typed))
        code = PDFPARSE_ERROR_SUCCESS;
      WipeSecret(tried);
      tried = typed;
    }
    // Certificate security, a refused given password or a password loop that
    // did not open the file: the shared dialogs try the user's digital IDs,
    // and a file one of them opens is parsed again.
    if (code == PDFPARSE_ERROR_CERT || code == PDFPARSE_ERROR_PASSWORD) {
      IGlobalWnd* pShared = GetGlobalWnd(GetHostApp());
      if (pShared && pShared->OpenWithCertificate(&parser, path, 1)) {
        parser.CloseParser();
        code = parser.StartParse(path.UTF8Encode().c_str());
      }
    }
    parser.CloseParser();
    parser.SetPassword("");
    if (code != PDFPARSE_ERROR_SUCCESS) {
      WipeSecret(tried);
      if (password.IsEmpty()) {
        ShowPasswordMessage(pParent, 4458, u"You have no permissions to access the document.",
                           MB_ICONINFORMATION);
      }
      return nullptr;
    }
  }
  entry->password = tried;
  return entry;
}

const char16_t* CPE_AddMergeFilesDlg::AllKinds() {
  return kListKinds;
}

CPE_AddMergeFilesDlg::CPE_AddMergeFilesDlg(QWidget* pParent) : QDialog(pParent) {
  setWindowTitle(platform::ToQString(Text(2454, u"Add Files")));
  auto* pOuter = new QVBoxLayout(this);
  // The help text above the list.
  QString help = platform::ToQString(omg::BatchListDescription());
  help.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  auto* pHelp = new QLabel(help, this);
  pHelp->setObjectName(QStringLiteral("mergeHelpText"));
  pHelp->setWordWrap(true);
  // The heading (control 2801) in its own bold face, kept with the dialog.
  QFont heading(QStringLiteral("Arrial"));
  heading.setPixelSize(16);
  heading.setWeight(QFont::Bold);
  pHelp->setFont(heading);
  pOuter->addWidget(pHelp);
  auto* pLayout = new QHBoxLayout();
  pOuter->addLayout(pLayout, 1);
  m_pList = new omg::CGW_ListCtrl<CPE_AddMergeFilesDlg>(this, this);
  m_pList->setObjectName(QStringLiteral("mergeFileList"));
  m_pList->SetAllowedExtensions(kListKinds);
  m_pList->SetCallbacks(&CPE_AddMergeFilesDlg::CheckAddedFile, &CPE_AddMergeFilesDlg::OnFileAdded, nullptr,
                        &CPE_AddMergeFilesDlg::OnFilesDropped);
  // Column headings from "Name/Location/Size/Modified/Date": the pieces
  // that end with a "/", one per column.
  const QStringList labels = omg::BatchListHeadings();
  if (!labels.isEmpty()) {
    m_pList->setHeaderLabels(labels);
    const QFontMetrics metrics(m_pList->font());
    for (int i = 0; i < labels.size(); ++i)
      m_pList->setColumnWidth(i, 3 * metrics.horizontalAdvance(labels[i]));
  }
  m_pList->installEventFilter(this);
  pLayout->addWidget(m_pList, 1);
  auto* pButtons = new QVBoxLayout();
  auto* pAdd = m_pAdd = new QPushButton(tr("Add &Files..."), this);
  m_pRemove = new QPushButton(tr("Re&move"), this);
  m_pUp = new QPushButton(tr("Move &Up"), this);
  m_pDown = new QPushButton(tr("Move &Down"), this);
  m_pOk = new QPushButton(tr("OK"), this);
  auto* pCancel = new QPushButton(tr("Cancel"), this);
  m_pOk->setDefault(true);
  for (QPushButton* pButton : {pAdd, m_pRemove, m_pUp, m_pDown})
    pButtons->addWidget(pButton);
  pButtons->addStretch(1);
  m_pOutput = new QPushButton(tr("Out&put..."), this);
  pButtons->addWidget(m_pOutput);
  pButtons->addWidget(m_pOk);
  pButtons->addWidget(pCancel);
  pLayout->addLayout(pButtons);
  connect(pAdd, &QPushButton::clicked, this, [this] { ShowAddMenu(); });
  connect(m_pRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(m_pUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
  connect(m_pDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
  connect(m_pOutput, &QPushButton::clicked, this, [this] { ShowOutputOptions(); });
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  resize(680, 360);  // room for the four file columns
  // The language file's texts of dialog 2454 (item 0 is the caption); the
  // help text is its own string and is set again after them.
  if (GetLanguageDocument()) {
    CPE_LangDialogTranslator translator;
    const std::pair<UINT, QWidget*> items[] = {{0, this},         {2456, m_pAdd},    {1, m_pOk},
                                               {2, pCancel},      {2459, m_pOutput}, {2462, m_pUp},
                                               {2463, m_pDown},   {2464, m_pRemove}};
    for (const auto& [id, pWidget] : items) {
      platform::DialogItemTranslation item;
      if (!translator.TranslateItem("Quillon", u"2454", id, &item) || item.text.IsEmpty())
        continue;
      if (auto* pButton = qobject_cast<QPushButton*>(pWidget))
        pButton->setText(platform::ToQString(item.text));
      else
        setWindowTitle(platform::ToQString(item.text));
    }
    pHelp->setText(help);
  }
  // Output options are not offered from this list.
  m_pOutput->hide();
  UpdateButtons();
}

CPE_AddMergeFilesDlg::~CPE_AddMergeFilesDlg() {
  ClearPasswords();
}

BOOL CPE_AddMergeFilesDlg::CheckAddedFile(const CFX_WideString& path) {
  if (!IsCombinePdfPath(path))
    return TRUE;  // converted before the combine
  // A portfolio would give only its cover sheet: it is left out, and the
  // user told once per add.
  if (CFileDialog_Docweaver::IsPortfolioFile(path, 2) == 3) {
    if (!m_bPortfolioTold) {
      m_bPortfolioTold = true;
      ShowCombineMessage(this, 6597,
                         u"The files you selected include PDF Portfolio(s), PDF Portfolio(s) cannot be added. ",
                         MB_ICONHAND);
    }
    return FALSE;
  }
  std::unique_ptr<CPE_CombineEntry> entry = CheckPdfForCombine(this, path, CFX_ByteString());
  if (!entry)
    return FALSE;
  for (auto& kept : m_Entries) {
    if (kept->path == path) {
      kept = std::move(entry);
      return TRUE;
    }
  }
  m_Entries.push_back(std::move(entry));
  return TRUE;
}

CFX_ByteString CPE_AddMergeFilesDlg::GetPassword(const CFX_WideString& path) const {
  for (const auto& entry : m_Entries) {
    if (entry->path == path)
      return OwnBytes(entry->password);
  }
  return CFX_ByteString();
}

void CPE_AddMergeFilesDlg::ClearPasswords() {
  m_Entries.clear();  // each entry wipes its password
}

int CPE_AddMergeFilesDlg::RunModal(int nFilterMode, const std::vector<CFX_WideString>* pInitial) {
  m_nFilterMode = nFilterMode;
  m_bPortfolioTold = false;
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
  if (watched == m_pList) {
    omg::FileListKeyActions actions;
    actions.states = [this] { return ComputeButtonStates(GetSelectedRows(), m_pList->GetItemCount()); };
    actions.moveUp = [this] { MoveSelected(-1); };
    actions.moveDown = [this] { MoveSelected(1); };
    actions.remove = [this] { RemoveSelected(); };
    if (omg::HandleFileListKey(event, actions))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

void CPE_AddMergeFilesDlg::OnFileAdded(int /*row*/, const CFX_WideString& /*path*/) {
  m_pOk->setEnabled(true);
}

void CPE_AddMergeFilesDlg::OnFilesDropped(int /*added*/) {
  m_bPortfolioTold = false;
  UpdateButtons();
}

void CPE_AddMergeFilesDlg::ShowOutputOptions() {
  CPDE_MergeOutputDlg dialog(GetHostApp(), this);
  dialog.m_bOverwrite = m_Output.bOverwrite;
  dialog.m_Prefix = m_Output.prefix;
  dialog.m_Suffix = m_Output.suffix;
  dialog.m_TargetFolder = m_Output.targetFolder;
  if (dialog.DoModal(1) != IDOK)
    return;
  m_Output.bOverwrite = dialog.m_bOverwrite;
  m_Output.prefix = dialog.m_Prefix;
  m_Output.suffix = dialog.m_Suffix;
  m_Output.targetFolder = dialog.m_TargetFolder;
}

void CPE_AddMergeFilesDlg::ShowAddMenu() {
  // Menu 3143's "AddFiles" popup without "Add Open Files...".
  const platform::MenuTemplate popup = omg::BatchAddFilesMenu(false, false);
  const QPoint at = m_pAdd->mapToGlobal(m_pAdd->rect().bottomLeft());
  const UINT nID = platform::GetModalService()->TrackPopupMenu(
      popup, TPM_LEFTALIGN | TPM_RETURNCMD, at.x(), at.y(), nullptr, this);
  if (nID == omg::kAddFilesCommand)
    AddFiles();
  else if (nID == omg::kAddFolderCommand)
    AddFolder();
}

void CPE_AddMergeFilesDlg::AddFolder() {
  m_bPortfolioTold = false;
  std::vector<CFX_WideString> files;
  if (!omg::ChooseFolderFiles(this, m_pList->GetAllowedExtensions(), &files))
    return;
  for (const CFX_WideString& path : files)
    m_pList->AddFile(path);
  UpdateButtons();
}

void CPE_AddMergeFilesDlg::AddFiles() {
  m_bPortfolioTold = false;
  platform::FileDialogOptions options;
  options.title = Text(3147, u"Add Files...");
  options.filter = m_nFilterMode ? Text(4500, u"PDF Files (*.pdf)|*.pdf||") : AllKindsFilter();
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
  if (rows.empty())
    return;
  // Highest first, so the lower indices stay valid.
  std::vector<int> order = rows;
  std::sort(order.rbegin(), order.rend());
  for (int row : order)
    delete m_pList->takeTopLevelItem(row);
  const int select = RowAfterRemoval(rows);
  if (select >= 0 && select < m_pList->GetItemCount())
    m_pList->SelectRows({select});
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
