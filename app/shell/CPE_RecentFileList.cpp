/*
 * Keeps a plain list of paths, newest first, that is read from and written to a store, and named
 * lists whose entries carry a text and a callback and stay in memory. BuildMenu numbers both kinds
 * from one range of command ids and records the ids in the named lists. The lookups by id rely on
 * those records, so the menu must be built before them and again after entries change. FillMenu
 * turns the same items into Qt actions.
 */
#include "app/shell/CPE_RecentFileList.h"

#include <QAction>
#include <QMenu>

#include "api/IReader_RegistryManager.h"
#include "app/dialogs/controls/shell_functions.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr char16_t kSection[] = u"Recent File List";
constexpr int kDisplayLength = 30;

// Title and flag of the entry being opened; they hold a value only while RunCustomEntry is inside
// a callback.
CFX_WideString g_CustomOpenTitle;
int g_bCustomOpen = 0;

// The name shown in the menu: the path when short enough, else the folder
// shortened before the file name, else the file name alone.
CFX_WideString DisplayName(const CFX_WideString& path) {
  if (path.GetLength() <= kDisplayLength)
    return path;
  const FX_STRSIZE slash = path.ReverseFind(u'/');
  const CFX_WideString name = slash >= 0 ? path.Mid(slash + 1) : path;
  CFX_WideString shortened = CFX_WideString(u".../") + name;
  // The prefix takes 4 characters, so a file name of up to 26 keeps it; a longer name stands alone
  // and is not cut, even beyond the limit.
  return shortened.GetLength() <= kDisplayLength ? shortened : name;
}

// A single ampersand in a menu text marks the shortcut letter, so "R&D.pdf" must become "R&&D.pdf"
// to be shown as written.
CFX_WideString DoubleAmpersands(const CFX_WideString& text) {
  CFX_WideString out;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    if (text[i] == u'&')
      out += u'&';
    out += text[i];
  }
  return out;
}

}  // namespace

CPE_RecentFileList::CPE_RecentFileList(int nSize) : m_nSize(nSize < 0 ? 0 : nSize) {}

// Shrinking drops the oldest paths, which are at the end. A negative size counts as 0, and Add
// then ignores every path.
void CPE_RecentFileList::SetSize(int nSize) {
  m_nSize = nSize < 0 ? 0 : nSize;
  if (static_cast<int>(m_Names.size()) > m_nSize)
    m_Names.resize(static_cast<size_t>(m_nSize));
}

void CPE_RecentFileList::Add(const CFX_WideString& path) {
  if (path.IsEmpty() || m_nSize <= 0)
    return;
  // Erasing an equal path first moves it to the front instead of listing it twice: A, B, C becomes
  // B, A, C when B is added.
  std::erase(m_Names, path);
  m_Names.insert(m_Names.begin(), path);
  if (static_cast<int>(m_Names.size()) > m_nSize)
    m_Names.resize(static_cast<size_t>(m_nSize));
}

void CPE_RecentFileList::Remove(int nIndex) {
  if (nIndex >= 0 && nIndex < static_cast<int>(m_Names.size()))
    m_Names.erase(m_Names.begin() + nIndex);
}

// Reads as many slots as the current size, so the size has to be set first. Empty slots are
// skipped and the first of equal paths wins; without a store the list ends up empty.
void CPE_RecentFileList::ReadList(IReader_RegistryManager* pStore) {
  m_Names.clear();
  if (!pStore)
    return;
  for (int i = 0; i < m_nSize; ++i) {
    CFX_WideString name, value;
    name.Format(u"File%d", i + 1);
    pStore->GetString(value, kSection, name.c_str(), u"");
    if (!value.IsEmpty() && std::find(m_Names.begin(), m_Names.end(), value) == m_Names.end())
      m_Names.push_back(value);
  }
}

void CPE_RecentFileList::WriteList(IReader_RegistryManager* pStore) const {
  if (!pStore)
    return;
  // Without this, a shorter list would leave old keys behind: after five paths, writing three
  // would keep File4 and File5.
  pStore->DeleteSection(kSection);
  for (size_t i = 0; i < m_Names.size(); ++i) {
    CFX_WideString name;
    name.Format(u"File%d", static_cast<int>(i) + 1);
    pStore->WriteString(kSection, name.c_str(), m_Names[i].c_str());
  }
}

CPE_RecentFileList::CustomList* CPE_RecentFileList::FindList(const CFX_ByteString& name) {
  auto it = m_Lists.find(name);
  return it == m_Lists.end() ? nullptr : &it->second;
}

int CPE_RecentFileList::AddList(const CFX_ByteString& name, const CFX_WideString& extension,
                                const CFX_WideString& caption, int nMaxCount, const CFX_DIBitmap* pIcon) {
  // A name already in use is refused, so an existing list keeps its entries and settings.
  if (name.IsEmpty() || extension.IsEmpty() || nMaxCount <= 0 || FindList(name))
    return 0;
  CustomList& list = m_Lists[name];
  // -1 means no icon; FillMenu sets an icon only for 0 and above.
  list.nImage = pIcon ? AddMenuImage(ImageFromBitmap(pIcon)) : -1;
  list.caption = caption;
  list.extension = extension;
  list.nMaxCount = nMaxCount;
  return 1;
}

int CPE_RecentFileList::AddEntry(const CFX_ByteString& name, const CFX_WideString& path, OpenCallback callback,
                                 void* pUserValue, const CFX_WideString& text, const CFX_WideString& extra) {
  CustomList* pList = name.IsEmpty() || path.IsEmpty() ? nullptr : FindList(name);
  if (!pList || GetPathExtension(path).CompareNoCase(pList->extension.AsStringView()) != 0)
    return 0;
  // A path already listed, ignoring case, counts as success, but its text, callback and position
  // stay as they were.
  for (const Entry& entry : pList->entries) {
    if (entry.path.CompareNoCase(path.AsStringView()) == 0)
      return 1;
  }
  // The oldest entries are in front and go first. It is a loop because SetMaxCount can lower the
  // limit below the present count: with five entries and a limit of 2, four go before the new one
  // is added.
  while (!pList->entries.empty() && static_cast<int>(pList->entries.size()) >= pList->nMaxCount)
    pList->entries.erase(pList->entries.begin());
  pList->entries.push_back({text, extra, path, callback, pUserValue});
  return 1;
}

// Returns 1 after a removal, but also when the list is unknown or the extension is not the list's.
// 0 means an empty argument or a path absent from a matching list.
int CPE_RecentFileList::RemoveEntry(const CFX_ByteString& name, const CFX_WideString& path) {
  if (name.IsEmpty() || path.IsEmpty())
    return 0;
  CustomList* pList = FindList(name);
  if (!pList || GetPathExtension(path).CompareNoCase(pList->extension.AsStringView()) != 0)
    return 1;
  for (auto it = pList->entries.begin(); it != pList->entries.end(); ++it) {
    if (it->path.CompareNoCase(path.AsStringView()) == 0) {
      pList->entries.erase(it);
      return 1;
    }
  }
  return 0;
}

// An empty name clears the entries of every list. The lists themselves stay, with their caption,
// extension and limit.
void CPE_RecentFileList::ClearList(const CFX_ByteString& name) {
  for (auto& [key, list] : m_Lists) {
    if (name.IsEmpty() || key == name)
      list.entries.clear();
  }
}

int CPE_RecentFileList::SetCaption(const CFX_ByteString& name, const CFX_WideString& caption) {
  CustomList* pList = FindList(name);
  if (pList)
    pList->caption = caption;
  return pList ? 1 : 0;
}

// Only stores the limit; surplus entries stay until AddEntry next adds one.
int CPE_RecentFileList::SetMaxCount(const CFX_ByteString& name, int nMaxCount) {
  CustomList* pList = FindList(name);
  if (pList)
    pList->nMaxCount = nMaxCount;
  return pList ? 1 : 0;
}

int CPE_RecentFileList::SetIcon(const CFX_ByteString& name, const CFX_DIBitmap* pIcon) {
  CustomList* pList = FindList(name);
  if (pList)
    pList->nImage = pIcon ? AddMenuImage(ImageFromBitmap(pIcon)) : -1;
  return pList ? 1 : 0;
}

// Entries already present are kept; the new extension is checked by later AddEntry and RemoveEntry
// calls.
int CPE_RecentFileList::SetExtension(const CFX_ByteString& name, const CFX_WideString& extension) {
  CustomList* pList = FindList(name);
  if (pList)
    pList->extension = extension;
  return pList ? 1 : 0;
}

int CPE_RecentFileList::GetEntryCount(const CFX_ByteString& name) const {
  auto it = m_Lists.find(name);
  return it == m_Lists.end() ? 0 : static_cast<int>(it->second.entries.size());
}

int CPE_RecentFileList::SetEntryText(const CFX_ByteString& name, int nIndex, const CFX_WideString& text) {
  CustomList* pList = FindList(name);
  if (!pList || nIndex < 0 || nIndex >= static_cast<int>(pList->entries.size()))
    return 0;
  CFX_WideString& stored = pList->entries[static_cast<size_t>(nIndex)].text;
  // A stored text that begins with a newline is left unchanged, yet the call reports success.
  if (!stored.IsEmpty() && stored[0] == u'\n')
    return 1;
  // The head is what precedes the first newline, the tail starts with that newline. A new text
  // without a head keeps the old one: stored "Old\nx" with new "\ny" gives "Old\ny", while
  // "New\ny" replaces both parts.
  auto split = [](const CFX_WideString& t, CFX_WideString* head, CFX_WideString* tail) {
    const FX_STRSIZE nl = t.Find(u'\n');
    *head = nl >= 0 ? t.Left(nl) : CFX_WideString();
    *tail = nl >= 0 ? t.Mid(nl) : t;
  };
  CFX_WideString newHead, newTail, oldHead, oldTail;
  split(text, &newHead, &newTail);
  split(stored, &oldHead, &oldTail);
  stored = (newHead.IsEmpty() ? oldHead : newHead) + newTail;
  return 1;
}

int CPE_RecentFileList::SetEntryExtra(const CFX_ByteString& name, int nIndex, const CFX_WideString& text) {
  CustomList* pList = FindList(name);
  if (!pList || nIndex < 0 || nIndex >= static_cast<int>(pList->entries.size()))
    return 0;
  pList->entries[static_cast<size_t>(nIndex)].extra = text;
  return 1;
}

int CPE_RecentFileList::GetCustomEntryCount() const {
  int count = 0;
  for (const auto& [key, list] : m_Lists)
    count += static_cast<int>(list.entries.size());
  return count;
}

CFX_WideString CPE_RecentFileList::GetCustomPathById(unsigned id) const {
  for (const auto& [key, list] : m_Lists) {
    // Ids and entries are paired by position. Entries may have been added or removed since the
    // menu was built, so both sizes bound the loop.
    for (size_t i = 0; i < list.ids.size() && i < list.entries.size(); ++i) {
      if (list.ids[i] == id)
        return list.entries[i].path;
    }
  }
  return CFX_WideString();
}

// Lets a caller tell a missing callback from one that returned 0, since RunCustomEntry gives 0 for
// both.
bool CPE_RecentFileList::HasCustomCallback(unsigned id) const {
  for (const auto& [key, list] : m_Lists) {
    for (size_t i = 0; i < list.ids.size() && i < list.entries.size(); ++i) {
      if (list.ids[i] == id && list.entries[i].callback)
        return true;
    }
  }
  return false;
}

int CPE_RecentFileList::RunCustomEntry(unsigned id) {
  for (auto& [key, list] : m_Lists) {
    for (size_t i = 0; i < list.ids.size() && i < list.entries.size(); ++i) {
      const Entry& entry = list.entries[i];
      if (list.ids[i] != id || !entry.callback)
        continue;
      const FX_STRSIZE nl = entry.text.Find(u'\n');
      // "Report\nrest" gives the title "Report", a text starting with a newline is taken whole,
      // and one without a newline gives an empty title.
      g_CustomOpenTitle = nl == 0 ? entry.text : nl > 0 ? entry.text.Left(nl) : CFX_WideString();
      g_bCustomOpen = 1;
      const Entry copy = entry;  // the callback may change the lists
      const int result = copy.callback(copy.path, copy.pUserValue);
      g_CustomOpenTitle.Empty();
      g_bCustomOpen = 0;
      return result;
    }
  }
  return 0;
}

// Refers to the shared title, which is emptied when the callback returns; copy it to keep it
// longer.
const CFX_WideString& CPE_RecentFileList::GetCustomOpenTitle() { return g_CustomOpenTitle; }

int CPE_RecentFileList::IsCustomOpen() { return g_bCustomOpen; }

std::vector<CPE_RecentFileList::MenuItem> CPE_RecentFileList::BuildMenu(const CFX_WideString& emptyText) {
  std::vector<MenuItem> items;
  unsigned id = kFirstCommand;
  for (size_t i = 0; i < m_Names.size() && id <= kLastCommand; ++i, ++id) {
    CFX_WideString text;
    // The shortcut digit is the last digit of the position: the tenth path gets 0 and the eleventh
    // gets 1 again.
    text.Format(u"&%d ", static_cast<int>((i + 1) % 10));
    // Only the path is escaped, so the ampersand before the digit still marks the shortcut.
    items.push_back({id, text + DoubleAmpersands(DisplayName(m_Names[i])), false, true});
  }
  bool added = !items.empty();
  for (auto& [key, list] : m_Lists) {
    // Done for empty lists too, so that no id from an earlier menu can match.
    list.ids.clear();
    if (list.entries.empty())
      continue;
    // A separator goes in only when something stands above it, so the menu never starts with one.
    if (added)
      items.push_back({0, CFX_WideString(), true, true});
    for (const Entry& entry : list.entries) {
      const CFX_WideString& text = entry.text.IsEmpty() ? entry.path : entry.text;
      if (text.IsEmpty() || id > kLastCommand) {
        // An entry left out of the menu still takes a place with id 0, which keeps ids and entries
        // at the same positions.
        list.ids.push_back(0);
        continue;
      }
      list.ids.push_back(id);
      items.push_back({id, DoubleAmpersands(text), false, true, list.nImage});
      ++id;
      added = true;
    }
  }
  // An empty menu shows the given text as one disabled item, which borrows the first command id.
  if (items.empty())
    items.push_back({kFirstCommand, emptyText, false, false});
  return items;
}

void CPE_RecentFileList::FillMenu(QMenu* pMenu, const CFX_WideString& emptyText) {
  if (!pMenu)
    return;
  pMenu->clear();
  for (const MenuItem& item : BuildMenu(emptyText)) {
    if (item.separator) {
      pMenu->addSeparator();
      continue;
    }
    QAction* pAction = pMenu->addAction(platform::ToQString(item.text));
    // The action carries its command id as data, the same id the lookups above take.
    pAction->setData(item.id);
    pAction->setEnabled(item.enabled);
    if (item.nImage >= 0)
      pAction->setIcon(GetMenuImage(item.nImage));
  }
}
