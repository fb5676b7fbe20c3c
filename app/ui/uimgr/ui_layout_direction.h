#pragma once

// Mirroring of windows for a right-to-left user-interface language. A widget
// counts as mirrored when its own layout direction was set to right-to-left
// (not when it merely inherits it). Views, toolbars and widgets marked with
// MarkLayoutDirectionExempt keep left-to-right.

class QWidget;

// The property that exempts a widget (a document view, the notice strip).
extern const char kLayoutExemptProperty[];
void MarkLayoutDirectionExempt(QWidget* pWidget);
bool IsLayoutMirrored(const QWidget* pWidget);

// Right-to-left: mirrors the widget and its children (a widget already
// mirrored is left as it is, children included); a top-level call also
// mirrors the floating dock widgets and toolbars of the window. Left-to-right:
// takes the mirroring off again, through the whole tree.
void ApplyWidgetLayoutDirection(QWidget* pWidget, bool bRightToLeft, bool bNested);
