// The signed appearance of a signature field: the signer's details (and,
// in graphic mode 2, the signer's name drawn large in one half) in
// Helvetica and the style's text colour, over the field's earlier
// appearance ("Fm0"), turned with the widget's rotation.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "security/ids/CSG_CertStore.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"

namespace {

CFX_WideString Text(IPDE_App* pApp, UINT id, const char* fallback) {
  CFX_WideString text;
  if (pApp) pApp->LoadLangString(text, "Quillon", id);
  return text.IsEmpty() ? CFX_WideString::FromUTF8(fallback) : text;
}

// A PDF literal string of the text's Latin-1 bytes (Helvetica's
// WinAnsiEncoding); other characters become "?".
std::string Literal(const CFX_WideString& text) {
  std::string out = "(";
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    const unsigned c = text[i];
    const char ch = c < 256 ? static_cast<char>(c) : '?';
    if (ch == '(' || ch == ')' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + ")";
}

void Lines(const CFX_WideString& text, std::vector<CFX_WideString>* lines) {
  CFX_WideString line;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n') {
      lines->push_back(line);
      line.Empty();
    } else {
      line += text[i];
    }
  }
  lines->push_back(line);
}

// Lines fitted into the box: the font size that lets the longest line
// (about half an em per character) and every line fit.
std::string TextBlock(const std::vector<CFX_WideString>& lines, const CFX_FloatRect& box) {
  size_t longest = 1;
  for (const CFX_WideString& line : lines) longest = std::max(longest, static_cast<size_t>(line.GetLength()));
  const float byWidth = box.Width() / (0.55f * static_cast<float>(longest));
  const float byHeight = box.Height() / (1.2f * static_cast<float>(std::max<size_t>(lines.size(), 1)));
  const float size = std::max(1.0f, std::min({byWidth, byHeight, 36.0f}));
  std::string out;
  char buf[128];
  std::snprintf(buf, sizeof buf, "BT /Helv %.2f Tf %.2f TL %.2f %.2f Td\n", static_cast<double>(size),
                static_cast<double>(size * 1.2f), static_cast<double>(box.left + 2),
                static_cast<double>(box.top - size));
  out += buf;
  for (const CFX_WideString& line : lines) out += Literal(line) + " Tj T*\n";
  return out + "ET\n";
}

}  // namespace

int CSG_SignatureF::BuildAppearance(CSG_Module* pModule) {
  IPDE_PEDocument* doc = GetDocument();
  CPDF_Document* pdf = doc ? doc->GetPDFDocument() : nullptr;
  if (!pdf || !m_pDict) return 0;
  IPDE_App* app = doc->GetApp();
  (void)pModule;
  const CFX_FloatRect rect = m_pDict->GetRect("Rect");
  const float w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0) return 0;
  SigAppearanceStyle fallback;
  fallback.showName = fallback.showDate = fallback.showLabels = 1;
  const SigAppearanceStyle& style = m_pStyle ? *m_pStyle : fallback;

  CPDF_Dictionary* ap = m_pDict->GetDict("AP");
  DWORD oldAppearance = 0;
  if (ap) {
    CPDF_Object* n = ap->GetElement("N");
    if (n && n->IsReference()) oldAppearance = n->AsReference()->GetRefObjNum();
    ap->RemoveAt("N");
  } else {
    ap = new CPDF_Dictionary;
    m_pDict->SetAt("AP", ap);
  }

  // The details.
  CSG_SignatureV* value = GetOrCreateValue();
  platform::PCCERT_CONTEXT signer = value->GetSignParams()->signer;
  const CFX_WideString name = signer ? GetCertDisplayName(signer, 0) : Text(app, 20061, "your common name here");
  CFX_WideString detail;
  const bool labels = style.showLabels != 0;
  if (style.showName) detail += (labels ? Text(app, 20062, "Digitally signed by ") : CFX_WideString()) + name;
  if (style.showDN)
    detail += CFX_WideString(u"\r\n") + (labels ? Text(app, 20064, "DN: ") : CFX_WideString()) +
              (signer ? GetCertSubjectText(signer) : Text(app, 20063, "your distinguished name here"));
  CPDF_Dictionary* v = value->GetDict();
  if (style.showReason)
    detail += CFX_WideString(u"\r\n") + (labels ? Text(app, 20067, "Reason: ") : CFX_WideString()) +
              (v && v->KeyExist("Reason") ? v->GetUnicodeText("Reason") : Text(app, 20065, "your signing reason here"));
  if (style.showLocation)
    detail += CFX_WideString(u"\r\n") + (labels ? Text(app, 20068, "Location: ") : CFX_WideString()) +
              (v && v->KeyExist("Location") ? v->GetUnicodeText("Location")
                                            : Text(app, 20066, "your signing location here"));
  if (style.showDate)
    detail += CFX_WideString(u"\r\n") + (labels ? Text(app, 20069, "Date: ") : CFX_WideString()) +
              GetSignDateText(app, 1);
  std::vector<CFX_WideString> lines;
  Lines(detail, &lines);
  if (!lines.empty() && lines.front().IsEmpty()) lines.erase(lines.begin());

  // The rotation turns the drawing box.
  const int rotation = m_bXFA ? 0 : ((m_pDict->GetDict("MK") ? m_pDict->GetDict("MK")->GetInteger("R") : 0) % 360 + 360) % 360;
  const bool quarter = rotation == 90 || rotation == 270;
  const float bw = quarter ? h : w, bh = quarter ? w : h;
  CFX_FloatRect textBox(0, 0, bw, bh), graphicBox;
  const bool graphic = style.graphicMode == 2 && !name.IsEmpty();
  if (graphic) {
    const bool sideBySide = bh <= bw;
    CFX_FloatRect first = sideBySide ? CFX_FloatRect(0, 0, bw / 2, bh) : CFX_FloatRect(0, 0, bw, bh / 2);
    CFX_FloatRect second = sideBySide ? CFX_FloatRect(bw / 2, 0, bw, bh) : CFX_FloatRect(0, bh / 2, bw, bh);
    if (sideBySide ? style.textDirection == 2 : false) std::swap(first, second);
    if (!sideBySide) std::swap(first, second);  // the graphic above the text
    graphicBox = first;
    textBox = second;
  }

  std::string content;
  if (oldAppearance) content += "q 1 0 0 1 0 0 cm /Fm0 Do Q\n";
  char buf[160];
  switch (rotation) {
    case 90: std::snprintf(buf, sizeof buf, "q 0 1 -1 0 %.2f 0 cm\n", static_cast<double>(w)); break;
    case 180: std::snprintf(buf, sizeof buf, "q -1 0 0 -1 %.2f %.2f cm\n", static_cast<double>(w), static_cast<double>(h)); break;
    case 270: std::snprintf(buf, sizeof buf, "q 0 -1 1 0 0 %.2f cm\n", static_cast<double>(h)); break;
    default: std::snprintf(buf, sizeof buf, "q\n"); break;
  }
  content += buf;
  const DWORD c = style.textColor;
  std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f rg\n", (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                ((c >> 16) & 0xFF) / 255.0);
  content += buf;
  if (graphic) content += TextBlock({name}, graphicBox);
  if (!lines.empty()) content += TextBlock(lines, textBox);
  content += "Q\n";

  auto* dict = new CPDF_Dictionary;
  dict->SetAtName("Type", "XObject");
  dict->SetAtName("Subtype", "Form");
  dict->SetAtRect("BBox", CFX_FloatRect(0, 0, w, h));
  auto* resources = new CPDF_Dictionary;
  auto* xobjects = new CPDF_Dictionary;
  if (oldAppearance) {
    if (CPDF_Object* old = pdf->GetIndirectObject(oldAppearance))
      if (CPDF_Stream* oldStream = old->AsStream()) oldStream->GetDict()->SetAtRect("BBox", CFX_FloatRect(0, 0, w, h));
    xobjects->SetAtReference("Fm0", pdf, oldAppearance);
  }
  resources->SetAt("XObject", xobjects);
  auto* fonts = new CPDF_Dictionary;
  auto* helv = new CPDF_Dictionary;
  helv->SetAtName("Type", "Font");
  helv->SetAtName("Subtype", "Type1");
  helv->SetAtName("BaseFont", "Helvetica");
  helv->SetAtName("Encoding", "WinAnsiEncoding");
  fonts->SetAt("Helv", helv);
  resources->SetAt("Font", fonts);
  dict->SetAt("Resources", resources);
  auto* stream = new CPDF_Stream(reinterpret_cast<const BYTE*>(content.data()), static_cast<DWORD>(content.size()), dict);
  ap->SetAtReference("N", pdf, pdf->AddIndirectObject(stream));
  // The field's default appearance takes the text colour.
  std::snprintf(buf, sizeof buf, "/Helv 0 Tf %.3f %.3f %.3f rg", (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                ((c >> 16) & 0xFF) / 255.0);
  m_pDict->SetAtString("DA", CFX_ByteString(buf));
  doc->SetModified();
  return 1;
}
