#pragma once

// The script object "Field": one form field of the document, or one widget
// of it, by full name. It keeps only the name and a widget index and looks
// the fields up again on every access; changes need the document's
// permission to fill in forms and, in delay mode, wait in the Document
// object's list until the object leaves delay mode.

#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"
#include "text/appearance/PWL_Color.h"

class CPDF_FormControl;
class CPDF_FormField;
class CPDF_InterForm;
class CPDF_Stream;
class CReader_InterForm;
class Document;
class IPDE_PEDocument;

using CJS_WideStringArray = std::vector<CFX_WideString>;

// Which Field property a postponed change sets.
enum FieldPropertyKind {
  FP_ALIGNMENT = 0,
  FP_BORDERSTYLE,
  FP_BUTTONALIGNX,
  FP_BUTTONALIGNY,
  FP_BUTTONFITBOUNDS,
  FP_BUTTONPOSITION,
  FP_BUTTONSCALEHOW,
  FP_BUTTONSCALEWHEN,
  FP_CALCORDERINDEX,
  FP_CHARLIMIT,
  FP_COMB,
  FP_COMMITONSELCHANGE,
  FP_CURRENTVALUEINDICES,
  FP_DEFAULTVALUE,
  FP_DONOTSCROLL,
  FP_DISPLAY,
  FP_FILLCOLOR,
  FP_HIDDEN,
  FP_HIGHLIGHT,
  FP_LINEWIDTH,
  FP_MULTILINE,
  FP_MULTIPLESELECTION,
  FP_PASSWORD,
  FP_RECT,
  FP_RICHTEXT,
  FP_RICHVALUE,
  FP_ROTATION,
  FP_STROKECOLOR,
  FP_STYLE,
  FP_TEXTCOLOR,
  FP_TEXTFONT,
  FP_TEXTSIZE,
  FP_USERNAME,
  FP_VALUE,
};

// One postponed change: the value sits in the slot its kind names.
struct DelayedFieldChange {
  CFX_WideString sFieldName;
  int nControlIndex = -1;
  FieldPropertyKind eProp = FP_ALIGNMENT;
  int32_t num = 0;
  bool b = false;
  CFX_ByteString string;
  CFX_WideString widestring;
  CFX_FloatRect rect;
  PWL_Color color;
  std::vector<int32_t> wordarray;
  CJS_WideStringArray widestringarray;
};

// The static setters of the properties whose changes are applied to the
// form by kind: Apply<Name>(document, field name, widget index, value),
// each working without a Field object, so that a postponed change can be
// applied after the object that made it is gone.
#define FIELD_KIND_SETTERS(X)                                        \
  X(Alignment, FP_ALIGNMENT, CFX_ByteString, string)                 \
  X(BorderStyle, FP_BORDERSTYLE, CFX_ByteString, string)             \
  X(ButtonAlignX, FP_BUTTONALIGNX, int32_t, num)                     \
  X(ButtonAlignY, FP_BUTTONALIGNY, int32_t, num)                     \
  X(ButtonFitBounds, FP_BUTTONFITBOUNDS, bool, b)                    \
  X(ButtonPosition, FP_BUTTONPOSITION, int32_t, num)                 \
  X(ButtonScaleHow, FP_BUTTONSCALEHOW, int32_t, num)                 \
  X(ButtonScaleWhen, FP_BUTTONSCALEWHEN, int32_t, num)               \
  X(CalcOrderIndex, FP_CALCORDERINDEX, int32_t, num)                 \
  X(CharLimit, FP_CHARLIMIT, int32_t, num)                           \
  X(Comb, FP_COMB, bool, b)                                          \
  X(CommitOnSelChange, FP_COMMITONSELCHANGE, bool, b)                \
  X(DoNotScroll, FP_DONOTSCROLL, bool, b)                            \
  X(Display, FP_DISPLAY, int32_t, num)                               \
  X(FillColor, FP_FILLCOLOR, PWL_Color, color)                       \
  X(Hidden, FP_HIDDEN, bool, b)                                      \
  X(Highlight, FP_HIGHLIGHT, CFX_ByteString, string)                 \
  X(LineWidth, FP_LINEWIDTH, int32_t, num)                           \
  X(Multiline, FP_MULTILINE, bool, b)                                \
  X(MultipleSelection, FP_MULTIPLESELECTION, bool, b)                \
  X(Password, FP_PASSWORD, bool, b)                                  \
  X(Rect, FP_RECT, CFX_FloatRect, rect)                              \
  X(RichText, FP_RICHTEXT, bool, b)                                  \
  X(Rotation, FP_ROTATION, int32_t, num)                             \
  X(StrokeColor, FP_STROKECOLOR, PWL_Color, color)                   \
  X(Style, FP_STYLE, CFX_ByteString, string)                         \
  X(TextColor, FP_TEXTCOLOR, PWL_Color, color)                       \
  X(TextFont, FP_TEXTFONT, CFX_ByteString, string)                   \
  X(TextSize, FP_TEXTSIZE, int32_t, num)                             \
  X(UserName, FP_USERNAME, CFX_WideString, widestring)

// A trailing ".N" widget index split off a name: T.0 and "T. 0" give T
// and 0, T.3abc gives T and 3; T.x, T.00 and "T. 5" keep the whole name
// with -1.
// The controls a change reaches: every control of the field, or the one
// the widget index selects (none when it selects nothing).
std::vector<CPDF_FormControl*> TargetControls(CPDF_FormField* pField, int nControlIndex);

void SplitWidgetIndex(const CFX_WideString& name, CFX_WideString& base, int& index);

// Places the widget of a field that Document.addField makes: the rectangle
// (at least one point wide and high) is turned by the page's and the view's
// rotation into page space and handed to the application's field-creation
// service, which makes the field; nothing is made without the page, the
// form or the service.
void CreateNewFieldWidget(IPDE_PEDocument* pDoc, int nPageIndex, int nFieldType, const CFX_WideString& name,
                          CFX_FloatRect rect);

class CJS_Field : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  // Defines the class and makes the runtime's one unbound Field object.
  static int Init(CJS_Runtime* pRuntime);
};

class Field : public CJS_EmbedObj {
 public:
  explicit Field(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}

  // Binds the object to the name (a trailing widget index split off when
  // no field has the whole name); false when nothing matches.
  bool BindField(Document* pDocument, const CFX_WideString& fieldName);
  const CFX_WideString& GetFieldName() const { return m_FieldName; }
  int GetWidgetIndex() const { return m_nFormControlIndex; }
  Document* GetDocumentObject() const { return m_pJSDoc; }

  static void CollectFormFields(IPDE_PEDocument* pDoc, const CFX_WideString& name,
                                std::vector<CPDF_FormField*>& fields);
  static CPDF_InterForm* GetInterForm(IPDE_PEDocument* pDoc);
  static CReader_InterForm* GetFormHandler(IPDE_PEDocument* pDoc);
  void MatchingFields(std::vector<CPDF_FormField*>& fields) const;
  CPDF_FormControl* GetTargetControl(CPDF_FormField* pField) const;
  // The first field of the name when it is of one of the types (of any
  // type for none), else null.
  CPDF_FormField* FirstField(std::initializer_list<int> types = {}) const;
  // That field's target control (and the field into *ppField).
  CPDF_FormControl* FirstControl(std::initializer_list<int> types = {},
                                 CPDF_FormField** ppField = nullptr) const;

  // The refresh after a change.
  static void UpdateFieldAppearance(IPDE_PEDocument* pDoc, CPDF_FormField* pField, bool bChangeMark,
                                    bool bRegenerate, bool bRepaint, bool bValueChanged);
  static void UpdateWidgetAppearance(IPDE_PEDocument* pDoc, CPDF_FormControl* pControl, bool bChangeMark,
                                     bool bRegenerate, bool bRepaint);

  void SetDelayMode(bool bDelay);
  static void ApplyPostponedChange(IPDE_PEDocument* pDoc, const DelayedFieldChange& change);

  // Static setters: they work on the form without a Field object.
  static void ApplyValue(IPDE_PEDocument* pDoc, const CFX_WideString& name, int nControlIndex,
                         const CJS_WideStringArray& values);
  static void ApplyDefaultValue(IPDE_PEDocument* pDoc, const CFX_WideString& name, int nControlIndex,
                                const CFX_WideString& value);
  static void ApplyCurrentValueIndices(IPDE_PEDocument* pDoc, const CFX_WideString& name, int nControlIndex,
                                       const std::vector<int32_t>& indices);
  // Whether some option's display text is the text, code unit for code unit.
  static bool HasOptionLabel(CPDF_FormField* pField, const CFX_WideString& label);
#define FIELD_DECLARE_SETTER(Name, kind, Type, slot) \
  static void Apply##Name(IPDE_PEDocument* pDoc, const CFX_WideString& name, int nControlIndex, const Type& value);
  FIELD_KIND_SETTERS(FIELD_DECLARE_SETTER)
#undef FIELD_DECLARE_SETTER

  // Members.
  bool doc(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool delay(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool value(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool valueAsString(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool defaultValue(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool currentValueIndices(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool exportValues(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool numItems(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool name(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool type(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool readonly(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool required(CJS_Value& value, CFX_WideString& error, bool bPut);
  // Appearance, flags and widgets (js/form/CJS_Field_appearance.cpp).
  bool hidden(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool display(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool print(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool textColor(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool fillColor(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool strokeColor(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool lineWidth(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool borderStyle(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool rect(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool userName(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool charLimit(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool comb(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool multiline(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool password(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool doNotScroll(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool richText(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool commitOnSelChange(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool multipleSelection(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool isBoxChecked(JSCallArguments& args, CFX_WideString& error);
  bool checkThisBox(JSCallArguments& args, CFX_WideString& error);
  bool getArray(JSCallArguments& args, CFX_WideString& error);
  // The appearance kinds of a change, applied to every field of its name.
  static void ApplyAppearanceChange(IPDE_PEDocument* pDoc, const DelayedFieldChange& change);
  bool defaultStyle(CJS_Value& value, CFX_WideString& error, bool bPut) { return false; }
  bool richValue(CJS_Value& value, CFX_WideString& error, bool bPut) { return true; }
  bool submitName(CJS_Value& value, CFX_WideString& error, bool bPut) { return true; }
  bool source(CJS_Value& value, CFX_WideString& error, bool bPut) {
    if (!bPut)
      value.SetNull();
    return true;
  }
  // Text layout, fonts, calculation order, buttons, default checks,
  // actions, focus and pages (js/form/CJS_Field_buttons.cpp).
  bool alignment(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool highlight(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool rotation(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool style(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool textFont(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool textSize(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool calcOrderIndex(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool buttonAlignX(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool buttonAlignY(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool buttonFitBounds(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool buttonPosition(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool buttonScaleHow(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool buttonScaleWhen(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool doNotSpellCheck(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool editable(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool fileSelect(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool radiosInUnison(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool page(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool buttonGetCaption(JSCallArguments& args, CFX_WideString& error);
  bool buttonGetIcon(JSCallArguments& args, CFX_WideString& error);
  bool buttonImportIcon(JSCallArguments& args, CFX_WideString& error);
  bool buttonSetCaption(JSCallArguments& args, CFX_WideString& error);
  bool buttonSetIcon(JSCallArguments& args, CFX_WideString& error);
  bool defaultIsChecked(JSCallArguments& args, CFX_WideString& error);
  bool isDefaultChecked(JSCallArguments& args, CFX_WideString& error);
  bool setAction(JSCallArguments& args, CFX_WideString& error);
  bool setFocus(JSCallArguments& args, CFX_WideString& error);
  bool browseForFileToSubmit(JSCallArguments& args, CFX_WideString& error);
  // The layout, font, order and button kinds of a change on one field;
  // whether it changed something.
  static bool ApplyControlKinds(IPDE_PEDocument* pDoc, CPDF_FormField* pField, const DelayedFieldChange& change);

  bool getItemAt(JSCallArguments& args, CFX_WideString& error);
  bool insertItemAt(JSCallArguments& args, CFX_WideString& error);
  bool setItems(JSCallArguments& args, CFX_WideString& error);
  bool clearItems(JSCallArguments& args, CFX_WideString& error);
  bool deleteItemAt(JSCallArguments& args, CFX_WideString& error);
  bool getLock(JSCallArguments& args, CFX_WideString& error) { return false; }
  bool Succeed(JSCallArguments& args, CFX_WideString& error) { return true; }

 private:
  bool IsXFA() const;
  void PostponeChange(DelayedFieldChange change);
  // A setter: postponed in delay mode, else applied.
  bool SetOrPostpone(DelayedFieldChange change);
  // The same for a change of one kind with its value in the slot.
  template <typename T, typename V>
  bool SetChange(FieldPropertyKind kind, T DelayedFieldChange::*pSlot, V&& value) {
    DelayedFieldChange change;
    change.eProp = kind;
    change.*pSlot = std::forward<V>(value);
    return SetOrPostpone(std::move(change));
  }
  bool TextKind(CJS_Value& vp, bool bPut, FieldPropertyKind kind);
  bool NumberKind(CJS_Value& vp, bool bPut, FieldPropertyKind kind);
  bool ButtonProperty(CJS_Value& vp, bool bPut, FieldPropertyKind kind);
  // textColor, fillColor, strokeColor (which 0, 1, 2): read, or an array set.
  bool ColorProperty(CJS_Value& vp, bool bPut, int which, FieldPropertyKind kind);
  bool DirectFlag(CJS_Value& vp, bool bPut, DWORD flag, std::initializer_list<int> types, bool bFirstOnly,
                  bool bOnlyWhenChanged);
  bool SetButtonIcon(CPDF_FormField* pField, CPDF_Stream* pStream, int face);
  // The page index of a control's widget; -1 when it lies on no page.
  static int ControlPageIndex(IPDE_PEDocument* pDoc, CPDF_FormControl* pControl);
  bool FlagProperty(CJS_Value& vp, bool bPut, FieldPropertyKind kind, DWORD flag, int nType, int nType2);

  Document* m_pJSDoc = nullptr;
  IPDE_PEDocument* m_pDocument = nullptr;
  CFX_WideString m_FieldName;
  int m_nFormControlIndex = -1;
  bool m_bCanSet = false;
  bool m_bDelay = false;
};
