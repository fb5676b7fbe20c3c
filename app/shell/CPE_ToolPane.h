#pragma once

// A strip of large image-and-text buttons drawn by the strip itself: the
// edit-mode strip of the main frame, the start window's strips, the
// document pane with page number and zoom, and the read-mode bar. A button
// runs its callback, opens a drop-down through its callback, or sends its
// command to the strip's owner window; enable and check callbacks are asked
// at every command-update pass.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

#include "api/PDE_ToolPaneButtonInfo.h"
#include "api/pde_types.h"
#include "api/pde_ui_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CFX_DIBitmap;
class QPainter;
class QTimer;
class CPE_ToolbarUpdatePass;

// Colours are 0x00BBGGRR values as the settings and resources keep them.
QColor ColorFromRef(uint32_t colorRef);

class CPE_ToolPaneBtn {
 public:
  enum State { kNormal = 0, kHot = 1, kChecked = 2, kDisabled = 3 };

  CPE_ToolPaneBtn() = default;
  virtual ~CPE_ToolPaneBtn();
  CPE_ToolPaneBtn(const CPE_ToolPaneBtn&) = delete;
  CPE_ToolPaneBtn& operator=(const CPE_ToolPaneBtn&) = delete;

  // Paints the button into its rectangle with the strip's font and the
  // button background colour.
  virtual void Draw(QPainter& painter, const QFont& font, uint32_t background);
  // The width and height the button needs with the given font.
  virtual void Measure(const QFont& font, int* pWidth, int* pHeight);
  // The width alone: image width (0 without) + caption width + 13.
  void MeasureWidth(const QFont& font, int* pWidth) { Measure(font, pWidth, nullptr); }

  // The image shown in the present state (null when none).
  const CFX_DIBitmap* ImageForState() const;

  CFX_DIBitmap* m_pHotImage = nullptr;       // not owned
  CFX_DIBitmap* m_pDisabledImage = nullptr;  // not owned
  CFX_DIBitmap* m_pNormalImage = nullptr;    // not owned
  int m_nCommand = -1;
  CFX_WideString m_Text;
  CFX_WideString m_Tooltip;  // shown while the pointer rests on the button
  int m_nState = kNormal;
  QRect m_Rect;
  CFX_ByteString m_Name;
  int m_bUnderline = 0;
  int m_bSeparator = 0;
  uint32_t m_TextColor = 0;
  PDE_DropDownProc m_DropDown = nullptr;
  PDE_ExecuteProc m_Execute = nullptr;
  PDE_ComputeEnabledProc m_Enable = nullptr;
  PDE_ComputeMarkedProc m_Check = nullptr;
  PDE_ReleaseProc m_Release = nullptr;
  PDE_Value m_UserData = 0;

 protected:
  // The drawing shared by both kinds: fills of the normal and the hot look,
  // the underline colour and whether the caption takes the state's colour.
  void DrawWith(QPainter& painter, const QFont& font, uint32_t normalFill, uint32_t hotFill,
                const QColor* pLineColor, const QColor* pTextColor);
};

// The read-mode bar's button: dark whatever its state.
class CPE_ReadModeBarBtn : public CPE_ToolPaneBtn {
 public:
  void Draw(QPainter& painter, const QFont& font, uint32_t background) override;
};

class CPE_ToolPane : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTrackingActive = 0x100;
  static constexpr int kIdleFallbackMs = 100;

  explicit CPE_ToolPane(QWidget* pParent = nullptr);
  ~CPE_ToolPane() override;

  // Adding buttons: the plain kinds answer the new button's index, the
  // read-mode kinds the new number of buttons.
  int AddButton(const PDE_ToolPaneButtonInfo& info);
  int AddCommandButton(CFX_DIBitmap* pHot, CFX_DIBitmap* pDisabled, CFX_DIBitmap* pNormal, int nCommand,
                       const CFX_ByteString& name, const CFX_WideString& text, int bUnderline,
                       int bSeparator);
  int AddReadModeButton(const PDE_ToolPaneButtonInfo& info);
  int AddReadModeCommandButton(CFX_DIBitmap* pHot, CFX_DIBitmap* pDisabled, CFX_DIBitmap* pNormal,
                               int nCommand, const CFX_ByteString& name, const CFX_WideString& text,
                               int bUnderline, int bSeparator);
  void RemoveAllButtons();
  CPE_ToolPaneBtn* FindButtonByName(const CFX_ByteString& name) const;
  // The first button containing the client point, -1 for none.
  int HitTest(const QPoint& point) const;
  virtual void RecalcLayout();

  // The width the buttons take, margins included (after the last layout).
  int ContentWidth() const;
  int CountButtons() const { return static_cast<int>(m_Buttons.size()); }
  CPE_ToolPaneBtn* GetButton(int index) const;
  CPE_ToolPaneBtn* GetPressedButton() const { return m_pPressed; }

  // The idle update: enable and check callbacks decide the states; the
  // strip repaints once when any state changed. Returns 1 when it repaints.
  int OnIdleUpdateCmdUI();
  // Follows the frame's command-update pulse in place of the strip's own
  // 100 ms timer.
  void AttachIdleSource(CPE_ToolbarUpdatePass* pSource);

  // Settings (set before or after the window shows).
  void SetOwnerWindow(HWND hOwner) { m_hOwner = hOwner; }
  HWND GetOwnerWindow() const { return m_hOwner; }
  void SetFontHeight(int nHeight);
  void SetFontWeight(int nWeight);
  const QFont& GetPaneFont() const { return m_Font; }
  void SetAutoSize(int bAuto) { m_bAutoSize = bAuto; }
  void SetVertical(int bVertical) { m_bVertical = bVertical; }
  void SetRightToLeft(int bRTL) { m_bRightToLeft = bRTL; }
  void SetDefaultButtonWidth(int nWidth) { m_nDefaultWidth = nWidth; }
  void SetButtonHeight(int nHeight) { m_nButtonHeight = nHeight; }
  void SetGap(int nGap) { m_nGap = nGap; }
  void SetBackgroundColor(uint32_t color) { m_Background = color; }
  void SetButtonBackgroundColor(uint32_t color) { m_ButtonBackground = color; }
  void SetTextColor(uint32_t color) { m_TextColor = color; }
  uint32_t GetBackgroundColor() const { return m_Background; }
  int GetTrackingFlags() const { return m_nTrackingFlags; }

  // The strip's picture as painting would leave it (tests and screenshots).
  QImage Render();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // Paints the background and the buttons.
  virtual void PaintStrip(QPainter& painter);
  void RepaintButton(CPE_ToolPaneBtn* pButton);

 private:
  // Notes a left-button release anywhere while a drop-down runs.
  struct ReleaseWatch : QObject {
    bool eventFilter(QObject* pWatched, QEvent* event) override;
    bool released = false;
  };
  int Append(std::unique_ptr<CPE_ToolPaneBtn> pButton, const PDE_ToolPaneButtonInfo* pInfo,
             CFX_DIBitmap* pHot, CFX_DIBitmap* pDisabled, CFX_DIBitmap* pNormal, int nCommand,
             const CFX_ByteString& name, const CFX_WideString& text, int bUnderline, int bSeparator);

  std::vector<std::unique_ptr<CPE_ToolPaneBtn>> m_Buttons;
  QFont m_Font;
  int m_nFontHeight = 18;
  int m_nFontWeight = 500;
  HWND m_hOwner = nullptr;
  CPE_ToolPaneBtn* m_pPressed = nullptr;
  int m_nTrackingFlags = 0;
  int m_bAutoSize = 0;
  int m_bVertical = 0;
  int m_bRightToLeft = 0;
  int m_nDefaultWidth = 116;
  int m_nButtonHeight = 60;
  int m_nGap = 2;
  uint32_t m_Background = 0xFAFAFA;
  uint32_t m_ButtonBackground = 0xFAFAFA;
  uint32_t m_TextColor = 0;
  QPointer<CPE_ToolbarUpdatePass> m_pIdleSource;
  QTimer* m_pIdleTimer = nullptr;
};
