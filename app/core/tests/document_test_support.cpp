#include <fstream>

#include "api/IReader_UIMgr.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/core/tests/document_test_env.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/ResourceModule.h"
#include "testing/pdf_bytes.h"

namespace fvtest {

namespace {

// Message boxes go to the modal service, as the program's UI manager does.
class ModalUIMgr : public IReader_UIMgr {
 public:
  int ShowMessageBox(const FX_WCHAR* text, UINT nStyle, CFX_WideString caption, void*, PDE_Value,
                     HWND) override {
    return platform::GetModalService()->MessageBox(nullptr, CFX_WideString(text), caption, nStyle);
  }
};

BOOL BuiltInString(const CFX_ByteString& section, UINT id, CFX_WideString* text) {
  const platform::ResourceModule* pModule = platform::ResourceModule::Find(section);
  return pModule && pModule->LoadString(id, text) ? TRUE : FALSE;
}

std::string SubtypeOf(CPDF_Annot* pPDFAnnot) {
  return pPDFAnnot ? std::string(pPDFAnnot->GetAnnotDict()->GetString("Subtype").c_str()) : "";
}

}  // namespace

// ---------------------------------------------------------------------------

TestDocSource::TestDocSource() = default;
TestDocSource::~TestDocSource() = default;

int TestDocSource::OpenFile(const std::string& path, const CFX_WideString& password) {
  CPE_DocumentImpl* pDoc = GetDocumentImpl() ? GetDocumentImpl() : CreateDocumentObject();
  SetPassword(password);
  const CFX_WideString wpath = CFX_WideString::FromUTF8(path);
  if (!Open(&wpath, 0))
    return 0;
  pDoc->AttachContent(GetContentProvider());
  if (CPE_AppImpl* pApp = GetHostApp())
    pApp->AddDocument(pDoc);
  return 1;
}

int TestDocSource::OpenNew(float left, float right, float bottom, float top,
                           const std::string& path) {
  CPE_DocumentImpl* pDoc = CreateDocumentObject();
  if (!CreateNewDocument(left, right, bottom, top))
    return 0;
  CPDF_Document* pPDFDoc = m_pOwnedPDFDoc.release();
  m_pPDFDoc = nullptr;
  SetPathString(CFX_WideString::FromUTF8(path));
  if (!OpenEngineDocument(pPDFDoc))
    return 0;
  pDoc->AttachContent(GetContentProvider());
  if (CPE_AppImpl* pApp = GetHostApp())
    pApp->AddDocument(pDoc);
  return 1;
}

CFX_WideString& TestDocSource::QueryPath(CFX_WideString& path, int bNoTitle, int bLoadedFile) {
  (void)bNoTitle;
  (void)bLoadedFile;
  path = GetPathString();
  return path;
}

void TestDocSource::RefreshTitles(int bAddToTitle) {
  (void)bAddToTitle;
  ++titleRefreshes;
}

// ---------------------------------------------------------------------------

CFX_ByteString TestAnnot::GetType() { return CFX_ByteString(SubtypeOf(m_pPDFAnnot).c_str()); }

int TestAnnot::GetAnnotKind() {
  if (kind)
    return kind;
  const std::string subtype = SubtypeOf(m_pPDFAnnot);
  if (subtype == "Link")
    return 2;
  if (subtype == "Widget")
    return 3;
  return 5;
}

CReader_Annot* TestAnnotMgr::NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) {
  calls.push_back("new " + SubtypeOf(pPDFAnnot));
  ++live;
  return new TestAnnot(pPDFAnnot, pPage);
}

void TestAnnotMgr::ReleaseAnnot(CReader_Annot* pAnnot) {
  calls.push_back("release " + SubtypeOf(pAnnot->GetPDFAnnot()));
  --live;
  delete pAnnot;
}

void TestAnnotMgr::OnAnnotCreated(CReader_Annot* pAnnot) {
  calls.push_back("created " + SubtypeOf(pAnnot->GetPDFAnnot()));
}

void TestAnnotMgr::OnAnnotLoaded(CReader_Annot* pAnnot) {
  calls.push_back("loaded " + SubtypeOf(pAnnot->GetPDFAnnot()));
}

void TestAnnotMgr::OnAnnotSelected(CReader_Annot* pAnnot) {
  calls.push_back("selected " + SubtypeOf(pAnnot->GetPDFAnnot()));
}

void TestAnnotMgr::OnAnnotDeselected(CReader_Annot* pAnnot) {
  calls.push_back("deselected " + SubtypeOf(pAnnot->GetPDFAnnot()));
}

int TestAnnotMgr::OnFocusChanged(CReader_Annot* pNew, CReader_Annot* pOld) {
  calls.push_back("focus? " + SubtypeOf(pNew ? pNew->GetPDFAnnot() : nullptr) + " from " +
                  SubtypeOf(pOld ? pOld->GetPDFAnnot() : nullptr));
  return allowFocusChange;
}

int TestAnnotMgr::SetFocusAnnot(CReader_Annot* pAnnot) {
  calls.push_back("focus " + SubtypeOf(pAnnot->GetPDFAnnot()));
  return acceptFocus;
}

int TestAnnotMgr::KillFocusAnnot(CReader_Annot* pAnnot) {
  calls.push_back("kill " + SubtypeOf(pAnnot->GetPDFAnnot()));
  return acceptKill;
}

// ---------------------------------------------------------------------------

DocumentTest::DocumentTest() {
  SetResourceStringLoader(&BuiltInString);
  platform::SetModalService(&modal_);
  app_ = std::make_unique<CPE_AppImpl>(std::make_unique<ModalUIMgr>());
  SetHostApp(app_.get());
}

DocumentTest::~DocumentTest() {
  app_.reset();
  platform::SetModalService(nullptr);
}

std::vector<std::string> DocumentTest::Messages() const {
  std::vector<std::string> texts;
  for (const auto& call : modal_.MessageBoxCalls())
    texts.push_back(call.text.UTF8Encode().c_str());
  return texts;
}

// ---------------------------------------------------------------------------

std::string WritePdf(const std::string& path, int pages, const std::vector<std::string>& annots,
                     const std::string& userPassword, DWORD permissions) {
  // Objects: 1 catalog, 2 page tree, 3 font, then per page its page and
  // content, then the annotations.
  std::vector<std::string> objects;
  const int firstPage = 4;
  const int firstAnnot = firstPage + 2 * pages;
  std::string kids;
  for (int i = 0; i < pages; ++i)
    kids += std::to_string(firstPage + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < pages; ++i) {
    std::string annotRefs;
    if (i == 0 && !annots.empty()) {
      annotRefs = " /Annots [";
      for (size_t a = 0; a < annots.size(); ++a)
        annotRefs += std::to_string(firstAnnot + static_cast<int>(a)) + " 0 R ";
      annotRefs += "]";
    }
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << "
                      "/F1 3 0 R >> >> /Contents " +
                      std::to_string(firstPage + 2 * i + 1) + " 0 R" + annotRefs + " >>");
    const std::string content = "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET";
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "\nendstream");
  }
  for (const std::string& annot : annots)
    objects.push_back(annot);
  const std::string out = fvtest::MakePdfBytes(objects);
  if (userPassword.empty()) {
    std::ofstream(path, std::ios::binary) << out;
    return path;
  }
  CPDF_Parser parser;
  if (parser.StartParse(reinterpret_cast<const BYTE*>(out.data()), out.size()) != 0)
    return std::string();
  CPDF_Creator creator(parser.GetDocument());
  if (!creator.SetStandardSecurity(permissions, CFX_ByteString(userPassword.c_str()), "owner", 2, 32,
                                   TRUE) ||
      !creator.Create(path.c_str()))
    return std::string();
  return path;
}

bool SaveDocument(CPDF_Document* pDoc, const std::string& path) {
  CPDF_Creator creator(pDoc);
  return creator.Create(path.c_str()) == TRUE;
}

}  // namespace fvtest
