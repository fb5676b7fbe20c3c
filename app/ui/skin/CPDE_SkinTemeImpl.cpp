/*
 * Maps a window to its theme and a themed window back to its background colour. The HWND entry
 * points turn the handle into a widget and hand over to the widget versions, which do the work.
 * Applying creates a theme object and attaches it; asking for the background looks at that
 * attached object by its class, so no separate table is kept.
 */
#include "app/ui/skin/CPDE_SkinTemeImpl.h"

#include <QDialog>
#include <QTabBar>
#include <QTabWidget>

#include "app/ui/skin/CReader_DialogTheme.h"
#include "app/ui/skin/CReader_TabCtrlTheme.h"
#include "app/ui/skin/CReader_WndTheme.h"
#include "app/ui/skin/skin_colors.h"
#include "app/ui/uimgr/ui_windows.h"

namespace {

// A captioned top-level window (a popup with a caption).
bool IsCaptionedWindow(const QWidget* pWidget) {
  // A child widget never counts, whatever flags it carries.
  if (!pWidget->isWindow()) return false;
  const Qt::WindowFlags flags = pWidget->windowFlags();
  if (flags & Qt::FramelessWindowHint) return false;
  // Compare the whole type: Qt's window types share bits, so testing with & Qt::Popup would also
  // reject Qt::Tool windows, which do count here.
  const Qt::WindowType type = pWidget->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

}  // namespace

COLORREF CPDE_SkinTemeImpl::GetBackground(HWND hWnd) { return GetWidgetBackground(WidgetFromHWnd(hWnd)); }

int CPDE_SkinTemeImpl::ApplyTheme(HWND hWnd) { return ApplyThemeToWidget(WidgetFromHWnd(hWnd)); }

COLORREF CPDE_SkinTemeImpl::GetWidgetBackground(const QWidget* pWidget) {
  if (!pWidget) return 0;
  // A null result simply fails both casts. The result 0 means no background from this service; a
  // tab-control theme ends there too.
  CFX_SubClassWnd* pFirst = CFX_SubClassWnd::GetFirst(pWidget);
  if (dynamic_cast<CReader_WndTheme*>(pFirst)) return skin::kWindowBackground;
  if (dynamic_cast<CReader_DialogTheme*>(pFirst)) return skin::kDialogBackground;
  return 0;
}

int CPDE_SkinTemeImpl::ApplyThemeToWidget(QWidget* pWidget) {
  if (!pWidget) return 0;
  // The order matters: a QDialog gets the dialog theme even when it is embedded as a child.
  if (qobject_cast<QDialog*>(pWidget) || IsCaptionedWindow(pWidget)) {
    (new CReader_DialogTheme())->Attach(pWidget);
  } else if (!pWidget->isWindow() && (qobject_cast<QTabWidget*>(pWidget) || qobject_cast<QTabBar*>(pWidget))) {
    // Only a tab control that is a child window gets the tab look.
    (new CReader_TabCtrlTheme())->Attach(pWidget);
  } else {
    (new CReader_WndTheme(false))->Attach(pWidget);
  }
  return 1;
}
