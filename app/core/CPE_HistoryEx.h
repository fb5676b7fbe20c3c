#pragma once

// The per-file view-state history: for each remembered file the page and
// scroll position, zoom, page layout and the document window's pane layout,
// most recent first. Entries are read from the settings store under
// "Setting\History\LastFile\<n>" (only the file name at first; the rest on
// first lookup) and written back in the same layout when the program closes.

#include <memory>
#include <vector>

#include "engine/core/CFX_WideString.h"

class IReader_RegistryManager;

// One docking pane of a document window.
struct CPE_HistoryPane {
  int Count = 0;
  int ID = 0;
  int Index = 0;
  int IsFloating = 0;
  int IsTabbed = 0;
  int IsVisible = 0;
  int MRUWidth = 0;
  int ParentWnd = 0;
  int PinState = 0;
  int RecentFrameAlignment = 0;
  int RecentRowIndex = 0;
  int Active = 0;
  // left, top, right, bottom; absent when never stored.
  std::unique_ptr<int[]> RectRecentDocked;
  std::unique_ptr<int[]> RectRecentFloat;
  CFX_WideString Name;
};

// The view state a document window reports when it closes.
struct CPE_ViewStateValues {
  int page = 0;
  float posX = 0;
  float posY = 0;
  int zoomMode = 0;
  double scale = 1.0;
  int facing = 0;
  int mode = 0;
  int coverPage = 0;
  int hasPaneSizes = 0;
  int leftWidth = 0;
  int bottomHeight = 0;
};

class CPE_HistoryEx {
 public:
  CPE_HistoryEx() = default;
  virtual ~CPE_HistoryEx() = default;

  CFX_WideString PosX, PosY;
  CFX_WideString FileName;
  CFX_WideString Page;
  CFX_WideString Scale;
  CFX_WideString zoomToMode;
  CFX_WideString Facing;
  CFX_WideString Mode;
  CFX_WideString bShowCoverPage;
  std::vector<std::unique_ptr<CPE_HistoryPane>> panes;
  int LeftWidth = 0;
  int BottomHeight = 0;
  int m_bLoaded = 0;
  // n - 1 for the entry of section n; -1 for an entry made while running.
  int m_nStoreIndex = -1;

  // The stored values as numbers.
  int GetPage() const;
  float GetPosX() const;
  float GetPosY() const;
  double GetScale() const;
  int GetZoomMode() const;
  int GetMode() const;
  int GetCoverPage() const;
};

class CPE_FileHistory {
 public:
  // The settings section the entries live under.
  static const FX_WCHAR kSection[];

  CPE_FileHistory(IReader_RegistryManager* pStore, int nMaxCount);
  ~CPE_FileHistory();

  // Reads the entries' file names (at most the maximum count).
  void Load();
  // The entry of a file (names compared ignoring case) with its values
  // loaded, and its position; null when there is none.
  CPE_HistoryEx* Find(const CFX_WideString& fileName, int* pIndex = nullptr);
  // Puts a closing document's view state at the front.
  CPE_HistoryEx* Remember(const CFX_WideString& fileName, const CPE_ViewStateValues& state,
                          const std::vector<const CPE_HistoryPane*>* pPanes = nullptr);
  CPE_HistoryEx* GetAt(int index) const;
  int GetCount() const { return static_cast<int>(m_Entries.size()); }
  int GetMaxCount() const { return m_nMaxCount; }
  void LoadEntry(CPE_HistoryEx* pEntry);
  // Writes the list back, most recent first, trimmed to the maximum count.
  void Save();

  // The key of a file: its canonical absolute path.
  static CFX_WideString MakeKey(const CFX_WideString& path);

 private:
  static CFX_WideString SectionOf(int n);

  IReader_RegistryManager* m_pStore;
  int m_nMaxCount;
  std::vector<std::unique_ptr<CPE_HistoryEx>> m_Entries;
};
