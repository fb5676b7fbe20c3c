#include "engine/pdf/CPDF_Parser.h"

#include "engine/pdf/CPDF_StandardCryptoHandler.h"
#include "engine/pdf/CPDF_StandardSecurityHandler.h"

#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/fx_mupdf_checkpoint.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/pdf_lenient_read.h"
#include "engine/pdf/pdf_object_numbers.h"
#include "engine/pdf/pdf_page_recovery.h"
#include "engine/pdf/pdf_wide_numbers.h"

using engine::detail::GetMuPDFContext;
using engine::detail::RecoverLostPages;

namespace {

bool IsSpace(BYTE c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == 0; }

// Position of needle in data[from, to), or npos.
size_t FindBytes(std::span<const BYTE> data, std::string_view needle, size_t from, size_t to) {
  if (to > data.size()) to = data.size();
  if (from >= to || needle.size() > to - from) return std::string_view::npos;
  std::string_view hay(reinterpret_cast<const char*>(data.data()) + from, to - from);
  size_t pos = hay.find(needle);
  return pos == std::string_view::npos ? pos : pos + from;
}

// The last position of needle in data, or npos. Looks for its first byte
// with memrchr: a file with no "startxref" is read to its start.
size_t ReverseFindBytes(std::span<const BYTE> data, std::string_view needle) {
  if (needle.empty() || needle.size() > data.size()) return std::string_view::npos;
  const BYTE* base = data.data();
  size_t end = data.size() - needle.size() + 1;  // candidates start before this
  while (end > 0) {
    const void* hit = memrchr(base, static_cast<unsigned char>(needle[0]), end);
    if (!hit) break;
    const size_t at = static_cast<size_t>(static_cast<const BYTE*>(hit) - base);
    if (std::memcmp(base + at, needle.data(), needle.size()) == 0) return at;
    end = at;
  }
  return std::string_view::npos;
}

// Reads a non-negative decimal number at pos (after white space); -1 when none.
int64_t ReadNumber(std::span<const BYTE> data, size_t pos) {
  while (pos < data.size() && IsSpace(data[pos])) ++pos;
  int64_t value = -1;
  while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9') {
    value = (value < 0 ? 0 : value) * 10 + (data[pos] - '0');
    if (value > (int64_t(1) << 40)) return -1;
    ++pos;
  }
  return value;
}

// The number after "/Key" within data[from, to); -1 when the key is missing.
int64_t FindKeyNumber(std::span<const BYTE> data, std::string_view key, size_t from, size_t to) {
  size_t at = from;
  while (true) {
    size_t pos = FindBytes(data, key, at, to);
    if (pos == std::string_view::npos) return -1;
    size_t after = pos + key.size();
    // "/Prev" must not match "/PrevXYZ".
    if (after < data.size() && (IsSpace(data[after]) || (data[after] >= '0' && data[after] <= '9')))
      return ReadNumber(data, after);
    at = after;
  }
}

// Same length as "/Encrypt", so that no offset moves.
constexpr char kLockedEncryptKey[] = "/FvCrypt";

bool StartsWithAt(std::span<const BYTE> data, size_t pos, std::string_view text) {
  return pos + text.size() <= data.size() && std::memcmp(data.data() + pos, text.data(), text.size()) == 0;
}

// Reads object num (errors are the repair's business) and returns the
// current number of objects. Free and absent entries are passed over: a
// table claiming millions of them costs a look at each, not a failed read.
// So is an object of a large object stream that lists it: its stream was
// read for the list, and the object is parsed when first asked for.
int PreloadObject(fz_context* ctx, pdf_document* doc, int num) {
  int len = 0;
  fz_var(len);
  fz_try(ctx) {
    len = pdf_xref_len(ctx, doc);
    pdf_xref_entry* entry = num < len ? pdf_get_xref_entry(ctx, doc, num) : nullptr;
    if (num < len && (!entry || entry->obj || (entry->type != 0 && entry->type != 'f')) &&
        !engine::detail::IsPackedObjectServed(ctx, doc, num))
      pdf_drop_obj(ctx, pdf_load_object(ctx, doc, num));
  }
  fz_catch(ctx) {}
  return len;
}

// Objects read between calls of a walk's `letGo` (which lets go of the
// file's pages read so far, when they are a mapped copy): a walk over every
// object of a large file would otherwise bring all of it into the process.
constexpr int kObjectsPerLetGo = 4096;

// Reads every object once; true when that repaired the file just now.
bool ReadEveryObjectOf(fz_context* ctx, pdf_document* doc, const std::function<void()>& letGo = {}) {
  const bool repairedBefore = pdf_was_repaired(ctx, doc) != 0;
  for (int num = 1; !pdf_was_repaired(ctx, doc); ++num) {
    if (num >= PreloadObject(ctx, doc, num)) break;
    if (letGo && num % kObjectsPerLetGo == 0) letGo();
  }
  // The rebuilt table may hold pages that the surviving page tree (or a lost
  // catalog) no longer reaches.
  if (pdf_was_repaired(ctx, doc)) RecoverLostPages(ctx, doc);
  return !repairedBefore && pdf_was_repaired(ctx, doc);
}

// Whether every object the table lists as in the file starts where the
// table says ("N G obj" there, after white space and comments), and none
// sits in an object stream: reading such an object never makes the backend
// repair the file.
bool TablePointsAtEveryObject(fz_context* ctx, pdf_document* doc, std::span<const BYTE> file,
                              const std::function<void()>& letGo = {}) {
  const size_t size = file.size();
  const BYTE* data = file.data();
  auto white = [](BYTE c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; };
  auto number = [&](size_t* pos, int64_t* value) {
    size_t p = *pos;
    int64_t v = 0;
    while (p < size && data[p] >= '0' && data[p] <= '9' && v < (int64_t{1} << 40)) v = v * 10 + (data[p++] - '0');
    if (p == *pos) return false;
    *pos = p;
    *value = v;
    return true;
  };
  bool ok = true;
  fz_var(ok);
  fz_try(ctx) {
    const int count = pdf_xref_len(ctx, doc);
    for (int num = 1; num < count && ok; ++num) {
      if (letGo && num % kObjectsPerLetGo == 0) letGo();
      pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
      if (!entry || entry->type == 0 || entry->type == 'f') continue;
      if (entry->type != 'n' || entry->ofs <= 0 || static_cast<uint64_t>(entry->ofs) >= size) {
        ok = false;
        break;
      }
      size_t p = static_cast<size_t>(entry->ofs);
      // White space and comments before the header, as the reader skips.
      while (p < size && (white(data[p]) || data[p] == '%')) {
        if (data[p] == '%') {
          while (p < size && data[p] != 10 && data[p] != 13) ++p;
        } else {
          ++p;
        }
      }
      int64_t n = -1;
      int64_t gen = -1;
      if (!number(&p, &n) || n != num || p >= size || !white(data[p])) {
        ok = false;
        break;
      }
      while (p < size && white(data[p])) ++p;
      if (!number(&p, &gen) || p >= size || !white(data[p])) {
        ok = false;
        break;
      }
      while (p < size && white(data[p])) ++p;
      ok = p + 3 <= size && std::memcmp(data + p, "obj", 3) == 0 &&
           (p + 3 == size || white(data[p + 3]) || std::strchr("<[(/%", data[p + 3]) != nullptr);
    }
  }
  fz_catch(ctx) { ok = false; }
  return ok;
}

// Whether the file's body holds an object that the table leaves out (its
// number beyond the table, in none of its sections, or given as free by a
// table longer than its /Size) and that something in the file refers to:
// a broken table another reader rebuilds from the body, which the backend
// only does when the table itself fails to read.
// Object headers are found as "N G obj" after white space; a reference as
// "N G R". Streams are not skipped: a header inside stream data needs a
// matching reference too. The headers come from the scan made as the file
// opened (`pHeaders`), or when that read other bytes, from `file` now.
bool BodyHasObjectsTheTableLeftOut(fz_context* ctx, pdf_document* doc, std::span<const BYTE> file,
                                   const std::vector<std::pair<uint32_t, uint32_t>>* pHeaders) {
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  int length = 0;
  // A table that lists more objects than its trailer's /Size says is
  // damaged: an entry of it that gives an object as free counts as left out
  // too (a page's font, say, that the body holds).
  bool sizeShort = false;
  fz_try(ctx) {
    length = pdf_xref_len(ctx, doc);
    const int declared = pdf_dict_get_int(ctx, pdf_trailer(ctx, doc), PDF_NAME(Size));
    sizeShort = declared > 0 && declared < length;
  }
  fz_catch(ctx) { return false; }
  std::vector<std::pair<uint32_t, uint32_t>> scanned;
  if (!pHeaders) {
    scanned = engine::detail::ScanFileObjects(file).headers;
    pHeaders = &scanned;
  }
  std::vector<std::pair<int64_t, int64_t>> missing;
  for (size_t k = 0; k < pHeaders->size() && missing.size() < 64; ++k) {
    const int64_t num = (*pHeaders)[k].first, gen = (*pHeaders)[k].second;
    bool listed = num < length;
    if (listed) {
      fz_try(ctx) {
        pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, static_cast<int>(num));
        listed = entry && entry->type != 0 && !(sizeShort && entry->type == 'f');
      }
      fz_catch(ctx) { listed = true; }
    }
    if (!listed) missing.emplace_back(num, gen);
  }
  for (const auto& [num, gen] : missing) {
    const std::string reference = std::to_string(num) + " " + std::to_string(gen) + " R";
    for (size_t at = bytes.find(reference); at != std::string_view::npos; at = bytes.find(reference, at + 1)) {
      const size_t end = at + reference.size();
      if ((at == 0 || !digit(bytes[at - 1])) && (end == bytes.size() || !std::isalnum(static_cast<unsigned char>(bytes[end]))))
        return true;
    }
  }
  return false;
}

// The hash of a password for revision 6 (the 2.B algorithm of ISO
// 32000-2): SHA-256 of the password, salt and user data, then at least 64
// rounds of AES-128 and SHA-256/384/512.
void HashR6(const unsigned char* password, size_t length, const unsigned char* salt,
            const unsigned char* udata, size_t udataLength, unsigned char out[32]) {
  unsigned char k[64];
  size_t kLength = 32;
  fz_sha256 sha;
  fz_sha256_init(&sha);
  fz_sha256_update(&sha, password, length);
  fz_sha256_update(&sha, salt, 8);
  fz_sha256_update(&sha, udata, udataLength);
  fz_sha256_final(&sha, k);
  std::vector<unsigned char> k1, e;
  for (int round = 0;; ++round) {
    k1.clear();
    for (int i = 0; i < 64; ++i) {
      k1.insert(k1.end(), password, password + length);
      k1.insert(k1.end(), k, k + kLength);
      k1.insert(k1.end(), udata, udata + udataLength);
    }
    e.resize(k1.size());
    fz_aes aes;
    fz_aes_setkey_enc(&aes, k, 128);
    unsigned char iv[16];
    std::memcpy(iv, k + 16, 16);
    fz_aes_crypt_cbc(&aes, FZ_AES_ENCRYPT, k1.size(), iv, k1.data(), e.data());
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i) sum += e[i];
    switch (sum % 3) {
      case 0:
        fz_sha256_init(&sha);
        fz_sha256_update(&sha, e.data(), e.size());
        fz_sha256_final(&sha, k);
        kLength = 32;
        break;
      case 1: {
        fz_sha384 sha384;
        fz_sha384_init(&sha384);
        fz_sha384_update(&sha384, e.data(), e.size());
        fz_sha384_final(&sha384, k);
        kLength = 48;
        break;
      }
      default: {
        fz_sha512 sha512;
        fz_sha512_init(&sha512);
        fz_sha512_update(&sha512, e.data(), e.size());
        fz_sha512_final(&sha512, k);
        kLength = 64;
        break;
      }
    }
    if (round >= 63 && e.back() <= round + 1 - 32) break;
  }
  std::memcpy(out, k, 32);
}

// Whether the empty password is the owner password of an AES-256 file
// (revision 5 or 6). The backend refuses an empty owner password unless the
// user password is empty too, though it has already made the file's key
// from it; other readers open such a file as its owner.
bool IsEmptyOwnerPassword(fz_context* ctx, pdf_document* doc) {
  const int revision = pdf_crypt_revision(ctx, doc->crypt);
  if (revision != 5 && revision != 6) return false;
  const unsigned char* o = pdf_crypt_owner_password(ctx, doc->crypt);
  const unsigned char* u = pdf_crypt_user_password(ctx, doc->crypt);
  if (!o || !u) return false;
  unsigned char hash[32];
  if (revision == 5) {
    fz_sha256 sha;
    fz_sha256_init(&sha);
    fz_sha256_update(&sha, o + 32, 8);
    fz_sha256_update(&sha, u, 48);
    fz_sha256_final(&sha, hash);
  } else {
    HashR6(nullptr, 0, o + 32, u, 48, hash);
  }
  return std::memcmp(hash, o, 32) == 0;
}

// The position after the dictionary that starts at pos ("<<"), skipping
// strings and comments; npos when it does not end.
size_t FindDictionaryEnd(std::span<const BYTE> data, size_t pos) {
  int depth = 0;
  size_t i = pos;
  const size_t n = data.size();
  while (i < n) {
    const BYTE c = data[i];
    if (c == '(') {
      int nesting = 1;
      ++i;
      while (i < n && nesting > 0) {
        if (data[i] == '\\') {
          i += 2;
          continue;
        }
        if (data[i] == '(') ++nesting;
        if (data[i] == ')') --nesting;
        ++i;
      }
      continue;
    }
    if (c == '%') {
      while (i < n && data[i] != '\r' && data[i] != '\n') ++i;
      continue;
    }
    if (c == '<') {
      if (i + 1 < n && data[i + 1] == '<') {
        ++depth;
        i += 2;
        continue;
      }
      while (i < n && data[i] != '>') ++i;
      ++i;
      continue;
    }
    if (c == '>' && i + 1 < n && data[i + 1] == '>') {
      i += 2;
      if (--depth == 0) return i;
      continue;
    }
    ++i;
  }
  return std::string_view::npos;
}

// The Encrypt dictionaries of the file: each [start, end) of a dictionary
// that a trailer's /Encrypt names directly or through an object that the
// probe (the file read without security) finds.
std::vector<std::pair<size_t, size_t>> FindEncryptDictionaries(std::span<const BYTE> data,
                                                               const CPDF_Parser* pProbe) {
  std::vector<std::pair<size_t, size_t>> found;
  const std::string_view key = "/Encrypt";
  auto add = [&](size_t start) {
    if (start >= data.size() || !StartsWithAt(data, start, "<<")) return;
    const size_t end = FindDictionaryEnd(data, start);
    if (end == std::string_view::npos) return;
    for (const auto& range : found)
      if (range.first == start) return;
    found.emplace_back(start, end);
  };
  for (size_t pos = 0; (pos = FindBytes(data, key, pos, data.size())) != std::string_view::npos; pos += key.size()) {
    size_t at = pos + key.size();
    if (at < data.size() && ((data[at] >= 'A' && data[at] <= 'Z') || (data[at] >= 'a' && data[at] <= 'z'))) continue;
    while (at < data.size() && IsSpace(data[at])) ++at;
    if (StartsWithAt(data, at, "<<")) {
      add(at);
      continue;
    }
    const int64_t num = ReadNumber(data, at);
    if (num <= 0 || num > 0x7FFFFFFF || !pProbe) continue;
    size_t obj = static_cast<size_t>(pProbe->GetObjectOffset(static_cast<DWORD>(num)));
    if (obj == 0 || obj >= data.size()) continue;
    const size_t header = FindBytes(data, "obj", obj, std::min(data.size(), obj + 32));
    if (header == std::string_view::npos) continue;
    size_t start = header + 3;
    while (start < data.size() && IsSpace(data[start])) ++start;
    add(start);
  }
  return found;
}

// Puts the file's own Encrypt dictionary (read by the probe) back where the
// backend sees the stand-in: the cached object, or the trailer's entry. The
// object is replaced in the cache only, so no update writes it again.
bool RestoreEncryptDict(fz_context* ctx, pdf_document* doc, CPDF_Dictionary* pProbeTrailer) {
  CPDF_Object* element = pProbeTrailer ? pProbeTrailer->GetElement(kLockedEncryptKey + 1) : nullptr;
  CPDF_Dictionary* original = pProbeTrailer ? pProbeTrailer->GetDict(kLockedEncryptKey + 1) : nullptr;
  if (!element || !original) return false;
  bool ok = false;
  pdf_obj* copy = nullptr;
  fz_var(ok);
  fz_var(copy);
  fz_try(ctx) {
    copy = engine::detail::ObjectToMuPDF(ctx, doc, original);
    pdf_obj* trailer = pdf_trailer(ctx, doc);
    pdf_obj* entry = pdf_dict_get(ctx, trailer, PDF_NAME(Encrypt));
    if (pdf_is_indirect(ctx, entry)) {
      const int num = pdf_to_num(ctx, entry);
      pdf_drop_obj(ctx, pdf_load_object(ctx, doc, num));
      pdf_xref_entry* xref = pdf_get_xref_entry(ctx, doc, num);
      if (xref && xref->obj) {
        pdf_set_obj_parent(ctx, copy, num);
        pdf_drop_obj(ctx, xref->obj);
        xref->obj = copy;
        copy = nullptr;
        ok = true;
      }
    } else if (pdf_is_dict(ctx, entry)) {
      pdf_dict_put(ctx, trailer, PDF_NAME(Encrypt), copy);
      ok = true;
    }
  }
  fz_always(ctx) { pdf_drop_obj(ctx, copy); }
  fz_catch(ctx) { ok = false; }
  return ok;
}

}  // namespace

namespace {

// One attempt of the backend at opening `source` into `pBackend`: a result
// code, the document on success.
DWORD OpenInBackend(fz_context* ctx, std::span<const BYTE> source, CPDF_DocumentBackend* pBackend) {
  fz_buffer* buf = nullptr;
  fz_stream* stm = nullptr;
  DWORD code = PDFPARSE_ERROR_SUCCESS;
  // What the open reads past damage is noted for the document it makes.
  engine::detail::BackendOpenScope opening;
  fz_var(buf);
  fz_var(stm);
  fz_var(code);
  fz_try(ctx) {
    buf = fz_new_buffer_from_shared_data(ctx, source.data(), source.size());
    // Read in small pieces, so that a long recording can be stopped or let
    // others at the document between them.
    stm = engine::detail::OpenCheckedBuffer(ctx, buf);
    pBackend->doc = pdf_open_document_with_stream(ctx, stm);
    opening.Opened(pBackend->doc);
  }
  fz_always(ctx) {
    fz_drop_stream(ctx, stm);
    fz_drop_buffer(ctx, buf);
  }
  fz_catch(ctx) {
    const char* message = fz_caught_message(ctx);
    const std::string_view text = message ? message : "";
    if (text.find("PubSec") != std::string_view::npos || text.find("adbe.pkcs7") != std::string_view::npos)
      code = PDFPARSE_ERROR_CERT;
    else if (text.find("encryption handler") != std::string_view::npos ||
             text.find("encryption version") != std::string_view::npos ||
             text.find("encryption method") != std::string_view::npos)
      code = PDFPARSE_ERROR_HANDLER;
    else
      code = PDFPARSE_ERROR_FORMAT;
  }
  if (code == PDFPARSE_ERROR_SUCCESS) engine::detail::ServePackedObjectsOnDemand(pBackend->doc);
  return code;
}

// From this size on a file is scanned while the backend opens it.
constexpr size_t kScanInBackgroundBytes = size_t(8) << 20;

// What the open does with the backend while a large file is scanned: it
// opens the file's own bytes (the scan only decides whether other bytes
// are read instead), and for a file without security makes the checks of
// the open that need no scan, as the open would make them in their order
// when the scan finds no objects the table left out: whether the table
// points at every object (or, for a file the backend rebuilt, reading every
// object), then the page tree's damage.
struct OpenedWhileScanning {
  std::unique_ptr<CPDF_DocumentBackend> backend;  // null: nothing opened
  DWORD code = PDFPARSE_ERROR_SUCCESS;
  bool checked = false;  // the checks below were made
  bool tablePointsAtEveryObject = false;
  bool everyObjectRead = false;
  bool treeChecked = false;
  bool mendablePageTree = false;
  bool repairedReadingTree = false;  // reading the page tree rebuilt the file
};

void OpenWhileScanning(fz_context* ctx, std::span<const BYTE> file, OpenedWhileScanning* pOut,
                       const std::function<void()>& letGo) {
  pOut->backend = std::make_unique<CPDF_DocumentBackend>();
  pOut->code = OpenInBackend(ctx, file, pOut->backend.get());
  pdf_document* doc = pOut->backend->doc;
  if (pOut->code != PDFPARSE_ERROR_SUCCESS || doc->crypt) return;
  fz_try(ctx) { pdf_count_pages(ctx, doc); }
  fz_catch(ctx) {}
  if (pdf_was_repaired(ctx, doc)) {
    ReadEveryObjectOf(ctx, doc, letGo);
    pOut->everyObjectRead = true;
  } else {
    pOut->tablePointsAtEveryObject = TablePointsAtEveryObject(ctx, doc, file, letGo);
    // Reading every object waits for the scan's check, which may rebuild
    // the table first.
    if (!pOut->tablePointsAtEveryObject) {
      pOut->checked = true;
      return;
    }
  }
  const bool repaired = pdf_was_repaired(ctx, doc) != 0;
  pOut->mendablePageTree = engine::detail::HasMendablePageTree(ctx, doc);
  pOut->treeChecked = true;
  pOut->repairedReadingTree = !repaired && pdf_was_repaired(ctx, doc);
  pOut->checked = true;
}

// Files from this size on get memory of their own, in large pages.
constexpr size_t kOwnMemoryBytes = size_t(8) << 20;
constexpr size_t kLargePage = size_t(2) << 20;

size_t OwnMemoryLength(size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

}  // namespace

void* CPDF_Parser::AllocateFileBytes(size_t bytes) {
  if (bytes < kOwnMemoryBytes) return ::operator new(bytes);
  if (bytes > SIZE_MAX - 2 * kLargePage) throw std::bad_alloc();
  // Mapped with a large page to spare, so that the memory can start at a
  // large page's boundary.
  const size_t length = OwnMemoryLength(bytes);
  void* mapped = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
  if (aligned > start) munmap(mapped, aligned - start);
  munmap(reinterpret_cast<void*>(aligned + length), kLargePage - (aligned - start));
  void* p = reinterpret_cast<void*>(aligned);
  madvise(p, length, MADV_HUGEPAGE);  // a hint: without it, small pages
  return p;
}

void CPDF_Parser::FreeFileBytes(void* p, size_t bytes) noexcept {
  if (!p) return;
  if (bytes < kOwnMemoryBytes) {
    ::operator delete(p);
    return;
  }
  munmap(p, OwnMemoryLength(bytes));
}

CPDF_Parser::CPDF_Parser() = default;

CPDF_Parser::~CPDF_Parser() { CloseParser(); }

void CPDF_Parser::CloseParser(BOOL) {
  m_pDocument.reset();
  m_pLockedProbe.reset();
  m_pPubKeyHandler.reset();
  if (!m_StandInData.empty()) {
    std::fill(m_StandInData.begin(), m_StandInData.end(), 0);
    m_StandInData.clear();
    m_StandInData.shrink_to_fit();
  }
  m_bOwner = m_bUser = m_bXRefStream = m_bRepaired = false;
  m_FileVersion = 0;
  m_Revisions.clear();
}

void CPDF_Parser::ResetFileData() {
  m_FileData = {};
  m_ReadBuffer.clear();
  m_ReadBuffer.shrink_to_fit();
  m_Snapshot.Reset();
}

DWORD CPDF_Parser::ParseSnapshot() {
  m_FileData = std::span<const BYTE>(m_Snapshot.data(), m_Snapshot.size());
  const DWORD code = ParseData();
  // What the open read stays in the file cache, not in the process.
  ForgetReadFileBytes();
  return code;
}

DWORD CPDF_Parser::StartParse(const char* filename, BOOL) {
  CloseParser();
  ResetFileData();
  m_FilePath = filename ? filename : "";
  if (!filename || !*filename) return PDFPARSE_ERROR_FILE;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(filename, ec)) return PDFPARSE_ERROR_FILE;
  // The file is read whole, into a buffer that is not cleared first (a
  // large file into a private copy, see FileSnapshot): the document keeps
  // the bytes it opened, whatever another program later does to the file
  // (a build that rewrites it in place, a copy over it, a cut).
  std::ifstream in(filename, std::ios::binary);
  if (!in) return PDFPARSE_ERROR_FILE;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return PDFPARSE_ERROR_FILE;
  in.seekg(0, std::ios::beg);
  if (static_cast<size_t>(size) >= kOwnMemoryBytes &&
      m_Snapshot.Take(static_cast<uint64_t>(size), [&](unsigned char* buffer, uint64_t offset, size_t count) {
        in.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count)));
      }))
    return ParseSnapshot();
  in.clear();
  in.seekg(0, std::ios::beg);
  try {
    m_ReadBuffer.resize(static_cast<size_t>(size));
  } catch (const std::exception&) {
    ResetFileData();
    return PDFPARSE_ERROR_FILE;
  }
  if (size > 0 && !in.read(reinterpret_cast<char*>(m_ReadBuffer.data()), size)) {
    ResetFileData();
    return PDFPARSE_ERROR_FILE;
  }
  m_FileData = m_ReadBuffer;
  return ParseData();
}

DWORD CPDF_Parser::StartParse(IFX_FileRead* pFileAccess, BOOL, BOOL bOwnFileRead) {
  CloseParser();
  ResetFileData();
  m_FilePath.Empty();
  if (!pFileAccess) return PDFPARSE_ERROR_FILE;
  FX_FILESIZE size = pFileAccess->GetSize();
  bool ok = size >= 0;
  // A large file goes into a private copy, read in pieces (a claim larger
  // than what the reader delivers fails at the first piece it cannot give).
  if (ok && static_cast<uint64_t>(size) >= kOwnMemoryBytes &&
      m_Snapshot.Take(static_cast<uint64_t>(size), [&](unsigned char* buffer, uint64_t offset, size_t count) {
        return pFileAccess->ReadBlock(buffer, static_cast<FX_FILESIZE>(offset), count) != 0;
      })) {
    if (bOwnFileRead) pFileAccess->Release();
    return ParseSnapshot();
  }
  if (ok) {
    // The size is only the reader's claim: read in growing pieces so memory
    // follows the bytes actually delivered, and fail at the first piece the
    // reader cannot give. A claimed size up to 1 GiB is reserved first, so
    // the buffer does not grow by copies to twice the file (pages of the
    // reserve that no piece reaches are never touched, so cost nothing if
    // the claim was wrong); a larger claim, or one the allocator refuses,
    // grows as read, and no request of the claimed size is ever made.
    constexpr FX_FILESIZE kFirstPiece = 64 * 1024;
    constexpr FX_FILESIZE kMaxPiece = 16 * 1024 * 1024;
    constexpr FX_FILESIZE kMaxReserve = FX_FILESIZE(1) << 30;
    FX_FILESIZE piece = kFirstPiece;
    if (size <= kMaxReserve) {
      try {
        m_ReadBuffer.reserve(static_cast<size_t>(size));
      } catch (const std::exception&) {
      }
    }
    try {
      for (FX_FILESIZE offset = 0; ok && offset < size;) {
        FX_FILESIZE n = std::min(piece, size - offset);
        size_t have = m_ReadBuffer.size();
        m_ReadBuffer.resize(have + static_cast<size_t>(n));
        ok = pFileAccess->ReadBlock(m_ReadBuffer.data() + have, offset, static_cast<size_t>(n));
        offset += n;
        piece = std::min(piece * 2, kMaxPiece);
      }
    } catch (const std::exception&) {
      ok = false;
    }
    if (!ok) ResetFileData();
  }
  if (bOwnFileRead) pFileAccess->Release();
  if (!ok) return PDFPARSE_ERROR_FILE;
  m_FileData = m_ReadBuffer;
  return ParseData();
}

DWORD CPDF_Parser::StartParse(const BYTE* pData, size_t size) {
  CloseParser();
  m_FilePath.Empty();
  ResetFileData();
  if (!pData && size) return PDFPARSE_ERROR_FILE;
  m_ReadBuffer.assign(pData, pData + size);
  m_FileData = m_ReadBuffer;
  return ParseData();
}

DWORD CPDF_Parser::ParseData() {
  try {
    return ParseDataImpl();
  } catch (const std::exception&) {  // out of memory while converting objects
    m_pDocument.reset();
    return PDFPARSE_ERROR_FORMAT;
  }
}

DWORD CPDF_Parser::ParseDataImpl() {
  if (m_FileData.empty()) return PDFPARSE_ERROR_FORMAT;
  fz_context* ctx = GetMuPDFContext();
  if (!ctx) return PDFPARSE_ERROR_FILE;
  auto backend = std::make_unique<CPDF_DocumentBackend>();
  DWORD code = PDFPARSE_ERROR_SUCCESS;
  // A table as long as a far object number would take the backend hundreds
  // of MB to make and clear: such a file is read from a renumbered copy,
  // which becomes (or replaces) the stand-in the backend reads.
  // One pass over the bytes serves the checks of the open that look at the
  // whole file: far numbers (read in full only when the pass finds a
  // possible one), the object headers of the body and where wide integers
  // can stand. A large file is scanned while the backend opens it and makes
  // the checks that need no scan (see OpenedWhileScanning).
  const bool scannedFileData = m_StandInData.empty();
  // Passes over a mapped copy let go of its pages as they go: all of a large
  // file would otherwise be in the process at once. Those that read the
  // bytes in order say which they have read; walks by object number let
  // go of all now and then.
  auto forgetting = [this](std::span<const BYTE> bytes) -> engine::detail::ScanReadNotice {
    if (!m_Snapshot.data() || bytes.data() != m_Snapshot.data()) return {};
    return [this](size_t begin, size_t end) { m_Snapshot.Forget(begin, end); };
  };
  std::function<void()> letGo;
  if (m_Snapshot.data() && m_FileData.data() == m_Snapshot.data()) letGo = [this] { m_Snapshot.Forget(); };
  OpenedWhileScanning early;
  std::unique_ptr<engine::detail::FileObjectScan> scan;
  {
    const std::span<const BYTE> scanned = scannedFileData ? m_FileData : GetBackendFileData();
    const engine::detail::ScanReadNotice read = forgetting(scanned);
    std::unique_ptr<engine::detail::FileObjectScanInBackground> background;
    if (scannedFileData && !m_bProbeOnly && !m_pPubKeyHandler && m_FileData.size() >= kScanInBackgroundBytes)
      background = std::make_unique<engine::detail::FileObjectScanInBackground>(m_FileData, read);
    if (background && background->IsRunning()) OpenWhileScanning(ctx, m_FileData, &early, letGo);
    scan = std::make_unique<engine::detail::FileObjectScan>(background ? background->Wait()
                                                                       : engine::detail::ScanFileObjects(scanned, read));
  }
  bool renumbered = false;
  // Whether every far header was renumbered, also those in strings: the
  // backend's rebuild of a damaged file may read those as tokens.
  bool everyHeader = false;
  const size_t bound = engine::detail::ObjectNumberBound(GetBackendFileData().size());
  if (scan->mayClaimFarNumbers) {
    std::vector<BYTE> copy;
    renumbered = engine::detail::RenumberFarObjects(GetBackendFileData(), &copy);
    // A file whose startxref leads to no sound table is rebuilt: far
    // headers in its strings count too.
    if (!renumbered && !engine::detail::StartxrefLeadsToSoundTable(GetBackendFileData()))
      renumbered = engine::detail::RenumberFarObjects(GetBackendFileData(), &copy, true);
    if (renumbered) m_StandInData.swap(copy);
    everyHeader = renumbered;
  }
  // The backend read other bytes than those it opened meanwhile.
  if (renumbered) early = OpenedWhileScanning();
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 0 && early.backend) {
      backend = std::move(early.backend);
      code = early.code;
    } else {
      code = OpenInBackend(ctx, GetBackendFileData(), backend.get());
    }
    // A table past the bound all the same (a far claim that only a rebuild
    // of the file finds): the file is read again with every far header
    // renumbered, instead of walking a table of millions of absent objects.
    if (code != PDFPARSE_ERROR_SUCCESS || everyHeader || !scannedFileData) break;
    int length = 0;
    fz_try(ctx) { length = pdf_xref_len(ctx, backend->doc); }
    fz_catch(ctx) {}
    if (static_cast<size_t>(std::max(length, 0)) <= bound) break;
    std::vector<BYTE> copy;
    if (!engine::detail::RenumberFarObjects(m_FileData, &copy, true)) break;
    engine::detail::ForgetReadPastDamage(backend->doc);
    engine::detail::ForgetPackedObjects(backend->doc);
    pdf_drop_document(ctx, backend->doc);
    backend->doc = nullptr;
    m_StandInData.swap(copy);
    renumbered = everyHeader = true;
    early = OpenedWhileScanning();
  }
  if (code != PDFPARSE_ERROR_SUCCESS) {
    if (code != PDFPARSE_ERROR_FORMAT) ReadSecurityOfLockedFile();
    // Certificate security opens through a stand-in for the standard
    // handler when a Recipients envelope opens for this user.
    if (code == PDFPARSE_ERROR_CERT && !m_pPubKeyHandler && PreparePubKeySecurity()) return ParseDataImpl();
    return code;
  }
  pdf_document* doc = backend->doc;
  // The backend opened again, as the first attempt opened it (a check made
  // while the file was scanned came before another that must come first).
  auto reopen = [&] {
    engine::detail::ForgetReadPastDamage(backend->doc);
    engine::detail::ForgetPackedObjects(backend->doc);
    pdf_drop_document(ctx, backend->doc);
    backend->doc = nullptr;
    if (OpenInBackend(ctx, GetBackendFileData(), backend.get()) != PDFPARSE_ERROR_SUCCESS) return false;
    doc = backend->doc;
    fz_try(ctx) { pdf_count_pages(ctx, doc); }
    fz_catch(ctx) {}
    return true;
  };
  if (m_pPubKeyHandler) {
    int auth = 0;
    fz_var(auth);
    fz_try(ctx) { auth = doc->crypt ? pdf_authenticate_password(ctx, doc, "") : 0; }
    fz_catch(ctx) { auth = 0; }
    const std::vector<BYTE>& key = m_pPubKeyHandler->GetFileKey();
    unsigned char* backendKey = doc->crypt ? pdf_crypt_key(ctx, doc->crypt) : nullptr;
    if (!backendKey) return PDFPARSE_ERROR_CERT;
    if (!m_pPubKeyHandler->StandInYieldsKey()) {
      // The key goes in by hand; whatever was read with the wrong one is
      // dropped and read again.
      std::memcpy(backendKey, key.data(), key.size());
      fz_try(ctx) { pdf_clear_xref(ctx, doc); }
      fz_catch(ctx) {}
    } else if (!auth || std::memcmp(backendKey, key.data(), key.size()) != 0) {
      return PDFPARSE_ERROR_CERT;
    }
    if (!m_pLockedProbe || !RestoreEncryptDict(ctx, doc, m_pLockedProbe->GetTrailer())) return PDFPARSE_ERROR_CERT;
    m_pLockedProbe.reset();
    m_bUser = true;
    m_bOwner = false;
  } else if (doc->crypt) {
    int auth = 0;
    fz_var(auth);
    fz_try(ctx) { auth = pdf_authenticate_password(ctx, doc, m_Password.c_str()); }
    fz_catch(ctx) { auth = 0; }
    // The empty password tried as the user's, then as the owner's.
    if (auth == 0 && m_Password.IsEmpty() && IsEmptyOwnerPassword(ctx, doc)) auth = 4;
    if (auth == 0) {
      ReadSecurityOfLockedFile();
      return PDFPARSE_ERROR_PASSWORD;
    }
    m_bUser = (auth & 2) != 0;
    m_bOwner = (auth & 4) != 0;
  } else {
    m_bUser = m_bOwner = true;
  }
  m_FileVersion = doc->version;
  // The reads below (the page tree, whole object streams, every object of
  // some files) are the backend's alone and wait for no other thread: the
  // allocation lock is taken once for them rather than at each of their
  // millions of allocations.
  std::optional<engine::detail::ScopedAllocationLockHold> hold;
  hold.emplace();
  // (Counted already by the open made while the file was scanned.)
  if (!early.checked) {
    fz_try(ctx) { pdf_count_pages(ctx, doc); }
    fz_catch(ctx) {}
  }
  // A file needing repair is repaired before anything is changed: a repair
  // rebuilds the backend's objects from the file and would drop changes
  // made before it. A file whose table points at the start of every object
  // it lists is read as its objects are needed, and whole before the first
  // change (ReadEveryObject); any other file is read whole now, which
  // repairs it if it must be.
  m_bEveryObjectRead = false;
  const std::span<const BYTE> source = renumbered ? std::span<const BYTE>(m_StandInData) : m_FileData;
  // What was found while the file was scanned stands when the backend was
  // left as these steps in their order leave it.
  bool useEarly = early.checked;
  // An object the table left out, though the file holds it and refers to
  // it (a font a page needs, say): the table is rebuilt from the body, as
  // the backend's repair of a table that fails to read does.
  if (useEarly && early.repairedReadingTree) {
    // The repair came before the scan's check could: opened again, checked in order.
    useEarly = false;
    if (!reopen()) return PDFPARSE_ERROR_FORMAT;
  }
  if (!m_bProbeOnly && !pdf_was_repaired(ctx, doc) &&
      BodyHasObjectsTheTableLeftOut(ctx, doc, source, scannedFileData && !renumbered ? &scan->headers : nullptr)) {
    // The page tree was read before this repair: opened again.
    if (useEarly && early.treeChecked) {
      if (!reopen()) return PDFPARSE_ERROR_FORMAT;
    }
    useEarly = false;
    fz_try(ctx) { pdf_repair_xref(ctx, doc); }
    fz_catch(ctx) {}
  }
  if (!m_bProbeOnly &&
      (pdf_was_repaired(ctx, doc) || !(useEarly ? early.tablePointsAtEveryObject : TablePointsAtEveryObject(ctx, doc, source, letGo)))) {
    if (!useEarly || !early.everyObjectRead) ReadEveryObjectOf(ctx, doc, letGo);
    m_bEveryObjectRead = true;
  }
  // A page tree damaged in ways other readers read past (a page given as
  // a dictionary in a node's kids, kids that are one reference, a page
  // typed as a node) is mended, so that the document and what it saves
  // have the pages those readers show. The file is read whole first, as
  // before any change.
  if (!m_bProbeOnly &&
      (useEarly && early.treeChecked ? early.mendablePageTree : engine::detail::HasMendablePageTree(ctx, doc))) {
    if (!m_bEveryObjectRead) ReadEveryObjectOf(ctx, doc, letGo);
    m_bEveryObjectRead = true;
    engine::detail::MendPageTree(ctx, doc);
  }
  // Integers beyond 32 bits, which the backend read cut, as the file has them.
  // (The walk reads every object's dictionary part when the scan's runs
  // cannot be used.)
  if (!m_bProbeOnly)
    engine::detail::RestoreWideIntegers(ctx, doc, source, scannedFileData && !renumbered ? &scan->wideDigitRuns : nullptr,
                                        forgetting(source));
  hold.reset();
  m_pDocument = std::make_unique<CPDF_Document>();
  m_pDocument->AttachBackend(std::move(backend), this);
  // An update would follow bytes that number objects otherwise.
  if (renumbered) m_pDocument->BlockIncrementalSaves();
  // A probe only looks at the security of a locked file, whose catalog may
  // sit in an object stream it cannot decrypt.
  if (!m_pDocument->GetRoot() && !m_bProbeOnly) {
    m_pDocument.reset();
    return PDFPARSE_ERROR_FORMAT;
  }
  m_bRepaired = pdf_was_repaired(ctx, doc) != 0;
  // (The scan of the file's bytes found their last "startxref".)
  ScanRevisions(scannedFileData ? scan->lastStartxref : kUnknownPosition);
  m_bXRefStream = !m_Revisions.empty() ? m_Revisions.front().bXRefStream != 0 : doc->has_xref_streams != 0;
  return PDFPARSE_ERROR_SUCCESS;
}

// A file that cannot be opened for its security still tells which security
// it has: a copy whose trailer key is renamed opens without decryption, and
// its Encrypt dictionary is read from there.
void CPDF_Parser::ReadSecurityOfLockedFile() {
  m_pLockedProbe.reset();
  std::vector<BYTE> copy(m_FileData.begin(), m_FileData.end());
  const std::string_view key = "/Encrypt";
  for (size_t pos = 0; (pos = FindBytes(copy, key, pos, copy.size())) != std::string_view::npos; pos += key.size()) {
    size_t after = pos + key.size();
    if (after < copy.size() && ((copy[after] >= 'A' && copy[after] <= 'Z') || (copy[after] >= 'a' && copy[after] <= 'z')))
      continue;  // a longer name such as /EncryptMetadata
    std::memcpy(copy.data() + pos, kLockedEncryptKey, key.size());
  }
  auto probe = std::make_unique<CPDF_Parser>();
  probe->m_bProbeOnly = true;
  if (probe->StartParse(copy.data(), copy.size()) == PDFPARSE_ERROR_SUCCESS) m_pLockedProbe = std::move(probe);
}

// Certificate security: the file key from the Recipients envelope this
// user opens, and a copy of the file with a stand-in dictionary of the same
// length in place of each Encrypt dictionary.
bool CPDF_Parser::PreparePubKeySecurity() {
  PDF_CertDecryptProc proc = m_CertDecryptProc ? m_CertDecryptProc : CPDF_PubKeySecurityHandler::GetDecryptProc();
  CPDF_Dictionary* pEncrypt = GetEncryptDict();
  if (!proc || !pEncrypt || !m_pLockedProbe) return false;
  auto handler = std::make_unique<CPDF_PubKeySecurityHandler>();
  if (!handler->OnInit(pEncrypt, proc)) return false;
  const auto ranges = FindEncryptDictionaries(m_FileData, m_pLockedProbe.get());
  if (ranges.empty()) return false;
  std::vector<BYTE> standIn(m_FileData.begin(), m_FileData.end());
  for (const auto& range : ranges) {
    const CFX_ByteString dict = handler->MakeStandardStandIn(range.second - range.first);
    if (dict.IsEmpty()) return false;
    std::memcpy(standIn.data() + range.first, dict.c_str(), static_cast<size_t>(dict.GetLength()));
  }
  m_StandInData.swap(standIn);
  m_pPubKeyHandler = std::move(handler);
  return true;
}

void CPDF_Parser::ScanRevisions(size_t lastStartxref) {
  m_Revisions.clear();
  size_t pos = lastStartxref != kUnknownPosition ? lastStartxref : ReverseFindBytes(m_FileData, "startxref");
  if (pos == std::string_view::npos) return;
  int64_t offset = ReadNumber(m_FileData, pos + 9);
  std::set<int64_t> seen;
  while (offset > 0 && static_cast<size_t>(offset) < m_FileData.size() && seen.insert(offset).second &&
         m_Revisions.size() < 10000) {
    CPDF_Revision rev;
    rev.xrefOffset = offset;
    size_t at = static_cast<size_t>(offset);
    while (at < m_FileData.size() && IsSpace(m_FileData[at])) ++at;
    int64_t prev = -1;
    size_t sectionEnd;
    if (StartsWithAt(m_FileData, at, "xref")) {
      size_t trailer = FindBytes(m_FileData, "trailer", at, m_FileData.size());
      if (trailer == std::string_view::npos) break;
      size_t end = FindBytes(m_FileData, "startxref", trailer, m_FileData.size());
      if (end == std::string_view::npos) end = m_FileData.size();
      prev = FindKeyNumber(m_FileData, "/Prev", trailer, end);
      sectionEnd = end;
    } else {
      size_t stream = FindBytes(m_FileData, "stream", at, m_FileData.size());
      if (stream == std::string_view::npos || !StartsWithAt(m_FileData, at, "") ||
          FindBytes(m_FileData, "/XRef", at, stream) == std::string_view::npos)
        break;
      rev.bXRefStream = TRUE;
      prev = FindKeyNumber(m_FileData, "/Prev", at, stream);
      sectionEnd = stream;
    }
    size_t eof = FindBytes(m_FileData, "%%EOF", sectionEnd, m_FileData.size());
    if (eof == std::string_view::npos) {
      rev.endOffset = static_cast<FX_FILESIZE>(m_FileData.size());
    } else {
      size_t end = eof + 5;
      if (end < m_FileData.size() && m_FileData[end] == '\r') ++end;
      if (end < m_FileData.size() && m_FileData[end] == '\n') ++end;
      rev.endOffset = static_cast<FX_FILESIZE>(end);
    }
    m_Revisions.push_back(rev);
    offset = prev;
  }
}

CPDF_Dictionary* CPDF_Parser::GetTrailer() const { return m_pDocument ? m_pDocument->GetTrailer() : nullptr; }

CPDF_Dictionary* CPDF_Parser::GetEncryptDict() const {
  if (!m_pDocument && m_pLockedProbe) {
    CPDF_Dictionary* trailer = m_pLockedProbe->GetTrailer();
    return trailer ? trailer->GetDict(kLockedEncryptKey + 1) : nullptr;
  }
  CPDF_Dictionary* trailer = GetTrailer();
  return trailer ? trailer->GetDict("Encrypt") : nullptr;
}

CPDF_Array* CPDF_Parser::GetIDArray() const {
  CPDF_Dictionary* trailer = GetTrailer();
  return trailer ? trailer->GetArray("ID") : nullptr;
}

CPDF_Dictionary* CPDF_Parser::GetWrapperDict() const {
  CPDF_Dictionary* trailer = GetTrailer();
  return trailer ? trailer->GetDict("Wrapper") : nullptr;
}

DWORD CPDF_Parser::GetRootObjNum() const { return m_pDocument ? m_pDocument->GetRootObjNum() : 0; }
DWORD CPDF_Parser::GetInfoObjNum() const { return m_pDocument ? m_pDocument->GetInfoObjNum() : 0; }
DWORD CPDF_Parser::GetLastObjNum() const { return m_pDocument ? m_pDocument->GetLastObjNum() : 0; }

FX_FILESIZE CPDF_Parser::GetObjectOffset(DWORD objnum) const {
  pdf_document* doc = engine::detail::BackendOf(m_pDocument.get());
  if (!doc) return 0;
  fz_context* ctx = GetMuPDFContext();
  FX_FILESIZE offset = 0;
  std::lock_guard<CPDF_DocumentMutex> lock(m_pDocument->GetMutex());
  fz_try(ctx) {
    if (objnum > 0 && static_cast<int>(objnum) < pdf_xref_len(ctx, doc)) {
      pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, static_cast<int>(objnum));
      if (entry && entry->type == 'n') offset = entry->ofs;
    }
  }
  fz_catch(ctx) { offset = 0; }
  return offset;
}

int CPDF_Parser::GetObjectType(DWORD objnum) const {
  pdf_document* doc = engine::detail::BackendOf(m_pDocument.get());
  if (!doc) return -1;
  fz_context* ctx = GetMuPDFContext();
  int type = -1;
  std::lock_guard<CPDF_DocumentMutex> lock(m_pDocument->GetMutex());
  fz_try(ctx) {
    if (objnum > 0 && static_cast<int>(objnum) < pdf_xref_len(ctx, doc)) {
      pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, static_cast<int>(objnum));
      if (entry && entry->type == 'n') type = 0;
      if (entry && entry->type == 'o') type = 1;
    }
  }
  fz_catch(ctx) { type = -1; }
  return type;
}

BOOL CPDF_Parser::IsEncrypted() const {
  pdf_document* doc = engine::detail::BackendOf(m_pDocument.get());
  return doc && doc->crypt;
}

CFX_ByteString CPDF_Parser::GetSecurityFilter() const {
  CPDF_Dictionary* encrypt = GetEncryptDict();
  return encrypt ? encrypt->GetString("Filter") : CFX_ByteString();
}

int CPDF_Parser::GetSecurityVersion() const {
  pdf_document* doc = engine::detail::BackendOf(m_pDocument.get());
  return doc && doc->crypt ? pdf_crypt_version(GetMuPDFContext(), doc->crypt) : 0;
}

int CPDF_Parser::GetSecurityRevision() const {
  if (m_pPubKeyHandler) {  // the backend holds the stand-in's revision
    CPDF_Dictionary* encrypt = GetEncryptDict();
    return encrypt ? encrypt->GetInteger("R") : 0;
  }
  pdf_document* doc = engine::detail::BackendOf(m_pDocument.get());
  return doc && doc->crypt ? pdf_crypt_revision(GetMuPDFContext(), doc->crypt) : 0;
}

CFX_ByteString CPDF_Parser::GetCipherName() const {
  pdf_document* doc = engine::detail::BackendOf(m_pDocument.get());
  if (!doc || !doc->crypt) return CFX_ByteString();
  const char* method = pdf_crypt_method(GetMuPDFContext(), doc->crypt);
  return method ? CFX_ByteString(method) : CFX_ByteString();
}

int CPDF_Parser::GetKeyLength() const {
  pdf_document* doc = engine::detail::BackendOf(m_pDocument.get());
  return doc && doc->crypt ? pdf_crypt_length(GetMuPDFContext(), doc->crypt) : 0;
}

DWORD CPDF_Parser::GetPermissions(BOOL) const {
  pdf_document* doc = engine::detail::BackendOf(m_pDocument.get());
  if (!doc || !doc->crypt || m_bOwner) return 0xFFFFFFFF;
  return static_cast<DWORD>(pdf_crypt_permissions(GetMuPDFContext(), doc->crypt));
}

BOOL CPDF_Parser::IsMetadataEncrypted() const {
  pdf_document* doc = engine::detail::BackendOf(m_pDocument.get());
  return doc && doc->crypt ? pdf_crypt_encrypt_metadata(GetMuPDFContext(), doc->crypt) : FALSE;
}

BOOL CPDF_Parser::GetCryptInfo(int* pCipher, std::vector<BYTE>* pKey, int* pKeyLen) const {
  pdf_document* doc = engine::detail::BackendOf(m_pDocument.get());
  if (!doc || !doc->crypt) return FALSE;
  fz_context* ctx = GetMuPDFContext();
  const CFX_ByteString method = GetCipherName();
  const int cipher = method == "RC4" ? FXCIPHER_RC4 : method == "AES" ? FXCIPHER_AES : FXCIPHER_NONE;
  const int bytes = pdf_crypt_length(ctx, doc->crypt) / 8;
  if (pCipher) *pCipher = cipher;
  if (pKeyLen) *pKeyLen = bytes;
  if (pKey) {
    const unsigned char* key = pdf_crypt_key(ctx, doc->crypt);
    if (key && bytes > 0)
      pKey->assign(key, key + bytes);
    else
      pKey->clear();
  }
  return TRUE;
}

namespace {

CFX_ByteString FirstIdString(CPDF_Array* ids) {
  return ids ? ids->GetString(0) : CFX_ByteString();
}

}  // namespace

BOOL CPDF_Parser::CheckPassword(const CFX_ByteString& password, BOOL bOwner) const {
  return CPDF_StandardSecurityHandler::CheckPassword(GetEncryptDict(), FirstIdString(GetIDArray()), password,
                                                     bOwner);
}

CFX_ByteString CPDF_Parser::GetUserPasswordFromOwner(const CFX_ByteString& ownerPassword) const {
  CPDF_Dictionary* encrypt = GetEncryptDict();
  if (!encrypt || encrypt->GetString("Filter") != "Standard") return CFX_ByteString();
  return CPDF_StandardSecurityHandler::GetUserPasswordFromOwner(encrypt, ownerPassword);
}

void CPDF_Parser::ReadEveryObject() {
  if (m_bEveryObjectRead || !m_pDocument || !m_pDocument->GetBackend()) return;
  m_bEveryObjectRead = true;
  fz_context* ctx = GetMuPDFContext();
  pdf_document* doc = m_pDocument->GetBackend()->doc;
  if (ctx && doc && ReadEveryObjectOf(ctx, doc)) m_pDocument->ResetPageList();
}

BOOL CPDF_Parser::IsRepaired() const {
  if (IsRebuilt()) return TRUE;
  // (Also an object read past damage the backend refused, at any time.)
  return engine::detail::WasReadPastDamage(engine::detail::BackendOf(m_pDocument.get()));
}

BOOL CPDF_Parser::IsRebuilt() const {
  pdf_document* doc = engine::detail::BackendOf(m_pDocument.get());
  if (!doc) return m_bRepaired;
  return m_bRepaired || pdf_was_repaired(GetMuPDFContext(), doc) != 0;
}
