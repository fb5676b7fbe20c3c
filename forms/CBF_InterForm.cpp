/*
 * Connects the engine's form to the viewer: it takes the engine's form notifications, runs the
 * field scripts and keeps appearances and views in step with field values. A new value first
 * passes CommitAndValidate, where scripts can refuse it; AfterValueChange then informs loaded
 * widgets, calculates, formats, rewrites appearances and notifies m_pFormNotify. m_Widgets maps
 * controls to their known widgets; for a control without one, the appearance is written from its
 * dictionary. m_nCalculationGuard stops calculations from nesting and holds them back during a
 * reset or import. Hide and reset actions and the icon form made from an image are handled here
 * too.
 */
#include "forms/CBF_InterForm.h"

#include <vector>

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include "annot/actions/CPDE_ActionHandler.h"
#include "api/IBF_FormNotify.h"
#include "api/IBaseForm.h"
#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_AnnotMarkupHandler.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/doc/CPDF_AAction.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"
#include "forms/CBF_Widget.h"
#include "forms/field_tree.h"
#include "forms/widget_appearance.h"
#include "platform/ui/window_functions.h"
#include "text/controls/FieldActionData.h"

namespace {

bool IsTextOrCombo(CPDF_FormField* pField) {
  const int type = pField ? pField->GetFieldType() : 0;
  return type == FIELDTYPE_TEXTFIELD || type == FIELDTYPE_COMBOBOX;
}

// A missing field, dictionary or trigger gives an action without a dictionary, so callers test
// GetDict() before using it.
CPDF_Action FieldAction(CPDF_FormField* pField, CPDF_AAction::AActionType trigger) {
  const CPDF_AAction aa = pField ? pField->GetAdditionalAction() : CPDF_AAction();
  return aa.GetDict() && aa.ActionExist(trigger) ? aa.GetAction(trigger) : CPDF_Action();
}

// The wait cursor over the viewer of the document's active view while a
// calculation runs; the viewer's own cursor comes back afterwards.
class ScopedViewerWaitCursor {
 public:
  explicit ScopedViewerWaitCursor(IPDE_PEDocument* pDoc) {
    IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
    HWND hViewer = pView ? pView->GetViewerWindow() : nullptr;
    m_pViewer = hViewer ? platform::WidgetFromWindow(hViewer) : nullptr;
    if (!m_pViewer)
      return;
    // WA_SetCursor tells a cursor set on the viewer itself from one inherited from its parent. An
    // inherited cursor must be restored with unsetCursor, as setting it would pin it to the
    // viewer.
    m_bHadCursor = m_pViewer->testAttribute(Qt::WA_SetCursor);
    m_Cursor = m_pViewer->cursor();
    m_pViewer->setCursor(Qt::WaitCursor);
  }
  ~ScopedViewerWaitCursor() {
    if (!m_pViewer)
      return;
    if (m_bHadCursor)
      m_pViewer->setCursor(m_Cursor);
    else
      m_pViewer->unsetCursor();
  }
  ScopedViewerWaitCursor(const ScopedViewerWaitCursor&) = delete;
  ScopedViewerWaitCursor& operator=(const ScopedViewerWaitCursor&) = delete;

 private:
  // A script may close the view while the wait cursor is up; the QPointer then turns null and the
  // destructor leaves the widget alone.
  QPointer<QWidget> m_pViewer;
  QCursor m_Cursor;
  bool m_bHadCursor = false;
};

// Null when the application has another kind of handler; the keystroke and validate steps then run
// no script.
CPDE_ActionHandler* ActionHandlerOf(IPDE_PEDocument* pDoc) {
  IPDE_App* pApp = pDoc ? pDoc->GetApp() : nullptr;
  return pApp ? dynamic_cast<CPDE_ActionHandler*>(pApp->GetActionHandler()) : nullptr;
}

}  // namespace

CBF_InterForm::CBF_InterForm(IBaseForm* pModule, IPDE_PEDocument* pDoc, IBF_FormNotify* pNotify)
    : m_pDocument(pDoc), m_pModule(pModule), m_pFormNotify(pNotify) {
  m_pInterForm = std::make_unique<CPDF_InterForm>(pDoc ? pDoc->GetPDFDocument() : nullptr, FALSE);
  m_pInterForm->SetFormNotify(this);
}

CBF_InterForm::~CBF_InterForm() {
  // The engine form is detached from this object first, so that its teardown cannot call back into
  // a half-destroyed notifier. The use counts were built on the form and therefore go before it.
  if (m_pInterForm)
    m_pInterForm->SetFormNotify(nullptr);
  m_PageLoadCounts.reset();
  m_pInterForm.reset();
  m_Widgets.clear();
  m_Refreshing.clear();
}

PDE_Value CBF_InterForm::OnReserved10(PDE_Value a, PDE_Value b, PDE_Value c) {
  (void)a;
  (void)c;
  if (m_pDocument)
    (void)m_pDocument->GetDocumentKind();
  return b;
}

int CBF_InterForm::IsHighlightOn() { return m_pModule ? m_pModule->IsHighlightOn() : 0; }

int CBF_InterForm::GetHighlightColor() { return m_pModule ? static_cast<int>(m_pModule->GetHighlightColor()) : 0; }

int CBF_InterForm::ImportAnnotsFromFDFFile(const CFX_WideString& path) {
  IPDE_Annot* pAnnot = GetBaseAnnot(m_pDocument ? m_pDocument->GetApp() : nullptr);
  IPDE_AnnotMarkupHandler* pMarkup = pAnnot ? pAnnot->GetMarkupHandler() : nullptr;
  return pMarkup ? pMarkup->ImportFDF(path) : 0;
}

void CBF_InterForm::OnPageAnnotsLoading(int bStart) {
  // The counts taken at the first page's load stay for the form's life (the
  // writers keep them up to date, controls made later add theirs): each
  // later page asks them instead of walking the whole form again, and the
  // first page's writes do not read the whole field tree.
  if (bStart && !m_PageLoadCounts)
    m_PageLoadCounts = std::make_unique<ScopedAppearanceUseCounts>(m_pInterForm.get());
}

void CBF_InterForm::LoadPageWidgets(CPDF_Dictionary* pPageDict) {
  if (pPageDict && m_pInterForm)
    m_pInterForm->FixPageFields(pPageDict);
}

// ---------------------------------------------------------------------------
// Widgets

CBF_Widget* CBF_InterForm::GetWidget(CPDF_FormControl* pControl) {
  if (!pControl)
    return nullptr;
  // The cache answers first. On a miss the widget is fetched through its page, which can add an
  // annotation to that page; code that must not cause this uses FindWidget, which only reads the
  // cache.
  auto it = m_Widgets.find(pControl);
  if (it != m_Widgets.end() && it->second)
    return it->second;
  CPDF_Dictionary* pWidgetDict = pControl->GetWidget();
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetPDFDocument() : nullptr;
  if (!pWidgetDict || !pPDFDoc)
    return nullptr;
  int nPage = -1;
  if (CPDF_Dictionary* pPageDict = pWidgetDict->GetDict("P"))
    nPage = pPDFDoc->GetPageIndex(pPageDict);
  // "P" is optional in a widget dictionary, so when it is missing or leads to no page, the
  // "Annots" arrays of the pages are searched instead.
  if (nPage < 0)
    nPage = FindAnnotPageIndex(pPDFDoc, pWidgetDict);
  IPDE_PEPage* pPage = nPage >= 0 ? m_pDocument->GetPage(nPage) : nullptr;
  if (!pPage)
    return nullptr;
  pPage->GetPDFPage();
  // An annotation the page already has for this dictionary is reused, and a new one is added only
  // when there is none, so one widget does not appear twice.
  CReader_Annot* pAnnot = pPage->GetAnnotByDict(pWidgetDict);
  if (!pAnnot)
    pAnnot = pPage->AddAnnotFromDict(pWidgetDict, -1);
  // An annotation of another class gives null here and is not cached, so a later call tries again.
  auto* pWidget = dynamic_cast<CBF_Widget*>(pAnnot);
  if (pWidget)
    m_Widgets[pControl] = pWidget;
  return pWidget;
}

CBF_Widget* CBF_InterForm::FindWidget(CPDF_FormControl* pControl) const {
  auto it = pControl ? m_Widgets.find(pControl) : m_Widgets.end();
  return it != m_Widgets.end() ? it->second : nullptr;
}

// Appends without clearing the list, and leaves out controls that have no known widget. A null
// field adds nothing.
void CBF_InterForm::GetWidgets(CPDF_FormField* pField, std::vector<CBF_Widget*>& widgets) {
  for (int i = 0; pField && i < pField->CountControls(); ++i) {
    if (CBF_Widget* pWidget = FindWidget(pField->GetControl(i)))
      widgets.push_back(pWidget);
  }
}

void CBF_InterForm::GetWidgetsByName(const CFX_WideString& name, std::vector<CBF_Widget*>& widgets) {
  const DWORD count = m_pInterForm ? m_pInterForm->CountFields(name) : 0;
  for (DWORD i = 0; i < count; ++i)
    GetWidgets(m_pInterForm->GetField(i, name), widgets);
}

void CBF_InterForm::SetWidget(CPDF_FormControl* pControl, CBF_Widget* pWidget) {
  if (pControl)
    m_Widgets[pControl] = pWidget;
}

void CBF_InterForm::RemoveWidget(CPDF_FormControl* pControl) { m_Widgets.erase(pControl); }

// The control is passed by reference because both ways of renaming can replace it; callers must go
// on with the pointer they get back.
int CBF_InterForm::RenameControl(CPDF_FormControl*& pControl, const CFX_WideString& name) {
  if (!pControl || !m_pInterForm)
    return 0;
  CPDF_FormControl* pOld = pControl;
  // The widget is taken from the map before anything changes, since ReloadFields empties the map
  // and a replaced control would no longer be found under its old key.
  auto it = m_Widgets.find(pOld);
  CBF_Widget* pWidget = it != m_Widgets.end() ? it->second : nullptr;
  CPDF_FormField* pField = pControl->GetField();
  CPDF_Dictionary* pFieldDict = pField ? pField->GetFieldDict() : nullptr;
  // Renaming "total" to "sum.total" takes this path because of the dot, and so does any renaming
  // of a field that has a parent. Renaming a top-level "total" to "sum" goes to the engine's
  // RenameControl below.
  if (pFieldDict && (name.Find(u'.') >= 0 || pFieldDict->GetDict("Parent"))) {
    // A full name elsewhere in the field tree: the field moves there and
    // the controls are made anew.
    CPDF_Dictionary* pWidgetDict = pControl->GetWidget();
    if (!MoveFieldToFullName(m_pInterForm->GetDocument(), m_pInterForm.get(), pFieldDict, name))
      return 0;
    ReloadFields();
    // The old control and field pointers are stale after the reload. The widget dictionary was
    // noted beforehand and serves to find the new control.
    pControl = m_pInterForm->GetControlByDict(pWidgetDict);
    if (pControl && pWidget)
      m_Widgets[pControl] = pWidget;
    return pControl ? 1 : 0;
  }
  const int result = m_pInterForm->RenameControl(pControl, name) ? 1 : 0;
  // When the engine hands back another control, the map entry must move to the new key, or
  // FindWidget would take the widget for one that is not loaded.
  if (pControl != pOld) {
    m_Widgets.erase(pOld);
    if (pWidget)
      m_Widgets[pControl] = pWidget;
  }
  return result;
}

// Compares dictionaries by address, so a copy with equal content does not match. It walks page
// after page until a hit, which is slow in long documents; -1 means no page lists the annotation.
int FindAnnotPageIndex(CPDF_Document* pDoc, CPDF_Dictionary* pAnnotDict) {
  for (int i = 0; pDoc && pAnnotDict && i < pDoc->GetPageCount(); ++i) {
    CPDF_Dictionary* pPage = pDoc->GetPage(i);
    CPDF_Array* pAnnots = pPage ? pPage->GetArray("Annots") : nullptr;
    for (DWORD a = 0; pAnnots && a < pAnnots->GetCount(); ++a) {
      if (pAnnots->GetDict(a) == pAnnotDict)
        return i;
    }
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Field scripts

void CBF_InterForm::OnKeyStrokeCommit(CPDF_FormField* pField, const CFX_WideString& value, int& bRc) {
  const CPDF_Action action = FieldAction(pField, CPDF_AAction::KeyStroke);
  CPDE_ActionHandler* pHandler = ActionHandlerOf(m_pDocument);
  // Without a script bRc keeps the caller's value. CommitAndValidate starts it at 1, so a field
  // with no keystroke script passes.
  if (!action.GetDict() || !pHandler)
    return;
  FieldActionData data;
  data.value = value;
  // Tells the script that the whole value is being committed, as opposed to a single keystroke
  // while typing.
  data.willCommit = 1;
  pHandler->DoJavaScriptAction(action, CPDF_AAction::KeyStroke, m_pDocument, pField, &data);
  // Only the verdict is taken over; the text itself can be replaced in OnValidate.
  bRc = data.rc;
}

void CBF_InterForm::OnValidate(CPDF_FormField* pField, CFX_WideString& value, int& bRc) {
  const CPDF_Action action = FieldAction(pField, CPDF_AAction::Validate);
  CPDE_ActionHandler* pHandler = ActionHandlerOf(m_pDocument);
  if (!action.GetDict() || !pHandler)
    return;
  FieldActionData data;
  data.value = value;
  pHandler->DoJavaScriptAction(action, CPDF_AAction::Validate, m_pDocument, pField, &data);
  bRc = data.rc;
  // A validation script may put another value in the field.
  value = data.value;
}

void CBF_InterForm::OnCalculate(CPDF_FormField* pSource) {
  // The guard is above 0 both inside a running calculation and between the Before and After calls
  // of a reset or import. In either case this call does nothing.
  if (m_nCalculationGuard >= 1)
    return;
  // Counts down again on every way out of the function, including the early returns below.
  struct Guard {
    int& count;
    explicit Guard(int& c) : count(c) { ++count; }
    ~Guard() { --count; }
  } guard(m_nCalculationGuard);
  if (!IsCalculateEnabled() || !m_pInterForm || !m_pDocument)
    return;
  ScopedAppearanceUseCounts run(m_pInterForm.get());
  ScopedViewerWaitCursor wait(m_pDocument);
  IJS_Runtime* pRuntime = m_pDocument->GetJSContext();
  if (!pRuntime)
    return;
  pRuntime->SetReaderDocument(m_pDocument);
  // Fields are calculated once, in the form's calculation order, and each result is stored before
  // the next script runs. With a subtotal ahead of the total, the total's script reads the new
  // subtotal; in the reverse order it would read the old one.
  for (int i = 0; i < m_pInterForm->CountFieldsInCalculationOrder(); ++i) {
    CPDF_FormField* pField = m_pInterForm->GetFieldInCalculationOrder(i);
    if (!IsTextOrCombo(pField))
      continue;
    const CPDF_Action action = FieldAction(pField, CPDF_AAction::Calculate);
    const CFX_WideString script = action.GetDict() ? action.GetJavaScript() : CFX_WideString();
    if (script.IsEmpty())
      continue;
    IJS_Context* pContext = pRuntime->NewContext();
    if (!pContext)
      continue;
    // The old value is kept so that SetValue is called only for a real change: a script that
    // yields "10" for a field already holding "10" triggers no notification and no new appearance.
    const CFX_WideString old = pField->GetValue();
    CFX_WideString value = old;
    int bRc = 1;
    pContext->OnFieldCalculate(pSource, pField, value, bRc);
    CFX_WideString info;
    const int bRan = pContext->RunScriptAlt(script, info);
    // The context is given back before SetValue, because the notifications that follow can run a
    // format script, which asks the runtime for a context of its own.
    pRuntime->ReleaseContext(pContext);
    // The change notifies this form again; the guard keeps the calculation
    // from nesting while the field's own scripts and appearances still run.
    if (bRan && bRc && value != old)
      pField->SetValue(value, TRUE);
  }
}

// text is filled even when no script runs: with the field's value, or a combo box's label.
// bFormatted becomes 1 only after a format script has run, so it tells whether text is a script's
// result.
void FormatFieldValue(CFX_WideString& text, IJS_Runtime* pRuntime, CPDF_FormField* pField, int nCommitKey,
                      int& bFormatted, IPDE_PEDocument* pDoc) {
  bFormatted = 0;
  if (!pField)
    return;
  text = pField->GetValue();
  // A combo box stores an export value but shows a label: an option with value "DE" and label
  // "Germany" gives "Germany". With nothing selected, as for text typed in freely, the value
  // itself stays.
  if (pField->GetFieldType() == FIELDTYPE_COMBOBOX && pField->CountSelectedItems() > 0) {
    const int index = pField->GetSelectedIndex(0);
    if (index >= 0)
      text = pField->GetOptionLabel(index);
  }
  const CPDF_Action action = FieldAction(pField, CPDF_AAction::Format);
  const CFX_WideString script = action.GetDict() ? action.GetJavaScript() : CFX_WideString();
  if (script.IsEmpty() || !pRuntime)
    return;
  if (pDoc)
    pRuntime->SetReaderDocument(pDoc);
  IJS_Context* pContext = pRuntime->NewContext();
  if (!pContext)
    return;
  // The script works on a copy, so a script that fails leaves the unformatted text in place.
  CFX_WideString value = text;
  pContext->OnFieldFormat(nCommitKey, pField, value, 1);
  CFX_WideString info;
  const int bRan = pContext->RunScriptAlt(script, info);
  pRuntime->ReleaseContext(pContext);
  if (bRan) {
    text = value;
    bFormatted = 1;
  }
}

void CBF_InterForm::OnFormat(CFX_WideString& text, CPDF_FormField* pField, int nCommitKey, int& bFormatted) {
  FormatFieldValue(text, m_pDocument ? m_pDocument->GetJSContext() : nullptr, pField, nCommitKey, bFormatted,
                   m_pDocument);
}

// ---------------------------------------------------------------------------
// Notifications

int CBF_InterForm::CommitAndValidate(CPDF_FormField* pField, CFX_WideString& value) {
  // The keystroke script decides first, and the validation script runs only if it agreed. 1 lets
  // the change go ahead and -1 refuses it.
  int bRc = 1;
  OnKeyStrokeCommit(pField, value, bRc);
  if (!bRc)
    return -1;
  OnValidate(pField, value, bRc);
  return bRc ? 1 : -1;
}

// Other field types answer 0, and no script is run for them.
int CBF_InterForm::BeforeValueChange(CPDF_FormField* pField, CFX_WideString& value) {
  return IsTextOrCombo(pField) ? CommitAndValidate(pField, value) : 0;
}

int CBF_InterForm::BeforeSelectionChange(CPDF_FormField* pField, CFX_WideString& value) {
  return pField && pField->GetFieldType() == FIELDTYPE_LISTBOX ? CommitAndValidate(pField, value) : 0;
}

int CBF_InterForm::AfterValueChange(CPDF_FormField* pField) {
  ScopedAppearanceUseCounts run(m_pInterForm.get());
  LoadFieldWidgets(pField, 0);
  if (IsTextOrCombo(pField)) {
    // The calculation comes before formatting because it may change this very field; OnFormat then
    // reads the value that finally stands. When the change itself comes from a calculation, this
    // call returns at once and only the steps after it take effect.
    OnCalculate(pField);
    CFX_WideString text;
    int bFormatted = 0;
    OnFormat(text, pField, 0, bFormatted);
    // Null tells the appearance code that no script supplied a text to show.
    ResetFieldAppearance(pField, bFormatted ? &text : nullptr, 1);
    UpdateField(pField);
  }
  if (m_pFormNotify)
    m_pFormNotify->OnFormChanged(this);
  return 0;
}

int CBF_InterForm::AfterSelectionChange(CPDF_FormField* pField) {
  ScopedAppearanceUseCounts run(m_pInterForm.get());
  LoadFieldWidgets(pField, 0);
  if (pField && pField->GetFieldType() == FIELDTYPE_LISTBOX) {
    OnCalculate(pField);
    ResetFieldAppearance(pField, nullptr, 1);
    UpdateField(pField);
  }
  if (m_pFormNotify)
    m_pFormNotify->OnFormChanged(this);
  return 0;
}

int CBF_InterForm::AfterCheckedStatusChange(CPDF_FormField* pField, const std::vector<BYTE>& states) {
  (void)states;
  ScopedAppearanceUseCounts run(m_pInterForm.get());
  LoadFieldWidgets(pField, 0);
  const int type = pField ? pField->GetFieldType() : 0;
  if (type == FIELDTYPE_CHECKBOX || type == FIELDTYPE_RADIOBUTTON) {
    // No appearance is rewritten for a change of state: check boxes and radio buttons hold a
    // stream for each state and select one by name, so updating the views is enough.
    OnCalculate(pField);
    UpdateField(pField);
  }
  if (m_pFormNotify)
    m_pFormNotify->OnFormChanged(this);
  return 0;
}

int CBF_InterForm::BeforeFormReset(CPDF_InterForm* pForm) {
  (void)pForm;
  // Holds calculations back until AfterFormReset. If the reset changes 50 fields, the notification
  // for each one finds the guard raised, and one calculation follows at the end. The calls must
  // come in pairs, or calculation would stay off.
  ++m_nCalculationGuard;
  // The use counts have to outlive this function, so they are kept in a member until the matching
  // After call. A stack allows such batches to nest.
  m_BatchRuns.push_back(std::make_unique<ScopedAppearanceUseCounts>(m_pInterForm.get()));
  LoadAllWidgets();
  if (m_pFormNotify)
    m_pFormNotify->OnReserved0(this);
  return 0;
}

int CBF_InterForm::AfterFormReset(CPDF_InterForm* pForm) {
  (void)pForm;
  // The guard must drop before OnCalculate, which would otherwise return at once. The use counts
  // are popped only afterwards, so that they also cover the appearances written by the
  // calculation.
  if (m_nCalculationGuard > 0)
    --m_nCalculationGuard;
  OnCalculate(nullptr);
  if (!m_BatchRuns.empty())
    m_BatchRuns.pop_back();
  if (m_pFormNotify)
    m_pFormNotify->OnFormChanged(this);
  return 0;
}

int CBF_InterForm::BeforeFormImportData(CPDF_InterForm* pForm) {
  (void)pForm;
  // Paired with AfterFormImportData in the same way as the reset calls, but without loading
  // widgets first.
  ++m_nCalculationGuard;
  m_BatchRuns.push_back(std::make_unique<ScopedAppearanceUseCounts>(m_pInterForm.get()));
  return 0;
}

int CBF_InterForm::AfterFormImportData(CPDF_InterForm* pForm) {
  (void)pForm;
  // Lowered first so that the calculation below can run. Inside an outer batch the guard stays
  // above 0, and the calculation is left to the outermost After call.
  if (m_nCalculationGuard > 0)
    --m_nCalculationGuard;
  OnCalculate(nullptr);
  if (!m_BatchRuns.empty())
    m_BatchRuns.pop_back();
  if (m_pFormNotify)
    m_pFormNotify->OnFormChanged(this);
  return 0;
}

// ---------------------------------------------------------------------------
// Appearances

void CBF_InterForm::ResetFieldAppearance(CPDF_FormField* pField, const CFX_WideString* pValue, int bValueChanged) {
  ScopedAppearanceUseCounts run(m_pInterForm.get());
  for (int i = 0; pField && i < pField->CountControls(); ++i) {
    CPDF_FormControl* pControl = pField->GetControl(i);
    if (CBF_Widget* pWidget = FindWidget(pControl)) {
      CFX_WideString text;
      int bFormatted = 0;
      pWidget->OnFormat(text, 0, bFormatted);
      // A text from the widget's own formatting takes precedence; the caller's pValue is used only
      // when no format script ran.
      pWidget->ResetAppearance(bFormatted ? &text : pValue, bValueChanged);
      continue;
    }
    // No known widget for this control, so there is no live object to ask and the dictionary is
    // written directly.
    WriteControlAppearance(pField, pControl, pValue);
  }
}

void CBF_InterForm::WriteControlAppearance(CPDF_FormField* pField, CPDF_FormControl* pControl,
                                           const CFX_WideString* pValue) {
  // A widget whose page is not loaded: its streams are written from the
  // dictionary. A button without a state takes its field's.
  CPDF_Dictionary* pWidgetDict = pControl ? pControl->GetWidget() : nullptr;
  if (!pField || !pWidgetDict)
    return;
  const int type = pField->GetFieldType();
  if ((type == FIELDTYPE_CHECKBOX || type == FIELDTYPE_RADIOBUTTON) && !pWidgetDict->KeyExist("AS")) {
    // When the parent has no "AS" either, the widget is left without one.
    if (CPDF_Dictionary* pParent = pWidgetDict->GetDict("Parent"); pParent && pParent->KeyExist("AS"))
      pWidgetDict->SetAtName("AS", pParent->GetString("AS"));
  }
  WriteWidgetAppearanceOfKind(m_pInterForm.get(), m_pModule, m_pDocument ? m_pDocument->GetPDFDocument() : nullptr,
                              nullptr, pWidgetDict, pValue, 1);
}

// The counterpart of ResetFieldAppearance for controls without a known widget; the loaded ones are
// skipped and keep their appearance.
void CBF_InterForm::WriteUnloadedAppearances(CPDF_FormField* pField, const CFX_WideString* pValue) {
  ScopedAppearanceUseCounts run(m_pInterForm.get());
  for (int i = 0; pField && i < pField->CountControls(); ++i) {
    CPDF_FormControl* pControl = pField->GetControl(i);
    if (!FindWidget(pControl))
      WriteControlAppearance(pField, pControl, pValue);
  }
}

void CBF_InterForm::UpdateField(CPDF_FormField* pField) {
  std::vector<CBF_Widget*> widgets;
  GetWidgets(pField, widgets);
  for (CBF_Widget* pWidget : widgets) {
    if (IPDE_PEPage* pPage = pWidget->GetPage())
      pPage->UpdateAnnotInOtherViews(nullptr, pWidget);
  }
}

void CBF_InterForm::LoadFieldWidgets(CPDF_FormField* pField, PDE_Value hook) {
  // RefreshAllFields marks a field while it informs that field's widgets. A change notification
  // raised in the meantime ends here, so the widgets are not told a second time from within their
  // own handler.
  if (!pField || m_Refreshing.count(pField))
    return;
  // Only the widgets of loaded pages hear it: a page loads its widgets
  // from the dictionaries, which hold the value.
  for (int i = 0; i < pField->CountControls(); ++i) {
    if (CBF_Widget* pWidget = FindWidget(pField->GetControl(i)))
      pWidget->OnFieldValueChanged(hook);
  }
}

void CBF_InterForm::LoadAllWidgets() {
  // Does nothing unless the document is of kind 2.
  if (!m_pDocument || m_pDocument->GetDocumentKind() != 2 || !m_pInterForm)
    return;
  for (DWORD f = 0; f < m_pInterForm->CountFields(); ++f) {
    CPDF_FormField* pField = m_pInterForm->GetField(f);
    for (int i = 0; pField && i < pField->CountControls(); ++i) {
      // GetWidget is used here on purpose, not FindWidget: widgets that are not known yet are
      // fetched through their pages, so the cost grows with the size of the form.
      if (CBF_Widget* pWidget = GetWidget(pField->GetControl(i)))
        pWidget->OnFieldValueChanged(0);
    }
  }
}

void CBF_InterForm::ReloadFields() {
  if (!m_pInterForm)
    return;
  // Both containers are keyed by pointers into the engine form, which ReloadForm replaces, so they
  // are emptied first. Callers must not keep using field or control pointers obtained earlier.
  m_Widgets.clear();
  m_Refreshing.clear();
  m_pInterForm->ReloadForm();
}

void CBF_InterForm::RefreshAllFields() {
  ScopedAppearanceUseCounts run(m_pInterForm.get());
  for (DWORD f = 0; m_pInterForm && f < m_pInterForm->CountFields(); ++f) {
    CPDF_FormField* pField = m_pInterForm->GetField(f);
    if (!pField)
      continue;
    m_Refreshing.insert(pField);
    for (int i = 0; i < pField->CountControls(); ++i) {
      if (CBF_Widget* pWidget = FindWidget(pField->GetControl(i)))
        pWidget->OnFieldValueChanged(0);
    }
    // The mark is removed before the views are updated, so later changes to the field reach its
    // widgets again.
    m_Refreshing.erase(pField);
    UpdateField(pField);
  }
}

// ---------------------------------------------------------------------------
// Actions

void CBF_InterForm::GetFieldsFromObjects(const std::vector<CPDF_Object*>& objects,
                                         std::vector<CPDF_FormField*>& fields) {
  // Entries are strings holding full names or field dictionaries. Unknown ones are skipped, and a
  // field listed twice is added twice.
  for (CPDF_Object* pObject : objects) {
    CPDF_Object* pDirect = pObject ? pObject->GetDirect() : nullptr;
    if (!pDirect || !m_pInterForm)
      continue;
    if (pDirect->IsString()) {
      if (CPDF_FormField* pField = m_pInterForm->GetFieldByFullName(pDirect->GetUnicodeText()))
        fields.push_back(pField);
    } else if (CPDF_Dictionary* pDict = pDirect->AsDictionary()) {
      CPDF_FormField* pField = m_pInterForm->GetFieldByDict(pDict);
      // The dictionary must be the field's own; one for which the form finds a field with a
      // different dictionary, such as a separate widget of it, does not count.
      if (pField && pField->GetFieldDict() == pDict)
        fields.push_back(pField);
    }
  }
}

int CBF_InterForm::DoHideAction(const CPDF_Action& action) {
  if (!action.GetDict())
    return 0;
  std::vector<CPDF_FormField*> fields;
  GetFieldsFromObjects(action.GetFields(), fields);
  // A hide action without "H" hides, which is the default the PDF format gives.
  const bool bHide = action.GetDict()->KeyExist("H") ? action.GetDict()->GetBoolean("H") != 0 : true;
  int bChanged = 0;
  for (CPDF_FormField* pField : fields) {
    for (int i = 0; i < pField->CountControls(); ++i) {
      CBF_Widget* pWidget = FindWidget(pField->GetControl(i));
      if (!pWidget) {
        // A widget of a page that is not loaded takes the flags in its
        // dictionary; the page shows them when it loads.
        CPDF_Dictionary* pWidgetDict = pField->GetControl(i)->GetWidget();
        const int flags = pWidgetDict ? pWidgetDict->GetInteger("F") : 0;
        // 0x23 covers the Invisible, Hidden and NoView flags; they are cleared together, and
        // hiding then sets Hidden alone. Flags 4 (Print) become 6 when hidden and 4 again when
        // shown; 0x24 becomes 4 when shown, so NoView goes as well.
        const int newFlags = (flags & ~0x23) | (bHide ? 0x2 : 0);
        if (pWidgetDict && newFlags != flags) {
          pWidgetDict->SetAtInteger("F", newFlags);
          bChanged = 1;
        }
        continue;
      }
      const int flags = pWidget->GetFlags();
      const int newFlags = (flags & ~0x23) | (bHide ? 0x2 : 0);
      // Flags that already fit are not written, so the result is 1 only if some widget really
      // changed.
      if (newFlags != flags) {
        pWidget->SetFlags(newFlags);
        bChanged = 1;
      }
      if (IPDE_PEPage* pPage = pWidget->GetPage())
        pPage->UpdateAnnotInOtherViews(nullptr, pWidget);
    }
  }
  return bChanged;
}

int CBF_InterForm::DoResetFormAction(const CPDF_Action& action) {
  CPDF_Dictionary* pDict = action.GetDict();
  if (!pDict || !m_pInterForm)
    return 0;
  // Without "Fields" the action applies to the whole form, and "Flags" is not consulted.
  if (!pDict->KeyExist("Fields"))
    return m_pInterForm->ResetForm(TRUE) ? 1 : 0;
  const int flags = pDict->GetInteger("Flags");
  std::vector<CPDF_FormField*> fields;
  GetFieldsFromObjects(action.GetFields(), fields);
  // Bit 1 of "Flags" turns the list around: when clear, the listed fields are reset; when set, all
  // fields except those listed.
  return m_pInterForm->ResetForm(fields, (flags & 0x1) ? FALSE : TRUE, TRUE) ? 1 : 0;
}

CPDF_Stream* CreateIconFormFromImage(CPDF_Document* pDoc, const CFX_WideString& path) {
  std::vector<uint8_t> data;
  if (!pDoc || !FXCodec_ReadFile(path.UTF8Encode(), &data))
    return nullptr;
  std::unique_ptr<CFX_DIBitmap> pBitmap = FXCodec_DecodeImage(data.data(), data.size());
  if (!pBitmap || pBitmap->GetWidth() <= 0 || pBitmap->GetHeight() <= 0)
    return nullptr;
  CPDF_ImageObject image;
  if (!image.SetImage(pBitmap.get(), pDoc))
    return nullptr;
  CPDF_Stream* pImage = image.GetStream();
  if (!pImage)
    return nullptr;
  // The resources below refer to the image by object number, so an image that is still a direct
  // object must be added to the document first.
  if (pImage->GetObjNum() == 0)
    pDoc->AddIndirectObject(pImage);
  const int w = pBitmap->GetWidth(), h = pBitmap->GetHeight();
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtName("Subtype", "Form");
  pDict->SetAtName("Name", "IMG");
  // Moves the middle of the image to the origin, with halves rounded down by integer division: a
  // 101 by 50 image is shifted by (-50, -25).
  pDict->SetAtMatrix("Matrix", CFX_Matrix(1, 0, 0, 1, static_cast<float>(-(w / 2)), static_cast<float>(-(h / 2))));
  auto* pResources = new CPDF_Dictionary;
  auto* pXObjects = new CPDF_Dictionary;
  // The name must match the "/Img Do" in the content stream, or the form would draw nothing.
  pXObjects->SetAtReference("Img", pDoc, pImage->GetObjNum());
  pResources->SetAt("XObject", pXObjects);
  auto* pProcSet = new CPDF_Array;
  pProcSet->AddName("PDF");
  pProcSet->AddName("ImageC");
  pResources->SetAt("ProcSet", pProcSet);
  pDict->SetAt("Resources", pResources);
  pDict->SetAtName("Type", "XObject");
  pDict->SetAtRect("BBox", CFX_FloatRect(0, 0, static_cast<float>(w), static_cast<float>(h)));
  pDict->SetAtInteger("FormType", 1);
  CFX_ByteString content;
  // A PDF image fills the unit square, so the matrix scales it to its pixel size: for 101 by 50
  // the line reads "101 0 0 50 0 0 cm", which exactly fills the BBox.
  content.Format("q\n%d 0 0 %d 0 0 cm\n/Img Do\nQ", w, h);
  auto* pStream = new CPDF_Stream(pDict);
  pStream->SetData(reinterpret_cast<const BYTE*>(content.c_str()), content.GetLength());
  pDoc->AddIndirectObject(pStream);
  return pStream;
}
