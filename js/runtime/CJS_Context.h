#pragma once

// How a caller runs one script of a runtime: prepare an event with one of
// the On... operations, then RunScript. A busy context and a second run of
// the same event for the same target are refused.

#include <memory>

#include "api/IJS_Context.h"
#include "js/runtime/CJS_EventHandler.h"

class CJS_Runtime;

class CJS_Context : public IJS_Context {
 public:
  explicit CJS_Context(CJS_Runtime* pRuntime);
  ~CJS_Context() override;

  int RunScript(const CFX_WideString& script, CFX_WideString& info) override;

  void OnAppInit() override;
  void OnDocOpen(IPDE_PEDocument* pDoc, const CFX_WideString& scriptName) override;
  void OnDocWillPrint(IPDE_PEDocument* pDoc) override;
  void OnDocDidPrint(IPDE_PEDocument* pDoc) override;
  void OnDocWillSave(IPDE_PEDocument* pDoc) override;
  void OnDocDidSave(IPDE_PEDocument* pDoc) override;
  void OnDocWillClose(IPDE_PEDocument* pDoc) override;
  void OnPageOpen(IPDE_PEDocument* pDoc) override;
  void OnPageClose(IPDE_PEDocument* pDoc) override;
  void OnPageInView(IPDE_PEDocument* pDoc) override;
  void OnPageOutView(IPDE_PEDocument* pDoc) override;
  void OnFieldMouseDownByName(int bModifier, int bShift, const CFX_WideString& name) override;
  void OnFieldMouseDown(int bModifier, int bShift, CPDF_FormField* pTarget) override;
  void OnFieldMouseEnterByName(int bModifier, int bShift, const CFX_WideString& name) override;
  void OnFieldMouseEnter(int bModifier, int bShift, CPDF_FormField* pTarget) override;
  void OnFieldMouseExitByName(int bModifier, int bShift, const CFX_WideString& name) override;
  void OnFieldMouseExit(int bModifier, int bShift, CPDF_FormField* pTarget) override;
  void OnFieldMouseUpByName(int bModifier, int bShift, const CFX_WideString& name) override;
  void OnFieldMouseUp(int bModifier, int bShift, CPDF_FormField* pTarget) override;
  void OnFieldFocusByName(int bModifier, int bShift, const CFX_WideString& name, CFX_WideString& value) override;
  void OnFieldFocus(int bModifier, int bShift, CPDF_FormField* pTarget, CFX_WideString& value) override;
  void OnFieldBlurByName(int bModifier, int bShift, const CFX_WideString& name, CFX_WideString& value) override;
  void OnFieldBlur(int bModifier, int bShift, CPDF_FormField* pTarget, CFX_WideString& value) override;
  void OnFieldCalculateByName(const CFX_WideString& source, const CFX_WideString& target, CFX_WideString& value, int& bRc) override;
  void OnFieldCalculate(CPDF_FormField* pSource, CPDF_FormField* pTarget, CFX_WideString& value, int& bRc) override;
  void OnFieldFormatByName(int nCommitKey, const CFX_WideString& target, CFX_WideString& value, int bWillCommit) override;
  void OnFieldFormat(int nCommitKey, CPDF_FormField* pTarget, CFX_WideString& value, int bWillCommit) override;
  void OnFieldKeystrokeByName(int nCommitKey, CFX_WideString& change, const CFX_WideString& changeEx, int bKeyDown, int bModifier, int& nSelEnd, int& nSelStart, int bShift, const CFX_WideString& target, CFX_WideString& value, int bWillCommit, int bFieldFull, int& bRc) override;
  void OnFieldKeystroke(int nCommitKey, CFX_WideString& change, const CFX_WideString& changeEx, int bKeyDown, int bModifier, int& nSelEnd, int& nSelStart, int bShift, CPDF_FormField* pTarget, CFX_WideString& value, int bWillCommit, int bFieldFull, int& bRc) override;
  void OnFieldValidateByName(CFX_WideString* pChange, const CFX_WideString& changeEx, int bKeyDown, int bModifier, int bShift, const CFX_WideString& target, CFX_WideString& value, int* pRc) override;
  void OnFieldValidate(CFX_WideString* pChange, const CFX_WideString& changeEx, int bKeyDown, int bModifier, int bShift, CPDF_FormField* pTarget, CFX_WideString& value, int* pRc) override;
  void OnScreenFocus(int bModifier, int bShift, CPDF_Annot* pScreen) override;
  void OnScreenBlur(int bModifier, int bShift, CPDF_Annot* pScreen) override;
  void OnScreenOpen(int bModifier, int bShift, CPDF_Annot* pScreen) override;
  void OnScreenClose(int bModifier, int bShift, CPDF_Annot* pScreen) override;
  void OnScreenMouseDown(int bModifier, int bShift, CPDF_Annot* pScreen) override;
  void OnScreenMouseUp(int bModifier, int bShift, CPDF_Annot* pScreen) override;
  void OnScreenMouseEnter(int bModifier, int bShift, CPDF_Annot* pScreen) override;
  void OnScreenMouseExit(int bModifier, int bShift, CPDF_Annot* pScreen) override;
  void OnScreenInView(int bModifier, int bShift, CPDF_Annot* pScreen) override;
  void OnScreenOutView(int bModifier, int bShift, CPDF_Annot* pScreen) override;
  void OnBookmarkMouseUp(CPDF_Bookmark* pBookmark) override;
  void OnLinkMouseUp(IPDE_PEDocument* pDoc) override;
  void OnMenuExec(IPDE_PEDocument* pDoc, const CFX_WideString& menuItem) override;
  void OnBatchExec(IPDE_PEDocument* pDoc) override;
  void OnConsoleExec() override;
  void OnExternalExec() override;

  void EnableMessageBox(int bEnable) override { m_bMsgBoxEnable = bEnable; }
  IJS_Runtime* GetJSRuntime() override;
  void SetUserData(PDE_Value value) override { m_UserData = value; }
  PDE_Value GetUserData() override { return m_UserData; }

  int IsMsgBoxEnabled() const { return m_bMsgBoxEnable; }
  CJS_Runtime* GetRuntime() const { return m_pRuntime; }
  CJS_EventHandler* GetEventHandler() const { return m_pEventHandler.get(); }
  IPDE_App* GetReaderApp() const;
  IPDE_PEDocument* GetReaderDocument() const;

 private:
  void PrepareDoc(int nKind, IPDE_PEDocument* pDoc);
  void PrepareMouse(int nKind, int bModifier, int bShift, const CFX_WideString& target);
  void PrepareScreen(int nKind, int bModifier, int bShift, CPDF_Annot* pScreen);

  CJS_Runtime* m_pRuntime;
  std::unique_ptr<CJS_EventHandler> m_pEventHandler;
  int m_bBusy = 0;
  int m_bMsgBoxEnable = 1;
  PDE_Value m_UserData = 0;
};
