#pragma once

// The undo steps of design-time changes of signature fields: a field made
// (paste, copies), removed (delete, cut), moved or resized (also to another
// page) and renamed (copies). While a field is out of its document the step
// that took it out owns its object and deletes it when released.

#include <memory>

#include "api/IPDE_UndoItem.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Dictionary;
class CSG_Module;
class CSG_SignatureF;
class IPDE_PEDocument;
class IPDE_PEPage;

// Puts a field back into or takes it out of its document, shared by the
// create and remove steps.
class CSG_FieldPresenceItem : public IPDE_UndoItem {
 public:
  CFX_WideString GetDescription() override { return m_Description; }
  CSG_SignatureF* GetField() const { return m_pField; }
  int IsOwned() const { return m_pOwned ? 1 : 0; }

 protected:
  CSG_FieldPresenceItem(CSG_Module* pModule, CSG_SignatureF* pField, std::unique_ptr<CSG_SignatureF> owned);
  void PutBack();
  void TakeOut();

  CSG_Module* m_pModule;
  IPDE_PEDocument* m_pDoc;
  CSG_SignatureF* m_pField;
  CPDF_Dictionary* m_pWidget;
  std::unique_ptr<CSG_SignatureF> m_pOwned;
  CFX_WideString m_Description;
};

// Made after the field was placed; Undo takes it out again.
class CSG_CreateUndoRedoItem : public CSG_FieldPresenceItem {
 public:
  CSG_CreateUndoRedoItem(CSG_Module* pModule, CSG_SignatureF* pField);
  void Undo() override { TakeOut(); }
  void Redo() override { PutBack(); }
};

// Made with the field object just taken out (owned); Undo puts it back.
class CSG_RemoveUndoRedoItem : public CSG_FieldPresenceItem {
 public:
  CSG_RemoveUndoRedoItem(CSG_Module* pModule, std::unique_ptr<CSG_SignatureF> removed, int bCut);
  void Undo() override { PutBack(); }
  void Redo() override { TakeOut(); }
};

// A move or resize: the old and the new page rectangle, and the page the
// widget ended on when it moved to another one.
class CSG_MoveUndoRedItem : public IPDE_UndoItem {
 public:
  CSG_MoveUndoRedItem(CSG_Module* pModule, CPDF_Dictionary* pWidget, IPDE_PEPage* pStartPage,
                      const CFX_FloatRect& oldRect);
  void Complete(const CFX_FloatRect& newRect, IPDE_PEPage* pEndPage);
  void Undo() override { Apply(0); }
  void Redo() override { Apply(1); }
  // Built when asked, so it names the field as it is called now.
  CFX_WideString GetDescription() override;

 private:
  void Apply(int bForward);

  CSG_Module* m_pModule;
  CPDF_Dictionary* m_pWidget;
  IPDE_PEPage* m_pStartPage;
  IPDE_PEPage* m_pEndPage = nullptr;
  CFX_FloatRect m_OldRect;
  CFX_FloatRect m_NewRect;
};

// A rename: each Undo or Redo exchanges the stored name with the field's.
class CSG_RenameUndRdoItem : public IPDE_UndoItem {
 public:
  CSG_RenameUndRdoItem(CSG_Module* pModule, CPDF_Dictionary* pWidget, const CFX_WideString& previousName,
                       IPDE_PEPage* pPage);
  void Undo() override { Exchange(); }
  void Redo() override { Exchange(); }

 private:
  void Exchange();

  CSG_Module* m_pModule;
  CPDF_Dictionary* m_pWidget;
  CFX_WideString m_Name;
  IPDE_PEPage* m_pPage;
};
