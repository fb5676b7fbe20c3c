#pragma once

// The program's visual style: a QProxyStyle over Fusion that gives bars,
// toolbar and menu buttons, popup menus, tabs, tooltips, splitters and dock
// panes the program's light, nearly flat look, drawing highlights from the
// program's PNG images (548-585) with nine-slice renderers. It also answers
// the colour queries of the program's own windows. Construction loads
// everything; drawing starts only after it.

#include <QCursor>
#include <QFont>
#include <QProxyStyle>

#include <map>
#include <memory>

#include "app/ui/skin/CFX_ControlRenderer.h"
#include "app/ui/skin/skin_colors.h"

class QPainter;
class QStyleOptionToolButton;

struct SkinProgressColors {
  COLORREF barFrom;
  COLORREF barTo;
  COLORREF background;
  COLORREF text;
  COLORREF messageBackground;
  COLORREF messageText;
};

// The text colour of the shared colour table (the UI manager's GetUIColor).
COLORREF SkinDefaultTextColor();

class CPDE_SkinStyel : public QProxyStyle {
 public:
  // Property a tab widget or tab bar carries when the tab-control theme
  // skins it (tabs from image 553 on the tab-control background).
  static const char kSkinnedTabsProperty[];
  // Property of a tab widget inside a property sheet (black tab labels).
  static const char kPropertySheetProperty[];
  // Property of a tab bar whose tabs all have one width (pixels, an int
  // above 0): the main frame's document tabs ("TabWidth").
  static const char kTabWidthProperty[];
  // Property of the caption buttons of docking panes and floating frames
  // (close, menu and the navigation bar's buttons).
  static const char kPaneCaptionButtonProperty[];

  CPDE_SkinStyel();
  ~CPDE_SkinStyel() override;

  // The program's style (the one made last), null when there is none. The
  // application may show it wrapped by its stylesheet.
  static CPDE_SkinStyel* GetInstance();
  // The four colours of the progress bar and the progress window's own.
  static SkinProgressColors GetProgressColors();
  static COLORREF GetDocumentBackground() { return skin::kDocumentBackground; }
  // The document message strip: rounded grey strip, centred white text.
  static void DrawDocMessage(QPainter* pPainter, const QRect& rect, const QString& text);
  // The caption of a floating frame: pale blue, with a light top-left and
  // a dark bottom-right edge. Returns the colour of the caption text.
  static QColor DrawFloatingCaption(QPainter* pPainter, const QRect& caption);
  // The divider beside the navigation bar: a light strip with hairlines at
  // its right and top, from x + 4 on the document background, and a grip of
  // dot pairs above the middle.
  static void DrawNavSplitter(QPainter* pPainter, const QRect& rect);
  // The caption strip of a docking pane: a horizontal pane (docked at the
  // top or bottom) is filled to its bottom + 2 with hairlines beside its
  // 36-px icon; a vertical one has double hairlines at its top and bottom.
  static void DrawPaneCaption(QPainter* pPainter, const QRect& caption, bool bHorizontalPane);
  // The icon column of the navigation tab window: its fill, with two
  // hairlines at its right edge while its bar is docked; and one of its
  // tabs: the active one open towards the panel (filled, with double
  // hairlines at its top, left and bottom), the others not drawn.
  static void DrawNavTabArea(QPainter* pPainter, const QRect& area, bool bDocked);
  static void DrawVerticalTab(QPainter* pPainter, const QRect& tab, bool bActive);
  // The image-584 state of a message-bar button.
  static int MessageBarButtonState(bool bPressed, bool bHot);

  // The two colour passes of construction.
  void SetDefaultColors();
  void SetThemeColors();
  // A tab from image 552 in the state rule of images 551 and 553.
  void DrawTabVariant(QPainter* pPainter, const QRect& rect, bool bActive, bool bHot) const;
  int GetFrameRegion() const { return 0; }  // frames stay rectangular

  const QFont& GetRegularFont() const { return m_RegularFont; }
  const QFont& GetBoldFont() const { return m_BoldFont; }
  const QPalette& GetSkinPalette() const { return m_Palette; }
  const QCursor& GetStretchCursor() const { return m_StretchCursor; }
  const QCursor& GetStretchVertCursor() const { return m_StretchVertCursor; }
  int IsLoadFailed() const { return m_bLoadFailed; }
  // The renderer of an image (the vertically flipped one of a pair with
  // bFlipped); null for an image the style does not load.
  const CFX_ControlRenderer* GetRenderer(UINT nImageId, bool bFlipped = false) const;
  // The stylesheet app/main sets with the style.
  static QString StyleSheet();

  // QStyle:
  void polish(QPalette& palette) override;
  void polish(QWidget* pWidget) override;
  void polish(QApplication* pApp) override;
  using QProxyStyle::polish;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* pOption, QPainter* pPainter,
                     const QWidget* pWidget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* pOption, QPainter* pPainter,
                   const QWidget* pWidget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* pOption, QPainter* pPainter,
                          const QWidget* pWidget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* pOption = nullptr,
                  const QWidget* pWidget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* pOption, const QSize& size,
                         const QWidget* pWidget = nullptr) const override;
  QRect subElementRect(SubElement element, const QStyleOption* pOption,
                       const QWidget* pWidget = nullptr) const override;
  // Combo box lists drop below their box, framed, as the dialogs were laid
  // out for; a list centred on its current item covered the controls above.
  int styleHint(StyleHint hint, const QStyleOption* pOption = nullptr, const QWidget* pWidget = nullptr,
                QStyleHintReturn* pReturn = nullptr) const override;

 private:
  void LoadImages(bool bRightToLeft);
  void AddRenderer(UINT nImageId, QSize state, QMargins corners, QMargins sides = QMargins(),
                   COLORREF transparent = kNoTransparentColor, bool bPair = false);
  void DrawToolButtonInterior(const QStyleOption* pOption, QPainter* pPainter) const;
  void DrawGripper(const QStyleOption* pOption, QPainter* pPainter) const;
  void DrawPaneCaptionButton(const QStyleOptionToolButton* pOption, QPainter* pPainter,
                             const QWidget* pWidget) const;
  void DrawSeparator(const QStyleOption* pOption, QPainter* pPainter, const QWidget* pWidget) const;
  void DrawMenuItem(const QStyleOption* pOption, QPainter* pPainter, const QWidget* pWidget) const;
  void DrawMenuBarItem(const QStyleOption* pOption, QPainter* pPainter, const QWidget* pWidget) const;
  void DrawTabShape(const QStyleOption* pOption, QPainter* pPainter, const QWidget* pWidget) const;

  std::map<UINT, CFX_ControlRenderer> m_Renderers;
  std::map<UINT, CFX_ControlRenderer> m_FlippedRenderers;
  int m_bLoadFailed = 0;
  bool m_bRightToLeft = false;  // images are loaded for a right-to-left language
  QFont m_RegularFont;
  QFont m_BoldFont;
  QPalette m_Palette;
  QCursor m_StretchCursor;
  QCursor m_StretchVertCursor;
};
