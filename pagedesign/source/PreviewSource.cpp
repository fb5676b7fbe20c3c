/*
 * Turns a chosen image or PDF file into one bitmap that can be drawn again and again. Loading
 * fills m_pBitmap and sets m_Kind; for a PDF the open parser is kept in m_pPdf too, so another
 * page can be rendered later without asking for the password again. A PDF must get through the
 * password loop, the refusal checks and a first page rendering before it replaces any member.
 * Drawing reads just the bitmap and the box, so it works alike for both kinds.
 */
#include "pagedesign/source/PreviewSource.h"

#include <algorithm>

#include "api/IGlobalWnd.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/source/CPDE_PDPasswordDlg.h"
#include "pagedesign/source/source_files.h"
#include "pagedesign/source/source_page_import.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kNoPermissionText = 4458;
constexpr UINT kWrongPasswordText = 4460;
constexpr UINT kFileErrorText = 4461;
constexpr UINT kHandlerText = 4464;
constexpr UINT kFormatText = 4465;
constexpr UINT kRightsManagedText = 4487;
constexpr UINT kDamagedText = 4523;
constexpr UINT kCertificateText = 4535;
// Modify contents, copy, annotate, extract for accessibility.
constexpr DWORD kNeededPermissions = 0x238;

// Without a module or UI manager nothing is shown and IDOK comes back, so the password loop
// carries on as if the user had confirmed.
int Message(CPDE_PageDesignModule* pModule, UINT text, UINT icon) {
  CPDE_PD_UIMgr* pMgr = pModule ? pModule->GetUIMgr() : nullptr;
  return pMgr ? pMgr->ShowMessage(pModule->LoadText(text), MB_OK | icon) : IDOK;
}

}  // namespace

// Defined here because the header merely forward-declares the parser, context and options classes,
// and unique_ptr needs their full definitions to delete them.
PdfSourceRecord::PdfSourceRecord() = default;
// Members are destroyed in reverse order, so the parser, which closes the document, goes last,
// after the optional content context built on that document.
PdfSourceRecord::~PdfSourceRecord() = default;

PreviewSource::PreviewSource() = default;
PreviewSource::~PreviewSource() = default;

// Kind -1 makes the page count 0 and the password empty. The page index and the box survive, so
// the next PDF opens at the index set before.
void PreviewSource::Release() {
  m_pBitmap.reset();
  m_pPdf.reset();
  m_Kind = -1;
}

int PreviewSource::LoadSourceFile(const CFX_WideString& path, CPDE_PageDesignModule* pModule) {
  if (!pagedesign::FileExists(path)) {
    Message(pModule, kDamagedText, MB_ICONINFORMATION);
    return -1;
  }
  // Comes after the existence check: a missing file leaves the previous source in place, while any
  // later failure leaves no source at all.
  Release();
  switch (SourceKindOfFile(path)) {
    case 1:
      m_pBitmap = LoadImageFile(path);
      if (!m_pBitmap) {
        Message(pModule, kDamagedText, MB_ICONINFORMATION);
        return -1;
      }
      m_Kind = 1;
      return 1;
    case 2:
      return OpenPdfSource(path, pModule) ? 2 : -1;
    default:
      return -1;
  }
}

// Everything is built in a local record, so each early return closes the new parser and leaves the
// members as they were.
int PreviewSource::OpenPdfSource(const CFX_WideString& path, CPDE_PageDesignModule* pModule) {
  auto pRecord = std::make_unique<PdfSourceRecord>();
  pRecord->pParser = std::make_unique<CPDF_Parser>();
  CPDF_Parser* pParser = pRecord->pParser.get();
  DWORD result = pParser->StartParse(path.UTF8Encode().c_str());
  bool firstAsk = true;
  while (result == PDFPARSE_ERROR_PASSWORD) {
    // The first request comes without a complaint; from the second round on, the typed password
    // has failed and the user is told before being asked again.
    if (!firstAsk && Message(pModule, kWrongPasswordText, MB_ICONERROR) != IDOK) return 0;
    firstAsk = false;
    CFX_ByteString utf8, codePage;
    {
      CPDE_PDPasswordDlg dialog(pModule, nullptr, CFX_WideString());
      if (dialog.DoModal() != IDOK) return 0;
      utf8 = dialog.GetPassword();
      codePage = dialog.GetCodePagePassword();
    }
    result = ParseWithTypedPassword(pParser, path, utf8, codePage, &pRecord->password);
  }
  switch (result) {
    case PDFPARSE_ERROR_SUCCESS:
      break;
    case PDFPARSE_ERROR_FILE:
      Message(pModule, kFileErrorText, MB_ICONERROR);
      return 0;
    case PDFPARSE_ERROR_FORMAT:
      Message(pModule, kFormatText, MB_ICONERROR);
      return 0;
    case PDFPARSE_ERROR_HANDLER:
      Message(pModule, kHandlerText, MB_ICONERROR);
      return 0;
    case PDFPARSE_ERROR_CERT: {
      IGlobalWnd* pShared = pModule ? GetGlobalWnd(pModule->GetApp()) : nullptr;
      // A certificate file counts as open once the shared window has unlocked this same parser and
      // it holds a document; it then goes through the checks below like any other file.
      if (!pShared || !pShared->OpenWithCertificate(pParser, path, 1) || !pParser->GetDocument()) {
        Message(pModule, kCertificateText, MB_ICONERROR);
        return 0;
      }
      break;
    }
    default:
      return 0;
  }
  CPDF_Dictionary* pWrapper = pParser->GetWrapperDict();
  if (pWrapper && pWrapper->GetString("Type") == "TessalMSRMS") {
    Message(pModule, kRightsManagedText, MB_ICONERROR);
    return 0;
  }
  pRecord->pDocument = pParser->GetDocument();
  if (!HasLoadablePage(pRecord->pDocument)) {
    Message(pModule, kDamagedText, MB_ICONERROR);
    return 0;
  }
  // All four bits must be set: permissions 0x038 masked with 0x238 give 0x038, which lacks 0x200,
  // so the file is refused. Unencrypted files and files opened as owner skip the test.
  if (pParser->IsEncrypted() && !pParser->IsOwner() &&
      (pParser->GetPermissions() & kNeededPermissions) != kNeededPermissions) {
    Message(pModule, kNoPermissionText, MB_ICONINFORMATION);
    return 0;
  }
  pRecord->pOCContext = std::make_unique<CPDF_OCContext>(pRecord->pDocument, CPDF_OCContext::View);
  pRecord->pOptions = std::make_unique<CPDF_RenderOptions>();
  pRecord->pOptions->m_pOCContext = pRecord->pOCContext.get();
  pRecord->pOptions->m_Flags = kPreviewRenderFlags;
  // Rendered before any member changes, so a page that cannot be drawn does not cost the caller
  // the old source.
  std::unique_ptr<CFX_DIBitmap> bitmap = RenderPage(pRecord.get(), m_PageIndex);
  if (!bitmap) return 0;
  m_pBitmap = std::move(bitmap);
  m_pPdf = std::move(pRecord);
  m_Kind = 2;
  return 1;
}

std::unique_ptr<CFX_DIBitmap> PreviewSource::RenderPage(PdfSourceRecord* pRecord, int pageIndex) const {
  CPDF_Document* pDoc = pRecord ? pRecord->pDocument : nullptr;
  CPDF_Dictionary* pDict = pDoc ? pDoc->GetPage(pageIndex) : nullptr;
  if (!pDict) return nullptr;
  CPDF_Page page;
  if (!page.Load(pDoc, pDict)) return nullptr;
  page.ParseContent();
  // A size of -1 by -1 asks for the page's own size, reduced when it exceeds kMaxPreviewPixels.
  return RenderPageToBitmap(&page, pDoc, -1, -1, nullptr);
}

// Does not touch m_PageIndex; a caller that wants the index to follow sets it with SetPageIndex.
void PreviewSource::RenderSourcePage(int pageIndex) {
  if (m_Kind != 2 || !m_pPdf) return;
  if (std::unique_ptr<CFX_DIBitmap> bitmap = RenderPage(m_pPdf.get(), pageIndex)) m_pBitmap = std::move(bitmap);
}

void PreviewSource::AdoptBitmap(std::unique_ptr<CFX_DIBitmap> bitmap) {
  m_pBitmap = std::move(bitmap);
  m_Kind = 1;
}

int PreviewSource::GetSourcePageCount() const {
  return m_Kind == 2 && m_pPdf && m_pPdf->pDocument ? m_pPdf->pDocument->GetPageCount() : 0;
}

CFX_ByteString PreviewSource::GetSourcePassword() const {
  return m_Kind == 2 && m_pPdf ? m_pPdf->password : CFX_ByteString();
}

int PreviewSource::GetBitmapWidth() const { return m_pBitmap ? m_pBitmap->GetWidth() : 0; }
int PreviewSource::GetBitmapHeight() const { return m_pBitmap ? m_pBitmap->GetHeight() : 0; }

void PreviewSource::DrawSourceBitmap(const CFX_Matrix& matrix, float opacity, CFX_RenderDevice* pDevice) const {
  if (!m_pBitmap || !pDevice) return;
  // An image fills the unit square, so this first scales it to the box's size: a box 200 wide and
  // 100 high gives (200, 0, 0, 100, 0, 0). The caller's matrix then takes it to the device.
  CFX_Matrix image(m_Box.right - m_Box.left, 0, 0, m_Box.top - m_Box.bottom, 0, 0);
  image.Concat(matrix);
  int left = 0, top = 0;
  std::unique_ptr<CFX_DIBitmap> transformed = m_pBitmap->TransformTo(&image, left, top);
  if (!transformed) return;
  // Applied to the transformed copy, so m_pBitmap keeps its own alpha for the next drawing.
  // Opacity 0.5 gives 127; values outside 0 to 1 are clamped first.
  transformed->MultiplyAlpha(static_cast<int>(std::clamp(opacity, 0.0f, 1.0f) * 255));
  // Its top-left pixel lands where the transformed box's corner does.
  pDevice->SetDIBits(transformed.get(), left, top);
}
