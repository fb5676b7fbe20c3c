/*
 * Connects a script object to one layer: its name, its visibility in one document view, and a
 * script to run on layer changes. Attach supplies the document, view, group and runtime that the
 * members work with. The name is edited in the group's dictionary, while state goes through the
 * view's CPDF_OCContext and therefore needs an open view. setAction registers a notification
 * object that calls back into its OCG for the script and the runtime.
 */
#include "js/document/CJS_OCG.h"

#include <memory>

#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/doc/IPDF_OCNotify.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "js/runtime/js_define.h"
#include "platform/ui/window_handles.h"

namespace {

#define PROP(n) \
  { #n, &JSPropertyThunkOf < OCG, &OCG::n>, &JSPropertyThunkOf < OCG, &OCG::n> }
const JSPropertyEntry kProperties[] = {
    PROP(constants), PROP(name), PROP(state), {nullptr, nullptr, nullptr}};
#undef PROP
const JSMethodEntry kMethods[] = {
    {"getIntent", &JSMethodThunkOf<OCG, &OCG::getIntent>},
    {"setAction", &JSMethodThunkOf<OCG, &OCG::setAction>},
    {nullptr, nullptr},
};

// Runs the action of its OCG object when an action changes a layer.
class CJS_OCGNotify : public IPDF_OCNotify {
 public:
  explicit CJS_OCGNotify(OCG* pOCG) : m_pOCG(pOCG) {}
  void OnOCGStateChanged(CPDF_Document*, CPDF_Dictionary*, BOOL) override {
    // Script and runtime are taken into locals before running: the script may itself call
    // setAction, which destroys this object, so nothing after the run may touch m_pOCG.
    const CFX_WideString action = m_pOCG->GetAction();
    IJS_Runtime* pRuntime = m_pOCG->GetActionRuntime();
    if (!pRuntime) return;
    IJS_Context* pContext = pRuntime->NewContext();
    if (!pContext) return;
    // From here on the context has to reach ReleaseContext, so an early return added below must
    // release it too.
    pContext->OnExternalExec();
    CFX_WideString info;
    pContext->RunScriptAlt(action, info);
    pRuntime->ReleaseContext(pContext);
  }

 private:
  OCG* m_pOCG;
};

// The process-wide notification of the last setAction.
std::unique_ptr<CJS_OCGNotify>& NotifySlot() {
  static std::unique_ptr<CJS_OCGNotify> slot;
  return slot;
}

// Unregisters before freeing, so that CPDF_OCContext is not left with a pointer to a deleted
// object. An empty slot is left alone.
void ClearNotifySlot() {
  if (NotifySlot()) {
    CPDF_OCContext::RemoveOCNotify(NotifySlot().get());
    NotifySlot().reset();
  }
}

}  // namespace

void CJS_OCG::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kProperties;
  count = 3;
}

void CJS_OCG::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = kMethods;
  count = 2;
}

const JSClassDefinition& CJS_OCG::GetClass() {
  static const JSClassDefinition def = JSClassDefinitionOf("OCG", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_OCG::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_OCG(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "OCG", pWrapper, new OCG(pWrapper));
}

// The notification holds a bare pointer to its OCG, so it must not stay registered once that
// object is gone.
OCG::~OCG() {
  ClearNotifySlot();
}

// Stores bare pointers and takes no ownership of them.
void OCG::Attach(IPDE_PEDocument* pDoc, IPDE_DocView* pView, CPDF_Dictionary* pGroup,
                 IJS_Runtime* pRuntime) {
  m_pDocument = pDoc;
  m_pView = pView;
  m_pGroup = pGroup;
  m_pRuntime = pRuntime;
}

// Use this instead of m_pView, which can outlast the view it points to; null means the view has
// closed or none was attached.
IPDE_DocView* OCG::LiveView() const {
  return m_pDocument && m_pView && m_pDocument->HasDocView(m_pView) ? m_pView : nullptr;
}

bool OCG::constants(CJS_Value&, CFX_WideString&, bool) {
  return true;
}

bool OCG::getIntent(JSCallArguments&, CFX_WideString&) {
  return true;
}

// The name lives in the group's dictionary, which belongs to the document:
// it reads and writes whether or not the object's view is still open.
bool OCG::name(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!m_pGroup) return false;
  if (!bPut) {
    vp.SetWideString(m_pGroup->GetUnicodeText("Name"));
    return true;
  }
  // An empty text removes the Name entry instead of storing an empty string.
  const CFX_WideString text = vp.ToWideString();
  if (text.IsEmpty())
    m_pGroup->RemoveAt("Name");
  else
    m_pGroup->SetAtString("Name", text);
  return true;
}

bool OCG::state(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!m_pGroup) return true;
  IPDE_DocView* pView = LiveView();
  CPDF_OCContext* pContext = pView ? pView->GetOCContext() : nullptr;
  if (!pContext) return false;
  const bool bVisible = pContext->CheckOCGVisible(m_pGroup) != FALSE;
  if (!bPut) {
    vp.SetBool(bVisible);
    return true;
  }
  const bool bNew = vp.ToBool();
  // Setting the state the layer already has changes nothing and repaints nothing.
  if (bNew == bVisible) return true;
  pContext->SetOCGState(m_pGroup, bNew ? TRUE : FALSE, FALSE);
  // Only the shown pages that use the layer are drawn again.
  CPDF_Document* pPDFDoc = m_pDocument->GetPDFDocument();
  for (int i = 0; pPDFDoc && i < pView->CountVisiblePageViews(); ++i) {
    IPDE_PageView* pPageView = pView->GetVisiblePageView(i);
    IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
    // The loop index counts visible page views, not document pages, so the dictionary is looked up
    // by the page's own index; view 0 may well show page 7.
    CPDF_Dictionary* pPageDict = pPage ? pPDFDoc->GetPage(pPage->GetPageIndex()) : nullptr;
    if (!pPageDict || !CPDF_OCContext::IsPageUsingOCG(pPageDict, m_pGroup)) continue;
    // The layout is updated before the page rectangle is read, because that rectangle decides
    // which area of the window is redrawn.
    pView->UpdateLayout();
    FX_RECT rect;
    pPageView->GetPageRect(rect);
    platform::WinRect area;
    area.left = rect.left;
    area.top = rect.top;
    area.right = rect.right;
    area.bottom = rect.bottom;
    platform::InvalidateRect(pPageView->GetWindowHandle(), &area);
  }
  return true;
}

bool OCG::setAction(JSCallArguments& args, CFX_WideString&) {
  // A refused call leaves the earlier action and its notification in force.
  if (args.GetLength() != 1 || !args.Get(0).IsString()) return false;
  m_Action = args.Get(0).ToWideString();
  // The old notification has to be unregistered first, since the assignment below would free it
  // while it was still registered.
  ClearNotifySlot();
  NotifySlot() = std::make_unique<CJS_OCGNotify>(this);
  CPDF_OCContext::AddOCNotify(NotifySlot().get());
  return true;
}
