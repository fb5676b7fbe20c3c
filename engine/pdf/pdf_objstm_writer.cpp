/*
 * Rewrites a finished PDF into a compressed layout, or converts just the table at the end of an
 * incremental update. The full rewrite rereads the file into a temporary document, writes some
 * objects plainly, batches the rest into object streams, then adds the cross-reference stream. One
 * table indexed by object number ties these phases together, and its offsets are positions in the
 * growing output, so each must be taken just before its object is appended. The update conversion
 * works on text alone: it parses the table and trailer, encodes them as a stream, and puts that in
 * their place.
 */
#include "engine/pdf/pdf_objstm_writer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/fx_crypt.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/pdf_filters.h"
#include "engine/pdf/pdf_object_text.h"
#include "engine/pdf/pdf_signature_dict.h"

namespace {

// Objects per object stream.
constexpr size_t kObjectsPerStream = 100;

// One row of a cross-reference stream, stored in 1, 5 and 2 bytes. The default is a free entry, so
// a number that no object claims comes out as free.
struct XRefEntry {
  BYTE type = 0;       // 0 free, 1 plain, 2 in an object stream
  uint64_t field2 = 0;  // offset, or object stream number
  uint32_t field3 = 0;  // generation, or index in the object stream
};

// Appends the low `bytes` bytes of value, highest first: 0x1234 in 5 bytes gives 00 00 00 12 34.
// Higher bits are dropped, so 5 bytes hold offsets below 2^40.
void PutBE(std::vector<BYTE>* out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out->push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Skips one value of PDF syntax starting at pos (after white space) and
// returns the position after it: balanced dictionaries, arrays, strings.
size_t SkipValue(const std::string& t, size_t pos) {
  while (pos < t.size() && std::isspace(static_cast<unsigned char>(t[pos]))) ++pos;
  if (pos >= t.size()) return pos;
  if (t.compare(pos, 2, "<<") == 0 || t[pos] == '[') {
    // One counter serves both kinds of bracket. "[<</A 1>>]" goes 1, 2, 1, 0 and ends at the
    // closing square bracket.
    int depth = 0;
    while (pos < t.size()) {
      if (t.compare(pos, 2, "<<") == 0) {
        ++depth;
        pos += 2;
      } else if (t.compare(pos, 2, ">>") == 0) {
        pos += 2;
        if (--depth == 0) return pos;
      } else if (t[pos] == '[') {
        ++depth;
        ++pos;
      } else if (t[pos] == ']') {
        ++pos;
        if (--depth == 0) return pos;
      } else if (t[pos] == '(' || t[pos] == '<') {
        // Strings inside a container are skipped whole, so a bracket in "(a ] b)" does not change
        // the depth.
        pos = SkipValue(t, pos);
      } else {
        ++pos;
      }
    }
    return pos;
  }
  if (t[pos] == '(') {
    int depth = 0;
    for (; pos < t.size(); ++pos) {
      if (t[pos] == '\\') {
        // The escaped character is stepped over too: in "(a\)b)" the first closing parenthesis
        // does not end the string.
        ++pos;
      } else if (t[pos] == '(') {
        ++depth;
      } else if (t[pos] == ')' && --depth == 0) {
        return pos + 1;
      }
    }
    return pos;
  }
  if (t[pos] == '<') {
    size_t close = t.find('>', pos);
    return close == std::string::npos ? t.size() : close + 1;
  }
  // A name's own slash is stepped over first, as the loop below stops at a slash.
  if (t[pos] == '/') ++pos;
  while (pos < t.size() && !std::isspace(static_cast<unsigned char>(t[pos])) &&
         std::string_view("/[]<>()").find(t[pos]) == std::string_view::npos)
    ++pos;
  // "n g R" is one value.
  size_t save = pos;
  // Looks ahead for a reference: at "12 0 R" the token ends after 12, then a number and R follow,
  // so the end is after R. In "12/Root" no number follows, and the position saved after 12 is
  // returned.
  size_t q = pos;
  while (q < t.size() && t[q] == ' ') ++q;
  size_t digits = q;
  while (q < t.size() && std::isdigit(static_cast<unsigned char>(t[q]))) ++q;
  if (q > digits) {
    while (q < t.size() && t[q] == ' ') ++q;
    if (q < t.size() && t[q] == 'R') return q + 1;
  }
  return save;
}

// The top-level entries of a dictionary's text "<< ... >>" as key and value text.
std::vector<std::pair<std::string, std::string>> TopLevelEntries(const std::string& t) {
  // Keys come without their slash, while a value starts right after its key and keeps its leading
  // white space. "/Root 1 0 R" gives "Root" and " 1 0 R", so slash, key and value joined give back
  // the source text.
  std::vector<std::pair<std::string, std::string>> entries;
  size_t pos = t.find("<<");
  if (pos == std::string::npos) return entries;
  pos += 2;
  while (pos < t.size()) {
    while (pos < t.size() && std::isspace(static_cast<unsigned char>(t[pos]))) ++pos;
    if (pos >= t.size() || t.compare(pos, 2, ">>") == 0 || t[pos] != '/') break;
    size_t keyEnd = pos + 1;
    while (keyEnd < t.size() && !std::isspace(static_cast<unsigned char>(t[keyEnd])) &&
           std::string_view("/[]<>()").find(t[keyEnd]) == std::string_view::npos)
      ++keyEnd;
    size_t valueEnd = SkipValue(t, keyEnd);
    // An empty value, as in "/A>>", ends the scan; the entries found so far are kept.
    if (valueEnd <= keyEnd) break;
    entries.emplace_back(t.substr(pos + 1, keyEnd - pos - 1), t.substr(keyEnd, valueEnd - keyEnd));
    pos = valueEnd;
  }
  return entries;
}

// Encrypts strings and streams of one file with the standard security
// handler's per-object keys (the file key itself for AES-256).
class ObjectCipher {
 public:
  // Reads the file key of an authenticated document; FALSE when it is not
  // encrypted with a method this class knows.
  BOOL Init(CPDF_Parser* parser) {
    // The key comes from the backend's crypt object, which is there once the parser has opened the
    // encrypted file with its password.
    pdf_document* doc = engine::detail::BackendOf(parser->GetDocument());
    if (!doc || !doc->crypt) return FALSE;
    fz_context* ctx = engine::detail::GetMuPDFContext();
    const char* method = pdf_crypt_method(ctx, doc->crypt);
    m_bAES = method && std::strcmp(method, "AES") == 0;
    if (!m_bAES && !(method && std::strcmp(method, "RC4") == 0)) return FALSE;
    int bytes = pdf_crypt_length(ctx, doc->crypt) / 8;
    const unsigned char* key = pdf_crypt_key(ctx, doc->crypt);
    // The length was given in bits, so 5 to 32 bytes are keys of 40 to 256 bits.
    if (!key || bytes < 5 || bytes > 32) return FALSE;
    m_Key.assign(key, key + bytes);
    // From revision 5 on, the file key encrypts every object directly. Earlier revisions derive a
    // key for each object in Encrypt.
    m_bV5 = pdf_crypt_revision(ctx, doc->crypt) >= 5;
    return TRUE;
  }

  // Encrypts one string or stream with the key that belongs to object num, gen. The same pair must
  // be the one the object is written under, or a reader derives another key and gets garbage.
  BOOL Encrypt(DWORD num, DWORD gen, const std::vector<BYTE>& plain, std::vector<BYTE>* out) const {
    std::vector<BYTE> key = m_Key;
    if (!m_bV5) {
      std::vector<BYTE> seed = m_Key;
      // The low three bytes of the number and two of the generation, lowest first, follow the file
      // key in the MD5 input; AES adds four fixed bytes.
      const BYTE tail[5] = {BYTE(num), BYTE(num >> 8), BYTE(num >> 16), BYTE(gen), BYTE(gen >> 8)};
      seed.insert(seed.end(), tail, tail + 5);
      if (m_bAES) seed.insert(seed.end(), {'s', 'A', 'l', 'T'});
      BYTE digest[16];
      CRYPT_MD5Generate(seed.data(), seed.size(), digest);
      // The object key is five bytes longer than the file key, but at most the 16 of the digest: a
      // 5-byte file key gives 10 bytes, a 16-byte one stays at 16.
      key.assign(digest, digest + std::min<size_t>(m_Key.size() + 5, 16));
    }
    if (!m_bAES) {
      *out = plain;
      if (!out->empty()) CRYPT_ArcFourCryptBlock(out->data(), out->size(), key.data(), key.size());
      return TRUE;
    }
    BYTE iv[16];
    if (!CRYPT_RandomBytes(iv, sizeof iv)) return FALSE;
    std::vector<BYTE> body;
    if (!CRYPT_AESCBCEncrypt(key.data(), key.size(), iv, plain.data(), plain.size(), TRUE, &body)) return FALSE;
    // The random initialization vector goes in front of the encrypted data, where a reader expects
    // it. AES output is therefore longer than the input, and a Length must be taken after
    // encryption.
    out->assign(iv, iv + 16);
    out->insert(out->end(), body.begin(), body.end());
    return TRUE;
  }

  // Encrypts every string of a plain object in place (written in hex),
  // except the Contents of a signature dictionary.
  BOOL EncryptStrings(CPDF_Object* obj, DWORD num, DWORD gen, bool isSignature, int depth = 0) const {
    if (!obj || depth > 256) return TRUE;
    if (CPDF_String* str = obj->AsString()) {
      const CFX_ByteString& bytes = str->GetString();
      std::vector<BYTE> plain(bytes.raw_str(), bytes.raw_str() + bytes.GetLength()), enc;
      if (!Encrypt(num, gen, plain, &enc)) return FALSE;
      str->SetString(CFX_ByteString(enc.data(), static_cast<FX_STRSIZE>(enc.size())));
      // Encrypted bytes can have any value, so hexadecimal avoids escapes.
      str->SetHex(TRUE);
      return TRUE;
    }
    if (CPDF_Array* a = obj->AsArray()) {
      for (DWORD i = 0; i < a->GetCount(); ++i)
        if (!EncryptStrings(a->GetElement(i), num, gen, false, depth + 1)) return FALSE;
      return TRUE;
    }
    if (obj->IsDictionary() || obj->IsStream()) {
      CPDF_Dictionary* d = obj->GetDict();
      FX_POSITION pos = d->GetStartPos();
      CFX_ByteString key;
      while (pos) {
        CPDF_Object* v = d->GetNextElement(pos, key);
        // Only the top level of the object counts as the signature dictionary; a Contents key
        // deeper down is encrypted like other strings. The position has already moved on, so
        // skipping here does not stall the loop.
        if (isSignature && depth == 0 && key == "Contents") continue;
        if (!EncryptStrings(v, num, gen, false, depth + 1)) return FALSE;
      }
    }
    return TRUE;
  }

 private:
  std::vector<BYTE> m_Key;
  bool m_bAES = false;
  bool m_bV5 = false;
};

}  // namespace

// Works on its own parsed copy of the file, whose objects are changed on the way (strings
// encrypted, stream data replaced). Nothing reaches *pOut before the last step, so a failure
// leaves it as it was. A null pOut returns FALSE without a message.
BOOL PDF_RewriteWithObjectStreams(const std::vector<BYTE>& file, const CFX_ByteString& password,
                                  const std::map<DWORD, CFX_ByteString>& signatureContents, std::vector<BYTE>* pOut,
                                  CFX_ByteString* pError) {
  auto fail = [&](const char* why) {
    if (pError) *pError = why;
    return FALSE;
  };
  if (!pOut) return FALSE;
  CPDF_Parser parser;
  parser.SetPassword(password.c_str());
  if (parser.StartParse(file.data(), file.size()) != PDFPARSE_ERROR_SUCCESS) return fail("cannot reread the file");
  ObjectCipher cipher;
  const bool encrypted = parser.IsEncrypted();
  if (encrypted && !cipher.Init(&parser)) return fail("unknown encryption in the written file");
  CPDF_Document* doc = parser.GetDocument();
  // Used as an exclusive bound: objects run from 1 to last - 1, and the first new number is last
  // itself.
  const DWORD last = doc->GetLastObjNum();
  CPDF_Dictionary* trailer = doc->GetTrailer();

  std::string out;
  // Object streams and cross-reference streams need PDF 1.5, so a lower version is raised; 17 is
  // written as "1.7". The comment line with bytes above 127 marks the file as binary.
  int version = parser.GetFileVersion() < 15 ? 15 : parser.GetFileVersion();
  out += "%PDF-" + std::to_string(version / 10) + "." + std::to_string(version % 10) + "\n%\xE2\xE3\xCF\xD3\n";

  // An indirect Encrypt dictionary is written plain and never encrypted.
  DWORD encryptNum = 0;
  if (CPDF_Object* ref = trailer ? trailer->GetElement("Encrypt") : nullptr)
    if (ref->IsReference()) encryptNum = ref->AsReference()->GetRefObjNum();

  std::vector<XRefEntry> entries(last);
  std::vector<DWORD> packed;
  for (DWORD num = 1; num < last; ++num) {
    CPDF_Object* obj = doc->GetIndirectObject(num);
    if (!obj) continue;
    auto clear = signatureContents.find(num);
    // The clear Contents go in before the signature test below, which looks at the dictionary as
    // it then stands.
    if (clear != signatureContents.end() && obj->IsDictionary())
      obj->AsDictionary()->SetAt("Contents", new CPDF_String(clear->second));
    // The Encrypt dictionary has to stay outside too: a reader needs it before it can decrypt any
    // object stream.
    if (obj->IsStream() || obj->GetGenNum() != 0 || PDF_IsSignatureDict(obj) || num == encryptNum) {
      if (encrypted && num != encryptNum && !cipher.EncryptStrings(obj, num, obj->GetGenNum(), PDF_HasClearSignatureContents(obj)))
        return fail("cannot encrypt a string");
      if (CPDF_Stream* stream = obj->AsStream()) {
        std::vector<BYTE> raw;
        if (!stream->GetRawData(&raw)) return fail("stream data unreadable");
        if (encrypted) {
          std::vector<BYTE> enc;
          if (!cipher.Encrypt(num, obj->GetGenNum(), raw, &enc)) return fail("cannot encrypt a stream");
          raw.swap(enc);
        }
        // The encrypted bytes replace the data in the object, so that the text writer below puts
        // out these and not the clear ones.
        stream->SetData(raw.data(), static_cast<DWORD>(raw.size()), TRUE);
      } else if (PDF_IsSignatureDict(obj)) {
        // Signers patch the placeholder in place: printable text such as
        // "000..." stays literal, anything else is written in hexadecimal.
        if (CPDF_Object* contents = obj->AsDictionary()->GetElement("Contents"))
          if (CPDF_String* str = contents->AsString()) str->SetHex(!PDF_IsPlainText(str->GetString().AsStringView()));
      }
      // The offset must be that of the object's number, so it is taken before the "obj" line is
      // added.
      entries[num] = {1, out.size(), obj->GetGenNum()};
      out += std::to_string(num) + " " + std::to_string(obj->GetGenNum()) + " obj\n";
      PDF_AppendObjectText(obj, &out, TRUE);
      out += "\nendobj\n";
    } else {
      // Strings of a packed object are not encrypted one by one: the object stream around them is
      // encrypted as a whole, and doing both would leave them unreadable.
      packed.push_back(num);
    }
  }

  // Object streams take the numbers after the last object.
  DWORD next = last;
  // With last = 300 and 250 packed objects, streams 300, 301 and 302 hold 100, 100 and 50 objects,
  // and the cross-reference stream becomes 303.
  for (size_t start = 0; start < packed.size(); start += kObjectsPerStream) {
    size_t end = std::min(packed.size(), start + kObjectsPerStream);
    std::string header, body;
    for (size_t i = start; i < end; ++i) {
      // Offsets count from the start of the body. If object 5 takes 8 bytes plus its line end,
      // object 8 follows at 9 and the header is "5 0 8 9 ".
      header += std::to_string(packed[i]) + " " + std::to_string(body.size()) + " ";
      PDF_AppendObjectText(doc->GetIndirectObject(packed[i]), &body, TRUE);
      body += "\n";
    }
    std::string plain = header + "\n" + body;
    std::vector<BYTE> encoded;
    if (!PDF_FlateEncode(reinterpret_cast<const BYTE*>(plain.data()), plain.size(), &encoded))
      return fail("cannot compress an object stream");
    // The number is fixed before encryption because the key may depend on it. Compression comes
    // first, as readers decrypt before they apply the Filter.
    DWORD streamNum = next++;
    if (encrypted) {
      std::vector<BYTE> enc;
      if (!cipher.Encrypt(streamNum, 0, encoded, &enc)) return fail("cannot encrypt an object stream");
      encoded.swap(enc);
    }
    entries.resize(next);
    // A packed object is found by its stream's number and its place in that stream, from 0. Its
    // generation is not stored, which is why only objects of generation 0 are packed.
    for (size_t i = start; i < end; ++i) entries[packed[i]] = {2, streamNum, static_cast<uint32_t>(i - start)};
    entries[streamNum] = {1, out.size(), 0};
    // First counts the header and the line end after it: 9 for the 8-character header "5 0 8 9 ".
    out += std::to_string(streamNum) + " 0 obj\n<</Type/ObjStm/N " + std::to_string(end - start) + "/First " +
           std::to_string(header.size() + 1) + "/Filter/FlateDecode/Length " + std::to_string(encoded.size()) +
           ">>stream\r\n";
    out.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    out += "\r\nendstream\nendobj\n";
  }

  // The cross-reference stream describes itself too.
  DWORD xrefNum = next++;
  // Its own entry has to be in place before the table is encoded, since both the table and Size
  // cover it.
  entries.resize(next);
  const size_t xrefOffset = out.size();
  entries[xrefNum] = {1, xrefOffset, 0};
  std::vector<BYTE> table;
  for (DWORD num = 0; num < next; ++num) {
    const XRefEntry& e = entries[num];
    table.push_back(e.type);
    PutBE(&table, e.field2, 5);
    // Entry 0 heads the list of free objects and by convention has generation 65535.
    PutBE(&table, num == 0 ? 65535 : e.field3, 2);
  }
  std::vector<BYTE> encoded;
  if (!PDF_FlateEncode(table.data(), table.size(), &encoded)) return fail("cannot compress the cross-reference");
  CPDF_Dictionary xref;
  xref.SetAtName("Type", "XRef");
  xref.SetAtInteger("Size", static_cast<int>(next));
  auto* widths = new CPDF_Array;
  // The widths must match the bytes written for each entry above: 1 + 5 + 2 = 8.
  widths->AddInteger(1);
  widths->AddInteger(5);
  widths->AddInteger(2);
  xref.SetAt("W", widths);
  // ID and Encrypt go along unchanged because the file key is kept, and older revisions derive
  // that key from the password and the ID. The values are cloned, as the trailer keeps its own.
  for (const char* key : {"Root", "Info", "ID", "Encrypt"}) {
    if (CPDF_Object* value = trailer ? trailer->GetElement(key) : nullptr) xref.SetAt(key, value->Clone());
  }
  xref.SetAtName("Filter", "FlateDecode");
  xref.SetAtInteger("Length", static_cast<int>(encoded.size()));
  out += std::to_string(xrefNum) + " 0 obj\n";
  PDF_AppendObjectText(&xref, &out, TRUE);
  out += "stream\r\n";
  // The table is written without encryption even in an encrypted file: a reader needs it to find
  // the Encrypt dictionary.
  out.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  out += "\r\nendstream\nendobj\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
  pOut->assign(out.begin(), out.end());
  return TRUE;
}

// Changes *pFile only in its last two steps, so a failure leaves the file as it was. It also
// returns TRUE with nothing changed when the update already ends in a cross-reference stream.
BOOL PDF_ConvertUpdateToXRefStream(std::vector<BYTE>* pFile, size_t updateStart, CFX_ByteString* pError) {
  auto fail = [&](const char* why) {
    if (pError) *pError = why;
    return FALSE;
  };
  if (!pFile || updateStart > pFile->size()) return fail("no update");
  const std::string_view bytes(reinterpret_cast<const char*>(pFile->data()), pFile->size());
  // The last one in the file counts, and it must lie in the update: one found earlier belongs to a
  // previous revision.
  size_t startxref = bytes.rfind("startxref");
  if (startxref == std::string_view::npos || startxref < updateStart) return fail("update without startxref");
  // The digits are copied into a string of their own, since the number reader needs a terminating
  // zero that the file's bytes do not have.
  const size_t xrefOffset = static_cast<size_t>(std::strtoull(std::string(bytes.substr(startxref + 9, 24)).c_str(), nullptr, 10));
  if (xrefOffset < updateStart || xrefOffset >= startxref) return fail("update xref outside the update");
  size_t pos = xrefOffset;
  while (pos < startxref && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
  if (bytes.substr(pos, 4) != "xref") {
    // The backend wrote a cross-reference stream itself.
    size_t dictEnd = bytes.find("stream", pos);
    if (dictEnd != std::string_view::npos && bytes.substr(pos, dictEnd - pos).find("/XRef") != std::string_view::npos)
      return TRUE;
    return fail("update ends in neither a table nor a stream");
  }
  const size_t trailer = bytes.find("trailer", pos);
  if (trailer == std::string_view::npos || trailer > startxref) return fail("update without trailer");

  // The table: subsections of "start count" followed by 20-byte entries.
  std::string table(bytes.substr(pos + 4, trailer - pos - 4));
  // Entries of all sections stand in one flat list, in the order of the sections, just as the
  // stream's data and its Index need them.
  std::vector<std::pair<uint32_t, uint32_t>> sections;
  std::vector<XRefEntry> entries;
  const char* p = table.c_str();
  char* end = nullptr;
  while (true) {
    unsigned long start = std::strtoul(p, &end, 10);
    // No further number means the table's text is used up.
    if (end == p) break;
    p = end;
    unsigned long count = std::strtoul(p, &end, 10);
    if (end == p || count > 10000000) return fail("bad table");
    p = end;
    sections.emplace_back(static_cast<uint32_t>(start), static_cast<uint32_t>(count));
    for (unsigned long i = 0; i < count; ++i) {
      unsigned long long offset = std::strtoull(p, &end, 10);
      if (end == p) return fail("bad table entry");
      p = end;
      unsigned long gen = std::strtoul(p, &end, 10);
      if (end == p) return fail("bad table entry");
      p = end;
      while (*p == ' ') ++p;
      if (*p != 'n' && *p != 'f') return fail("bad table entry");
      // "0000001234 00000 n" becomes {1, 1234, 0}, and "0000000000 65535 f" becomes {0, 0, 65535}.
      entries.push_back({static_cast<BYTE>(*p == 'n' ? 1 : 0), offset, static_cast<uint32_t>(gen)});
      ++p;
    }
  }

  // The trailer's keys move into the stream dictionary with a larger Size;
  // keys of an earlier cross-reference stream that came along are dropped.
  std::string keys;
  uint32_t streamNum = 0;
  for (const auto& [key, value] : TopLevelEntries(std::string(bytes.substr(trailer + 7, startxref - trailer - 7)))) {
    if (key == "Size") {
      // Size is one more than the highest number in use, so it is free for the new stream: Size 12
      // makes the stream object 12 and the new Size 13.
      streamNum = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
      continue;
    }
    // These keys describe the stream itself and are written anew below, or point to a companion
    // stream. Others, such as Root and Prev, pass through, so the link to the previous revision
    // holds.
    if (key == "Type" || key == "W" || key == "Index" || key == "Filter" || key == "DecodeParms" ||
        key == "Length" || key == "XRefStm")
      continue;
    keys += "/" + key + value;
  }
  if (streamNum == 0) return fail("trailer without Size");
  // The stream lists itself as a section of one. Section and entry are both added last, so that
  // they still match.
  sections.emplace_back(streamNum, 1);
  // The stream will start exactly where the table did, so the old startxref offset serves for it
  // too.
  entries.push_back({1, xrefOffset, 0});
  std::vector<BYTE> data;
  for (const XRefEntry& e : entries) {
    data.push_back(e.type);
    PutBE(&data, e.field2, 5);
    PutBE(&data, e.type == 0 && e.field3 == 65535 ? 65535 : e.field3, 2);
  }
  std::vector<BYTE> encoded;
  if (!PDF_FlateEncode(data.data(), data.size(), &encoded)) return fail("cannot compress the cross-reference");
  std::string index;
  for (const auto& [start, count] : sections) index += std::to_string(start) + " " + std::to_string(count) + " ";
  // Removes the last space; there is always one, as the stream's own section is in the list.
  index.pop_back();
  std::string out = std::to_string(streamNum) + " 0 obj\n<</Type/XRef/Size " + std::to_string(streamNum + 1) +
                    "/W[1 5 2]/Index[" + index + "]/Filter/FlateDecode/Length " + std::to_string(encoded.size()) +
                    keys + ">>stream\r\n";
  out.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  out += "\r\nendstream\nendobj\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
  // Cuts off the table, trailer and end marker. `bytes` views this buffer and must not be used
  // from here on; `out` holds copies of what is still needed. Everything before the cut stays in
  // place, so the offsets in the entries remain right.
  pFile->resize(xrefOffset);
  pFile->insert(pFile->end(), out.begin(), out.end());
  return TRUE;
}
