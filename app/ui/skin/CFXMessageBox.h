#pragma once

// The program's message box: a dialog built in code that behaves like the
// system message box (same styles, button ids and results) in the program's
// look and language direction, with an optional check box, the platform's
// own button captions, F1 help and Ctrl+C copying of its content. Every
// message box of the program goes through IReader_UIMgr::ShowMessageBox,
// which runs it through the modal service (app/main installs
// CFXMessageBoxService; tests install a scripted service).

#include <QDialog>

#include <vector>

#include "api/pde_ui_types.h"
#include "platform/ui/QtModalService.h"

class QCheckBox;
class QPushButton;

// Styles and ids beyond the platform's basic set.
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_USERICON = 0x00000080;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_RIGHT = 0x00080000;
constexpr UINT MB_RTLREADING = 0x00100000;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;
constexpr UINT WM_HELP = 0x0053;

// What WM_HELP carries.
struct PDE_HelpInfo {
  UINT cbSize = sizeof(PDE_HelpInfo);
  int iContextType = 1;  // HELPINFO_WINDOW
  int iCtrlId = 0;
  HWND hItemHandle = nullptr;
  PDE_Value dwContextId = 0;
  PDE_Point mousePos;
};
using PDE_MsgBoxCallback = void (*)(PDE_HelpInfo* pHelpInfo);

// The system's message-box parameter record. Text, caption and icon name
// may be string ids (values up to 0xFFFF) of the program's strings/images.
struct MSGBOXPARAMSW {
  UINT cbSize = 0;
  HWND hwndOwner = nullptr;
  HINSTANCE hInstance = nullptr;
  const FX_WCHAR* lpszText = nullptr;
  const FX_WCHAR* lpszCaption = nullptr;
  DWORD dwStyle = 0;
  const FX_WCHAR* lpszIcon = nullptr;
  PDE_Value dwContextHelpId = 0;
  PDE_MsgBoxCallback lpfnMsgBoxCallback = nullptr;
  DWORD dwLanguageId = 0;
};

// The record followed by the message box's own fields.
struct FXMSGBOXPARAMS : MSGBOXPARAMSW {
  int bPlainLook = 0;
  int bPlainFrame = 0;
  int bHasCheckBox = 0;
  int bSeparatorLine = 0;
  int nInitialCheck = 0;
  PDE_Value checkBoxText = 0;  // a wide-string pointer or a string id
  int* pResult = nullptr;      // the pressed id when the box was checked, else 0
  int bNoStandardButtons = 0;
  const FX_WCHAR* customTexts[4] = {};
  int customIds[4] = {};
};

class CFXMessageBox : public QDialog {
 public:
  // Layout sizes in dialog units.
  static constexpr int kMarginLeft = 7, kMarginTop = 7, kMarginRight = 5, kMarginBottom = 7;
  static constexpr int kIconGap = 12, kVerticalGap = 9, kButtonGap = 4, kCheckBoxSize = 10;
  static constexpr int kButtonWidth = 52, kButtonHeight = 14;
  static constexpr int kMaxButtonWidth = 522;  // pixels
  // Room the window frame's caption takes besides its text (its icon and
  // its buttons), in pixels.
  static constexpr int kCaptionFrameRoom = 100;
  // The width the caption needs to be read whole on the frame, in pixels.
  static int CaptionWidth(const CFX_WideString& caption);

  explicit CFXMessageBox(const FXMSGBOXPARAMS* pParams, QWidget* pParent = nullptr);
  ~CFXMessageBox() override;

  // Runs the box and returns the id of the button that closed it.
  int DoModal();

  const CFX_WideString& GetCaptionText() const { return m_Caption; }
  const CFX_WideString& GetMessageText() const { return m_Text; }
  const std::vector<QPushButton*>& GetButtons() const { return m_Buttons; }
  int GetButtonId(int index) const;
  QCheckBox* GetCheckBox() const { return m_pCheckBox; }
  int IsCancelAllowed() const { return m_bCancelAllowed; }
  int GetDefaultButtonIndex() const { return m_nDefaultIndex; }
  bool IsRightToLeft() const { return m_bRightToLeft; }
  QRect GetTextRect() const { return m_TextRect; }
  // What Ctrl+C puts on the clipboard.
  CFX_WideString GetCopyText() const;
  // A button press (also Escape as IDCANCEL): closes the box unless it is a
  // refused Cancel.
  void OnButton(int nId);

  // The caption of a standard button id (the platform's translated text;
  // built-in when it has none).
  static CFX_WideString StandardButtonText(int nId);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void AddButton(int nId, const CFX_WideString& text);
  void BuildLayout();
  void OnHelp();

  FXMSGBOXPARAMS m_Params;
  CFX_WideString m_Caption;
  CFX_WideString m_Text;
  CFX_WideString m_CheckText;
  QPixmap m_Icon;
  std::vector<QPushButton*> m_Buttons;
  std::vector<int> m_ButtonIds;
  QCheckBox* m_pCheckBox = nullptr;
  QFont m_TextFont;
  QFont m_ButtonFont;
  int m_nDefaultIndex = -1;
  int m_bCancelAllowed = 0;
  bool m_bRightToLeft = false;
  QRect m_TextRect;
  int m_nSeparatorY = -1;
  int m_nResult = 0;
};

// The modal service of the running program: the Qt one, with message boxes
// shown as CFXMessageBox.
class CFXMessageBoxService : public platform::QtModalService {
 public:
  int MessageBox(QWidget* parent, const CFX_WideString& text, const CFX_WideString& caption,
                 UINT type, const CFX_WideString& checkText, BOOL* checked) override;
};

// Runs a filled record through the installed modal service and writes the
// check result back into *pResult; returns the pressed button.
int RunMessageBox(const FXMSGBOXPARAMS& params, QWidget* pOwner);
