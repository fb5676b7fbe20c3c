#pragma once

// Private to engine/pdf: the objects a file's cross-reference sections list
// as in use, read apart from the backend. The backend makes its table as
// long as the largest number a section names, however few entries it has;
// read here, a table costs an entry for each object in use and nothing for
// the numbers between them or the free entries, so that a file whose few
// objects carry far numbers (a page cut from a document of 150,000 objects)
// can be read from a copy that numbers them closely (RenumberFarObjects).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/fx_system.h"

namespace engine::detail {

// An object in use: plain (at `offset`, with its generation) or packed in
// the object stream `stream` (at `index` there), its text then read from
// the stream's decoded data.
struct ListedObject {
  uint32_t num = 0;
  uint16_t gen = 0;
  bool packed = false;
  uint64_t offset = 0;
  uint32_t stream = 0;
  uint32_t index = 0;
  std::string text;  // a packed object's text, as the stream holds it
};

struct ListedTables {
  std::vector<ListedObject> objects;  // in use, by number
  // The newest trailer (of a cross-reference stream: its dictionary) with
  // the keys that describe the sections (/Size, /Prev, /XRefStm, /Index,
  // /W, the stream's keys) left out, as text.
  std::string trailer;
};

// Reads the sections from the file's last "startxref" along /Prev (and a
// classic table's /XRefStm), newer entries over older ones, and the text
// of every packed object in use. False (and *pOut unusable) when the file
// is encrypted, when a section, an object stream or the trailer does not
// read, when an entry in use does not lead to its object (a plain one to
// its header "N G obj", a packed one to its place in a stream that lists
// it), when more than `maxObjects` objects are in use, or when the decoded
// section and object streams with the texts taken from them would pass
// `maxDecodedBytes`.
bool ReadListedTables(std::span<const BYTE> file, size_t maxObjects, size_t maxDecodedBytes, ListedTables* pOut);

}  // namespace engine::detail
