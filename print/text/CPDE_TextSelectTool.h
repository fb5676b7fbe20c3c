#pragma once

// The text selection of one document across its pages
// (IReader_TextSelectTool): mouse and key input of the "Select Text" tool
// become a selection by characters, words, lines, rectangles or whole
// pages; the tool keeps a caret for keyboard selection, repaints only what
// changed of the highlight, shows the selection's context menu and copies
// the selection as text, HTML and RTF. The document makes one through
// CreateTextSelectTool and releases it with Release.

#include <map>
#include <memory>
#include <vector>

#include "api/IReader_TextSelectTool.h"
#include "platform/win_window_types.h"
#include "print/text/CPDE_TextCopyWriter.h"
#include "print/text/CPDE_TextPageSelector.h"

class IReader_UIProgress;

class CPDE_TextSelectTool : public IReader_TextSelectTool {
 public:
  // Menu and commands of the context menu.
  static constexpr UINT kContextMenu = 3111;
  static constexpr UINT kCopyCommand = 3112;
  static constexpr UINT kSelectAllCommand = 3113;
  // Cursors of the program's resources: over the selection, rectangle
  // selection, dragging text out.
  static constexpr UINT kSelectionCursor = 4570;
  static constexpr UINT kRectCursor = 4571;
  static constexpr UINT kDragOutCursor = 4572;
  // The copy permission bit of IPDE_PEDocument::IsAllowed.
  static constexpr DWORD kCopyPermission = 0x10;

  // The factory the host calls (through SetTextServiceFactories). With
  // nFlag 0 the tool releases the text pages it used when it goes.
  static IReader_TextSelectTool* Create(IPDE_PEDocument* pDoc, int nFlag);

  CPDE_TextSelectTool(IPDE_PEDocument* pDoc, int nFlag);
  ~CPDE_TextSelectTool() override;
  CPDE_TextSelectTool(const CPDE_TextSelectTool&) = delete;
  CPDE_TextSelectTool& operator=(const CPDE_TextSelectTool&) = delete;

  void Release() override { delete this; }
  void OnDraw(IPDE_DocView* pDocView, HDC hDC) override;
  void GetSelectedText(CFX_WideString& text) override;
  IPDE_PEDocument* GetDocument() override { return m_pDoc; }
  void ClearPageSelection(int nPage) override;
  int OnLButtonUp(IPDE_PageView* pPageView, int x, int y) override;
  int OnLButtonDown(IPDE_PageView* pPageView, int x, int y, UINT nFlags) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, int x, int y) override;
  int OnRButtonUp(IPDE_PageView* pPageView, int x, int y) override;
  int OnMouseMove(IPDE_PageView* pPageView, int x, int y) override;
  int IsRectSelecting() override { return m_nMouseState == kRectSelecting ? 1 : 0; }
  int IsDragging(IPDE_PageView* pPageView, int x, int y) override {
    (void)pPageView;
    (void)x;
    (void)y;
    return m_nMouseState == kSelectingText || m_nMouseState == kRectSelecting ? 1 : 0;
  }
  int HasSelection() override;
  int GetPageSelectionRects(int nPage, PDE_SelectionRectArray& rects) override;
  int GetPageSelectionQuads(int nPage, PDE_TextQuadArray& quads) override;
  int OnKeyDown(UINT nKey, UINT nFlags, int bShowCaret) override;
  int GetSelectedPageRange(int& nFirst, int& nLast) override;
  int HitTestText(int nPage, float x, float y, PDE_TextCharInfo& info) override;
  int GetCaret(int& nPage, PDE_TextCharInfo& info) override;
  void SetCaret(int nAnchorPage, const PDE_TextCharInfo& anchor, int nCaretPage, const PDE_TextCharInfo& caret) override;
  void ClearSelection() override;
  int SelectAll() override;
  int OnDocEvent1(int, int) override { return Reset(); }
  int OnDocEvent2(int, int) override { return Reset(); }
  int OnDocEvent3(int, int) override { return Reset(); }
  int OnDocEvent4(int, int) override { return Reset(); }
  int OnDocEvent5(int, int) override { return Reset(); }
  void SelectRects(IPDE_PageView* pPageView, const PDE_SelectionRectArray& rects) override;
  void SelectTextRange(IPDE_PageView* pPageView, int a, int b) override;
  int GetFirstSelectionRect(int& nPage, CFX_FloatRect& rect) override;
  void CopyTextToClipboard(const CFX_WideString& text) override;
  int CopySelection(int nFlags) override;
  int IsAllSelected() override { return m_bAllSelected; }
  void ResetAll() override;
  void SetCopying(int bCopying) override { m_bCopying = bCopying; }
  int IsPointOnText(IPDE_PageView* pPageView, int x, int y) override;
  int GetViewSelectionRects(IPDE_PageView* pPageView, PDE_SelectionRectArray& rects) override;
  int IsPointInSelection(float x, float y, int nPage) override;

  // 1 when a non-empty rectangle of the array holds the point.
  virtual int IsPointInRects(float x, float y, const PDE_SelectionRectArray& rects);
  // Puts the layout on the clipboard as text, HTML and RTF.
  virtual void SetClipboardData(int nFlags, const PDE_CopyLayout& layout);

  // The pages whose selection is shown, in the order they were listed.
  const std::vector<int>& GetSelectedPages() const { return m_SelectedPages; }
  int GetMouseState() const { return m_nMouseState; }
  int GetCursorMode() const { return m_nCursorMode; }

 private:
  enum { kIdle = 0, kPressedInSelection = 1, kSelectingText = 2, kRectSelecting = 3 };

  _TEXT_PAGE* GetPageSelection(int nPage);
  // Forgets every page record (releasing the text pages the tool owns).
  void ReleaseTextPages();
  // The page's record when it has one (made anew when the page has a new
  // text page).
  _TEXT_PAGE* FindPageSelection(int nPage);
  // Whether the page's text can be had at once: content that takes long to
  // read (it inflates to gigabytes) is read on a worker first, and till
  // then the pointer moving over the page finds no text there.
  bool IsTextAtHand(IPDE_PageView* pPageView);
  static int PageOf(IPDE_PageView* pPageView);
  IPDE_DocView* ActiveDocView() const;
  // The 8-by-8-pixel square at a device point, in page space.
  static CFX_FloatRect HitSquare(IPDE_PageView* pPageView, int x, int y);
  // The character under the hit square; -1 when none.
  static int CharAtSquare(_TEXT_PAGE* pRecord, const CFX_FloatRect& square);
  bool PointInSelection(_TEXT_PAGE* pRecord, const CFX_FloatRect& square) const;
  // The caret at the character nearer the point's side of it.
  static bool CaretAtPoint(_TEXT_PAGE* pRecord, float x, float y, int nIndex, PDE_TextCharInfo& out);
  // Selects anchor .. caret across their pages; true when a page is listed.
  bool SelectRange(const PDE_TextCharInfo& anchor, const PDE_TextCharInfo& caret, int nAnchorPage, int nCaretPage);
  // Repaints what changed of the highlight and drops pages without
  // selection from the list.
  void RedrawSelection();
  void ShowCaret();
  void HideCaret();
  void SetCursorMode(int nMode);
  void AutoScroll(int x, int y);
  // The rectangle drag beyond the viewer: scrolls towards the pointer by up
  // to 20 pixels per axis, not past the edges of the view's page, and moves
  // the press point with the page; whether it scrolled.
  bool ScrollRectDrag(IPDE_PageView* pView, int x, int y);
  // While the pointer rests beyond the viewer the drag keeps scrolling.
  void StartDragScrollTimer();
  void StopDragScrollTimer();
  int Reset();
  void ClearAll();
  // Clears the document's selection (and this tool's, should the document
  // not hold it).
  void ClearDocSelection();
  void BecomeDocSelection();
  void NotifyOtherViews();
  // Only this page listed (others cleared and erased).
  void ListOnly(int nPage);
  void SetMarquee(const FX_RECT* pRect);
  IReader_UIProgress* CreateProgress();
  void DestroyProgress(IReader_UIProgress* pProgress);
  void GatherPage(_TEXT_PAGE* pRecord, PDE_CopyLayout& layout);
  void ReportClipboardFailure();

  IPDE_PEDocument* m_pDoc;
  int m_bOwnsNoTextPages;
  std::map<int, std::unique_ptr<_TEXT_PAGE>> m_Pages;
  std::vector<int> m_SelectedPages;
  IPDE_PageView* m_pCaretView = nullptr;
  int m_nCaretPage = -1;
  PDE_TextCharInfo m_Caret;
  PDE_TextCharInfo m_Anchor;
  int m_nAnchorPage = -1;
  int m_bCaretShown = 0;
  int m_nMouseState = kIdle;
  int m_nCursorMode = 1;
  PDE_Point m_PressStart;
  PDE_Point m_PressCurrent;
  UINT_PTR m_nDragScrollTimer = 0;
  int m_bAllSelected = 0;
  int m_bDragOut = 0;
  int m_bRectSelection = 0;
  int m_bButtonDown = 0;
  int m_bCopying = 0;
  IReader_UIProgress* m_pProgress = nullptr;
  CPDE_TextCopyWriter m_Writer;
  DWORD m_nDblClickTick = 0;
  DWORD m_nTripleClickTick = 0;
  DWORD m_nDblClickTime = 0;
  HWND m_hMarqueeWnd = nullptr;
};
