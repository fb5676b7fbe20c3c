#pragma once

// The editor object of one widget annotation of an interactive form: the
// field and control behind it, the control's colours, fonts, captions and
// actions, renaming, the hover hint, two change counters, and the
// regeneration of its appearance streams after every change of value or
// look (the writers of forms/widget_appearance.h). Made by the widget
// handler when a page's annotations are loaded and known to the form
// object by its control.

#include <map>

#include "annot/framework/CPDE_Annot.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/doc/CPDF_Action.h"
#include "platform/win_window_types.h"

class CBF_InterForm;
class CPDF_FormControl;
class CPDF_FormField;
class CPDF_InterForm;
class IBaseForm;
class IPDE_PEDocument;
class IPopup_Hint;
struct FieldActionData;

class CBF_Widget : public CPDE_Annot {
 public:
  CBF_Widget(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage, CBF_InterForm* pForm, IBaseForm* pModule);
  ~CBF_Widget() override;

  // CReader_Annot / CPDE_Annot:
  // "PushButton", "CheckBox", "RadioButton", "ComboBox", "ListBox",
  // "TextField", "Signature"; empty for an unknown kind.
  CFX_ByteString GetKindName() override;
  int GetAnnotKind() override { return 3; }
  // Widgets get no generated "NM".
  void EnsureName() override {}
  CPDF_Action GetTriggerAction(int nTrigger) override { return GetAAction(nTrigger); }
  int HasAppearance() override;
  int DrawAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nMode,
                     const CPDF_RenderOptions* pOptions) override;
  void ResetAppearance() override { UpdateAppearance(); }
  // A stream of that object number is used by more than this widget.
  int IsReserved37(DWORD objnum) override { return IsAppearanceStreamShared(objnum); }
  int IsAppearanceStreamShared(DWORD objnum);
  // 1 for two radio buttons of one field.
  virtual int IsSameRadioGroup(CReader_Annot* pOther);

  CBF_InterForm* GetInterForm() const { return m_pForm; }
  IBaseForm* GetFormModule() const { return m_pModule; }
  IPDE_PEDocument* GetDocument() const { return m_pDocument; }
  CPDF_FormControl* GetFormControl();
  CPDF_FormField* GetFormField();
  // The widget in its own appearance space: the rectangle turned by the
  // stored rotation, the matrix that turns it onto the page and the area
  // inside the border.
  CFX_FloatRect GetRotatedRect();
  CFX_Matrix GetMatrix();
  CFX_FloatRect GetClientRect();

  // Field kind: 1 push button, 2 check box, 3 radio button, 4 combo box,
  // 5 list box, 6 text field (rich text and file select too), 7 signature,
  // 0 none.
  int GetFieldType();
  int GetFieldFlags();
  int IsReadOnly() { return (GetFieldFlags() & 0x1) != 0; }
  int IsMultiLine() { return (GetFieldFlags() & 0x1000) != 0; }
  int IsPassword() { return (GetFieldFlags() & 0x2000) != 0; }
  int IsRichText() { return (GetFieldFlags() & 0x2000000) != 0; }
  CFX_WideString GetValue();
  int GetMaxLen();
  int CountOptions();
  CFX_WideString GetOptionLabel(int index);
  CFX_WideString GetOptionValue(int index);
  int GetSelectedIndex(int n);
  int IsOptionSelected(int index);
  int CountSelectedItems();
  int SetOptionSelection(int index, int bSelected, int bNotify);
  int ClearSelection(int bNotify);
  int GetTopVisibleIndex();
  void SetTopVisibleIndex(int index);
  int IsChecked();
  int GetAlignment();

  // Line feeds go; a run of carriage returns keeps its empty lines.
  void SetValue(const CFX_WideString& value, int bNotify, const CFX_ByteString* pRichText = nullptr);
  void SetCheck(int bChecked, int bNotify);

  int GetRotate();
  void SetRotation(int nDegrees);
  // COLORREF 0x00BBGGRR; false without the entry.
  bool GetFillColor(COLORREF& color);
  bool GetBorderColor(COLORREF& color);
  bool HasBorderColor();
  bool HasFillColor();
  bool GetTextColor(COLORREF& color);
  void GetDAFontName(CFX_ByteString& name);
  void GetFontName(CFX_ByteString& name);
  float GetFontSize();

  // Triggers of the engine's numbering: 0-9 the widget's own (3 falls back
  // to "A"), 12-15 the field's (else the widget's).
  CPDF_Action GetAAction(int nTrigger);
  int HasAAction(int nTrigger);
  int DoAAction(int nTrigger, FieldActionData* pData, IPDE_PageView* pPageView);

  void GetFieldFullName(CFX_WideString& name);
  void GetAlternateName(CFX_WideString& name);
  // Refused (silently) for the full name of a signature field.
  int SetFieldName(const CFX_WideString& name);

  // Regeneration of the appearance streams.
  void ResetAppearance(const CFX_WideString* pValue, int bValueChanged);
  void UpdateAppearance();
  int OnFormat(CFX_WideString& value, int nFlags, int& bFormatted);
  void ResetFieldAppearance(int bValueChanged);
  void UpdateField();
  // Mode 0 normal, 1 rollover, 2 down.
  int IsWidgetAppearanceValid(int nMode);
  int GetAppearanceAge() const { return m_nAppearanceAge; }
  int GetValueAge() const { return m_nValueAge; }

  void ResetPushButtonAppearance();
  void ResetCheckBoxAppearance();
  void ResetRadioButtonAppearance();
  void ResetComboBoxAppearance(const CFX_WideString* pValue, int bValueChanged);
  void ResetListBoxAppearance();
  void ResetTextFieldAppearance(const CFX_WideString* pValue, int bValueChanged);
  void ResetSignatureAppearance();

  // The field highlight over the widget (highlighting on and the document
  // lets the user fill in the form): the required colour for a required
  // field, the highlight colour otherwise. `pMatrix` maps page space onto
  // the device (null: the page view's mapping).
  void DrawHighlight(CFX_RenderDevice* pDevice, HDC hDC, IPDE_PageView* pPageView,
                     const CFX_Matrix* pMatrix = nullptr);

  void ShowHint(HWND hOwner, const POINT& point, const CFX_WideString& text);
  void ReleaseHint();

  // Field-change hooks of the form object; nothing to do here.
  void OnFieldValueChanged(PDE_Value value) { (void)value; }

 private:
  IBaseForm* m_pModule;
  CBF_InterForm* m_pForm;
  IPDE_PEDocument* m_pDocument;
  int m_nAppearanceAge = 0;
  int m_nValueAge = 0;
  IPopup_Hint* m_pHint = nullptr;
  // Objects the widget owns, released with it.
  std::map<void*, void (*)(void*)> m_Owned;
};
