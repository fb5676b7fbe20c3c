/*
 * Describes the event that set off a script, then runs the script against that event. A caller
 * first calls the On method matching the trigger, handing over the document, field, annotation or
 * bookmark concerned, and then RunScript, so the order matters. Field events come in pairs, one
 * taking the field's name and one the field object. The bodies here are do-nothing defaults: an
 * implementation overrides what it supports, and an event left alone is silently ignored.
 */
#pragma once

// A context runs one script of a runtime for a prepared event. "Reference"
// arguments are the caller's variables: what the script assigns to the
// event (change, selection, value, return code) lands in them.

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

// Forward declarations are enough because these types appear here only as pointers; code that
// dereferences them needs their full headers.
class IJS_Runtime;
class CPDF_FormField;
class CPDF_Bookmark;
class CPDF_Annot;

// Every operation is virtual with a harmless default, so a partial implementation still compiles.
// Adding, removing or reordering virtual functions changes the layout of the function table, so
// implementers and callers must be rebuilt together.
class IJS_Context {
 public:
  // 1 on success; a failed script sets `info` to
  // "[ Line: %05d { %s } ] : %s".
  virtual int RunScript(const CFX_WideString& script, CFX_WideString& info) { (void)script; (void)info; return 0; }
  // Forwards through the virtual call, so overriding RunScript alone serves both entry points.
  // With neither overridden the result is 0, the failure value, and info stays as the caller left
  // it.
  virtual int RunScriptAlt(const CFX_WideString& script, CFX_WideString& info) { return RunScript(script, info); }

  virtual void OnAppInit() {}
  // Unlike the other document events, this one also carries the name of the script.
  virtual void OnDocOpen(IPDE_PEDocument* pDoc, const CFX_WideString& scriptName) { (void)pDoc; (void)scriptName; }
  virtual void OnDocWillPrint(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocDidPrint(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocWillSave(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocDidSave(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnDocWillClose(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnPageOpen(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnPageClose(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnPageInView(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnPageOutView(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // The mouse events have no reference outputs, so nothing a script assigns comes back through
  // their arguments. The two flags are neighbouring ints: swapping them compiles without a
  // warning.
  virtual void OnFieldMouseDownByName(int bModifier, int bShift, const CFX_WideString& name) { (void)bModifier; (void)bShift; (void)name; }
  virtual void OnFieldMouseDown(int bModifier, int bShift, CPDF_FormField* pTarget) { (void)bModifier; (void)bShift; (void)pTarget; }
  virtual void OnFieldMouseEnterByName(int bModifier, int bShift, const CFX_WideString& name) { (void)bModifier; (void)bShift; (void)name; }
  virtual void OnFieldMouseEnter(int bModifier, int bShift, CPDF_FormField* pTarget) { (void)bModifier; (void)bShift; (void)pTarget; }
  virtual void OnFieldMouseExitByName(int bModifier, int bShift, const CFX_WideString& name) { (void)bModifier; (void)bShift; (void)name; }
  virtual void OnFieldMouseExit(int bModifier, int bShift, CPDF_FormField* pTarget) { (void)bModifier; (void)bShift; (void)pTarget; }
  virtual void OnFieldMouseUpByName(int bModifier, int bShift, const CFX_WideString& name) { (void)bModifier; (void)bShift; (void)name; }
  virtual void OnFieldMouseUp(int bModifier, int bShift, CPDF_FormField* pTarget) { (void)bModifier; (void)bShift; (void)pTarget; }
  // Focus and blur take value by non-const reference, so it must be a real variable, still alive
  // when the script runs.
  virtual void OnFieldFocusByName(int bModifier, int bShift, const CFX_WideString& name, CFX_WideString& value) { (void)bModifier; (void)bShift; (void)name; (void)value; }
  virtual void OnFieldFocus(int bModifier, int bShift, CPDF_FormField* pTarget, CFX_WideString& value) { (void)bModifier; (void)bShift; (void)pTarget; (void)value; }
  virtual void OnFieldBlurByName(int bModifier, int bShift, const CFX_WideString& name, CFX_WideString& value) { (void)bModifier; (void)bShift; (void)name; (void)value; }
  virtual void OnFieldBlur(int bModifier, int bShift, CPDF_FormField* pTarget, CFX_WideString& value) { (void)bModifier; (void)bShift; (void)pTarget; (void)value; }
  // The source is the field whose change started the calculation, the target the one being
  // computed: if editing "price" recomputes "total", they are "price" and "total". Set bRc
  // beforehand, since the default body leaves it untouched.
  virtual void OnFieldCalculateByName(const CFX_WideString& source, const CFX_WideString& target, CFX_WideString& value, int& bRc) { (void)source; (void)target; (void)value; (void)bRc; }
  virtual void OnFieldCalculate(CPDF_FormField* pSource, CPDF_FormField* pTarget, CFX_WideString& value, int& bRc) { (void)pSource; (void)pTarget; (void)value; (void)bRc; }
  // There is no return code here; only value can bring a result back.
  virtual void OnFieldFormatByName(int nCommitKey, const CFX_WideString& target, CFX_WideString& value, int bWillCommit) { (void)nCommitKey; (void)target; (void)value; (void)bWillCommit; }
  virtual void OnFieldFormat(int nCommitKey, CPDF_FormField* pTarget, CFX_WideString& value, int bWillCommit) { (void)nCommitKey; (void)pTarget; (void)value; (void)bWillCommit; }
  // The selection end comes before its start, and both are int references, so a swap goes
  // unnoticed by the compiler. For value "12345" with characters 1 to 3 selected and change "9",
  // pass nSelEnd 3 and nSelStart 1; the merged text would be "1945". Here bShift follows the
  // selection instead of standing beside bModifier.
  virtual void OnFieldKeystrokeByName(int nCommitKey, CFX_WideString& change, const CFX_WideString& changeEx, int bKeyDown, int bModifier, int& nSelEnd, int& nSelStart, int bShift, const CFX_WideString& target, CFX_WideString& value, int bWillCommit, int bFieldFull, int& bRc) { (void)nCommitKey; (void)change; (void)changeEx; (void)bKeyDown; (void)bModifier; (void)nSelEnd; (void)nSelStart; (void)bShift; (void)target; (void)value; (void)bWillCommit; (void)bFieldFull; (void)bRc; }
  virtual void OnFieldKeystroke(int nCommitKey, CFX_WideString& change, const CFX_WideString& changeEx, int bKeyDown, int bModifier, int& nSelEnd, int& nSelStart, int bShift, CPDF_FormField* pTarget, CFX_WideString& value, int bWillCommit, int bFieldFull, int& bRc) { (void)nCommitKey; (void)change; (void)changeEx; (void)bKeyDown; (void)bModifier; (void)nSelEnd; (void)nSelStart; (void)bShift; (void)pTarget; (void)value; (void)bWillCommit; (void)bFieldFull; (void)bRc; }
  // A null change or return-code pointer leaves the script's writes to them
  // inside the event.
  virtual void OnFieldValidateByName(CFX_WideString* pChange, const CFX_WideString& changeEx, int bKeyDown, int bModifier, int bShift, const CFX_WideString& target, CFX_WideString& value, int* pRc) { (void)pChange; (void)changeEx; (void)bKeyDown; (void)bModifier; (void)bShift; (void)target; (void)value; (void)pRc; }
  // Only pChange and pRc may be null; value is still a reference and needs a variable.
  virtual void OnFieldValidate(CFX_WideString* pChange, const CFX_WideString& changeEx, int bKeyDown, int bModifier, int bShift, CPDF_FormField* pTarget, CFX_WideString& value, int* pRc) { (void)pChange; (void)changeEx; (void)bKeyDown; (void)bModifier; (void)bShift; (void)pTarget; (void)value; (void)pRc; }
  // The screen events identify their target by annotation alone, with no variant by name and no
  // outputs.
  virtual void OnScreenFocus(int bModifier, int bShift, CPDF_Annot* pScreen) { (void)bModifier; (void)bShift; (void)pScreen; }
  virtual void OnScreenBlur(int bModifier, int bShift, CPDF_Annot* pScreen) { (void)bModifier; (void)bShift; (void)pScreen; }
  virtual void OnScreenOpen(int bModifier, int bShift, CPDF_Annot* pScreen) { (void)bModifier; (void)bShift; (void)pScreen; }
  virtual void OnScreenClose(int bModifier, int bShift, CPDF_Annot* pScreen) { (void)bModifier; (void)bShift; (void)pScreen; }
  virtual void OnScreenMouseDown(int bModifier, int bShift, CPDF_Annot* pScreen) { (void)bModifier; (void)bShift; (void)pScreen; }
  virtual void OnScreenMouseUp(int bModifier, int bShift, CPDF_Annot* pScreen) { (void)bModifier; (void)bShift; (void)pScreen; }
  virtual void OnScreenMouseEnter(int bModifier, int bShift, CPDF_Annot* pScreen) { (void)bModifier; (void)bShift; (void)pScreen; }
  virtual void OnScreenMouseExit(int bModifier, int bShift, CPDF_Annot* pScreen) { (void)bModifier; (void)bShift; (void)pScreen; }
  virtual void OnScreenInView(int bModifier, int bShift, CPDF_Annot* pScreen) { (void)bModifier; (void)bShift; (void)pScreen; }
  virtual void OnScreenOutView(int bModifier, int bShift, CPDF_Annot* pScreen) { (void)bModifier; (void)bShift; (void)pScreen; }
  // Receives the bookmark but no document, whereas the link event below receives only the
  // document.
  virtual void OnBookmarkMouseUp(CPDF_Bookmark* pBookmark) { (void)pBookmark; }
  virtual void OnLinkMouseUp(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnMenuExec(IPDE_PEDocument* pDoc, const CFX_WideString& menuItem) { (void)pDoc; (void)menuItem; }
  virtual void OnBatchExec(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnConsoleExec() {}
  virtual void OnExternalExec() {}

  virtual void EnableMessageBox(int bEnable) { (void)bEnable; }
  // Null by default, so check the result before using it.
  virtual IJS_Runtime* GetJSRuntime() { return nullptr; }
  // The default stores nothing, so GetUserData still answers 0 afterwards. No release callback is
  // taken, unlike CReader_ToolbarButton::SetUserData.
  virtual void SetUserData(PDE_Value value) { (void)value; }
  virtual PDE_Value GetUserData() { return 0; }
  // Virtual, so deleting an implementation through an IJS_Context pointer runs its own destructor.
  virtual ~IJS_Context() = default;
};
