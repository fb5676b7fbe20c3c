#pragma once

// Form auto-complete: while the user types into a single-line text field,
// a popup list under the field offers the values committed earlier into
// fields of the same name that begin with what has been typed; choosing an
// entry completes the field. Committed values go into the value store and
// its history file ("AutoFnsd.qzx" in "FormFiller" of the application-data
// folder). The list follows its field, hides when the field scrolls out of
// the view, when the frame moves and when another document activates; text
// from an input method updates it.

#include <memory>

#include <QRect>

#include "api/IBF_AutoComplete.h"
#include "api/IReader_DocEventHandler.h"
#include "api/IReader_DocViewEventHandler.h"
#include "engine/core/CFX_WideString.h"
#include "forms/IGW_AutoCompleteNotify.h"
#include "platform/win_window_types.h"

class CBF_Widget;
class CGW_AutoCompleteDefaultDS;
class CGW_AutoCompleteWnd;
class CPWL_Edit;
class CPWL_Wnd;
class IBaseForm;
class IPDE_App;
class IPDE_DocView;
class IPDE_PageView;

class CFFL_AutoComplete : public IGW_AutoCompleteNotify,
                          public IReader_DocViewEventHandler,
                          public IReader_DocEventHandler,
                          public IBF_AutoComplete {
 public:
  explicit CFFL_AutoComplete(IPDE_App* pApp);
  ~CFFL_AutoComplete() override;
  CFFL_AutoComplete(const CFFL_AutoComplete&) = delete;
  CFFL_AutoComplete& operator=(const CFFL_AutoComplete&) = delete;

  // IGW_AutoCompleteNotify:
  void OnItemSelected(int index, const CFX_WideString& text) override;
  void UpdatePosition() override { PositionList(); }

  // The text field filler's calls.
  void Attach(CBF_Widget* pWidget, IPDE_PageView* pPageView, CPWL_Edit* pEdit);
  void Detach();
  void UpdateList(const CFX_WideString& fieldName, const CFX_WideString& text, int bForce);
  void AddValue(const CFX_WideString& fieldName, const CFX_WideString& value);
  // Keys of the attached field: down and up; 1 when consumed.
  using IReader_DocViewEventHandler::OnKeyDown;
  int OnKeyDown(IPDE_DocView* pDocView, UINT nKey);
  int OnListKey(IPDE_DocView* pDocView, UINT nKey);
  // A control goes: when it is the attached edit, the list goes too.
  void OnControlDestroyed(CPWL_Wnd* pControl);

  // IReader_DocEventHandler:
  void OnDocDeactivate(IPDE_PEDocument* pDoc) override;
  void OnDocViewDidDraw(IPDE_DocView* pDocView, HDC hDC) override;
  void Release() override {}

  // IBF_AutoComplete:
  int IsHistoryEmpty() override;
  int ClearHistory() override;
  int SaveHistory() override;

  // The store, made and loaded on first need; false when its folder or
  // file cannot be made or read.
  bool LoadHistory();
  CGW_AutoCompleteDefaultDS* GetStore() const { return m_pStore.get(); }
  CGW_AutoCompleteWnd* GetListWindow() const { return m_pList.get(); }
  // The history file's path: "<application data>/FormFiller/AutoFnsd.qzx".
  CFX_WideString GetHistoryPath();
  // The list's place for the field: below it, or above it when it would
  // leave the screen; within the screen's width (screen coordinates).
  static QRect ListPlacement(const QRect& field, const QSize& list, const QRect& screen);
  void PositionList();
  // The edit's text changed outside typing (an input method).
  void OnEditChanged(int bForce);

 private:
  class WindowWatch;

  IPDE_App* m_pApp;
  IBaseForm* m_pForms;
  std::unique_ptr<CGW_AutoCompleteDefaultDS> m_pStore;
  std::unique_ptr<CGW_AutoCompleteWnd> m_pList;
  IPDE_PageView* m_pPageView = nullptr;
  CBF_Widget* m_pWidget = nullptr;
  CPWL_Edit* m_pEdit = nullptr;
  std::unique_ptr<WindowWatch> m_pWatch;
  CFX_WideString m_LastFieldName;
  CFX_WideString m_LastText;
};
