#pragma once

// The ruler host between the document view and its page view: it owns the
// page view window and the two rulers, lays them out (the rulers take the
// scroll-bar extent along the top and left edges), shows or hides the
// rulers, tracks the pointer's cross-hair on them, offers the ruler menu
// (units, guides, hide) and passes zoom and go-to-page requests on.

#include "app/shell/CPE_ViewWnd.h"
#include "platform/ui/MessageWindow.h"

class CPDF_Array;
class CPE_Document;
class CPE_Preview;
class CPE_RulerView;
class CPE_View;

class CPE_ShowView : public CPE_ViewWnd, public platform::MessageWindow {
  Q_OBJECT

 public:
  // The ruler menu and its commands.
  static constexpr UINT kRulerMenu = 3276;
  static constexpr UINT ID_RULER_SHOW_GUIDES = 3282;
  static constexpr UINT ID_RULER_CLEAR_PAGE_GUIDES = 3283;
  static constexpr UINT ID_RULER_CLEAR_ALL_GUIDES = 3284;
  static constexpr UINT ID_RULER_HIDE = 3285;
  // The corner square's colour (COLORREF).
  static constexpr COLORREF kCornerColor = 0xD2D2D2;

  explicit CPE_ShowView(QWidget* pParent = nullptr);
  ~CPE_ShowView() override;

  // Records the owner view and attaches the page view to it.
  void SetOwnerView(CPE_View* pView);
  CPE_Preview* GetPreview() const { return m_pPreview; }
  CPE_RulerView* GetHorizontalRuler() const { return m_pHRuler; }
  CPE_RulerView* GetVerticalRuler() const { return m_pVRuler; }

  void SetZoom(int nZoomMode, double zoom);
  // Goes to the destination's page (when given) or to the page; nothing for
  // a page outside the document.
  void GoTo(int nPage, CPDF_Array* pDest);
  int GetRulersShown() const { return m_bRulersShown; }
  void SetRulersShown(int bShown);
  int GetGuidesShown() const { return m_bGuidesShown; }
  void ShowGuides();
  void SetRulerOrigins(int x, int y);
  void SetRulerZoom(double zoom);
  void ResetCrossHair();
  // The pointer at (x, y) of the page view window.
  void TrackCrossHair(UINT nFlags, int x, int y);
  int GetCrossHairX() const { return m_nCrossX; }
  int GetCrossHairY() const { return m_nCrossY; }
  void EndRulerDrag();
  // A guide dragged in the page view, or one being pulled from a ruler.
  int IsDraggingGuide() const;
  void SetRulerDragging(int bDragging) { m_bRulerDragging = bDragging; }
  // The ruler menu at a screen point; the chosen command runs at once.
  void ShowRulerMenu(const QPoint& screenPoint);
  // Units, guides and hiding: TRUE when handled.
  BOOL OnCommand(UINT nID);
  // The extent b of the layout (the style's scroll-bar extent).
  int GetBarExtent() const;

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void LayOut();

  CPE_Preview* m_pPreview;
  CPE_View* m_pView = nullptr;
  CPE_Document* m_pDocument = nullptr;
  CPE_RulerView* m_pHRuler;
  CPE_RulerView* m_pVRuler;
  int m_bRulersShown = 0;
  int m_bGuidesShown = 0;
  int m_bRulerDragging = 0;
  int m_nCrossX = -1;
  int m_nCrossY = -1;
};
