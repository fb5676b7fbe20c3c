#pragma once

// The small toolbar that full-screen mode shows with one button that leaves
// full screen. It floats in a CPE_FullScreenTBMiniFrm, a frameless
// translucent tool window; it has no gripper, takes no part in the user's
// toolbar list and never saves or restores a state.

#include <QToolBar>

#include "api/pde_types.h"
#include "platform/ui/win_ui_types.h"

class CPE_FullScreenTBMiniFrm;

class CPE_FullScreenBar : public QToolBar {
  Q_OBJECT

 public:
  // The translucency of the bar's window: alpha 180 of 255.
  static constexpr int kAlpha = 180;
  // The frame's creation values: bar style and the standard toolbar id.
  static constexpr DWORD kBarStyle = 0x40002808;
  static constexpr int kStandardToolbarId = 0xE800;
  // The button and its look.
  static constexpr int kExitCommand = 3382;
  static constexpr UINT kExitImage = 1632;
  static constexpr UINT kExitText = 5218;
  static constexpr int kButtonSize = 30;

  CPE_FullScreenBar();
  ~CPE_FullScreenBar() override;

  // Creates the bar for the parent window (the gripper bit of the style is
  // dropped); 0 without a parent.
  int Create(QWidget* pParent, DWORD dwStyle, int nId);
  int IsCreated() const { return m_bCreated; }
  int GetControlId() const { return m_nId; }
  DWORD GetBarStyle() const { return m_dwStyle; }
  // The one button: its command goes to the target window.
  void AddExitButton(HWND hTarget);
  // Floats the bar in its mini frame over that screen rectangle.
  void FloatAt(const QRect& rect);
  CPE_FullScreenTBMiniFrm* GetMiniFrame() const { return m_pMiniFrame; }
  // Shows or hides the floating bar.
  void ShowBar(bool bShow);
  // Hides the bar and lets its window and the bar go once the events that
  // are running (the bar's own button among them) have returned.
  void Destroy();

  // The workspace neither restores nor saves this bar.
  int LoadState() { return 0; }
  int SaveState() { return 0; }
  // Not among the bars the user shows or hides.
  int AllowShowOnList() const { return 0; }

  // Where the frame places the bar in its full-screen rectangle: 40 x 40 at
  // x = right - (width / 100 + 6) * 5, y = top + height / 100, 28 pixels
  // lower when the document tabs are shown.
  static QRect PlacementIn(const QRect& fullScreen, bool bTabBarShown);

 private:
  int m_bCreated = 0;
  int m_nId = 0;
  DWORD m_dwStyle = 0;
  HWND m_hTarget = nullptr;
  CPE_FullScreenTBMiniFrm* m_pMiniFrame = nullptr;
};
