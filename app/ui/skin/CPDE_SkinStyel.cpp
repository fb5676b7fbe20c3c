/*
 * Draws the application's widgets on top of Qt's Fusion style, using bitmap renderers for menus,
 * tabs and toolbar buttons and plain fills and lines for captions, grippers and separators. The
 * constructor prepares fonts, cursors, the palette and the renderers once; the drawing methods
 * then look renderers up by image ID and pick a state number from the option's state flags. Qt
 * enters through the overridden style methods, which either finish the element in a Draw helper or
 * pass it, often as an adjusted copy of the option, to the base style. Widgets choose special
 * looks through dynamic properties. Two thread-local variables carry facts from a helper into the
 * nested calls that the base style makes back into this class.
 */
#include "app/ui/skin/CPDE_SkinStyel.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QSplitterHandle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include "api/IPDE_App.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "platform/ui/ResourceModule.h"

// Keys for QObject::property, which are matched by their text: a widget opts in by setting a
// property of exactly this name. An unset property reads as false or 0, so ordinary widgets need
// no preparation.
const char CPDE_SkinStyel::kSkinnedTabsProperty[] = "fvSkinnedTabs";
const char CPDE_SkinStyel::kPropertySheetProperty[] = "fvPropertySheet";
const char CPDE_SkinStyel::kTabWidthProperty[] = "fvTabWidth";
const char CPDE_SkinStyel::kPaneCaptionButtonProperty[] = "fvPaneCaptionButton";

namespace {

// Cursors that replace the stretch (left-right) and vertical-stretch cursors.
constexpr UINT kStretchCursorId = 6662;
constexpr UINT kStretchVertCursorId = 6664;

// Images of the style.
constexpr UINT kTabBackgroundImage = 548;
constexpr UINT kTabCloseImage = 549;
constexpr UINT kTabImage = 550;
constexpr UINT kTabbedToolbarTabImage = 551;
constexpr UINT kTabVariantImage = 552;
constexpr UINT kSheetTabImage = 553;
constexpr UINT kMenuBorderImage = 573;
constexpr UINT kMenuHighlightImage = 574;
constexpr UINT kMenuHighlightDisabledImage = 575;
constexpr UINT kMenuBarItemImage = 576;
constexpr UINT kToolButtonImage = 577;
constexpr UINT kArrowHotImage = 578;
constexpr UINT kArrowImage = 579;
constexpr UINT kMenuCheckImage = 580;
constexpr UINT kCloseButtonImage = 559;
constexpr UINT kRestoreButtonImage = 567;
constexpr UINT kMinimizeButtonImage = 568;
constexpr UINT kMessageBarButtonImage = 584;
constexpr UINT kMessageBarEditImage = 585;

// Key colour of the four tab images; the close image of a tab has a light grey key of its own.
const COLORREF kMagenta = FxRGB(255, 0, 255);
constexpr int kTabExtraWidth = 8;

// The result is opaque, since QColor's three-part constructor sets full alpha.
QColor ToQColor(COLORREF color) { return QColor(FxGetR(color), FxGetG(color), FxGetB(color)); }

// A host application decides when there is one; the current language ID counts only without a
// host, and then 1 is the right-to-left language.
bool IsRightToLeftLanguage() {
  if (IPDE_App* pApp = GetHostApp()) return pApp->IsRTLLanguage() != 0;
  return GetCurrentLanguageId() == 1;
}

// The walk starts at the widget itself and ends at the nearest tab widget, after testing that one
// too. A tab widget nested in a page of a skinned one therefore does not inherit the skinned look.
bool HasSkinnedTabs(const QWidget* pWidget) {
  for (const QWidget* w = pWidget; w; w = w->parentWidget()) {
    if (w->property(CPDE_SkinStyel::kSkinnedTabsProperty).toBool()) return true;
    if (qobject_cast<const QTabWidget*>(w)) break;
  }
  return false;
}

// Unlike HasSkinnedTabs, this walk goes on to the top of the parent chain, so a mark on a property
// sheet also holds for tab widgets nested deep inside it.
bool InPropertySheet(const QWidget* pWidget) {
  for (const QWidget* w = pWidget; w; w = w->parentWidget()) {
    if (w->property(CPDE_SkinStyel::kPropertySheetProperty).toBool()) return true;
  }
  return false;
}

// Tabs drawn from image 550 that are not active keep their labels (icon
// and text) 4 px further from both sides of the tab.
constexpr int kTabLabelInset = 4;

// Drawing and measuring both ask this one test, so the label and its text rectangle agree.
// Selected tabs, side tabs and skinned tabs keep the full label width.
bool IsNarrowedTabLabel(const QStyleOptionTab* pTab, const QWidget* pWidget) {
  const bool bHorizontal = pTab->shape == QTabBar::RoundedNorth || pTab->shape == QTabBar::RoundedSouth ||
                           pTab->shape == QTabBar::TriangularNorth || pTab->shape == QTabBar::TriangularSouth;
  return !(pTab->state & QStyle::State_Selected) && bHorizontal && !HasSkinnedTabs(pWidget);
}

// A one-pixel frame lit at its top and left and shaded at its bottom and
// right (a raised box; swapped colours give a sunken one).
void DrawTwoToneFrame(QPainter* pPainter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  // The second colour is drawn last and so takes the two corners that both pairs of lines share,
  // bottom left and top right. The painter's pen stays changed afterwards; callers that care must
  // save the painter.
  pPainter->setPen(topLeft);
  pPainter->drawLine(r.topLeft(), r.topRight());
  pPainter->drawLine(r.topLeft(), r.bottomLeft());
  pPainter->setPen(bottomRight);
  pPainter->drawLine(r.bottomLeft(), r.bottomRight());
  pPainter->drawLine(r.topRight(), r.bottomRight());
}

// The style most recently constructed, not owned by this pointer. The constructor sets it and the
// destructor clears it.
CPDE_SkinStyel* g_pSkinStyle = nullptr;

// The arrow of a submenu item being drawn (set around the base drawing).
thread_local int t_MenuArrowState = -1;
// Set while the base style draws a tab label already narrowed.
thread_local bool t_InNarrowedTabLabel = false;

}  // namespace

// Reads the application's palette at each call, so the answer follows a later palette change
// instead of being fixed at start-up.
COLORREF SkinDefaultTextColor() {
  const QColor color = QApplication::palette().color(QPalette::WindowText);
  return FxRGB(color.red(), color.green(), color.blue());
}

// The order of the steps matters: the bold font is copied from the finished regular font, the
// theme colours are laid over the default ones, and the images load before the instance is
// published through g_pSkinStyle.
CPDE_SkinStyel::CPDE_SkinStyel() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
  m_RegularFont = QApplication::font();
  // Language 0 gets a fixed family; other languages keep the application's own, and the size is
  // the application's in both cases.
  if (GetLanguageId() == 0) m_RegularFont.setFamily(QStringLiteral("Arial"));
  SetDefaultColors();
  if (const platform::ResourceModule* module = platform::ResourceModule::Find("Quillon")) {
    // Each cursor falls back by itself: if the module has one of the two, that one is used and
    // just the other becomes the Qt shape.
    if (module->HasCursor(kStretchCursorId)) m_StretchCursor = module->LoadCursor(kStretchCursorId);
    else m_StretchCursor = QCursor(Qt::SplitHCursor);
    if (module->HasCursor(kStretchVertCursorId)) m_StretchVertCursor = module->LoadCursor(kStretchVertCursorId);
    else m_StretchVertCursor = QCursor(Qt::SplitVCursor);
  } else {
    m_StretchCursor = QCursor(Qt::SplitHCursor);
    m_StretchVertCursor = QCursor(Qt::SplitVCursor);
  }
  // Copied after the family was chosen, so the two fonts differ in weight alone.
  m_BoldFont = m_RegularFont;
  m_BoldFont.setWeight(QFont::Bold);
  SetThemeColors();
  LoadImages(IsRightToLeftLanguage());
  // Set as the last step, so GetInstance never hands out a style whose palette or renderers are
  // still being built.
  g_pSkinStyle = this;
}

CPDE_SkinStyel::~CPDE_SkinStyel() {
  // A newer style may have taken the pointer over already; the comparison keeps the older one's
  // destruction from clearing it.
  if (g_pSkinStyle == this) g_pSkinStyle = nullptr;
}

// Null before the first style is built and after the registered one is destroyed, so callers have
// to check.
CPDE_SkinStyel* CPDE_SkinStyel::GetInstance() { return g_pSkinStyle; }

SkinProgressColors CPDE_SkinStyel::GetProgressColors() {
  return {skin::kProgressBarFrom, skin::kProgressBarTo,        skin::kProgressBackground,
          skin::kProgressText,    skin::kMessageWindowBackground, skin::kMessageWindowText};
}

// Builds a whole new palette, with Qt deriving the remaining roles from the face colour. It must
// run before SetThemeColors, because running it later would throw the theme's values away.
void CPDE_SkinStyel::SetDefaultColors() {
  // First pass: the shared colours (black texts, the face colour).
  m_Palette = QPalette(ToQColor(skin::kSharedFace));
  m_Palette.setColor(QPalette::WindowText, Qt::black);
  m_Palette.setColor(QPalette::Text, Qt::black);
  m_Palette.setColor(QPalette::ButtonText, Qt::black);
  m_Palette.setColor(QPalette::Highlight, ToQColor(skin::kSharedHighlight));
}

// Overrides single roles of the palette that SetDefaultColors built; roles not named here keep the
// shades Qt derived. The result reaches the application through polish(QPalette&).
void CPDE_SkinStyel::SetThemeColors() {
  // Second pass: the scheme's final values.
  QPalette& p = m_Palette;
  p.setColor(QPalette::Window, ToQColor(skin::kBarBackground));
  p.setColor(QPalette::WindowText, ToQColor(skin::kMenuText));
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::AlternateBase, ToQColor(skin::kBarBackground));
  p.setColor(QPalette::Text, ToQColor(skin::kMenuText));
  p.setColor(QPalette::Button, ToQColor(skin::kSharedFace));
  p.setColor(QPalette::ButtonText, ToQColor(skin::kMenuText));
  p.setColor(QPalette::Highlight, ToQColor(skin::kSharedHighlight));
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::ToolTipBase, ToQColor(skin::kTooltipFillFrom));
  p.setColor(QPalette::ToolTipText, ToQColor(skin::kTooltipText));
  p.setColor(QPalette::Light, Qt::white);
  p.setColor(QPalette::Midlight, ToQColor(skin::kHairline));
  p.setColor(QPalette::Mid, ToQColor(skin::kSplitButtonLine));
  p.setColor(QPalette::Dark, ToQColor(skin::kSeparatorDark));
  p.setColor(QPalette::Shadow, ToQColor(skin::kFloatCaptionFrameDark));
  // Must follow the calls above: setColor without a group writes all groups, so an earlier
  // disabled text colour would be overwritten by the normal one.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, ToQColor(skin::kMenuTextDisabled));
}

// The image ID is both the resource number and the key of the maps, so adding an ID twice
// re-creates the same entry. The subscript makes the entry before Create runs; finding a renderer
// therefore does not prove that its image loaded, which is what IsValid is for.
void CPDE_SkinStyel::AddRenderer(UINT nImageId, QSize state, QMargins corners, QMargins sides,
                                 COLORREF transparent, bool bPair) {
  // Under a right-to-left language each renderer mirrors its image when the
  // image is 32-bit without a key colour.
  const bool bRightToLeft = m_bRightToLeft;
  FX_RendererParams params;
  params.nImageId = nImageId;
  params.stateSize = state;
  params.corners = corners;
  params.sides = sides;
  params.transparent = transparent;
  m_Renderers[nImageId].Create(params, FALSE, bRightToLeft);
  // A pair adds a second renderer for the same image with the flip argument set, which GetRenderer
  // returns for bFlipped. DrawTabShape uses it for tabs along the bottom.
  if (bPair) m_FlippedRenderers[nImageId].Create(params, TRUE, bRightToLeft);
}

// Fills the renderer maps that the Draw helpers read. The direction has to be stored first,
// because AddRenderer takes it from the member and not from an argument.
void CPDE_SkinStyel::LoadImages(bool bRightToLeft) {
  m_bRightToLeft = bRightToLeft;
  const QMargins tabMargins(16, 8, 16, 8);
  const QSize tabState(37, 22);
  // Tabs of ordinary tab windows; the stored copy is mirrored for a
  // right-to-left language.
  AddRenderer(kTabImage, tabState, tabMargins, QMargins(), kMagenta, true);
  // This image has a key colour, the case that the automatic mirroring described in AddRenderer
  // leaves out, so it is mirrored explicitly. The flipped copy in the other map is not touched by
  // this call.
  if (bRightToLeft) m_Renderers[kTabImage].MirrorHorizontally();
  AddRenderer(kTabbedToolbarTabImage, tabState, tabMargins, QMargins(), kMagenta, true);
  AddRenderer(kTabVariantImage, tabState, tabMargins, QMargins(), kMagenta, true);
  AddRenderer(kSheetTabImage, tabState, tabMargins, QMargins(), kMagenta, true);
  AddRenderer(kTabCloseImage, QSize(14, 14), QMargins(), QMargins(), FxRGB(244, 244, 244));
  // Strips: a strip that fails to load stops the loading of the rest.
  const UINT strips[] = {kArrowImage, kArrowHotImage, kCloseButtonImage, kRestoreButtonImage,
                         kMinimizeButtonImage};
  // Runs parallel to strips: entry i is the size of one state of strip i, so both arrays must be
  // extended together and in the same order.
  const QSize stripStates[] = {QSize(10, 14), QSize(10, 14), QSize(17, 16), QSize(17, 16), QSize(17, 16)};
  const platform::ResourceModule* module = platform::ResourceModule::Find("Quillon");
  for (size_t i = 0; i < std::size(strips); ++i) {
    // The return leaves the whole method, not just the loop: the menu, toolbar button and message
    // bar images below are then not registered either. GetRenderer gives null for them, and the
    // drawing code has to cope with that. If the second strip fails, for example, only the tab
    // images and the first strip are available.
    if (!module || module->LoadImage(strips[i]).isNull()) {
      m_bLoadFailed = 1;
      return;
    }
    AddRenderer(strips[i], stripStates[i], QMargins(), QMargins(), kNoTransparentColor, false);
  }
  AddRenderer(kMenuBorderImage, QSize(7, 7), QMargins(2, 2, 2, 2), QMargins(1, 1, 1, 1));
  AddRenderer(kMenuHighlightImage, QSize(55, 22), QMargins(2, 2, 2, 2));
  AddRenderer(kMenuHighlightDisabledImage, QSize(55, 22), QMargins(2, 2, 2, 2));
  AddRenderer(kMenuBarItemImage, QSize(22, 19), QMargins(4, 4, 4, 4), QMargins(4, 4, 4, 4));
  AddRenderer(kMenuCheckImage, QSize(20, 20), QMargins(2, 2, 2, 2));
  AddRenderer(kToolButtonImage, QSize(22, 22), QMargins(2, 2, 2, 2));
  AddRenderer(kMessageBarButtonImage, QSize(35, 31), QMargins(5, 10, 5, 3), QMargins(5, 10, 5, 3));
  AddRenderer(kTabBackgroundImage, QSize(), QMargins());
  AddRenderer(kMessageBarEditImage, QSize(), QMargins());
}

// Null means that the ID was not registered, or that bFlipped was asked for an image added without
// its pair. Callers test for null before they draw.
const CFX_ControlRenderer* CPDE_SkinStyel::GetRenderer(UINT nImageId, bool bFlipped) const {
  const auto& renderers = bFlipped ? m_FlippedRenderers : m_Renderers;
  auto it = renderers.find(nImageId);
  return it == renderers.end() ? nullptr : &it->second;
}

// The colours are written out as text, so a change to the skin constants that PE_PanelTipLabel
// uses does not reach this sheet. The gradient runs from top to bottom, because only y differs
// between its two ends.
QString CPDE_SkinStyel::StyleSheet() {
  return QStringLiteral(
      "QToolTip { color: rgb(76, 76, 76); border: 1px solid rgb(209, 209, 209);"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(251, 251, 251),"
      " stop:1 rgb(238, 238, 238)); }");
}

// Replaces the palette passed in as a whole; nothing of the caller's colours survives. Qt calls
// this when the style is set on the application.
void CPDE_SkinStyel::polish(QPalette& palette) { palette = m_Palette; }

void CPDE_SkinStyel::polish(QApplication* pApp) {
  QProxyStyle::polish(pApp);
  // A font set for a class name also applies to classes derived from it, so the application's own
  // menus and toolbars get the regular font as well.
  for (const char* className : {"QMenu", "QMenuBar", "QToolBar", "QTabBar", "QDockWidget"})
    QApplication::setFont(m_RegularFont, className);
}

// Runs once the base style has polished the widget, so the settings made here have the last word.
void CPDE_SkinStyel::polish(QWidget* pWidget) {
  QProxyStyle::polish(pWidget);
  if (auto* pArea = qobject_cast<QMdiArea*>(pWidget)) {
    pArea->setBackground(ToQColor(skin::kMDIClientBackground));
  } else if (auto* pHandle = qobject_cast<QSplitterHandle*>(pWidget)) {
    // A handle reports the orientation of its splitter. A horizontal splitter places its children
    // side by side and its handle moves left and right, hence the left-right cursor.
    pHandle->setCursor(pHandle->orientation() == Qt::Horizontal ? m_StretchCursor : m_StretchVertCursor);
  } else if (qobject_cast<QMenu*>(pWidget)) {
    // Menus are filled completely by PE_PanelMenu and need no see-through window.
    pWidget->setAttribute(Qt::WA_TranslucentBackground, false);
  }
}

int CPDE_SkinStyel::styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                              QStyleHintReturn* pReturn) const {
  // With 0 a combo box opens a plain list below itself instead of a menu-like popup laid over the
  // current item.
  if (hint == SH_ComboBox_Popup)
    return 0;
  return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
}

int CPDE_SkinStyel::pixelMetric(PixelMetric metric, const QStyleOption* pOption,
                                const QWidget* pWidget) const {
  switch (metric) {
    case PM_MenuPanelWidth:
      // Equal to the width of the ring that PE_FrameMenu paints. The two must change together, or
      // items would overlap the border or leave a gap beside it.
      return 2;
    case PM_ToolBarHandleExtent:
      // The thickness that DrawGripper gets for its two rows of dots, which lie one pixel to
      // either side of the middle; it draws nothing below 3.
      return 6;
    default:
      return QProxyStyle::pixelMetric(metric, pOption, pWidget);
  }
}

QRect CPDE_SkinStyel::subElementRect(SubElement element, const QStyleOption* pOption,
                                     const QWidget* pWidget) const {
  // The tab bar cuts a label's text to this rectangle: it is the one the
  // narrowed label is drawn in.
  if (element == SE_TabBarTabText) {
    if (const auto* pTab = qstyleoption_cast<const QStyleOptionTab*>(pOption)) {
      // A call from outside gets the narrowed rectangle: a tab 100 px wide is passed on as 92.
      // During CE_TabBarTabLabel the option has been narrowed already, and without the flag the 92
      // would shrink to 84.
      if (!t_InNarrowedTabLabel && IsNarrowedTabLabel(pTab, pWidget)) {
        QStyleOptionTab copy(*pTab);
        copy.rect.adjust(kTabLabelInset, 0, -kTabLabelInset, 0);
        return QProxyStyle::subElementRect(element, &copy, pWidget);
      }
    }
  }
  return QProxyStyle::subElementRect(element, pOption, pWidget);
}

// Only tabs are changed, and the base size is the starting point. A width property on the tab bar
// overrides the measured length; otherwise ordinary tabs just get some extra room.
QSize CPDE_SkinStyel::sizeFromContents(ContentsType type, const QStyleOption* pOption, const QSize& size,
                                       const QWidget* pWidget) const {
  QSize result = QProxyStyle::sizeFromContents(type, pOption, size, pWidget);
  if (type != CT_TabBarTab || !pWidget)
    return result;
  // Read from the widget itself and not from its parents, unlike the skinned-tabs and
  // property-sheet marks. A missing property gives 0, which the test below takes as no fixed
  // width, as it does a negative value.
  const int width = pWidget->property(kTabWidthProperty).toInt();
  const auto* pTab = qstyleoption_cast<const QStyleOptionTab*>(pOption);
  if (!pTab)
    return result;
  // Side tabs are as tall as the others are wide.
  const bool bVertical = pTab->shape == QTabBar::RoundedWest || pTab->shape == QTabBar::RoundedEast ||
                         pTab->shape == QTabBar::TriangularWest || pTab->shape == QTabBar::TriangularEast;
  if (width <= 0) {
    // Tabs of ordinary tab windows are 8 px wider, half the side margin of
    // their image; property-sheet tabs and the standard tab controls of
    // dialogs are not.
    if (!bVertical && !InPropertySheet(pWidget) && !HasSkinnedTabs(pWidget) &&
        !qobject_cast<const QDialog*>(pWidget->window()))
      result.rwidth() += kTabExtraWidth;
    return result;
  }
  // The fixed value replaces the measured length outright, so all tabs of the bar become equally
  // long whatever their text; the other dimension stays as the base style computed it.
  if (bVertical)
    result.setHeight(width);
  else
    result.setWidth(width);
  return result;
}

// The clip needs the save and restore around it, or everything the caller paints later would be
// cut to this box as well.
void CPDE_SkinStyel::DrawDocMessage(QPainter* pPainter, const QRect& rect, const QString& text) {
  pPainter->save();
  QPainterPath clip;
  // The clip reaches 2 px beyond the right and bottom edges while the fill stops at the rectangle.
  // The top left corner thus shows the full 4 px rounding and the other corners less of it.
  clip.addRoundedRect(QRectF(rect.adjusted(0, 0, 2, 2)), 4, 4);
  pPainter->setClipPath(clip);
  pPainter->fillRect(rect, ToQColor(skin::kDocMessageFill));
  pPainter->setPen(ToQColor(skin::kDocMessageText));
  pPainter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
  pPainter->restore();
}

// Paints only the background and the frame; the returned colour is for the caller, who draws the
// title. The painter is not saved, so its pen may be different afterwards.
QColor CPDE_SkinStyel::DrawFloatingCaption(QPainter* pPainter, const QRect& caption) {
  // The fill leaves the caption's last two rows to the frame's border.
  const QRect fill(caption.left(), caption.top(), caption.width(), std::max(0, caption.height() - 2));
  pPainter->fillRect(fill, ToQColor(skin::kFloatCaptionFill));
  // A two-tone frame needs at least two rows and two columns; a smaller box would have its light
  // lines covered by the dark ones.
  if (fill.width() > 1 && fill.height() > 1) {
    DrawTwoToneFrame(pPainter, fill, ToQColor(skin::kFloatCaptionFrameLight), ToQColor(skin::kFloatCaptionFrameDark));
  }
  return ToQColor(skin::kFloatCaptionText);
}

void CPDE_SkinStyel::DrawNavSplitter(QPainter* pPainter, const QRect& rect) {
  const int x = rect.left();
  pPainter->fillRect(rect, ToQColor(skin::kWindowBackground));
  pPainter->setPen(ToQColor(skin::kHairline));
  pPainter->drawLine(rect.topRight(), rect.bottomRight());
  pPainter->drawLine(rect.topLeft(), rect.topRight());
  // Skipped for a splitter narrower than 5 px, where the area's left edge would lie beyond its
  // right one.
  if (rect.right() >= x + 4)
    pPainter->fillRect(QRect(QPoint(x + 4, rect.top()), rect.bottomRight()), ToQColor(skin::kNavSplitterArea));
  // 15 dot pairs, 3 px apart, from 60 px above the middle.
  pPainter->setPen(ToQColor(skin::kNavSplitterGrip));
  // For a rectangle 200 px high starting at 0 the first pair is at 40 and the last at 40 + 3 * 14
  // = 82. The pattern does not scale with the splitter; it starts inside the rectangle from a
  // height of 120 px on.
  const int top = rect.top() + rect.height() / 2 - 60;
  for (int i = 0; i < 15; ++i) {
    pPainter->drawPoint(x + 5, top + 3 * i);
    pPainter->drawPoint(x + 7, top + 3 * i);
  }
}

// The two kinds differ in their lines: a horizontal pane gets one line along its last row but one
// and an upright line, both starting 36 px from the left, and a vertical pane gets double lines at
// top and bottom. The title text is not drawn here.
void CPDE_SkinStyel::DrawPaneCaption(QPainter* pPainter, const QRect& caption, bool bHorizontalPane) {
  const QRect r = caption;
  pPainter->save();
  if (bHorizontalPane) {
    // The caption less the two rows below it, which the fill reaches.
    pPainter->fillRect(r, ToQColor(skin::kPaneCaptionHorzFill));
    pPainter->setPen(ToQColor(skin::kHairline));
    // With a caption of rows 0 to 23 this is row 22, because QRect::bottom() is the last row
    // inside the rectangle.
    const int below = r.bottom() - 1;
    pPainter->drawLine(r.left() + 36, below, r.right(), below);
    pPainter->drawLine(r.left() + 36, r.top(), r.left() + 36, r.bottom());
  } else {
    pPainter->fillRect(r, ToQColor(skin::kPaneCaptionVertFill));
    pPainter->setPen(ToQColor(skin::kHairline));
    for (int y : {r.top(), r.top() + 1, r.bottom() - 1, r.bottom()}) pPainter->drawLine(r.left(), y, r.right(), y);
  }
  pPainter->restore();
}

// Fills the background on which DrawVerticalTab places the active tab, in the same colour. The
// area must therefore be painted before the tabs.
void CPDE_SkinStyel::DrawNavTabArea(QPainter* pPainter, const QRect& area, bool bDocked) {
  pPainter->fillRect(area, ToQColor(skin::kNavTabBackground));
  // Leaving here is balanced, since the painter has not been saved yet.
  if (!bDocked) return;
  pPainter->save();
  pPainter->setPen(ToQColor(skin::kHairline));
  // The double line starts 2 px above the area, so the painter's clip has to leave room there for
  // it to join what lies above.
  for (int x : {area.right(), area.right() - 1}) pPainter->drawLine(x, area.top() - 2, x, area.bottom());
  pPainter->restore();
}

// An inactive tab paints nothing and shows the area's background. The active one gets double lines
// at its top, bottom and left, while its right side has no line and stays open.
void CPDE_SkinStyel::DrawVerticalTab(QPainter* pPainter, const QRect& tab, bool bActive) {
  if (!bActive || tab.isEmpty()) return;
  // Widened by one pixel to the left, so the double left line covers that extra column and the
  // tab's own first one.
  const QRect r = tab.adjusted(-1, 0, 0, 0);
  pPainter->save();
  pPainter->fillRect(r, ToQColor(skin::kNavTabBackground));
  pPainter->setPen(ToQColor(skin::kHairline));
  for (int y : {r.top(), r.top() + 1, r.bottom() - 1, r.bottom()}) pPainter->drawLine(r.left(), y, r.right(), y);
  for (int x : {r.left(), r.left() + 1}) pPainter->drawLine(x, r.top(), x, r.bottom());
  pPainter->restore();
}

// The result is the index of a state within the message bar button image, so the numbers follow
// the image's layout and not the order of the tests. Pressed is tested first: a button held while
// the mouse has moved off it gives 0, not 3.
int CPDE_SkinStyel::MessageBarButtonState(bool bPressed, bool bHot) {
  if (bPressed) return bHot ? 1 : 0;
  return bHot ? 2 : 3;
}

void CPDE_SkinStyel::DrawTabVariant(QPainter* pPainter, const QRect& rect, bool bActive,
                                    bool bHot) const {
  // The states are laid out differently from those of kTabImage: inactive tabs use 0 and 1, active
  // ones 3 and 4, with the hot state second in each pair. The numbers cannot be exchanged with
  // those in DrawTabShape.
  if (const CFX_ControlRenderer* pRenderer = GetRenderer(kTabVariantImage))
    pRenderer->Draw(pPainter, rect, bActive ? (bHot ? 4 : 3) : (bHot ? 1 : 0));
}

// Chooses one state of the button image from four flags. Enabled buttons use 1 for hot and 2 for
// pressed, or 4 and 3 when checked; a checked disabled button uses 0, and an unchecked disabled
// one gets no image.
void CPDE_SkinStyel::DrawToolButtonInterior(const QStyleOption* pOption, QPainter* pPainter) const {
  const bool bHot = pOption->state & State_MouseOver;
  const bool bPressed = pOption->state & State_Sunken;
  const bool bChecked = pOption->state & State_On;
  const bool bDisabled = !(pOption->state & State_Enabled);
  // A button neither under the mouse nor held down shows the bar behind it, even when it is
  // checked.
  if (!bHot && !bPressed) return;
  int state = -1;
  if (!bChecked && !bDisabled)
    state = bPressed ? 2 : 1;
  else if (bChecked && !bDisabled)
    state = bPressed ? 3 : 4;
  else if (bChecked && bDisabled)
    state = 0;
  if (state < 0) return;
  if (const CFX_ControlRenderer* pRenderer = GetRenderer(kToolButtonImage))
    pRenderer->Draw(pPainter, pOption->rect, state);
}

// Called for CC_ToolButton in place of the base style's drawing, so the frame and the glyph here
// are all that appears. Box and label are drawn separately, so that the label can be shifted
// without moving the frame.
void CPDE_SkinStyel::DrawPaneCaptionButton(const QStyleOptionToolButton* pOption, QPainter* pPainter,
                                           const QWidget* pWidget) const {
  // The button's rectangle without its last row.
  const QRect r = pOption->rect.adjusted(0, 0, 0, -1);
  const bool bDisabled = !(pOption->state & State_Enabled);
  const bool bPushed = pOption->state & (State_Sunken | State_On);
  const bool bFocused = pOption->state & State_MouseOver;
  const bool bDown = pOption->activeSubControls & SC_ToolButtonMenu;
  pPainter->save();
  // A disabled button in one of these states gets the hot frame but no fill.
  if (bPushed || bFocused || bDown) {
    if (!bDisabled) pPainter->fillRect(r, ToQColor(skin::kPaneButtonHotFill));
    pPainter->setPen(ToQColor(skin::kPaneButtonHotFrame));
    // One pixel less each way, because drawRect with a 1 px pen puts its right and bottom lines
    // just outside the given width and height.
    pPainter->drawRect(r.adjusted(0, 0, -1, -1));
  } else {
    DrawTwoToneFrame(pPainter, r, ToQColor(skin::kPaneButtonFrameLight), ToQColor(skin::kPaneButtonFrameDark));
  }
  pPainter->restore();
  // The glyph centred, one pixel further when pushed while focused.
  QStyleOptionToolButton label(*pOption);
  label.rect = r;
  if (bPushed && (bFocused || bDown) && !bDisabled) label.rect.translate(1, 1);
  // The shift has been applied above. With these flags left set, the base label drawing could add
  // its own pressed-button shift to it.
  label.state &= ~(State_Sunken | State_On);
  // Going through proxy() brings the label back into drawControl of this class, so the text
  // colours for toolbar buttons apply here too.
  proxy()->drawControl(CE_ToolButtonLabel, &label, pPainter, pWidget);
}

// Dots run along the length of the handle in two rows beside its middle line. State_Horizontal
// describes the bar, so a horizontal bar has an upright gripper and its length is the rectangle's
// height.
void CPDE_SkinStyel::DrawGripper(const QStyleOption* pOption, QPainter* pPainter) const {
  const QRect r = pOption->rect;
  if (r.isEmpty()) return;
  const bool bHorizontalBar = pOption->state & State_Horizontal;
  const int length = bHorizontalBar ? r.height() : r.width();
  const int thickness = bHorizontalBar ? r.width() : r.height();
  if (length < 6 || thickness < 3) return;
  const int half = length / 2;
  // Long handles keep 8 px free at each end, and short ones keep a run of about 12 px in the
  // middle. A length of 40 has margin 8 and dots from 8 to 30; a length of 24 has half 12, margin
  // 6 and dots from 6 to 16.
  const int margin = half < 15 ? half - 6 : 8;
  pPainter->setPen(ToQColor(skin::kGripperDots));
  if (bHorizontalBar) {
    const int cx = r.center().x();
    for (int y = r.top() + margin; y < r.bottom() + 1 - margin; y += 2) {
      pPainter->drawPoint(cx - 1, y);
      pPainter->drawPoint(cx + 1, y);
    }
  } else {
    const int cy = r.center().y();
    for (int x = r.left() + margin; x < r.right() + 1 - margin; x += 2) {
      pPainter->drawPoint(x, cy - 1);
      pPainter->drawPoint(x, cy + 1);
    }
  }
}

// Shared by toolbars and menus; DrawMenuItem clears State_Horizontal to get the lying line. The
// groove is a dark line with a light one directly after it.
void CPDE_SkinStyel::DrawSeparator(const QStyleOption* pOption, QPainter* pPainter,
                                   const QWidget* pWidget) const {
  const QRect r = pOption->rect;
  const bool bVertical = pOption->state & State_Horizontal;  // a separator across a horizontal bar
  const bool bPopup = qobject_cast<const QMenu*>(pWidget) != nullptr;
  if (bVertical) {
    // In a toolbar separator 6 px wide at 0 the dark line is at 6 / 2 + 1 = 4 and the light one at
    // 5, the last column. In a menu a third is used instead of a half, which moves the groove
    // towards the start.
    const int x = r.left() + (bPopup ? r.width() / 3 : r.width() / 2) + 1;
    pPainter->setPen(ToQColor(skin::kSeparatorDark));
    pPainter->drawLine(x, r.top() + 3, x, r.bottom() - 5);
    pPainter->setPen(ToQColor(skin::kSeparatorLight));
    pPainter->drawLine(x + 1, r.top() + 3, x + 1, r.bottom() - 5);
  } else {
    const int y = r.top() + (bPopup ? r.height() / 3 : r.height() / 2) + 1;
    pPainter->setPen(ToQColor(skin::kSeparatorDark));
    pPainter->drawLine(r.left() + 3, y, r.right() - 5, y);
    pPainter->setPen(ToQColor(skin::kSeparatorLight));
    pPainter->drawLine(r.left() + 3, y + 1, r.right() - 5, y + 1);
  }
}

// Paints in layers: the highlight, then the check image, then the text and icon from the base
// style. The base must come last, or the images would cover the text.
void CPDE_SkinStyel::DrawMenuItem(const QStyleOption* pOption, QPainter* pPainter,
                                  const QWidget* pWidget) const {
  const auto* pItem = qstyleoption_cast<const QStyleOptionMenuItem*>(pOption);
  if (!pItem) return;
  if (pItem->menuItemType == QStyleOptionMenuItem::Separator) {
    QStyleOption line(*pOption);
    // The flag selects the upright line in DrawSeparator; a menu needs a line that runs across its
    // items.
    line.state &= ~State_Horizontal;
    DrawSeparator(&line, pPainter, pWidget);
    return;
  }
  const bool bSelected = pItem->state & State_Selected;
  const bool bDisabled = !(pItem->state & State_Enabled);
  if (bSelected) {
    // A disabled item's highlight image is not shipped: it shows none.
    if (const CFX_ControlRenderer* pRenderer =
            GetRenderer(bDisabled ? kMenuHighlightDisabledImage : kMenuHighlightImage))
      pRenderer->Draw(pPainter, pItem->rect, 0);
  }
  if (pItem->checkType != QStyleOptionMenuItem::NotCheckable && pItem->checked) {
    const int side = std::min(20, pItem->rect.height());
    // Centred vertically and limited to the item: a height of 22 gives a 20 px box one pixel down,
    // a height of 16 a 16 px box filling the full height.
    const QRect check(pItem->rect.left() + 2, pItem->rect.top() + (pItem->rect.height() - side) / 2, side, side);
    if (const CFX_ControlRenderer* pRenderer = GetRenderer(kMenuCheckImage))
      pRenderer->Draw(pPainter, check, bDisabled ? 1 : 0);
  }
  QStyleOptionMenuItem copy(*pItem);
  // The base style would paint its own highlight for these flags, over the image drawn above.
  copy.state &= ~(State_Selected | State_Sunken);
  const QColor text = ToQColor(bDisabled && !bSelected ? skin::kMenuTextDisabled : skin::kMenuText);
  // The base style picks the colour group from the item's state, so all three are set and the
  // chosen colour holds whichever it takes.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
      copy.palette.setColor(group, role, text);
  }
  const bool bSubMenu = copy.menuItemType == QStyleOptionMenuItem::SubMenu;
  // The copy no longer shows that the item is selected, so the arrow primitive learns it from
  // here: bit 1 means selected and bit 2 disabled. A selected disabled item gives 3, which
  // PE_IndicatorArrowRight turns into the hot arrow image in state 1.
  if (bSubMenu) t_MenuArrowState = (bSelected ? 1 : 0) | (bDisabled ? 2 : 0);
  QProxyStyle::drawControl(CE_MenuItem, &copy, pPainter, pWidget);
  // Back to the value for no submenu item, so that an arrow drawn in a menu for another reason is
  // left to the base style.
  t_MenuArrowState = -1;
}

void CPDE_SkinStyel::DrawMenuBarItem(const QStyleOption* pOption, QPainter* pPainter,
                                     const QWidget* pWidget) const {
  const auto* pItem = qstyleoption_cast<const QStyleOptionMenuItem*>(pOption);
  if (!pItem) return;
  const bool bPressed = pItem->state & State_Sunken;
  const bool bHot = pItem->state & State_Selected;
  // An open or pressed title wins over a hot one, and a disabled title gets no image. As in
  // DrawMenuItem, the flags are then removed from the copy so that the base style adds no
  // highlight.
  if ((bPressed || bHot) && (pItem->state & State_Enabled)) {
    if (const CFX_ControlRenderer* pRenderer = GetRenderer(kMenuBarItemImage))
      pRenderer->Draw(pPainter, pItem->rect, bPressed ? 1 : 0);
  }
  QStyleOptionMenuItem copy(*pItem);
  copy.state &= ~(State_Selected | State_Sunken);
  copy.palette.setColor(QPalette::ButtonText, ToQColor(skin::kMenuText));
  copy.palette.setColor(QPalette::WindowText, ToQColor(skin::kMenuText));
  QProxyStyle::drawControl(CE_MenuBarItem, &copy, pPainter, pWidget);
}

void CPDE_SkinStyel::DrawTabShape(const QStyleOption* pOption, QPainter* pPainter,
                                  const QWidget* pWidget) const {
  const auto* pTab = qstyleoption_cast<const QStyleOptionTab*>(pOption);
  if (!pTab) return;
  const bool bActive = pTab->state & State_Selected;
  const bool bHot = pTab->state & State_MouseOver;
  const bool bBottom = pTab->shape == QTabBar::RoundedSouth || pTab->shape == QTabBar::TriangularSouth;
  QRect rect = pTab->rect;
  if (HasSkinnedTabs(pWidget)) {
    // The active tab grows by 2 px at top and bottom and the others shrink, which makes it stand
    // out. A tab 22 px high becomes 26 when active and 19 otherwise.
    rect.adjust(0, bActive ? -2 : 1, 0, bActive ? 2 : -2);
    if (const CFX_ControlRenderer* pRenderer = GetRenderer(kSheetTabImage))
      pRenderer->Draw(pPainter, rect, bActive ? 2 : 0);
    return;
  }
  // Four rows stay free on one side: at the top for tabs along the bottom, and at the bottom for
  // the others. Side tabs take the second branch too, and with it the unflipped image.
  if (bBottom)
    rect.adjust(0, 4, 0, 0);
  else
    rect.adjust(0, 0, 0, -4);
  // Active tabs use states 0 and 1 and the others 2 and 3, the second of each pair being the hot
  // one.
  const int state = bActive ? (bHot ? 1 : 0) : (bHot ? 3 : 2);
  if (const CFX_ControlRenderer* pRenderer = GetRenderer(kTabImage, bBottom))
    pRenderer->Draw(pPainter, rect, state);
}

// A case that returns has drawn the element completely, and one that breaks leaves it to the base
// style at the end. Images tested with IsValid fall back that way when they did not load.
void CPDE_SkinStyel::drawPrimitive(PrimitiveElement element, const QStyleOption* pOption,
                                   QPainter* pPainter, const QWidget* pWidget) const {
  switch (element) {
    case PE_PanelButtonTool:
      // Caption-bar buttons: the message-bar button image; its states are
      // pressed and hot (1), pressed (0), hot (2) and normal (3).
      if (pWidget && pWidget->property("fvMessageBarButton").toBool()) {
        // A button held down or left pressed by its bar counts as pressed.
        const int state = MessageBarButtonState(pOption->state & (State_Sunken | State_On),
                                                pOption->state & State_MouseOver);
        if (const CFX_ControlRenderer* pRenderer = GetRenderer(kMessageBarButtonImage))
          pRenderer->Draw(pPainter, pOption->rect, state);
        return;
      }
      // The test concerns the direct parent, so a button inside another widget on the toolbar
      // keeps the base look. qobject_cast accepts the null that stands for a missing widget.
      if (qobject_cast<const QToolBar*>(pWidget ? pWidget->parentWidget() : nullptr)) {
        DrawToolButtonInterior(pOption, pPainter);
        return;
      }
      break;
    case PE_FrameButtonTool:
      // Both kinds of button get their full look from PE_PanelButtonTool; a frame from the base
      // style would be drawn on top of it.
      if (pWidget && pWidget->property("fvMessageBarButton").toBool()) return;
      if (qobject_cast<const QToolBar*>(pWidget ? pWidget->parentWidget() : nullptr)) return;
      break;
    case PE_IndicatorButtonDropDown:
      // The menu part of a split toolbar button: no box of its own, a 1 px
      // line at its left edge while the button is hot or pressed.
      if (qobject_cast<const QToolBar*>(pWidget ? pWidget->parentWidget() : nullptr)) {
        if (pOption->state & (State_MouseOver | State_Sunken)) {
          pPainter->save();
          pPainter->setPen(ToQColor(skin::kSplitButtonLine));
          const QRect r = pOption->rect;
          pPainter->drawLine(r.left(), r.top(), r.left(), r.bottom());
          pPainter->restore();
        }
        return;
      }
      break;
    case PE_PanelLineEdit:
      // Edit boxes on toolbars: a flat box, darker at its top-left while it
      // has the focus or the mouse.
      if (qobject_cast<const QToolBar*>(pWidget ? pWidget->parentWidget() : nullptr)) {
        const QRect r = pOption->rect;
        // The widget is known to exist here, because the test of its parent succeeded. It is asked
        // directly as well, so the box counts as hot even if the option lacks the mouse flag.
        const bool bHot = (pOption->state & (State_HasFocus | State_MouseOver)) || pWidget->underMouse();
        pPainter->fillRect(pOption->rect, pOption->palette.color(QPalette::Base));
        DrawTwoToneFrame(pPainter, r, ToQColor(bHot ? skin::kEditHotTopLeft : skin::kEditTopLeft),
                         ToQColor(bHot ? skin::kEditHotBottomRight : skin::kEditBottomRight));
        return;
      }
      break;
    case PE_PanelMenu:
      pPainter->fillRect(pOption->rect, ToQColor(skin::kBarBackground));
      return;
    case PE_FrameMenu:
      if (const CFX_ControlRenderer* pRenderer = GetRenderer(kMenuBorderImage); pRenderer && pRenderer->IsValid()) {
        pPainter->save();
        // Painting is clipped to a ring 2 px wide, so the middle of the border image cannot cover
        // the fill or the items. In a menu of 100 by 200 px, 96 by 196 stay untouched.
        QRegion inside(pOption->rect.adjusted(2, 2, -2, -2));
        pPainter->setClipRegion(QRegion(pOption->rect).subtracted(inside));
        pRenderer->Draw(pPainter, pOption->rect, 0);
        pPainter->restore();
        return;
      }
      break;
    case PE_PanelMenuBar:
      pPainter->fillRect(pOption->rect, ToQColor(skin::kBarBackground));
      return;
    case PE_PanelToolBar: {
      // A toolbar directly inside a dock widget takes the pane's colour. CE_ToolBar makes the same
      // test, and the two have to agree for the bar to be of one colour.
      const bool bInPane = pWidget && qobject_cast<const QDockWidget*>(pWidget->parentWidget());
      pPainter->fillRect(pOption->rect,
                         ToQColor(bInPane ? skin::kPaneToolbarBackground : skin::kBarBackground));
      return;
    }
    case PE_IndicatorToolBarHandle:
      DrawGripper(pOption, pPainter);
      return;
    case PE_IndicatorToolBarSeparator:
      DrawSeparator(pOption, pPainter, pWidget);
      return;
    case PE_PanelTipLabel: {
      QLinearGradient gradient(pOption->rect.topLeft(), pOption->rect.bottomLeft());
      gradient.setColorAt(0, ToQColor(skin::kTooltipFillFrom));
      gradient.setColorAt(1, ToQColor(skin::kTooltipFillTo));
      pPainter->fillRect(pOption->rect, gradient);
      pPainter->setPen(ToQColor(skin::kTooltipBorder));
      pPainter->drawRect(pOption->rect.adjusted(0, 0, -1, -1));
      return;
    }
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowLeft:
      // The value is 0 or more only while DrawMenuItem runs the base drawing of a submenu item,
      // which is where this arrow is requested. Elsewhere the base arrow is used.
      if (t_MenuArrowState >= 0 && qobject_cast<const QMenu*>(pWidget)) {
        const UINT image = (t_MenuArrowState & 1) ? kArrowHotImage : kArrowImage;
        if (const CFX_ControlRenderer* pRenderer = GetRenderer(image); pRenderer && pRenderer->IsValid()) {
          pRenderer->DrawCentered(pPainter, pOption->rect, (t_MenuArrowState & 2) ? 1 : 0);
          return;
        }
      }
      break;
    case PE_IndicatorTabClose: {
      // Pressed is tested before hot, since a button being clicked usually has both flags; the
      // state numbers are 1 for pressed, 2 for hot and 0 for normal.
      const int state = (pOption->state & State_Sunken) ? 1 : (pOption->state & State_MouseOver) ? 2 : 0;
      if (const CFX_ControlRenderer* pRenderer = GetRenderer(kTabCloseImage); pRenderer && pRenderer->IsValid()) {
        pRenderer->DrawCentered(pPainter, pOption->rect, state);
        return;
      }
      break;
    }
    case PE_FrameTabWidget:
      if (HasSkinnedTabs(pWidget)) {
        pPainter->fillRect(pOption->rect, ToQColor(skin::kTabControlBackground));
        pPainter->setPen(ToQColor(skin::kTabControlFrame));
        pPainter->drawRect(pOption->rect.adjusted(0, 0, -1, -1));
        return;
      }
      break;
    case PE_FrameDockWidget:
      pPainter->setPen(ToQColor(skin::kFloatBorder));
      // Two nested one-pixel rectangles make a border 2 px wide.
      pPainter->drawRect(pOption->rect.adjusted(0, 0, -1, -1));
      pPainter->drawRect(pOption->rect.adjusted(1, 1, -2, -2));
      return;
    default:
      break;
  }
  QProxyStyle::drawPrimitive(element, pOption, pPainter, pWidget);
}

void CPDE_SkinStyel::drawComplexControl(ComplexControl control, const QStyleOptionComplex* pOption,
                                        QPainter* pPainter, const QWidget* pWidget) const {
  // The property is read from the button itself. Returning here also skips the base style's panel
  // and menu arrow, which DrawPaneCaptionButton does not draw.
  if (control == CC_ToolButton && pWidget && pWidget->property(kPaneCaptionButtonProperty).toBool()) {
    if (const auto* pButton = qstyleoption_cast<const QStyleOptionToolButton*>(pOption)) {
      DrawPaneCaptionButton(pButton, pPainter, pWidget);
      return;
    }
  }
  QProxyStyle::drawComplexControl(control, pOption, pPainter, pWidget);
}

// Works like drawPrimitive: a return ends the drawing and a break passes the unchanged option to
// the base style. Where a copy of the option is altered, the base is called with that copy and the
// method returns.
void CPDE_SkinStyel::drawControl(ControlElement element, const QStyleOption* pOption,
                                 QPainter* pPainter, const QWidget* pWidget) const {
  switch (element) {
    case CE_MenuItem:
      DrawMenuItem(pOption, pPainter, pWidget);
      return;
    case CE_MenuBarItem:
      DrawMenuBarItem(pOption, pPainter, pWidget);
      return;
    case CE_MenuBarEmptyArea:
    case CE_MenuEmptyArea:
      pPainter->fillRect(pOption->rect, ToQColor(skin::kBarBackground));
      return;
    case CE_ToolBar: {
      // A drop-down toolbar (opened as a popup under its button) shades from
      // light grey at its top to a darker grey at its bottom.
      if (pWidget && pWidget->windowType() == Qt::Popup) {
        QLinearGradient gradient(pOption->rect.topLeft(), pOption->rect.bottomLeft());
        gradient.setColorAt(0, ToQColor(skin::kDropDownToolbarTop));
        gradient.setColorAt(1, ToQColor(skin::kDropDownToolbarBottom));
        pPainter->fillRect(pOption->rect, gradient);
        return;
      }
      const bool bInPane = pWidget && qobject_cast<const QDockWidget*>(pWidget->parentWidget());
      pPainter->fillRect(pOption->rect,
                         ToQColor(bInPane ? skin::kPaneToolbarBackground : skin::kBarBackground));
      return;
    }
    case CE_ToolButtonLabel:
      // Toolbar button texts: dark grey, lighter grey while disabled; a
      // checked, pressed or dropped-down button keeps the dark grey.
      if (qobject_cast<const QToolBar*>(pWidget ? pWidget->parentWidget() : nullptr)) {
        if (const auto* pButton = qstyleoption_cast<const QStyleOptionToolButton*>(pOption)) {
          QStyleOptionToolButton copy(*pButton);
          // A disabled button that is also checked counts as marked and keeps the dark text; only
          // a disabled, unmarked one turns lighter.
          const bool bMarked = (pButton->state & (State_On | State_Sunken)) ||
                               (pButton->activeSubControls & SC_ToolButtonMenu);
          const QColor text = ToQColor((bMarked || (pButton->state & State_Enabled)) ? skin::kMenuText
                                                                                     : skin::kToolbarTextDisabled);
          for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            copy.palette.setColor(group, QPalette::ButtonText, text);
          QProxyStyle::drawControl(element, &copy, pPainter, pWidget);
          return;
        }
      }
      break;
    case CE_MenuScroller: {
      // Long menus: pale blue scroll buttons in a rounded frame, with the
      // arrow on top.
      const QRect r = pOption->rect.adjusted(0, 0, -1, -1);
      pPainter->save();
      pPainter->setRenderHint(QPainter::Antialiasing, false);
      pPainter->setBrush(ToQColor(skin::kMenuScrollFill));
      pPainter->setPen(ToQColor((pOption->state & State_MouseOver) ? skin::kMenuScrollFrameHot : skin::kMenuScrollFrame));
      pPainter->drawRoundedRect(r, 2, 2);
      pPainter->restore();
      QStyleOption arrow(*pOption);
      // The arrow stays 2 px clear of the frame. Up and down arrows are not handled in
      // drawPrimitive, so the base style draws them.
      arrow.rect = pOption->rect.adjusted(2, 2, -2, -2);
      proxy()->drawPrimitive((pOption->state & State_DownArrow) ? PE_IndicatorArrowDown : PE_IndicatorArrowUp, &arrow,
                             pPainter, pWidget);
      return;
    }
    case CE_Splitter:
      pPainter->fillRect(pOption->rect, ToQColor(skin::kWindowBackground));
      return;
    case CE_TabBarTabShape:
      DrawTabShape(pOption, pPainter, pWidget);
      return;
    case CE_TabBarTabLabel:
      if (const auto* pTab = qstyleoption_cast<const QStyleOptionTab*>(pOption)) {
        QStyleOptionTab copy(*pTab);
        const bool bSelected = pTab->state & State_Selected;
        COLORREF color = bSelected ? skin::kTabTextActive : skin::kTabTextOther;
        // The sheet colour overrides the choice made above, so active and other tabs have the same
        // text colour there.
        if (InPropertySheet(pWidget) || HasSkinnedTabs(pWidget)) color = skin::kTabTextSheet;
        const bool bNarrowed = IsNarrowedTabLabel(pTab, pWidget);
        if (bNarrowed) copy.rect.adjust(kTabLabelInset, 0, -kTabLabelInset, 0);
        copy.palette.setColor(QPalette::WindowText, ToQColor(color));
        copy.palette.setColor(QPalette::ButtonText, ToQColor(color));
        // The base drawing asks for the text rectangle of the narrowed tab:
        // it is not narrowed a second time.
        t_InNarrowedTabLabel = bNarrowed;
        QProxyStyle::drawControl(element, &copy, pPainter, pWidget);
        // Reset at once: left set, it would make later size queries on this thread return the full
        // rectangle for narrowed tabs.
        t_InNarrowedTabLabel = false;
        return;
      }
      break;
    case CE_DockWidgetTitle: {
      // A pane docked along the top or bottom edge has the horizontal
      // pane's caption, every other pane the vertical one.
      auto* pDock = qobject_cast<QDockWidget*>(const_cast<QWidget*>(pWidget));
      auto* pMain = pDock ? qobject_cast<QMainWindow*>(pDock->parentWidget()) : nullptr;
      const Qt::DockWidgetArea area =
          pMain && !pDock->isFloating() ? pMain->dockWidgetArea(pDock) : Qt::NoDockWidgetArea;
      pPainter->save();
      DrawPaneCaption(pPainter, pOption->rect,
                      area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea);
      pPainter->restore();
      // Leaves the switch instead of returning, so the base style still draws its title over this
      // caption.
      break;
    }
    default:
      break;
  }
  QProxyStyle::drawControl(element, pOption, pPainter, pWidget);
}
