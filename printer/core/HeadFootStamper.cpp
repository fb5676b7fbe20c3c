/*
 * Stamps headers and footers onto the pages of a document. StampDocument secures the layer group
 * first, then visits the pages in order; for each non-empty template in range the text is
 * expanded, built into a form XObject and painted by a small content stream. The font, the group
 * and the time are shared by the whole run, while the graphics state and the q ... Q wrapping of
 * the old content are set up once per page. The settings record is written to as well as read,
 * since its page-index counter rises with the elements.
 */
#include "printer/core/HeadFootStamper.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_TextObject.h"

namespace {

constexpr char kLayerName[] = "Headers/Footers";
constexpr char kFontKey[] = "F.HeadFoot";
// A point is 1/72 inch and an inch is 25.4 mm, so one millimetre is about 2.835 points.
constexpr double kPointsPerMillimetre = 72 / 25.4;

// Name, type and usage must all match: a group that merely has the same name, without the HF page
// element, is not taken over.
bool IsHeadFootGroup(CPDF_Dictionary* group) {
  if (!group || group->GetString("Type") != "OCG") return false;
  if (group->GetUnicodeText("Name") != CFX_WideString(u"Headers/Footers")) return false;
  CPDF_Dictionary* usage = group->GetDict("Usage");
  CPDF_Dictionary* element = usage ? usage->GetDict("PageElement") : nullptr;
  return element && element->GetString("Subtype") == "HF";
}

// Null when the key holds something other than an array; the existing value is left alone rather
// than overwritten.
CPDF_Array* GetOrCreateArray(CPDF_Dictionary* parent, const char* key) {
  if (CPDF_Array* found = parent->GetArray(key)) return found;
  if (parent->KeyExist(key)) return nullptr;
  auto* array = new CPDF_Array();
  parent->SetAt(key, array);
  return array;
}

// The sub-dictionary of a resource type; made when missing, null when the
// key holds something else.
CPDF_Dictionary* ResourceCategory(CPDF_Dictionary* resources, const char* type) {
  CPDF_Object* value = resources->GetElementValue(type);
  if (!value) {
    auto* dict = new CPDF_Dictionary();
    resources->SetAt(type, dict);
    return dict;
  }
  return value->IsDictionary() ? value->AsDictionary() : nullptr;
}

// The name under which a category lists an object; else a new name made of
// the prefix and the lowest free number.
CFX_ByteString RegisterResource(CPDF_Dictionary* category, CPDF_Document* pDoc, DWORD objnum,
                                const char* prefix, BOOL reuse) {
  // Compares the raw entry, not the object it leads to, since the object number sits in the
  // reference. Direct entries never match.
  if (reuse) {
    for (const CFX_ByteString& key : category->GetKeys()) {
      CPDF_Object* stored = category->GetElement(key.c_str());
      if (stored && stored->IsReference() && stored->AsReference()->GetRefObjNum() == objnum)
        return key;
    }
  }
  CFX_ByteString name;
  // Names already in the category are skipped, so the page's own resources keep their meaning:
  // with Fm1 and Fm3 taken, the new form becomes Fm2.
  for (int number = 1;; ++number) {
    name.Format("%s%d", prefix, number);
    if (!category->KeyExist(name.c_str())) break;
  }
  category->SetAtReference(name.c_str(), pDoc, objnum);
  return name;
}

// Appends a stream of `content` to the page's /Contents, or puts it first.
BOOL AddContentStream(CPDF_Document* pDoc, CPDF_Dictionary* pageDict, const CFX_ByteString& content,
                      BOOL atHead) {
  auto* stream = new CPDF_Stream(new CPDF_Dictionary());
  stream->SetData(reinterpret_cast<const BYTE*>(content.c_str()), content.GetLength());
  const DWORD objnum = pDoc->AddIndirectObject(stream);
  if (!objnum) return FALSE;
  // /Contents may be an array, a single stream or absent. An array is extended in place, a single
  // stream is wrapped in a new array together with the new one, and otherwise the new stream
  // becomes the whole content.
  CPDF_Object* contents = pageDict->GetElementValue("Contents");
  if (contents && contents->IsArray()) {
    CPDF_Array* list = contents->AsArray();
    if (atHead) {
      auto* ref = new CPDF_Reference(pDoc, objnum);
      list->InsertAt(0, ref);
    } else {
      list->AddReference(pDoc, objnum);
    }
    return TRUE;
  }
  if (contents && contents->IsStream()) {
    auto* list = new CPDF_Array();
    // Array entries here are references, so the old stream needs an object number of its own.
    const DWORD existing = contents->GetObjNum();
    if (!existing) return FALSE;  // a direct stream cannot be shared with an array
    if (atHead) list->AddReference(pDoc, objnum);
    list->AddReference(pDoc, existing);
    if (!atHead) list->AddReference(pDoc, objnum);
    pageDict->SetAt("Contents", list);
    return TRUE;
  }
  pageDict->SetAtReference("Contents", pDoc, objnum);
  return TRUE;
}

// Formats up to four numbers. A format with three conversions leaves `d` unused, as the colour
// element does.
CFX_ByteString OneDecimal(const char* format, double a, double b, double c, double d = 0) {
  CFX_ByteString text;
  text.Format(format, a, b, c, d);
  return text;
}

}  // namespace

// The time is taken once, so that the pages of a run show the same date even if it passes
// midnight.
HeadFootStamper::HeadFootStamper(CPDF_Document* pDoc, HeadFootStampSettings* pSettings)
    : m_pDocument(pDoc), m_pSettings(pSettings), m_Now(std::time(nullptr)) {}

CFX_WideString HeadFootStamper::ExpandTemplate(const CFX_WideString& text, int pageNumber,
                                               time_t now) {
  CFX_WideString result = text;
  // The replacements run one after another on the same string, so a template may mix tokens with
  // plain text: "Draft, <<page 1>>" on the third page gives "Draft, page 3".
  if (result.Find(u"<<CompanyName>>") >= 0) result.Replace(u"<<CompanyName>>", u"Quillon");
  if (result.Find(u"<<page 1>>") >= 0) {
    CFX_WideString page;
    page.Format(u"page %d", pageNumber);
    result.Replace(u"<<page 1>>", page.AsStringView());
  }
  if (result.Find(u"<<mm/dd/yyyy>>") >= 0)
    result.Replace(u"<<mm/dd/yyyy>>", FXC_FormatLocalDate(now).AsStringView());
  return result;
}

CFX_ByteString HeadFootStamper::BuildSettingsXml(const HeadFootStampSettings& s,
                                                 const CFX_ByteString& psName) {
  const double size = s.fontSize;
  CFX_ByteString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
  xml += "<HeaderFooterSettings version=\"8.0\">";
  CFX_ByteString part;
  part.Format("<Font name=\"%s\" size=\"%d\" />", psName.c_str(), s.fontSize);
  xml += part;
  // A COLORREF holds red in its lowest byte, then green, then blue. 0x0000FF is therefore pure red
  // and gives r="1.0" with the other two at 0.0.
  xml += OneDecimal("<Color b=\"%.1f\" r=\"%.1f\" g=\"%.1f\" />", ((s.color >> 16) & 0xFF) / 255.0,
                    (s.color & 0xFF) / 255.0, ((s.color >> 8) & 0xFF) / 255.0);
  // Margins in points, including the text height. With 1 mm margins and size 10, top is 3 * 2.835
  // + 10 = 18.5 and bottom is 2.835 + 12 = 14.8. The 2 mm and the factor 1.2 also appear in
  // BuildElement's layout, so change both together.
  xml += OneDecimal("<Margin top=\"%.1f\" left=\"%.1f\" right=\"%.1f\" bottom=\"%.1f\" />",
                    (s.top + 2) * kPointsPerMillimetre + size, s.left * kPointsPerMillimetre,
                    s.right * kPointsPerMillimetre, s.bottom * kPointsPerMillimetre + size * 1.2);
  part.Format("<Appearance shrink=\"%d\" fixedprint=\"%d\" />", s.shrink, s.fixedPrint);
  xml += part;
  part.Format("<PageRange end=\"%d\" start=\"%d\" even=\"%d\" odd=\"%d\" />", s.pageRange.end,
              s.pageRange.start, s.pageRange.even, s.pageRange.odd);
  xml += part;
  part.Format("<Page offset=\"%d\"><PageIndex format=\"%d\" /></Page>", s.pageOffset,
              s.pageIndexFormat);
  xml += part;
  xml += "<Date><Month format=\"1\" />/<Day format=\"1\" /><Year format=\"0\" /></Date>";
  xml += "<Header><Left>" + FXC_XmlEscapeText(s.headLeft) + "</Left><Center>" +
         FXC_XmlEscapeText(s.headCenter) + "</Center><Right>" + FXC_XmlEscapeText(s.headRight) +
         "</Right></Header>";
  xml += "<Footer><Left>" + FXC_XmlEscapeText(s.footLeft) + "</Left><Center>" +
         FXC_XmlEscapeText(s.footCenter) + "</Center><Right>" + FXC_XmlEscapeText(s.footRight) +
         "</Right></Footer>";
  xml += "</HeaderFooterSettings>";
  return xml;
}

BOOL HeadFootStamper::SetupLayer() {
  // Repeated calls return here, so a run cannot add a second group.
  if (m_bLayerReady) return TRUE;
  CPDF_Dictionary* catalog = m_pDocument ? m_pDocument->GetRoot() : nullptr;
  if (!catalog) return FALSE;
  CPDF_Dictionary* properties = catalog->GetDict("OCProperties");
  if (!properties) {
    // The key exists but is not a dictionary; give up instead of replacing what the document
    // holds.
    if (catalog->KeyExist("OCProperties")) return FALSE;
    properties = new CPDF_Dictionary();
    // The default configuration, with empty lists, goes in along with the new properties
    // dictionary.
    auto* config = new CPDF_Dictionary();
    config->SetAt("RBGroups", new CPDF_Array());
    config->SetAt("Order", new CPDF_Array());
    properties->SetAt("D", config);
    properties->SetAt("OCGs", new CPDF_Array());
    catalog->SetAt("OCProperties", properties);
  }
  CPDF_Array* groups = GetOrCreateArray(properties, "OCGs");
  if (!groups) return FALSE;
  for (DWORD i = 0; i < groups->GetCount(); ++i) {
    CPDF_Dictionary* group = groups->GetDict(i);
    if (IsHeadFootGroup(group)) {
      m_pGroup = group;
      m_bLayerReady = TRUE;
      return TRUE;
    }
  }
  auto* group = new CPDF_Dictionary();
  group->SetAtName("Type", "OCG");
  group->SetAtString("Name", CFX_ByteString(kLayerName));
  auto* usage = new CPDF_Dictionary();
  auto* element = new CPDF_Dictionary();
  element->SetAtName("Subtype", "HF");
  usage->SetAt("PageElement", element);
  group->SetAt("Usage", usage);
  // The group has to be an indirect object: both the OCGs list and the membership dictionary refer
  // to it by number.
  const DWORD groupNum = m_pDocument->AddIndirectObject(group);
  if (!groupNum) return FALSE;
  groups->AddReference(m_pDocument, groupNum);
  m_pGroup = group;
  auto* membership = new CPDF_Dictionary();
  membership->SetAtName("Type", "OCMD");
  membership->SetAtReference("OCGs", m_pDocument, groupNum);
  m_dwMembershipObjNum = m_pDocument->AddIndirectObject(membership);
  m_bLayerReady = TRUE;
  return TRUE;
}

BOOL HeadFootStamper::StampDocument() {
  // SetupLayer also checks the document pointer, so the page loop below can use it. The result
  // tells only that the layer was ready; pages or elements that were skipped do not change it.
  if (!m_pSettings || !SetupLayer()) return FALSE;
  const int count = m_pDocument->GetPageCount();
  for (int i = 0; i < count; ++i) StampPage(i);
  return TRUE;
}

CPDF_Dictionary* HeadFootStamper::GetPageResources(CPDF_Dictionary* pageDict) {
  CPDF_Object* own = pageDict->GetElementValue("Resources");
  // An own entry of the wrong type is not replaced; the caller then leaves the page unstamped.
  if (own) return own->IsDictionary() ? own->AsDictionary() : nullptr;
  // Inherited resources are copied, so that the page's new entries stay its own.
  CPDF_Object* inherited = CPDF_Document::GetPageAttr(pageDict, "Resources");
  CPDF_Dictionary* source = inherited ? inherited->GetDict() : nullptr;
  auto* resources = source ? static_cast<CPDF_Dictionary*>(source->Clone()) : new CPDF_Dictionary();
  pageDict->SetAt("Resources", resources);
  return resources;
}

void HeadFootStamper::StampPage(int index) {
  CPDF_Dictionary* pageDict = m_pDocument->GetPage(index);
  if (!pageDict || !FXC_IsPageInRange(m_pSettings->pageRange, index)) return;
  // US Letter in points, used when the page has no four-element MediaBox, either of its own or
  // inherited.
  float box[4] = {0, 0, 612, 792};
  CPDF_Object* mediaBox = CPDF_Document::GetPageAttr(pageDict, "MediaBox");
  CPDF_Array* values = mediaBox ? mediaBox->GetArray() : nullptr;
  if (values && values->GetCount() == 4) {
    for (DWORD i = 0; i < 4; ++i) box[i] = values->GetNumber(i);
  }
  // These three last for one page. The resources are fetched only once an element has been built,
  // so a page with nothing to draw is not modified; the state number and the flag are passed to
  // PaintElement, which updates them for the positions that follow.
  CPDF_Dictionary* resources = nullptr;
  DWORD stateObjNum = 0;
  BOOL firstOnPage = TRUE;
  for (int position = FXC_HF_HEAD_LEFT; position <= FXC_HF_FOOT_RIGHT; ++position) {
    const CFX_WideString& pattern = m_pSettings->Template(position);
    if (pattern.IsEmpty()) continue;
    // The index counts from 0 and the printed number from 1.
    const DWORD formObjNum = BuildElement(ExpandTemplate(pattern, index + 1, m_Now), position, box);
    if (!formObjNum) continue;
    if (!resources) resources = GetPageResources(pageDict);
    if (!resources) return;
    PaintElement(pageDict, resources, formObjNum, &stateObjNum, &firstOnPage);
  }
}

DWORD HeadFootStamper::BuildElement(const CFX_WideString& text, int position, const float box[4]) {
  const HeadFootStampSettings& s = *m_pSettings;
  // The font is kept in m_pFont between calls, and the current text is passed each time. Without a
  // font the element is dropped before anything is written for it.
  CPDF_EmbeddedFont* font = FXC_GetStampFont(m_pDocument, s.fontFace, text, &m_pFont);
  if (!font || !font->GetFontDict()) return 0;

  // The settings document of this element; the counter rises with each.
  const DWORD settings = FXC_CreateSettingsStream(
      m_pDocument, BuildSettingsXml(s, FXC_XmlPostScriptName(s.fontFace)));
  // Raised after the document is built, so that the first element of a run carries the starting
  // value. Two elements on each page give 1 and 2, then 3 and 4. `s` refers to the same record and
  // sees the change.
  m_pSettings->pageIndexFormat++;
  if (!settings) return 0;

  const CFX_ByteString date = FormatPdfDate(TRUE);
  auto* formDict = new CPDF_Dictionary();
  // The stream owns its dictionary, and the unique_ptr owns the stream until the document takes it
  // over at the end.
  auto stream = std::make_unique<CPDF_Stream>(formDict);
  if (m_dwMembershipObjNum) formDict->SetAtReference("OC", m_pDocument, m_dwMembershipObjNum);
  formDict->SetAtString("LastModified", date);
  formDict->SetAtRect("BBox", CFX_FloatRect(box[0], box[1], box[2], box[3]));
  formDict->SetAtName("Subtype", "Form");
  FXC_SetPieceInfo(formDict, m_pDocument, settings, date, "Header");
  auto* fonts = new CPDF_Dictionary();
  fonts->SetAtReference(kFontKey, m_pDocument, font->GetFontDict()->GetObjNum());
  auto* resources = new CPDF_Dictionary();
  resources->SetAt("Font", fonts);
  formDict->SetAt("Resources", resources);

  // Lines at each CR LF, laid out from the top margin down (headers) or
  // from the bottom margin down (footers).
  std::vector<CFX_WideString> lines;
  // "A\r\nB" finds the break at 1, stores "A", goes on from 3 and stores "B". Text without a break
  // gives one line, and a trailing break adds an empty last line.
  for (int start = 0;;) {
    const int end = text.Find(u"\r\n", start);
    lines.push_back(end < 0 ? text.Mid(start) : text.Mid(start, end - start));
    if (end < 0) break;
    start = end + 2;
  }
  CPDF_Form form(m_pDocument, nullptr, stream.get());
  const int size = s.fontSize;
  const float right = box[2];
  // `y` is the top of the first line; its baseline lies one font size lower. On a 792-point page
  // with a 1 mm top margin and size 10, y is 783.5 and the baseline 773.5. The larger of the two
  // vertical values is used because a box may list its corners in either order.
  double y = position <= FXC_HF_HEAD_RIGHT
                 ? std::max(box[3], box[1]) - (s.top + 2) * kPointsPerMillimetre
                 : s.bottom * kPointsPerMillimetre + size * 1.2;
  for (const CFX_WideString& line : lines) {
    // In 64 bits: the size is whatever the job settings file holds.
    const int64_t width = int64_t{font->GetStringWidth(line)} * size / 1000;
    double x = 0;
    // Each line is aligned by its own width. A width of 5000 at size 10 is 50 points, so on a box
    // ending at 612 a centred line starts at 306 - 25 = 281, and a right-aligned one with a 1 mm
    // margin at about 559.2.
    switch (position) {
      case FXC_HF_HEAD_LEFT:
      case FXC_HF_FOOT_LEFT: x = s.left * kPointsPerMillimetre; break;
      case FXC_HF_HEAD_CENTER:
      case FXC_HF_FOOT_CENTER: x = right * 0.5 - width / 2; break;
      default: x = right - s.right * kPointsPerMillimetre - width; break;
    }
    if (CPDF_TextObject* object = FXC_MakeStampText(font, static_cast<float>(size), line, s.color,
                                                     static_cast<float>(x),
                                                     static_cast<float>(y - size)))
      form.AppendObject(object);
    // Moves down even when no text object was made, so the remaining lines keep their places.
    y -= size;
  }
  // Writes the collected text objects into the form's stream, which must happen before that stream
  // is handed to the document.
  CPDF_ContentGenerator(&form).GenerateContent();
  return m_pDocument->AddIndirectObject(stream.release());
}

BOOL HeadFootStamper::PaintElement(CPDF_Dictionary* pageDict, CPDF_Dictionary* resources,
                                   DWORD formObjNum, DWORD* stateObjNum, BOOL* firstOnPage) {
  // Both categories are checked before anything is added, so a page that cannot take them gets no
  // new state or content.
  CPDF_Dictionary* forms = ResourceCategory(resources, "XObject");
  CPDF_Dictionary* states = ResourceCategory(resources, "ExtGState");
  if (!forms || !states) return FALSE;
  // Opacity 1 for stroking and filling. The object is made for the first element and shared by the
  // page's others.
  if (!*stateObjNum) {
    auto* state = new CPDF_Dictionary();
    state->SetAtName("Type", "ExtGState");
    state->SetAtInteger("CA", 1);
    state->SetAtInteger("ca", 1);
    *stateObjNum = m_pDocument->AddIndirectObject(state);
    if (!*stateObjNum) return FALSE;
  }
  // Every form is new and gets its own name; the state is looked up first, so later elements on
  // the page reuse the name it already has.
  const CFX_ByteString formName = RegisterResource(forms, m_pDocument, formObjNum, "Fm", FALSE);
  const CFX_ByteString stateName =
      RegisterResource(states, m_pDocument, *stateObjNum, "GS", TRUE);
  // The page's own streams stay as they are; they are put inside q ... Q so
  // that whatever state they leave does not move the elements.
  // Each stream starts on a new line: a reader joins a page's streams as they are.
  CFX_ByteString paint = "\n";
  // The opening q goes in front of the page's content and its Q begins the first element's stream.
  // For two elements the order is q, page content, Q with the first form, then the second form.
  // Doing this again for a later element would only nest the page deeper.
  if (*firstOnPage) {
    if (!AddContentStream(m_pDocument, pageDict, "q\n", TRUE)) return FALSE;
    paint += "Q\n";
    *firstOnPage = FALSE;
  }
  // Each element has its own q ... Q, so its graphics state does not carry over to the next.
  paint += "q /" + stateName + " gs /" + formName + " Do Q\n";
  return AddContentStream(m_pDocument, pageDict, paint, FALSE);
}
