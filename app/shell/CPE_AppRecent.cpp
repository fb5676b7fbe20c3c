// The application's recent files: the list in the settings, the File menu's
// Recent Files submenu and opening its entries.

#include <QMenu>

#include <algorithm>

#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/localisation.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_RecentFileList.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "platform/registry/registry.h"

namespace {

CFX_WideString EmptyMenuText() { return LoadLangString("Quillon", 4256); }

}  // namespace

// A size of zero or less neither makes nor changes the list. The result is the PreviewPages
// setting, not a count of entries, and is 0 without a settings store.
int CPE_App::LoadRecentFileList(int nSize) {
  IReader_RegistryManager* pStore = m_pHost ? m_pHost->GetRegistryManager() : nullptr;
  if (nSize > 0) {
    if (m_pRecentFiles)
      m_pRecentFiles->SetSize(nSize);
    else
      m_pRecentFiles = std::make_unique<CPE_RecentFileList>(nSize);
    m_pRecentFiles->ReadList(pStore);
    HandRecentListToUIMgr();
  }
  return pStore ? pStore->GetInt(u"RecentFiles", u"PreviewPages", 0) : 0;
}

int CPE_App::OnRecentFile(UINT nID) {
  if (!m_pRecentFiles)
    return 1;
  CFX_WideString path = m_pRecentFiles->GetCustomPathById(nID);
  const bool custom = !path.IsEmpty();
  // Menu commands count up from kFirstCommand, so kFirstCommand + 2 means names[2]. An id below
  // the first command turns negative in the cast and fails the range check.
  const int index = static_cast<int>(nID - CPE_RecentFileList::kFirstCommand);
  if (!custom) {
    const std::vector<CFX_WideString>& names = m_pRecentFiles->GetNames();
    if (index < 0 || index >= static_cast<int>(names.size()))
      return 1;
    path = names[static_cast<size_t>(index)];
  }
  if (m_pHost && m_pHost->OpenByFileType(path) == 1)
    return 1;
  if (custom && m_pRecentFiles->HasCustomCallback(nID)) {
    m_pRecentFiles->RunCustomEntry(nID);
    return 1;
  }
  if (custom) {
    OpenDocumentFile(path);
    return 1;
  }
  if (!OpenDocumentFile(path) && m_pHost) {
    // A file that is gone leaves the list; a cancelled password prompt
    // keeps it.
    if (m_pHost->IsOpenNotCancelled()) {
      // UpdateRecentFiles reads the store again before the change runs, so entries may have
      // shifted since the click; the entry is searched by path instead of by index.
      UpdateRecentFiles([&path](CPE_RecentFileList& list) {
        const std::vector<CFX_WideString>& stored = list.GetNames();
        const auto it = std::find(stored.begin(), stored.end(), path);
        if (it != stored.end())
          list.Remove(static_cast<int>(it - stored.begin()));
      });
    } else {
      // The cancelled state is used up here; left standing, it would make the next failed open
      // look cancelled and keep a dead entry.
      m_pHost->SetOpenNotCancelled(1);
    }
  }
  return 1;
}

// Both ways empty the list and store the empty result; with bKeep zero the list object is also
// replaced by a new one of the same size.
void CPE_App::ResetRecentFiles(int bKeep) {
  if (!m_pRecentFiles)
    return;
  if (bKeep) {
    m_pRecentFiles->RemoveAll();
    ResetRecentMenu();
    return;
  }
  const int size = m_pRecentFiles->GetSize();
  m_pRecentFiles->RemoveAll();
  ResetRecentMenu();
  m_pRecentFiles = std::make_unique<CPE_RecentFileList>(size);
  HandRecentListToUIMgr();
}

// The UI manager gets a bare pointer while m_pRecentFiles stays the owner, so this must be called
// again whenever the list object is replaced.
void CPE_App::HandRecentListToUIMgr() {
  if (auto* pUIMgr = m_pHost ? dynamic_cast<CPE_UIMgrImpl*>(m_pHost->GetUIMgr()) : nullptr)
    pUIMgr->SetRecentFileList(m_pRecentFiles.get());
}

// Writes the list as it stands, without reading first: a read would bring back the entries that
// ResetRecentFiles has just removed.
void CPE_App::ResetRecentMenu() {
  if (m_pRecentFiles)
    WriteRecentFileList();
  if (m_pHost)
    m_pHost->RaiseRecentFileListChanged(nullptr);
}

void CPE_App::WriteRecentFileList() {
  if (m_pRecentFiles && m_pHost)
    m_pRecentFiles->WriteList(m_pHost->GetRegistryManager());
}

// The change sees a freshly read list, so indexes found earlier must not be used in it. An empty
// function just reads and writes back; without a store the change stays in memory.
void CPE_App::UpdateRecentFiles(const std::function<void(CPE_RecentFileList&)>& change) {
  if (!m_pRecentFiles)
    return;
  IReader_RegistryManager* pStore = m_pHost ? m_pHost->GetRegistryManager() : nullptr;
  bool bDone = false;
  auto update = [&] {
    bDone = true;
    if (pStore)
      m_pRecentFiles->ReadList(pStore);
    if (change)
      change(*m_pRecentFiles);
    if (pStore)
      m_pRecentFiles->WriteList(pStore);
    return true;
  };
  // Several programs may open files at once: each read-change-write holds
  // the settings store, so no entry written in between is lost.
  platform::RegUpdateAtomically(platform::HKEY_CURRENT_USER, update);
  // A store that cannot be held still gets the change.
  if (!bDone)
    update();
}

void CPE_App::UpdateRecentMenu(QMenu* pMenu) {
  if (!pMenu)
    return;
  if (m_pRecentFiles) {
    if (m_pHost)
      m_pRecentFiles->ReadList(m_pHost->GetRegistryManager());
    m_pRecentFiles->FillMenu(pMenu, EmptyMenuText());
    return;
  }
  pMenu->clear();
  QAction* pAction = pMenu->addAction(QString::fromUtf16(EmptyMenuText().c_str()));
  // The disabled placeholder carries the first command id; without a list, OnRecentFile ignores
  // that id.
  pAction->setData(CPE_RecentFileList::kFirstCommand);
  pAction->setEnabled(false);
}
