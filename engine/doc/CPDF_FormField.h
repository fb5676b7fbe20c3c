#pragma once
// A terminal form field: type, flags, names, value, options, selection,
// check states and its controls (widgets). Changes made with bNotify go
// through the form's CPDF_FormNotify.
#include <memory>
#include <vector>
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/doc/CPDF_AAction.h"
#include "engine/doc/CPDF_DefaultAppearance.h"

class CPDF_Dictionary;
class CPDF_FormControl;
class CPDF_FormNotify;
class CPDF_InterForm;
class CPDF_Object;

// Field kinds as the form layer counts them.
enum FIELDTYPE {
  FIELDTYPE_UNKNOWN = 0,
  FIELDTYPE_PUSHBUTTON = 1,
  FIELDTYPE_CHECKBOX = 2,
  FIELDTYPE_RADIOBUTTON = 3,
  FIELDTYPE_COMBOBOX = 4,
  FIELDTYPE_LISTBOX = 5,
  FIELDTYPE_TEXTFIELD = 6,
  FIELDTYPE_SIGNATURE = 7,
};

// Field flags (Ff).
#define FORMFIELD_READONLY 0x01
#define FORMFIELD_REQUIRED 0x02
#define FORMFIELD_NOEXPORT 0x04
#define FORMTEXT_MULTILINE 0x1000
#define FORMTEXT_PASSWORD 0x2000
#define FORMBUTTON_NOTOGGLEOFF 0x4000
#define FORMBUTTON_RADIO 0x8000
#define FORMBUTTON_PUSHBUTTON 0x10000
#define FORMTEXT_FILESELECT 0x100000
#define FORMTEXT_DONOTSPELLCHECK 0x400000
#define FORMTEXT_DONOTSCROLL 0x800000
#define FORMTEXT_COMB 0x1000000
#define FORMBUTTON_RADIOSINUNISON 0x2000000
#define FORMTEXT_RICHTEXT 0x2000000
#define FORMCOMBO_COMBO 0x20000
#define FORMCOMBO_EDIT 0x40000
#define FORMLIST_SORT 0x80000
#define FORMLIST_MULTISELECT 0x200000
#define FORMCOMBO_COMMITONSELCHANGE 0x4000000

class CPDF_FormField {
 public:
  // The field's own type.
  enum Type { Unknown = 0, PushButton, RadioButton, CheckBox, Text, RichText, File, ListBox, ComboBox, Sign };

  CPDF_FormField(CPDF_InterForm* pForm, CPDF_Dictionary* pDict);
  ~CPDF_FormField();
  CPDF_FormField(const CPDF_FormField&) = delete;
  CPDF_FormField& operator=(const CPDF_FormField&) = delete;

  CPDF_InterForm* GetInterForm() const { return m_pForm; }
  // The field dictionary; one the document let go of (the page of its
  // widget gave it back, see CPDF_InterForm::ReleaseDicts) is read again.
  CPDF_Dictionary* GetFieldDict() const { return m_pDict ? m_pDict : ResolveDict(); }
  // Its object number; 0 for a direct dictionary.
  DWORD GetFieldObjNum() const { return m_DictObjNum; }

  // Partial names T joined with "." from the top (nameless levels skipped).
  CFX_WideString GetFullName() const;
  CFX_WideString GetAlternateName() const;  // TU
  CFX_WideString GetMappingName() const;    // TM

  Type GetType() const;
  // FIELDTYPE_* of the field.
  int GetFieldType() const;
  // Ff, inherited.
  DWORD GetFieldFlags() const;
  DWORD GetFlags() const { return GetFieldFlags(); }
  // An inheritable entry (the field's own or an ancestor's); null when none.
  CPDF_Object* GetFieldAttr(const char* key) const;

  // Value: the text of V for text fields and combo boxes (a stream is read
  // as text; an array gives its first element), the first selected option
  // value for list boxes, the state name of V for check boxes and radio
  // buttons, empty for push buttons and signatures.
  CFX_WideString GetValue() const;
  CFX_WideString GetDefaultValue() const;
  // Sets the value: text for text fields and combo boxes, the option to
  // select for list boxes, the state (on-state name or export value, "Off"
  // or empty for none) for check boxes and radio buttons. FALSE when a
  // notification refused it or the field holds no value.
  BOOL SetValue(const CFX_WideString& value, BOOL bNotify = FALSE);
  // Back to the default value.
  BOOL ResetField(BOOL bNotify = FALSE);

  int GetMaxLen() const;
  // Q of the field (inherited), else of the form.
  int GetFieldAlignment() const;
  CPDF_DefaultAppearance GetDefaultAppearance() const;
  CFX_WideString GetDefaultStyle() const;     // DS
  CFX_WideString GetRichTextString() const;   // RV
  CPDF_AAction GetAdditionalAction() const;
  int GetTopVisibleIndex() const;              // TI

  // Options (Opt): a string is label and value; a pair is [export display].
  int CountOptions() const;
  CFX_WideString GetOptionLabel(int index) const;
  CFX_WideString GetOptionValue(int index) const;
  int FindOption(const CFX_WideString& csOptValue) const;
  int FindOptionValue(const CFX_WideString& csOptValue) const { return FindOption(csOptValue); }

  // Selection of list and combo boxes: from I when present, else V matched
  // against the option values.
  int CountSelectedItems() const;
  int GetSelectedIndex(int index) const;
  BOOL IsItemSelected(int index) const;
  BOOL IsItemDefaultSelected(int index) const;
  BOOL SetItemSelection(int index, BOOL bSelected, BOOL bNotify = FALSE);
  BOOL ClearSelection(BOOL bNotify = FALSE);

  // Controls.
  int CountControls() const { return static_cast<int>(m_Controls.size()); }
  CPDF_FormControl* GetControl(int index) const;
  int GetControlIndex(const CPDF_FormControl* pControl) const;
  // Checks or unchecks a control of a check box or radio button; radio
  // buttons lose the other controls' check (unless they share the on state
  // in unison). V follows.
  BOOL CheckControl(int iControlIndex, BOOL bChecked, BOOL bNotify = FALSE);
  int CountCheckedControls() const;

 private:
  friend class CPDF_InterForm;
  CPDF_FormControl* AddControl(CPDF_Dictionary* pWidgetDict);
  // A value change needs the whole form: reads its field tree, and answers
  // the field this one joined then (null when it stays itself).
  CPDF_FormField* WholeFormField();
  CPDF_FormNotify* GetNotify() const;
  void MarkModified();
  BOOL SetTextValue(const CFX_WideString& value, BOOL bNotify);
  BOOL SetSelection(const std::vector<int>& indices, BOOL bNotify);
  void WriteSelection(const std::vector<int>& indices);
  std::vector<int> ReadSelection(BOOL bDefault) const;

  CPDF_Dictionary* ResolveDict() const;

  CPDF_InterForm* m_pForm;
  // Null after a release until the next use reads it again.
  mutable CPDF_Dictionary* m_pDict;
  DWORD m_DictObjNum;
  std::vector<std::unique_ptr<CPDF_FormControl>> m_Controls;
  // The field of the same full name this one joined when the field tree
  // was read (it was made with its page before that).
  CPDF_FormField* m_pJoined = nullptr;
};
