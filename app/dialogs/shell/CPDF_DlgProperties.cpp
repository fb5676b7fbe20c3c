#include "app/dialogs/shell/CPDF_DlgProperties.h"

#include <QKeyEvent>
#include <QLabel>

#include <cstdio>
#include <fstream>
#include <mutex>

#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_DocSource.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "app/dialogs/shell/shell_dialog_routines.h"
#include "engine/doc/CPDF_Metadata.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

namespace {

constexpr UINT kTemplate = 1861;
constexpr UINT kFile = 1862;
constexpr UINT kTitle = 1877;
constexpr UINT kSubject = 1878;
constexpr UINT kAuthor = 1879;
constexpr UINT kKeywords = 1880;
constexpr UINT kCreated = 1864;
constexpr UINT kModified = 1865;
constexpr UINT kProducer = 1885;
constexpr UINT kVersion = 1881;
constexpr UINT kPageSize = 1882;
constexpr UINT kPageCount = 1883;

// The first line of a PDF is short; a longer one is cut here.
constexpr std::streamsize kMaxFirstLine = 1024;

CFX_ByteString MapToXmpKey(const CFX_ByteString& key) {
  if (key == "CreationDate") return "CreateDate";
  if (key == "ModDate") return "MetadataDate";
  return key;
}

CFX_WideString MetadataValue(const CPDF_Metadata* pMetadata, const CFX_ByteString& key) {
  CFX_WideString value;
  if (pMetadata) pMetadata->GetString(key, value);
  return value;
}

CFX_WideString InfoValue(const CPDF_Dictionary* pInfo, const CFX_ByteString& key) {
  return pInfo ? pInfo->GetUnicodeText(key.AsStringView()) : CFX_WideString();
}

CFX_ByteString Ascii(const CFX_WideString& text) { return text.UTF8Encode(); }

// A value too long for its one-line field ends in an ellipsis and shows
// whole as the field's tooltip; the field's text stays the whole value.
void ShowCutValue(QWidget* pItem) {
  auto* pLabel = qobject_cast<QLabel*>(pItem);
  if (!pLabel)
    return;
  const QString whole = pLabel->text();
  const QString shown = pLabel->fontMetrics().elidedText(whole, Qt::ElideRight, pLabel->contentsRect().width());
  if (shown == whole)
    return;
  pLabel->setText(shown);
  pLabel->setToolTip(whole);
}

}  // namespace

CFX_WideString GetDocInfoValue(const CPDF_Metadata* pMetadata, const CPDF_Dictionary* pInfo,
                               const CFX_ByteString& key) {
  if (key.IsEmpty()) return CFX_WideString();
  CFX_WideString result;
  if (pMetadata && pMetadata->IsLoaded() && pInfo) {
    const CFX_WideString metadataDate = MetadataValue(pMetadata, "MetadataDate");
    // Missing or unreadable dates read as now.
    const CPDE_DateTime fromMetadata(Ascii(metadataDate));
    const CPDE_DateTime fromInfo(Ascii(InfoValue(pInfo, "ModDate")));
    if (!metadataDate.IsEmpty() && fromMetadata.IsLaterOrEqual(fromInfo)) {
      result = MetadataValue(pMetadata, MapToXmpKey(key));
      if (result.IsEmpty()) result = InfoValue(pInfo, key);
    } else {
      result = InfoValue(pInfo, key);
      if (result.IsEmpty()) result = MetadataValue(pMetadata, key);
    }
  } else if (pMetadata && pMetadata->IsLoaded()) {
    result = MetadataValue(pMetadata, MapToXmpKey(key));
  } else if (pInfo) {
    result = InfoValue(pInfo, key);
  }
  FX_WCHAR* buffer = result.GetBuffer(result.GetLength());
  for (FX_STRSIZE i = 0; i < result.GetLength(); ++i)
    if (buffer[i] < 32) buffer[i] = u' ';
  result.ReleaseBuffer(result.GetLength());
  return result;
}

CPDF_DlgProperties::CPDF_DlgProperties(const CFX_WideString& path, CPE_DocSource* pDoc,
                                       int pageIndex, QWidget* parent, IPDE_App* host)
    : CPDE_Dialog(kTemplate, parent, shelldlg::HostOr(host), nullptr, "Quillon", TRUE, TRUE, TRUE),
      m_Path(path),
      m_pDoc(pDoc),
      m_nPageIndex(pageIndex) {}

CFX_WideString CPDF_DlgProperties::FormatDate(const CFX_WideString& pdfDate) {
  const CPDE_DateTime date(Ascii(pdfDate));
  SYSTEMTIME st{};
  date.ToLocalSystemTime(&st);
  CFX_WideString text;
  text.Format(u"%04d-%02d-%02d %02d:%02d:%02d ", st.wYear, st.wMonth, st.wDay, st.wHour,
              st.wMinute, st.wSecond);
  return text;
}

CFX_WideString CPDF_DlgProperties::ReadVersionText(const CFX_WideString& path) {
  std::ifstream in(path.UTF8Encode().c_str(), std::ios::binary);
  if (!in) return u"PDF-1.7";
  std::string line;
  char c = 0;
  while (static_cast<std::streamsize>(line.size()) < kMaxFirstLine && in.get(c) && c != '\n' &&
         c != '\r')
    line += c;
  const size_t percent = line.find('%');
  std::string text = percent == std::string::npos ? line : line.substr(percent + 1);
  if (text.size() > 7) text.resize(7);
  if (text.empty()) return u"PDF-1.7";
  if (text.compare(0, 2, "PK") == 0) return u"NONE";
  if (text[0] == '%') text.erase(0, 1);
  if (text.empty()) return u"PDF-1.7";
  return CFX_WideString::FromCodePage(text, 1252);
}

CFX_WideString CPDF_DlgProperties::FormatPageSize(IPDE_App* pApp, float widthPoints,
                                                  float heightPoints, int unit) {
  const float width = pApp ? pApp->ConvertUnits(widthPoints, 0, unit) : widthPoints;
  const float height = pApp ? pApp->ConvertUnits(heightPoints, 0, unit) : heightPoints;
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.2f * %.2f ", width, height);
  // "points", "inch", "cm", "pc" and the millimetre name.
  static const UINT kUnitNames[] = {5533, 5189, 5532, 5267, 5256};
  const CFX_WideString name =
      unit >= 0 && unit <= 4 ? shelldlg::LoadText(pApp, kUnitNames[unit]) : CFX_WideString();
  return CFX_WideString::FromUTF8(buffer) + name;
}

BOOL CPDF_DlgProperties::OnInitDialog() {
  CPDE_Dialog::OnInitDialog();
  CPDF_Document* pPDFDoc = m_pDoc ? m_pDoc->GetEngineDocument() : nullptr;
  if (!pPDFDoc || m_Path.IsEmpty()) return TRUE;
  IPDE_PEDocument* pPEDoc = m_pDoc->GetDocumentImpl();

  CPDF_Metadata metadata;
  CPDF_Dictionary* pInfo = nullptr;
  {
    std::lock_guard<CPDF_DocumentMutex> lock(pPDFDoc->GetMutex());
    CPDF_Dictionary* pRoot = pPDFDoc->GetRoot();
    if (pRoot && pRoot->KeyExist("Metadata")) metadata.LoadDoc(pPDFDoc);
    pInfo = pPDFDoc->GetInfo();
  }
  const CPDF_Metadata* pMetadata = metadata.IsLoaded() ? &metadata : nullptr;

  CFX_WideString file;
  if (pPEDoc) pPEDoc->GetExtraText2(file);
  SetDlgItemText(kFile, file.IsEmpty() ? m_Path : file);
  SetDlgItemText(kTitle, GetDocInfoValue(pMetadata, pInfo, "Title"));
  SetDlgItemText(kAuthor, GetDocInfoValue(pMetadata, pInfo, "Author"));
  SetDlgItemText(kSubject, GetDocInfoValue(pMetadata, pInfo, "Subject"));
  SetDlgItemText(kKeywords, GetDocInfoValue(pMetadata, pInfo, "Keywords"));
  SetDlgItemText(kCreated, FormatDate(GetDocInfoValue(pMetadata, pInfo, "CreationDate")));
  SetDlgItemText(kModified, FormatDate(GetDocInfoValue(pMetadata, pInfo, "ModDate")));
  SetDlgItemText(kProducer, GetDocInfoValue(pMetadata, pInfo, "Producer"));

  CFX_WideString version;
  if (pPEDoc) pPEDoc->GetExtraText(version);
  SetDlgItemText(kVersion, version.IsEmpty() ? ReadVersionText(m_Path) : version);

  IPDE_App* pApp = GetApp();
  const int unit = pApp ? pApp->GetUnitType() : 0;
  SetDlgItemText(kPageSize, FormatPageSize(pApp, m_pDoc->GetPageWidth(m_nPageIndex),
                                           m_pDoc->GetPageHeight(m_nPageIndex), unit));
  SetDlgItemInt(kPageCount, m_pDoc->GetPageCount());
  for (UINT id : {kCreated, kModified, kProducer, kVersion, kPageSize, kPageCount})
    ShowCutValue(GetDlgItem(id));
  return TRUE;
}

void CPDF_DlgProperties::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape belong to the dialog the page sits in.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->ignore();
      return;
    default:
      CPDE_Dialog::keyPressEvent(event);
  }
}
