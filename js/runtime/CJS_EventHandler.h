#pragma once

// The event a context prepared for its next script: kind, names, flags and
// the caller's variables by reference, so that what a script assigns to
// the event lands in them.

#include <memory>
#include <vector>

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"
#include "js/runtime/CJS_Object.h"

class CJS_Context;
class CJS_EmbedObj;
class CJS_Value;
class CPDF_Bookmark;
class CPDF_Annot;

class CJS_EventHandler {
 public:
  explicit CJS_EventHandler(CJS_Context* pContext) : m_pContext(pContext) {}
  CJS_EventHandler(const CJS_EventHandler&) = delete;
  CJS_EventHandler& operator=(const CJS_EventHandler&) = delete;
  virtual ~CJS_EventHandler();

  // Starts an event of `nKind` with every field at its default; Clear ends
  // it after the run.
  void Reset(int nKind);
  void Clear() { m_bValid = 0; }

  // The event object's texts for the kind (empty for unknown kinds).
  static const FX_WCHAR* NameOf(int nKind);
  static const FX_WCHAR* TypeOf(int nKind);
  CFX_WideString Name() const { return NameOf(m_nKind); }
  CFX_WideString Type() const { return TypeOf(m_nKind); }

  // The caller's variable when the event has one, else the event's own.
  CFX_WideString& Change() { return m_pChange ? *m_pChange : m_Change; }
  int& SelStart() { return m_pSelStart ? *m_pSelStart : m_nSelStart; }
  int& SelEnd() { return m_pSelEnd ? *m_pSelEnd : m_nSelEnd; }
  int& Rc() { return m_pRc ? *m_pRc : m_bRc; }
  // The caller's value, null when the event has none.
  CFX_WideString* Value() { return m_pValue; }
  CFX_WideString ChangeEx() const { return m_ChangeEx; }
  CFX_WideString TargetName() const { return m_TargetName; }
  CFX_WideString SourceName() const { return m_SourceName; }
  int CommitKey() const { return m_nCommitKey; }
  int FieldFull() const { return m_bFieldFull; }
  int KeyDown() const { return m_bKeyDown; }
  int Modifier() const { return m_bModifier; }
  int Shift() const { return m_bShift; }
  int WillCommit() const { return m_bWillCommit; }
  int Kind() const { return m_nKind; }
  int IsValid() const { return m_bValid; }
  IPDE_PEDocument* Document() const { return m_pDocument; }
  CPDF_Bookmark* Bookmark() const { return m_pBookmark; }
  CPDF_Annot* Screen() const { return m_pScreen; }
  CJS_Context* GetContext() const { return m_pContext; }

  // The event's target as a script object: a field object for field events
  // (once the field classes exist), else a Document object. That Document
  // object is the event's own, never the global one of a runtime, so
  // binding it changes no other script's document.
  void GetTargetFieldObject(CJS_Value& value);
  CJS_EmbedObj* GetTargetObject(CJS_Value& value);
  // The runtime's "Field" ("XFAField" for dynamic XFA documents) object.
  void GetSourceObject(CJS_Value& value);
  // The document the event acts on: the event's, else the runtime's.
  IPDE_PEDocument* TargetDocument() const;

 private:
  friend class CJS_Context;

  // The Document object the event's target and source use, bound to the
  // event's document (else the runtime's).
  CJS_Object* EventDocumentObject();

  CJS_Context* m_pContext;
  int m_nKind = 0;
  int m_bValid = 0;
  CFX_WideString m_TargetName;
  CFX_WideString m_SourceName;
  CFX_WideString* m_pChange = nullptr;
  CFX_WideString m_Change;
  CFX_WideString m_ChangeEx;
  int m_nCommitKey = -1;
  int m_bKeyDown = 0;
  int m_bModifier = 0;
  int m_bShift = 0;
  int* m_pSelEnd = nullptr;
  int m_nSelEnd = 0;
  int* m_pSelStart = nullptr;
  int m_nSelStart = 0;
  int m_bWillCommit = 0;
  CFX_WideString* m_pValue = nullptr;
  int m_bFieldFull = 0;
  int* m_pRc = nullptr;
  int m_bRc = 0;
  CPDF_Bookmark* m_pBookmark = nullptr;
  IPDE_PEDocument* m_pDocument = nullptr;
  CPDF_Annot* m_pScreen = nullptr;
  std::unique_ptr<CJS_Object> m_pOwnDocument;
  // The field objects made for event targets; they go with the handler.
  std::vector<std::unique_ptr<CJS_Object>> m_Targets;
};
