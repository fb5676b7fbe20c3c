/*
 * Builds a print job as a PDF in memory and, when the job ends, writes it to a file or submits it
 * to CUPS. StartDoc creates the output document, StartPage opens a sheet buffer, drawing calls
 * append operators and resources to it, and EndPage turns it into a page. Drawing positions are
 * device pixels that pass through DeviceToSheet, which depends on the device mode. Objects of
 * source documents are copied through one number map per source, and EndDoc reads those maps for
 * layer visibility before clearing them. Embedded fonts are finished before writing and released
 * before their document is destroyed.
 */
#include "platform/print/PrinterDC.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <charconv>
#include <cstring>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "platform/print/print_system.h"

namespace platform {

// The sheet being drawn: its content and the resources it names.
struct PrinterDC::Sheet {
  CFX_ByteString content;
  // Owned here only while the sheet is open; EndPage releases it to the page dictionary.
  std::unique_ptr<CPDF_Dictionary> resources{new CPDF_Dictionary};
  // Last number given to a resource name, shared by all kinds, so a sheet may hold Pg1, F2 and
  // Im3.
  int names = 0;
};

namespace {

// Numbers in content always use the C form, whatever the locale.
void AppendNumber(CFX_ByteString* pOut, double value) {
  // Writes at most four decimals and a trailing space, so operands can be appended one after
  // another: 595.276 becomes "595.2760" and then "595.276 ".
  char buf[48];
  // Half of the last decimal place. Without this, a value such as -0.00004 would round to
  // "-0.0000" and be trimmed to "-0".
  if (value > -0.00005 && value < 0.00005)
    value = 0;
  auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, 4);
  char* end = res.ptr;
  // Trailing zeros and a bare point say nothing.
  while (end > buf && end[-1] == '0')
    --end;
  // The point is dropped only after the zeros, so 72 goes from "72.0000" over "72." to "72". The
  // point also stops the loop above from eating the zeros of a whole number such as 100.
  if (end > buf && end[-1] == '.')
    --end;
  *pOut += CFX_ByteString(buf, static_cast<int>(end - buf));
  *pOut += ' ';
}

void AppendMatrix(CFX_ByteString* pOut, const CFX_Matrix& m) {
  AppendNumber(pOut, m.a);
  AppendNumber(pOut, m.b);
  AppendNumber(pOut, m.c);
  AppendNumber(pOut, m.d);
  AppendNumber(pOut, m.e);
  AppendNumber(pOut, m.f);
  *pOut += "cm\n";
}

// The low byte is red, so 0x0000FF with "RG" gives "1 0 0 RG". Upper-case RG sets the stroke
// colour and lower-case rg the fill colour, which text uses.
void AppendColor(CFX_ByteString* pOut, DWORD color, const char* op) {
  AppendNumber(pOut, (color & 0xFF) / 255.0);
  AppendNumber(pOut, ((color >> 8) & 0xFF) / 255.0);
  AppendNumber(pOut, ((color >> 16) & 0xFF) / 255.0);
  *pOut += op;
  *pOut += '\n';
}

// The base-14 face standing in for a face name (labels only need Latin).
const char* BaseFontFor(const CFX_WideString& face) {
  // Substring tests on the face name: "Courier New" gives Courier, and a face that matches
  // nothing, such as Arial, gives Helvetica.
  const CFX_ByteString name = face.UTF8Encode();
  if (name.Find("Times") >= 0 || name.Find("Serif") >= 0)
    return "Times-Roman";
  if (name.Find("Courier") >= 0 || name.Find("Mono") >= 0)
    return "Courier";
  return "Helvetica";
}

// Makes the body of a PDF literal string. Parentheses and backslashes would end or alter the
// string, so "a(b" becomes "a\(b"; a code unit of 256 or more becomes a question mark.
CFX_ByteString EscapeLatin1(const CFX_WideString& text) {
  CFX_ByteString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    const char ch = c < 256 ? static_cast<char>(c) : '?';
    if (ch == '(' || ch == ')' || ch == '\\')
      out += '\\';
    out += ch;
  }
  return out;
}

}  // namespace

// A resolution of zero or less becomes 300, as later conversions divide by it. Without a device
// mode the printer list is searched for the defaults of this printer.
PrinterDC::PrinterDC(const CFX_WideString& printer, const DEVMODEW* pMode, int dpi)
    : m_Printer(printer), m_Dpi(dpi > 0 ? dpi : 300) {
  m_Mode = pMode ? *pMode : MakeDefaultDevMode(printer);
}

// The fonts go first, while m_pOut still exists; the members are destroyed only after this body.
PrinterDC::~PrinterDC() { ReleaseFonts(); }

// Font data is released by document pointer, so this has to run before m_pOut is reset or
// replaced. Calling it again does nothing, as the flag is cleared.
void PrinterDC::ReleaseFonts() {
  if (m_bEmbeddedFonts && m_pOut)
    CPDF_EmbeddedFont::ReleaseDocument(m_pOut.get());
  m_bEmbeddedFonts = false;
}

// Each call begins a new output document. The port is kept for EndDoc, which chooses between file
// and queue by it; the id returned is a local count that EndDoc replaces with the queue's own id.
int PrinterDC::StartDoc(const CFX_WideString& docName, const CFX_WideString& output) {
  m_LastError.Empty();
  m_Port = output;
  m_DocName = docName;
  // The file port needs an output path and no printer name; any other port needs the printer name
  // and ignores the path.
  if (output == PrintToFilePort() ? m_OutputPath.IsEmpty() : m_Printer.IsEmpty()) {
    SetError(u"No printer or output file was given for the print.");
    return 0;
  }
  ReleaseFonts();
  m_pOut = std::make_unique<CPDF_Document>();
  if (!m_pOut->CreateNewDoc()) {
    m_pOut.reset();
    SetError(u"The print could not be prepared.");
    return 0;
  }
  // These maps hold object numbers of the previous output document, which mean nothing in the new
  // one.
  m_ObjMaps.clear();
  m_PageForms.clear();
  m_Fonts.clear();
  m_JobId = m_NextJobId++;
  return m_JobId;
}

// Gives the sheet in points: user paper first, then a known paper code, then A4. A user paper 2100
// tenths of a millimetre wide is 2100 / 254 * 72 = 595.276 points.
void PrinterDC::SheetSize(float* pWidth, float* pHeight) const {
  if (m_Mode.dmPaperSize == DMPAPER_USER && m_Mode.dmPaperWidth > 0 && m_Mode.dmPaperLength > 0) {
    // The user's paper, in tenths of a millimetre.
    *pWidth = m_Mode.dmPaperWidth / 254.0f * 72.0f;
    *pHeight = m_Mode.dmPaperLength / 254.0f * 72.0f;
  } else if (!PaperSizePoints(m_Mode.dmPaperSize, pWidth, pHeight)) {
    *pWidth = 595.276f;
    *pHeight = 841.89f;
  }
  // Paper sizes are stored upright, so the swap comes after all three cases and applies to user
  // paper as well.
  if (m_Mode.dmOrientation == DMORIENT_LANDSCAPE)
    std::swap(*pWidth, *pHeight);
}

// The whole sheet counts as printable, so HORZRES equals PHYSICALWIDTH and both offsets are 0.
// User paper of 2100 tenths at 300 dpi is 595.276 * 300 / 72, rounded to 2480 pixels.
int PrinterDC::GetDeviceCaps(int index) const {
  float w = 0;
  float h = 0;
  SheetSize(&w, &h);
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return m_Dpi;
    case PHYSICALWIDTH:
    case HORZRES:
      return static_cast<int>(w * m_Dpi / 72.0f + 0.5f);
    case PHYSICALHEIGHT:
    case VERTRES:
      return static_cast<int>(h * m_Dpi / 72.0f + 0.5f);
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
      return 0;
    default:
      return 0;
  }
}

// Every drawing call and EndPage work out the sheet size anew from m_Mode. A change halfway
// through a sheet would leave its earlier marks placed for another paper height than its MediaBox.
BOOL PrinterDC::ResetDC(const DEVMODEW& mode) {
  if (m_pSheet)
    return FALSE;  // not inside a sheet
  m_Mode = mode;
  return TRUE;
}

// PDF has its origin at the bottom left with y up, so y is negated and moved up by the sheet
// height. At 300 dpi the scale is 0.24, and device point (300, 300) on a sheet 841.89 high lands
// at (72, 769.89).
CFX_Matrix PrinterDC::DeviceToSheet() const {
  float w = 0;
  float h = 0;
  SheetSize(&w, &h);
  const float k = 72.0f / static_cast<float>(m_Dpi);
  return CFX_Matrix(k, 0, 0, -k, 0, h);
}

// Starts with an empty buffer and no clip, so a clip must be set again for each sheet. A sheet
// that was still open is dropped.
int PrinterDC::StartPage() {
  if (!m_pOut) {
    SetError(u"No print job is open.");
    return 0;
  }
  m_pSheet = std::make_unique<Sheet>();
  m_bClip = false;
  return 1;
}

// The page is appended after the existing ones. If it can't be created, the sheet stays open with
// its content intact.
int PrinterDC::EndPage() {
  if (!m_pOut || !m_pSheet) {
    SetError(u"No sheet is open.");
    return 0;
  }
  float w = 0;
  float h = 0;
  SheetSize(&w, &h);
  CPDF_Dictionary* pPage = m_pOut->CreateNewPage(m_pOut->GetPageCount());
  if (!pPage) {
    SetError(u"The sheet could not be added to the print.");
    return 0;
  }
  // The mode is still the one the sheet was drawn with, as ResetDC refuses changes while m_pSheet
  // is set.
  pPage->SetAtRect("MediaBox", CFX_FloatRect(0, 0, w, h));
  const CFX_ByteString& content = m_pSheet->content;
  // PDF requires streams to be indirect objects, so the page only refers to its content by number.
  auto* pStream = new CPDF_Stream;
  pStream->SetDataFlate(reinterpret_cast<const BYTE*>(content.c_str()), static_cast<DWORD>(content.GetLength()));
  pPage->SetAtReference("Contents", m_pOut.get(), m_pOut->AddIndirectObject(pStream));
  pPage->SetAt("Resources", m_pSheet->resources.release());
  m_pSheet.reset();
  return 1;
}

// Ends the job whatever the outcome: after this call a new StartDoc is needed, even when writing
// failed. A sheet without its EndPage is not printed.
int PrinterDC::EndDoc() {
  m_pSheet.reset();
  if (!m_pOut) {
    SetError(u"No print job is open.");
    return 0;
  }
  // Has to come before m_ObjMaps is cleared and m_pOut is moved away, as it uses both.
  WriteOptionalContent();
  m_OCContexts.clear();
  // Moving the document into a local makes every return below destroy it.
  std::unique_ptr<CPDF_Document> pOut = std::move(m_pOut);
  m_ObjMaps.clear();
  m_PageForms.clear();
  if (pOut->GetPageCount() == 0) {
    if (m_bEmbeddedFonts)
      CPDF_EmbeddedFont::ReleaseDocument(pOut.get());
    m_bEmbeddedFonts = false;
    SetError(u"Nothing was printed.");
    return 0;
  }
  // Finishing must precede the writer, as it completes the font objects in the document. The
  // release follows at once, while the document pointer is still valid, and also when finishing
  // failed.
  if (m_bEmbeddedFonts) {
    const BOOL fontsWritten = CPDF_EmbeddedFont::FinishDocument(pOut.get());
    CPDF_EmbeddedFont::ReleaseDocument(pOut.get());
    m_bEmbeddedFonts = false;
    if (!fontsWritten) {
      SetError(u"The fonts of the print could not be written.");
      return 0;
    }
  }
  if (CPDF_Dictionary* pInfo = pOut->GetInfo()) {
    if (!m_DocName.IsEmpty())
      pInfo->SetAtString("Title", m_DocName);
  }
  if (m_Port == PrintToFilePort()) {
    // A batch writes one document after another on this port: each after
    // the first goes beside it, numbered, so none is overwritten.
    CFX_WideString path = m_OutputPath;
    // The count goes up before the write, so a failed write still uses its number. SetOutputPath
    // starts it again at 0.
    if (++m_FilesWritten > 1) {
      const int dot = path.ReverseFind(u'.');
      const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
      const CFX_WideString number = u"-" + CFX_WideString::FormatInteger(m_FilesWritten);
      // The number goes before the extension only if the last dot lies in the file name: "out.pdf"
      // becomes "out-2.pdf", while "a.b/out" has its dot at 1 and slash at 3 and becomes
      // "a.b/out-2".
      path = dot > slash ? path.Left(dot) + number + path.Mid(dot) : path + number;
    }
    // The writer goes through a temporary file renamed over the target.
    CPDF_Creator creator(pOut.get());
    if (!creator.Create(path.UTF8Encode().c_str())) {
      SetError(CFX_WideString(u"The print could not be written to ") + path + u".");
      return 0;
    }
    return 1;
  }
  // The directory is deleted with its content when this function returns, so CupsPrintFile has to
  // be done with the file by then.
  QTemporaryDir dir;
  if (!dir.isValid()) {
    SetError(u"The print could not be prepared.");
    return 0;
  }
  const std::string file = QDir(dir.path()).filePath(QStringLiteral("print.pdf")).toStdString();
  CPDF_Creator creator(pOut.get());
  if (!creator.Create(file.c_str())) {
    SetError(u"The print could not be prepared.");
    return 0;
  }
  std::string error;
  const int job = CupsPrintFile(m_Printer.UTF8Encode().c_str(), file, m_DocName.UTF8Encode().c_str(),
                                BuildCupsOptions(m_Mode), &error);
  if (job <= 0) {
    SetError(CFX_WideString(u"The printer did not take the job: ") + CFX_WideString::FromUTF8(error.c_str()));
    return 0;
  }
  // From here GetJobId gives the id of the queue, the one GetCupsJobStatus can look up. A job on
  // the file port keeps the id from StartDoc.
  m_JobId = job;
  return 1;
}

// Succeeds also when no job is open. The fonts are released before the document they belong to.
int PrinterDC::AbortDoc() {
  m_pSheet.reset();
  m_OCContexts.clear();
  ReleaseFonts();
  m_pOut.reset();
  m_ObjMaps.clear();
  m_PageForms.clear();
  return 1;
}

// Writes nothing itself: each later drawing call emits the clip within its own q and Q, so a new
// clip may be larger than the one before.
void PrinterDC::SetClipRect(const FX_RECT* pRect) {
  m_bClip = pRect != nullptr;
  if (pRect)
    m_Clip = *pRect;
}

// Gives an empty string without a clip. Because y is flipped, the device top becomes the larger
// value, hence min and abs. At 300 dpi on a sheet 841.89 high, left 300, top 300, right 600,
// bottom 900 gives "72 625.89 72 144 re W n".
CFX_ByteString PrinterDC::ClipOperators() const {
  CFX_ByteString out;
  if (!m_bClip)
    return out;
  const CFX_Matrix d2s = DeviceToSheet();
  float l = static_cast<float>(m_Clip.left);
  float t = static_cast<float>(m_Clip.top);
  float r = static_cast<float>(m_Clip.right);
  float b = static_cast<float>(m_Clip.bottom);
  d2s.TransformPoint(l, t);
  d2s.TransformPoint(r, b);
  AppendNumber(&out, std::min(l, r));
  AppendNumber(&out, std::min(t, b));
  AppendNumber(&out, std::abs(r - l));
  AppendNumber(&out, std::abs(b - t));
  out += "re W n\n";
  return out;
}

// Needs an open sheet. Each call makes a new name, even for an object the sheet already uses, and
// the caller writes that name into the content.
CFX_ByteString PrinterDC::AddResource(const char* kind, const char* prefix, DWORD objnum) {
  CPDF_Dictionary* pKind = m_pSheet->resources->GetDict(kind);
  if (!pKind) {
    pKind = new CPDF_Dictionary;
    m_pSheet->resources->SetAt(kind, pKind);
  }
  CFX_ByteString name(prefix);
  name += CFX_ByteString::FormatInteger(++m_pSheet->names);
  pKind->SetAtReference(name.c_str(), m_pOut.get(), objnum);
  return name;
}

// Returns the object's number in the output document, or 0 if nothing was copied. The map links
// source numbers to copied ones.
DWORD PrinterDC::ImportObject(CPDF_Document* pSource, CPDF_Object* pObj) {
  if (!pObj)
    return 0;
  CPDF_ObjNumMap& map = m_ObjMaps[pSource];
  // An indirect object is cloned through a temporary reference, so its copy is entered in the map
  // and can be found again. A direct object has no number to look up and is added anew by each
  // call.
  if (pObj->GetObjNum() != 0) {
    CPDF_Reference ref(pSource, pObj->GetObjNum());
    std::unique_ptr<CPDF_Object> pCopy(ref.CloneToDocument(m_pOut.get(), &map));
    return pCopy && pCopy->AsReference() ? pCopy->AsReference()->GetRefObjNum() : 0;
  }
  CPDF_Object* pCopy = pObj->CloneToDocument(m_pOut.get(), &map);
  return pCopy ? m_pOut->AddIndirectObject(pCopy) : 0;
}

// Turns a page into a form XObject that can be drawn any number of times, for example when several
// pages share a sheet or a page is repeated.
DWORD PrinterDC::ImportPageForm(CPDF_Document* pSource, CPDF_Dictionary* pPage) {
  const auto key = std::make_pair(pSource, pPage->GetObjNum());
  // Pages without an object number all have the key number 0, so they are neither looked up nor
  // stored; one would stand in for another.
  if (pPage->GetObjNum() != 0) {
    auto it = m_PageForms.find(key);
    if (it != m_PageForms.end())
      return it->second;
  }
  // The page content as one form: its streams in order, its resources.
  CFX_ByteString data;
  CPDF_Object* pContents = pPage->GetElementValue("Contents");
  std::vector<CPDF_Stream*> streams;
  // PDF allows Contents to be one stream or an array of them. With neither, the form is simply
  // empty.
  if (pContents && pContents->GetType() == PDFOBJ_STREAM) {
    streams.push_back(static_cast<CPDF_Stream*>(pContents));
  } else if (CPDF_Array* pArray = pContents ? pContents->GetArray() : nullptr) {
    for (DWORD i = 0; i < pArray->GetCount(); ++i) {
      if (CPDF_Stream* pStream = pArray->GetStream(i))
        streams.push_back(pStream);
    }
  }
  for (CPDF_Stream* pStream : streams) {
    CPDF_StreamAcc acc;
    if (!acc.LoadAllData(pStream))
      continue;
    data += CFX_ByteString(reinterpret_cast<const char*>(acc.GetData()), static_cast<int>(acc.GetSize()));
    // A token may not run across two streams, so the line break keeps the last operator of one
    // apart from the first operand of the next.
    data += "\n";
  }
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtName("Type", "XObject");
  pDict->SetAtName("Subtype", "Form");
  // The form is clipped to its BBox. Without a usable MediaBox it falls back to 612 by 792 points,
  // which is 8.5 by 11 inches.
  CPDF_Object* pBox = CPDF_Document::GetPageAttr(pPage, "MediaBox");
  CFX_FloatRect box = pBox && pBox->GetArray() ? pBox->GetArray()->GetRect() : CFX_FloatRect(0, 0, 612, 792);
  pDict->SetAtRect("BBox", box);
  if (CPDF_Object* pResources = CPDF_Document::GetPageAttr(pPage, "Resources")) {
    CPDF_ObjNumMap& map = m_ObjMaps[pSource];
    // Indirect resources go through the source's map, so pages that share a resource dictionary
    // can share its copy; direct ones are cloned for this page.
    if (pResources->GetObjNum() != 0) {
      CPDF_Reference ref(pSource, pResources->GetObjNum());
      pDict->SetAt("Resources", ref.CloneToDocument(m_pOut.get(), &map));
    } else {
      pDict->SetAt("Resources", pResources->CloneToDocument(m_pOut.get(), &map));
    }
  }
  auto* pForm = new CPDF_Stream(pDict);
  pForm->SetDataFlate(reinterpret_cast<const BYTE*>(data.c_str()), static_cast<DWORD>(data.GetLength()));
  const DWORD objnum = m_pOut->AddIndirectObject(pForm);
  if (pPage->GetObjNum() != 0)
    m_PageForms[key] = objnum;
  return objnum;
}

BOOL PrinterDC::DrawPage(CPDF_Document* pSource, CPDF_Dictionary* pPage, const CFX_Matrix& pageToDevice,
                         BOOL bContent, const std::vector<CPDF_Dictionary*>& annots) {
  if (!m_pSheet || !pSource || !pPage)
    return FALSE;
  // Fonts taken for text written in this session (a typed comment, edited
  // page text) get their widths, Unicode map and program only when the
  // document is written; the sheet copies them now, complete.
  CPDF_EmbeddedFont::FinishDocument(pSource);
  CFX_Matrix pageToSheet = pageToDevice;
  // The order matters: page space goes to device pixels first and then to sheet points.
  pageToSheet.Concat(DeviceToSheet());
  CFX_ByteString& out = m_pSheet->content;
  out += "q\n";
  out += ClipOperators();
  AppendMatrix(&out, pageToSheet);
  if (bContent) {
    // A result of 0 leaves the content out, yet the annotations are still drawn.
    if (const DWORD form = ImportPageForm(pSource, pPage)) {
      out += "/" + AddResource("XObject", "Pg", form) + " Do\n";
    }
  }
  for (CPDF_Dictionary* pAnnotDict : annots) {
    CPDF_Annot annot(pAnnotDict, pSource);
    CPDF_Stream* pAP = annot.GetAPStream(CPDF_Annot::Normal);
    if (!pAP)
      continue;
    // An annotation lacking a normal appearance, or whose appearance can't be copied, is skipped
    // without failing the page.
    const DWORD objnum = ImportObject(pSource, pAP);
    if (!objnum)
      continue;
    // "Do" applies the appearance's own Matrix (a turned field's turn, a
    // box given in page space); the placement only fits it onto Rect.
    out += "q\n";
    // Nested in the page's own q, so the placement is in page space and the page matrix carries it
    // onto the sheet. The inner Q keeps it from affecting the next annotation.
    AppendMatrix(&out, annot.GetAPPlacementMatrix(pAP));
    out += "/" + AddResource("XObject", "An", objnum) + " Do\nQ\n";
  }
  out += "Q\n";
  return TRUE;
}

// Keeps the bare pointer, so the context must outlive EndDoc or AbortDoc, which drop it. A second
// call for the same source replaces the first.
void PrinterDC::SetOptionalContent(CPDF_Document* pSource, const CPDF_OCContext* pContext) {
  if (pSource)
    m_OCContexts[pSource] = pContext;
}

// Lists the copied layers and turns the hidden ones off. If source layer 12 was copied as object
// 40 and is hidden, 40 goes into both OCGs and OFF.
void PrinterDC::WriteOptionalContent() {
  auto* pOCGs = new CPDF_Array;
  auto* pOff = new CPDF_Array;
  for (const auto& item : m_OCContexts) {
    const CPDF_OCContext* pContext = item.second;
    auto map = m_ObjMaps.find(item.first);
    CPDF_Array* pSourceOCGs = pContext ? pContext->GetOCGs() : nullptr;
    if (!pSourceOCGs || map == m_ObjMaps.end())
      continue;
    for (DWORD i = 0; i < pSourceOCGs->GetCount(); ++i) {
      CPDF_Dictionary* pOCG = pSourceOCGs->GetDict(i);
      // The map is searched by object number, so a layer without one can't be matched to a copy.
      if (!pOCG || pOCG->GetObjNum() == 0)
        continue;
      // Only the layers that the printed pages brought along.
      auto copied = map->second.find(pOCG->GetObjNum());
      if (copied == map->second.end())
        continue;
      pOCGs->Add(new CPDF_Reference(m_pOut.get(), copied->second));
      if (!pContext->CheckOCGVisible(pOCG))
        pOff->Add(new CPDF_Reference(m_pOut.get(), copied->second));
    }
  }
  // Nothing owns the two arrays yet, so they are deleted here; otherwise the dictionaries below
  // take them over.
  if (pOCGs->GetCount() == 0) {
    delete pOCGs;
    delete pOff;
    return;
  }
  auto* pConfig = new CPDF_Dictionary;
  // With the base state ON, only the hidden layers need to be listed.
  pConfig->SetAtName("BaseState", "ON");
  pConfig->SetAt("OFF", pOff);
  auto* pProperties = new CPDF_Dictionary;
  pProperties->SetAt("OCGs", pOCGs);
  pProperties->SetAt("D", pConfig);
  m_pOut->GetRoot()->SetAt("OCProperties", pProperties);
}

BOOL PrinterDC::DrawBitmap(int x, int y, const CFX_DIBitmap& bitmap, BOOL bGray) {
  return PlaceImage(x, y, bitmap.GetWidth(), bitmap.GetHeight(), bitmap, bGray);
}

// The bitmap keeps its own pixels in the PDF; only the placement matrix scales it.
BOOL PrinterDC::StretchBitmap(int x, int y, int width, int height, const CFX_DIBitmap& bitmap) {
  return PlaceImage(x, y, width, height, bitmap, FALSE);
}

// Copies the pixels into an 8-bit image object and scales it onto the destination. Depths other
// than 24 and 32 bits are refused, and the fourth byte of a 32-bit pixel is ignored.
BOOL PrinterDC::PlaceImage(int x, int y, int destWidth, int destHeight, const CFX_DIBitmap& bitmap, BOOL bGray) {
  if (!m_pSheet || destWidth <= 0 || destHeight <= 0)
    return FALSE;
  const int width = bitmap.GetWidth();
  const int height = bitmap.GetHeight();
  const int bpp = bitmap.GetBPP();
  if (width <= 0 || height <= 0 || (bpp != 24 && bpp != 32))
    return FALSE;
  const int components = bGray ? 1 : 3;
  std::vector<BYTE> pixels(static_cast<size_t>(width) * height * components);
  const int step = bpp / 8;
  size_t at = 0;
  for (int row = 0; row < height; ++row) {
    // Rows are found by the pitch, as a row may hold padding after its last pixel.
    const uint8_t* src = bitmap.GetBuffer() + static_cast<size_t>(row) * bitmap.GetPitch();
    for (int col = 0; col < width; ++col, src += step) {
      // Engine bitmaps keep blue, green, red.
      if (bGray) {
        // The weights add up to 1000, so white stays 255; pure red gives 255 * 299 / 1000 = 76.
        pixels[at++] = static_cast<BYTE>((src[2] * 299 + src[1] * 587 + src[0] * 114) / 1000);
      } else {
        pixels[at++] = src[2];
        pixels[at++] = src[1];
        pixels[at++] = src[0];
      }
    }
  }
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtName("Type", "XObject");
  pDict->SetAtName("Subtype", "Image");
  pDict->SetAtInteger("Width", width);
  pDict->SetAtInteger("Height", height);
  pDict->SetAtName("ColorSpace", bGray ? "DeviceGray" : "DeviceRGB");
  pDict->SetAtInteger("BitsPerComponent", 8);
  auto* pImage = new CPDF_Stream(pDict);
  pImage->SetDataFlate(pixels.data(), static_cast<DWORD>(pixels.size()));
  const CFX_ByteString name = AddResource("XObject", "Im", m_pOut->AddIndirectObject(pImage));
  // PDF draws an image in a unit square with its top row at y = 1. For 100 by 50 pixels at (10,
  // 20), (0, 1) maps to (10, 20) and (0, 0) to (10, 70), so the image stands upright once
  // DeviceToSheet flips y.
  CFX_Matrix placement(static_cast<float>(destWidth), 0, 0, -static_cast<float>(destHeight), static_cast<float>(x),
                       static_cast<float>(y + destHeight));
  placement.Concat(DeviceToSheet());
  CFX_ByteString& out = m_pSheet->content;
  out += "q\n";
  out += ClipOperators();
  AppendMatrix(&out, placement);
  out += "/" + name + " Do\nQ\n";
  return TRUE;
}

// Needs an open sheet, which the callers check. The half pixel puts the line through pixel
// centres.
void PrinterDC::StrokeSegment(int x0, int y0, int x1, int y1, int penWidth, DWORD color) {
  const CFX_Matrix d2s = DeviceToSheet();
  float ax = static_cast<float>(x0) + 0.5f;
  float ay = static_cast<float>(y0) + 0.5f;
  float bx = static_cast<float>(x1) + 0.5f;
  float by = static_cast<float>(y1) + 0.5f;
  d2s.TransformPoint(ax, ay);
  d2s.TransformPoint(bx, by);
  CFX_ByteString& out = m_pSheet->content;
  out += "q\n";
  out += ClipOperators();
  AppendColor(&out, color, "RG");
  // At least one pixel wide, 0.24 points at 300 dpi, since a PDF line width of 0 means the
  // thinnest line the device can draw.
  AppendNumber(&out, (penWidth < 1 ? 1 : penWidth) * 72.0 / m_Dpi);
  out += "w\n";
  AppendNumber(&out, ax);
  AppendNumber(&out, ay);
  out += "m ";
  AppendNumber(&out, bx);
  AppendNumber(&out, by);
  out += "l S\nQ\n";
}

void PrinterDC::MoveTo(int x, int y) {
  m_PenX = x;
  m_PenY = y;
}

// Draws in black, one pixel wide. The pen moves even without a sheet, so a chain of calls keeps
// its position. The mapping is not applied here, only in TextOutW.
void PrinterDC::LineTo(int x, int y) {
  if (m_pSheet)
    StrokeSegment(m_PenX, m_PenY, x, y, 1, 0);
  m_PenX = x;
  m_PenY = y;
}

void PrinterDC::Rectangle(int left, int top, int right, int bottom, int penWidth, DWORD color) {
  if (!m_pSheet)
    return;
  // The sides run through the given right and bottom coordinates themselves, not one pixel inside
  // them.
  StrokeSegment(left, top, right, top, penWidth, color);
  StrokeSegment(right, top, right, bottom, penWidth, color);
  StrokeSegment(right, bottom, left, bottom, penWidth, color);
  StrokeSegment(left, bottom, left, top, penWidth, color);
}

// The height is scaled by the mapping only when TextOutW runs, so the order of SelectFont and
// SetMapping does not matter.
void PrinterDC::SelectFont(const CFX_WideString& face, int height) {
  m_FontFace = face;
  m_FontHeight = height > 0 ? height : 12;
}

// TextOutW divides by the window extents, so a zero there leaves the previous mapping in force.
void PrinterDC::SetMapping(int windowX, int windowY, int viewportX, int viewportY) {
  if (windowX == 0 || windowY == 0)
    return;
  m_WinX = windowX;
  m_WinY = windowY;
  m_VpX = viewportX;
  m_VpY = viewportY;
}

void PrinterDC::ResetMapping() {
  m_WinX = m_WinY = m_VpX = m_VpY = 1;
}

// The string put into pString is encoded for the font returned and must not be shown with another.
// It includes its delimiters, angle brackets for hex or parentheses for literal text.
CFX_ByteString PrinterDC::FontResource(const CFX_WideString& face, const CFX_WideString& text,
                                       CFX_ByteString* pString) {
  // The face through the font mapper, embedded as a subset with its
  // Unicode map, so that any text of the labels and overlays prints and
  // reads back; a standard face when the mapper finds none.
  if (CPDF_EmbeddedFont* pFont =
          CPDF_EmbeddedFont::AddSystemFont(m_pOut.get(), face.UTF8Encode(), 400, FALSE, 1, FALSE, TRUE)) {
    CPDF_Dictionary* pDict = pFont->GetFontDict();
    // The sheet refers to the font by object number, so a font dictionary without one can't be
    // used and the standard face takes over.
    if (pDict && pDict->GetObjNum() != 0) {
      const CFX_ByteString bytes = pFont->EncodeText(text);
      *pString = "<";
      static const char kHex[] = "0123456789ABCDEF";
      for (int i = 0; i < bytes.GetLength(); ++i) {
        // Two hex digits per byte, so 0x4A is written as 4A and no byte needs escaping.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        *pString += kHex[c >> 4];
        *pString += kHex[c & 15];
      }
      *pString += ">";
      // Tells EndDoc to finish and release the fonts of this document.
      m_bEmbeddedFonts = true;
      return AddResource("Font", "F", pDict->GetObjNum());
    }
  }
  const CFX_ByteString base(BaseFontFor(face));
  DWORD objnum = 0;
  // One font object per standard face serves the whole document; only the resource name is new
  // each time.
  auto it = m_Fonts.find(base);
  if (it != m_Fonts.end()) {
    objnum = it->second;
  } else {
    auto* pFont = new CPDF_Dictionary;
    pFont->SetAtName("Type", "Font");
    pFont->SetAtName("Subtype", "Type1");
    pFont->SetAtName("BaseFont", base);
    pFont->SetAtName("Encoding", "WinAnsiEncoding");
    objnum = m_pOut->AddIndirectObject(pFont);
    m_Fonts[base] = objnum;
  }
  *pString = "(" + EscapeLatin1(text) + ")";
  return AddResource("Font", "F", objnum);
}

BOOL PrinterDC::TextOutW(int x, int y, const CFX_WideString& text) {
  // Logical units to device pixels by the mapping; the text's top is at y,
  // as with the default text alignment. The mapping's aspect stretches the
  // text's width.
  const double sx = static_cast<double>(m_VpX) / m_WinX;
  const double sy = static_cast<double>(m_VpY) / m_WinY;
  const float size = static_cast<float>(m_FontHeight * sy);
  // Handed to DrawText through a member, as its signature has no place for it. It is set back to 1
  // afterwards so that direct DrawText calls are not stretched.
  m_TextStretch = sx / sy;
  const BOOL result = DrawText(static_cast<float>(x * sx), static_cast<float>(y * sy) + size * 0.8f, size, m_FontFace,
                               text, 0);
  m_TextStretch = 1;
  return result;
}

BOOL PrinterDC::DrawText(float x, float y, float size, const CFX_WideString& face, const CFX_WideString& text,
                         DWORD color) {
  if (!m_pSheet)
    return FALSE;
  float left = x;
  float baseline = y;
  DeviceToSheet().TransformPoint(left, baseline);
  CFX_ByteString& out = m_pSheet->content;
  out += "q\n";
  out += ClipOperators();
  AppendColor(&out, color, "rg");
  CFX_ByteString string;
  // FontResource fills in the string here, ahead of its use in the Tj operator below.
  out += "BT\n/" + FontResource(face, text, &string) + " ";
  // Pixels to points: a size of 50 at 300 dpi is 12 points.
  AppendNumber(&out, size * 72.0 / m_Dpi);
  out += "Tf\n";
  // First entry of the text matrix, so it stretches the glyphs only in width.
  AppendNumber(&out, m_TextStretch);
  out += "0 0 1 ";
  AppendNumber(&out, left);
  AppendNumber(&out, baseline);
  out += "Tm\n" + string + " Tj\nET\nQ\n";
  return TRUE;
}

}  // namespace platform
