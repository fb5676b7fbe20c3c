#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class IFX_FileRead;

// One element of an XML tree: a tag with an optional namespace prefix,
// attributes with wide-string values, and children in order, each either an
// element (owned) or a run of text content.
//
// Parsing reads UTF-8 and returns null for input that is not well-formed
// (also: no root element, text or a second element beside the root, nesting
// deeper than kMaxDepth). Document type declarations are never processed, and
// a document whose DOCTYPE declares entities is refused, so nothing can
// expand. Numeric character references to control characters are accepted.
//
// Writing (OutputStream) gives UTF-8 text without an XML declaration and
// without line breaks: start tag, children, end tag, or "<tag .../>" for an
// element without children. In attribute values '"', '<' and '&' are written
// as entities and control characters as "&#xHH;". In text, U+0000-U+001F are
// written "&#xHH;" with two upper-case hex digits, a space that is the first
// or last character of the run as "&#x20;", and '"', '&', '\'', '<', '>' as
// "&quot;", "&amp;", "&apos;", "&lt;", "&gt;".
class CXML_Element {
 public:
  enum ChildType { Invalid, Element, Content };

  // Deeper nesting than this is refused when parsing.
  static constexpr int kMaxDepth = 256;

  // With `saveSpaceChars` every run of text is kept exactly, white-space-only
  // runs between elements included; without it spaces, tabs, carriage
  // returns and line feeds are removed from the end of each run and runs
  // that become empty are dropped. The caller owns the result.
  static CXML_Element* Parse(const void* buffer, size_t size, BOOL saveSpaceChars = FALSE);
  // Reads the whole file and parses it; null when it cannot be read.
  static CXML_Element* Parse(IFX_FileRead* file, BOOL saveSpaceChars = FALSE);

  CXML_Element();
  // "prefix:name" or "name".
  explicit CXML_Element(std::string_view qTagName);
  CXML_Element(std::string_view qSpace, std::string_view tagName);
  ~CXML_Element();
  CXML_Element(const CXML_Element&) = delete;
  CXML_Element& operator=(const CXML_Element&) = delete;

  // Drops tag, attributes and children.
  void Empty();

  // The tag without its prefix, or with `qualified` as "prefix:name".
  CFX_ByteString GetTagName(BOOL qualified = FALSE) const;
  // The namespace prefix with `qualified`, otherwise the namespace name it
  // stands for (from "xmlns" attributes of this element or its ancestors).
  CFX_ByteString GetNamespace(BOOL qualified = FALSE) const;
  // The namespace name bound to `prefix` ("" for the default namespace);
  // empty when none is.
  CFX_ByteString GetNamespaceURI(std::string_view prefix) const;
  CXML_Element* GetParent() const { return m_pParent; }

  // Attributes, in the order they were read or first set. Names are matched
  // as written, "prefix:name" included.
  DWORD CountAttrs() const;
  // Out-of-range indices leave the outputs empty.
  void GetAttrByIndex(int index, CFX_ByteString& space, CFX_ByteString& name,
                      CFX_WideString& value) const;
  BOOL HasAttr(std::string_view qName) const;
  BOOL GetAttrValue(std::string_view qName, CFX_WideString& value) const;
  CFX_WideString GetAttrValue(std::string_view qName) const;
  BOOL GetAttrValue(std::string_view space, std::string_view name, CFX_WideString& value) const;
  // Numbers at the start of the value, C locale; 0 when there is none. FALSE
  // only when the attribute is missing.
  BOOL GetAttrInteger(std::string_view qName, int& value) const;
  int GetAttrInteger(std::string_view qName) const;
  BOOL GetAttrFloat(std::string_view qName, float& value) const;
  float GetAttrFloat(std::string_view qName) const;

  // Children.
  DWORD CountChildren() const;
  ChildType GetChildType(DWORD index) const;
  // The text of a content child, or the whole text of an element child (its
  // content runs and those of its descendants, in order); empty when the
  // index is out of range.
  CFX_WideString GetContent(DWORD index) const;
  // All text of this element and its descendants, in order.
  CFX_WideString GetTextContent() const;
  // Null when the child is not an element or the index is out of range.
  CXML_Element* GetElement(DWORD index) const;
  // Child elements with the given prefix and tag (the index counts only those).
  CXML_Element* GetElement(std::string_view space, std::string_view tag, int index = 0) const;
  DWORD CountElements(std::string_view space, std::string_view tag) const;
  // Child index of `child`; (DWORD)-1 when it is not a child.
  DWORD FindElement(const CXML_Element* child) const;

  // Building.
  void SetTag(std::string_view space, std::string_view tagName);
  void SetTag(std::string_view qTagName);
  // Replaces the value of an existing attribute or appends a new one.
  void SetAttrValue(std::string_view qName, const CFX_WideString& value);
  void SetAttrValue(std::string_view qName, int value);
  // Written in the C locale with six decimals ("0.100000").
  void SetAttrValue(std::string_view qName, float value);
  void RemoveAttr(std::string_view qName);
  // The element takes ownership of `child`; a null child, the element
  // itself, one of its ancestors or a child that has a parent is refused.
  BOOL AddChildElement(CXML_Element* child);
  BOOL InsertChildElement(DWORD index, CXML_Element* child);
  void AddChildContent(const CFX_WideString& content, BOOL cdata = FALSE);
  void InsertChildContent(DWORD index, const CFX_WideString& content, BOOL cdata = FALSE);
  void RemoveChildren();
  // Removes (and destroys, for an element) the child at `index`.
  void RemoveChild(DWORD index);
  // Detaches an element child without destroying it; the caller owns it.
  CXML_Element* DetachChild(DWORD index);

  // The element as XML text (UTF-8), without an XML declaration.
  CFX_ByteString OutputStream() const;

 private:
  struct Attr {
    CFX_ByteString space;
    CFX_ByteString name;
    CFX_WideString value;
  };
  struct Child {
    std::unique_ptr<CXML_Element> element;
    CFX_WideString content;
    bool cdata = false;
  };

  const Attr* FindAttr(std::string_view space, std::string_view name) const;
  void AppendText(CFX_WideString* out) const;
  void Write(CFX_ByteString* out) const;
  bool CanAdopt(const CXML_Element* child) const;

  CXML_Element* m_pParent = nullptr;
  CFX_ByteString m_QSpaceName;
  CFX_ByteString m_TagName;
  std::vector<Attr> m_Attrs;
  std::vector<Child> m_Children;
};
