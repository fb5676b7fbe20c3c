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
#include <string>
#include <vector>

#include "api/CReader_InterForm.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "api/IBF_FormNotify.h"
#include "engine/doc/CPDF_FormNotify.h"

class CBF_Widget;
class ScopedAppearanceUseCounts;
class CXML_Element;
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
class IJS_Runtime;
class IPDE_PEDocument;

class CBF_InterForm : public CPDF_FormNotify, public CReader_InterForm {
 public:
  CBF_InterForm(IBaseForm* pModule, IPDE_PEDocument* pDoc, IBF_FormNotify* pNotify);
  ~CBF_InterForm() override;
  CBF_InterForm(const CBF_InterForm&) = delete;
  CBF_InterForm& operator=(const CBF_InterForm&) = delete;

  // Tells the form's listener that field values changed (a typed value the
  // filler wrote without the engine's notification).
  void NotifyFormChanged() {
    if (m_pFormNotify) m_pFormNotify->OnFormChanged(this);
  }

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
  int ImportFromFDFFile(const CFX_WideString& path) override { return ImportFromFDFFile(path, 1); }
  int ImportFromXFDFFile(const CFX_WideString& path) override;
  void SetCalculateEnabled(int bEnabled) override { m_bCalculate = bEnabled ? 1 : 0; }
  int IsCalculateEnabled() override { return m_bCalculate; }
  int IsHighlightOn() override;
  int GetHighlightColor() override;
  void LoadPageWidgets(CPDF_Dictionary* pPageDict) override;
  // A page's widgets made and their appearances regenerated as the
  // document asks count the appearance streams' uses once, at the first
  // page, for every later one too.
  void OnPageAnnotsLoading(int bStart) override;
  // For document scripts (forms/CBF_InterFormScripts.cpp).
  void RefreshField(CPDF_FormField* pField, int bRegenerate, int bRepaint, int bValueChanged) override;
  void RefreshControl(CPDF_FormControl* pControl, int bRegenerate, int bRepaint) override;
  void GetWidgetsByFieldName(const CFX_WideString& name, std::vector<CReader_Annot*>& widgets) override;
  int RemoveFieldsByName(const CFX_WideString& name) override;
  int ExportFieldsToFDF(const CFX_WideString& path, const std::vector<CPDF_FormField*>& fields, int bInclude) override {
    return ExportFieldsToFDFFile(path, fields, bInclude);
  }
  int ImportFDF(const CFX_WideString& path, int bNotify) override { return ImportFromFDFFile(path, bNotify); }
  int SubmitFormData(int nFormat, const CFX_WideString& url, const std::vector<CPDF_FormField*>& fields, int bInclude,
                     int bUrlEncode, CFX_ByteString& reply, const CFX_ByteString& token) override;
  int SubmitFormDataEx(int nFormat, const CFX_WideString& url, int bUrlEncode, CFX_ByteString& reply,
                       const CFX_ByteString& token) override;
  void CalculateAll() override { OnCalculate(nullptr); }
  CPDF_Stream* CreateIconFromImage(const CFX_WideString& path) override;
  CReader_Annot* GetControlWidget(CPDF_FormControl* pControl) override;

  IPDE_PEDocument* GetDocument() const { return m_pDocument; }
  IBaseForm* GetFormModule() const { return m_pModule; }

  // Widgets. GetWidget makes the control's widget (loading its page) when
  // it has none; FindWidget and GetWidgets hand out only the widgets of
  // loaded pages: a page that lets its annotations go takes its widgets
  // out of the map, and what works on the others uses their dictionaries.
  CBF_Widget* GetWidget(CPDF_FormControl* pControl);
  CBF_Widget* FindWidget(CPDF_FormControl* pControl) const;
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
  // The streams of the field's controls whose page is not loaded, written
  // from their dictionaries (`pValue` in place of the field's value).
  void WriteUnloadedAppearances(CPDF_FormField* pField, const CFX_WideString* pValue);
  void UpdateField(CPDF_FormField* pField);
  void LoadFieldWidgets(CPDF_FormField* pField, PDE_Value hook);
  void LoadAllWidgets();
  // The engine form reads its field tree again (fields came with inserted
  // pages); widgets are found afresh.
  void ReloadFields();
  void RefreshAllFields();

  // Form data files (forms/CBF_InterFormData.cpp). Exports take the fields
  // of the list (bInclude 1) or all others (0; every field for an empty
  // list); push buttons, no-export fields, empty required fields and file
  // selects are never written. They answer 1 when the whole file was
  // written (through a temporary file renamed into place), else 0.
  int ExportFieldsToXFDFFile(const CFX_WideString& path, const std::vector<CPDF_FormField*>& fields, int bInclude);
  int ExportToXFDFFile(const CFX_WideString& path);
  int ExportFieldsToXMLFile(const CFX_WideString& path, const std::vector<CPDF_FormField*>& fields, int bInclude);
  int ExportToXMLFile(const CFX_WideString& path);
  int ExportFieldsToTextFile(const CFX_WideString& path, const std::vector<CPDF_FormField*>& fields, int bInclude);
  int ExportToTextFile(const CFX_WideString& path);
  // URL-encoded form data.
  int ExportFieldsToHTMLFile(const CFX_WideString& path, const std::vector<CPDF_FormField*>& fields, int bInclude);
  int ExportToHTMLFile(const CFX_WideString& path);
  int ExportFieldsToFDFFile(const CFX_WideString& path, const std::vector<CPDF_FormField*>& fields, int bInclude);
  int ExportToFDFFile(const CFX_WideString& path, int bAbsolute) override;
  // XFA data: nothing to write here (the document answers).
  int ExportToXDPFile(const CFX_WideString& path);
  int ImportFromXMLFile(const CFX_WideString& path);
  int ImportFromTextFile(const CFX_WideString& path);
  // A path not found as given is looked for beside the document.
  int ImportFromFDFFile(const CFX_WideString& path, int bNotify);
  // FDF bytes a submission target sent back: the values go into the form;
  // the FDF's "Before" script runs first, only when the user allows it
  // (the target named).
  void ImportFDFData(const CFX_ByteString& data, const CFX_WideString& source);
  // The ImportData action: the file by its extension, a message when it
  // cannot be read.
  int DoImportDataAction(PDE_Value value, const CPDF_Action& action);
  // The XML text of the parts of the files (building blocks of the above).
  CFX_ByteString ExportXFDFField(CPDF_Dictionary* pDict, std::set<CFX_WideString>* pSiblings,
                                 const std::vector<CPDF_FormField*>& fields, int bInclude);
  CFX_ByteString ExportXMLField(CPDF_Dictionary* pDict, std::set<CFX_WideString>* pSiblings,
                                const std::vector<CPDF_FormField*>& fields, int bInclude);
  int ImportXFDFField(CXML_Element* pElement, const CFX_WideString& parent);
  int ImportXMLField(CXML_Element* pElement, const CFX_WideString& parent);

  // Submission (forms/CBF_InterFormSubmit.cpp): kinds 0 FDF, 1 XML, 2
  // text, 3 XFDF, 4 XDP, 5 URL-encoded, 6 PDF. Every send asks the user's
  // consent (the target named) first.
  int SubmitForm(PDE_Value value, const CPDF_Action& action);
  int MailFormData(int nKind, const CFX_WideString& address, const std::vector<CPDF_FormField*>& fields,
                   int bInclude, int bConvert, CFX_ByteString& method);
  int MailFormDataEx(int nKind, const CFX_WideString& address, int bConvert, CFX_ByteString& method);
  // The data file's path for the kind's extension: the document's file
  // name in a private temporary folder (made when missing, 0700).
  int GetTempFilePath(CFX_WideString& path, const CFX_WideString& extension);

  // Actions.
  void GetFieldsFromObjects(const std::vector<CPDF_Object*>& objects, std::vector<CPDF_FormField*>& fields);
  int DoHideAction(const CPDF_Action& action);
  int DoResetFormAction(const CPDF_Action& action);

 private:
  void WriteControlAppearance(CPDF_FormField* pField, CPDF_FormControl* pControl, const CFX_WideString* pValue);
  // Whether an export takes the field.
  bool IsFieldExported(CPDF_FormField* pField, const std::vector<CPDF_FormField*>& fields, int bInclude);
  CFX_WideString ExportedValue(CPDF_FormField* pField);
  // The field of a full name gets the value, with notification.
  void SetImportedValue(const CFX_WideString& fullName, const CFX_WideString& value);
  // Sends the file made for the kind and cleans up (MailFormData steps 3
  // to 6).
  int SendDataFile(int nKind, const CFX_WideString& address, const CFX_WideString& dataFile, int bConvert,
                   CFX_ByteString& method);
  // The document's path relative to a data file beside it.
  CFX_WideString RelativeDocumentPath(const CFX_WideString& dataFile);

  std::string m_TempFolder;
  // The consent a script's submission already got: the next sending uses
  // it instead of asking again.
  CFX_ByteString m_ConsentToken;
  CFX_ByteString TakeConsentToken() {
    CFX_ByteString token = m_ConsentToken;
    m_ConsentToken.Empty();
    return token;
  }
  // Keystroke commit, then validation: 1 accepted, -1 refused.
  int CommitAndValidate(CPDF_FormField* pField, CFX_WideString& value);

  // The calculation guard: a reset, an import or a calculation that runs.
  int m_nCalculationGuard = 0;
  // Appearance-use counting kept over a whole reset or import (opened by
  // its Before notification, closed by its After one).
  std::vector<std::unique_ptr<ScopedAppearanceUseCounts>> m_BatchRuns;
  // Opened at the first page load, kept until the form goes.
  std::unique_ptr<ScopedAppearanceUseCounts> m_PageLoadCounts;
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
