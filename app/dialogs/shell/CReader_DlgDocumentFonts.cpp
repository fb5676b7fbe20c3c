/*
 * Lists a document's fonts in a tree while a worker thread is still finding them. OnInitDialog
 * resets the state and starts the worker, which appends finished records to m_Records under
 * m_RecordLock; on the UI thread each timer step copies out the new ones and adds them to the
 * tree. The worker's closing message leads to OnWorkerDone, which joins the thread, shows the
 * remainder and sorts. The engine document has to outlive the worker, so StopWorker must run
 * before either the page or the document goes.
 */
#include "app/dialogs/shell/CReader_DlgDocumentFonts.h"

#include <QKeyEvent>
#include <QLabel>

#include "app/dialogs/shell/CFontsTreeCtrl.h"
#include "app/dialogs/shell/shell_dialog_routines.h"
#include "app/ui/fonts/document_resources.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Object.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 1833;
constexpr UINT kTree = 1834;
constexpr UINT kLabel = 1836;

}  // namespace

CReader_DlgDocumentFonts::CReader_DlgDocumentFonts(QWidget* parent, IPDE_App* host)
    : CPDE_Dialog(kTemplate, parent, shelldlg::HostOr(host), nullptr, "Quillon", TRUE, TRUE, TRUE) {
  SetControlFactory(kTree, [](QWidget* parent, const platform::DialogItemTemplate&) {
    return new CFontsTreeCtrl(parent);
  });
}

// Destroying a std::thread that is still joinable ends the program, so the join comes first.
CReader_DlgDocumentFonts::~CReader_DlgDocumentFonts() { StopWorker(); }

CFontsTreeCtrl* CReader_DlgDocumentFonts::GetTree() const {
  return dynamic_cast<CFontsTreeCtrl*>(GetDlgItem(kTree));
}

QLabel* CReader_DlgDocumentFonts::GetLabel() const { return qobject_cast<QLabel*>(GetDlgItem(kLabel)); }

BOOL CReader_DlgDocumentFonts::OnInitDialog() {
  CPDE_Dialog::OnInitDialog();
  SetDlgItemText(kLabel, CFX_WideString());
  // StopWorker leaves m_bStop true, so the flag is cleared after it; otherwise the new worker
  // would be told to stop from the start.
  StopWorker();
  m_bStop = false;
  m_bDone = FALSE;
  m_nShown = 0;
  {
    std::lock_guard<std::mutex> lock(m_RecordLock);
    m_Records.clear();
  }
  // The texts are read here: the language layer belongs to the UI thread.
  DocumentFontTexts texts;
  IPDE_App* pApp = GetApp();
  texts.embeddedSuffix = shelldlg::LoadText(pApp, 4051);
  texts.type = shelldlg::LoadText(pApp, 4060);
  texts.encoding = shelldlg::LoadText(pApp, 4061);
  texts.actualFont = shelldlg::LoadText(pApp, 4063);
  texts.actualFontType = shelldlg::LoadText(pApp, 4064);
  texts.progress = shelldlg::LoadText(pApp, 5333);
  m_FontObjects.RemoveAll();
  // Started after the resets above, since the worker uses m_bStop, m_Records and m_FontObjects
  // from here on. It gets its own copies of the texts and the handle.
  m_Worker = std::thread(GatherFontsThreadProc, this, texts, GetSafeHwnd());
  SetTimer(kTimer, kTimerMs);
  return TRUE;
}

// Runs on the worker thread and touches no widget. Without a document it goes straight to the
// closing message, which leaves the tree empty. That message is posted, so the worker does not
// wait for the UI thread, which may itself be waiting in StopWorker to join it.
void CReader_DlgDocumentFonts::GatherFontsThreadProc(CReader_DlgDocumentFonts* pDlg, DocumentFontTexts texts,
                                                     HWND hWnd) {
  if (pDlg->m_pPDFDoc) {
    pDlg->CollectFonts();
    std::vector<CPDF_Dictionary*> fonts;
    for (int i = 0; i < pDlg->m_FontObjects.GetSize(); ++i) {
      if (CPDF_Dictionary* pFont = pDlg->m_FontObjects.GetAt(i)->AsDictionary())
        fonts.push_back(pFont);
    }
    BuildDocumentFontRecords(pDlg->m_pPDFDoc, fonts, texts, pDlg->m_bStop,
                             [pDlg](DocumentFontRecord&& record) {
                               std::lock_guard<std::mutex> lock(pDlg->m_RecordLock);
                               pDlg->m_Records.push_back(std::move(record));
                             });
    // The list keeps one object per listed font.
    pDlg->m_FontObjects.RemoveAll();
    for (CPDF_Dictionary* pFont : fonts) pDlg->m_FontObjects.Add(pFont);
  }
  // Dropped when the page is gone.
  platform::PostMessage(hWnd, kDoneMessage, 0, 0);
}

void CReader_DlgDocumentFonts::CollectFonts() {
  std::vector<CPDF_Object*> objects;
  CollectDocumentResources(m_pPDFDoc, "Font", &objects, &m_bStop);
  // An object the list cannot take is dropped.
  for (CPDF_Object* pObj : objects)
    m_FontObjects.Add(pObj);
}

void CReader_DlgDocumentFonts::GetActualFontType(CPDF_Font* pFont, CFX_WideString& type) {
  ::GetActualFontType(pFont, type);
}

// The flag is set before the join so that the worker can end early. A repeated call finds nothing
// to join.
void CReader_DlgDocumentFonts::StopWorker() {
  m_bStop = true;
  if (m_Worker.joinable()) m_Worker.join();
  KillTimer(kTimer);
}

void CReader_DlgDocumentFonts::OnTimerStep() {
  std::vector<DocumentFontRecord> fresh;
  {
    std::lock_guard<std::mutex> lock(m_RecordLock);
    // Only the copying happens under the lock, so the worker is not held up while tree items are
    // made. With 5 records shown and 8 made, i runs from 5 to 7 and m_nShown becomes 8.
    for (size_t i = m_nShown; i < m_Records.size(); ++i) fresh.push_back(m_Records[i]);
    m_nShown = m_Records.size();
  }
  if (fresh.empty()) return;
  CFontsTreeCtrl* tree = GetTree();
  if (!tree) return;
  tree->setUpdatesEnabled(false);
  for (const DocumentFontRecord& record : fresh) {
    auto* root = new QTreeWidgetItem(tree, QStringList(platform::ToQString(record.name)));
    new QTreeWidgetItem(root, QStringList(platform::ToQString(record.typeLine)));
    new QTreeWidgetItem(root, QStringList(platform::ToQString(record.encodingLine)));
    if (!record.bNoActualFont) {
      new QTreeWidgetItem(root, QStringList(platform::ToQString(record.actualFontLine)));
      new QTreeWidgetItem(root, QStringList(platform::ToQString(record.actualFontTypeLine)));
    }
    root->setExpanded(true);
    SetDlgItemText(kLabel, record.progress);
  }
  tree->setUpdatesEnabled(true);
}

void CReader_DlgDocumentFonts::OnWorkerDone() {
  if (m_Worker.joinable()) m_Worker.join();
  if (QLabel* label = GetLabel()) label->hide();
  // After the join no record can be added, so this step takes the last ones, made since the timer
  // last fired. Sorting has to follow it.
  OnTimerStep();
  if (CFontsTreeCtrl* tree = GetTree()) {
    tree->SortRoots();
    tree->scrollToTop();
  }
  KillTimer(kTimer);
  m_bDone = TRUE;
}

LRESULT CReader_DlgDocumentFonts::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kDoneMessage) {
    OnWorkerDone();
    return 0;
  }
  if (message == WM_TIMER && wParam == kTimer) {
    OnTimerStep();
    return 0;
  }
  return CPDE_Dialog::OnMessage(message, wParam, lParam);
}

void CReader_DlgDocumentFonts::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape belong to the dialog the page sits in.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->ignore();
      return;
    default:
      CPDE_Dialog::keyPressEvent(event);
  }
}
