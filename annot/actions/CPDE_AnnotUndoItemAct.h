#pragma once

// Undo items of action edits: adding, deleting, moving and editing the
// actions of an annotation, bookmark or page. Each keeps the owner, the
// trigger key and the action, and undoes or redoes with the same chain
// primitives and writers that made the change; then the document is marked
// modified and a shown Properties box reloads.

#include <vector>

#include "api/IPDE_UndoItem.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Dictionary;
class IPDE_PEDocument;
class IPropertyBox;

class CPDE_AnnotUndoItemAct : public IPDE_UndoItem {
 public:
  CPDE_AnnotUndoItemAct(IPDE_PEDocument* pDoc, IPropertyBox* pBox, CPDF_Dictionary* pOwner,
                        const CFX_ByteString& key, CPDF_Dictionary* pAction)
      : m_pDoc(pDoc), m_pBox(pBox), m_pOwner(pOwner), m_Key(key), m_pAction(pAction) {}
  // String 6359 "Edit Action".
  CFX_WideString GetDescription() override;

 protected:
  void Finish();

  IPDE_PEDocument* m_pDoc;
  IPropertyBox* m_pBox;
  CPDF_Dictionary* m_pOwner;
  CFX_ByteString m_Key;
  CPDF_Dictionary* m_pAction;
};

class CPDE_AnnotUndoItemAct_Add : public CPDE_AnnotUndoItemAct {
 public:
  CPDE_AnnotUndoItemAct_Add(IPDE_PEDocument* pDoc, IPropertyBox* pBox, CPDF_Dictionary* pOwner,
                            const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary* pAfter)
      : CPDE_AnnotUndoItemAct(pDoc, pBox, pOwner, key, pAction), m_pAfter(pAfter) {}
  void Undo() override;
  void Redo() override;
  // String 6354 "Add Action".
  CFX_WideString GetDescription() override;

 private:
  CPDF_Dictionary* m_pAfter;
};

class CPDE_AnnotUndoItemAct_Delete : public CPDE_AnnotUndoItemAct {
 public:
  CPDE_AnnotUndoItemAct_Delete(IPDE_PEDocument* pDoc, IPropertyBox* pBox, CPDF_Dictionary* pOwner,
                               const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary* pParent,
                               int bWholeTrigger)
      : CPDE_AnnotUndoItemAct(pDoc, pBox, pOwner, key, pAction), m_pParent(pParent), m_bWholeTrigger(bWholeTrigger),
        m_bUnderA(IsUnderA(pOwner, pAction)) {}
  void Undo() override;
  void Redo() override;
  // String 6367 "Delete Action".
  CFX_WideString GetDescription() override;

 private:
  static bool IsUnderA(CPDF_Dictionary* pOwner, CPDF_Dictionary* pAction);

  CPDF_Dictionary* m_pParent;
  int m_bWholeTrigger;
  // A whole trigger goes back where it was: under "A", or under "AA" (a
  // mouse-up chain can be in both).
  bool m_bUnderA;
};

class CPDE_AnnotUndoItemAct_UpDown : public IPDE_UndoItem {
 public:
  CPDE_AnnotUndoItemAct_UpDown(IPDE_PEDocument* pDoc, IPropertyBox* pBox, CPDF_Dictionary* pOwner,
                               CPDF_Dictionary* pParent, CPDF_Dictionary* pA, CPDF_Dictionary* pB, int bUp)
      : m_pDoc(pDoc), m_pBox(pBox), m_pOwner(pOwner), m_pParent(pParent), m_pA(pA), m_pB(pB), m_bUp(bUp) {}
  void Undo() override;
  void Redo() override;
  // String 6355 "Move Up Action" or 6356 "Move Down Action".
  CFX_WideString GetDescription() override;

 private:
  IPDE_PEDocument* m_pDoc;
  IPropertyBox* m_pBox;
  CPDF_Dictionary* m_pOwner;
  CPDF_Dictionary* m_pParent;
  CPDF_Dictionary* m_pA;
  CPDF_Dictionary* m_pB;
  int m_bUp;
};

// The old and new value of one text of an action (URI, script, launched
// file) or of a Named action's name.
class CPDE_AnnotUndoItemAct_URL : public CPDE_AnnotUndoItemAct {
 public:
  CPDE_AnnotUndoItemAct_URL(IPDE_PEDocument* pDoc, IPropertyBox* pBox, CPDF_Dictionary* pOwner,
                            const CFX_ByteString& key, CPDF_Dictionary* pAction, const CFX_WideString& oldValue,
                            const CFX_WideString& newValue)
      : CPDE_AnnotUndoItemAct(pDoc, pBox, pOwner, key, pAction), m_Old(oldValue), m_New(newValue) {}
  void Undo() override { Write(m_Old); }
  void Redo() override { Write(m_New); }

 protected:
  virtual void Write(const CFX_WideString& value);
  CFX_WideString m_Old, m_New;
};

class CPDE_AnnotUndoItemAct_JS : public CPDE_AnnotUndoItemAct_URL {
 public:
  using CPDE_AnnotUndoItemAct_URL::CPDE_AnnotUndoItemAct_URL;

 protected:
  void Write(const CFX_WideString& value) override;
};

class CPDE_AnnotUndoItemAct_LaunchApp : public CPDE_AnnotUndoItemAct_URL {
 public:
  using CPDE_AnnotUndoItemAct_URL::CPDE_AnnotUndoItemAct_URL;

 protected:
  void Write(const CFX_WideString& value) override;
};

class CPDE_AnnotUndoItemAct_ImportForm : public CPDE_AnnotUndoItemAct_URL {
 public:
  using CPDE_AnnotUndoItemAct_URL::CPDE_AnnotUndoItemAct_URL;

 protected:
  void Write(const CFX_WideString& value) override;
};

// Field values are kept as field dictionaries and found again in the
// document's form each time; a field that is gone is left out (and a Hide
// edit whose field is gone changes nothing).
class CPDE_AnnotUndoItemAct_Hide : public CPDE_AnnotUndoItemAct {
 public:
  CPDE_AnnotUndoItemAct_Hide(IPDE_PEDocument* pDoc, IPropertyBox* pBox, CPDF_Dictionary* pOwner,
                             const CFX_ByteString& key, CPDF_Dictionary* pAction, int bOldShow, int bNewShow,
                             CPDF_Dictionary* pOldField, CPDF_Dictionary* pNewField)
      : CPDE_AnnotUndoItemAct(pDoc, pBox, pOwner, key, pAction),
        m_bOldShow(bOldShow), m_bNewShow(bNewShow), m_pOldField(pOldField), m_pNewField(pNewField) {}
  void Undo() override { Write(m_bOldShow, m_pOldField); }
  void Redo() override { Write(m_bNewShow, m_pNewField); }

 private:
  void Write(int bShow, CPDF_Dictionary* pField);
  int m_bOldShow, m_bNewShow;
  CPDF_Dictionary* m_pOldField;
  CPDF_Dictionary* m_pNewField;
};

// The submit values with the fields as their dictionaries.
struct SubmitSnapshot {
  int nFormat = 0;
  int nAddressKind = 0;
  CFX_WideString address;
  int bAnonymous = 1;
  CFX_WideString user;
  CFX_WideString password;
  int bAllFields = 1;
  std::vector<CPDF_Dictionary*> fields;
};

class CPDE_AnnotUndoItemAct_SubmitForm : public CPDE_AnnotUndoItemAct {
 public:
  CPDE_AnnotUndoItemAct_SubmitForm(IPDE_PEDocument* pDoc, IPropertyBox* pBox, CPDF_Dictionary* pOwner,
                                   const CFX_ByteString& key, CPDF_Dictionary* pAction, const SubmitSnapshot& oldValues,
                                   const SubmitSnapshot& newValues)
      : CPDE_AnnotUndoItemAct(pDoc, pBox, pOwner, key, pAction), m_Old(oldValues), m_New(newValues) {}
  void Undo() override { Write(m_Old); }
  void Redo() override { Write(m_New); }

 private:
  void Write(const SubmitSnapshot& values);
  SubmitSnapshot m_Old, m_New;
};

class CPDE_AnnotUndoItemAct_ResetForm : public CPDE_AnnotUndoItemAct {
 public:
  CPDE_AnnotUndoItemAct_ResetForm(IPDE_PEDocument* pDoc, IPropertyBox* pBox, CPDF_Dictionary* pOwner,
                                  const CFX_ByteString& key, CPDF_Dictionary* pAction, int bOldAll, int bNewAll,
                                  const std::vector<CPDF_Dictionary*>& oldFields,
                                  const std::vector<CPDF_Dictionary*>& newFields)
      : CPDE_AnnotUndoItemAct(pDoc, pBox, pOwner, key, pAction),
        m_bOldAll(bOldAll), m_bNewAll(bNewAll), m_OldFields(oldFields), m_NewFields(newFields) {}
  void Undo() override { Write(m_bOldAll, m_OldFields); }
  void Redo() override { Write(m_bNewAll, m_NewFields); }

 private:
  void Write(int bAll, const std::vector<CPDF_Dictionary*>& fields);
  int m_bOldAll, m_bNewAll;
  std::vector<CPDF_Dictionary*> m_OldFields, m_NewFields;
};

class CPDE_AnnotUndoItemAct_Named : public CPDE_AnnotUndoItemAct {
 public:
  CPDE_AnnotUndoItemAct_Named(IPDE_PEDocument* pDoc, IPropertyBox* pBox, CPDF_Dictionary* pOwner,
                              const CFX_ByteString& key, CPDF_Dictionary* pAction, const CFX_ByteString& oldName,
                              const CFX_ByteString& newName)
      : CPDE_AnnotUndoItemAct(pDoc, pBox, pOwner, key, pAction), m_Old(oldName), m_New(newName) {}
  void Undo() override;
  void Redo() override;

 private:
  CFX_ByteString m_Old, m_New;
};

// The destination values of a go-to action: the target file (empty for
// this document), page, fit and numbers; for an embedded go-to also copies
// of its target dictionary "T" and of the file "F" the target lives in.
struct GoToDestSnapshot {
  GoToDestSnapshot() = default;
  GoToDestSnapshot(const GoToDestSnapshot& other);
  GoToDestSnapshot& operator=(const GoToDestSnapshot& other);
  ~GoToDestSnapshot();

  CFX_WideString filePath;
  int nPage = 0;
  CFX_ByteString fit;
  float numbers[4] = {0, 0, 0, 0};
  CPDF_Dictionary* pEmbeddedTarget = nullptr;  // owned copy
  CPDF_Dictionary* pEmbeddedFile = nullptr;    // owned copy
};
// Fills a snapshot from a destination array of the document.
void FillDestSnapshot(IPDE_PEDocument* pDoc, CPDF_Dictionary* pAction, GoToDestSnapshot& snapshot);

class CPDE_AnnotUndoItemAct_Goto : public CPDE_AnnotUndoItemAct {
 public:
  CPDE_AnnotUndoItemAct_Goto(IPDE_PEDocument* pDoc, IPropertyBox* pBox, CPDF_Dictionary* pOwner,
                             const CFX_ByteString& key, CPDF_Dictionary* pAction, const GoToDestSnapshot& oldDest,
                             const GoToDestSnapshot& newDest)
      : CPDE_AnnotUndoItemAct(pDoc, pBox, pOwner, key, pAction), m_Old(oldDest), m_New(newDest) {}
  void Undo() override { Write(m_Old); }
  void Redo() override { Write(m_New); }

 private:
  void Write(const GoToDestSnapshot& snapshot);
  GoToDestSnapshot m_Old, m_New;
};
