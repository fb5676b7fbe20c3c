#pragma once

// The process-wide record of the general preferences. LoadAll fills it from
// the settings store at start-up; SaveAll writes every group back. Each group
// lives in its own section below "Settings\" and is always written whole
// (its section is deleted, then rewritten); options are stored as decimal
// REG_SZ texts, the last-session list with typed values.

#include <vector>

#include "engine/core/CFX_WideString.h"

class IPDE_App;
class IReader_RegistryManager;

// One document of the last-session list.
struct CPE_LastSessionItem {
  int nOrdinal = 0;  // 1-based; the sub-key name "%04d"
  int nPage = 0;
  BYTE top[4] = {};
  BYTE left[4] = {};
  int bFacing = 0;
  int nDisplayMode = 0;
  BYTE zoomFactor[4] = {};
  int nZoomMode = 0;
  int nCoverPage = 0;
  CFX_WideString wsFileName;
};

class CPE_Preferences {
 public:
  CPE_Preferences();

  // The one record of the process.
  static CPE_Preferences& Get();

  void ResetDefaults();
  // Through the host: its settings store, and its tools for "LastTool".
  void LoadAll();
  void SaveAll();
  void LoadAll(IReader_RegistryManager* pStore, IPDE_App* pApp);
  void SaveAll(IReader_RegistryManager* pStore, IPDE_App* pApp);
  void LoadHistoryPreferences(IReader_RegistryManager* pStore);

  // Settings\Commn
  int m_nDpiSnapshotFixed;
  int m_nDpiSnapshotCmmn;
  int m_bExtractURL;
  int m_nMenuRow;
  int m_bHandToolSelection;
  int m_bExtractWord;
  int m_bTabClose;
  int m_nTabWidth;
  int m_nIndexMinMode;
  CFX_WideString m_wsLastTool;
  // Settings\Print
  int m_bPrintAsImages;
  int m_bShowBatchJobPrompt;
  int m_bShowBatchPrintSettingPrompt;
  // Settings\ShowState
  int m_bGridVisible;
  int m_bCheckLogicalPage;
  int m_nHilightType;
  double m_dDefaultZoom;
  int m_nMarginSize;
  int m_bUserMargin;
  int m_nFacingNumber;
  int m_bUseCustomizeFacing;
  int m_nDisplayMode;
  int m_nZoomMode;
  // Settings\History\Options and the last-session list
  int m_bUseHistoryWhenOpen;
  int m_bLastSession;
  int m_nMaxItemSize;
  int m_nRecListSize;
  std::vector<CPE_LastSessionItem> m_LastSession;
  CFX_WideString m_wsActiveDocName;
  int m_bReopenOnce;
  // Whether start-up asks the frame to check the default PDF reader; no
  // stored setting changes it.
  int m_bCheckDefaultReader;
  // Settings\ReadState
  int m_nReadMode;
  int m_nReadPageCount;
  // Settings\LevState
  int m_bShowCloseTabsPrompt;
  int m_bShowFullScreenPrompt;
  int m_bAllowHideBars;
  long m_nPageForeClr;
  long m_nPageBackClr;
  int m_bReplacePageClr;
  int m_bUseTwoClr;
  int m_bCustomizeClr;
  int m_nUnitType;
  int m_nOpenMode;
  int m_bReadmodeInIE;
  // Settings\ShowFullScreen
  long m_nFullScreenBgClr;
  int m_bFullScreenDisplayBookmark;
  int m_bFullScreenDisplayTabBar;
  int m_bFullScreenShowMenuBar;
  int m_bFullScreenShowExitBtn;
  int m_nFullScreenDisplayMode;
  int m_bFullScreenHandDown;
  int m_bFullScreenIgnoreTrans;
  int m_nFullScreenTransNav;
  CFX_WideString m_wsFullScreenTransType;
  CFX_WideString m_wsFullScreenTransDI;
  CFX_WideString m_wsFullScreenTransDOP;
  // Settings\Others
  int m_bEnableJS;
  // Restricted mode: nonzero keeps scripts from their privileged members
  // and makes links hand PDF files to the desktop instead of opening them
  // ("RestrictScripts"); with "RestrictExemptRMS" rights-managed documents
  // are exempt, with "RestrictExemptFlagged" also documents whose option
  // flag is set.
  int m_nRestrictScripts;
  int m_bRestrictExemptRMS;
  int m_bRestrictExemptFlagged;
  int m_nSaveType;
  CFX_WideString m_wsOpenFolder;
  int m_nSingleMenu;
  int m_nShowOpenURLPrompt;
  // Settings\PrevThumbnailAssoc
  int m_bUsingPreView;
  int m_bThumbAssoc;
  // Settings\EmbedDocAssoc
  int m_nEmbDoc;
  // Warn instead of opening an e-mail address written in page text (kept
  // for the session only).
  int m_bMailWarning = 1;
};
