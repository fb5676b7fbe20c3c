#pragma once

// The base of the page organizer's dialogs: the host, the document that was
// active when the dialog was made, the dialog's page-range edit and the
// page helpers the dialogs share.

#include <functional>
#include <memory>

#include "api/IPDE_PEDocument.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/ui/CDialogEx.h"

class CGW_PageInputEdit;
class CPDE_CMDlg_NumberSpinEdit;
class QScrollBar;
class CPDF_Dictionary;
class CPDF_Document;

class CPDE_PODlg : public platform::CDialogEx {
 public:
  CPDE_PODlg(UINT templateId, IPDE_App* pApp);
  // A dialog on pages with a page-range edit and a page-count static; the
  // pages, or the current page without them, fill the edit.
  CPDE_PODlg(UINT templateId, IPDE_App* pApp, const CFX_ArrayTemplate<int>& pages, UINT nEditId,
             UINT nCountId);

  IPDE_PEDocument* GetDocument() const { return m_pDocument; }
  CGW_PageInputEdit* GetPageEdit() const { return m_pPageEdit; }
  // 1 when the host's active document is still the dialog's.
  int IsDocumentActive() const;

  // The part of a path after its last '/' or '\'.
  static CFX_WideString AfterLastSeparator(const CFX_WideString& path);
  // The insertion index of a destination choice: before the before-page
  // value (0), after the after-page value (1), the beginning (2) or the end
  // (3) of a document of `nCount` pages.
  static int DestinationIndex(int nChoice, CPDE_CMDlg_NumberSpinEdit* pBefore, CPDE_CMDlg_NumberSpinEdit* pAfter,
                              int nCount);
  // The page list as the document's page operations take it.
  static PDE_PageIndexList ToIndexList(const CFX_ArrayTemplate<int>& pages);
  // The page shown by the document's active view, 0 without one.
  static int CurrentPageIndex(IPDE_PEDocument* pDoc);
  // The box of the page ("CropBox", "MediaBox" ...) as ReadPageBox reads
  // it: the named box, else the MediaBox (the crop box for the ArtBox,
  // TrimBox and BleedBox), scaled by the page's usable UserUnit. An
  // override stands for the page's CropBox (the crop dialog's box before
  // it is applied).
  static CFX_FloatRect GetPageBox(CPDF_Dictionary* pPage, const char* boxName,
                                  const CFX_FloatRect* pOverrideCrop = nullptr);
  // 1 when the catalog's embedded-files name tree lists a file in its own
  // "Names" (a tree with only "Kids" counts as none).
  static int HasEmbeddedFiles(CPDF_Document* pDoc);
  // ("PageOrganizer", "ShowWarning"), empty when never written.
  static CFX_WideString GetShowWarningSetting(IPDE_App* pApp);
  // The user's answer to a message box with a text of the section
  // "Quillon".
  int ShowText(UINT nTextId, UINT nStyle);
  // The list holds an even and an odd page index.
  static bool HasEvenAndOddPages(const CFX_ArrayTemplate<int>& pages);
  // The "Apply To" subset of a page list: 1 "Even pages" keeps the even
  // page numbers (odd indexes), 2 "Odd pages" the odd ones, 0 all.
  static void KeepSubset(CFX_ArrayTemplate<int>& pages, int nSubset);
  // The page a scroll code of a page scroll bar leads to from `nPage` of
  // `nCount` (the thumb's position for SB_THUMBPOSITION and SB_THUMBTRACK);
  // 0 for other codes.
  static int ScrolledPage(int nCode, int nPos, int nPage, int nCount);

 protected:
  BOOL OnInitDialog() override;
  // The dialog's pages: a copy of the list, or the current page without one.
  void SetInitialPages(const CFX_ArrayTemplate<int>& pages);
  // Puts the page-range edit in place of the edit control and binds it to
  // the document; call before the dialog is built.
  void UsePageEdit(UINT nEditId);
  // Shows the pages in the edit and the page count in the static.
  void FillPageEdit(const CFX_ArrayTemplate<int>& pages, UINT nCountId);
  // The edit's pages into the list; 0 (a message shown) when the list is
  // empty or names pages the document does not have.
  int ReadPageEdit(CFX_ArrayTemplate<int>& pages);
  // A whole-number spin edit at the top-left corner of the placeholder
  // static, which is hidden; after the control `nAfterId` in the tab order,
  // widened by `nWiden` pixels.
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> CreateSpinEdit(UINT nPlaceholderId, UINT nAfterId, int nMin,
                                                            int nMax, int nValue, int nWiden = 5);
  // A vertical scroll bar in place of the control that reports the user's
  // moves as scroll codes (SB_LINEDOWN ..., with the thumb's position).
  void UsePageScrollBar(UINT nId, QScrollBar** ppScroll, std::function<void(int nCode, int nPos)> onScroll);
  // The spin edit's whole number within its range; the fallback without it.
  static int SpinValue(CPDE_CMDlg_NumberSpinEdit* pSpin, int nFallback);
  // The index of the checked radio button of the group holding `nFirstId`
  // (0 when none is checked).
  int CheckedRadioIndex(UINT nFirstId) const;
  // The start of OK: 1 with the edit's pages in the page list; 0 when the
  // dialog closed (another document is active) or stays open (a message
  // about the range was shown).
  int ReadPagesOnOK();

  IPDE_App* m_pApp;
  IPDE_PEDocument* m_pDocument;
  CGW_PageInputEdit* m_pPageEdit = nullptr;
  CFX_ArrayTemplate<int> m_Pages;
  UINT m_nCountId = 0;
};
