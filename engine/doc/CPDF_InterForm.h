#pragma once
// The interactive form (AcroForm) of a document: its fields in tree order,
// their controls, calculation order, fonts and appearance defaults, reset,
// required-field checks and form data exchange (FDF).
//
// The field tree is read when something first needs it whole (the field
// list, a lookup by name, the calculation order, reset, export, import, a
// value change); until then FixPageFields makes only the fields of the
// page's widgets, each with all of its controls, so that opening a large
// form reads no more than the pages shown. Fields made that way keep their
// objects when the tree is read; one that turns out to share its full name
// with a field before it in the tree joins that field then, as it would
// have at a whole read.
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/doc/CPDF_DefaultAppearance.h"

class CFDF_Document;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_FormControl;
class CPDF_FormField;
class CPDF_FormNotify;

class CPDF_InterForm {
 public:
  // bGenerateAP: whether appearance streams should be made for fields; this
  // engine leaves appearances to the caller and only records the choice.
  explicit CPDF_InterForm(CPDF_Document* pDocument, BOOL bGenerateAP = FALSE);
  ~CPDF_InterForm();
  CPDF_InterForm(const CPDF_InterForm&) = delete;
  CPDF_InterForm& operator=(const CPDF_InterForm&) = delete;

  CPDF_Document* GetDocument() const { return m_pDocument; }
  CPDF_Dictionary* GetFormDict() const;
  BOOL IsGenerateAP() const { return m_bGenerateAP; }

  // NeedAppearances of the form dictionary.
  BOOL NeedConstructAP() const;
  void NeedConstructAP(BOOL bNeedAP);

  void SetFormNotify(CPDF_FormNotify* pNotify) { m_pFormNotify = pNotify; }
  CPDF_FormNotify* GetFormNotify() const { return m_pFormNotify; }

  // Fields in tree order. A name filter reaches the field of that full name
  // and the fields below it; an empty filter reaches every field.
  DWORD CountFields(const CFX_WideString& csFieldName = CFX_WideString()) const;
  // Whether the form has a field (CountFields() > 0), found without reading
  // the whole tree.
  BOOL HasFields() const;
  CPDF_FormField* GetField(DWORD index, const CFX_WideString& csFieldName = CFX_WideString()) const;
  CPDF_FormField* GetFieldByFullName(const CFX_WideString& csFullName) const;
  // The field of a field dictionary, of a widget dictionary, or of a
  // non-terminal dictionary's first terminal field below it; null when none.
  CPDF_FormField* GetFieldByDict(CPDF_Dictionary* pFieldDict) const;
  CPDF_FormControl* GetControlByDict(CPDF_Dictionary* pWidgetDict) const;
  // Whether the form holds the dictionary (as a field, a control or a node
  // of the tree read so far), looked up without reading anything.
  bool HoldsDict(const CPDF_Dictionary* pDict) const {
    return m_FieldMap.count(KeyOf(pDict)) || m_ControlMap.count(KeyOf(pDict)) || m_Visited.count(pDict);
  }
  // The document is about to let go of these objects (the widgets of a
  // page that left the view): the fields and controls made for them keep
  // their place, values and order and read their dictionaries again when
  // next used. Fields and controls are found by object number, so a
  // dictionary read again leads to the same field and control.
  void ReleaseDicts(const std::vector<DWORD>& objnums);
  DWORD CountControls() const;
  // Every control made so far, in the order made (every control of the
  // form once the tree is read), without reading any more of the tree; and
  // how often the form was read again (ReloadForm makes its controls anew).
  // Controls are never taken away but by a reload, so a caller that has
  // seen the first n of them and the same reload count has only the rest
  // to look at.
  const std::vector<CPDF_FormControl*>& GetMadeControls() const { return m_MadeControls; }
  DWORD GetReloadCount() const { return m_ReloadCount; }
  // Makes pWidgetDict a control of the field of pFieldDict (a new terminal
  // field when the form has none for it) and returns the control; an
  // existing control of the widget is returned as it is.
  CPDF_FormControl* AddControl(CPDF_Dictionary* pFieldDict, CPDF_Dictionary* pWidgetDict);
  // Adds every widget annotation of a page's Annots that the form does not
  // hold yet (its field: the widget itself when it has T or no Parent, else
  // its Parent). Without a form dictionary one is made, with Fields listing
  // every field. Before the field tree is read, the page's fields are made
  // with all their controls.
  void FixPageFields(CPDF_Dictionary* pPageDict);

  // Reads the whole field tree now (done on demand by everything that needs
  // it); whether that happened.
  void LoadFieldTree() const;
  BOOL IsFieldTreeLoaded() const { return m_bTreeLoaded; }

  // Calculation order (CO).
  int CountFieldsInCalculationOrder() const;
  CPDF_FormField* GetFieldInCalculationOrder(int index) const;
  int FindFieldInCalculationOrder(const CPDF_FormField* pField) const;

  // Fonts of the form's default resources (DR Font).
  DWORD CountFormFonts() const;
  CPDF_Dictionary* GetFormFont(DWORD index, CFX_ByteString& csNameTag) const;
  CPDF_Dictionary* GetFormFont(const CFX_ByteString& csNameTag) const;
  // Adds a font dictionary under a new tag (made from its BaseFont when the
  // tag is empty); FALSE without a form dictionary.
  BOOL AddFormFont(CPDF_Dictionary* pFont, CFX_ByteString& csNameTag);

  // DA and Q of the form.
  CPDF_DefaultAppearance GetDefaultAppearance() const;
  int GetFormAlignment() const;

  // Gives a field a new partial name (T). Refused for an empty name, a name
  // with ".", or a full name another field already has.
  BOOL ValidateFieldName(const CPDF_FormField* pField, const CFX_WideString& csNewName) const;
  BOOL RenameField(CPDF_FormField* pField, const CFX_WideString& csNewName);
  // Renames the field of a control (the control stays the same object).
  BOOL RenameControl(CPDF_FormControl*& pControl, const CFX_WideString& csNewName);

  // Whether a value, selection, check state or name was changed through
  // this form since it was made or the flag was last cleared.
  BOOL IsModified() const { return m_bModified; }
  void SetModified(BOOL bModified = TRUE) { m_bModified = bModified; }

  // The first field (of the list with bIncludeOrExclude, of all others
  // without it; all with no list) that is required and empty; null when none.
  CPDF_FormField* CheckRequiredFields(const std::vector<CPDF_FormField*>* fields = nullptr,
                                      BOOL bIncludeOrExclude = TRUE) const;

  // Reset to default values: every field, or the fields of the list
  // (bIncludeOrExclude) or all but those. With bNotify the reset is
  // bracketed by BeforeFormReset (a negative answer refuses it) and
  // AfterFormReset, and each field's change is notified.
  BOOL ResetForm(BOOL bNotify = FALSE);
  BOOL ResetForm(const std::vector<CPDF_FormField*>& fields, BOOL bIncludeOrExclude = TRUE, BOOL bNotify = FALSE);

  // FDF export: a new FDF document naming pdf_path (F: a plain string with
  // bSimpleFileSpec, else a file spec dictionary; left out when
  // empty) with the fields taken (the list with bIncludeOrExclude; every
  // field with no list) as a hierarchy of Kids with T and V: buttons write
  // their state name, list boxes with several selections an array, others
  // a text string. Push buttons, signatures, fields with NoExport and
  // required fields without a value are left out.
  std::unique_ptr<CFDF_Document> ExportToFDF(const CFX_WideString& pdf_path, BOOL bSimpleFileSpec = FALSE) const;
  std::unique_ptr<CFDF_Document> ExportToFDF(const CFX_WideString& pdf_path, const std::vector<CPDF_FormField*>& fields,
                                             BOOL bIncludeOrExclude = TRUE, BOOL bSimpleFileSpec = FALSE) const;
  // FDF import: the Fields of the FDF set the values of the fields with the
  // same full names. With bNotify the import is bracketed by
  // BeforeFormImportData (a negative answer refuses it) and
  // AfterFormImportData, and each value change is notified. FALSE without an
  // FDF dictionary or when refused.
  BOOL ImportFromFDF(const CFDF_Document* pFDF, BOOL bNotify = FALSE);

  // Reads the field tree again (after outside changes to it).
  void ReloadForm();

 private:
  friend class CPDF_FormField;
  void LoadFields();
  void LoadField(CPDF_Dictionary* pDict, int depth);
  CPDF_FormField* AddTerminalField(CPDF_Dictionary* pFieldDict);
  // Before the tree is read: the field of a page's widget, made with every
  // control of its dictionary when the form has none for it.
  void LoadWidgetField(CPDF_Dictionary* pWidgetDict);
  // A field made before the tree was read takes its place in tree order
  // when the read reaches it, or joins an earlier field of its full name.
  CPDF_FormField* PlaceEarlyField(CPDF_FormField* pField);
  CPDF_FormField* FindFieldByFullName(const CFX_WideString& csFullName) const;
  bool FieldTaken(const CPDF_FormField* pField, const std::vector<CPDF_FormField*>* fields,
                  BOOL bIncludeOrExclude) const;
  CPDF_FormField* AppendField(CPDF_Dictionary* pFieldDict);
  // Tree positions, in tree order, of the fields of a full name and
  // (bBelow) of those below it.
  std::vector<size_t> FieldsReached(const CFX_WideString& csFilter, bool bBelow = true) const;
  void DropNameIndex() const;

  // Indirect dictionaries are known by object number (the document may
  // read one again as a new object), direct ones by address.
  using DictKey = std::pair<DWORD, const CPDF_Dictionary*>;
  static DictKey KeyOf(const CPDF_Dictionary* pDict);

  CPDF_Document* m_pDocument;
  BOOL m_bGenerateAP;
  CPDF_FormNotify* m_pFormNotify = nullptr;
  BOOL m_bModified = FALSE;
  std::vector<std::unique_ptr<CPDF_FormField>> m_Fields;
  std::map<DictKey, CPDF_FormField*> m_FieldMap;      // field and widget dictionaries
  std::map<DictKey, CPDF_FormControl*> m_ControlMap;  // widget dictionaries
  std::map<const CPDF_Dictionary*, int> m_Visited;
  std::vector<CPDF_FormControl*> m_MadeControls;  // observed; owned by the fields
  DWORD m_ReloadCount = 0;
  // Full names and tree positions, sorted by name: built on the first
  // lookup by name, extended as fields are added, dropped by renames and
  // reloads (full names are read from the field tree, so outside changes
  // to it need ReloadForm, as for the field list itself).
  mutable std::multimap<CFX_WideString, size_t> m_NameIndex;
  mutable bool m_bNameIndexBuilt = false;
  size_t m_NodeCount = 0;
  bool m_bTreeLoaded = false;
  // While the tree is read: the fields made before it, not placed yet.
  std::map<CPDF_FormField*, std::unique_ptr<CPDF_FormField>> m_Unplaced;
  // Fields made before the tree was read that joined another field of
  // their name: kept, as their callers may still hold them.
  std::vector<std::unique_ptr<CPDF_FormField>> m_MergedFields;
};
