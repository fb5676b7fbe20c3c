#pragma once

// Windows that fit: a top-level window wide enough for its title, and whole
// on the work area of the screen it opens on.

class QWidget;

namespace platform {

// The width a window needs for its title to show whole in the frame, with
// the frame's icon and buttons; capped at the screen's work area.
int TitleFitWidth(const QWidget* window);

// Widens the window to TitleFitWidth, shrinks it to the work area of its
// screen when it is larger, and moves it until its frame lies on that area.
// Child widgets are left alone.
void FitWindowToScreen(QWidget* window);

}  // namespace platform
