#pragma once

// Copies the form fields of pages inserted from another document: for each
// widget of a source page, a control of a field of the same full name and
// type in the target form (the field made when missing), with the field's
// and widget's properties, appearances, actions and fonts copied by a
// memoised deep copy. Inside that copy a reference to a source page
// becomes the target page inserted from it (else null); "P" and "Parent"
// are never followed and nothing is copied through the page tree, so only
// what the widget itself needs comes along. Text values are kept for the
// did-insert that follows (the pending field-value table).

#include <map>

#include "engine/core/CFX_WideString.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_FormControl;
class CPDF_InterForm;
class CPDF_Object;

class CBF_FiledsCopy {
 public:
  CBF_FiledsCopy(CPDF_Document* pTarget, CPDF_Document* pSource, CPDF_InterForm* pTargetForm)
      : m_pTarget(pTarget), m_pSource(pSource), m_pTargetForm(pTargetForm) {}
  virtual ~CBF_FiledsCopy() = default;
  CBF_FiledsCopy(const CBF_FiledsCopy&) = delete;
  CBF_FiledsCopy& operator=(const CBF_FiledsCopy&) = delete;

  // The target page a source page was inserted as.
  void MapPage(CPDF_Dictionary* pSourcePage, CPDF_Dictionary* pTargetPage) { m_Pages[pSourcePage] = pTargetPage; }

  // The new target control, or null when nothing was made.
  CPDF_FormControl* CopyControl(CPDF_FormControl* pSource);
  // The copy of a source object: indirect objects (and streams) become
  // indirect objects of the target, copied once.
  CPDF_Object* CloneObject(CPDF_Object* pSource);

  void CopyCommonProperties(CPDF_FormControl* pTarget, CPDF_FormControl* pSource);
  void CopyPushButton(CPDF_FormControl* pTarget, CPDF_FormControl* pSource);
  void CopyCheckBox(CPDF_FormControl* pTarget, CPDF_FormControl* pSource);
  void CopyRadioButton(CPDF_FormControl* pTarget, CPDF_FormControl* pSource);
  void CopyTextField(CPDF_FormControl* pTarget, CPDF_FormControl* pSource);
  void CopySignatureField(CPDF_FormControl* pTarget, CPDF_FormControl* pSource);
  void CopyComboBox(CPDF_FormControl* pTarget, CPDF_FormControl* pSource);
  void CopyListBox(CPDF_FormControl* pTarget, CPDF_FormControl* pSource);

 private:
  // Sets the copy of a source entry into the dictionary (a reference for
  // an indirect copy).
  void SetCopy(CPDF_Dictionary* pDict, const char* key, CPDF_Object* pSource);
  // The copy of the source widget's entry, when it has one.
  void CopyEntry(CPDF_Dictionary* pTarget, CPDF_Dictionary* pSource, const char* key);
  // The target field dictionary of the full name and type: the existing
  // field's, or a new one under its parents (made as needed).
  CPDF_Dictionary* FieldDictFor(const CFX_WideString& fullName);
  void CopyOptions(CPDF_FormControl* pTarget, CPDF_FormControl* pSource, bool bSelections);

  CPDF_Document* m_pTarget;
  CPDF_Document* m_pSource;
  CPDF_InterForm* m_pTargetForm;
  std::map<CPDF_Object*, CPDF_Object*> m_Copies;
  std::map<CPDF_Dictionary*, CPDF_Dictionary*> m_Pages;
};

// The values of copied text fields (by target field dictionary), applied
// at the did-insert of the page insertion.
std::map<CPDF_Dictionary*, CFX_WideString>& PendingFieldValues();
