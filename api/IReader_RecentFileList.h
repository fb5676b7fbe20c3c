#pragma once

// The application's recent-file list as the UI manager reaches it: named
// custom groups (a title, an icon, a text, a maximum count, a tooltip) of
// entries (a path, two values, a display text and an extra text). Each
// operation returns 1 on success, 0 otherwise (an unknown group, an index out
// of range). The shell implements it and hands it to the UI manager.

#include "api/pde_ui_types.h"

class IReader_RecentFileList {
 public:
  virtual ~IReader_RecentFileList() = default;
  virtual int AddCustomList(CFX_ByteString listName, CFX_WideString title, CFX_DIBitmap* pIcon, CFX_WideString text, int nMaxCount) { (void)listName; (void)title; (void)pIcon; (void)text; (void)nMaxCount; return 0; }
  // Compares paths without case.
  virtual int RemoveCustomFile(CFX_ByteString listName, CFX_WideString path) { (void)listName; (void)path; return 0; }
  // Drops the oldest entry when the group is full.
  virtual int AddCustomFile(CFX_ByteString listName, CFX_WideString path, int nValue1, int nValue2, CFX_WideString displayText, CFX_WideString extraText) { (void)listName; (void)path; (void)nValue1; (void)nValue2; (void)displayText; (void)extraText; return 0; }
  virtual int ClearCustomList(CFX_ByteString listName) { (void)listName; return 0; }
  virtual int SetCustomListTitle(CFX_ByteString listName, CFX_WideString title) { (void)listName; (void)title; return 0; }
  virtual int SetCustomListIcon(CFX_ByteString listName, CFX_DIBitmap* pIcon) { (void)listName; (void)pIcon; return 0; }
  virtual int SetCustomListMaxCount(CFX_ByteString listName, int nMaxCount) { (void)listName; (void)nMaxCount; return 0; }
  virtual int SetCustomListTooltip(CFX_ByteString listName, CFX_WideString tooltip) { (void)listName; (void)tooltip; return 0; }
  // 0 for an unknown group.
  virtual int GetCustomFileCount(CFX_ByteString listName) { (void)listName; return 0; }
  virtual int SetCustomFileText(CFX_ByteString listName, int index, CFX_WideString text) { (void)listName; (void)index; (void)text; return 0; }
  virtual int SetCustomFileExtra(CFX_ByteString listName, int index, CFX_WideString text) { (void)listName; (void)index; (void)text; return 0; }
};
