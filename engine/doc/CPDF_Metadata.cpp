/*
 * Reads an XMP packet into an XML tree and answers lookups by Info-dictionary key from it. LoadDoc
 * takes the packet from the catalog's Metadata stream and passes the bytes to LoadData, whose
 * parsed tree is the only state kept. GetString maps the key to a namespace and local name through
 * a fixed table, searches the tree for that pair, and passes date properties through
 * XmpDateToPdfDate. A load has to succeed before GetString can find anything, and each new load
 * first drops the previous tree.
 */
#include "engine/doc/CPDF_Metadata.h"

#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"

namespace {

// These are compared as whole strings with the namespace names found in the packet, so the closing
// slash or hash sign is part of the match.
constexpr std::string_view kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kDc = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kXmp = "http://ns.adobe.com/xap/1.0/";
constexpr std::string_view kPdf = "http://ns.adobe.com/pdf/1.3/";
constexpr std::string_view kXml = "http://www.w3.org/XML/1998/namespace";

// A packet larger than this is not metadata anybody reads in a dialog.
constexpr DWORD kMaxPacketSize = 16u << 20;

// One row ties a lookup key to the namespace and local name of its XMP property. The date flag
// makes GetString convert the text to a PDF date instead of returning it as found.
struct Property {
  std::string_view key;
  std::string_view ns;
  std::string_view name;
  bool date;
};

// Several keys may share a property: "Creator" and "CreatorTool" both lead to CreatorTool, so an
// Info key and its XMP name give the same answer.
constexpr Property kProperties[] = {
    {"Title", kDc, "title", false},
    {"Author", kDc, "creator", false},
    {"Subject", kDc, "description", false},
    {"Keywords", kPdf, "Keywords", false},
    {"Creator", kXmp, "CreatorTool", false},
    {"CreatorTool", kXmp, "CreatorTool", false},
    {"Producer", kPdf, "Producer", false},
    {"CreationDate", kXmp, "CreateDate", true},
    {"CreateDate", kXmp, "CreateDate", true},
    {"ModDate", kXmp, "ModifyDate", true},
    {"ModifyDate", kXmp, "ModifyDate", true},
    {"MetadataDate", kXmp, "MetadataDate", true},
    {"Trapped", kPdf, "Trapped", false},
};

// The result points into the static table, so it stays valid and is not to be freed. Null means
// the key has no XMP counterpart here.
const Property* FindProperty(const CFX_ByteString& key) {
  for (const Property& p : kProperties)
    if (key == CFX_ByteString(p.key)) return &p;
  return nullptr;
}

bool InNamespace(const CXML_Element* e, std::string_view ns, std::string_view name) {
  return e->GetTagName() == CFX_ByteString(name) && e->GetNamespace() == CFX_ByteString(ns);
}

CFX_WideString Trimmed(CFX_WideString text) {
  text.Trim();
  return text;
}

// The value of a property element: a language alternative's default entry,
// a sequence's or bag's entries joined, or the element's own text.
CFX_WideString ElementValue(const CXML_Element* prop) {
  // The first RDF container among the children decides the result, even if it turns out empty;
  // later ones are not looked at. The element's own text counts only when there is no such
  // container.
  for (DWORD i = 0; i < prop->CountChildren(); ++i) {
    const CXML_Element* container = prop->GetElement(i);
    if (!container || container->GetNamespace() != CFX_ByteString(kRdf)) continue;
    const CFX_ByteString kind = container->GetTagName();
    if (kind != "Alt" && kind != "Seq" && kind != "Bag") continue;
    std::vector<CFX_WideString> items;
    CFX_WideString chosen;
    bool haveDefault = false;
    for (DWORD j = 0; j < container->CountChildren(); ++j) {
      const CXML_Element* li = container->GetElement(j);
      if (!li || !InNamespace(li, kRdf, "li")) continue;
      const CFX_WideString text = Trimmed(li->GetTextContent());
      if (kind == "Alt") {
        CFX_WideString lang;
        for (DWORD a = 0; a < li->CountAttrs(); ++a) {
          CFX_ByteString space, name;
          CFX_WideString value;
          li->GetAttrByIndex(static_cast<int>(a), space, name, value);
          // The "xml" prefix is bound without a declaration.
          if (name == "lang" &&
              (space == "xml" || li->GetNamespaceURI(space.c_str()) == CFX_ByteString(kXml)))
            lang = value;
        }
        // The first entry is taken provisionally, and the first x-default entry replaces it and
        // closes the choice. With "fr" Bonjour, then "x-default" Hello, then "de" Hallo, the
        // result is Hello; without the x-default entry it would be Bonjour.
        if (!haveDefault && (lang == u"x-default" || items.empty())) {
          chosen = text;
          haveDefault = lang == u"x-default";
        }
      }
      // Alternatives are collected too, although they are not joined, because the choice above
      // uses items.empty() to recognise the first entry.
      items.push_back(text);
    }
    if (kind == "Alt") return chosen;
    CFX_WideString joined;
    for (const CFX_WideString& item : items) {
      // Blank entries are dropped before the separator is added, so "A", "", "B" gives "A; B" and
      // no doubled separator.
      if (item.IsEmpty()) continue;
      if (!joined.IsEmpty()) joined += u"; ";
      joined += item;
    }
    return joined;
  }
  return Trimmed(prop->GetTextContent());
}

// Searches every rdf:Description below `e` for the property.
bool FindValue(const CXML_Element* e, std::string_view ns, std::string_view name,
               CFX_WideString* value, int depth) {
  // The depth limit bounds the recursion; whatever lies deeper counts as not found.
  if (depth > CXML_Element::kMaxDepth) return false;
  if (InNamespace(e, kRdf, "Description")) {
    for (DWORD a = 0; a < e->CountAttrs(); ++a) {
      CFX_ByteString space, attrName;
      CFX_WideString text;
      e->GetAttrByIndex(static_cast<int>(a), space, attrName, text);
      // The attribute's space is a prefix that is resolved at this element. An attribute without a
      // prefix belongs to no namespace in XML, so it cannot name a property.
      if (attrName == CFX_ByteString(name) && !space.IsEmpty() &&
          e->GetNamespaceURI(space.c_str()) == CFX_ByteString(ns)) {
        *value = Trimmed(text);
        return true;
      }
    }
    // Child elements are tried only after all attributes of the same Description, so the attribute
    // form wins when both are present. The first match ends the search even if its value is empty.
    for (DWORD i = 0; i < e->CountChildren(); ++i) {
      const CXML_Element* child = e->GetElement(i);
      if (child && InNamespace(child, ns, name)) {
        *value = ElementValue(child);
        return true;
      }
    }
  }
  for (DWORD i = 0; i < e->CountChildren(); ++i) {
    const CXML_Element* child = e->GetElement(i);
    if (child && FindValue(child, ns, name, value, depth + 1)) return true;
  }
  return false;
}

bool IsDigit(FX_WCHAR c) { return c >= u'0' && c <= u'9'; }

}  // namespace

CPDF_Metadata::CPDF_Metadata() = default;
CPDF_Metadata::~CPDF_Metadata() = default;

BOOL CPDF_Metadata::LoadDoc(CPDF_Document* pDoc) {
  // The old tree goes first, so a failed load leaves the object unloaded rather than holding
  // another document's metadata.
  m_pRoot.reset();
  if (!pDoc) return FALSE;
  CPDF_StreamAcc acc;
  {
    // The document's mutex covers the catalog lookup and the stream read. It is released before
    // the XML is parsed, so a long parse does not hold up other users of the document.
    std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
    CPDF_Dictionary* pRoot = pDoc->GetRoot();
    CPDF_Stream* pStream = pRoot ? pRoot->GetStream("Metadata") : nullptr;
    if (!pStream || !acc.LoadAllData(pStream, FALSE, 0)) return FALSE;
  }
  return LoadData(acc.GetData(), acc.GetSize());
}

BOOL CPDF_Metadata::LoadData(const void* pData, size_t size) {
  m_pRoot.reset();
  // A packet of exactly kMaxPacketSize bytes is still accepted.
  if (!pData || size == 0 || size > kMaxPacketSize) return FALSE;
  m_pRoot.reset(CXML_Element::Parse(pData, size));
  return m_pRoot != nullptr;
}

BOOL CPDF_Metadata::GetString(const CFX_ByteString& key, CFX_WideString& value) const {
  value.Empty();
  const Property* prop = FindProperty(key);
  if (!m_pRoot || !prop) return FALSE;
  CFX_WideString found;
  if (!FindValue(m_pRoot.get(), prop->ns, prop->name, &found, 0)) return FALSE;
  // A date that cannot be converted is reported as missing, with value left empty, instead of
  // handing the caller raw XMP text.
  if (prop->date) {
    const CFX_ByteString pdfDate = XmpDateToPdfDate(found);
    if (pdfDate.IsEmpty()) return FALSE;
    value = CFX_WideString::FromUTF8(pdfDate.AsStringView());
  } else {
    value = found;
  }
  return !value.IsEmpty();
}

// Works from left to right and returns what has been gathered as soon as a part is missing, so
// "2021-03" gives "D:202103". A full "2021-03-04T05:06:07.25+01:00" gives
// "D:20210304050607+01'00'".
CFX_ByteString CPDF_Metadata::XmpDateToPdfDate(const CFX_WideString& xmpDate) {
  CFX_WideString text = xmpDate;
  text.Trim();
  const FX_STRSIZE length = text.GetLength();
  FX_STRSIZE pos = 0;
  // Reads exactly `count` digits.
  auto digits = [&](int count, CFX_ByteString* out) {
    if (pos + count > length) return false;
    // All digits are checked before any is appended, so a failed read changes neither the output
    // nor the position.
    for (int i = 0; i < count; ++i)
      if (!IsDigit(text.GetAt(pos + i))) return false;
    for (int i = 0; i < count; ++i) *out += static_cast<char>(text.GetAt(pos + i));
    pos += count;
    return true;
  };
  auto expect = [&](FX_WCHAR c) {
    if (pos < length && text.GetAt(pos) == c) {
      ++pos;
      return true;
    }
    return false;
  };
  CFX_ByteString out = "D:";
  if (!digits(4, &out)) return CFX_ByteString();
  // Month, day, then hour and minute (together), then seconds.
  if (!expect(u'-') || !digits(2, &out)) return out;
  if (!expect(u'-') || !digits(2, &out)) return out;
  if (!expect(u'T')) return out;
  // Hour and minute are collected apart from the result, because an hour alone must not be
  // written: "2021-03-04T05" gives "D:20210304".
  CFX_ByteString time;
  if (!digits(2, &time) || !expect(u':') || !digits(2, &time)) return out;
  out += time;
  // Seconds are optional, and a zone may follow the minutes directly. A fraction of a second is
  // skipped without being written, which brings the position to the zone.
  if (expect(u':') && digits(2, &out)) {
    if (expect(u'.'))
      while (pos < length && IsDigit(text.GetAt(pos))) ++pos;
  }
  if (expect(u'Z')) {
    out += "Z";
  } else if (pos < length && (text.GetAt(pos) == u'+' || text.GetAt(pos) == u'-')) {
    const char sign = static_cast<char>(text.GetAt(pos++));
    CFX_ByteString hh, mm;
    // The sign is written only once two hour digits follow it. A zone without minutes, such as
    // "+01", ends as "+01'".
    if (digits(2, &hh)) {
      out += sign;
      out += hh;
      out += "'";
      if (expect(u':') && digits(2, &mm)) {
        out += mm;
        out += "'";
      }
    }
  }
  return out;
}
