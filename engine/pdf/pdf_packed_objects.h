#pragma once

// Private to engine/pdf: objects packed in a large object stream, parsed one
// at a time. The backend parses every object of an object stream as soon as
// one of them is asked for, and keeps them all: a file of 65,000 link
// annotations and as many structure elements in one stream is parsed whole
// to show its first page, and a copy of its pages parses the structure too,
// which it never takes. Here the decoded data of a large stream (and the
// list of where each object starts in it) are kept instead, and an object
// is parsed when asked for, as the backend would parse it there (the plain
// form most writers pack straight from the data, any other through the
// same lenient parse). Reads reach this through the link (the backend's
// object loads are hooked, see cmake/Dependencies.cmake); what cannot be
// served so (a small stream, one that does not decode, a damaged list, a
// document being repaired) is left to the backend, which reads it as before.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

class CPDF_Document;
class CPDF_Object;

namespace engine::detail {

// Lets the document's objects of large object streams be parsed one at a
// time (a document the engine opened from a file, when its table lists
// such a stream); others are left alone.
void ServePackedObjectsOnDemand(pdf_document* doc);
// Forgets what was kept for the document (it is being dropped).
void ForgetPackedObjects(pdf_document* doc);

// Lets go of the decoded data of the streams from which many objects (as
// many as make a stream served here) were parsed since it was decoded: a
// read that took a page's thousands of annotations from one stream is over,
// and its data (the size of the whole stream, tens of megabytes for such a
// page) would otherwise stay as long as the document. Read again, the
// stream is decoded again; a stream read a few objects at a time (pages
// one by one) keeps its data until it has served as many. Returns the bytes
// let go. Never throws.
size_t DropReadPackedStreams(pdf_document* doc);
// The decoded bytes kept for the document. Never throws.
size_t KeptPackedBytes(pdf_document* doc);

// Parses object num of the document into the backend's table when it sits
// in a stream served here and is not parsed yet. Never throws.
void ParsePackedObject(fz_context* ctx, pdf_document* doc, int num);

// Object num parsed straight into an engine object (its references naming
// pDoc), as the copy of the backend's parse would make it, when it sits in
// a stream served here, the backend has not parsed it, and it is of the
// plain form ParsePlainObject reads; null otherwise, for the backend to
// read. The backend is left without it. Throws nothing of the backend's.
CPDF_Object* ParsePackedObjectForEngine(fz_context* ctx, pdf_document* doc, int num, CPDF_Document* pDoc);

// Whether object num sits in a stream served here that lists it: reading
// it would not make the backend repair the file (the stream's own object
// was read for the list), so a read of every object passes it over.
// Never throws.
bool IsPackedObjectServed(fz_context* ctx, pdf_document* doc, int num);

// The dictionary or array at the start of `text` when it is of the plain
// form most writers pack (names, numbers, simple strings, references and
// booleans in dictionaries and arrays), as the backend's parser reads it;
// null for any other form, which that parser is left to read. Throws what
// the backend throws (no memory).
pdf_obj* ParsePlainObject(fz_context* ctx, pdf_document* doc, const char* text, size_t size);

// The indirect object at the start of `text` ("N G obj", a dictionary or
// array of that plain form, "endobj"), with its number and generation and
// the length of its text to the end of "endobj"; or a stream's dictionary
// (pStream set), the length then to the start of its data, after "stream"
// and its line end. Null for any other form (a comment, a missing endobj,
// a text cut short), which the backend's parser is left to read. Throws
// what the backend throws (no memory).
pdf_obj* ParsePlainIndirectObject(fz_context* ctx, pdf_document* doc, const char* text, size_t size, int* pNum,
                                  int* pGen, size_t* pUsed, bool* pStream = nullptr);

// The tokens of that plain form one at a time, as ParsePlainObject reads
// them with this lexer (kFail for anything it gives up on): a copy can print an object
// straight from its text. text and len: a name's after the slash, a
// string's inside its parentheses, a number's digits; i: an integer's value.
// kHexString: text and len are the digits and white space between "<" and
// ">" (DecodePlainHex gives the string).
enum class PlainToken { kFail, kInt, kReal, kName, kString, kHexString, kOpenArray, kCloseArray, kOpenDict, kCloseDict, kTrue, kFalse, kR };
// The plain form nests containers this deep at most, and has no longer
// name or number.
constexpr int kMaxPlainDepth = 32;
constexpr size_t kMaxPlainToken = 127;
// A hex string of the plain form holds this many digits and white spaces
// at most (its string half as many bytes).
constexpr size_t kMaxPlainHex = 4096;

// Character classes, as the backend's lexer sorts them.
namespace plain_classes {
constexpr unsigned char kWhite = 1;
constexpr unsigned char kDelimiter = 2;
constexpr unsigned char kDigit = 4;
struct Classes {
  unsigned char of[256] = {};
  constexpr Classes() {
    for (unsigned char c : {0, 9, 10, 12, 13, 32}) of[c] = kWhite;
    for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) of[c] = kDelimiter;
    for (int c = '0'; c <= '9'; ++c) of[c] = kDigit;
  }
};
inline constexpr Classes kClasses;
inline unsigned char ClassOf(char c) { return kClasses.of[static_cast<unsigned char>(c)]; }
}  // namespace plain_classes

inline bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The string of a kHexString's text, as the backend reads it: the digits
// in pairs, white space left out, a last digit alone taken as followed by
// 0. Into out (room for len / 2 + 1 bytes); its size.
inline size_t DecodePlainHex(const char* text, size_t len, char* out) {
  size_t n = 0;
  int high = -1;
  for (size_t k = 0; k < len; ++k) {
    if (!IsHexDigit(text[k])) continue;
    const int v = HexValue(text[k]);
    if (high < 0) {
      high = v;
    } else {
      out[n++] = static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  if (high >= 0) out[n++] = static_cast<char>(high * 16);
  return n;
}

struct PlainLexer {
  const char* p;
  const char* end;
  const char* text = nullptr;
  size_t len = 0;
  int64_t i = 0;

  // The end of the regular characters from q.
  const char* RegularEnd(const char* q) const {
    using namespace plain_classes;
    while (q < end && !(ClassOf(*q) & (kWhite | kDelimiter))) ++q;
    return q;
  }

  PlainToken Next() {
    using namespace plain_classes;
    while (p < end && (ClassOf(*p) & kWhite)) ++p;
    if (p >= end) return PlainToken::kFail;
    const char c = *p;
    if (c == '/') {
      const char* start = p + 1;
      const char* stop = start;
      bool escaped = false;
      for (; stop < end && !(ClassOf(*stop) & (kWhite | kDelimiter)); ++stop) escaped |= *stop == '#';
      text = start;
      len = static_cast<size_t>(stop - start);
      p = stop;
      if (len > kMaxPlainToken || escaped) return PlainToken::kFail;
      return PlainToken::kName;
    }
    if (c == '(') {
      const char* start = p + 1;
      const char* q = start;
      while (q < end && *q != ')' && *q != '(' && *q != '\\' && *q != '\r' && *q != '\n') ++q;
      if (q >= end || *q != ')') return PlainToken::kFail;
      text = start;
      len = static_cast<size_t>(q - start);
      p = q + 1;
      return PlainToken::kString;
    }
    if (c == '<' || c == '>') {
      if (p + 1 < end && p[1] == c) {
        p += 2;
        return c == '<' ? PlainToken::kOpenDict : PlainToken::kCloseDict;
      }
      if (c == '>') return PlainToken::kFail;
      // A hex string: hex digits and white space only, up to its ">".
      const char* start = p + 1;
      const char* q = start;
      while (q < end && *q != '>' && (IsHexDigit(*q) || (ClassOf(*q) & kWhite))) ++q;
      if (q >= end || *q != '>' || static_cast<size_t>(q - start) > kMaxPlainHex) return PlainToken::kFail;
      text = start;
      len = static_cast<size_t>(q - start);
      p = q + 1;
      return PlainToken::kHexString;
    }
    if (c == '[' || c == ']') {
      ++p;
      return c == '[' ? PlainToken::kOpenArray : PlainToken::kCloseArray;
    }
    if (ClassOf(c) & kDelimiter) return PlainToken::kFail;
    const char* start = p;
    if (c == '-' || c == '.' || (c >= '0' && c <= '9')) {
      // An optional minus, digits and at most one point; an integer of up
      // to nine digits. (Read in the pass that finds its end.)
      const char* q = start + (c == '-' ? 1 : 0);
      size_t digits = 0;
      int points = 0;
      int64_t value = 0;
      for (; q < end; ++q) {
        const unsigned char k = ClassOf(*q);
        if (k & kDigit) {
          // Only an integer of up to nine digits is taken; longer runs of
          // digits (reals, or integers left to the parser) are not summed.
          if (++digits <= 9) value = value * 10 + (*q - '0');
        } else if (*q == '.') {
          ++points;
        } else if (k & (kWhite | kDelimiter)) {
          break;
        } else {
          p = RegularEnd(q);
          text = start;
          len = static_cast<size_t>(p - start);
          return PlainToken::kFail;
        }
      }
      p = q;
      text = start;
      len = static_cast<size_t>(q - start);
      if (!digits || points > 1 || len > kMaxPlainToken) return PlainToken::kFail;
      if (points) return PlainToken::kReal;
      if (digits > 9) return PlainToken::kFail;
      i = c == '-' ? -value : value;
      return PlainToken::kInt;
    }
    const char* stop = RegularEnd(start);
    p = stop;
    text = start;
    len = static_cast<size_t>(stop - start);
    if (len == 4 && !std::memcmp(start, "true", 4)) return PlainToken::kTrue;
    if (len == 5 && !std::memcmp(start, "false", 5)) return PlainToken::kFalse;
    if (len == 1 && *start == 'R') return PlainToken::kR;
    return PlainToken::kFail;
  }
};
// Where the body of the indirect object at the start of `text` begins, after
// "N G obj" read as ParsePlainIndirectObject reads it (its number and
// generation given); null for any other start.
const char* PlainObjectBody(const char* text, size_t size, int* pNum, int* pGen);
// Whether `p` (after white space) holds "endobj" followed by a white space or
// delimiter, as ParsePlainIndirectObject ends an object that is no stream.
bool PlainObjectEnds(const char* p, const char* end);

// The decoded data of object stream `stream` when it is kept here (kept for
// the caller, who drops it), else null. Never throws.
fz_buffer* KeepPackedStreamData(fz_context* ctx, pdf_document* doc, int stream);

}  // namespace engine::detail
