/*
 * Writes a finished PDF out again from its parsed objects, optionally encrypted and with small
 * objects packed into object streams, and turns the cross-reference table of an appended update
 * into a cross-reference stream. The full rewrite parses the bytes, settles on one crypto handler,
 * writes the objects while noting each offset by object number, and ends with a classic table or a
 * stream built from those notes. The update conversion works on the file's text instead: it reads
 * the table and trailer with the small scanners below and replaces only the tail. Both share the
 * row type and the big-endian writer, and both change the caller's output only once everything has
 * succeeded.
 */
#include "engine/pdf/pdf_file_rewriter.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_StandardCryptoHandler.h"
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

// One cross-reference row, laid out like the three columns of a cross-reference stream; the
// classic table is printed from it too. A default row is a free entry, so an object number that
// nothing is written for comes out free.
struct XRefEntry {
  BYTE type = 0;       // 0 free, 1 plain, 2 in an object stream
  uint64_t field2 = 0;  // offset, or object stream number
  uint32_t field3 = 0;  // generation, or index in the object stream
};

// Appends the low `bytes` bytes of value, highest first: 300 in two bytes gives 1, 44. Higher bits
// are dropped, so a five-byte offset column reaches just under 2^40.
void PutBE(std::vector<BYTE>* out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out->push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Skips one value of PDF syntax starting at pos (after white space) and
// returns the position after it: balanced dictionaries, arrays, strings.
size_t SkipValue(const std::string& t, size_t pos) {
  while (pos < t.size() && std::isspace(static_cast<unsigned char>(t[pos]))) ++pos;
  if (pos >= t.size()) return pos;
  // One depth counts both dictionaries and arrays, and the value ends where it returns to zero.
  // "<<" has to be tested before a single '<', which starts a hex string.
  if (t.compare(pos, 2, "<<") == 0 || t[pos] == '[') {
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
        // Strings are skipped whole, so a bracket inside one, as in [(a]b)], does not change the
        // depth.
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
        // Passes over the escaped character as well, so "\)" does not close the string and "\("
        // does not open a level.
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
  if (t[pos] == '/') ++pos;
  while (pos < t.size() && !std::isspace(static_cast<unsigned char>(t[pos])) &&
         std::string_view("/[]<>()").find(t[pos]) == std::string_view::npos)
    ++pos;
  // "n g R" is one value.
  size_t save = pos;
  // A number may begin a reference, so the scan looks ahead. For "12 0 R" the token ends after 12,
  // then 0 and R are found and the position after R is returned. For "12 0 5" there is no R, and
  // the answer is the position saved after 12.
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
  // The value text keeps the white space before it: "/Size 12" gives "Size" and " 12". Joining
  // "/", key and value therefore gives back valid syntax without adding a separator.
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
    // A key with no value moves nothing forward; stopping here ends the scan with the entries
    // found so far.
    if (valueEnd <= keyEnd) break;
    entries.emplace_back(t.substr(pos + 1, keyEnd - pos - 1), t.substr(keyEnd, valueEnd - keyEnd));
    pos = valueEnd;
  }
  return entries;
}

// The file key of an authenticated document as a crypto handler; FALSE when
// it is not encrypted with a method the handler knows.
BOOL HandlerFromParser(CPDF_Parser* parser, CPDF_StandardCryptoHandler* handler) {
  pdf_document* doc = engine::detail::BackendOf(parser->GetDocument());
  if (!doc || !doc->crypt) return FALSE;
  fz_context* ctx = engine::detail::GetMuPDFContext();
  const char* method = pdf_crypt_method(ctx, doc->crypt);
  // MuPDF names 128-bit and 256-bit AES alike, so the key length handed to Init is what tells them
  // apart. That length is counted in bits and passed on in bytes: 128 becomes 16.
  int cipher = FXCIPHER_NONE;
  if (method && std::strcmp(method, "AES") == 0) cipher = FXCIPHER_AES;
  if (method && std::strcmp(method, "RC4") == 0) cipher = FXCIPHER_RC4;
  const unsigned char* key = pdf_crypt_key(ctx, doc->crypt);
  return key && handler->Init(cipher, key, pdf_crypt_length(ctx, doc->crypt) / 8);
}

// Replaces data with its encrypted form, or leaves it as it was on failure. The result may be
// longer than the input (AES adds an initialization vector and padding), so any length written to
// the file must be taken afterwards. The object number takes part in the encryption and must be
// final before the call.
BOOL EncryptBytes(const CPDF_StandardCryptoHandler& handler, DWORD num, DWORD gen, std::vector<BYTE>* data) {
  std::vector<BYTE> out;
  if (!handler.EncryptContent(num, gen, data->data(), static_cast<DWORD>(data->size()), &out)) return FALSE;
  data->swap(out);
  return TRUE;
}

// Makes the trailer's ID start with id0 (kept when it already does).
void SetFileId(CPDF_Dictionary* trailer, const CFX_ByteString& id0) {
  // In the standard security handler up to revision 4, the first ID string goes into the file key,
  // so a file encrypted with id0 must carry that same string or its password no longer opens it.
  // An empty id0 leaves the trailer's ID alone.
  if (id0.IsEmpty()) return;
  CPDF_Array* id = trailer->GetArray("ID");
  if (id && id->GetCount() == 2 && id->GetString(0) == id0) return;
  auto* fresh = new CPDF_Array;
  fresh->Add(new CPDF_String(id0, TRUE));
  fresh->Add(new CPDF_String(id0, TRUE));
  trailer->SetAt("ID", fresh);
}

// Puts the Identity crypt filter first in a stream's filter chain, so that
// readers leave the stream's bytes as they are in an encrypted file.
void MarkUnencrypted(CPDF_Dictionary* dict) {
  auto* identity = new CPDF_Dictionary;
  identity->SetAtName("Name", "Identity");
  CPDF_Object* filter = dict->GetElementValue("Filter");
  if (!filter) {
    dict->SetAtName("Filter", "Crypt");
    dict->SetAt("DecodeParms", identity);
    return;
  }
  // Filters and parameters are matched by position, so each old filter gets an entry in both
  // arrays, null where it had no parameters. /FlateDecode alone becomes [/Crypt /FlateDecode] with
  // [<</Name/Identity>> null].
  auto* filters = new CPDF_Array;
  auto* parms = new CPDF_Array;
  filters->AddName("Crypt");
  parms->Add(identity);
  CPDF_Object* oldParms = dict->GetElementValue("DecodeParms");
  if (filter->IsName()) {
    filters->AddName(filter->GetString());
    // Cloned because the dictionary's old DecodeParms is replaced at the end of this function.
    parms->Add(oldParms ? oldParms->Clone() : new CPDF_Null);
  } else if (const CPDF_Array* list = filter->AsArray()) {
    const CPDF_Array* oldList = oldParms ? oldParms->AsArray() : nullptr;
    for (DWORD i = 0; i < list->GetCount(); ++i) {
      filters->AddName(list->GetString(i));
      CPDF_Object* p = oldList ? oldList->GetElementValue(i) : nullptr;
      parms->Add(p ? p->Clone() : new CPDF_Null);
    }
  }
  dict->SetAt("Filter", filters);
  dict->SetAt("DecodeParms", parms);
}

// Encrypts every string of a plain object in place (written in hex),
// except the Contents of a signature dictionary.
BOOL EncryptStrings(const CPDF_StandardCryptoHandler& handler, CPDF_Object* obj, DWORD num, DWORD gen,
                    bool isSignature, int depth = 0) {
  if (!obj || depth > 256) return TRUE;
  if (CPDF_String* str = obj->AsString()) {
    const CFX_ByteString& bytes = str->GetString();
    // The bytes are copied first, since `bytes` refers to the string object that SetString changes
    // below.
    std::vector<BYTE> data(bytes.raw_str(), bytes.raw_str() + bytes.GetLength());
    if (!EncryptBytes(handler, num, gen, &data)) return FALSE;
    str->SetString(CFX_ByteString(data.data(), static_cast<FX_STRSIZE>(data.size())));
    str->SetHex(TRUE);
    return TRUE;
  }
  if (CPDF_Array* a = obj->AsArray()) {
    // Takes the elements themselves rather than resolving references: strings of another indirect
    // object are encrypted under that object's own number, when its turn comes.
    for (DWORD i = 0; i < a->GetCount(); ++i)
      if (!EncryptStrings(handler, a->GetElement(i), num, gen, false, depth + 1)) return FALSE;
    return TRUE;
  }
  if (obj->IsDictionary() || obj->IsStream()) {
    CPDF_Dictionary* d = obj->GetDict();
    FX_POSITION pos = d->GetStartPos();
    CFX_ByteString key;
    while (pos) {
      CPDF_Object* v = d->GetNextElement(pos, key);
      // Only the signature dictionary's own Contents is skipped. Nested calls pass false, so a
      // Contents key deeper down is encrypted like any other string.
      if (isSignature && depth == 0 && key == "Contents") continue;
      if (!EncryptStrings(handler, v, num, gen, false, depth + 1)) return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

// Objects are changed in place in a private parse of the file, so the caller's bytes stay
// untouched. pOut is assigned only at the two successful ends; a failure leaves its old content
// and sets pError when given.
BOOL PDF_RewriteFile(const std::vector<BYTE>& file, const PDF_RewriteOptions& options, std::vector<BYTE>* pOut,
                     CFX_ByteString* pError) {
  auto fail = [&](const char* why) {
    if (pError) *pError = why;
    return FALSE;
  };
  if (!pOut) return FALSE;
  CPDF_Parser parser;
  parser.SetPassword(options.password.c_str());
  if (parser.StartParse(file.data(), file.size()) != PDFPARSE_ERROR_SUCCESS) return fail("cannot reread the file");
  CPDF_StandardCryptoHandler own;
  const CPDF_StandardCryptoHandler* handler = nullptr;
  // At most one handler applies. A file that is already encrypted keeps its key and is encrypted
  // again with it, while a caller's handler is accepted only for a plain file.
  if (parser.IsEncrypted()) {
    if (options.pCryptoHandler) return fail("the file is encrypted already");
    if (!HandlerFromParser(&parser, &own)) return fail("unknown encryption in the written file");
    handler = &own;
  } else if (options.pCryptoHandler) {
    handler = options.pCryptoHandler;
  }
  const bool encrypted = handler != nullptr;
  const bool packing = options.bObjectStreams != 0;
  CPDF_Document* doc = parser.GetDocument();
  // Used as one past the highest number: the object loop stops before it, and new objects are
  // numbered from it.
  const DWORD last = doc->GetLastObjNum();
  CPDF_Dictionary* trailer = doc->GetTrailer();

  std::string out;
  int version = parser.GetFileVersion();
  // Object streams and cross-reference streams came with PDF 1.5. The version is held as tens and
  // units, so 17 is written as "1.7".
  if (packing && version < 15) version = 15;
  out += "%PDF-" + std::to_string(version / 10) + "." + std::to_string(version % 10) + "\n%\xE2\xE3\xCF\xD3\n";

  // An indirect Encrypt dictionary is written plain and never encrypted.
  DWORD encryptNum = options.encryptObjNum;
  // A reference in the trailer takes precedence over the caller's number, so the dictionary the
  // file really points to is the one left unencrypted.
  if (CPDF_Object* ref = trailer ? trailer->GetElement("Encrypt") : nullptr)
    if (ref->IsReference()) encryptNum = ref->AsReference()->GetRefObjNum();

  // Indexed by object number. Numbers skipped in the loop below keep their free row.
  std::vector<XRefEntry> entries(last);
  std::vector<DWORD> packed;
  for (DWORD num = 1; num < last; ++num) {
    // The caller's Encrypt dictionary is written below under a number of its own.
    if (options.pEncryptDict && num == options.encryptObjNum) continue;
    CPDF_Object* obj = doc->GetIndirectObject(num);
    if (!obj) continue;
    auto clear = options.signatureContents.find(num);
    // Restored before the signature tests below, so that they judge the Contents that will be
    // written.
    if (clear != options.signatureContents.end() && obj->IsDictionary())
      obj->AsDictionary()->SetAt("Contents", new CPDF_String(clear->second));
    // PDF allows neither streams nor objects with a nonzero generation inside an object stream. A
    // signature dictionary must stay directly patchable in the file, and the Encrypt dictionary
    // must be readable before anything can be decrypted. Without packing, every object takes this
    // branch.
    if (!packing || obj->IsStream() || obj->GetGenNum() != 0 || PDF_IsSignatureDict(obj) || num == encryptNum) {
      if (encrypted && num != encryptNum &&
          !EncryptStrings(*handler, obj, num, obj->GetGenNum(), PDF_HasClearSignatureContents(obj)))
        return fail("cannot encrypt a string");
      // Only the stored bytes are encrypted, with their filters still applied, as PDF applies
      // encryption after compression. They go back into the stream before its text is appended.
      if (CPDF_Stream* stream = obj->AsStream()) {
        std::vector<BYTE> raw;
        if (!stream->GetRawData(&raw)) return fail("stream data unreadable");
        // Metadata streams stay readable when the caller asks for it.
        const bool clearMetadata = !options.bEncryptMetadata && stream->GetDict()->GetString("Type") == "Metadata";
        if (encrypted && !clearMetadata && !EncryptBytes(*handler, num, obj->GetGenNum(), &raw))
          return fail("cannot encrypt a stream");
        if (encrypted && clearMetadata) MarkUnencrypted(stream->GetDict());
        stream->SetData(raw.data(), static_cast<DWORD>(raw.size()), TRUE);
      } else if (PDF_IsSignatureDict(obj)) {
        // Signers patch the placeholder in place: printable text such as
        // "000..." stays literal, anything else is written in hexadecimal.
        if (CPDF_Object* contents = obj->AsDictionary()->GetElement("Contents"))
          if (CPDF_String* str = contents->AsString()) str->SetHex(!PDF_IsPlainText(str->GetString().AsStringView()));
      }
      // The offset is taken before the object's header is appended, as a cross-reference entry
      // must point at the object number.
      entries[num] = {1, out.size(), obj->GetGenNum()};
      out += std::to_string(num) + " " + std::to_string(obj->GetGenNum()) + " obj\n";
      PDF_AppendObjectText(obj, &out, TRUE);
      out += "\nendobj\n";
    } else {
      // Strings of packed objects are not encrypted one by one; the object stream around them is
      // encrypted as a whole.
      packed.push_back(num);
    }
  }

  // The Encrypt dictionary, then object streams, take the numbers after the last object.
  DWORD next = last;
  // Zero means that no reference has to be set, and an Encrypt entry cloned from the old trailer
  // stays as it is.
  DWORD trailerEncryptNum = options.pEncryptDict ? 0 : options.encryptObjNum;
  if (options.pEncryptDict) {
    // With last at 50, the dictionary becomes object 50 and the first object stream 51. It skips
    // EncryptStrings, since a reader needs it to obtain the key.
    trailerEncryptNum = next++;
    entries.resize(next);
    entries[trailerEncryptNum] = {1, out.size(), 0};
    out += std::to_string(trailerEncryptNum) + " 0 obj\n";
    PDF_AppendObjectText(options.pEncryptDict, &out, TRUE);
    out += "\nendobj\n";
  }
  // 250 packed objects give streams of 100, 100 and 50.
  for (size_t start = 0; start < packed.size(); start += kObjectsPerStream) {
    size_t end = std::min(packed.size(), start + kObjectsPerStream);
    std::string header, body;
    for (size_t i = start; i < end; ++i) {
      // Each pair holds an object number and its offset within the body. If object 7's text is 4
      // bytes long and object 9 follows, the header is "7 0 9 5 ", and First is 9 with the line
      // break after it.
      header += std::to_string(packed[i]) + " " + std::to_string(body.size()) + " ";
      PDF_AppendObjectText(doc->GetIndirectObject(packed[i]), &body, TRUE);
      body += "\n";
    }
    std::string plain = header + "\n" + body;
    std::vector<BYTE> encoded;
    if (!PDF_FlateEncode(reinterpret_cast<const BYTE*>(plain.data()), plain.size(), &encoded))
      return fail("cannot compress an object stream");
    // The number is taken before encryption because it is an input to it. Compression comes
    // earlier still, since encrypted bytes hardly compress, and Length is the size after both.
    DWORD streamNum = next++;
    if (encrypted && !EncryptBytes(*handler, streamNum, 0, &encoded)) return fail("cannot encrypt an object stream");
    entries.resize(next);
    for (size_t i = start; i < end; ++i) entries[packed[i]] = {2, streamNum, static_cast<uint32_t>(i - start)};
    entries[streamNum] = {1, out.size(), 0};
    out += std::to_string(streamNum) + " 0 obj\n<</Type/ObjStm/N " + std::to_string(end - start) + "/First " +
           std::to_string(header.size() + 1) + "/Filter/FlateDecode/Length " + std::to_string(encoded.size()) +
           ">>stream\r\n";
    out.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    out += "\r\nendstream\nendobj\n";
  }

  if (!packing) {
    // A classic table and trailer.
    const size_t xrefOffset = out.size();
    out += "xref\n0 " + std::to_string(entries.size()) + "\n";
    char line[32];
    for (DWORD num = 0; num < entries.size(); ++num) {
      const XRefEntry& e = entries[num];
      // Each line must be exactly 20 bytes, as readers compute an entry's position: offset 15
      // gives "0000000015 00000 n", a space and a line feed. Entry 0 heads the free list with
      // generation 65535.
      std::snprintf(line, sizeof line, "%010llu %05u %c \n", static_cast<unsigned long long>(e.type ? e.field2 : 0),
                    num == 0 ? 65535u : static_cast<unsigned>(e.field3), e.type ? 'n' : 'f');
      out += line;
    }
    CPDF_Dictionary trailerOut;
    trailerOut.SetAtInteger("Size", static_cast<int>(entries.size()));
    // Only these keys are carried over. Others, such as Prev, would hold offsets into the old
    // file, while this table covers every object by itself.
    for (const char* key : {"Root", "Info", "ID", "Encrypt"}) {
      if (CPDF_Object* value = trailer ? trailer->GetElement(key) : nullptr) trailerOut.SetAt(key, value->Clone());
    }
    // Set after the copying, so that the new dictionary's number replaces a cloned Encrypt entry.
    if (trailerEncryptNum) trailerOut.SetAtReference("Encrypt", nullptr, trailerEncryptNum);
    SetFileId(&trailerOut, options.fileId);
    out += "trailer\n";
    PDF_AppendObjectText(&trailerOut, &out, TRUE);
    out += "\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
    pOut->assign(out.begin(), out.end());
    return TRUE;
  }

  // The cross-reference stream describes itself too.
  DWORD xrefNum = next++;
  entries.resize(next);
  const size_t xrefOffset = out.size();
  // Entered before the table is built, so the stream's own row is among the rows written.
  entries[xrefNum] = {1, xrefOffset, 0};
  std::vector<BYTE> table;
  for (DWORD num = 0; num < next; ++num) {
    const XRefEntry& e = entries[num];
    // Eight bytes a row: offset 0x1234 with generation 0 becomes 01 00 00 00 12 34 00 00. For
    // packed objects the last column is the index, below 100.
    table.push_back(e.type);
    PutBE(&table, e.field2, 5);
    PutBE(&table, num == 0 ? 65535 : e.field3, 2);
  }
  std::vector<BYTE> encoded;
  if (!PDF_FlateEncode(table.data(), table.size(), &encoded)) return fail("cannot compress the cross-reference");
  // Neither this dictionary nor its data is encrypted, even in an encrypted file: a reader needs
  // them to find the Encrypt dictionary.
  CPDF_Dictionary xref;
  xref.SetAtName("Type", "XRef");
  xref.SetAtInteger("Size", static_cast<int>(next));
  // These widths must match the bytes pushed for each row above.
  auto* widths = new CPDF_Array;
  widths->AddInteger(1);
  widths->AddInteger(5);
  widths->AddInteger(2);
  xref.SetAt("W", widths);
  for (const char* key : {"Root", "Info", "ID", "Encrypt"}) {
    if (CPDF_Object* value = trailer ? trailer->GetElement(key) : nullptr) xref.SetAt(key, value->Clone());
  }
  if (trailerEncryptNum) xref.SetAtReference("Encrypt", nullptr, trailerEncryptNum);
  SetFileId(&xref, options.fileId);
  xref.SetAtName("Filter", "FlateDecode");
  xref.SetAtInteger("Length", static_cast<int>(encoded.size()));
  out += std::to_string(xrefNum) + " 0 obj\n";
  PDF_AppendObjectText(&xref, &out, TRUE);
  out += "stream\r\n";
  out.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  out += "\r\nendstream\nendobj\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
  pOut->assign(out.begin(), out.end());
  return TRUE;
}

// Puts a cross-reference stream at the very offset where the update's table began. All bytes
// before it stay in place, so the offsets in the table, and those in earlier sections, remain
// valid. The file is modified only at the end, after the last possible failure.
BOOL PDF_ConvertUpdateToXRefStream(std::vector<BYTE>* pFile, size_t updateStart, CFX_ByteString* pError) {
  auto fail = [&](const char* why) {
    if (pError) *pError = why;
    return FALSE;
  };
  if (!pFile || updateStart > pFile->size()) return fail("no update");
  // A view into pFile, which must not be read once the vector is resized; everything taken from it
  // is copied into strings of its own before that.
  const std::string_view bytes(reinterpret_cast<const char*>(pFile->data()), pFile->size());
  // The last startxref belongs to the newest section. Finding it before updateStart means the
  // appended part has none.
  size_t startxref = bytes.rfind("startxref");
  if (startxref == std::string_view::npos || startxref < updateStart) return fail("update without startxref");
  // Copied into a string because strtoull needs a terminating zero, which the view does not have.
  const size_t xrefOffset = static_cast<size_t>(std::strtoull(std::string(bytes.substr(startxref + 9, 24)).c_str(), nullptr, 10));
  if (xrefOffset < updateStart || xrefOffset >= startxref) return fail("update xref outside the update");
  size_t pos = xrefOffset;
  while (pos < startxref && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
  if (bytes.substr(pos, 4) != "xref") {
    // The backend wrote a cross-reference stream itself.
    size_t dictEnd = bytes.find("stream", pos);
    // A stream that is already there is left alone and counts as success, so converting twice does
    // no harm.
    if (dictEnd != std::string_view::npos && bytes.substr(pos, dictEnd - pos).find("/XRef") != std::string_view::npos)
      return TRUE;
    return fail("update ends in neither a table nor a stream");
  }
  const size_t trailer = bytes.find("trailer", pos);
  if (trailer == std::string_view::npos || trailer > startxref) return fail("update without trailer");

  // The table: subsections of "start count" followed by 20-byte entries.
  std::string table(bytes.substr(pos + 4, trailer - pos - 4));
  std::vector<std::pair<uint32_t, uint32_t>> sections;
  std::vector<XRefEntry> entries;
  const char* p = table.c_str();
  char* end = nullptr;
  // strtoul leaves end at p when it finds no number, which ends the loop after the last
  // subsection. "0 1" with one entry, then "12 2" with two, gives sections (0,1) and (12,2) and
  // three rows in one flat list.
  while (true) {
    unsigned long start = std::strtoul(p, &end, 10);
    if (end == p) break;
    p = end;
    unsigned long count = std::strtoul(p, &end, 10);
    // Bounds the count before the loop that reads that many entries.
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
      // The old Size is the first unused number, so the stream takes it and Size grows by one:
      // with Size 40 the stream is object 40 and the new Size 41.
      streamNum = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
      continue;
    }
    if (key == "Type" || key == "W" || key == "Index" || key == "Filter" || key == "DecodeParms" ||
        key == "Length" || key == "XRefStm")
      continue;
    // Other keys are copied as text. Among them is Prev, which links the update to the sections
    // before it.
    keys += "/" + key + value;
  }
  if (streamNum == 0) return fail("trailer without Size");
  // The stream lists itself, at the offset the table had. Section and row are appended together
  // because rows are matched to sections purely by order.
  sections.emplace_back(streamNum, 1);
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
  // Removes the trailing space; the section added above ensures that there is one. The example
  // becomes "0 1 12 2 40 1".
  index.pop_back();
  std::string out = std::to_string(streamNum) + " 0 obj\n<</Type/XRef/Size " + std::to_string(streamNum + 1) +
                    "/W[1 5 2]/Index[" + index + "]/Filter/FlateDecode/Length " + std::to_string(encoded.size()) +
                    keys + ">>stream\r\n";
  out.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  out += "\r\nendstream\nendobj\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
  // Cuts off the table, the trailer and the old startxref in one go, before the stream object and
  // a new startxref with the same offset are appended.
  pFile->resize(xrefOffset);
  pFile->insert(pFile->end(), out.begin(), out.end());
  return TRUE;
}
