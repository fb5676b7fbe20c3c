#pragma once

// The control-colour rule of themed windows: labels, check boxes, radio
// buttons, group boxes and the text of edits and combo boxes get black text
// on the window's background; a plain push button stands transparent.

class QWidget;

// Applies the rule to one control (a direct child of a themed window).
void ApplyControlColorRule(QWidget* pControl, bool bDialog);
// Applies it to every direct child.
void ApplyControlColorRuleToChildren(QWidget* pWindow, bool bDialog);
// Fills the window's background with its theme colour.
void ApplyThemeBackground(QWidget* pWindow, bool bDialog);
