#pragma once

// The strip window of a caption bar: an icon, the message text, named
// buttons and, in message-bar mode, a close button that hides the strip. It
// is painted in the message-bar colours. Its buttons send WM_COMMAND with
// their command id to the owner window.

#include <QFrame>
#include <QPixmap>
#include <QPointer>

#include <map>
#include <vector>

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "platform/ui/win_ui_types.h"

class QHBoxLayout;
class QLabel;
class QTimer;
class QToolButton;

class CPE_CaptionBarWnd : public QFrame {
  Q_OBJECT

 public:
  // Bar style that adds the close button hiding the strip in place.
  static constexpr DWORD kHideInPlace = 0x8;

  explicit CPE_CaptionBarWnd(QWidget* pParent, DWORD dwBarStyle, int nControlId);

  int GetControlId() const { return m_nControlId; }
  DWORD GetBarStyle() const { return m_dwBarStyle; }
  // The window its buttons send commands to.
  void SetOwnerWindow(HWND hOwner) { m_hOwner = hOwner; }
  HWND GetOwnerWindow() const { return m_hOwner; }

  void SetMessageText(const QString& text, int nOption1, int nOption2);
  QString GetMessageText() const;
  void SetIconImage(const QPixmap& icon);
  bool HasIcon() const;
  void SetCloseText(const QString& text);
  QToolButton* GetCloseButton() const { return m_pClose; }
  void SetOption(int nWhich, int nValue);
  int GetOption(int nWhich) const;

  // Images of the buttons; the first image sets the size of all.
  int AddImage(const QPixmap& image);
  int CountImages() const { return static_cast<int>(m_Images.size()); }
  void AddButton(const CFX_ByteString& name, const QString& title, int nCmdId, int nImage, int nType,
                 bool bRelayout);
  QToolButton* FindButton(const CFX_ByteString& name) const;
  int GetButtonImage(const CFX_ByteString& name) const;
  void SetButtonText(const CFX_ByteString& name, const QString& text, int nImage);
  void SetButtonTooltip(const CFX_ByteString& name, const QString& text);
  // The two state flags of a button: the first is kept as the button's
  // state value and shows it pressed; the second only shows it pressed.
  void SetButtonState(const CFX_ByteString& name, int nValue);
  int GetButtonState(const CFX_ByteString& name) const;
  void SetButtonFlag(const CFX_ByteString& name, int nValue);
  // The button's rectangle in the strip.
  QRect ButtonRect(const CFX_ByteString& name) const;

  // Hides the strip after that many milliseconds (a new call restarts it).
  void HideAfter(int nMilliseconds);

 protected:
  void paintEvent(QPaintEvent* pEvent) override;

 private:
  DWORD m_dwBarStyle;
  int m_nControlId;
  HWND m_hOwner = nullptr;
  QLabel* m_pIcon;
  QLabel* m_pText;
  QHBoxLayout* m_pButtons;
  QToolButton* m_pClose = nullptr;
  QTimer* m_pHideTimer;
  std::vector<QPixmap> m_Images;
  std::map<CFX_ByteString, QToolButton*> m_ButtonWidgets;
  std::map<CFX_ByteString, int> m_ButtonImages;
  int m_Options[3] = {0, 0, 0};
};
