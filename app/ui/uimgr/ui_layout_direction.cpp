/*
 * Switches a widget tree between left-to-right and right-to-left by setting directions widget by
 * widget. ApplyWidgetLayoutDirection picks one of two recursive walks, Mirror or Unmirror. What
 * one call leaves for the next sits on the widgets themselves: the direction, Qt's
 * WA_SetLayoutDirection flag and the exemption property.
 */
#include "app/ui/uimgr/ui_layout_direction.h"

#include <QDockWidget>
#include <QToolBar>
#include <QWidget>

const char kLayoutExemptProperty[] = "fvLayoutExempt";

namespace {

constexpr int kMaxDepth = 64;

bool IsExempt(const QWidget* pWidget) {
  return qobject_cast<const QToolBar*>(pWidget) || pWidget->property(kLayoutExemptProperty).toBool();
}

bool IsView(const QWidget* pWidget) {
  return pWidget->property(kLayoutExemptProperty).toBool() &&
         !qobject_cast<const QToolBar*>(pWidget);
}

QList<QWidget*> ChildWidgets(QWidget* pWidget) {
  return pWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

void Mirror(QWidget* pWidget, int depth) {
  if (!pWidget || depth > kMaxDepth) return;
  if (IsExempt(pWidget)) {
    // Kept left-to-right inside, as a window without the mirrored style.
    if (!pWidget->testAttribute(Qt::WA_SetLayoutDirection))
      pWidget->setLayoutDirection(Qt::LeftToRight);
    return;
  }
  if (IsLayoutMirrored(pWidget)) return;
  pWidget->setLayoutDirection(Qt::RightToLeft);
  for (QWidget* pChild : ChildWidgets(pWidget)) Mirror(pChild, depth + 1);
}

void Unmirror(QWidget* pWidget, int depth) {
  if (!pWidget || depth > kMaxDepth) return;
  // Only an explicit right-to-left is replaced. A marked view keeps even that, yet its children
  // are still visited.
  if (!IsView(pWidget) && IsLayoutMirrored(pWidget)) pWidget->setLayoutDirection(Qt::LeftToRight);
  for (QWidget* pChild : ChildWidgets(pWidget)) Unmirror(pChild, depth + 1);
}

}  // namespace

void MarkLayoutDirectionExempt(QWidget* pWidget) {
  if (pWidget) pWidget->setProperty(kLayoutExemptProperty, true);
}

bool IsLayoutMirrored(const QWidget* pWidget) {
  // Mirror needs the flag test: a parent set to right-to-left passes the direction down, and
  // children judged by direction alone would look finished, leaving exempt widgets below them
  // unpinned.
  return pWidget && pWidget->testAttribute(Qt::WA_SetLayoutDirection) &&
         pWidget->layoutDirection() == Qt::RightToLeft;
}

void ApplyWidgetLayoutDirection(QWidget* pWidget, bool bRightToLeft, bool bNested) {
  if (!pWidget) return;
  // This exit also skips the floating panes and the repaint. Left-to-right has no such shortcut,
  // since mirrored children may sit below an unmirrored parent.
  if (bRightToLeft && (IsExempt(pWidget) || IsLayoutMirrored(pWidget))) return;
  if (bRightToLeft)
    Mirror(pWidget, 0);
  else
    Unmirror(pWidget, 0);
  if (bNested) return;
  // Floating panes are windows of their own; they follow the frame.
  for (QWidget* pChild : ChildWidgets(pWidget)) {
    auto* pDock = qobject_cast<QDockWidget*>(pChild);
    if (!pDock || !pDock->isFloating()) continue;
    if (bRightToLeft)
      Mirror(pDock, 1);
    else
      Unmirror(pDock, 1);
    pDock->update();
  }
  pWidget->update();
}
