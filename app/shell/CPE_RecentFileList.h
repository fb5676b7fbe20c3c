#pragma once

// The recent files of the File menu: the most recently used files (kept in
// the settings, section "Recent File List", values "File1", "File2", ...)
// and named custom lists that modules fill. Both share the commands
// 58000-58100 of the File > Recent Files submenu.

#include <map>
#include <string>
#include <vector>

#include "api/IReader_RecentFileList.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CFX_DIBitmap;
class IReader_RegistryManager;
class QMenu;

class CPE_RecentFileList : public IReader_RecentFileList {
 public:
  static constexpr unsigned kFirstCommand = 58000;
  static constexpr unsigned kLastCommand = 58100;

  // Opens an entry of a custom list: (path, user value) -> result.
  using OpenCallback = int (*)(const CFX_WideString& path, void* pUserValue);

  // One item of the submenu: a command, a separator (id 0) or the disabled
  // empty-list item.
  struct MenuItem {
    unsigned id = 0;
    CFX_WideString text;
    bool separator = false;
    bool enabled = true;
    int nImage = -1;  // the list's icon in the shared menu images, -1 for none
  };

  explicit CPE_RecentFileList(int nSize);

  // The most recently used files, the newest first.
  int GetSize() const { return m_nSize; }
  void SetSize(int nSize);
  const std::vector<CFX_WideString>& GetNames() const { return m_Names; }
  // Puts path first (moving it when already listed); the oldest drops out.
  void Add(const CFX_WideString& path);
  void Remove(int nIndex);
  void RemoveAll() { m_Names.clear(); }
  void ReadList(IReader_RegistryManager* pStore);
  void WriteList(IReader_RegistryManager* pStore) const;

  // Custom lists (the name and the extension must not be empty).
  // pIcon (may be null) becomes the list's image in the menu images.
  int AddList(const CFX_ByteString& name, const CFX_WideString& extension, const CFX_WideString& caption,
              int nMaxCount, const CFX_DIBitmap* pIcon = nullptr);
  int AddEntry(const CFX_ByteString& name, const CFX_WideString& path, OpenCallback callback,
               void* pUserValue, const CFX_WideString& text, const CFX_WideString& extra);
  int RemoveEntry(const CFX_ByteString& name, const CFX_WideString& path);
  void ClearList(const CFX_ByteString& name);
  int SetCaption(const CFX_ByteString& name, const CFX_WideString& caption);
  int SetMaxCount(const CFX_ByteString& name, int nMaxCount);
  // Replaces the list's image (none for null); 0 for a missing list.
  int SetIcon(const CFX_ByteString& name, const CFX_DIBitmap* pIcon);
  int SetExtension(const CFX_ByteString& name, const CFX_WideString& extension);
  int GetEntryCount(const CFX_ByteString& name) const;
  int SetEntryText(const CFX_ByteString& name, int nIndex, const CFX_WideString& text);
  int SetEntryExtra(const CFX_ByteString& name, int nIndex, const CFX_WideString& text);
  int GetCustomEntryCount() const;
  // The path of the custom entry the command id was given to, else empty.
  CFX_WideString GetCustomPathById(unsigned id) const;
  // Runs the open callback of the custom entry with the command id; 0 when
  // there is none.
  int RunCustomEntry(unsigned id);
  // The title a document opened by a custom entry takes, while it runs.
  static const CFX_WideString& GetCustomOpenTitle();
  static int IsCustomOpen();

  // The same lists as modules reach them through the UI manager (the
  // second text of a new list is its extension, the fourth its caption;
  // entries added there have no open callback and open as documents).
  int AddCustomList(CFX_ByteString listName, CFX_WideString title, CFX_DIBitmap* pIcon, CFX_WideString text,
                    int nMaxCount) override {
    return AddList(listName, title, text, nMaxCount, pIcon);
  }
  int RemoveCustomFile(CFX_ByteString listName, CFX_WideString path) override {
    return RemoveEntry(listName, path);
  }
  int AddCustomFile(CFX_ByteString listName, CFX_WideString path, int nValue1, int nValue2,
                    CFX_WideString displayText, CFX_WideString extraText) override {
    (void)nValue1;
    (void)nValue2;
    return AddEntry(listName, path, nullptr, nullptr, displayText, extraText);
  }
  int ClearCustomList(CFX_ByteString listName) override {
    ClearList(listName);
    return 1;
  }
  int SetCustomListTitle(CFX_ByteString listName, CFX_WideString title) override {
    return SetCaption(listName, title);
  }
  int SetCustomListIcon(CFX_ByteString listName, CFX_DIBitmap* pIcon) override {
    return SetIcon(listName, pIcon);
  }
  int SetCustomListMaxCount(CFX_ByteString listName, int nMaxCount) override {
    return SetMaxCount(listName, nMaxCount);
  }
  int GetCustomFileCount(CFX_ByteString listName) override { return GetEntryCount(listName); }
  int SetCustomFileText(CFX_ByteString listName, int index, CFX_WideString text) override {
    return SetEntryText(listName, index, text);
  }
  int SetCustomFileExtra(CFX_ByteString listName, int index, CFX_WideString text) override {
    return SetEntryExtra(listName, index, text);
  }
  // True when the custom entry with the command id has an open callback.
  bool HasCustomCallback(unsigned id) const;

  // The submenu: "&1 name" ... ("&0" for the tenth), then each custom list
  // after a separator; "No Recent Items" disabled when both are empty.
  // Gives the custom entries their command ids.
  std::vector<MenuItem> BuildMenu(const CFX_WideString& emptyText);
  void FillMenu(QMenu* pMenu, const CFX_WideString& emptyText);

 private:
  struct Entry {
    CFX_WideString text;
    CFX_WideString extra;
    CFX_WideString path;
    OpenCallback callback = nullptr;
    void* pUserValue = nullptr;
  };
  struct CustomList {
    CFX_WideString caption;
    CFX_WideString extension;
    std::vector<unsigned> ids;
    int nMaxCount = 0;
    int nImage = -1;
    std::vector<Entry> entries;  // the oldest first
  };
  CustomList* FindList(const CFX_ByteString& name);

  int m_nSize;
  std::vector<CFX_WideString> m_Names;
  std::map<CFX_ByteString, CustomList> m_Lists;
};
