#pragma once

// A caption bar (see CReader_CaptionBar): the strip window and its named
// buttons. Every AddButton call takes the next command id 50001 + (a
// process-wide counter), also when the name exists already; the frames route
// those ids back to the bar (OnButtonCommand), which runs the button's
// click or drop-down callback.

#include <QPointer>

#include <map>

#include "api/CReader_CaptionBar.h"

class QWidget;
class CPE_CaptionBarWnd;

class CPE_CaptionBarImpl : public CReader_CaptionBar {
 public:
  // Posted to a document frame by Show with seconds: WPARAM the bar, LPARAM
  // the milliseconds after which the frame hides it.
  static constexpr UINT kHideBarMessage = 1066;

  struct BTNDATA {
    int nType = 0;
    int nCmdId = 0;
    PDE_ExecuteProc click = nullptr;
    PDE_DropDownProc dropDown = nullptr;
    PDE_Value userData = 0;
  };

  CPE_CaptionBarImpl();
  ~CPE_CaptionBarImpl() override;
  CPE_CaptionBarImpl(const CPE_CaptionBarImpl&) = delete;
  CPE_CaptionBarImpl& operator=(const CPE_CaptionBarImpl&) = delete;

  // The process-wide count of AddButton calls.
  static int GetButtonCounter();

  // Creates the strip in the parent frame (kind 1-3 sets an icon; the
  // message-bar flag adds the close button); 0 when there is no window.
  int Create(HWND hParent, int nKind, int bMessageBar);
  // Moves the strip into another frame.
  void SetParentFrame(HWND hFrame);
  // Runs the button with that command id; 1 when the bar has it.
  int OnButtonCommand(int nCmdId);
  // Takes the strip out of its frame's layout before the bar goes.
  void DetachFromFrame();
  // The frame hides the bar after the time posted with kHideBarMessage.
  void HideAfter(int nMilliseconds);
  // The window the buttons send commands to (the parent frame by default).
  void SetOwnerWindow(HWND hOwner);
  CPE_CaptionBarWnd* GetWindow() const;
  const BTNDATA* FindButtonData(const CFX_ByteString& name) const;

  // CReader_CaptionBar:
  int Show(int bShow, int bDelay, int nSeconds) override;
  int IsVisible() override;
  void SetText(CFX_WideString text, int nOption1, int nOption2) override;
  void SetIcon(CFX_DIBitmap* pImage, COLORREF transparent, int nOption1, int nOption2, int nOption3) override;
  void SetBarOptionA(int nValue) override;
  void SetIconType(int nType) override;
  void SetBarOptionB(int nValue) override;
  void AddButton(CFX_ByteString name, CFX_WideString title, CFX_DIBitmap* pImage, int nType, int bRelayout) override;
  int AddImage(CFX_DIBitmap* pImage) override;
  int GetButtonImage(CFX_ByteString name) override;
  void SetButtonText(CFX_ByteString name, CFX_WideString text, int nImage) override;
  void SetBarOptionC(int nValue) override;
  int SetButtonCallback(CFX_ByteString name, PDE_ExecuteProc proc) override;
  int SetButtonDropDownProc(CFX_ByteString name, PDE_DropDownProc proc) override;
  int SetButtonData(CFX_ByteString name, PDE_Value userData) override;
  int SetButtonTooltip(CFX_ByteString name, CFX_WideString tooltip) override;
  int SetButtonState(CFX_ByteString name, int nValue) override;
  int RefreshButton(CFX_ByteString name) override;
  int SetButtonFlag(CFX_ByteString name, int nValue) override;
  HWND GetFrame() override { return m_hParentFrame; }

 private:
  BTNDATA* FindData(const CFX_ByteString& name) const;
  void PlaceInFrame(HWND hFrame);

  int m_nUnused = 0;
  QPointer<CPE_CaptionBarWnd> m_pControl;
  std::map<CFX_ByteString, BTNDATA*> m_Buttons;
  HWND m_hParentFrame = nullptr;
  PDE_Value m_FrameValue = 0;
};
