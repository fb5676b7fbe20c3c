/*
 * Packs and unpacks colours at compile time and names the scheme's values by role. Several roles
 * hold equal numbers but stay separate constants, so one can change without the others. Being
 * constexpr, the values and functions can be included in many source files without clashing
 * definitions.
 */
#pragma once

// The program's colour scheme: every colour the visual style, the themes,
// the progress window and the message boxes use, by role, as COLORREF values
// (0x00BBGGRR). The style reads them from here and nowhere else.

#include "platform/ui/win_ui_types.h"

// Red goes in the low byte, so FxRGB(201, 229, 255) gives 0x00FFE5C9, the reverse of the usual
// RRGGBB notation. Each channel is masked to 8 bits: 256 becomes 0 rather than spilling into the
// next channel or stopping at 255.
constexpr COLORREF FxRGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// The three getters undo FxRGB: 0x00FFE5C9 gives 201, 229 and 255. The top byte is ignored.
constexpr int FxGetR(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int FxGetG(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int FxGetB(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

namespace skin {

// Bars and backgrounds.
constexpr COLORREF kBarBackground = FxRGB(250, 250, 250);        // toolbars, dock rows, popup-menu bars
constexpr COLORREF kPaneToolbarBackground = FxRGB(251, 251, 251);
// Used twice for a plain themed window: as its palette colour and as the answer of
// GetWidgetBackground, so painting and answer agree. It must not become black, because 0 is the
// answer for a window without such a theme.
constexpr COLORREF kWindowBackground = FxRGB(251, 251, 251);     // plain themed window
// Also the Window colour put into the palettes of handled controls, so a dialog and its labels
// match. Like kWindowBackground it has to differ from 0.
constexpr COLORREF kDialogBackground = FxRGB(254, 254, 254);
constexpr COLORREF kMDIClientBackground = FxRGB(250, 250, 250);
constexpr COLORREF kHairline = FxRGB(240, 240, 240);             // hairlines and pane frames
constexpr COLORREF kAutoHideToolbar = FxRGB(160, 160, 160);
constexpr COLORREF kDropDownToolbarTop = FxRGB(240, 240, 240);
constexpr COLORREF kDropDownToolbarBottom = FxRGB(222, 222, 222);

// Floating frames and docking panes.
constexpr COLORREF kFloatCaptionFill = FxRGB(201, 229, 255);
// The light and dark frame colours belong together: 204 at the top and left with 111 at the bottom
// and right makes the floating caption look raised.
constexpr COLORREF kFloatCaptionFrameLight = FxRGB(204, 204, 204);
constexpr COLORREF kFloatCaptionFrameDark = FxRGB(111, 111, 111);
constexpr COLORREF kFloatCaptionText = FxRGB(30, 30, 30);
constexpr COLORREF kFloatBorder = FxRGB(93, 93, 93);
constexpr COLORREF kFloatBorderSecond = FxRGB(0, 0, 0);
constexpr COLORREF kPaneCaptionHorzFill = FxRGB(250, 250, 250);
constexpr COLORREF kPaneCaptionVertFill = FxRGB(251, 251, 251);
constexpr COLORREF kPaneButtonHotFill = FxRGB(255, 209, 167);
constexpr COLORREF kPaneButtonHotFrame = FxRGB(250, 250, 250);
constexpr COLORREF kPaneButtonFrameLight = FxRGB(125, 125, 125);
constexpr COLORREF kPaneButtonFrameDark = FxRGB(129, 129, 129);

// Texts.
constexpr COLORREF kMenuText = FxRGB(40, 40, 40);                // menu items, toolbar buttons
constexpr COLORREF kMenuTextDisabled = FxRGB(120, 120, 120);
// Lighter than kMenuTextDisabled: 166 against 120, so disabled toolbar text is fainter than
// disabled menu text.
constexpr COLORREF kToolbarTextDisabled = FxRGB(166, 166, 166);
constexpr COLORREF kOutlookTextDisabled = FxRGB(170, 166, 167);
constexpr COLORREF kOutlookText = FxRGB(0, 0, 0);

// Lines, grippers, edit boxes.
constexpr COLORREF kSeparatorDark = FxRGB(100, 100, 100);
// Equal to kBarBackground, so a line in this colour disappears on a plain bar and shows only
// beside something darker.
constexpr COLORREF kSeparatorLight = FxRGB(250, 250, 250);
constexpr COLORREF kGripperDots = FxRGB(153, 153, 153);
constexpr COLORREF kSplitButtonLine = FxRGB(160, 160, 160);
constexpr COLORREF kEditHotTopLeft = FxRGB(100, 100, 100);
constexpr COLORREF kEditHotBottomRight = FxRGB(236, 236, 236);
constexpr COLORREF kEditTopLeft = FxRGB(204, 204, 204);
constexpr COLORREF kEditBottomRight = FxRGB(190, 190, 190);

// Popup menus and highlights.
constexpr COLORREF kMenuScrollFill = FxRGB(201, 229, 255);
constexpr COLORREF kMenuScrollFrameHot = FxRGB(166, 167, 170);
constexpr COLORREF kMenuScrollFrame = FxRGB(240, 240, 240);
constexpr COLORREF kMenuEdgeStrip = FxRGB(118, 118, 118);
// Only one step below the 250 of kBarBackground, which the eye hardly sees; on a bar the two frame
// colours have to carry the highlight.
constexpr COLORREF kHighlightFill = FxRGB(249, 249, 249);
constexpr COLORREF kHighlightFrameLight = FxRGB(239, 239, 239);
constexpr COLORREF kHighlightFrameDark = FxRGB(192, 192, 192);
// Darker than kCheckedFill, 173 against 193, which keeps pressed and checked apart.
constexpr COLORREF kPressedFill = FxRGB(173, 173, 172);
constexpr COLORREF kPressedFrame = FxRGB(137, 137, 137);
constexpr COLORREF kCheckedFill = FxRGB(193, 193, 200);

// Tabs.
constexpr COLORREF kTabTextActive = FxRGB(40, 40, 40);
// Twice the grey level of kTabTextActive, 80 against 40, so the active tab has the stronger label.
// Labels in property sheets are plain black instead.
constexpr COLORREF kTabTextOther = FxRGB(80, 80, 80);
constexpr COLORREF kTabTextSheet = FxRGB(0, 0, 0);
constexpr COLORREF kNavTabBackground = FxRGB(250, 250, 250);
constexpr COLORREF kSheetTabFill = FxRGB(244, 244, 244);
constexpr COLORREF kSheetTabLine = FxRGB(77, 77, 77);
constexpr COLORREF kSheetTabBottomRow = FxRGB(92, 92, 92);
// CReader_TabCtrlTheme fills the whole control with this colour. It equals kSheetTabFill, so a tab
// filled with that colour merges with the control around it.
constexpr COLORREF kTabControlBackground = FxRGB(244, 244, 244);
constexpr COLORREF kTabControlFrame = FxRGB(77, 77, 77);
constexpr COLORREF kTabbedToolbarFill = FxRGB(255, 255, 255);
constexpr COLORREF kTabbedToolbarLine = FxRGB(160, 160, 160);
constexpr COLORREF kElementFrame = FxRGB(90, 90, 90);

// Message (caption) bar, strips, tooltips.
constexpr COLORREF kMessageBarFill = FxRGB(250, 161, 151);
constexpr COLORREF kMessageBarText = FxRGB(21, 21, 21);
constexpr COLORREF kMessageBarEdit = FxRGB(174, 174, 174);
constexpr COLORREF kDocMessageFill = FxRGB(200, 200, 200);
constexpr COLORREF kDocMessageText = FxRGB(255, 255, 255);
// The same grey as kDocumentBackground, so an area in this colour continues the document
// background without a visible edge. Changing one of them alone would bring the edge out.
constexpr COLORREF kNavSplitterArea = FxRGB(86, 86, 86);
constexpr COLORREF kNavSplitterGrip = FxRGB(95, 95, 95);
constexpr COLORREF kTooltipFillFrom = FxRGB(251, 251, 251);
constexpr COLORREF kTooltipFillTo = FxRGB(238, 238, 238);
constexpr COLORREF kTooltipText = FxRGB(76, 76, 76);
constexpr COLORREF kTooltipBorder = FxRGB(209, 209, 209);
constexpr COLORREF kSliderFrame = FxRGB(166, 167, 170);
constexpr COLORREF kSliderFrameLight = FxRGB(237, 237, 237);

// The progress window and its bar.
constexpr COLORREF kProgressBarFrom = FxRGB(205, 108, 0);
// Equal to kProgressBarFrom, so a gradient between the two comes out as one flat colour; different
// values would make it visible.
constexpr COLORREF kProgressBarTo = FxRGB(205, 108, 0);
constexpr COLORREF kProgressBackground = FxRGB(54, 54, 54);
constexpr COLORREF kProgressText = FxRGB(12, 27, 10);
// The progress window's own background and message text.
constexpr COLORREF kMessageWindowBackground = FxRGB(54, 54, 54);
constexpr COLORREF kMessageWindowText = FxRGB(255, 255, 255);

constexpr COLORREF kDropDownButton = FxRGB(63, 61, 61);
// Also handed out by CPDE_SkinStyel::GetDocumentBackground, so callers outside the style get the
// same grey.
constexpr COLORREF kDocumentBackground = FxRGB(86, 86, 86);

// Shared values: the highlight of state colour queries and the face colour.
constexpr COLORREF kSharedHighlight = FxRGB(157, 185, 203);
constexpr COLORREF kSharedFace = FxRGB(237, 237, 237);
constexpr COLORREF kTabFaceBrush = FxRGB(160, 160, 160);

}  // namespace skin
