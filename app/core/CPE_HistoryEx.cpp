/*
 * Holds the remembered files as a list with the latest in front, and moves them between memory and
 * numbered sections of the settings store. Load reads names only; Find pulls in the rest of a
 * match through LoadEntry, and Remember builds on Find so that a known file keeps what the new
 * state leaves out. Save reads whatever is still unread, deletes the whole section and writes it
 * anew. Name tables and matching accessor functions share one index, so stored names and fields
 * must stay in the same order.
 */
#include "app/core/CPE_HistoryEx.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "api/IReader_RegistryManager.h"

namespace {

using HKEY = IReader_RegistryManager::HKEY;

// atoi gives 0 for text that does not start with a number, so an entry not loaded yet, whose
// strings are empty, reads as 0.
int ToInt(const CFX_WideString& text) { return std::atoi(text.UTF8Encode().c_str()); }

double ToReal(const CFX_WideString& text) { return std::strtod(text.UTF8Encode().c_str(), nullptr); }

const FX_WCHAR* const kViewValueNames[] = {u"PosX", u"PosY", u"Page", u"Scale",
                                           u"Facing", u"Mode", u"zoomToMode", u"bShowCoverPage"};

// Maps position i to the field stored under kViewValueNames[i]: 3 gives Scale. A new value needs
// the same place in both arrays and a higher count in the loops that run to 8; i is not checked
// here.
CFX_WideString* ViewValue(CPE_HistoryEx* pEntry, int i) {
  CFX_WideString* values[] = {&pEntry->PosX,   &pEntry->PosY, &pEntry->Page,       &pEntry->Scale,
                              &pEntry->Facing, &pEntry->Mode, &pEntry->zoomToMode, &pEntry->bShowCoverPage};
  return values[i];
}

const FX_WCHAR* const kPaneIntNames[] = {u"Count",    u"ID",       u"Index",          u"IsFloating",
                                         u"IsTabbed", u"IsVisible", u"MRUWidth",      u"ParentWnd",
                                         u"PinState", u"RecentRowIndex", u"RecentFrameAlignment", u"Active"};

// Follows the order of kPaneIntNames, which is not the order of the struct: 9 is RecentRowIndex
// and 10 is RecentFrameAlignment. The loops that use it run to 12.
int* PaneInt(CPE_HistoryPane* pPane, int i) {
  int* values[] = {&pPane->Count,    &pPane->ID,        &pPane->Index,          &pPane->IsFloating,
                   &pPane->IsTabbed, &pPane->IsVisible, &pPane->MRUWidth,       &pPane->ParentWnd,
                   &pPane->PinState, &pPane->RecentRowIndex, &pPane->RecentFrameAlignment, &pPane->Active};
  return values[i];
}

// Gives null unless the value holds at least 16 bytes, four ints of 4 bytes; of a longer value
// only the first 16 are used.
std::unique_ptr<int[]> ReadRect(IReader_RegistryManager* pStore, HKEY hKey, const FX_WCHAR* name) {
  BYTE* pData = nullptr;
  int count = 0;
  std::unique_ptr<int[]> rect;
  if (pStore->GetKeyBinary(hKey, name, &pData, &count) && pData && count >= 16) {
    rect.reset(new int[4]);
    std::memcpy(rect.get(), pData, 16);
  }
  // The buffer from GetKeyBinary is freed here on every path, also when it was too short; delete[]
  // on null does nothing.
  delete[] pData;
  return rect;
}

// Copies the four numbers, not the pointer, since both panes own their arrays. A source without a
// rectangle leaves the target's old one in place.
void CopyRect(std::unique_ptr<int[]>& to, const std::unique_ptr<int[]>& from) {
  if (!from)
    return;
  if (!to)
    to.reset(new int[4]);
  std::memcpy(to.get(), from.get(), 4 * sizeof(int));
}

}  // namespace

int CPE_HistoryEx::GetPage() const { return ToInt(Page); }
float CPE_HistoryEx::GetPosX() const { return static_cast<float>(ToReal(PosX)); }
float CPE_HistoryEx::GetPosY() const { return static_cast<float>(ToReal(PosY)); }
double CPE_HistoryEx::GetScale() const { return ToReal(Scale); }
int CPE_HistoryEx::GetZoomMode() const { return ToInt(zoomToMode); }
int CPE_HistoryEx::GetMode() const { return ToInt(Mode); }
int CPE_HistoryEx::GetCoverPage() const { return ToInt(bShowCoverPage); }

const FX_WCHAR CPE_FileHistory::kSection[] = u"Setting\\History\\LastFile";

CPE_FileHistory::CPE_FileHistory(IReader_RegistryManager* pStore, int nMaxCount)
    : m_pStore(pStore), m_nMaxCount(nMaxCount) {}

CPE_FileHistory::~CPE_FileHistory() = default;

CFX_WideString CPE_FileHistory::SectionOf(int n) {
  CFX_WideString section(kSection);
  section += u"\\";
  section += CFX_WideString::FormatInteger(n);
  return section;
}

// weakly_canonical also accepts a path whose last parts do not exist, so a deleted file still gets
// a key. When the path cannot be resolved, it comes back as given. Find and Remember do not call
// this; they use the name they are handed.
CFX_WideString CPE_FileHistory::MakeKey(const CFX_WideString& path) {
  if (path.IsEmpty())
    return CFX_WideString();
  std::error_code ec;
  const std::filesystem::path p(path.UTF8Encode().c_str());
  std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(p, ec), ec);
  if (ec || canonical.empty())
    return path;
  return CFX_WideString::FromUTF8(canonical.string());
}

using HKEY = IReader_RegistryManager::HKEY;

void CPE_FileHistory::Load() {
  m_Entries.clear();
  if (!m_pStore)
    return;
  int n = m_pStore->CountSubKeys(kSection);
  if (n > m_nMaxCount)
    n = m_nMaxCount;
  // Counts on sections numbered from 1 without gaps, as Save writes them.
  for (int i = 1; i <= n; ++i) {
    auto pEntry = std::make_unique<CPE_HistoryEx>();
    const CFX_WideString section = SectionOf(i);
    HKEY hKey = m_pStore->OpenSectionKey(section.c_str());
    m_pStore->GetKeyString(pEntry->FileName, hKey, u"FileName", u"");
    m_pStore->CloseKey(hKey);
    pEntry->m_nStoreIndex = i - 1;
    m_Entries.push_back(std::move(pEntry));
  }
}

void CPE_FileHistory::LoadEntry(CPE_HistoryEx* pEntry) {
  if (!pEntry || pEntry->m_bLoaded)
    return;
  // Set before anything is read, so the entry is read once: a second pass would append the panes
  // again and overwrite values changed since.
  pEntry->m_bLoaded = 1;
  if (!m_pStore || pEntry->m_nStoreIndex < 0)
    return;
  const CFX_WideString section = SectionOf(pEntry->m_nStoreIndex + 1);
  HKEY hKey = m_pStore->OpenSectionKey(section.c_str());
  for (int i = 0; i < 8; ++i)
    m_pStore->GetKeyString(*ViewValue(pEntry, i), hKey, kViewValueNames[i], u"0");
  m_pStore->CloseKey(hKey);

  const CFX_WideString panesSection = section + u"\\Panels";
  const int nPanes = m_pStore->CountSubKeys(panesSection.c_str());
  for (int i = 0; i < nPanes; ++i) {
    auto pPane = std::make_unique<CPE_HistoryPane>();
    m_pStore->GetSubKeyName(pPane->Name, panesSection.c_str(), i);
    const CFX_WideString paneSection = panesSection + u"\\" + pPane->Name;
    HKEY hPane = m_pStore->OpenSectionKey(paneSection.c_str());
    for (int j = 0; j < 12; ++j)
      *PaneInt(pPane.get(), j) = m_pStore->GetKeyInt(hPane, kPaneIntNames[j], 0);
    pPane->RectRecentDocked = ReadRect(m_pStore, hPane, u"RectRecentDocked");
    pPane->RectRecentFloat = ReadRect(m_pStore, hPane, u"RectRecentFloat");
    m_pStore->CloseKey(hPane);
    pEntry->panes.push_back(std::move(pPane));
  }
  HKEY hPanes = m_pStore->OpenSectionKey(panesSection.c_str());
  pEntry->BottomHeight = m_pStore->GetKeyInt(hPanes, u"BottomHeight", 0);
  pEntry->LeftWidth = m_pStore->GetKeyInt(hPanes, u"LeftWidth", 0);
  m_pStore->CloseKey(hPanes);
}

// The first match wins. pIndex is written only on a hit, and an empty name matches nothing.
CPE_HistoryEx* CPE_FileHistory::Find(const CFX_WideString& fileName, int* pIndex) {
  if (fileName.IsEmpty())
    return nullptr;
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    CPE_HistoryEx* pEntry = m_Entries[i].get();
    if (pEntry->FileName.CompareNoCase(fileName.c_str()) != 0)
      continue;
    LoadEntry(pEntry);
    if (pIndex)
      *pIndex = static_cast<int>(i);
    return pEntry;
  }
  return nullptr;
}

// Does not load the entry: until LoadEntry has run, one that came from Load holds only its file
// name.
CPE_HistoryEx* CPE_FileHistory::GetAt(int index) const {
  if (index < 0 || index >= GetCount())
    return nullptr;
  return m_Entries[index].get();
}

CPE_HistoryEx* CPE_FileHistory::Remember(const CFX_WideString& fileName, const CPE_ViewStateValues& state,
                                         const std::vector<const CPE_HistoryPane*>* pPanes) {
  if (fileName.IsEmpty())
    return nullptr;
  int index = -1;
  std::unique_ptr<CPE_HistoryEx> pEntry;
  // Find also loads the old entry, so its panes and sizes are in memory and survive when the
  // caller passes none.
  if (Find(fileName, &index)) {
    pEntry = std::move(m_Entries[index]);
    // The move left a null slot, which must go before anything walks the list.
    m_Entries.erase(m_Entries.begin() + index);
  } else {
    pEntry = std::make_unique<CPE_HistoryEx>();
  }
  pEntry->FileName = fileName;
  pEntry->Page.Format(u"%d", state.page);
  pEntry->Facing.Format(u"%d", state.facing);
  pEntry->Mode.Format(u"%d", state.mode);
  pEntry->zoomToMode.Format(u"%d", state.zoomMode);
  pEntry->bShowCoverPage.Format(u"%d", state.coverPage);
  pEntry->PosX.Format(u"%f", static_cast<double>(state.posX));
  pEntry->PosY.Format(u"%f", static_cast<double>(state.posY));
  // A zero or negative scale is stored as 1: 0 becomes "1.000000", while 1.5 becomes "1.500000".
  pEntry->Scale.Format(u"%f", state.scale > 0 ? state.scale : 1.0);
  pEntry->m_bLoaded = 1;
  if (pPanes) {
    for (size_t i = 0; i < pPanes->size(); ++i) {
      const CPE_HistoryPane* pFrom = (*pPanes)[i];
      // Panes are paired by position, not by Name; a pane is added only when the entry has fewer
      // than the caller passes.
      if (i >= pEntry->panes.size())
        pEntry->panes.push_back(std::make_unique<CPE_HistoryPane>());
      CPE_HistoryPane* pTo = pEntry->panes[i].get();
      for (int j = 0; j < 12; ++j)
        *PaneInt(pTo, j) = *PaneInt(const_cast<CPE_HistoryPane*>(pFrom), j);
      pTo->Name = pFrom->Name;
      CopyRect(pTo->RectRecentDocked, pFrom->RectRecentDocked);
      CopyRect(pTo->RectRecentFloat, pFrom->RectRecentFloat);
    }
  }
  if (state.hasPaneSizes) {
    pEntry->LeftWidth = state.leftWidth;
    pEntry->BottomHeight = state.bottomHeight;
  }
  // The list may now exceed the maximum; trimming waits for Save. The returned pointer survives
  // later insertions, because the list holds entries by pointer.
  m_Entries.insert(m_Entries.begin(), std::move(pEntry));
  return m_Entries.front().get();
}

void CPE_FileHistory::Save() {
  if (!m_pStore)
    return;
  // Everything still in the store is read before the section is replaced.
  for (auto& pEntry : m_Entries)
    LoadEntry(pEntry.get());
  // Drops entries from the back, the least recent ones, and deletes them, so pointers to them end
  // here. A maximum of 0 or less keeps nothing.
  if (static_cast<int>(m_Entries.size()) > m_nMaxCount)
    m_Entries.resize(m_nMaxCount > 0 ? m_nMaxCount : 0);
  // Without this, sections past the new count and panes no longer held would stay in the store and
  // be read at the next Load.
  m_pStore->DeleteSection(kSection);
  int n = 0;
  for (auto& pEntry : m_Entries) {
    if (pEntry->FileName.IsEmpty())
      continue;
    // Only entries that are written get a number, so there are no gaps: names A, empty, B go to
    // sections 1 and 2.
    ++n;
    const CFX_WideString section = SectionOf(n);
    m_pStore->WriteString(section.c_str(), u"FileName", pEntry->FileName.c_str());
    for (int i = 0; i < 8; ++i)
      m_pStore->WriteString(section.c_str(), kViewValueNames[i], ViewValue(pEntry.get(), i)->c_str());
    const CFX_WideString panesSection = section + u"\\Panels";
    m_pStore->WriteInt(panesSection.c_str(), u"BottomHeight", pEntry->BottomHeight);
    m_pStore->WriteInt(panesSection.c_str(), u"LeftWidth", pEntry->LeftWidth);
    for (auto& pPane : pEntry->panes) {
      // The name is the last part of the pane's section, so a pane without one has no place of its
      // own to be written to.
      if (pPane->Name.IsEmpty())
        continue;
      const CFX_WideString paneSection = panesSection + u"\\" + pPane->Name;
      for (int j = 0; j < 12; ++j)
        m_pStore->WriteInt(paneSection.c_str(), kPaneIntNames[j], *PaneInt(pPane.get(), j));
      if (pPane->RectRecentDocked)
        m_pStore->WriteBinary(paneSection.c_str(), u"RectRecentDocked",
                              reinterpret_cast<const BYTE*>(pPane->RectRecentDocked.get()), 16);
      if (pPane->RectRecentFloat)
        m_pStore->WriteBinary(paneSection.c_str(), u"RectRecentFloat",
                              reinterpret_cast<const BYTE*>(pPane->RectRecentFloat.get()), 16);
    }
    // Section numbers start at 1 and store indices at 0; the entry now points at the section just
    // written.
    pEntry->m_nStoreIndex = n - 1;
  }
}
