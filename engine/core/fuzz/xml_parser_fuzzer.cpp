// Feeds arbitrary bytes to the XML parser in both white-space modes, and
// reads the tree as the editor reads an XFDF or XDP file (the root's tag,
// the "href" of its "f" element). What the writer produces from a parsed
// tree must parse again, and writing that second tree must be stable.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/CXML_Element.h"

namespace {

std::unique_ptr<CXML_Element> Parse(const void* data, size_t size, BOOL saveSpaces) {
  return std::unique_ptr<CXML_Element>(CXML_Element::Parse(data, size, saveSpaces));
}

void Check(const uint8_t* data, size_t size, BOOL saveSpaces) {
  auto root = Parse(data, size, saveSpaces);
  if (!root) return;
  root->GetTagName();
  if (CXML_Element* file = root->GetElement("", "f")) file->GetAttrValue("href");
  for (DWORD i = 0; i < root->CountChildren(); ++i) {
    root->GetContent(i);
    if (CXML_Element* child = root->GetElement(i)) child->GetNamespace();
  }
  CFX_ByteString first = root->OutputStream();
  auto again = Parse(first.c_str(), first.GetLength(), TRUE);
  if (!again) __builtin_trap();
  CFX_ByteString second = again->OutputStream();
  auto third = Parse(second.c_str(), second.GetLength(), TRUE);
  if (!third || third->OutputStream() != second) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(data, size, TRUE);
  Check(data, size, FALSE);
  return 0;
}
