/*
 * Fills a list with files for a Bates run and checks a PDF before its row is made. AddFile on the
 * list leads to CanAddFile, which leaves the checked entry in m_pPending, and then to OnFileAdded,
 * which moves it to m_RowEntries and stores its address in the row; the two must run in that
 * order, once per row. MakeFileEntry takes its verdict from the Check functions, which end in the
 * test of the parser. The list alone holds the order of the files. OnOK walks its rows and copies
 * their entries to m_Result, where the caller reads them after the dialog has closed.
 */
#include "pagedesign/batch/CPDE_AddFilesDlg.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "api/IGlobalWnd.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_SecurityMethod.h"
#include "api/PDE_DateTime.h"
#include "app/dialogs/controls/file_list_rules.h"
#include "app/dialogs/controls/xlistctrl.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/batch/CPDE_PDOutputDlg.h"
#include "pagedesign/dialogs/CSelectOpenFilesDlg.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/page_design_host.h"
#include "pagedesign/source/source_password.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/win_ui_types.h"
#include "platform/ui/window_functions.h"

namespace {

constexpr UINT kNoPermissionText = 4458;
constexpr UINT kNoPagesText = 4465;
constexpr UINT kDuplicateText = 4438;
constexpr UINT kAddFolderTitle = 4501;
constexpr UINT kDuplicateCaption = 4007;
constexpr UINT kNeedsSavingText = 4541;
constexpr DWORD kModifyContents = 8;
constexpr int kEntryRole = Qt::UserRole + 0x50;
constexpr int kMaxPath = 260;
constexpr int kMaxDate = 30;

constexpr const char16_t* kAllowedTypes =
    u"\t*.pdf;*.txt;*.text;*.htm;*.html;*.shtml;\t*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.gif;\t*.tif;*.tiff;*.png;"
    u"*.wps;*.doc;*.rtf;\t*.docx;*.dot;*.dotx;*.docm;*.dotm;*.ppt;\t*.pptx;*.pot;*.potx;*.pptm;*.ppsx;*.ppsm;"
    u"\t*.potm;*.xls;*.xlt;*.xlsx;*.xltx;*.xlsm;\t*.xlsb;*.xltm;*.vsd;*.mpp;";

// The result is 0 in every case, so a check can end by returning this call; show decides only
// whether the user sees the text.
int Refuse(CPDE_PageDesignModule* pModule, UINT text, bool show) {
  if (show) PageDesignMessage(pModule, text, MB_ICONINFORMATION);
  return 0;
}

// A missing key and a stored 0 both return 0, so pHas is what tells them apart. A document without
// a root or a form counts as having no flags.
int SigFlags(CPDF_Document* pDoc, bool* pHas) {
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
  *pHas = pForm && pForm->KeyExist("SigFlags");
  return *pHas ? pForm->GetInteger("SigFlags") : 0;
}

bool IsPdfPath(const CFX_WideString& path) { return omg::PathExtension(path).CompareNoCase(u"pdf") == 0; }

CFX_WideString Limited(const CFX_WideString& text, int count) {
  return text.GetLength() > count ? text.Left(count) : text;
}

PDE_DateTime ToDateTime(const QDateTime& when) {
  const QDateTime local = when.toLocalTime();
  PDE_DateTime out;
  out.wYear = static_cast<uint16_t>(local.date().year());
  out.wMonth = static_cast<uint16_t>(local.date().month());
  // Qt numbers the weekdays from Monday as 1 to Sunday as 7. The remainder by 7 turns Sunday into
  // 0 and leaves 1 to 6 as they are.
  out.wDayOfWeek = static_cast<uint16_t>(local.date().dayOfWeek() % 7);
  out.wDay = static_cast<uint16_t>(local.date().day());
  out.wHour = static_cast<uint16_t>(local.time().hour());
  out.wMinute = static_cast<uint16_t>(local.time().minute());
  out.wSecond = static_cast<uint16_t>(local.time().second());
  out.wMilliseconds = static_cast<uint16_t>(local.time().msec());
  return out;
}

}  // namespace

// The tests run in a fixed order and the first one that fails picks the message. A null parser
// counts as allowed, so callers test the page count themselves before they come here.
int CheckDocumentAllowed(CPDF_Parser* pParser, CPDE_PageDesignModule* pModule, BOOL bSilent) {
  if (!pParser) return 1;
  CPDF_Document* pDoc = pParser->GetDocument();
  bool hasFlags = false;
  const int flags = SigFlags(pDoc, &hasFlags);
  // Flags of 3 refuse at once, while flags of 2 are looked at only after all the other tests, at
  // the end. A value of 1 passes both comparisons and does not refuse the file.
  if (hasFlags && flags == 3) return Refuse(pModule, kNoPermissionText, !bSilent);
  if (!(pParser->GetPermissions() & kModifyContents)) return Refuse(pModule, kNoPermissionText, !bSilent);
  if (!pDoc || pDoc->GetPageCount() <= 0) return Refuse(pModule, kNoPagesText, true);
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  // A document open in the program is asked for its security method by name. One that is not open
  // has no such object to ask, so the trailer of the parsed file is read instead.
  if (IPDE_PEDocument* pOpen = pApp ? pApp->GetDocumentByHandle(pDoc) : nullptr) {
    IReader_SecurityMethod* pMethod = pOpen->IsSecured() ? pOpen->GetSecurityMethod() : nullptr;
    if (pMethod && pMethod->GetName().CompareNoCase(u"RMS Encryption") == 0)
      return Refuse(pModule, kNoPermissionText, true);
  } else {
    CPDF_Dictionary* pTrailer = pParser->GetTrailer();
    // A Wrapper dictionary refuses the file whatever its type is. The type decides only about the
    // message: an unlisted one is refused without a word even when bSilent is off.
    if (CPDF_Dictionary* pWrapper = pTrailer ? pTrailer->GetDict("Wrapper") : nullptr) {
      const CFX_ByteString type = pWrapper->GetString("Type");
      const bool rights = type == "TessalMSRMS" || type == "TessalMSRMSV2" || type == "MicrosoftIRMServices";
      return Refuse(pModule, kNoPermissionText, rights && !bSilent);
    }
  }
  if (hasFlags && flags == 2) return Refuse(pModule, kNoPermissionText, !bSilent);
  return 1;
}

// The page count and the form are tested on the document itself. That has to happen here because
// the parser test that follows lets a document without a parser pass.
int CheckEngineDocumentAllowed(CPDF_Document* pDoc, CPDE_PageDesignModule* pModule, BOOL bSilent) {
  if (!pDoc || pDoc->GetPageCount() <= 0) return Refuse(pModule, kNoPagesText, true);
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  if (pApp && pApp->HasXFAForm(pDoc)) return Refuse(pModule, kNoPermissionText, true);
  return CheckDocumentAllowed(pDoc->GetParser(), pModule, bSilent);
}

// Two answers about content changes are needed: the open document gives its own through IsAllowed,
// and the parser's permission bits are tested for the same value 8 afterwards. Either can refuse.
int CheckOpenDocumentAllowed(IPDE_PEDocument* pDoc, CPDE_PageDesignModule* pModule, BOOL bSilent) {
  if (!pDoc) return 0;
  if (!pDoc->IsAllowed(kModifyContents)) return Refuse(pModule, kNoPermissionText, true);
  if (pDoc->GetPageCount() <= 0) return Refuse(pModule, kNoPagesText, true);
  return CheckDocumentAllowed(pDoc->GetParser(), pModule, bSilent);
}

const char16_t* CPDE_AddFilesDlg::AllowedTypes() { return kAllowedTypes; }

CPDE_AddFilesDlg::CPDE_AddFilesDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner), m_pModule(pModule) {
  // The factory runs when the dialog builds its controls, so m_pList stays null until then.
  // Methods that can be reached earlier have to test it.
  SetControlFactory(kList, [this](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* {
    m_pList = new omg::CGW_ListCtrl<CPDE_AddFilesDlg>(this, parent);
    return m_pList;
  });
}

CPDE_AddFilesDlg::~CPDE_AddFilesDlg() {
  // The list outlives this part of the dialog: it tells nothing any more.
  if (m_pList) {
    // The event filter, the selection connection and the callbacks all lead back to this object.
    // They are cut before the members go, or a late event from the list would reach a dialog that
    // is already half destroyed.
    m_pList->removeEventFilter(this);
    m_pList->disconnect(this);
    m_pList->SetCallbacks(nullptr, nullptr, nullptr, nullptr);
  }
  m_Result.clear();
  m_pDescriptionFont.reset();
}

// The caption and mode are stored before the base class runs the dialog, since OnInitDialog reads
// m_Caption while the window is being set up.
int CPDE_AddFilesDlg::DoModal(const CFX_WideString& caption, int mode) {
  m_Caption = caption;
  m_Mode = mode;
  return platform::CDialogEx::DoModal();
}

BOOL CPDE_AddFilesDlg::Create(const CFX_WideString& caption, int mode) {
  m_Caption = caption;
  m_Mode = mode;
  return platform::CDialogEx::Create();
}

// The font is made on the first call and kept, so the returned reference stays good until the
// destructor resets it.
const QFont& CPDE_AddFilesDlg::DescriptionFont() {
  if (!m_pDescriptionFont) {
    // The face as the dialog names it; the font mapper picks what is there.
    m_pDescriptionFont = std::make_unique<QFont>(QStringLiteral("Arrial"));
    m_pDescriptionFont->setPixelSize(16);
    m_pDescriptionFont->setBold(true);
  }
  return *m_pDescriptionFont;
}

BOOL CPDE_AddFilesDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (m_pList) {
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setAllColumnsShowFocus(true);
    // The list takes more types than PDF. CanAddFile lets the others in without parsing them and
    // marks their entries as nonPdf.
    m_pList->SetAllowedExtensions(kAllowedTypes);
    m_pList->SetNoDuplicates(FALSE);
    m_pList->SetCallbacks(&CPDE_AddFilesDlg::CanAddFile, &CPDE_AddFilesDlg::OnFileAdded, nullptr,
                          &CPDE_AddFilesDlg::OnFilesDropped);
    const QStringList headings = omg::BatchListHeadings();
    m_pList->setHeaderLabels(headings);
    const QFontMetrics metrics(m_pList->font());
    for (int i = 0; i < headings.size(); ++i) {
      // A column is three times as wide as its heading in the list's own font: a heading of 40
      // pixels gives a column of 120.
      m_pList->setColumnWidth(i, 3 * metrics.horizontalAdvance(headings[i]));
      m_pList->headerItem()->setTextAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_pList->installEventFilter(this);
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  }
  SetWindowText(m_Caption);
  auto description = [this] {
    CFX_WideString text = omg::BatchListDescription();
    text.Replace(u"\r\n", u"\n");
    SetDlgItemText(kDescription, text);
  };
  // The description is set before the translation and again after it, so this text is the one that
  // stays whatever the translation puts into the control. The font follows last.
  description();
  TranslatePageDesignDialog(m_pModule, this);
  description();
  if (QWidget* pText = GetDlgItem(kDescription)) pText->setFont(DescriptionFont());
  return TRUE;
}

BOOL CPDE_AddFilesDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED) {
    switch (id) {
      case kAddFiles: ShowAddMenu(); return TRUE;
      case kOutput: OnOutput(); return TRUE;
      case kMoveUp: MoveUp(); return TRUE;
      case kMoveDown: MoveDown(); return TRUE;
      case kRemove: RemoveSelected(); return TRUE;
      default: break;
    }
  }
  return platform::CDialogEx::OnCommand(id, code);
}

// The button states are worked out when the key handler asks for them, so they match the selection
// of that moment. Returning true ends the event here; otherwise the list would act on the same key
// as well.
bool CPDE_AddFilesDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pList) {
    omg::FileListKeyActions actions;
    actions.states = [this] { return omg::ComputeButtonStates(GetSelectedItems(), m_pList->GetItemCount()); };
    actions.moveUp = [this] { MoveUp(); };
    actions.moveDown = [this] { MoveDown(); };
    actions.remove = [this] { RemoveSelected(); };
    if (omg::HandleFileListKey(event, actions)) return true;
  }
  return platform::CDialogEx::eventFilter(watched, event);
}

// ---- Adding --------------------------------------------------------------------------

void CPDE_AddFilesDlg::ShowAddMenu() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  const bool anyOpen = pApp && pApp->CountDocuments() > 0;
  const platform::MenuTemplate popup = omg::BatchAddFilesMenu(m_Mode == 0, anyOpen);
  QWidget* pButton = GetDlgItem(kAddFiles);
  const QPoint at = pButton ? pButton->mapToGlobal(pButton->rect().bottomLeft()) : QPoint();
  // With TPM_RETURNCMD the chosen command comes back as the result and is handled right below. A
  // menu closed without a choice matches none of the branches, so nothing is added.
  const UINT command = platform::GetModalService()->TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RETURNCMD, at.x(),
                                                                   at.y(), nullptr, this);
  if (command == omg::kAddFilesCommand)
    AddFiles();
  else if (command == omg::kAddFolderCommand)
    AddFolder();
  else if (command == omg::kAddOpenFilesCommand && m_Mode == 0 && anyOpen)
    AddOpenFiles();
}

void CPDE_AddFilesDlg::AddFiles() {
  platform::FileDialogOptions options;
  options.filter = u"PDF Files(*.pdf)|*.pdf||";
  options.multiSelect = true;
  std::vector<CFX_WideString> files;
  int filterIndex = 1;
  if (!platform::GetModalService()->GetOpenFileName(this, options, &files, &filterIndex)) return;
  for (const CFX_WideString& path : files) {
    bool listed = false;
    // The rows are searched anew for each chosen file, so rows added earlier in this loop count
    // too. The paths must be equal character for character, and a match skips just that file,
    // after a message.
    for (int row = 0; row < m_pList->GetItemCount() && !listed; ++row)
      listed = RowEntry(row) && RowEntry(row)->path == path;
    if (listed) {
      CPDE_PD_UIMgr* pMgr = m_pModule ? m_pModule->GetUIMgr() : nullptr;
      // A command manager can only have come from a module, so m_pModule needs no further test
      // inside this call.
      if (pMgr) pMgr->ShowMessage(m_pModule->LoadText(kDuplicateText), MB_OK, m_pModule->LoadText(kDuplicateCaption));
      continue;
    }
    m_pList->AddFile(path);
  }
  UpdateButtons();
}

void CPDE_AddFilesDlg::AddFolder() {
  CFX_WideString folder;
  if (!BrowseForFolder(m_pModule ? m_pModule->LoadText(kAddFolderTitle) : CFX_WideString(), &folder,
                       platform::WindowFromWidget(this)) ||
      folder.IsEmpty())
    return;
  std::vector<CFX_WideString> files;
  omg::ListFilesInFolder(folder, u"|.pdf|", &files);
  // Each file passes through CanAddFile on its way into the list, so one that is refused leaves no
  // row and the loop goes on with the next.
  for (const CFX_WideString& path : files) m_pList->AddFile(path);
  if (m_pList->GetItemCount() > 0) {
    EnableDlgItem(kRemove, TRUE);
    EnableDlgItem(IDOK, TRUE);
  }
  UpdateButtons();
}

// Works in two passes. The first collects a record for each open document and lets the user choose
// among them; the second saves the chosen ones that have changes, if the user agrees, and adds
// them by path.
void CPDE_AddFilesDlg::AddOpenFiles() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  if (!pApp) return;
  std::vector<PDE_PD_OPEN_FILE> records;
  for (int i = 0; i < pApp->CountDocuments(); ++i) {
    IPDE_PEDocument* pDoc = pApp->GetDocument(i);
    if (!pDoc) continue;
    PDE_PD_OPEN_FILE record;
    CFX_WideString path;
    record.path = Limited(pDoc->GetFilePath(path, 1, 0), kMaxPath);
    record.pDocument = pDoc;
    // The current time is the fallback. It stays for documents with option 1, whose path is not
    // looked up on disk, and for a path where no file is found.
    QDateTime when = QDateTime::currentDateTime();
    if (pDoc->GetDocumentOption() == 1) {
      record.displayPath = record.path;
    } else {
      record.displayPath = ResolveFilePath(record.path);
      const QFileInfo info(platform::ToQString(record.path));
      if (info.exists()) when = info.lastModified();
    }
    CFX_WideString date;
    record.dateText = Limited(pApp->FormatDateTime(date, ToDateTime(when)), kMaxDate);
    records.push_back(record);
  }
  CSelectOpenFilesDlg chooser(pApp, this);
  chooser.SetFiles(&records);
  if (chooser.DoModal() != IDOK) {
    UpdateButtons();
    return;
  }
  const std::vector<int>& chosen = chooser.GetChosen();
  // The choices match the records by position, with 1 for a chosen one. Both lengths bound the
  // loop, so a shorter list of choices leaves the remaining records out.
  for (size_t i = 0; i < records.size() && i < chosen.size(); ++i) {
    if (chosen[i] != 1) continue;
    PDE_PD_OPEN_FILE& record = records[i];
    IPDE_PEDocument* pDoc = record.pDocument;
    if (pDoc->IsModified()) {
      CFX_WideString question = m_pModule->LoadText(kNeedsSavingText);
      question.Replace(u"%s", record.displayPath.AsStringView());
      // Any answer but OK skips this document and goes on to the next one.
      if (PageDesignMessage(m_pModule, question, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) continue;
      if (pDoc->GetDocumentOption() == 1) {
        pApp->ActivateDocument(pDoc);
        if (!pDoc->SaveWithCallback(nullptr, 0, nullptr, 1)) continue;
        CFX_WideString saved;
        // The path is read again after saving, because it may differ from the one recorded before.
        // The document is then closed and opened from that path, which makes the old pDoc useless;
        // pointer and path in the record are replaced together so that they still belong to each
        // other.
        pDoc->GetFilePath(saved, 1, 0);
        pApp->CloseDocument(pDoc, 0, 0, 0);
        IPDE_PEDocument* pReopened = pApp->OpenFile(saved, 0, 0, CFX_WideString(), 0);
        if (!pReopened) continue;
        record.pDocument = pDoc = pReopened;
        record.path = saved;
      } else if (pDoc->SaveWithCallback(nullptr, 0, nullptr, 1)) {
        pDoc->ClearModified();
      }
    }
    // This tests pDoc as it stands after a possible reopening. AddFile then leads to CanAddFile,
    // which finds the open document by its path, checks it once more and makes the row's entry.
    if (CheckOpenDocumentAllowed(pDoc, m_pModule, TRUE)) m_pList->AddFile(record.path);
  }
  UpdateButtons();
}

BOOL CPDE_AddFilesDlg::CanAddFile(const CFX_WideString& path) {
  // Dropping the old entry first keeps one that never got its row from being attached to the next
  // file.
  m_pPending.reset();
  if (!IsPdfPath(path)) {
    m_pPending = std::make_unique<PDE_PD_FILE_ENTRY>();
    m_pPending->path = path;
    m_pPending->nonPdf = 1;
    return TRUE;
  }
  m_pPending = MakeFileEntry(path, FALSE);
  return m_pPending ? TRUE : FALSE;
}

void CPDE_AddFilesDlg::OnFileAdded(int row, const CFX_WideString&) {
  QTreeWidgetItem* pItem = m_pList->topLevelItem(row);
  if (pItem && m_pPending) {
    // The row holds only the address and m_RowEntries owns the entry. Moving the unique_ptr, or
    // growing the vector later, does not move the entry itself, so the address stays valid until
    // RemoveSelected erases it or the dialog ends.
    pItem->setData(0, kEntryRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(m_pPending.get())));
    m_RowEntries.push_back(std::move(m_pPending));
  }
  m_pPending.reset();
  EnableDlgItem(IDOK, TRUE);
}

void CPDE_AddFilesDlg::OnFilesDropped(int) { UpdateButtons(); }

IPDE_PEDocument* CPDE_AddFilesDlg::FindOpenDocument(const CFX_WideString& path) const {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  // Without an application the count starts at -1 and the loop does not run at all, so pApp is
  // never used when it is null.
  for (int i = pApp ? pApp->CountDocuments() - 1 : -1; i >= 0; --i) {
    IPDE_PEDocument* pDoc = pApp->GetDocument(i);
    CFX_WideString own;
    if (pDoc && pDoc->GetFilePath(own, 1, 0) == path) return pDoc;
  }
  return nullptr;
}

std::unique_ptr<PDE_PD_FILE_ENTRY> CPDE_AddFilesDlg::MakeFileEntry(const CFX_WideString& path, BOOL bSilent) {
  auto entry = std::make_unique<PDE_PD_FILE_ENTRY>();
  entry->path = path;
  // An open document is judged as it is in memory and its file is not parsed. Both checks are
  // needed: the first asks the document's own permission, the second adds the test for an XFA
  // form.
  if (IPDE_PEDocument* pDoc = FindOpenDocument(path)) {
    if (!CheckOpenDocumentAllowed(pDoc, m_pModule, bSilent)) return nullptr;
    if (!CheckEngineDocumentAllowed(pDoc->GetPDFDocument(), m_pModule, bSilent)) return nullptr;
    entry->pDocument = pDoc;
    entry->wasModified = pDoc->IsModified() ? 1 : 0;
    return entry;
  }
  CPDF_Parser parser;
  const CFX_ByteString file = path.UTF8Encode();
  DWORD result = parser.StartParse(file.c_str());
  bool prompted = false, certificate = false;
  // Each pass either gets the file open or gives up. The password prompt and the certificate are
  // tried once each, so the loop must end. For example, a file that needs a password and whose
  // prompt is cancelled goes on to the certificate in the same pass, and is refused if that fails
  // too.
  while (result != PDFPARSE_ERROR_SUCCESS) {
    if (result == PDFPARSE_ERROR_PASSWORD && !bSilent && !prompted) {
      prompted = true;
      if (OpenSourceWithPassword(&parser, m_pModule, platform::WindowFromWidget(this), path)) {
        result = PDFPARSE_ERROR_SUCCESS;
        // The password is kept in the entry because this parser ends with the method, and whoever
        // opens the file later needs it again.
        entry->password = parser.GetPassword();
        continue;
      }
    }
    IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
    IGlobalWnd* pGlobal = pApp ? GetGlobalWnd(pApp) : nullptr;
    if ((result == PDFPARSE_ERROR_CERT || result == PDFPARSE_ERROR_PASSWORD) && !certificate && pGlobal &&
        pGlobal->OpenWithCertificate(&parser, path, 1)) {
      certificate = true;
      // A parser that has got its certificate starts over on the same file. The new result goes
      // back to the loop's condition, so a second failure is handled like the first.
      parser.CloseParser();
      result = parser.StartParse(file.c_str());
      continue;
    }
    if (!bSilent) PageDesignMessage(m_pModule, kNoPermissionText, MB_ICONINFORMATION);
    return nullptr;
  }
  if (!CheckEngineDocumentAllowed(parser.GetDocument(), m_pModule, bSilent)) return nullptr;
  parser.CloseParser();
  return entry;
}

// ---- Selection and order -------------------------------------------------------------

PDE_PD_FILE_ENTRY* CPDE_AddFilesDlg::EntryOf(QTreeWidgetItem* pItem) const {
  // A row without a stored address yields 0, which becomes a null entry; callers have to allow for
  // that.
  return pItem ? reinterpret_cast<PDE_PD_FILE_ENTRY*>(pItem->data(0, kEntryRole).value<quintptr>()) : nullptr;
}

const PDE_PD_FILE_ENTRY* CPDE_AddFilesDlg::RowEntry(int row) const {
  return m_pList ? EntryOf(m_pList->topLevelItem(row)) : nullptr;
}

std::vector<int> CPDE_AddFilesDlg::GetSelectedItems() const {
  return m_pList ? m_pList->GetSelectedRows() : std::vector<int>();
}

void CPDE_AddFilesDlg::SelectRows(const std::vector<int>& rows) {
  m_pList->SelectRows(rows);
  UpdateButtons();
}

void CPDE_AddFilesDlg::UpdateButtons() {
  if (!m_pList) return;
  // Focus returns to the list, so that after a button press the keys handled in eventFilter work
  // again.
  m_pList->setFocus();
  const omg::FileListButtonStates states = omg::ComputeButtonStates(GetSelectedItems(), m_pList->GetItemCount());
  EnableDlgItem(kMoveUp, states.moveUp);
  EnableDlgItem(kMoveDown, states.moveDown);
  EnableDlgItem(kRemove, states.remove);
}

void CPDE_AddFilesDlg::MoveUp() {
  // The state is worked out again here because the keyboard reaches this method too, without
  // passing through a button that could be disabled.
  if (omg::ComputeButtonStates(GetSelectedItems(), m_pList->GetItemCount()).moveUp) m_pList->MoveSelectionUp();
  UpdateButtons();
}

void CPDE_AddFilesDlg::MoveDown() {
  if (omg::ComputeButtonStates(GetSelectedItems(), m_pList->GetItemCount()).moveDown) m_pList->MoveSelectionDown();
  UpdateButtons();
}

void CPDE_AddFilesDlg::RemoveSelected() {
  const std::vector<int> rows = GetSelectedItems();
  if (rows.empty()) return;
  std::vector<int> order = rows;
  // Rows are taken from the bottom up so that the numbers still to come stay right. With rows 1
  // and 3 selected, 3 goes first and row 1 is still row 1; the other way round, 3 would have
  // become 2.
  std::sort(order.rbegin(), order.rend());
  for (int row : order) {
    QTreeWidgetItem* pItem = m_pList->takeTopLevelItem(row);
    // The entry's address must be read before the item is deleted. It is then used only for
    // comparison, to find the owner in m_RowEntries.
    PDE_PD_FILE_ENTRY* pEntry = EntryOf(pItem);
    m_RowEntries.erase(std::remove_if(m_RowEntries.begin(), m_RowEntries.end(),
                                      [pEntry](const auto& kept) { return kept.get() == pEntry; }),
                       m_RowEntries.end());
    delete pItem;
  }
  // The row to select is worked out from the removed rows and then tested against the new count,
  // so an emptied list selects nothing.
  const int select = omg::RowAfterRemoval(rows);
  if (select >= 0 && select < m_pList->GetItemCount()) m_pList->SelectRows({select});
  UpdateButtons();
}

// ---- Output options and OK -----------------------------------------------------------

void CPDE_AddFilesDlg::OnOutput() {
  CPDE_PDOutputDlg dialog(m_pModule, this);
  dialog.m_bOverwrite = m_Options.overwrite;
  dialog.m_Prefix = m_Options.prefix;
  dialog.m_Suffix = m_Options.suffix;
  dialog.m_TargetFolder = m_Options.targetFolder;
  dialog.m_bNameByRange = m_Options.nameByBatesRange;
  dialog.m_LogFolder = m_Options.logFolder;
  // The dialog worked on copies, so leaving it without OK keeps m_Options as it was.
  if (dialog.DoModal(m_Mode) != IDOK) return;
  m_Options.targetFolder = dialog.m_TargetFolder;
  m_Options.prefix = dialog.m_Prefix;
  m_Options.suffix = dialog.m_Suffix;
  m_Options.logFolder = dialog.m_LogFolder;
  m_Options.overwrite = dialog.m_bOverwrite;
  // In the other mode the dialog's value is ignored and the earlier setting stays.
  if (m_Mode == 0) m_Options.nameByBatesRange = dialog.m_bNameByRange;
  m_Options.LockFolders();
}

void CPDE_AddFilesDlg::OnOK() {
  // Clearing first keeps a second OK from adding the files twice. The entries are copied field by
  // field, so a field added to the record has to be copied here as well.
  m_Result.clear();
  for (int row = 0; row < m_pList->GetItemCount(); ++row) {
    const PDE_PD_FILE_ENTRY* pRow = RowEntry(row);
    if (!pRow) continue;
    auto entry = std::make_unique<PDE_PD_FILE_ENTRY>();
    entry->path = pRow->path;
    entry->password = pRow->password;
    entry->pDocument = pRow->pDocument;
    entry->nonPdf = pRow->nonPdf;
    entry->wasModified = pRow->wasModified;
    m_Result.push_back(std::move(entry));
  }
  EndDialog(IDOK);
}

// The pointers belong to m_Result. They end with ReleaseFileEntries, with the next OK or with the
// dialog, so callers must copy what they need for longer.
std::vector<PDE_PD_FILE_ENTRY*> CPDE_AddFilesDlg::GetFileEntries() const {
  std::vector<PDE_PD_FILE_ENTRY*> out;
  for (const auto& entry : m_Result) out.push_back(entry.get());
  return out;
}
