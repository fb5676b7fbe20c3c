#include "engine/pdf/pdf_objstm_writer.h"

#include <string>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/pdf_filters.h"
#include "engine/pdf/pdf_object_text.h"

namespace {

// Objects per object stream.
constexpr size_t kObjectsPerStream = 100;

// Signature value dictionaries must stay plain objects so that their byte
// ranges can be found and their Contents patched in place.
bool IsSignatureDict(const CPDF_Object* obj) {
  const CPDF_Dictionary* d = obj->AsDictionary();
  if (!d) return false;
  CFX_ByteString type = d->GetString("Type");
  if (type == "Sig" || type == "DocTimeStamp") return true;
  return d->KeyExist("ByteRange") && d->KeyExist("Contents");
}

struct XRefEntry {
  BYTE type = 0;       // 0 free, 1 plain, 2 in an object stream
  uint64_t field2 = 0;  // offset, or object stream number
  uint32_t field3 = 0;  // generation, or index in the object stream
};

void PutBE(std::vector<BYTE>* out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out->push_back(static_cast<BYTE>(value >> (8 * i)));
}

}  // namespace

BOOL PDF_RewriteWithObjectStreams(const std::vector<BYTE>& file, std::vector<BYTE>* pOut, CFX_ByteString* pError) {
  auto fail = [&](const char* why) {
    if (pError) *pError = why;
    return FALSE;
  };
  if (!pOut) return FALSE;
  CPDF_Parser parser;
  if (parser.StartParse(file.data(), file.size()) != PDFPARSE_ERROR_SUCCESS) return fail("cannot reread the file");
  if (parser.IsEncrypted()) return fail("object streams are not written for encrypted files");
  CPDF_Document* doc = parser.GetDocument();
  const DWORD last = doc->GetLastObjNum();
  CPDF_Dictionary* trailer = doc->GetTrailer();

  std::string out;
  int version = parser.GetFileVersion() < 15 ? 15 : parser.GetFileVersion();
  out += "%PDF-" + std::to_string(version / 10) + "." + std::to_string(version % 10) + "\n%\xE2\xE3\xCF\xD3\n";

  std::vector<XRefEntry> entries(last);
  std::vector<DWORD> packed;
  for (DWORD num = 1; num < last; ++num) {
    CPDF_Object* obj = doc->GetIndirectObject(num);
    if (!obj) continue;
    if (obj->IsStream() || obj->GetGenNum() != 0 || IsSignatureDict(obj)) {
      if (CPDF_Stream* stream = obj->AsStream()) {
        std::vector<BYTE> raw;
        if (!stream->GetRawData(&raw)) return fail("stream data unreadable");
        stream->GetDict()->SetAtInteger("Length", static_cast<int>(raw.size()));
      } else if (IsSignatureDict(obj)) {
        // Signers patch the placeholder in place: printable text such as
        // "000..." stays literal, anything else is written in hexadecimal.
        if (CPDF_Object* contents = obj->AsDictionary()->GetElement("Contents"))
          if (CPDF_String* str = contents->AsString()) str->SetHex(!PDF_IsPlainText(str->GetString().AsStringView()));
      }
      entries[num] = {1, out.size(), obj->GetGenNum()};
      out += std::to_string(num) + " " + std::to_string(obj->GetGenNum()) + " obj\n";
      PDF_AppendObjectText(obj, &out, TRUE);
      out += "\nendobj\n";
    } else {
      packed.push_back(num);
    }
  }

  // Object streams take the numbers after the last object.
  DWORD next = last;
  for (size_t start = 0; start < packed.size(); start += kObjectsPerStream) {
    size_t end = std::min(packed.size(), start + kObjectsPerStream);
    std::string header, body;
    for (size_t i = start; i < end; ++i) {
      header += std::to_string(packed[i]) + " " + std::to_string(body.size()) + " ";
      PDF_AppendObjectText(doc->GetIndirectObject(packed[i]), &body, TRUE);
      body += "\n";
    }
    std::string plain = header + "\n" + body;
    std::vector<BYTE> encoded;
    if (!PDF_FlateEncode(reinterpret_cast<const BYTE*>(plain.data()), plain.size(), &encoded))
      return fail("cannot compress an object stream");
    DWORD streamNum = next++;
    entries.resize(next);
    for (size_t i = start; i < end; ++i) entries[packed[i]] = {2, streamNum, static_cast<uint32_t>(i - start)};
    entries[streamNum] = {1, out.size(), 0};
    out += std::to_string(streamNum) + " 0 obj\n<</Type/ObjStm/N " + std::to_string(end - start) + "/First " +
           std::to_string(header.size() + 1) + "/Filter/FlateDecode/Length " + std::to_string(encoded.size()) +
           ">>stream\r\n";
    out.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    out += "\r\nendstream\nendobj\n";
  }

  // The cross-reference stream describes itself too.
  DWORD xrefNum = next++;
  entries.resize(next);
  const size_t xrefOffset = out.size();
  entries[xrefNum] = {1, xrefOffset, 0};
  std::vector<BYTE> table;
  for (DWORD num = 0; num < next; ++num) {
    const XRefEntry& e = entries[num];
    table.push_back(e.type);
    PutBE(&table, e.field2, 5);
    PutBE(&table, num == 0 ? 65535 : e.field3, 2);
  }
  std::vector<BYTE> encoded;
  if (!PDF_FlateEncode(table.data(), table.size(), &encoded)) return fail("cannot compress the cross-reference");
  CPDF_Dictionary xref;
  xref.SetAtName("Type", "XRef");
  xref.SetAtInteger("Size", static_cast<int>(next));
  auto* widths = new CPDF_Array;
  widths->AddInteger(1);
  widths->AddInteger(5);
  widths->AddInteger(2);
  xref.SetAt("W", widths);
  for (const char* key : {"Root", "Info", "ID"}) {
    if (CPDF_Object* value = trailer ? trailer->GetElement(key) : nullptr) xref.SetAt(key, value->Clone());
  }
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
