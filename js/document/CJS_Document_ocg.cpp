// The Document's getOCGs: the layers of the document, or of one page, as
// OCG objects tied to the active view and to the Document's runtime.

#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "js/document/CJS_Document.h"
#include "js/document/CJS_OCG.h"
#include "js/runtime/js_define.h"

bool Document::getOCGs(JSCallArguments& args, CFX_WideString&) {
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetPDFDocument() : nullptr;
  IPDE_DocView* pView = m_pDocument ? m_pDocument->GetActiveDocView() : nullptr;
  if (!pPDFDoc || !pView) return false;
  // One number below the page count: the layers that page uses.
  CPDF_Dictionary* pPageDict = nullptr;
  if (args.GetLength() == 1 && args.Get(0).IsNumber()) {
    const int page = args.Get(0).ToInt();
    if (page >= 0 && page < m_pDocument->GetPageCount()) pPageDict = pPDFDoc->GetPage(page);
  }
  CPDF_Array* pGroups = CPDF_OCContext(pPDFDoc).GetOCGs();
  v8::Isolate* isolate = args.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Array> out = v8::Array::New(isolate);
  uint32_t next = 0;
  for (DWORD i = 0; pGroups && i < pGroups->GetCount(); ++i) {
    CPDF_Dictionary* pGroup = pGroups->GetDict(i);
    if (!pGroup || (pPageDict && !CPDF_OCContext::IsPageUsingOCG(pPageDict, pGroup))) continue;
    CJS_Value item(isolate);
    OCG* pOCG = JSNewOwnedObject<CJS_OCG, OCG>(GetRuntime(), this, "OCG", item);
    if (!pOCG) return false;
    pOCG->Attach(m_pDocument, pView, pGroup, GetRuntime());
    out->Set(context, next++, item.ToV8()).Check();
  }
  args.Return().Set(out);
  return true;
}
