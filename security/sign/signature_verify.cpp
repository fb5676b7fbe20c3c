#include "security/sign/signature_verify.h"

#include "security/sign/CSG_SigsMgr.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/IReader_Signature3Handler.h"
#include "api/PDE_DateTime.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Parser.h"
#include "security/sign/CSG_DMDetector.h"

namespace {

// A non-negative whole number of the array, parsed from its text so that
// large values are not rounded; false for anything else.
bool Offset(const CPDF_Array& array, DWORD index, FX_FILESIZE* out) {
  const CPDF_Object* item = array.GetElementValue(index);
  if (!item || !item->IsNumber()) return false;
  const CFX_ByteString text = item->GetString();
  if (text.IsEmpty()) return false;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i)
    if (text.c_str()[i] < '0' || text.c_str()[i] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || !end || *end) return false;
  *out = static_cast<FX_FILESIZE>(value);
  return true;
}

int HexValue(BYTE c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsWhite(BYTE c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0; }

// The bytes [a, b) are "<hex>" and decode to `contents`, right after a
// "/Contents" key.
bool IsContentsString(std::span<const BYTE> file, FX_FILESIZE a, FX_FILESIZE b, const CFX_ByteString& contents) {
  if (b - a < 2 || file[static_cast<size_t>(a)] != '<' || file[static_cast<size_t>(b - 1)] != '>') return false;
  std::string decoded;
  int high = -1;
  for (FX_FILESIZE i = a + 1; i < b - 1; ++i) {
    const BYTE c = file[static_cast<size_t>(i)];
    if (IsWhite(c)) continue;
    const int v = HexValue(c);
    if (v < 0) return false;
    if (high < 0) {
      high = v;
    } else {
      decoded.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  if (high >= 0) decoded.push_back(static_cast<char>(high * 16));
  if (decoded != std::string(contents.c_str(), static_cast<size_t>(contents.GetLength()))) return false;
  // The key before it.
  FX_FILESIZE k = a;
  while (k > 0 && IsWhite(file[static_cast<size_t>(k - 1)])) --k;
  static const char kKey[] = "/Contents";
  const FX_FILESIZE keyLength = sizeof kKey - 1;
  if (k < keyLength) return false;
  return std::string(reinterpret_cast<const char*>(file.data()) + (k - keyLength), static_cast<size_t>(keyLength)) ==
         kKey;
}

}  // namespace

int IsSignedValue(const CPDF_Dictionary& value) {
  return !value.GetString("Contents").IsEmpty() && value.GetArray("ByteRange") ? 1 : 0;
}

int IsCertification(const CPDF_Dictionary& value) {
  const CPDF_Array* refs = value.GetArray("Reference");
  for (DWORD i = 0; refs && i < refs->GetCount(); ++i) {
    const CPDF_Dictionary* ref = refs->GetDict(i);
    if (ref && ref->GetString("TransformMethod") == "DocMDP") return 1;
  }
  return 0;
}

int GetMDPPermission(const CPDF_Dictionary& value) {
  int level = 3;
  const CPDF_Array* refs = value.GetArray("Reference");
  for (DWORD i = 0; refs && i < refs->GetCount(); ++i) {
    const CPDF_Dictionary* ref = refs->GetDict(i);
    if (!ref) continue;
    const CFX_ByteString method = ref->GetString("TransformMethod");
    if (method != "DocMDP" && method != "FieldMDP") continue;
    // Only a numeric "P" counts, whatever its value; a certification
    // without one allows form filling, the file format's default, while a
    // field lock without one restricts nothing beyond its fields.
    const CPDF_Dictionary* params = ref->GetDict("TransformParams");
    const CPDF_Object* p = params ? params->GetElementValue("P") : nullptr;
    int counted = 3;
    if (p && p->IsNumber())
      counted = p->GetInteger();
    else if (method == "DocMDP")
      counted = 2;
    if (counted < level) level = counted;
  }
  return level;
}

int CheckSignatureByteRange(const CPDF_Parser& parser, const CPDF_Dictionary& value, SG_SignedRange* pRange) {
  const CPDF_Array* ranges = value.GetArray("ByteRange");
  if (!ranges || ranges->GetCount() != 4) return 0;
  FX_FILESIZE n[4];
  for (DWORD i = 0; i < 4; ++i)
    if (!Offset(*ranges, i, &n[i])) return 0;
  const std::span<const BYTE> file = parser.GetFileData();
  const FX_FILESIZE size = static_cast<FX_FILESIZE>(file.size());
  // [0, a) [b, e): each number within the file before any addition.
  if (n[0] != 0 || n[1] > size || n[2] > size || n[3] > size) return 0;
  const FX_FILESIZE a = n[1], b = n[2], e = n[2] + n[3];
  if (a <= 0 || b <= a || e > size || e <= b) return 0;
  if (!IsContentsString(file, a, b, value.GetString("Contents"))) return 0;
  bool revisionEnd = e == size;
  for (const CPDF_Revision& revision : parser.GetRevisions()) revisionEnd = revisionEnd || revision.endOffset == e;
  if (!revisionEnd) return 0;
  if (pRange) *pRange = {a, b, e};
  return 1;
}

namespace {

// The two signed pieces of a sound byte range and the signature value.
struct SG_SignedData {
  SG_SignedRange range;
  const BYTE* pieces[2] = {};
  DWORD sizes[2] = {};
  CFX_ByteString contents;
  const BYTE* sig() const { return reinterpret_cast<const BYTE*>(contents.c_str()); }
  DWORD sigSize() const { return static_cast<DWORD>(contents.GetLength()); }
  int Verify(ISG_SignatureHandler* handler, std::unique_ptr<CSG_PKIVerifyResult>* ppResult) {
    return handler->VerifyDetached(sig(), sigSize(), 2, pieces, sizes, ppResult);
  }
};

// False when the value is unsigned or its byte range is not sound.
bool ReadSignedData(const CPDF_Parser& parser, const CPDF_Dictionary& value, SG_SignedData* data) {
  if (!IsSignedValue(value) || !CheckSignatureByteRange(parser, value, &data->range)) return false;
  const std::span<const BYTE> file = parser.GetFileData();
  data->pieces[0] = file.data();
  data->pieces[1] = file.data() + data->range.b;
  data->sizes[0] = static_cast<DWORD>(data->range.a);
  data->sizes[1] = static_cast<DWORD>(data->range.e - data->range.b);
  data->contents = value.GetString("Contents");
  return true;
}

// An unknown format is tried as the two built-in ones: the one that takes
// it, or null.
ISG_SignatureHandler* TryBuiltinHandlers(CSG_SigHandlersMgr& handlers, SG_SignedData& data,
                                         std::unique_ptr<CSG_PKIVerifyResult>* ppResult) {
  for (const char* fallback : {"adbe.pkcs7.detached", "adbe.pkcs7.sha1"}) {
    ISG_SignatureHandler* tried = handlers.GetHandler(fallback);
    if (tried && data.Verify(tried, ppResult) == 0) return tried;
  }
  return nullptr;
}

}  // namespace

int VerifySignatureValue(const CPDF_Parser& parser, const CPDF_Dictionary& value, CSG_SigHandlersMgr& handlers,
                         std::unique_ptr<CSG_PKIVerifyResult>* ppResult, IReader_SignatureOutsideHandler* outside,
                         const CPDF_Parser* current) {
  std::unique_ptr<CSG_PKIVerifyResult> result;
  auto finish = [&](int status) {
    if (!result) {
      // No handler read the signature: it names no signer.
      result = std::make_unique<CSG_PKIVerifyResult>();
      result->signerFound = 0;
    }
    result->status = status;
    if (ppResult) *ppResult = std::move(result);
    return status;
  };
  SG_SignedData data;
  if (!ReadSignedData(parser, value, &data)) return finish(4);
  const std::span<const BYTE> file = parser.GetFileData();
  // The signed revision itself may hold an earlier signature followed by an
  // unsafe update; that outweighs every other outcome, a missing handler too.
  const bool leak = CheckRevisionUnsafe(&parser, file.data(), static_cast<size_t>(data.range.e)) == 1;
  const CFX_ByteString subFilter = value.GetString("SubFilter");
  ISG_SignatureHandler* handler = handlers.GetHandler(subFilter);
  int outcome = 1;
  if (!handler && outside) {
    // The outside handler takes only formats a registered handler knows.
    return finish(leak ? 6 : 3);
  }
  if (outside) {
    // The registered handler reads the certificates into the result; the
    // outside handler's answer over the joined bytes is the outcome.
    if (ISG_SignatureHandler* detached = handlers.GetHandler("adbe.pkcs7.detached"))
      data.Verify(detached, &result);
    std::vector<BYTE> joined(data.pieces[0], data.pieces[0] + data.sizes[0]);
    joined.insert(joined.end(), data.pieces[1], data.pieces[1] + data.sizes[1]);
    std::vector<BYTE> sig(data.sigSize());
    DWORD trimmed = data.sigSize();
    TrimSignaturePadding(data.sig(), data.sigSize(), sig.data(), &trimmed);
    outcome = outside->Verify(sig.data(), trimmed, joined.data(), static_cast<DWORD>(joined.size())) == 0 ? 0 : 1;
    if (result) result->failed = outcome;
  } else if (!handler) {
    handler = TryBuiltinHandlers(handlers, data, &result);
    if (!handler) {
      result.reset();
      return finish(leak ? 6 : 3);
    }
    outcome = 0;
  } else {
    outcome = data.Verify(handler, &result);
  }
  if (leak) return finish(6);
  if (outcome != 0) return finish(1);
  // Good: what later revisions changed decides.
  CSG_DMDetector detector(current ? current : &parser);
  switch (detector.Detect(value, data.range.e)) {
    case 2:
      return finish(5);
    case 3:
      return finish(1);
    case 4:
      return finish(4);
    default:
      return finish(0);
  }
}

int GetSigningTime(const CPDF_Dictionary& value, PDE_DateTime* pTime, int* pZone) {
  if (!value.KeyExist("M")) return 0;
  CFX_ByteString text = value.GetString("M");
  if (text.GetLength() < 2 || text[0] != 'D' || text[1] != ':') text = "D:" + text;
  const std::string date(text.c_str(), text.GetLength());
  // The decimal number at [from, from + count), 0 past the end; a leading
  // sign counts (the zone hours).
  auto number = [&](size_t from, size_t count) {
    if (from >= date.size()) return 0;
    return static_cast<int>(std::strtol(date.substr(from, count).c_str(), nullptr, 10));
  };
  if (pTime) {
    pTime->wYear = static_cast<uint16_t>(number(2, 4));
    pTime->wMonth = static_cast<uint16_t>(number(6, 2));
    pTime->wDay = static_cast<uint16_t>(number(8, 2));
    pTime->wHour = static_cast<uint16_t>(number(10, 2));
    pTime->wMinute = static_cast<uint16_t>(number(12, 2));
    pTime->wSecond = static_cast<uint16_t>(number(14, 2));
  }
  if (pZone) {
    const int hours = number(16, 3), minutes = number(20, 2);
    *pZone = static_cast<int>((static_cast<unsigned>(hours) << 16) | (static_cast<unsigned>(minutes) & 0xFFFF));
  }
  return 1;
}

int CheckPermsSignature(const CPDF_Parser& parser, const CPDF_Dictionary& value, CSG_SigHandlersMgr& handlers) {
  SG_SignedData data;
  if (!ReadSignedData(parser, value, &data)) return 0;
  if (ISG_SignatureHandler* handler = handlers.GetHandler(value.GetString("SubFilter")))
    return data.Verify(handler, nullptr) == 0 ? 1 : 0;
  return TryBuiltinHandlers(handlers, data, nullptr) ? 1 : 0;
}
