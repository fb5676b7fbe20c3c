/*
 * Routes drawing, mouse, keyboard, focus and clipboard calls for form widgets to a filler object
 * per widget, and runs the widgets' own scripts around those calls. Fillers live in m_Fillers,
 * keyed by annotation pointer, and are made on demand. A script may delete the widget, close the
 * document or move the focus, so the code takes what it needs beforehand, checks validity
 * afterwards and looks the filler up again. Two shared counters hold this together: m_nCallDepth
 * delays the destruction of removed fillers, and m_bNotifying keeps one script from starting
 * another through here. The commit steps report through bExit that the caller must stop.
 */
#include "forms/CFFL_IFormFiller.h"

#include <QWidget>

#include "annot/framework/raster_ops.h"
#include "api/CReader_InterForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "forms/CBF_AnnotHandler.h"
#include "forms/CBF_HighLight.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Widget.h"
#include "forms/CFFL_CheckBox.h"
#include "forms/CFFL_ComboBox.h"
#include "forms/CFFL_FormFiller.h"
#include "forms/CFFL_ListBox.h"
#include "forms/CFFL_MessageHook.h"
#include "forms/CFFL_PushButton.h"
#include "forms/CFFL_RadioButton.h"
#include "forms/CFFL_TextField.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/window_handles.h"
#include "text/controls/FieldActionData.h"

namespace {

// Both tests must pass, so an annotation of type "Widget" that is another class also gives null.
// Callers need a single null check for a null pointer, a wrong type and a wrong class.
CBF_Widget* WidgetOf(CReader_Annot* pAnnot) {
  return pAnnot && pAnnot->GetType() == "Widget" ? dynamic_cast<CBF_Widget*>(pAnnot) : nullptr;
}

// Takes the document from the view and not from the widget, so it can be fetched even where the
// widget can't be touched any more. Null at any link gives null.
IPDE_PEDocument* DocumentOfPageView(IPDE_PageView* pPageView) {
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  return pDocView ? pDocView->GetDocument() : nullptr;
}

// The page view of the widget's page in its document's active view.
IPDE_PageView* ActivePageViewOf(CBF_Widget* pWidget) {
  // Each link may be missing, so null is a normal answer, for instance when the document has no
  // active view.
  IPDE_PEDocument* pDoc = pWidget ? pWidget->GetDocument() : nullptr;
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PEPage* pPage = pWidget ? pWidget->GetPage() : nullptr;
  return pDocView && pPage ? pDocView->GetPageView(pPage->GetPageIndex()) : nullptr;
}

// Sets a flag for its lifetime.
class FlagScope {
 public:
  // The destructor writes 0 and does not restore an earlier value, so two scopes on one flag must
  // not nest: the inner one would clear it for the outer. The users of m_bNotifying therefore test
  // it before they open a scope.
  explicit FlagScope(int& flag) : m_Flag(flag) { m_Flag = 1; }
  ~FlagScope() { m_Flag = 0; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  int& m_Flag;
};

}  // namespace

// Every entry into the form filler counts its depth; a filler removed while
// a call into it may still be on the stack is deleted when the outermost
// entry returns.
class CFFL_IFormFiller::CallScope {
 public:
  explicit CallScope(CFFL_IFormFiller* pOwner) : m_pOwner(pOwner) { ++m_pOwner->m_nCallDepth; }
  ~CallScope() {
    // Scopes nest when a call into a filler leads back to another entry. With two scopes open the
    // inner one takes the depth from 2 to 1 and deletes nothing; the outer one reaches 0 and
    // empties m_Removed.
    if (--m_pOwner->m_nCallDepth == 0)
      m_pOwner->m_Removed.clear();
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  CFFL_IFormFiller* m_pOwner;
};

CFFL_IFormFiller::CFFL_IFormFiller(IPDE_App* pApp) : m_pApp(pApp) {}

CFFL_IFormFiller::~CFFL_IFormFiller() {
  // Live fillers go before the parked ones, and both go while the rest of this object still
  // exists.
  m_Fillers.clear();
  m_Removed.clear();
  // The callback installed by OnSetFocus captures this object, so the hook must not outlive it.
  CFFL_MessageHook::Remove();
}

// ---------------------------------------------------------------------------
// Fillers

CFFL_FormFiller* CFFL_IFormFiller::GetFiller(CReader_Annot* pAnnot, bool bCreate) {
  // The returned pointer stays owned by m_Fillers. Code that runs a script must call this again
  // afterwards, since the script may have had the filler removed or replaced. With bCreate false
  // the map is left as it was.
  CBF_Widget* pWidget = WidgetOf(pAnnot);
  if (!pWidget)
    return nullptr;
  auto it = m_Fillers.find(pAnnot);
  // An entry holding a null filler counts as absent, and the assignment further down overwrites
  // it.
  if (it != m_Fillers.end() && it->second)
    return it->second.get();
  if (!bCreate)
    return nullptr;
  std::unique_ptr<CFFL_FormFiller> pFiller;
  // The field type picks the class. Any other type returns before the map is touched, so no empty
  // entry is left behind.
  switch (pWidget->GetFieldType()) {
    case 1: pFiller = std::make_unique<CFFL_PushButton>(m_pApp, pWidget); break;
    case 2: pFiller = std::make_unique<CFFL_CheckBox>(m_pApp, pWidget); break;
    case 3: pFiller = std::make_unique<CFFL_RadioButton>(m_pApp, pWidget); break;
    case 4: pFiller = std::make_unique<CFFL_ComboBox>(m_pApp, pWidget); break;
    case 5: pFiller = std::make_unique<CFFL_ListBox>(m_pApp, pWidget); break;
    case 6: pFiller = std::make_unique<CFFL_TextField>(m_pApp, pWidget); break;
    default: return nullptr;
  }
  // Taken before the move, because pFiller is null afterwards.
  CFFL_FormFiller* pResult = pFiller.get();
  m_Fillers[pAnnot] = std::move(pFiller);
  return pResult;
}

// Unknown annotations are ignored, so removing twice does no harm.
void CFFL_IFormFiller::RemoveFiller(CReader_Annot* pAnnot) {
  auto it = m_Fillers.find(pAnnot);
  if (it == m_Fillers.end())
    return;
  // The filler is moved out and its entry erased before it can be destroyed, so a lookup made
  // during its destruction no longer finds it.
  std::unique_ptr<CFFL_FormFiller> pFiller = std::move(it->second);
  m_Fillers.erase(it);
  // At depth 0 the filler dies when this method returns. Inside an entry it is parked in m_Removed
  // instead, because one of its own methods may be what led here.
  if (m_nCallDepth > 0)
    m_Removed.push_back(std::move(pFiller));
}

// Works from the outside in: the application confirms the document, the document view confirms the
// page view, and the page confirms the annotation. pAnnot may already be deleted, so it is only
// handed on for comparison and not dereferenced here. A null view or page view also gives false,
// which callers treat like a lost widget.
bool CFFL_IFormFiller::IsWidgetStillValid(IPDE_App* pApp, IPDE_PEDocument* pDoc, IPDE_DocView* pDocView,
                                          IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (!pApp || !pDoc || !pApp->IsDocumentOpen(pDoc))
    return false;
  if (!pDocView || !pPageView || !pDocView->IsPageViewOf(pPageView))
    return false;
  IPDE_PEPage* pPage = pPageView->GetPage();
  return pPage && pPage->HasAnnot(pAnnot);
}

// ---------------------------------------------------------------------------
// The last input

int CFFL_IFormFiller::GetCommitKey() {
  // Tells how the last input ended the edit, using Windows message numbers: Tab pressed gives 3,
  // Enter pressed gives 2, left button down or up gives 1, and anything else gives 0. The key code
  // is compared only for a key-down message, since wParam means something else in other messages.
  const FFL_InputMessage& input = CFFL_MessageHook::GetLastInput();
  if (input.message == 0x100 && input.wParam == 9)
    return 3;
  if (input.message == 0x100 && input.wParam == 13)
    return 2;
  if (input.message == 0x201 || input.message == 0x202)
    return 1;
  return 0;
}

bool CFFL_IFormFiller::IsLastMessageKeyboard() {
  // Both ends belong to the range, which holds the Windows keyboard messages: key down, key up,
  // characters and their system variants.
  const UINT message = CFFL_MessageHook::GetLastInput().message;
  return message >= 0x100 && message <= 0x109;
}

void CFFL_IFormFiller::FillRecordKeys(FieldActionData& data) {
  // Both lines ask whether the key is held: a negative state and a set 0x8000 bit mean the same
  // for a 16-bit key state. The values are those at the time of the call, so this runs just before
  // the script.
  data.modifier = platform::GetKeyState(platform::VK_CONTROL) < 0 ? 1 : 0;
  data.shift = (platform::GetKeyState(platform::VK_SHIFT) & 0x8000) ? 1 : 0;
}

bool CFFL_IFormFiller::ForwardKey(QObject* pTarget, UINT nKey, UINT nFlags) {
  // Reached through the message hook while a field has the focus. True means the key was delivered
  // to the filler, whatever OnKeyDown answered; false leaves the key to its normal target.
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  CReader_Annot* pFocus = pDoc ? pDoc->GetFocusAnnot() : nullptr;
  // A stray key must not create a filler, hence the lookup without creation.
  CFFL_FormFiller* pFiller = pFocus ? GetFiller(pFocus, false) : nullptr;
  if (!pFiller || !pFiller->IsActive() || !pFiller->KeepsPageKeys())
    return false;
  // Only keys that go to the field's own page window.
  IPDE_PageView* pPageView = pFiller->GetCurPageView();
  QWidget* pView = pPageView ? platform::GetHandleWidget(pPageView->GetWindowHandle()) : nullptr;
  // The same document may be shown in several views. A key aimed at another window, or at a view
  // without a control for this field, is left alone.
  if (!pView || pTarget != pView || !pFiller->HasControl(pPageView))
    return false;
  // The key may commit the field and run scripts, so the filler has to be kept from deletion until
  // the call is back.
  CallScope scope(this);
  pFiller->OnKeyDown(pFocus, nKey, nFlags);
  return true;
}

// ---------------------------------------------------------------------------
// Widget actions and field scripts

bool CFFL_IFormFiller::RunWidgetAction(CBF_Widget* pWidget, IPDE_PageView* pPageView, int nTrigger,
                                       bool& bAppearanceChanged) {
  // True means the caller may go on, also when there was no script or another one is already
  // running. False means the widget can't be used any more, and the caller must return without
  // touching it.
  bAppearanceChanged = false;
  if (m_bNotifying || !pWidget->HasAAction(nTrigger))
    return true;
  // The document and view are fetched now because pWidget may be gone after the script. Without a
  // page view the widget's own document is used.
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  IPDE_PEDocument* pDoc = pDocView ? pDocView->GetDocument() : pWidget->GetDocument();
  // The two ages are snapshots. Comparing them after the script shows whether it changed the
  // appearance, the value or both.
  const int age = pWidget->GetAppearanceAge();
  const int valueAge = pWidget->GetValueAge();
  {
    // The inner block ends the flag before the control is rebuilt below, so that the rebuild does
    // not count as part of the script.
    FlagScope flag(m_bNotifying);
    FieldActionData data;
    FillRecordKeys(data);
    pWidget->DoAAction(nTrigger, &data, pPageView);
  }
  if (!IsWidgetStillValid(m_pApp, pDoc, pDocView, pPageView, pWidget))
    return false;
  if (pWidget->GetAppearanceAge() != age) {
    bAppearanceChanged = true;
    // Looked up only now, because the script may have removed the filler that existed before.
    if (CFFL_FormFiller* pFiller = GetFiller(pWidget, false))
      pFiller->ResetControl(pPageView, RestoresEditing(pFiller, pPageView, pWidget, valueAge));
  }
  return true;
}

// A control rebuilt after a script changed the widget keeps what the user
// was typing only while the field's value stayed; a value the script set
// shows at once. Without a control there is nothing to keep.
int CFFL_IFormFiller::RestoresEditing(CFFL_FormFiller* pFiller, IPDE_PageView* pPageView, CBF_Widget* pWidget,
                                      int nValueAge) {
  // With a value age of 7 before and after the script and a control open, the answer is 1 and the
  // typed text is kept. If the script moved the age to 8, the answer is 0 and the new value shows.
  return pWidget->GetValueAge() == nValueAge && pFiller->HasControl(pPageView) ? 1 : 0;
}

void CFFL_IFormFiller::RunMouseUpAction(CBF_Widget* pWidget, IPDE_PageView* pPageView, int& bChanged, int& bExit) {
  bool bAppearance = false;
  // bChanged and bExit are set here but not cleared, so the caller must start both at 0. When the
  // widget is lost, bChanged stays as it was.
  if (!RunWidgetAction(pWidget, pPageView, 3, bAppearance)) {
    bExit = 1;
    return;
  }
  if (bAppearance)
    bChanged = 1;
}

void CFFL_IFormFiller::RunCommitKeystroke(CBF_Widget* pWidget, IPDE_PageView* pPageView, int& bResult,
                                          int& bExit) {
  // With no script to run, bResult and bExit keep the caller's values, so these must already mean
  // "accepted" and "go on".
  if (m_bNotifying || !pWidget->HasAAction(12))
    return;
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  IPDE_PEDocument* pDoc = DocumentOfPageView(pPageView);
  FlagScope flag(m_bNotifying);
  FieldActionData data;
  FillRecordKeys(data);
  data.commitKey = GetCommitKey();
  data.keyDown = IsLastMessageKeyboard() ? 1 : 0;
  // Trigger 12 also runs for single keystrokes in OnBeforeKeyStroke. This field is how a script
  // tells the two apart: 1 for the commit, 0 for a keystroke.
  data.willCommit = 1;
  // Preset to accept, so a script that leaves rc alone lets the value through.
  data.rc = 1;
  if (CFFL_FormFiller* pFiller = GetFiller(pWidget, false)) {
    // The event data and the edit state are taken before the script runs, because it may change
    // the control they come from.
    pFiller->FillEventData(pPageView, 12, data);
    pFiller->SaveEditState(pPageView);
  }
  pWidget->DoAAction(12, &data, pPageView);
  bResult = data.rc;
  // bResult has been copied from data, a local, so it is valid even if the widget is gone.
  bExit = IsWidgetStillValid(m_pApp, pDoc, pDocView, pPageView, pWidget) ? 0 : 1;
}

void CFFL_IFormFiller::RunValidate(CBF_Widget* pWidget, IPDE_PageView* pPageView, int& bResult, int& bExit) {
  // As in RunCommitKeystroke, both outputs keep the caller's values when nothing runs.
  if (m_bNotifying || !pWidget->HasAAction(14))
    return;
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  IPDE_PEDocument* pDoc = DocumentOfPageView(pPageView);
  FlagScope flag(m_bNotifying);
  FieldActionData data;
  FillRecordKeys(data);
  data.keyDown = IsLastMessageKeyboard() ? 1 : 0;
  data.willCommit = 0;
  data.rc = 1;
  CFFL_FormFiller* pFiller = GetFiller(pWidget, false);
  if (pFiller) {
    pFiller->FillEventData(pPageView, 14, data);
    pFiller->SaveEditState(pPageView);
  }
  // A copy taken after FillEventData, since the script can write to data.value and the two are
  // compared afterwards.
  const CFX_WideString before = data.value;
  pWidget->DoAAction(14, &data, pPageView);
  // This check comes before any further use of pWidget. Once it passes, pDoc is known to be
  // non-null and open, which the GetFormHandler call below relies on.
  if (!IsWidgetStillValid(m_pApp, pDoc, pDocView, pPageView, pWidget)) {
    bResult = data.rc;
    bExit = 1;
    return;
  }
  // A changed value counts only together with acceptance. If "5" was typed and the script sets
  // "10" with rc 1, the field takes "10" here. With rc 0 the change is dropped and the rejection
  // is reported at the end.
  if (data.value != before && data.rc) {
    // The script's value is the field's at once; the commit ends here.
    CPDF_FormField* pField = pWidget->GetFormField();
    if (pField)
      pField->SetValue(data.value, FALSE);
    // Rebuilt after SetValue and with 0, so the text the user typed is not carried over the
    // script's value. The filler is looked up again because the script may have removed it.
    if ((pFiller = GetFiller(pWidget, false)) != nullptr)
      pFiller->ResetControl(pPageView, 0);
    // Every widget of the field shows that value: no format script runs
    // for this commit.
    if (auto* pForm = dynamic_cast<CBF_InterForm*>(pDoc->GetFormHandler())) {
      // One field can have several widgets, and each of them must get the same text, not just the
      // one being edited.
      std::vector<CBF_Widget*> widgets;
      pForm->GetWidgets(pField, widgets);
      for (CBF_Widget* pFieldWidget : widgets)
        pFieldWidget->ResetAppearance(&data.value, 1);
      pForm->WriteUnloadedAppearances(pField, &data.value);
      pForm->UpdateField(pField);
    }
    // Here bExit does not mean a lost widget but a finished commit. bResult keeps the caller's
    // value.
    bExit = 1;
    return;
  }
  bResult = data.rc;
  bExit = 0;
}

void CFFL_IFormFiller::RunCalculate(CBF_Widget* pWidget, IPDE_PageView* pPageView, int& bExit) {
  if (m_bNotifying)
    return;
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  IPDE_PEDocument* pDoc = DocumentOfPageView(pPageView);
  if (auto* pForm = dynamic_cast<CBF_InterForm*>(pDoc ? pDoc->GetFormHandler() : nullptr)) {
    // Calculation can change other fields. Under the flag, the actions those changes would start
    // through this class are skipped, which keeps calculations from triggering one another.
    FlagScope flag(m_bNotifying);
    pForm->OnCalculate(pWidget->GetFormField());
  }
  // Checked even if there was no form handler. A page view without a document therefore ends the
  // commit with 1.
  bExit = IsWidgetStillValid(m_pApp, pDoc, pDocView, pPageView, pWidget) ? 0 : 1;
}

void CFFL_IFormFiller::RunFormat(CBF_Widget* pWidget, IPDE_PageView* pPageView, int& bExit) {
  if (m_bNotifying)
    return;
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  IPDE_PEDocument* pDoc = DocumentOfPageView(pPageView);
  auto* pForm = dynamic_cast<CBF_InterForm*>(pDoc ? pDoc->GetFormHandler() : nullptr);
  if (!pForm)
    return;
  // Fetched before the script, while the widget is known to exist; used afterwards only if the
  // widget passed the check.
  CPDF_FormField* pField = pWidget->GetFormField();
  CFX_WideString text;
  int bFormatted = 0;
  {
    // The flag covers the format script alone; the new appearance is written after it is cleared.
    FlagScope flag(m_bNotifying);
    pForm->OnFormat(text, pField, GetCommitKey(), bFormatted);
  }
  bExit = IsWidgetStillValid(m_pApp, pDoc, pDocView, pPageView, pWidget) ? 0 : 1;
  // bFormatted tells "no format script result" from a result that is an empty text. Without it, an
  // unformatted field would be redrawn with the empty string.
  if (!bExit && bFormatted) {
    pForm->ResetFieldAppearance(pField, &text, 1);
    pForm->UpdateField(pField);
  }
}

// ---------------------------------------------------------------------------
// IPDE_AnnotFiller

void CFFL_IFormFiller::RouteToFiller(CReader_Annot* pAnnot, void (IPDE_AnnotFiller::*operation)(CReader_Annot*)) {
  // The operation is a member pointer of the IPDE_AnnotFiller interface, so the call ends in the
  // filler's own override and not in this class. A widget without a filler is skipped, and none is
  // created for it.
  CallScope scope(this);
  if (CFFL_FormFiller* pFiller = GetFiller(pAnnot, false))
    (pFiller->*operation)(pAnnot);
}

FX_RECT& CFFL_IFormFiller::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  CallScope scope(this);
  // The filler is asked first because an open control can reach past the widget, as a dropped list
  // does.
  if (CFFL_FormFiller* pFiller = GetFiller(pAnnot, false))
    return pFiller->GetViewBBox(rect, pPageView, pAnnot);
  // Without a filler: the widget's rectangle and a pixel around it.
  return CBF_AnnotHandler::RectInView(rect, pPageView, pAnnot, 1);
}

namespace {

// A multi-line text field that may scroll and whose normal appearance
// holds text below its box.
bool HasTextOverflow(CBF_Widget* pWidget) {
  // Decides whether OnDraw adds the overflow mark. Everything that can rule the mark out cheaply
  // is tested before the appearance stream is parsed, since this runs while drawing.
  const int flags = pWidget->GetFieldFlags();
  if (!(flags & FORMTEXT_MULTILINE) || (flags & FORMTEXT_DONOTSCROLL))
    return false;
  CPDF_Annot* pAnnot = pWidget->GetPDFAnnot();
  IPDE_PEPage* pPage = pWidget->GetPage();
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  CPDF_Stream* pStream = pAnnot ? pAnnot->GetAPStream(CPDF_Annot::Normal) : nullptr;
  if (!pStream || !pPDFPage)
    return false;
  CPDF_Form form(pWidget->GetPDFDocument(), pPDFPage->GetResources(), pStream);
  CFX_FloatRect box = form.GetBBox();
  if (box.IsEmpty())
    return false;
  form.ParseContent();
  // The objects stand in the space the form's matrix makes.
  form.GetFormMatrix().TransformRect(box);
  FX_POSITION pos = form.GetFirstObjectPosition();
  while (pos) {
    CPDF_PageObject* pObject = form.GetNextObject(pos);
    // One text object that reaches below the box is enough. With a box bottom of 0, a text bottom
    // of -3 counts and a bottom of exactly 0 does not. Overflow at the top or the sides is not
    // looked for.
    if (pObject && pObject->GetType() == PDFPAGE_TEXT && pObject->GetRect().bottom < box.bottom)
      return true;
  }
  return false;
}

void DrawTextOverflowMark(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, CBF_Widget* pWidget) {
  if (!pPageView || !pDevice)
    return;
  const CFX_FloatRect rect = pWidget->GetAnnotRect();
  FX_RECT device;
  pPageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, device);
  // Page space and device space run in opposite vertical directions and the page may be rotated,
  // so the corners have to be put in order before right and bottom are used.
  device.Normalize();
  // A black 15 by 15 square in the lower right corner with a white plus sign. For right 200 and
  // bottom 100 the square is 185,85 to 200,100, and the bars are 187,91 to 198,94 (11 by 3) and
  // 191,87 to 194,98 (3 by 11).
  const FX_RECT mark(device.right - 15, device.bottom - 15, device.right, device.bottom);
  pDevice->FillRect(mark, 0xFF000000);
  pDevice->FillRect(FX_RECT(mark.left + 2, mark.top + 6, mark.right - 2, mark.bottom - 6), 0xFFFFFFFF);
  pDevice->FillRect(FX_RECT(mark.left + 6, mark.top + 2, mark.right - 6, mark.bottom - 2), 0xFFFFFFFF);
}

bool CanHighlightWidget(CBF_Widget* pWidget) {
  // Push buttons, the type GetFiller serves with CFFL_PushButton, get no highlight.
  if (pWidget->GetFieldType() == 1)
    return false;
  // Drawn at the first render: the document's signatures are not read
  // for it.
  IPDE_PEDocument* pDoc = pWidget->GetDocument();
  return pDoc && AllowedForDrawing(pDoc, 0x100 | 0x20 | 0x8) != 0;
}

}  // namespace

void DrawFocusRect(CFX_RenderDevice* pDevice, const FX_RECT& rect) {
  // An empty rectangle is refused first, as the half-pixel inset below would turn it inside out.
  if (!pDevice || rect.right <= rect.left || rect.bottom <= rect.top)
    return;
  CFX_PathData path;
  // The path runs through pixel centres so that a line of width 1 stays inside the rectangle. For
  // 10,20 to 30,40 it goes from 10.5,20.5 to 29.5,39.5 and covers the columns 10 to 29.
  path.AppendRect(static_cast<float>(rect.left) + 0.5f, static_cast<float>(rect.top) + 0.5f,
                  static_cast<float>(rect.right) - 0.5f, static_cast<float>(rect.bottom) - 0.5f);
  CFX_GraphStateData state;
  state.m_LineWidth = 1;
  // One unit on and one off makes a dotted line. The count is set before the two entries are
  // written.
  state.SetDashCount(2);
  state.m_DashArray[0] = 1;
  state.m_DashArray[1] = 1;
  // XOR with white inverts the pixels below, so the line is black on white and white on black.
  // Drawing it twice in the same place would erase it.
  annot::DrawPathRop(pDevice, path, nullptr, &state, 0xFFFFFF, annot::R2_XORPEN);
}

int CFFL_IFormFiller::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                             const CFX_Matrix* pMatrix, int nOption, int nOption2) {
  // An active filler draws its live control and returns early, without highlight or overflow mark.
  // Otherwise the stored appearance is drawn, by the filler if there is one, then the highlight,
  // the mark and finally any focused control that overlaps.
  CBF_Widget* pWidget = WidgetOf(pAnnot);
  if (!pWidget || !pWidget->IsVisible())
    return 0;
  CallScope scope(this);
  CFFL_FormFiller* pFiller = GetFiller(pAnnot, false);
  if (pFiller && pFiller->IsActive()) {
    const int result = pFiller->OnDraw(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2);
    IPDE_PEDocument* pDoc = pWidget->GetDocument();
    // A filler can be active without its widget having the focus, so the focus is tested
    // separately.
    if (pDoc && pDoc->GetFocusAnnot() == pAnnot)
      DrawFocusRect(pDevice, pFiller->GetFocusDeviceRect(pPageView));
    return result;
  }
  const int result = pFiller ? pFiller->OnDrawInactive(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2)
                             : pWidget->DrawAppearance(pDevice, pMatrix, 0, nullptr);
  // The highlight shows where the user can type, so read-only fields go without it, and without
  // the overflow mark too.
  if (!(pWidget->GetFieldFlags() & FORMFIELD_READONLY) && CanHighlightWidget(pWidget)) {
    pWidget->DrawHighlight(pDevice, hDC, pPageView, pMatrix);
    if (pWidget->GetFieldType() == 6 && HasTextOverflow(pWidget))
      DrawTextOverflowMark(pPageView, pDevice, pWidget);
  }
  // Must come last, or this widget would cover the open control again.
  RedrawFocusOver(pPageView, hDC, pWidget, pDevice, pMatrix);
  return result;
}

void CFFL_IFormFiller::RedrawFocusOver(IPDE_PageView* pPageView, HDC hDC, CBF_Widget* pWidget,
                                       CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) {
  // The page draws its widgets in their order: an open control that
  // reaches over a later widget (a dropped list) is drawn again on top.
  IPDE_PEDocument* pDoc = pWidget->GetDocument();
  // The focused widget itself is left out because OnDraw has just handled it. The control must
  // also be open in this very page view, and both widgets must be on one page for their boxes to
  // be comparable.
  CReader_Annot* pFocus = pDoc ? pDoc->GetFocusAnnot() : nullptr;
  CFFL_FormFiller* pFocusFiller = pFocus && pFocus != pWidget ? GetFiller(pFocus, false) : nullptr;
  if (!pFocusFiller || !pFocusFiller->IsActive() || !pFocusFiller->HasControl(pPageView) ||
      pFocus->GetPage() != pWidget->GetPage())
    return;
  // Redraws only on a real overlap. A dropped list at 10,10 to 110,200 and a widget at 50,150 to
  // 150,170 share 50,150 to 110,170, so the list is drawn again; boxes that only touch are not
  // enough.
  FX_RECT focusBox, box;
  pFocusFiller->GetViewBBox(focusBox, pPageView, pFocus);
  GetViewBBox(box, pPageView, pWidget);
  box.Intersect(focusBox);
  if (box.right <= box.left || box.bottom <= box.top)
    return;
  // Calls the filler and not this class's OnDraw, so the redraw can't recurse and the XOR focus
  // rectangle is not drawn a second time.
  pFocusFiller->OnDraw(pPageView, hDC, pFocus, pDevice, pMatrix, 0, 0);
}

void CFFL_IFormFiller::OnCreate(CReader_Annot* pAnnot) { RouteToFiller(pAnnot, &IPDE_AnnotFiller::OnCreate); }

void CFFL_IFormFiller::OnLoad(CReader_Annot* pAnnot) { RouteToFiller(pAnnot, &IPDE_AnnotFiller::OnLoad); }

// The filler hears of the deletion first and is then taken out of the map. The open scope means
// RemoveFiller parks it until the outermost entry returns. An entry left behind would be found by
// a later annotation created at the same address.
void CFFL_IFormFiller::OnDelete(CReader_Annot* pAnnot) {
  CallScope scope(this);
  if (CFFL_FormFiller* pFiller = GetFiller(pAnnot, false))
    pFiller->OnDelete(pAnnot);
  RemoveFiller(pAnnot);
}

void CFFL_IFormFiller::OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  CBF_Widget* pWidget = WidgetOf(pAnnot);
  if (!pWidget)
    return;
  CallScope scope(this);
  bool bAppearance = false;
  // The script runs before a filler is created, so none is made for a widget that the script
  // deletes.
  if (!RunWidgetAction(pWidget, pPageView, 0, bAppearance))
    return;
  if (CFFL_FormFiller* pFiller = GetFiller(pAnnot, true))
    pFiller->OnMouseEnter(pPageView, pAnnot);
}

// Same order as OnMouseEnter, but a missing filler is not created just to be told that the pointer
// left.
void CFFL_IFormFiller::OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  CBF_Widget* pWidget = WidgetOf(pAnnot);
  if (!pWidget)
    return;
  CallScope scope(this);
  bool bAppearance = false;
  if (!RunWidgetAction(pWidget, pPageView, 1, bAppearance))
    return;
  if (CFFL_FormFiller* pFiller = GetFiller(pAnnot, false))
    pFiller->OnMouseExit(pPageView, pAnnot);
}

int CFFL_IFormFiller::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                    const PDE_Point& point) {
  CBF_Widget* pWidget = WidgetOf(pAnnot);
  IPDE_PEDocument* pDoc = DocumentOfPageView(pPageView);
  if (!pWidget || !pDoc)
    return 0;
  CallScope scope(this);
  // Clicking the one widget that already has the focus keeps the selection; a multiple selection
  // or a widget without the focus clears it.
  if (pDoc->CountSelectedAnnots() > 1 || pDoc->GetFocusAnnot() != pAnnot)
    pDoc->ClearSelectedAnnots();
  const int type = pWidget->GetFieldType();
  bool bFocus = true;
  // Push buttons, check boxes and radio buttons take the focus only if the point lies inside their
  // view box. The other field types take it on any click that arrives here.
  if (type >= 1 && type <= 3) {
    FX_RECT box;
    GetViewBBox(box, pPageView, pAnnot);
    bFocus = box.Contains(point.x, point.y) != 0;
  }
  // Done before the mouse-down action and before the filler lookup below, because OnSetFocus
  // creates the filler that this lookup expects to find.
  if (bFocus)
    pDoc->SetFocusAnnot(pAnnot, 0);
  bool bAppearance = false;
  // The widget is gone, so the click is reported as handled and nothing else is tried with it.
  if (!RunWidgetAction(pWidget, pPageView, 2, bAppearance))
    return 1;
  pDoc->SetCurrentAnnot(pAnnot);
  CFFL_FormFiller* pFiller = GetFiller(pAnnot, false);
  return pFiller ? pFiller->OnLButtonDown(pPageView, pAnnot, nFlags, point) : 0;
}

// The order is the reverse of OnLButtonDown: the filler handles the release first, so the mouse-up
// script sees its effect.
int CFFL_IFormFiller::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                  const PDE_Point& point) {
  CBF_Widget* pWidget = WidgetOf(pAnnot);
  if (!pWidget)
    return 0;
  CallScope scope(this);
  CFFL_FormFiller* pFiller = GetFiller(pAnnot, false);
  const int result = pFiller ? pFiller->OnLButtonUp(pPageView, pAnnot, nFlags, point) : 0;
  IPDE_PEDocument* pDoc = DocumentOfPageView(pPageView);
  // The filler may have run scripts of its own. The mouse-up action follows only if the document
  // is still open and the focus is still on this widget, and pAnnot is merely compared here.
  if (!pDoc || !m_pApp->IsDocumentOpen(pDoc) || pDoc->GetFocusAnnot() != pAnnot)
    return result;
  // RunMouseUpAction sets these but does not clear them, so the zeros are needed.
  int bChanged = 0, bExit = 0;
  RunMouseUpAction(pWidget, pPageView, bChanged, bExit);
  return bExit ? 1 : result;
}

// Expands to a whole method body, with its own scope, its own pFiller and the return, and it
// relies on a parameter named pAnnot. The filler's result is computed before the scope closes, so
// the filler exists for the whole call.
#define FFL_ROUTE(call)                                      \
  CallScope scope(this);                                     \
  CFFL_FormFiller* pFiller = GetFiller(pAnnot, false);       \
  return pFiller ? pFiller->call : 0;

int CFFL_IFormFiller::OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  FFL_ROUTE(OnLButtonDblClk(pPageView, pAnnot, nFlags, point))
}

int CFFL_IFormFiller::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                  const PDE_Point& point) {
  // Unlike the button handlers, moving creates the filler if it is missing, so hovering works even
  // where no enter call came first.
  CallScope scope(this);
  CFFL_FormFiller* pFiller = GetFiller(pAnnot, true);
  return pFiller ? pFiller->OnMouseMove(pPageView, pAnnot, nFlags, point) : 0;
}

int CFFL_IFormFiller::OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                                   const PDE_Point& point) {
  FFL_ROUTE(OnMouseWheel(pPageView, pAnnot, nFlags, zDelta, point))
}

int CFFL_IFormFiller::OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                    const PDE_Point& point) {
  FFL_ROUTE(OnRButtonDown(pPageView, pAnnot, nFlags, point))
}

int CFFL_IFormFiller::OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                  const PDE_Point& point) {
  FFL_ROUTE(OnRButtonUp(pPageView, pAnnot, nFlags, point))
}

int CFFL_IFormFiller::OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  FFL_ROUTE(OnRButtonDblClk(pPageView, pAnnot, nFlags, point))
}

void CFFL_IFormFiller::OnSelected(CReader_Annot* pAnnot) { RouteToFiller(pAnnot, &IPDE_AnnotFiller::OnSelected); }

void CFFL_IFormFiller::OnDeselected(CReader_Annot* pAnnot) { RouteToFiller(pAnnot, &IPDE_AnnotFiller::OnDeselected); }

// Returns 1 when the focus may stay and 0 when the widget is lost, the filler refuses or the focus
// script moved the focus elsewhere. A widget without a filler class can still hold the focus.
int CFFL_IFormFiller::OnSetFocus(CReader_Annot* pAnnot) {
  CBF_Widget* pWidget = WidgetOf(pAnnot);
  if (!pWidget)
    return 0;
  CallScope scope(this);
  // Installed before the script and the filler run, so page window keys reach ForwardKey as soon
  // as the control is open.
  CFFL_MessageHook::Install(
      [this](QObject* pTarget, UINT nKey, UINT nFlags) { return ForwardKey(pTarget, nKey, nFlags); });
  IPDE_PEDocument* pDoc = pWidget->GetDocument();
  if (!m_bNotifying && pWidget->HasAAction(4)) {
    const int age = pWidget->GetAppearanceAge();
    const int valueAge = pWidget->GetValueAge();
    IPDE_PageView* pPageView = ActivePageViewOf(pWidget);
    IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
    // Compared after the script. If the script moved the focus, opening a control for this widget
    // would leave it open without the focus.
    CReader_Annot* pFocusBefore = pDoc ? pDoc->GetFocusAnnot() : nullptr;
    // The focus script needs a filler to supply its event data, so a widget for which none can be
    // made skips the script.
    if (CFFL_FormFiller* pFiller = GetFiller(pAnnot, true)) {
      {
        FlagScope flag(m_bNotifying);
        FieldActionData data;
        FillRecordKeys(data);
        pFiller->FillEventData(pPageView, 4, data);
        pWidget->DoAAction(4, &data, pPageView);
      }
      if (!IsWidgetStillValid(m_pApp, pDoc, pDocView, pPageView, pAnnot))
        return 0;
      if (pWidget->GetAppearanceAge() != age) {
        if ((pFiller = GetFiller(pAnnot, false)) != nullptr)
          pFiller->ResetControl(pPageView, RestoresEditing(pFiller, pPageView, pWidget, valueAge));
      }
      if (pDoc->GetFocusAnnot() != pFocusBefore)
        return 0;
    }
  }
  // Fetched again, and created again if the script had the filler removed.
  CFFL_FormFiller* pFiller = GetFiller(pAnnot, true);
  if (!pFiller)
    return 1;
  if (!pFiller->OnSetFocus(pAnnot))
    return 0;
  if (IPDE_PEPage* pPage = pWidget->GetPage())
    pPage->UpdateAnnotInOtherViews(nullptr, pAnnot);
  return 1;
}

// Returns 0 to refuse or interrupt the focus change and 1 to let it go on. An annotation that is
// no widget returns 1, where OnSetFocus returns 0, so it can't block the change.
int CFFL_IFormFiller::OnKillFocus(CReader_Annot* pAnnot) {
  CBF_Widget* pWidget = WidgetOf(pAnnot);
  if (!pWidget)
    return 1;
  CallScope scope(this);
  if (CFFL_FormFiller* pFiller = GetFiller(pAnnot, false)) {
    // Taken before the filler commits, so the check that follows does not have to ask the widget
    // for it.
    IPDE_PEDocument* pDoc = pWidget->GetDocument();
    // The filler keeps the focus, for example with a value it won't commit, so the key hook stays
    // installed.
    if (!pFiller->OnKillFocus(pAnnot))
      return 0;
    // The commit may have run scripts: the widget must still be there.
    if (!pDoc || !m_pApp->IsDocumentOpen(pDoc)) {
      CFFL_MessageHook::Remove();
      return 1;
    }
    IPDE_PEPage* pPage = pWidget->GetPage();
    if (!pPage || !pPage->HasAnnot(pAnnot)) {
      CFFL_MessageHook::Remove();
      return 1;
    }
    pPage->UpdateAnnotInOtherViews(nullptr, pAnnot);
    if (!m_bNotifying && pWidget->HasAAction(5)) {
      IPDE_DocView* pDocView = pDoc->GetActiveDocView();
      if (!pDocView)
        return 0;
      // The blur script may set the focus itself. In that case the caller gets 0, and the script's
      // choice is not overwritten.
      CReader_Annot* pFocusBefore = pDoc->GetFocusAnnot();
      IPDE_PageView* pPageView = pDocView->GetPageView(pPage->GetPageIndex());
      {
        FlagScope flag(m_bNotifying);
        FieldActionData data;
        FillRecordKeys(data);
        // Event data is filled if a filler still exists, but the script runs without one too,
        // unlike the focus script in OnSetFocus.
        if ((pFiller = GetFiller(pAnnot, false)) != nullptr)
          pFiller->FillEventData(pPageView, 5, data);
        pWidget->DoAAction(5, &data, pPageView);
      }
      if (!IsWidgetStillValid(m_pApp, pDoc, pDocView, pPageView, pAnnot) || pDoc->GetFocusAnnot() != pFocusBefore)
        return 0;
    }
  }
  CFFL_MessageHook::Remove();
  return 1;
}

// ---------------------------------------------------------------------------
// IPWL_Filler_Notify

void CFFL_IFormFiller::QueryWherePopup(void* pPrivateData, float fPopupMin, float fPopupMax, int32_t& nPosition,
                                       float& fPopupRet) {
  auto* pAttachment = static_cast<ControlAttachment*>(pPrivateData);
  CBF_Widget* pWidget = pAttachment ? pAttachment->pWidget : nullptr;
  IPDE_PageView* pPageView = pAttachment ? pAttachment->pPageView : nullptr;
  // Without a widget and a page view the outputs stay as the caller set them.
  if (!pWidget || !pPageView)
    return;
  // The visible part of the page, in page space.
  FX_RECT area;
  if (QWidget* pView = platform::GetHandleWidget(pPageView->GetWindowHandle()))
    area = FX_RECT(0, 0, pView->width(), pView->height());
  FX_RECT page;
  pPageView->GetPageRect(page);
  // Limits the window to the page, so the popup is not given room in the grey area beside it or in
  // parts scrolled out of sight.
  area.Intersect(page);
  CFX_FloatRect visible;
  pPageView->DeviceRectToPage(area.left, area.top, area.right, area.bottom, visible);
  visible.Normalize();
  const CFX_FloatRect rect = pWidget->GetAnnotRect();
  float below = 0, above = 0;
  // "Below" and "above" follow the field's own reading direction, not the page's. For a widget
  // from 100 to 120 high and a visible page from 0 to 800, rotation 0 gives 100 below and 680
  // above; at 90 degrees the room to the right counts as below.
  switch (pWidget->GetRotate() / 90) {
    case 0:
      below = rect.bottom - visible.bottom;
      above = visible.top - rect.top;
      break;
    case 1:
      below = visible.right - rect.right;
      above = rect.left - visible.left;
      break;
    case 2:
      below = visible.top - rect.top;
      above = rect.bottom - visible.bottom;
      break;
    case 3:
      below = rect.left - visible.left;
      above = visible.right - rect.right;
      break;
    // A quotient outside 0 to 3 leaves both rooms at 0, so the popup gets no space.
    default:
      break;
  }
  ChoosePopupPlace(below, above, fPopupMin, fPopupMax, nPosition, fPopupRet);
}

void CFFL_IFormFiller::ChoosePopupPlace(float below, float above, float fPopupMin, float fPopupMax,
                                        int32_t& nPosition, float& fPopupRet) {
  // The wanted height is the maximum if that is at most 140, otherwise 140 or the minimum,
  // whichever is larger. Maximum 90 gives 90; maximum 300 gives 140 with minimum 50 and 180 with
  // minimum 180.
  const float wanted = fPopupMax <= 140 ? fPopupMax : (fPopupMin > 140 ? fPopupMin : 140);
  // Below is preferred, then above, and if neither has more than the wanted height the larger room
  // is used in full. Wanting 140 with 100 below and 680 above gives position 1 and 140; with 60
  // below and 90 above it gives position 1 and 90. Equal rooms go below.
  if (wanted < below) {
    nPosition = 0;
    fPopupRet = wanted;
  } else if (wanted < above) {
    nPosition = 1;
    fPopupRet = wanted;
  } else if (above > below) {
    nPosition = 1;
    fPopupRet = above;
  } else {
    nPosition = 0;
    fPopupRet = below;
  }
}

// Runs the keystroke script before a change takes effect. A nonzero bEditOrList means an edit,
// zero a list. bRC tells the control whether to carry out the change itself, and bExit that it
// must not continue with its old state. Without a script neither is written.
void CFFL_IFormFiller::OnBeforeKeyStroke(int32_t bEditOrList, void* pPrivateData, int32_t nKeyCode,
                                         CFX_WideString& strChange, const CFX_WideString& strChangeEx,
                                         int32_t nSelStart, int32_t nSelEnd, int32_t bKeyDown, int32_t& bRC,
                                         int32_t& bExit) {
  (void)nKeyCode;
  auto* pAttachment = static_cast<ControlAttachment*>(pPrivateData);
  CBF_Widget* pWidget = pAttachment ? pAttachment->pWidget : nullptr;
  IPDE_PageView* pPageView = pAttachment ? pAttachment->pPageView : nullptr;
  if (!pWidget || m_bNotifying || !pWidget->HasAAction(12))
    return;
  CallScope scope(this);
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  IPDE_PEDocument* pDoc = DocumentOfPageView(pPageView);
  const int age = pWidget->GetAppearanceAge();
  const int valueAge = pWidget->GetValueAge();
  CFFL_FormFiller* pFiller = GetFiller(pWidget, false);
  FieldActionData data;
  int bRan = 0;
  {
    // The flag ends with this block, before the filler applies the result, so only the script
    // itself runs under it.
    FlagScope flag(m_bNotifying);
    FillRecordKeys(data);
    data.change = strChange;
    data.changeEx = strChangeEx;
    data.keyDown = bKeyDown;
    data.selStart = nSelStart;
    data.selEnd = nSelEnd;
    // Marks a keystroke and not the commit that RunCommitKeystroke makes with the same trigger.
    data.willCommit = 0;
    data.rc = 1;
    if (pFiller) {
      pFiller->FillEventData(pPageView, 12, data);
      pFiller->SaveEditState(pPageView);
    }
    bRan = pWidget->DoAAction(12, &data, pPageView);
  }
  // Checked even if no action ran, since the later steps depend on the widget and a non-null pDoc.
  const bool bValid = IsWidgetStillValid(m_pApp, pDoc, pDocView, pPageView, pWidget);
  if (!bValid) {
    bExit = 1;
    return;
  }
  if (!bRan)
    return;
  pFiller = GetFiller(pWidget, false);
  // The script removed the filler, and with it the control that made this call, so nothing is left
  // to apply the change to.
  if (!pFiller) {
    bExit = 1;
    return;
  }
  if (pWidget->GetAppearanceAge() != age) {
    // Typed text is kept if the script changed the look but not the value. The control is a new
    // one afterwards, hence bExit for the old one.
    pFiller->ResetControl(pPageView, pWidget->GetValueAge() == valueAge ? 1 : 0);
    bExit = 1;
  }
  // If the user types "a" and the script turns the change into "A" with rc 1, the filler inserts
  // "A". With rc 0 the state saved before the script comes back. bRC is 0 both times, or the edit
  // would insert the "a" as well.
  if (bEditOrList) {
    // The filler applies what the script accepted (maybe changed); the
    // edit applies nothing itself.
    if (data.rc)
      pFiller->ApplyEventData(pPageView, 12, data);
    else
      pFiller->RestoreEditState(pPageView);
    bRC = 0;
  } else {
    // A list keeps the user's choice only when the script accepted it.
    bRC = data.rc;
  }
  // The script moved the focus away, so the value is committed now and the control is told to
  // stop.
  if (pDoc->GetFocusAnnot() != pWidget) {
    pFiller->CommitValue(pPageView);
    bExit = 1;
  }
}

void CFFL_IFormFiller::OnAfterKeyStroke(int32_t bEditOrList, void* pPrivateData, int32_t& bExit) {
  // Edits are finished in OnBeforeKeyStroke; only a list has a new selection to report here.
  if (bEditOrList)
    return;
  auto* pAttachment = static_cast<ControlAttachment*>(pPrivateData);
  CBF_Widget* pWidget = pAttachment ? pAttachment->pWidget : nullptr;
  CallScope scope(this);
  if (CFFL_FormFiller* pFiller = pWidget ? GetFiller(pWidget, false) : nullptr) {
    // A local, so that bExit is raised when needed but an earlier 1 is not cleared.
    int exit = 0;
    pFiller->OnListSelectionChanged(exit);
    if (exit)
      bExit = 1;
  }
}

// ---------------------------------------------------------------------------
// Undo, page views

void CFFL_IFormFiller::EndEditBeforeUndo(IPDE_PEDocument* pDoc) {
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  // An undo already running inside the edit must not close that edit. With no undo object the edit
  // is ended as usual.
  if (!pDoc || (pUndo && pUndo->IsInEditUndo(pDoc)))
    return;
  CReader_Annot* pFocus = pDoc->GetFocusAnnot();
  CallScope scope(this);
  CFFL_FormFiller* pFiller = pFocus ? GetFiller(pFocus, false) : nullptr;
  if (!pFiller)
    return;
  IPDE_DocView* pDocView = pDoc->GetActiveDocView();
  // The control is ended while its widget still has the focus; the focus is dropped afterwards,
  // and also when the current page view has no control.
  if (IPDE_PageView* pPageView = pDocView ? pDocView->GetCurrentPageView() : nullptr; pPageView && pFiller->HasControl(pPageView))
    pFiller->EndControl(pPageView, true);
  pDoc->SetFocusAnnot(nullptr, 0);
}

void CFFL_IFormFiller::OnPageWillClose(IPDE_PageView* pPageView) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (!pPage)
    return;
  CallScope scope(this);
  // The loop works on a copy of the keys, because losing the focus can run scripts that add or
  // remove fillers and so invalidate an iterator into the map.
  std::vector<CReader_Annot*> widgets;
  for (auto& entry : m_Fillers)
    widgets.push_back(entry.first);
  for (CReader_Annot* pAnnot : widgets) {
    auto it = m_Fillers.find(pAnnot);
    // An earlier round may have deleted this annotation. The map and the page are asked about the
    // pointer before it is dereferenced below.
    if (it == m_Fillers.end() || !pPage->HasAnnot(pAnnot))
      continue;
    IPDE_PEPage* pWidgetPage = pAnnot->GetPage();
    if (!pWidgetPage || pWidgetPage->GetPageIndex() != pPage->GetPageIndex())
      continue;
    IPDE_PEDocument* pDoc = pPage->GetDocument();
    // The focus goes first, so the field can still commit from its control before that control is
    // destroyed.
    if (pDoc && pDoc->GetFocusAnnot() == pAnnot)
      pDoc->KillFocusAnnot();
    // Looked up again, since losing the focus may have removed the filler. Only the control for
    // this page view goes; the filler stays in the map.
    if (CFFL_FormFiller* pFiller = GetFiller(pAnnot, false))
      pFiller->DestroyControl(pPageView);
  }
}

// ---------------------------------------------------------------------------
// IPDE_SelectionHandler

CFFL_FormFiller* CFFL_IFormFiller::FocusFiller(IPDE_PEDocument* pDoc, void* pSelection, bool bCheckSelection) {
  // The selection is compared by address, so pSelection has to be the focused annotation's own
  // CReader_Annot pointer. With bCheckSelection false the focus alone decides.
  CReader_Annot* pFocus = pDoc ? pDoc->GetFocusAnnot() : nullptr;
  if (!pFocus || (bCheckSelection && pSelection != pFocus))
    return nullptr;
  return GetFiller(pFocus, false);
}

// For queries: passes on the filler's answer, or 0 if the focus has no matching filler. Like
// FFL_ROUTE it is a whole method body and needs parameters named pDoc and pSelection.
#define FFL_SELECTION(check, call)                                       \
  CallScope scope(this);                                                 \
  CFFL_FormFiller* pFiller = FocusFiller(pDoc, pSelection, check);       \
  return pFiller ? pFiller->call : 0;

// For commands: 1 means that a filler received the command, not that it changed something.
#define FFL_SELECTION_DO(check, call)                                    \
  CallScope scope(this);                                                 \
  CFFL_FormFiller* pFiller = FocusFiller(pDoc, pSelection, check);       \
  if (!pFiller)                                                          \
    return 0;                                                            \
  pFiller->call;                                                         \
  return 1;

int CFFL_IFormFiller::CanCopy(IPDE_PEDocument* pDoc, void* pSelection) { FFL_SELECTION(true, CanCopy(pDoc)) }
int CFFL_IFormFiller::DoCopy(IPDE_PEDocument* pDoc, void* pSelection) { FFL_SELECTION_DO(true, DoCopy(pDoc)) }
int CFFL_IFormFiller::CanDelete(IPDE_PEDocument* pDoc, void* pSelection) { FFL_SELECTION(true, CanDelete(pDoc)) }
int CFFL_IFormFiller::DoDelete(IPDE_PEDocument* pDoc, void* pSelection) { FFL_SELECTION_DO(true, DoDelete(pDoc)) }
int CFFL_IFormFiller::CanCut(IPDE_PEDocument* pDoc, void* pSelection) { FFL_SELECTION(true, CanCut(pDoc)) }
int CFFL_IFormFiller::DoCut(IPDE_PEDocument* pDoc, void* pSelection) { FFL_SELECTION_DO(true, DoCut(pDoc)) }
// Paste goes wherever the focus is, so neither of the two paste methods compares pSelection.
int CFFL_IFormFiller::CanPaste(IPDE_PEDocument* pDoc, void* pSelection) { FFL_SELECTION(false, CanPaste(pDoc)) }
int CFFL_IFormFiller::DoPaste(IPDE_PEDocument* pDoc, void* pSelection) { FFL_SELECTION_DO(false, DoPaste(pDoc)) }
int CFFL_IFormFiller::CanSelectAll(IPDE_PEDocument* pDoc, void* pSelection) {
  FFL_SELECTION(true, CanSelectAll(pDoc))
}
int CFFL_IFormFiller::DoSelectAll(IPDE_PEDocument* pDoc, void* pSelection) {
  FFL_SELECTION_DO(true, DoSelectAll(pDoc))
}
int CFFL_IFormFiller::ClearSelection(IPDE_PEDocument* pDoc, void* pSelection) {
  FFL_SELECTION_DO(true, ClearSelection(pDoc))
}

void CFFL_IFormFiller::ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection, int nFlag) {
  (void)pSelection;
  (void)nFlag;
  if (!pDoc)
    return;
  // Losing the focus may end an edit and remove its filler, so the scope stays open across both
  // calls.
  CallScope scope(this);
  pDoc->ClearSelectedAnnots();
  pDoc->KillFocusAnnot();
}

int CFFL_IFormFiller::OnKeyDown(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) {
  CallScope scope(this);
  CFFL_FormFiller* pFiller = FocusFiller(pDoc, pSelection, true);
  if (!pFiller)
    return 0;
  // Read before the key is passed on, because the key can close the field or have the filler
  // removed.
  const bool bActive = pFiller->IsActive();
  const bool bTakesKeys = pFiller->KeepsPageKeys();
  const std::weak_ptr<int> alive = pFiller->GetAliveToken();
  const int handled = pFiller->OnKeyDown(pDoc->GetFocusAnnot(), nKey, nFlags);
  // The filler's own answer wins. Once the token has expired pFiller is not used again, and an
  // inactive field claims no further keys.
  if (handled || alive.expired() || !bActive)
    return handled;
  // The page window's keys that an open field keeps: Space (the temporary
  // Hand tool and the page turn) and, in text and lists, the arrows.
  if (nKey == platform::VK_SPACE)
    return 1;
  // The four arrow codes are consecutive, so one range test covers them. A filler whose
  // KeepsPageKeys is false lets unhandled arrows through to the page.
  if (bTakesKeys && nKey >= platform::VK_LEFT && nKey <= platform::VK_DOWN)
    return 1;
  return 0;
}

int CFFL_IFormFiller::OnKeyUp(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) {
  CallScope scope(this);
  CFFL_FormFiller* pFiller = FocusFiller(pDoc, pSelection, true);
  if (!pFiller)
    return 0;
  const bool bActive = pFiller->IsActive();
  const std::weak_ptr<int> alive = pFiller->GetAliveToken();
  const int handled = pFiller->OnKeyUp(pDoc->GetFocusAnnot(), nKey, nFlags);
  if (handled || alive.expired())
    return handled;
  // Matches OnKeyDown: the release of a Space that the open field kept is kept as well. Arrow
  // releases are passed on.
  return bActive && nKey == platform::VK_SPACE ? 1 : 0;
}

int CFFL_IFormFiller::OnChar(IPDE_PEDocument* pDoc, void* pSelection, UINT nChar, UINT nFlags) {
  CallScope scope(this);
  CFFL_FormFiller* pFiller = FocusFiller(pDoc, pSelection, true);
  if (!pFiller)
    return 0;
  // Tab is reported as handled without reaching the filler, so it does not end up as a character
  // in the text.
  if (nChar == 9)
    return 1;
  return pFiller->OnChar(pDoc->GetFocusAnnot(), nChar, nFlags);
}
