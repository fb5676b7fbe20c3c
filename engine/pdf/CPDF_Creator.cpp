#include "engine/pdf/CPDF_Creator.h"

#include "engine/pdf/CPDF_StandardProgressiveEncryptHandler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_StandardCryptoHandler.h"
#include "engine/pdf/CPDF_StandardSecurityHandler.h"
#include "engine/core/fx_crypt.h"
#include "engine/core/fx_file_replace.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/pdf_object_text.h"
#include "engine/pdf/pdf_file_rewriter.h"
#include "engine/pdf/pdf_signature_dict.h"
#include "engine/pdf/pdf_spilled_objects.h"
#include "engine/pdf/pdf_object_numbers.h"
#include "engine/pdf/pdf_wide_numbers.h"

using engine::detail::GetMuPDFContext;

namespace {

// Bytes handed to the output between pause checks.
constexpr size_t kChunk = 256 * 1024;

class FdWriter : public IFX_StreamWrite {
 public:
  explicit FdWriter(int fd) : m_fd(fd) {}
  BOOL WriteBlock(const void* data, size_t size) override {
    const char* p = static_cast<const char*>(data);
    while (size) {
      ssize_t n = ::write(m_fd, p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return FALSE;
      p += n;
      size -= static_cast<size_t>(n);
    }
    return TRUE;
  }

 private:
  int m_fd;
};

// The backend's full write goes straight into the writer's bytes: no buffer
// of the backend's that grows by copying and is copied out once more. The
// write only appends (it never seeks back).
class ByteSink {
 public:
  explicit ByteSink(std::vector<BYTE>* bytes) : m_bytes(bytes) {}

  // An output over the sink, which must outlive it.
  fz_output* NewOutput(fz_context* ctx) {
    fz_output* out = fz_new_output(ctx, 64 * 1024, this, Write, nullptr, nullptr);
    out->tell = Tell;
    return out;
  }

 private:
  static void Write(fz_context* ctx, void* state, const void* data, size_t n) {
    std::vector<BYTE>& bytes = *static_cast<ByteSink*>(state)->m_bytes;
    const BYTE* p = static_cast<const BYTE*>(data);
    bool ok = true;
    try {
      bytes.insert(bytes.end(), p, p + n);
    } catch (const std::exception&) {
      ok = false;
    }
    // Thrown outside the handler: the backend's errors unwind by longjmp.
    if (!ok) fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
  }
  static int64_t Tell(fz_context*, void* state) {
    return static_cast<int64_t>(static_cast<ByteSink*>(state)->m_bytes->size());
  }

  std::vector<BYTE>* m_bytes;
};

// The backend's full write into a file being replaced, as it comes.
class FileSink {
 public:
  explicit FileSink(FX_FileReplacement* pFile) : m_pFile(pFile) {}

  fz_output* NewOutput(fz_context* ctx) {
    fz_output* out = fz_new_output(ctx, 256 * 1024, this, Write, nullptr, nullptr);
    out->tell = Tell;
    return out;
  }
  size_t GetSize() const { return m_Size; }

 private:
  static void Write(fz_context* ctx, void* state, const void* data, size_t n) {
    auto* self = static_cast<FileSink*>(state);
    if (!self->m_pFile->Write(data, n)) fz_throw(ctx, FZ_ERROR_GENERIC, "cannot write the file");
    self->m_Size += n;
  }
  static int64_t Tell(fz_context*, void* state) { return static_cast<int64_t>(static_cast<FileSink*>(state)->m_Size); }

  FX_FileReplacement* m_pFile;
  size_t m_Size = 0;
};

// Generations stop at 65535, which a free entry keeps for good; the
// backend's full write counts the head of the free list one past it
// ("0000000000 65536 f"). The entries of the table that startxref names are
// set back to 65535 in place. `bytes` are the file's from offset `base` on
// (its tail, from before the table); the offsets of the mended bytes go to
// *pMended when given.
void MendFreeGenerations(std::vector<BYTE>* pBytes, size_t base = 0, std::vector<size_t>* pMended = nullptr) {
  std::string_view bytes(reinterpret_cast<const char*>(pBytes->data()), pBytes->size());
  const size_t startxref = bytes.rfind("startxref");
  if (startxref == std::string_view::npos) return;
  size_t offset = std::strtoull(std::string(bytes.substr(startxref + 9, 24)).c_str(), nullptr, 10);
  if (offset < base) return;
  offset -= base;
  if (offset >= startxref || bytes.substr(offset, 4) != "xref") return;
  const size_t trailer = bytes.find("trailer", offset);
  if (trailer == std::string_view::npos || trailer > startxref) return;
  // Each entry is "nnnnnnnnnn ggggg f" or "... n"; only free ones change.
  for (size_t at = bytes.find(" 65536 f", offset); at < trailer; at = bytes.find(" 65536 f", at + 1)) {
    if (at < 10) continue;
    (*pBytes)[at + 5] = '5';
    if (pMended) pMended->push_back(base + at + 5);
  }
}

bool ReadAt(int fd, void* data, size_t size, off_t at) {
  char* p = static_cast<char*>(data);
  while (size) {
    const ssize_t n = ::pread(fd, p, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
    at += n;
  }
  return true;
}

// Puts back the trailer's Encrypt entry a full write replaced (or takes
// out the one it added) and lets go of the kept one: the document keeps the
// security it was read with. Never throws.
void RestoreTrailerEncrypt(fz_context* ctx, pdf_document* doc, pdf_obj* savedEncrypt) {
  fz_try(ctx) {
    pdf_obj* trailer = pdf_trailer(ctx, doc);
    if (savedEncrypt)
      pdf_dict_put(ctx, trailer, PDF_NAME(Encrypt), savedEncrypt);
    else
      pdf_dict_del(ctx, trailer, PDF_NAME(Encrypt));
  }
  fz_catch(ctx) {}
  pdf_drop_obj(ctx, savedEncrypt);
}

// The same for a file written straight to disk: its table is read back
// (the bytes after the last object), mended and put back in place.
bool MendFreeGenerationsInFile(int fd, size_t size) {
  std::vector<BYTE> tail(std::min<size_t>(size, 64));
  if (!ReadAt(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size()))) return false;
  std::string_view end(reinterpret_cast<const char*>(tail.data()), tail.size());
  const size_t startxref = end.rfind("startxref");
  if (startxref == std::string_view::npos) return true;
  const size_t offset = std::strtoull(std::string(end.substr(startxref + 9)).c_str(), nullptr, 10);
  if (offset >= size) return true;
  tail.resize(size - offset);
  if (!ReadAt(fd, tail.data(), tail.size(), static_cast<off_t>(offset))) return false;
  std::vector<size_t> mended;
  MendFreeGenerations(&tail, offset, &mended);
  for (size_t at : mended) {
    const char five = '5';
    if (::pwrite(fd, &five, 1, static_cast<off_t>(at)) != 1) return false;
  }
  return true;
}

// The backend appends an update to a file that it can read back, so the
// original bytes go to a private temporary file first and the whole result
// is read back from there.
BOOL WriteIncremental(fz_context* ctx, pdf_document* doc, const pdf_write_options& opts,
                      std::span<const BYTE> original, std::vector<BYTE>& m_Bytes, CFX_ByteString& m_LastError) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string temp = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/fvpdf-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    m_LastError = "cannot create a temporary file";
    return FALSE;
  }
  FdWriter writer(fd);
  BOOL ok = writer.WriteBlock(original.data(), original.size());
  // The update must start on a line of its own.
  if (ok && !original.empty() && original.back() != '\n' && original.back() != '\r') ok = writer.WriteBlock("\n", 1);
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    m_LastError = "cannot write a temporary file";
    std::remove(temp.c_str());
    return FALSE;
  }
  fz_output* out = nullptr;
  fz_var(out);
  fz_try(ctx) {
    out = fz_new_output_with_path(ctx, temp.c_str(), 1);
    pdf_write_document(ctx, doc, out, &opts);
    fz_close_output(ctx, out);
  }
  fz_always(ctx) { fz_drop_output(ctx, out); }
  fz_catch(ctx) {
    m_LastError = CFX_ByteString(fz_caught_message(ctx));
    ok = FALSE;
  }
  if (ok) {
    std::ifstream in(temp, std::ios::binary);
    m_Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ok = in.good() || in.eof();
    // Anything but the original followed by an update is a failure.
    if (ok && (m_Bytes.size() < original.size() || !std::equal(original.begin(), original.end(), m_Bytes.begin()))) {
      m_LastError = "the update changed earlier bytes";
      ok = FALSE;
    }
  }
  std::remove(temp.c_str());
  if (!ok) m_Bytes.clear();
  return ok;
}

// A trailer ID that is not an array of two strings is replaced, for the
// length of a full write, by one made from what the file says about itself
// (its size, the Info dictionary, the object count), so the same document
// always gets the same ID. The document keeps what it was read with, so an
// update still carries the original's entry.
class ScopedWellFormedId {
 public:
  ScopedWellFormedId(fz_context* ctx, pdf_document* doc, CPDF_Document* pDoc) : m_ctx(ctx), m_doc(doc) {
    fz_try(ctx) {
      pdf_obj* id = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(ID));
      const bool wellFormed = pdf_is_array(ctx, id) && pdf_array_len(ctx, id) == 2 &&
                              pdf_is_string(ctx, pdf_array_get(ctx, id, 0)) &&
                              pdf_is_string(ctx, pdf_array_get(ctx, id, 1));
      if (id && !wellFormed) m_saved = pdf_keep_obj(ctx, id);
    }
    fz_catch(ctx) { m_saved = nullptr; }
    if (!m_saved) return;
    std::string seed;
    CPDF_Parser* parser = pDoc->GetParser();
    seed += std::to_string(parser ? parser->GetFileData().size() : 0) + "\n";
    if (CPDF_Dictionary* info = pDoc->GetInfo()) PDF_AppendObjectText(info, &seed, FALSE);
    seed += "\n" + std::to_string(pDoc->GetLastObjNum());
    // The backend's own MD5: the crypto library is not loaded for it.
    unsigned char digest[16];
    fz_md5 md5;
    fz_md5_init(&md5);
    fz_md5_update(&md5, reinterpret_cast<const unsigned char*>(seed.data()), seed.size());
    fz_md5_final(&md5, digest);
    fz_try(ctx) {
      pdf_obj* array = pdf_dict_put_array(ctx, pdf_trailer(ctx, doc), PDF_NAME(ID), 2);
      pdf_array_push_string(ctx, array, reinterpret_cast<const char*>(digest), 16);
      pdf_array_push_string(ctx, array, reinterpret_cast<const char*>(digest), 16);
    }
    fz_catch(ctx) {}
  }
  ~ScopedWellFormedId() {
    if (!m_saved) return;
    fz_try(m_ctx) { pdf_dict_put(m_ctx, pdf_trailer(m_ctx, m_doc), PDF_NAME(ID), m_saved); }
    fz_catch(m_ctx) {}
    pdf_drop_obj(m_ctx, m_saved);
  }
  ScopedWellFormedId(const ScopedWellFormedId&) = delete;
  ScopedWellFormedId& operator=(const ScopedWellFormedId&) = delete;

 private:
  fz_context* m_ctx;
  pdf_document* m_doc;
  pdf_obj* m_saved = nullptr;
};

// Whether the stream's filters include a crypt filter, which must stay first
// and decides the stream's encryption itself.
bool HasCryptFilter(fz_context* ctx, pdf_obj* dict) {
  pdf_obj* filter = pdf_dict_get(ctx, dict, PDF_NAME(Filter));
  if (pdf_name_eq(ctx, filter, PDF_NAME(Crypt))) return true;
  for (int i = 0, n = pdf_array_len(ctx, filter); i < n; ++i)
    if (pdf_name_eq(ctx, pdf_array_get(ctx, filter, i), PDF_NAME(Crypt))) return true;
  return false;
}

bool IsFlateName(fz_context* ctx, pdf_obj* name) {
  return pdf_name_eq(ctx, name, PDF_NAME(FlateDecode)) || pdf_name_eq(ctx, name, PDF_NAME(Fl));
}

// A copy of the stream dictionary (the original stays alive with the same
// filter objects) with FlateDecode as its first filter, the parameters of
// the other filters kept in step.
pdf_obj* WithFlateFirst(fz_context* ctx, pdf_obj* dict) {
  pdf_obj* copy = pdf_copy_dict(ctx, dict);
  fz_try(ctx) {
    pdf_obj* filter = pdf_dict_get(ctx, dict, PDF_NAME(Filter));
    pdf_obj* parms = pdf_dict_get(ctx, dict, PDF_NAME(DecodeParms));
    const bool single = pdf_is_name(ctx, filter);
    if (!single && !pdf_is_array(ctx, filter)) {
      pdf_dict_put(ctx, copy, PDF_NAME(Filter), PDF_NAME(FlateDecode));
      pdf_dict_del(ctx, copy, PDF_NAME(DecodeParms));
    } else if (!IsFlateName(ctx, single ? filter : pdf_array_get(ctx, filter, 0))) {
      const int n = single ? 1 : pdf_array_len(ctx, filter);
      pdf_obj* filters = pdf_dict_put_array(ctx, copy, PDF_NAME(Filter), n + 1);
      pdf_array_push(ctx, filters, PDF_NAME(FlateDecode));
      for (int i = 0; i < n; ++i) pdf_array_push(ctx, filters, single ? filter : pdf_array_get(ctx, filter, i));
      if (single ? pdf_is_dict(ctx, parms) : pdf_is_array(ctx, parms)) {
        pdf_obj* list = pdf_dict_put_array(ctx, copy, PDF_NAME(DecodeParms), n + 1);
        pdf_array_push(ctx, list, PDF_NULL);
        for (int i = 0; i < n; ++i) {
          pdf_obj* p = single ? parms : pdf_array_get(ctx, parms, i);
          pdf_array_push(ctx, list, p ? p : PDF_NULL);
        }
      } else {
        pdf_dict_del(ctx, copy, PDF_NAME(DecodeParms));
      }
    }
  }
  fz_catch(ctx) {
    pdf_drop_obj(ctx, copy);
    fz_rethrow(ctx);
  }
  return copy;
}

// Sets the backend's objects right for one write and puts them back after:
// - objects it cannot read (a damaged object stream, a syntax error) become
//   null in a full write, as readers treat them, rather than stopping the
//   whole write; readable objects stay as they are;
// - an empty stream in an AES-encrypted output is written by the backend
//   with no bytes but the Length of an encrypted one (32), which breaks the
//   file from there on: such a stream is written as an empty Flate stream in
//   front of its own filters (bytes that decode to nothing), which the
//   backend encrypts whole.
// It also tells whether an object holds the empty name before a value the
// backend's compact form writes without a delimiter ("/ 15 0 R" would come
// out as "/15 0 R", another key and value).
// A full write looks at every object, an update at the objects it writes.
// The objects a document built in memory keeps in its temporary file, as
// they were written there from objects read, are left unread (readable,
// and looked at for the empty name then), unless the output is AES.
class ScopedWritableObjects {
 public:
  ScopedWritableObjects(fz_context* ctx, CPDF_DocumentBackend* pBackend, bool incremental, bool aesOutput)
      : m_ctx(ctx), m_doc(pBackend->doc) {
    pdf_obj* trailer = nullptr;
    fz_var(trailer);
    fz_try(ctx) { trailer = pdf_trailer(ctx, m_doc); }
    fz_catch(ctx) { trailer = nullptr; }
    m_bEmptyNameBeforeBareValue = HoldsEmptyNameBeforeBareValue(trailer) || pBackend->spilledEmptyNameBeforeBareValue;
    // Nulling an object may grow the table, so its length is asked each time.
    for (int num = 1; num < XRefLength(); ++num) {
      if (incremental ? !IsInUpdate(num) : !aesOutput && engine::detail::IsUnreadSpilledObject(ctx, pBackend, num))
        continue;
      Prepare(num, incremental, aesOutput);
    }
  }
  ~ScopedWritableObjects() { Restore(); }
  ScopedWritableObjects(const ScopedWritableObjects&) = delete;
  ScopedWritableObjects& operator=(const ScopedWritableObjects&) = delete;

  bool HasEmptyNameBeforeBareValue() const { return m_bEmptyNameBeforeBareValue; }

  // Takes the nulls back out of the document and gives the streams their
  // own entries again, so a later update leaves them as they were.
  void Restore() {
    for (int num : m_Nulled) {
      fz_try(m_ctx) {
        pdf_xref_entry* entry = pdf_get_incremental_xref_entry(m_ctx, m_doc, num);
        if (entry && entry->obj == PDF_NULL && !entry->stm_buf) {
          entry->obj = nullptr;
          entry->type = 0;
          entry->ofs = 0;
          entry->gen = 0;
        }
      }
      fz_catch(m_ctx) {}
    }
    m_Nulled.clear();
    for (Saved& saved : m_Substituted) {
      fz_try(m_ctx) {
        pdf_xref_entry* entry = pdf_get_incremental_xref_entry(m_ctx, m_doc, saved.num);
        pdf_drop_obj(m_ctx, entry->obj);
        fz_drop_buffer(m_ctx, entry->stm_buf);
        *entry = saved.entry;
        saved.entry.obj = nullptr;
        saved.entry.stm_buf = nullptr;
      }
      fz_catch(m_ctx) {}
      pdf_drop_obj(m_ctx, saved.entry.obj);
      fz_drop_buffer(m_ctx, saved.entry.stm_buf);
    }
    m_Substituted.clear();
  }

 private:
  struct Saved {
    int num;
    pdf_xref_entry entry;  // the update's entry before the write, holding its object and buffer
  };

  int XRefLength() const {
    int len = 0;
    fz_var(len);
    fz_try(m_ctx) { len = pdf_xref_len(m_ctx, m_doc); }
    fz_catch(m_ctx) { len = 0; }
    return len;
  }

  bool IsInUpdate(int num) const {
    bool in = false;
    fz_var(in);
    fz_try(m_ctx) { in = pdf_xref_is_incremental(m_ctx, m_doc, num) != 0; }
    fz_catch(m_ctx) { in = false; }
    return in;
  }

  // The object `num` (to be dropped), or null when it cannot be read.
  pdf_obj* Load(int num) const {
    pdf_obj* obj = nullptr;
    fz_var(obj);
    fz_try(m_ctx) { obj = pdf_load_object(m_ctx, m_doc, num); }
    fz_catch(m_ctx) { obj = nullptr; }
    return obj;
  }

  // Whether stream `num` has no bytes once decrypted. Only a short stream
  // can be empty (an encrypted empty one has 32 bytes at most), so the data
  // of longer ones is never read.
  bool IsEmptyStream(int num, pdf_obj* obj) const {
    bool empty = false;
    fz_buffer* raw = nullptr;
    fz_var(empty);
    fz_var(raw);
    fz_try(m_ctx) {
      if (pdf_obj_num_is_stream(m_ctx, m_doc, num) && pdf_dict_get_int(m_ctx, obj, PDF_NAME(Length)) <= 32 &&
          !HasCryptFilter(m_ctx, obj)) {
        raw = pdf_load_raw_stream_number(m_ctx, m_doc, num);
        empty = fz_buffer_storage(m_ctx, raw, nullptr) == 0;
      }
    }
    fz_always(m_ctx) { fz_drop_buffer(m_ctx, raw); }
    fz_catch(m_ctx) { empty = false; }
    return empty;
  }

  bool HoldsEmptyNameBeforeBareValue(pdf_obj* obj) const {
    bool found = false;
    fz_var(found);
    fz_try(m_ctx) { found = engine::detail::HoldsEmptyNameBeforeBareValue(m_ctx, obj); }
    fz_catch(m_ctx) { found = false; }
    return found;
  }

  // Whether the table has no object under `num` (a free entry, or a number
  // the file never used): the write lists it as free without reading it.
  bool IsAbsent(int num) const {
    bool absent = false;
    fz_var(absent);
    fz_try(m_ctx) {
      pdf_xref_entry* entry = pdf_get_xref_entry(m_ctx, m_doc, num);
      absent = !entry || ((entry->type == 0 || entry->type == 'f') && !entry->obj);
    }
    fz_catch(m_ctx) { absent = false; }
    return absent;
  }

  void Prepare(int num, bool incremental, bool aesOutput) {
    // Reading it would only fail (and make a message each time).
    if (IsAbsent(num)) return;
    pdf_obj* obj = Load(num);
    if (!obj) {
      if (!incremental) SetNull(num);
      return;
    }
    if (!m_bEmptyNameBeforeBareValue) m_bEmptyNameBeforeBareValue = HoldsEmptyNameBeforeBareValue(obj);
    // A stream that cannot be substituted is written as the backend writes it.
    if (aesOutput && IsEmptyStream(num, obj)) Substitute(num, obj);
    pdf_drop_obj(m_ctx, obj);
  }

  // Room for one more entry, made before a backend call so that no
  // allocation of ours throws inside its try. The room grows by doubling:
  // one entry at a time would copy the list once per object.
  template <typename T>
  static void ReserveOneMore(std::vector<T>* list) {
    if (list->size() == list->capacity()) list->reserve(std::max<size_t>(16, list->capacity() * 2));
  }

  void SetNull(int num) {
    ReserveOneMore(&m_Nulled);
    fz_try(m_ctx) {
      pdf_update_object(m_ctx, m_doc, num, PDF_NULL);
      m_Nulled.push_back(num);
    }
    fz_catch(m_ctx) {}
  }

  // The empty stream `num` as an empty Flate stream for this write.
  void Substitute(int num, pdf_obj* obj) {
    fz_context* ctx = m_ctx;
    static const unsigned char kEmptyFlate[] = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    pdf_obj* dict = nullptr;
    pdf_obj* ref = nullptr;
    fz_buffer* buf = nullptr;
    fz_var(dict);
    fz_var(ref);
    fz_var(buf);
    ReserveOneMore(&m_Substituted);
    fz_try(ctx) {
      dict = WithFlateFirst(ctx, obj);
      buf = fz_new_buffer_from_copied_data(ctx, kEmptyFlate, sizeof kEmptyFlate);
      // The stream is found by its number alone.
      ref = pdf_new_indirect(ctx, m_doc, num, 0);
      Saved saved{num, *pdf_get_incremental_xref_entry(ctx, m_doc, num)};
      pdf_keep_obj(ctx, saved.entry.obj);
      fz_keep_buffer(ctx, saved.entry.stm_buf);
      m_Substituted.push_back(saved);
      pdf_update_object(ctx, m_doc, num, dict);
      pdf_update_stream(ctx, m_doc, ref, buf, 1);
    }
    fz_always(ctx) {
      pdf_drop_obj(ctx, dict);
      pdf_drop_obj(ctx, ref);
      fz_drop_buffer(ctx, buf);
    }
    fz_catch(ctx) {}
  }

  fz_context* m_ctx;
  pdf_document* m_doc;
  bool m_bEmptyNameBeforeBareValue = false;
  std::vector<int> m_Nulled;
  std::vector<Saved> m_Substituted;
};

// Revision 6 of the standard security handler belongs to PDF 2.0, and to
// PDF 1.7 with Adobe's extension level 8: a file older than 2.0 is written
// as 1.7 (a lower catalog /Version raised with it) and names that
// extension, unless it names a later one already.
void DeclareRevision6Support(pdf_document* doc, CPDF_Dictionary* pRoot) {
  if (!doc || doc->version >= 20) return;
  doc->version = std::max(doc->version, 17);
  if (!pRoot) return;
  if (pRoot->KeyExist("Version")) {
    const CFX_ByteString version = pRoot->GetString("Version");
    if (version.GetLength() != 3 || version[0] != '1' || version[1] != '.' || version[2] < '7')
      pRoot->SetAtName("Version", "1.7");
  }
  CPDF_Dictionary* extensions = pRoot->GetDict("Extensions");
  if (!extensions) {
    extensions = new CPDF_Dictionary;
    pRoot->SetAt("Extensions", extensions);
  }
  CPDF_Dictionary* adbe = extensions->GetDict("ADBE");
  if (adbe && adbe->GetInteger("ExtensionLevel") >= 8) return;
  auto* level = new CPDF_Dictionary;
  level->SetAtName("BaseVersion", "1.7");
  level->SetAtInteger("ExtensionLevel", 8);
  extensions->SetAt("ADBE", level);
}

// Whether the backend encrypts the output's streams with AES. A file whose
// strings are read with another method may still have AES streams, so only
// RC4 counts as not AES.
bool IsAesOutput(fz_context* ctx, pdf_document* doc, const pdf_write_options& opts) {
  if (opts.do_encrypt == PDF_ENCRYPT_AES_128 || opts.do_encrypt == PDF_ENCRYPT_AES_256) return true;
  if (opts.do_encrypt != PDF_ENCRYPT_KEEP || !doc->crypt) return false;
  const char* method = pdf_crypt_method(ctx, doc->crypt);
  return !method || std::strcmp(method, "RC4") != 0;
}

}  // namespace

CPDF_Creator::CPDF_Creator(CPDF_Document* pDoc) : m_pDocument(pDoc) {}

CPDF_Creator::~CPDF_Creator() { ReleaseStaged(); }

void CPDF_Creator::SetProgressiveEncryptHandler(CPDF_StandardProgressiveEncryptHandler* pHandler) {
  if (pHandler == m_pProgressiveHandler.get()) return;
  ReleaseStaged();
  m_pProgressiveHandler.reset(pHandler);
}

void CPDF_Creator::TakeSecurityFrom(CPDF_Creator* pOther) {
  if (!pOther || pOther == this || pOther->m_pDocument != m_pDocument) return;
  pOther->ReleaseStaged();
  m_SecurityMethod = pOther->m_SecurityMethod;
  m_bBuiltRevision6 = pOther->m_bBuiltRevision6;
  m_BuiltFileId = pOther->m_BuiltFileId;
  m_BuiltCipher = pOther->m_BuiltCipher;
  m_BuiltKeyBytes = pOther->m_BuiltKeyBytes;
  m_BuiltEncryptObjNum = pOther->m_BuiltEncryptObjNum;
  m_pOwnHandler = std::move(pOther->m_pOwnHandler);
  m_CustomEncryptObjNum = pOther->m_CustomEncryptObjNum;
  m_pCryptoHandler = pOther->m_pCryptoHandler;
  m_bEncryptMetadata = pOther->m_bEncryptMetadata;
  m_UserPassword = pOther->m_UserPassword;
  m_OwnerPassword = pOther->m_OwnerPassword;
  m_Permissions = pOther->m_Permissions;
  m_pProgressiveHandler = std::move(pOther->m_pProgressiveHandler);
  // The other writer keeps nothing of it.
  pOther->m_SecurityMethod = -1;
  pOther->m_BuiltEncryptObjNum = 0;
  pOther->m_CustomEncryptObjNum = 0;
  pOther->m_pCryptoHandler = nullptr;
  pOther->m_UserPassword.Empty();
  pOther->m_OwnerPassword.Empty();
}

// Moves the generated output into the progressive handler's temporary
// stream; the memory copy goes.
BOOL CPDF_Creator::StageOutput() {
  ReleaseStaged();
  IFX_FileStream* stream = m_pProgressiveHandler->CreateTempStream();
  if (!stream) {
    m_LastError = "cannot create the temporary file for the encrypted data";
    return FALSE;
  }
  size_t done = 0;
  while (done < m_Bytes.size()) {
    const size_t n = std::min(kChunk, m_Bytes.size() - done);
    if (!stream->WriteBlock(m_Bytes.data() + done, static_cast<FX_FILESIZE>(done), n)) {
      m_pProgressiveHandler->ReleaseTempStream(stream);
      m_LastError = "cannot write the temporary file for the encrypted data";
      return FALSE;
    }
    done += n;
  }
  m_pStaged = stream;
  m_StagedSize = static_cast<FX_FILESIZE>(m_Bytes.size());
  m_Bytes.clear();
  m_Bytes.shrink_to_fit();
  return TRUE;
}

void CPDF_Creator::ReleaseStaged() {
  if (!m_pStaged) return;
  if (m_pProgressiveHandler)
    m_pProgressiveHandler->ReleaseTempStream(m_pStaged);
  else
    m_pStaged->Release();
  m_pStaged = nullptr;
  m_StagedSize = 0;
}

BOOL CPDF_Creator::SetStandardSecurity(int method, const CFX_ByteString& userPassword,
                                       const CFX_ByteString& ownerPassword, DWORD permissions) {
  int cipher = FXCIPHER_RC4, keyBytes = 16;
  switch (method) {
    case FPDFCREATE_SECURITY_RC4_128:
      break;
    case FPDFCREATE_SECURITY_AES_128:
      cipher = FXCIPHER_AES;
      break;
    case FPDFCREATE_SECURITY_AES_256:
      cipher = FXCIPHER_AES;
      keyBytes = 32;
      break;
    case FPDFCREATE_SECURITY_RC4_40:
      keyBytes = 5;
      break;
    default:
      return FALSE;
  }
  return SetStandardSecurity(permissions, userPassword, ownerPassword, cipher, keyBytes, TRUE);
}

BOOL CPDF_Creator::SetStandardSecurity(DWORD permissions, const CFX_ByteString& userPassword,
                                       const CFX_ByteString& ownerPassword, int cipher, int keyBytes,
                                       BOOL bEncryptMetadata) {
  const bool valid = (cipher == FXCIPHER_RC4 && (keyBytes == 5 || keyBytes == 16)) ||
                     (cipher == FXCIPHER_AES && (keyBytes == 16 || keyBytes == 32));
  if (!valid || userPassword.GetLength() > 127 || ownerPassword.GetLength() > 127) return FALSE;
  RemoveSecurity();
  m_SecurityMethod = kBuiltStandardSecurity;
  // Copies of their own: callers wipe their password strings after the
  // call, and copies of a string share its buffer.
  m_UserPassword = CFX_ByteString(userPassword.raw_str(), userPassword.GetLength());
  m_OwnerPassword = CFX_ByteString(ownerPassword.raw_str(), ownerPassword.GetLength());
  // Bits 1-2 must be 0, bits 7-8 and 13-32 must be 1.
  m_Permissions = (permissions & ~3u) | 0xFFFFF0C0u;
  m_BuiltCipher = cipher;
  m_BuiltKeyBytes = keyBytes;
  m_bEncryptMetadata = bEncryptMetadata != 0;
  // AES-256 is written as ISO 32000-2 has it (revision 6): revision 5 was an
  // interim form whose password check is weak.
  m_bBuiltRevision6 = cipher == FXCIPHER_AES && keyBytes == 32;
  return TRUE;
}

// Builds the Encrypt dictionary for the file about to be written: the first
// ID string is fixed now (made when the document has none), the dictionary
// becomes an object of the document and the file key a handler of our own.
BOOL CPDF_Creator::PrepareBuiltSecurity() {
  pdf_document* doc = engine::detail::BackendOf(m_pDocument);
  fz_context* ctx = GetMuPDFContext();
  CFX_ByteString id0;
  BOOL ok = TRUE;
  fz_try(ctx) {
    pdf_obj* trailer = pdf_trailer(ctx, doc);
    pdf_obj* id = pdf_dict_get(ctx, trailer, PDF_NAME(ID));
    pdf_obj* first = pdf_array_get(ctx, id, 0);
    if (pdf_is_string(ctx, first) && pdf_to_str_len(ctx, first) > 0) {
      id0 = CFX_ByteString(pdf_to_str_buf(ctx, first), static_cast<FX_STRSIZE>(pdf_to_str_len(ctx, first)));
    } else {
      BYTE fresh[16];
      if (!CRYPT_RandomBytes(fresh, sizeof fresh)) fz_throw(ctx, FZ_ERROR_GENERIC, "no random bytes");
      id0 = CFX_ByteString(fresh, 16);
      pdf_obj* array = pdf_dict_put_array(ctx, trailer, PDF_NAME(ID), 2);
      pdf_array_push_string(ctx, array, id0.c_str(), 16);
      pdf_array_push_string(ctx, array, id0.c_str(), 16);
    }
  }
  fz_catch(ctx) { ok = FALSE; }
  if (!ok) return FALSE;
  std::vector<BYTE> key;
  std::unique_ptr<CPDF_Dictionary> dict = CPDF_StandardSecurityHandler::BuildEncryptDict(
      m_UserPassword, m_OwnerPassword, m_Permissions, m_BuiltCipher, m_BuiltKeyBytes, m_bEncryptMetadata, id0, &key,
      m_bBuiltRevision6);
  if (!dict) return FALSE;
  m_BuiltFileId = id0;
  auto handler = std::make_unique<CPDF_StandardCryptoHandler>();
  if (!handler->Init(m_BuiltCipher, key.data(), static_cast<int>(key.size()))) return FALSE;
  std::fill(key.begin(), key.end(), 0);
  if (m_BuiltEncryptObjNum && m_pDocument->GetIndirectObject(m_BuiltEncryptObjNum)) {
    if (!m_pDocument->ReplaceIndirectObject(m_BuiltEncryptObjNum, dict.release())) return FALSE;
  } else {
    m_BuiltEncryptObjNum = m_pDocument->AddIndirectObject(dict.release());
    if (!m_BuiltEncryptObjNum) return FALSE;
  }
  m_pOwnHandler = std::move(handler);
  m_CustomEncryptObjNum = m_BuiltEncryptObjNum;
  m_pCryptoHandler = m_pOwnHandler.get();
  if (m_bBuiltRevision6) DeclareRevision6Support(doc, m_pDocument->GetRoot());
  return TRUE;
}

BOOL CPDF_Creator::SetCustomSecurity(CPDF_Dictionary* pEncryptDict, const CPDF_StandardCryptoHandler* pHandler,
                                     BOOL bEncryptMetadata) {
  if (!pEncryptDict || pEncryptDict->GetObjNum() == 0 || pEncryptDict->GetDocument() != m_pDocument || !pHandler ||
      pHandler->GetCipher() == FXCIPHER_NONE)
    return FALSE;
  RemoveSecurity();
  m_SecurityMethod = kCustomSecurity;
  m_CustomEncryptObjNum = pEncryptDict->GetObjNum();
  m_pCryptoHandler = pHandler;
  m_bEncryptMetadata = bEncryptMetadata != 0;
  return TRUE;
}

BOOL CPDF_Creator::UpdateAES256Security(BOOL bUpdatePermissions, DWORD permissions, BOOL bEncryptMetadata,
                                        BOOL bChangeUser, const CFX_ByteString& userPassword, BOOL bChangeOwner,
                                        const CFX_ByteString& ownerPassword) {
  CPDF_Parser* parser = m_pDocument ? m_pDocument->GetParser() : nullptr;
  pdf_document* doc = engine::detail::BackendOf(m_pDocument);
  // Kept as read, or an earlier update of the same security (which this one
  // replaces).
  const bool earlierUpdate = m_SecurityMethod == kCustomSecurity && m_BuiltEncryptObjNum && m_pOwnHandler;
  if ((m_SecurityMethod != -1 && !earlierUpdate) || !parser || !doc || !doc->crypt) return FALSE;
  CPDF_Dictionary* current = parser->GetEncryptDict();
  if (!current || current->GetInteger("R") < 5) return FALSE;
  fz_context* ctx = GetMuPDFContext();
  const unsigned char* key = pdf_crypt_key(ctx, doc->crypt);
  if (!key || pdf_crypt_length(ctx, doc->crypt) != 256) return FALSE;
  std::vector<BYTE> fileKey(key, key + 32);
  const DWORD p = bUpdatePermissions ? permissions : static_cast<DWORD>(current->GetInteger("P"));
  std::unique_ptr<CPDF_Dictionary> dict = CPDF_StandardSecurityHandler::UpdateAES256Dict(
      current, fileKey, p, bEncryptMetadata, bChangeUser, userPassword, bChangeOwner, ownerPassword);
  auto handler = std::make_unique<CPDF_StandardCryptoHandler>();
  const bool ok = dict && handler->Init(FXCIPHER_AES, fileKey.data(), 32);
  std::fill(fileKey.begin(), fileKey.end(), 0);
  if (!ok) return FALSE;
  const DWORD num = m_pDocument->AddIndirectObject(dict.release());
  if (!num) return FALSE;
  if (earlierUpdate) m_pDocument->DeleteIndirectObject(m_BuiltEncryptObjNum);
  m_BuiltEncryptObjNum = num;
  m_pOwnHandler = std::move(handler);
  m_SecurityMethod = kCustomSecurity;
  m_CustomEncryptObjNum = num;
  m_pCryptoHandler = m_pOwnHandler.get();
  m_bEncryptMetadata = bEncryptMetadata != 0;
  return TRUE;
}

void CPDF_Creator::RemoveSecurity() {
  // A dictionary built for an earlier write is no longer wanted.
  if (m_BuiltEncryptObjNum && m_pDocument) m_pDocument->DeleteIndirectObject(m_BuiltEncryptObjNum);
  m_BuiltEncryptObjNum = 0;
  m_pOwnHandler.reset();
  m_bBuiltRevision6 = false;
  m_SecurityMethod = 0;
  m_UserPassword.Empty();
  m_OwnerPassword.Empty();
  m_CustomEncryptObjNum = 0;
  m_pCryptoHandler = nullptr;
  m_bEncryptMetadata = true;
}

BOOL CPDF_Creator::Generate(DWORD flags) {
  try {
    return GenerateImpl(flags);
  } catch (const std::exception&) {  // out of memory: a failed write, never a crash
    m_Bytes.clear();
    m_LastError = "out of memory";
    return FALSE;
  }
}

BOOL CPDF_Creator::GenerateImpl(DWORD flags) {
  m_Bytes.clear();
  m_Written = 0;
  if (!m_pDocument) {
    m_LastError = "no document";
    return FALSE;
  }
  std::lock_guard<CPDF_DocumentMutex> lock(m_pDocument->GetMutex());
  // A recording that let this thread in from the middle of a read of the
  // file finishes first: reading every object and writing the file
  // meanwhile would meet its half-read object.
  m_pDocument->GetMutex().FinishParkedHolders();
  pdf_document* doc = engine::detail::BackendOf(m_pDocument);
  if (!doc) {
    m_LastError = "empty document";
    return FALSE;
  }
  const bool incremental = (flags & FPDFCREATE_INCREMENTAL) != 0;
  CPDF_Parser* parser = m_pDocument->GetParser();
  // Every object is read before the writer changes anything (a file that
  // needs repair is repaired first).
  if (parser) parser->ReadEveryObject();
  if (incremental) {
    if (!parser || parser->GetFileData().empty()) {
      m_LastError = "incremental save needs the original file";
      return FALSE;
    }
    if (m_SecurityMethod >= 0) {
      m_LastError = "security cannot change in an incremental save";
      return FALSE;
    }
    if (m_pDocument->IsIncrementalSaveBlocked()) {
      std::vector<BYTE> renumbered;
      m_LastError = engine::detail::RenumberFarObjects(parser->GetFileData(), &renumbered)
                        ? "the file's object numbers were renumbered when it was read; save it in full"
                        : "an earlier failed write left the document unfit for an update; save it in full";
      return FALSE;
    }
  }
  std::optional<ScopedWellFormedId> wellFormedId;
  if (!incremental) wellFormedId.emplace(GetMuPDFContext(), doc, m_pDocument);
  if (m_SecurityMethod == kBuiltStandardSecurity && !incremental && !PrepareBuiltSecurity()) {
    m_LastError = "cannot build the encryption dictionary";
    return FALSE;
  }
  // Fonts added from the system get their widths, ToUnicode and subset now,
  // so no caller has to remember it; fonts already complete are left alone.
  if (!CPDF_EmbeddedFont::FinishDocument(m_pDocument)) {
    m_LastError = "embedded fonts could not be completed";
    return FALSE;
  }
  if (!m_pDocument->SyncToBackend()) {
    m_LastError = "objects could not be written";
    return FALSE;
  }
  fz_context* ctx = GetMuPDFContext();
  pdf_write_options opts = pdf_default_write_options;
  opts.do_incremental = incremental ? 1 : 0;
  switch (m_SecurityMethod) {
    case 0:
    case kCustomSecurity:  // the backend writes plain; the rewrite encrypts
    case kBuiltStandardSecurity:
      opts.do_encrypt = PDF_ENCRYPT_NONE;
      break;
    case FPDFCREATE_SECURITY_RC4_128:
      opts.do_encrypt = PDF_ENCRYPT_RC4_128;
      break;
    case FPDFCREATE_SECURITY_AES_128:
      opts.do_encrypt = PDF_ENCRYPT_AES_128;
      break;
    case FPDFCREATE_SECURITY_AES_256:
      opts.do_encrypt = PDF_ENCRYPT_AES_256;
      break;
    case FPDFCREATE_SECURITY_RC4_40:
      opts.do_encrypt = PDF_ENCRYPT_RC4_40;
      break;
    default:
      // A document read without encryption whose trailer still names an
      // Encrypt entry (one the read could not use) is written in full
      // without it: kept, it would make the new file unreadable.
      opts.do_encrypt = !doc->crypt && !incremental &&
                                pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Encrypt))
                            ? PDF_ENCRYPT_NONE
                            : PDF_ENCRYPT_KEEP;
      break;
  }
  if (m_SecurityMethod > 0 && m_SecurityMethod < kCustomSecurity) {
    opts.permissions = static_cast<int>(m_Permissions);
    std::snprintf(opts.upwd_utf8, sizeof opts.upwd_utf8, "%s", m_UserPassword.c_str());
    std::snprintf(opts.opwd_utf8, sizeof opts.opwd_utf8, "%s", m_OwnerPassword.c_str());
  }
  const bool repairedBefore = pdf_was_repaired(ctx, doc) != 0;
  // Stands until the write is over; the objects are put back right after it.
  ScopedWritableObjects writable(ctx, m_pDocument->GetBackend(), incremental, IsAesOutput(ctx, doc, opts));
  // The backend's readable form puts a space between every key and value.
  if (writable.HasEmptyNameBeforeBareValue()) opts.do_pretty = 1;
  if (incremental) {
    // The backend appends to the bytes it reads (for certificate security,
    // a stand-in of the file); the update follows the file's own bytes.
    const std::span<const BYTE> read = parser->GetBackendFileData();
    const BOOL written = WriteIncremental(ctx, doc, opts, read, m_Bytes, m_LastError);
    writable.Restore();
    if (!written) return FALSE;
    if (read.data() != parser->GetFileData().data()) std::copy(parser->GetFileData().begin(), parser->GetFileData().end(), m_Bytes.begin());
    // The update's integers beyond 32 bits as its objects hold them.
    engine::detail::WriteWideIntegers(ctx, doc, &m_Bytes, parser->GetFileData().size());
    if (parser->IsEncrypted()) RestoreSignatureContents(parser->GetFileData().size());
    // A file with cross-reference streams gets its update described by one.
    if ((flags & FPDFCREATE_OBJECTSTREAM) && parser->IsXRefStream() && m_Bytes.size() > parser->GetFileData().size())
      return PDF_ConvertUpdateToXRefStream(&m_Bytes, parser->GetFileData().size(), &m_LastError);
    return TRUE;
  }
  const bool custom = m_SecurityMethod == kCustomSecurity || m_SecurityMethod == kBuiltStandardSecurity;
  const bool backendEncrypted = !custom && m_SecurityMethod < 0 && parser && parser->IsEncrypted();
  // A document built in memory whose objects wait in its temporary file has
  // them copied from there as they stand, when the backend would encrypt
  // nothing: read and written again one by one, they would all come back
  // into memory and take far longer.
  CPDF_DocumentBackend* backend = m_pDocument->GetBackend();
  const bool copySpilled = backend->spilledCount > 0 && !doc->crypt &&
                           (opts.do_encrypt == PDF_ENCRYPT_NONE || opts.do_encrypt == PDF_ENCRYPT_KEEP);
  std::string spillError;
  // Integers beyond 32 bits are written as the objects hold them (the
  // backend cuts them) on the way to the output.
  engine::detail::WideIntegerOutput wide(ctx, doc);
  auto writeDocument = [&](fz_output* out) {
    if (wide.HasWideIntegers()) out = wide.Open(out);
    if (!copySpilled)
      pdf_write_document(ctx, doc, out, &opts);
    else if (!engine::detail::WriteDocumentWithSpilledObjects(ctx, backend, out, opts.do_pretty != 0, &spillError))
      fz_throw(ctx, FZ_ERROR_GENERIC, "%s", spillError.c_str());
    if (wide.HasWideIntegers()) wide.Close();
  };
  // A write that nothing rereads or mends in the middle goes straight into
  // the file being saved: a large document is never held once more whole.
  if (m_pDirectFile && !custom && !backendEncrypted && !(flags & FPDFCREATE_OBJECTSTREAM)) {
    FileSink fileSink(m_pDirectFile);
    fz_output* out = nullptr;
    BOOL ok = FALSE;
    fz_var(out);
    fz_var(ok);
    pdf_obj* savedEncrypt = nullptr;
    fz_var(savedEncrypt);
    fz_try(ctx) {
      savedEncrypt = pdf_keep_obj(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Encrypt)));
      out = fileSink.NewOutput(ctx);
      writeDocument(out);
      fz_close_output(ctx, out);
      ok = TRUE;
    }
    fz_always(ctx) {
      fz_drop_output(ctx, out);
      RestoreTrailerEncrypt(ctx, doc, savedEncrypt);
      writable.Restore();
    }
    fz_catch(ctx) {
      m_LastError = CFX_ByteString(fz_caught_message(ctx));
      ok = FALSE;
    }
    if (ok && !MendFreeGenerationsInFile(m_pDirectFile->GetDescriptor(), fileSink.GetSize())) {
      m_LastError = "cannot write the file";
      ok = FALSE;
    }
    if (ok && !repairedBefore && pdf_was_repaired(ctx, doc)) {
      m_LastError = "the file needed repair while it was written; changes may be missing";
      ok = FALSE;
    }
    if (!ok && opts.do_encrypt == PDF_ENCRYPT_NONE && doc->crypt) m_pDocument->BlockIncrementalSaves();
    m_bWroteDirect = ok;
    return ok;
  }
  // A full write is about as long as the file read (longer when that packed
  // objects into streams): room for it is made once.
  if (parser) m_Bytes.reserve(parser->GetFileData().size() + parser->GetFileData().size() / 4 + 4096);
  ByteSink sink(&m_Bytes);
  fz_output* out = nullptr;
  BOOL ok = FALSE;
  fz_var(ok);
  // The backend's full write replaces the trailer's Encrypt entry with what
  // it wrote; the document itself keeps the security it was read with.
  pdf_obj* savedEncrypt = nullptr;
  fz_var(out);
  fz_var(savedEncrypt);
  fz_try(ctx) {
    savedEncrypt = pdf_keep_obj(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Encrypt)));
    out = sink.NewOutput(ctx);
    writeDocument(out);
    fz_close_output(ctx, out);
    MendFreeGenerations(&m_Bytes);
    ok = TRUE;
  }
  fz_always(ctx) {
    fz_drop_output(ctx, out);
    RestoreTrailerEncrypt(ctx, doc, savedEncrypt);
    writable.Restore();
  }
  fz_catch(ctx) {
    m_LastError = CFX_ByteString(fz_caught_message(ctx));
    ok = FALSE;
  }
  // A repair during the write rebuilt the objects from the file: changes
  // may be missing from what was written, so it is no success.
  if (ok && !repairedBefore && pdf_was_repaired(ctx, doc)) {
    m_LastError = "the file needed repair while it was written; changes may be missing";
    ok = FALSE;
  }
  // A plain write of an encrypted document that stops halfway leaves the
  // backend unable to encrypt an update correctly.
  if (!ok && opts.do_encrypt == PDF_ENCRYPT_NONE && doc->crypt) m_pDocument->BlockIncrementalSaves();
  if (!ok) {
    m_Bytes.clear();
    return FALSE;
  }
  PDF_RewriteOptions rewrite;
  if (backendEncrypted) RestoreSignatureContents(0, &rewrite.signatureContents);
  if (!custom && !(flags & FPDFCREATE_OBJECTSTREAM)) return TRUE;
  // The written file is reread to pack its objects or to encrypt it with the
  // caller's handler; a file the backend encrypted opens with the password
  // that protects it now.
  rewrite.bObjectStreams = (flags & FPDFCREATE_OBJECTSTREAM) != 0;
  if (backendEncrypted) rewrite.password = parser->GetPassword();
  if (custom) {
    rewrite.pCryptoHandler = m_pCryptoHandler;
    rewrite.encryptObjNum = m_CustomEncryptObjNum;
    // The dictionary goes in from the document itself: the backend may have
    // rebuilt its cross-reference (repairing the file) without new objects.
    CPDF_Object* encryptObj = m_pDocument->GetIndirectObject(m_CustomEncryptObjNum);
    rewrite.pEncryptDict = encryptObj ? encryptObj->AsDictionary() : nullptr;
    if (!rewrite.pEncryptDict) {
      m_LastError = "the encryption dictionary is missing";
      return FALSE;
    }
    rewrite.bEncryptMetadata = m_bEncryptMetadata;
    if (m_SecurityMethod == kBuiltStandardSecurity) rewrite.fileId = m_BuiltFileId;
  }
  std::vector<BYTE> rewritten;
  if (!PDF_RewriteFile(m_Bytes, rewrite, &rewritten, &m_LastError)) return FALSE;
  m_Bytes.swap(rewritten);
  rewritten.clear();
  rewritten.shrink_to_fit();
  if (custom && m_pProgressiveHandler) {
    m_pProgressiveHandler->SetCryptoHandler(m_pCryptoHandler);
    return StageOutput();
  }
  return TRUE;
}

// Signature values are never encrypted: the backend encrypts every string, so
// the Contents of each signature dictionary is put back in clear. The clear
// hexadecimal text is never longer than the encrypted one; the rest of the
// token is filled with spaces (white space inside a hexadecimal string is
// ignored), so no offset moves.
void CPDF_Creator::RestoreSignatureContents(size_t from, std::map<DWORD, CFX_ByteString>* pClear) {
  const DWORD last = m_pDocument->GetLastObjNum();
  for (DWORD num = 1; num < last; ++num) {
    CPDF_Object* obj = m_pDocument->GetIndirectObject(num);
    if (!PDF_HasClearSignatureContents(obj)) continue;
    CPDF_Dictionary* dict = obj->AsDictionary();
    CPDF_Object* contents = dict->GetElement("Contents");
    if (!contents || !contents->IsString()) continue;
    const CFX_ByteString& clear = contents->GetString();
    if (pClear) (*pClear)[num] = clear;
    std::string_view bytes(reinterpret_cast<const char*>(m_Bytes.data()), m_Bytes.size());
    const std::string header = "\n" + std::to_string(num) + " " + std::to_string(obj->GetGenNum()) + " obj";
    size_t at = bytes.find(header, from);
    if (at == std::string_view::npos) continue;
    size_t end = bytes.find("endobj", at);
    size_t key = bytes.find("/Contents", at);
    if (key == std::string_view::npos || key > end) continue;
    size_t open = key + 9;
    while (open < end && (bytes[open] == ' ' || bytes[open] == '\r' || bytes[open] == '\n')) ++open;
    if (open >= end || bytes[open] != '<') continue;
    size_t close = bytes.find('>', open);
    if (close == std::string_view::npos || close > end) continue;
    // Printable text (such as the "000..." placeholder that signers turn
    // into a hexadecimal string in place) is written literally, with the
    // spare room after the closing parenthesis; other bytes in hexadecimal.
    std::string token;
    if (PDF_IsPlainText(clear.AsStringView())) {
      token = "(" + clear.ToStdString() + ")";
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      token = "<";
      for (FX_STRSIZE i = 0; i < clear.GetLength(); ++i) {
        token.push_back(kHex[clear[i] >> 4]);
        token.push_back(kHex[clear[i] & 15]);
      }
      token.resize(close - open, ' ');
      token += ">";
    }
    if (token.size() > close - open + 1) continue;
    token.resize(close - open + 1, ' ');
    std::copy(token.begin(), token.end(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(open));
  }
}

BOOL CPDF_Creator::Create(IFX_StreamWrite* pFile, DWORD flags) {
  m_LastError.Empty();
  m_Stage = 0;
  if (!pFile) {
    m_LastError = "no output";
    return FALSE;
  }
  if (!engine::detail::BackendOf(m_pDocument)) {
    m_LastError = "no document to write";
    return FALSE;
  }
  m_pOutput = pFile;
  m_Flags = flags;
  m_Stage = 1;
  if (flags & FPDFCREATE_PROGRESSIVE) return TRUE;
  return Continue(nullptr) == 0;
}

int CPDF_Creator::Continue(IFX_Pause* pPause) {
  if (m_Stage == 0 || !m_pOutput) return -1;
  if (m_Stage == 1) {
    if (!Generate(m_Flags)) {
      m_Stage = 0;
      return -1;
    }
    m_Stage = 2;
    if (pPause && pPause->NeedToPauseNow()) return 1;
  }
  if (m_pStaged) {
    std::vector<BYTE> chunk(kChunk);
    while (m_Written < static_cast<size_t>(m_StagedSize)) {
      const size_t n = std::min(kChunk, static_cast<size_t>(m_StagedSize) - m_Written);
      if (!m_pStaged->ReadBlock(chunk.data(), static_cast<FX_FILESIZE>(m_Written), n) ||
          !m_pOutput->WriteBlock(chunk.data(), n)) {
        m_LastError = "the output refused the data";
        m_Stage = 0;
        m_Written = 0;
        ReleaseStaged();
        return -1;
      }
      m_Written += n;
      if (m_Written < static_cast<size_t>(m_StagedSize) && pPause && pPause->NeedToPauseNow()) return 1;
    }
    m_Stage = 0;
    m_Written = 0;
    ReleaseStaged();
    return 0;
  }
  while (m_Written < m_Bytes.size()) {
    size_t n = std::min(kChunk, m_Bytes.size() - m_Written);
    if (!m_pOutput->WriteBlock(m_Bytes.data() + m_Written, n)) {
      m_LastError = "the output refused the data";
      m_Stage = 0;
      return -1;
    }
    m_Written += n;
    if (m_Written < m_Bytes.size() && pPause && pPause->NeedToPauseNow()) return 1;
  }
  m_Stage = 0;
  m_Bytes.clear();
  m_Bytes.shrink_to_fit();
  m_Written = 0;
  return 0;
}

BOOL CPDF_Creator::Create(const char* filename, DWORD flags) {
  m_LastError.Empty();
  if (!filename || !*filename) {
    m_LastError = "no file name";
    return FALSE;
  }
  FX_ReplaceResult replaced = FX_ReplaceResult::kCannotCreate;
  std::unique_ptr<FX_FileReplacement> replacement = FX_FileReplacement::Begin(filename, &replaced);
  if (replacement) {
    m_pDirectFile = replacement.get();
    m_bWroteDirect = false;
    const BOOL generated = Generate(flags & ~static_cast<DWORD>(FPDFCREATE_PROGRESSIVE));
    m_pDirectFile = nullptr;
    if (!generated) return FALSE;
    if (m_pStaged) {
      m_Bytes.resize(static_cast<size_t>(m_StagedSize));
      const BOOL read = m_pStaged->ReadBlock(m_Bytes.data(), 0, m_Bytes.size());
      ReleaseStaged();
      if (!read) {
        m_LastError = "cannot read the temporary file of the encrypted data";
        m_Bytes.clear();
        return FALSE;
      }
    }
    replaced = m_bWroteDirect || replacement->Write(m_Bytes.data(), m_Bytes.size())
                   ? replacement->Commit()
                   : FX_ReplaceResult::kCannotWrite;
  }
  const BOOL ok = replaced == FX_ReplaceResult::kDone;
  if (replaced == FX_ReplaceResult::kCannotCreate)
    m_LastError = CFX_ByteString(std::string("cannot create a temporary file: ") + std::strerror(errno));
  else if (replaced == FX_ReplaceResult::kCannotWrite)
    m_LastError = CFX_ByteString(std::string("cannot write the file: ") + std::strerror(errno));
  else if (!ok)
    m_LastError = CFX_ByteString(FX_ReplaceResultText(replaced));
  m_Bytes.clear();
  m_Bytes.shrink_to_fit();
  return ok;
}
