#pragma once

// The form model of one open document: the engine's interactive form of
// its PDF, with this object as the form's notification sink. Field scripts
// (keystroke commit, validation, calculation, format) run through the
// document's script runtime when it has one; the widgets of changed fields
// get new appearances and are repainted. Keeps the map from the engine's
// form controls to the widget objects, runs the Hide and ResetForm actions
// and builds push-button icons from image files. Installed on the document
// as its form handler by the forms module.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "api/CReader_InterForm.h"
#include "engine/core/CFX_WideString.h"
#include "engine/doc/CPDF_FormNotify.h"

class CBF_Widget;
class CPDF_Action;
class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_FormControl;
class CPDF_FormField;
class CPDF_InterForm;
class CPDF_Object;
class CPDF_Stream;
class IBaseForm;
class IBF_FormNotify;
class IJS_Runtime;
class IPDE_PEDocument;

class CBF_InterForm : public CPDF_FormNotify, public CReader_InterForm {
 public:
  CBF_InterForm(IBaseForm* pModule, IPDE_PEDocument* pDoc, IBF_FormNotify* pNotify);
  ~CBF_InterForm() override;
  CBF_InterForm(const CBF_InterForm&) = delete;
  CBF_InterForm& operator=(const CBF_InterForm&) = delete;

  // CPDF_FormNotify:
  int BeforeValueChange(CPDF_FormField* pField, CFX_WideString& value) override;
  int AfterValueChange(CPDF_FormField* pField) override;
  int BeforeSelectionChange(CPDF_FormField* pField, CFX_WideString& value) override;
  int AfterSelectionChange(CPDF_FormField* pField) override;
  int AfterCheckedStatusChange(CPDF_FormField* pField, const std::vector<BYTE>& states) override;
  int BeforeFormReset(CPDF_InterForm* pForm) override;
  int AfterFormReset(CPDF_InterForm* pForm) override;
  int BeforeFormImportData(CPDF_InterForm* pForm) override;
  int AfterFormImportData(CPDF_InterForm* pForm) override;
  PDE_Value OnReserved10(PDE_Value a, PDE_Value b, PDE_Value c);

  // CReader_InterForm:
  void Release() override { delete this; }
  CPDF_InterForm* GetInterForm() override { return m_pInterForm.get(); }
  int ImportAnnotsFromFDFFile(const CFX_WideString& path) override;
  void SetCalculateEnabled(int bEnabled) override { m_bCalculate = bEnabled ? 1 : 0; }
  int IsCalculateEnabled() override { return m_bCalculate; }
  int IsHighlightOn() override;
  int GetHighlightColor() override;
  void LoadPageWidgets(CPDF_Dictionary* pPageDict) override;

  IPDE_PEDocument* GetDocument() const { return m_pDocument; }
  IBaseForm* GetFormModule() const { return m_pModule; }

  // Widgets.
  CBF_Widget* GetWidget(CPDF_FormControl* pControl);
  void GetWidgets(CPDF_FormField* pField, std::vector<CBF_Widget*>& widgets);
  void GetWidgetsByName(const CFX_WideString& name, std::vector<CBF_Widget*>& widgets);
  void SetWidget(CPDF_FormControl* pControl, CBF_Widget* pWidget);
  void RemoveWidget(CPDF_FormControl* pControl);
  int RenameControl(CPDF_FormControl*& pControl, const CFX_WideString& name);

  // Field scripts. `bRc` keeps its value without a script.
  void OnKeyStrokeCommit(CPDF_FormField* pField, const CFX_WideString& value, int& bRc);
  void OnValidate(CPDF_FormField* pField, CFX_WideString& value, int& bRc);
  void OnCalculate(CPDF_FormField* pSource);
  // The field's display value after its format script (`bFormatted` 1 when
  // a script made it).
  void OnFormat(CFX_WideString& text, CPDF_FormField* pField, int nCommitKey, int& bFormatted);

  // Appearances.
  void ResetFieldAppearance(CPDF_FormField* pField, const CFX_WideString* pValue, int bValueChanged);
  void UpdateField(CPDF_FormField* pField);
  void LoadFieldWidgets(CPDF_FormField* pField, PDE_Value hook);
  void LoadAllWidgets();
  void RefreshAllFields();

  // Actions.
  void GetFieldsFromObjects(const std::vector<CPDF_Object*>& objects, std::vector<CPDF_FormField*>& fields);
  int DoHideAction(const CPDF_Action& action);
  int DoResetFormAction(const CPDF_Action& action);

 private:
  // Keystroke commit, then validation: 1 accepted, -1 refused.
  int CommitAndValidate(CPDF_FormField* pField, CFX_WideString& value);

  // The calculation guard: a reset, an import or a calculation that runs.
  int m_nCalculationGuard = 0;
  IPDE_PEDocument* m_pDocument;
  IBaseForm* m_pModule;
  std::unique_ptr<CPDF_InterForm> m_pInterForm;
  std::map<CPDF_FormControl*, CBF_Widget*> m_Widgets;
  std::set<CPDF_FormField*> m_Refreshing;
  int m_bCalculate = 1;
  IBF_FormNotify* m_pFormNotify;
};

// The formatted display value of a field: its value (for a combo box with
// a selection, the selected option's label), or what its format script
// made of it when a runtime is given (then `bFormatted` is 1).
void FormatFieldValue(CFX_WideString& text, IJS_Runtime* pRuntime, CPDF_FormField* pField, int nCommitKey,
                      int& bFormatted, IPDE_PEDocument* pDoc);
// The index of the page whose "Annots" holds the dictionary; -1 when none.
int FindAnnotPageIndex(CPDF_Document* pDoc, CPDF_Dictionary* pAnnotDict);
// A form XObject of the document that draws the image file centred on its
// origin (the push-button icon); null when the file is no image.
CPDF_Stream* CreateIconFormFromImage(CPDF_Document* pDoc, const CFX_WideString& path);
