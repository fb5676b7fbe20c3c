#pragma once
// An additional-actions dictionary (AA) of an annotation, field, page or the
// document, keyed by trigger.
#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"
#include "engine/doc/CPDF_Action.h"

class CPDF_Dictionary;
class CPDF_Document;

class CPDF_AAction {
 public:
  // Trigger numbering; each stands for one key (CloseDocument's "C" is the
  // page's close key and Calculate's "C" the field's calculate key).
  enum AActionType {
    CursorEnter = 0,   // E
    CursorExit,        // X
    ButtonDown,        // D
    ButtonUp,          // U
    GetFocus,          // Fo
    LoseFocus,         // Bl
    PageOpen,          // PO
    PageClose,         // PC
    PageVisible,       // PV
    PageInvisible,     // PI
    OpenPage,          // O
    ClosePage,         // C
    KeyStroke,         // K
    Format,            // F
    Validate,          // V
    Calculate,         // C
    CloseDocument,     // WC
    SaveDocument,      // WS
    DocumentSaved,     // DS
    PrintDocument,     // WP
    DocumentPrinted,   // DP
    NumberOfActions,
  };

  CPDF_AAction() = default;
  explicit CPDF_AAction(CPDF_Dictionary* pDict) : m_pDict(pDict) {}

  CPDF_Dictionary* GetDict() const { return m_pDict; }

  // The key of a trigger ("" out of range).
  static CFX_ByteString GetKey(AActionType type);
  BOOL ActionExist(AActionType type) const;
  CPDF_Action GetAction(AActionType type) const;
  // Stores the action (its dictionary becomes indirect in pDoc when it is not).
  void SetAction(CPDF_Document* pDoc, AActionType type, const CPDF_Action& action);
  void RemoveAction(AActionType type);

  // Walks the entries in dictionary order: pos = GetStartPos(); while (pos)
  // action = GetNextAction(pos, type). type is the first trigger with the
  // entry's key ("C" gives ClosePage); entries with other keys or without a
  // dictionary are skipped.
  FX_POSITION GetStartPos() const;
  CPDF_Action GetNextAction(FX_POSITION& pos, AActionType& type) const;

 private:
  CPDF_Dictionary* m_pDict = nullptr;
};
