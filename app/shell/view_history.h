#pragma once

// A document window and the per-file view-state history: the view a file was
// left in is remembered when its window closes and shown again when the same
// file is opened (also in a later run).

class CPE_View;

// Shows the remembered page, zoom and layout of the view's file; 1 when an
// entry was applied.
int RestoreViewFromHistory(CPE_View* pView);
// Puts the view's current state at the front of the history.
void RememberViewInHistory(CPE_View* pView);
