/*
 * Reads XML into a tree of elements, lets callers look up and edit it, and writes it back as UTF-8
 * text. Parse has pugixml check the syntax, then FindRoot and ElementDepth vet the shape, and only
 * then are CXML_Element nodes built from the result. An element owns its children, an ordered mix
 * of elements and text entries, while m_pParent points back up and serves namespace lookup and the
 * cycle check. SplitQName cuts qualified names into prefix and local name, and lookups compare
 * those two parts as text. OutputStream starts Write, which recurses down the tree.
 */
#include "engine/core/CXML_Element.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/IFX_FileRead.h"

namespace {

// Files larger than this are not read into memory for parsing.
constexpr FX_FILESIZE kMaxFileSize = FX_FILESIZE{1} << 30;

// "prefix:name" split at the first colon. A name that starts or ends with the
// colon has no prefix, so that it is written back as it was read.
std::pair<std::string_view, std::string_view> SplitQName(std::string_view qName) {
  // Only the first colon counts: "a:b:c" gives "a" and "b:c", while ":x" and "x:" stay whole with
  // an empty prefix. The views point into qName and are valid only as long as its text.
  size_t colon = qName.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == qName.size())
    return {std::string_view(), qName};
  return {qName.substr(0, colon), qName.substr(colon + 1)};
}

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsBlank(const char* text) {
  for (; *text; ++text)
    if (!IsXmlSpace(*text)) return false;
  return true;
}

// Two digits are enough for one byte: 0x0A becomes "&#x0A;".
void AppendHexRef(std::string* out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out->append("&#x");
  out->push_back(kHex[c >> 4]);
  out->push_back(kHex[c & 15]);
  out->push_back(';');
}

std::string EscapeAttr(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char ch : value) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test for
    // controls below; the unsigned copy lets them through unchanged.
    unsigned char c = static_cast<unsigned char>(ch);
    if (ch == '"')
      out.append("&quot;");
    else if (ch == '<')
      out.append("&lt;");
    else if (ch == '&')
      out.append("&amp;");
    else if (c < 0x20)
      AppendHexRef(&out, c);  // a raw control would be normalised away on reading
    else
      out.push_back(ch);
  }
  return out;
}

std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    unsigned char c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out.append("&quot;");
        break;
      case '&':
        out.append("&amp;");
        break;
      case '\'':
        out.append("&apos;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      // Only a space at the very start or end is written as a reference: " a b " becomes "&#x20;a
      // b&#x20;".
      case ' ':
        if (i == 0 || i + 1 == text.size())
          out.append("&#x20;");
        else
          out.push_back(' ');
        break;
      default:
        if (c < 0x20)
          AppendHexRef(&out, c);
        else
          out.push_back(ch);
    }
  }
  return out;
}

std::string CData(std::string_view text) {
  // "]]>" cannot appear inside a CDATA section: close and reopen around it.
  std::string out = "<![CDATA[";
  size_t start = 0;
  // The cut falls between "]]" and ">", so neither section holds the full terminator: "a]]>b"
  // becomes "<![CDATA[a]]]]><![CDATA[>b]]>". The search resumes at the ">", which cannot begin
  // another match.
  for (size_t pos; (pos = text.find("]]>", start)) != std::string_view::npos; start = pos + 2) {
    out.append(text.substr(start, pos + 2 - start));
    out.append("]]><![CDATA[");
  }
  out.append(text.substr(start));
  out.append("]]>");
  return out;
}

CFX_WideString WideFromUTF8(const char* text) {
  return CFX_WideString::FromUTF8(std::string_view(text));
}

// Checks the shape of a parsed fragment: exactly one root element, nothing
// but white space, comments and processing instructions beside it, and no
// entity declarations. Returns the root or an empty node.
pugi::xml_node FindRoot(const pugi::xml_document& doc) {
  pugi::xml_node root;
  for (pugi::xml_node node : doc.children()) {
    switch (node.type()) {
      case pugi::node_element:
        if (root) return pugi::xml_node();
        root = node;
        break;
      case pugi::node_pcdata:
        if (!IsBlank(node.value())) return pugi::xml_node();
        break;
      case pugi::node_doctype:
        // A DOCTYPE is accepted only ahead of the root element, and only if its text declares no
        // entities.
        if (root || std::strstr(node.value(), "<!ENTITY")) return pugi::xml_node();
        break;
      case pugi::node_cdata:
        return pugi::xml_node();
      default:
        break;
    }
  }
  return root;
}

// Depth of the element tree under `root` (1 for a lone element), counted
// without recursion; stops early past `limit`.
int ElementDepth(pugi::xml_node root, int limit) {
  int maxDepth = 1;
  int depth = 2;  // level of `node`
  pugi::xml_node node = root.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      if (depth > maxDepth) maxDepth = depth;
      // One level past the limit is enough for the caller to refuse the document, so the rest of a
      // very deep tree is not walked.
      if (maxDepth > limit) return maxDepth;
      if (node.first_child()) {
        node = node.first_child();
        ++depth;
        continue;
      }
    }
    // Climbs until some ancestor has a sibling left to visit. Reaching root means the walk is
    // done; for <a><b/></a> it goes from b straight back to a and returns 2. The test against root
    // must come before next_sibling is asked again, or the walk would leave the subtree.
    while (!node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node == root) return maxDepth;
    }
    node = node.next_sibling();
  }
  return maxDepth;
}

}  // namespace

// Returns a new tree that the caller owns, or null for empty input, malformed XML, a shape that
// FindRoot refuses or nesting deeper than kMaxDepth. With saveSpaceChars false, trailing white
// space is cut from text and blank text is dropped.
CXML_Element* CXML_Element::Parse(const void* buffer, size_t size, BOOL saveSpaceChars) {
  if (!buffer || size == 0) return nullptr;
  pugi::xml_document doc;
  // No entity expansion beyond the predefined and numeric references exists
  // in pugixml; the fragment mode lets FindRoot see stray top-level text.
  unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                     pugi::parse_wconv_attribute | pugi::parse_ws_pcdata | pugi::parse_doctype |
                     pugi::parse_fragment;
  pugi::xml_parse_result result = doc.load_buffer(buffer, size, options, pugi::encoding_utf8);
  if (!result) return nullptr;
  pugi::xml_node root = FindRoot(doc);
  // The depth is checked before any element is built, because Write and AppendText recurse once
  // per level and a hostile depth could exhaust the stack.
  if (!root || ElementDepth(root, kMaxDepth) > kMaxDepth) return nullptr;

  // The unique_ptr frees the partly built tree if anything throws before release() at the end.
  auto top = std::make_unique<CXML_Element>(std::string_view(root.name()));
  // Walk without recursion: pairs of (source node, target element).
  std::vector<std::pair<pugi::xml_node, CXML_Element*>> pending{{root, top.get()}};
  while (!pending.empty()) {
    // The pair is copied out before pop_back; a reference to it would dangle as soon as the entry
    // is removed.
    auto [source, target] = pending.back();
    pending.pop_back();
    for (pugi::xml_attribute attr : source.attributes()) {
      auto [space, name] = SplitQName(attr.name());
      target->m_Attrs.push_back(
          {CFX_ByteString(space), CFX_ByteString(name), WideFromUTF8(attr.value())});
    }
    // All children of one source node are added in a single pass, so they keep document order even
    // though the stack takes up the last pushed element first.
    for (pugi::xml_node node : source.children()) {
      switch (node.type()) {
        case pugi::node_element: {
          auto* child = new CXML_Element(std::string_view(node.name()));
          // Takes ownership of the child. It cannot be refused here, since a new element has no
          // parent and is no ancestor of target.
          target->AddChildElement(child);
          pending.emplace_back(node, child);
          break;
        }
        case pugi::node_pcdata: {
          std::string_view text(node.value());
          // Leading white space stays: "  a \n" becomes "  a". The cut is made after pugixml has
          // resolved references, so a trailing &#x20; goes too. CDATA below is never trimmed.
          if (!saveSpaceChars) {
            while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
            if (text.empty()) break;
          }
          target->AddChildContent(CFX_WideString::FromUTF8(text));
          break;
        }
        case pugi::node_cdata:
          target->AddChildContent(WideFromUTF8(node.value()), TRUE);
          break;
        default:
          break;  // comments, processing instructions
      }
    }
  }
  return top.release();
}

CXML_Element* CXML_Element::Parse(IFX_FileRead* file, BOOL saveSpaceChars) {
  if (!file) return nullptr;
  FX_FILESIZE size = file->GetSize();
  // A file of exactly kMaxFileSize bytes is still read; an empty one is refused before any
  // allocation.
  if (size <= 0 || size > kMaxFileSize) return nullptr;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!file->ReadBlock(bytes.data(), 0, bytes.size())) return nullptr;
  return Parse(bytes.data(), bytes.size(), saveSpaceChars);
}

CXML_Element::CXML_Element() = default;

CXML_Element::CXML_Element(std::string_view qTagName) {
  SetTag(qTagName);
}

CXML_Element::CXML_Element(std::string_view qSpace, std::string_view tagName) {
  SetTag(qSpace, tagName);
}

CXML_Element::~CXML_Element() = default;

// Clears name, attributes and children but leaves m_pParent alone, so an element inside a tree
// stays where it is.
void CXML_Element::Empty() {
  m_QSpaceName.Empty();
  m_TagName.Empty();
  m_Attrs.clear();
  RemoveChildren();
}

CFX_ByteString CXML_Element::GetTagName(BOOL qualified) const {
  if (!qualified || m_QSpaceName.IsEmpty()) return m_TagName;
  CFX_ByteString name = m_QSpaceName;
  name += ':';
  name += m_TagName;
  return name;
}

// With qualified set this is the prefix as written; otherwise it is the URI that the prefix
// resolves to at this point of the tree.
CFX_ByteString CXML_Element::GetNamespace(BOOL qualified) const {
  if (qualified) return m_QSpaceName;
  return GetNamespaceURI(m_QSpaceName.AsStringView());
}

CFX_ByteString CXML_Element::GetNamespaceURI(std::string_view prefix) const {
  // Goes from this element up to the root, so the nearest declaration wins. SplitQName stores
  // xmlns="u" with an empty space and the name "xmlns", but xmlns:p="u" with the space "xmlns" and
  // the name "p", hence the two lookups. The result depends on the ancestors and can change when
  // the element is detached or moved.
  for (const CXML_Element* element = this; element; element = element->m_pParent) {
    const Attr* attr =
        prefix.empty() ? element->FindAttr("", "xmlns") : element->FindAttr("xmlns", prefix);
    if (attr) return attr->value.UTF8Encode();
  }
  return CFX_ByteString();
}

DWORD CXML_Element::CountAttrs() const {
  return static_cast<DWORD>(m_Attrs.size());
}

void CXML_Element::GetAttrByIndex(int index, CFX_ByteString& space, CFX_ByteString& name,
                                  CFX_WideString& value) const {
  // An index out of range clears all three outputs, unlike GetAttrValue, which leaves its output
  // as it was when nothing matches.
  if (index < 0 || static_cast<size_t>(index) >= m_Attrs.size()) {
    space.Empty();
    name.Empty();
    value.Empty();
    return;
  }
  const Attr& attr = m_Attrs[index];
  space = attr.space;
  name = attr.name;
  value = attr.value;
}

// Matches the prefix as text, not the namespace it stands for, and returns the first hit. The
// pointer refers into m_Attrs, so it must not be kept across a change to the attributes.
const CXML_Element::Attr* CXML_Element::FindAttr(std::string_view space,
                                                 std::string_view name) const {
  for (const Attr& attr : m_Attrs)
    if (attr.space == space && attr.name == name) return &attr;
  return nullptr;
}

BOOL CXML_Element::HasAttr(std::string_view qName) const {
  auto [space, name] = SplitQName(qName);
  return FindAttr(space, name) != nullptr;
}

BOOL CXML_Element::GetAttrValue(std::string_view qName, CFX_WideString& value) const {
  auto [space, name] = SplitQName(qName);
  return GetAttrValue(space, name, value);
}

CFX_WideString CXML_Element::GetAttrValue(std::string_view qName) const {
  CFX_WideString value;
  GetAttrValue(qName, value);
  return value;
}

BOOL CXML_Element::GetAttrValue(std::string_view space, std::string_view name,
                                CFX_WideString& value) const {
  const Attr* attr = FindAttr(space, name);
  if (!attr) return FALSE;
  value = attr->value;
  return TRUE;
}

// TRUE means that the attribute exists, not that it holds a number: "abc" gives TRUE and 0. When
// it is missing, value is left untouched, which is how the overload below returns its initial 0.
BOOL CXML_Element::GetAttrInteger(std::string_view qName, int& value) const {
  CFX_WideString text;
  if (!GetAttrValue(qName, text)) return FALSE;
  value = text.GetInteger();
  return TRUE;
}

int CXML_Element::GetAttrInteger(std::string_view qName) const {
  int value = 0;
  GetAttrInteger(qName, value);
  return value;
}

BOOL CXML_Element::GetAttrFloat(std::string_view qName, float& value) const {
  CFX_WideString text;
  if (!GetAttrValue(qName, text)) return FALSE;
  value = text.GetFloat();
  return TRUE;
}

float CXML_Element::GetAttrFloat(std::string_view qName) const {
  float value = 0;
  GetAttrFloat(qName, value);
  return value;
}

DWORD CXML_Element::CountChildren() const {
  return static_cast<DWORD>(m_Children.size());
}

CXML_Element::ChildType CXML_Element::GetChildType(DWORD index) const {
  if (index >= m_Children.size()) return Invalid;
  // An entry is text exactly when its element pointer is null; CDATA also reports Content.
  return m_Children[index].element ? Element : Content;
}

CFX_WideString CXML_Element::GetContent(DWORD index) const {
  if (index >= m_Children.size()) return CFX_WideString();
  const Child& child = m_Children[index];
  if (!child.element) return child.content;
  // For a child element this is the text of its whole subtree, not just its direct text.
  return child.element->GetTextContent();
}

CFX_WideString CXML_Element::GetTextContent() const {
  CFX_WideString text;
  AppendText(&text);
  return text;
}

// Goes depth first in document order, so <a>x<b>y</b>z</a> gives "xyz".
void CXML_Element::AppendText(CFX_WideString* out) const {
  for (const Child& child : m_Children) {
    if (child.element)
      child.element->AppendText(out);
    else
      *out += child.content;
  }
}

// Null stands both for an index out of range and for a text entry. The element remains owned by
// this one.
CXML_Element* CXML_Element::GetElement(DWORD index) const {
  if (index >= m_Children.size()) return nullptr;
  return m_Children[index].element.get();
}

CXML_Element* CXML_Element::GetElement(std::string_view space, std::string_view tag,
                                       int index) const {
  if (index < 0) return nullptr;
  for (const Child& child : m_Children) {
    const CXML_Element* element = child.element.get();
    // The index counts matching direct children only. It is decremented last in the condition, so
    // just on a match: with children a, b, a, index 1 skips the first a, passes b and returns the
    // second a.
    if (element && element->m_QSpaceName == space && element->m_TagName == tag && index-- == 0)
      return child.element.get();
  }
  return nullptr;
}

DWORD CXML_Element::CountElements(std::string_view space, std::string_view tag) const {
  DWORD count = 0;
  for (const Child& child : m_Children) {
    const CXML_Element* element = child.element.get();
    if (element && element->m_QSpaceName == space && element->m_TagName == tag) ++count;
  }
  return count;
}

DWORD CXML_Element::FindElement(const CXML_Element* child) const {
  for (size_t i = 0; i < m_Children.size(); ++i)
    if (child && m_Children[i].element.get() == child) return static_cast<DWORD>(i);
  return static_cast<DWORD>(-1);
}

void CXML_Element::SetTag(std::string_view space, std::string_view tagName) {
  m_QSpaceName = CFX_ByteString(space);
  m_TagName = CFX_ByteString(tagName);
}

void CXML_Element::SetTag(std::string_view qTagName) {
  auto [space, name] = SplitQName(qTagName);
  SetTag(space, name);
}

void CXML_Element::SetAttrValue(std::string_view qName, const CFX_WideString& value) {
  auto [space, name] = SplitQName(qName);
  for (Attr& attr : m_Attrs) {
    if (attr.space == space && attr.name == name) {
      // Replacing in place keeps the attribute's position in the output; a new one goes to the
      // end.
      attr.value = value;
      return;
    }
  }
  m_Attrs.push_back({CFX_ByteString(space), CFX_ByteString(name), value});
}

void CXML_Element::SetAttrValue(std::string_view qName, int value) {
  char buf[16];
  // The longest int, "-2147483648", takes 11 characters, so the buffer is always large enough.
  // to_chars adds no terminator, hence the explicit length.
  auto result = std::to_chars(buf, buf + sizeof(buf), value);
  SetAttrValue(qName, CFX_WideString::FromUTF8(std::string_view(buf, result.ptr - buf)));
}

void CXML_Element::SetAttrValue(std::string_view qName, float value) {
  char buf[64];
  // Always six decimals and independent of the locale: 1.5f becomes "1.500000".
  auto result = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, 6);
  std::string_view text = result.ec == std::errc() ? std::string_view(buf, result.ptr - buf)
                                                   : std::string_view("0.000000");
  SetAttrValue(qName, CFX_WideString::FromUTF8(text));
}

void CXML_Element::RemoveAttr(std::string_view qName) {
  auto [space, name] = SplitQName(qName);
  for (auto it = m_Attrs.begin(); it != m_Attrs.end(); ++it) {
    if (it->space == space && it->name == name) {
      // erase invalidates the iterator, so the loop has to end here.
      m_Attrs.erase(it);
      return;
    }
  }
}

// Refuses a child that already has a parent, which would give it two owners, and this element
// itself or one of its ancestors, which would close a cycle that the upward and downward walks
// could never leave.
bool CXML_Element::CanAdopt(const CXML_Element* child) const {
  if (!child || child->m_pParent) return false;
  for (const CXML_Element* element = this; element; element = element->m_pParent)
    if (element == child) return false;
  return true;
}

BOOL CXML_Element::AddChildElement(CXML_Element* child) {
  return InsertChildElement(static_cast<DWORD>(m_Children.size()), child);
}

// On TRUE this element owns the child and will delete it; on FALSE the caller still does. An index
// past the end appends.
BOOL CXML_Element::InsertChildElement(DWORD index, CXML_Element* child) {
  if (!CanAdopt(child)) return FALSE;
  if (index > m_Children.size()) index = static_cast<DWORD>(m_Children.size());
  Child entry;
  entry.element.reset(child);
  child->m_pParent = this;
  m_Children.insert(m_Children.begin() + index, std::move(entry));
  return TRUE;
}

void CXML_Element::AddChildContent(const CFX_WideString& content, BOOL cdata) {
  InsertChildContent(static_cast<DWORD>(m_Children.size()), content, cdata);
}

void CXML_Element::InsertChildContent(DWORD index, const CFX_WideString& content, BOOL cdata) {
  if (index > m_Children.size()) index = static_cast<DWORD>(m_Children.size());
  Child entry;
  entry.content = content;
  entry.cdata = cdata;
  m_Children.insert(m_Children.begin() + index, std::move(entry));
}

void CXML_Element::RemoveChildren() {
  m_Children.clear();
}

// Destroys the entry, and for an element its whole subtree, so pointers obtained earlier through
// GetElement become invalid. Use DetachChild to keep the element alive.
void CXML_Element::RemoveChild(DWORD index) {
  if (index < m_Children.size()) m_Children.erase(m_Children.begin() + index);
}

CXML_Element* CXML_Element::DetachChild(DWORD index) {
  if (index >= m_Children.size() || !m_Children[index].element) return nullptr;
  // Ownership must be released before the entry is erased, or erase would delete the element being
  // returned. Clearing m_pParent then lets CanAdopt accept it elsewhere. The caller owns the
  // result.
  CXML_Element* child = m_Children[index].element.release();
  child->m_pParent = nullptr;
  m_Children.erase(m_Children.begin() + index);
  return child;
}

CFX_ByteString CXML_Element::OutputStream() const {
  CFX_ByteString out;
  Write(&out);
  return out;
}

// Appends this element and its subtree with no XML declaration and no added line breaks or
// indentation, since added white space would become text when read again.
void CXML_Element::Write(CFX_ByteString* out) const {
  CFX_ByteString tag = GetTagName(TRUE);
  *out += '<';
  *out += tag;
  for (const Attr& attr : m_Attrs) {
    *out += ' ';
    if (!attr.space.IsEmpty()) {
      *out += attr.space;
      *out += ':';
    }
    *out += attr.name;
    *out += "=\"";
    *out += EscapeAttr(attr.value.UTF8Encode().AsStringView());
    *out += '"';
  }
  // Decided by the number of entries, not by their text: a single empty text entry still gives
  // <a></a>.
  if (m_Children.empty()) {
    *out += "/>";
    return;
  }
  *out += '>';
  for (const Child& child : m_Children) {
    if (child.element) {
      child.element->Write(out);
    } else {
      // The cdata flag recorded with the entry selects the form, so text that came in as CDATA
      // goes out as CDATA.
      CFX_ByteString text = child.content.UTF8Encode();
      *out += child.cdata ? CData(text.AsStringView()) : EscapeText(text.AsStringView());
    }
  }
  *out += "</";
  *out += tag;
  *out += '>';
}
