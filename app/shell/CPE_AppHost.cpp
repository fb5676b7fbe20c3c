// What the host asks of the application shell: opening and closing
// documents by request, the recent-file list, credentials for form
// submissions.

#include <algorithm>

#include <QInputDialog>
#include <QLineEdit>

#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_RecentFileList.h"
#include "app/shell/CPE_View.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/qt_string.h"

namespace {

// Asks for a user name and a password for a server; the password is typed
// hidden and lives only in the caller's buffer.
BOOL AskServerCredentials(QWidget* pParent, const CFX_WideString& server, std::string* user,
                          std::string* password) {
  if (!pParent || !pParent->isVisible())
    return FALSE;  // nobody to ask
  bool ok = false;
  const QString where = platform::ToQString(server);
  const QString name = QInputDialog::getText(pParent, QObject::tr("Sign In"),
                                             QObject::tr("User name for %1:").arg(where),
                                             QLineEdit::Normal, QString(), &ok);
  if (!ok)
    return FALSE;
  QString secret = QInputDialog::getText(pParent, QObject::tr("Sign In"),
                                         QObject::tr("Password for %1:").arg(where),
                                         QLineEdit::Password, QString(), &ok);
  if (!ok)
    return FALSE;
  *user = name.toStdString();
  *password = secret.toStdString();
  secret.fill(QChar(0));
  return TRUE;
}

}  // namespace

void CPE_App::InstallHostHooks() {
  CPE_AppImpl::ShellHooks hooks;
  hooks.openPath = [this](const CFX_WideString& path, int bOpenFlag, PDE_Value a, PDE_Value b) -> IPDE_PEDocument* {
    CPE_Document* pDoc = OpenThroughFrame(path, bOpenFlag, a, b);
    return pDoc ? pDoc->GetDocumentImpl() : nullptr;
  };
  hooks.openDocumentFile = [this](const CFX_WideString& path, const CFX_WideString& shownName) -> IPDE_PEDocument* {
    CPE_Document* pDoc = OpenDocumentFileAs(path, shownName);
    return pDoc ? pDoc->GetDocumentImpl() : nullptr;
  };
  hooks.openNew = [this](float width, float height) -> IPDE_PEDocument* {
    CPE_Document* pDoc = m_pPDFTemplate ? m_pPDFTemplate->OpenNewDocument(0, width, 0, height) : nullptr;
    return pDoc ? pDoc->GetDocumentImpl() : nullptr;
  };
  hooks.openWithOptions = [this](PDE_Value value, const CFX_WideString& path) -> IPDE_PEDocument* {
    CPE_Document* pDoc = m_pPDFTemplate ? m_pPDFTemplate->OpenDocumentWithOptions(value, path) : nullptr;
    return pDoc ? pDoc->GetDocumentImpl() : nullptr;
  };
  hooks.openEngine = [this](CPDF_Document* pPDFDoc, const CFX_WideString& title) -> IPDE_PEDocument* {
    if (!m_pPDFTemplate) {
      delete pPDFDoc;
      return nullptr;
    }
    CPE_Document* pDoc = m_pPDFTemplate->OpenEngineDocument(pPDFDoc, title);
    return pDoc ? pDoc->GetDocumentImpl() : nullptr;
  };
  hooks.closeDocument = [this](IPDE_PEDocument* pPEDoc, PDE_Value a, int bPost,
                               PDE_Value b) -> int {
    if (!m_pPDFTemplate)
      return 0;
    for (CPE_Document* pDoc : m_pPDFTemplate->GetDocuments()) {
      if (pDoc->GetDocumentImpl() != pPEDoc)
        continue;
      // The frame of each view in turn: a sent close ends with the first
      // frame, a posted one reaches every frame. A frame whose window has
      // gone counts as closed.
      std::vector<HWND> frames;
      for (CPE_View* pView : pDoc->GetViews()) {
        CPE_ChildFrame* pFrame = pView ? pView->FindChildFrame() : nullptr;
        // Two views in one frame ask it once.
        if (pFrame && std::find(frames.begin(), frames.end(), pFrame->GetSafeHwnd()) == frames.end())
          frames.push_back(pFrame->GetSafeHwnd());
      }
      for (HWND hFrame : frames) {
        if (!platform::IsWindow(hFrame))
          return 1;
        if (!bPost) {
          platform::SendMessage(hFrame, CPE_ChildFrame::kCloseRequestMessage,
                                static_cast<WPARAM>(a), static_cast<LPARAM>(b));
          return 1;
        }
        platform::PostMessage(hFrame, CPE_ChildFrame::kCloseRequestMessage,
                              static_cast<WPARAM>(a), static_cast<LPARAM>(b));
        if (!platform::IsWindow(hFrame))
          return 1;
      }
      return 0;
    }
    return 0;
  };
  hooks.activateDocument = [this](IPDE_PEDocument* pPEDoc) -> int {
    if (!m_pPDFTemplate)
      return 0;
    for (CPE_Document* pDoc : m_pPDFTemplate->GetDocuments()) {
      if (pDoc->GetDocumentImpl() != pPEDoc)
        continue;
      CPE_View* pView = pDoc->GetFirstView();
      if (!pView)
        return 0;
      // The frame of the first view comes forward; an embedded document's
      // window belongs to its container.
      CPE_ChildFrame* pFrame = pView->FindChildFrame();
      if (!pFrame && !pDoc->GetFrames().empty())
        pFrame = pDoc->GetFrames().front();
      if (!pPEDoc->IsEmbedded() && m_pMainFrame && pFrame)
        m_pMainFrame->ActivateFrame(pFrame);
      return 1;
    }
    return 0;
  };
  hooks.recentFiles = [this]() {
    return m_pRecentFiles ? m_pRecentFiles->GetNames() : std::vector<CFX_WideString>();
  };
  hooks.removeRecentFile = [this](const CFX_WideString& path) {
    UpdateRecentFiles([&path](CPE_RecentFileList& list) {
      // Equal entries next to each other: the one that moves up is not
      // looked at again, as the list's walk goes on with the next index.
      for (int i = 0; i < static_cast<int>(list.GetNames().size()); ++i) {
        if (list.GetNames()[static_cast<size_t>(i)] == path)
          list.Remove(i);
      }
    });
  };
  hooks.resetRecentFiles = [this](int bKeep) { ResetRecentFiles(bKeep); };
  hooks.addRecentFile = [this](const CFX_WideString& path) { AddToRecentFileList(path); };
  hooks.lastFilePath = [this]() {
    return m_pMainFrame ? m_pMainFrame->GetLastFolder() : CFX_WideString();
  };
  hooks.dropFiles = [this](const std::vector<CFX_WideString>& paths) {
    // Each file on its own: shortcut, the handlers' file offer, then opened
    // by extension (no whole-drop offer, the frame is not brought forward).
    if (m_pMainFrame)
      m_pMainFrame->OpenDroppedPaths(paths, FALSE);
  };
  m_pHost->SetShellHooks(std::move(hooks));
  m_pHost->SetCredentialPrompt(
      [this](const CFX_WideString& server, std::string* user, std::string* password) {
        return AskServerCredentials(m_pMainFrame.get(), server, user, password);
      });
}
