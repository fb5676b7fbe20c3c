#include "engine/pdf/pdf_spilled_objects.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/pdf_wide_numbers.h"

namespace engine::detail {
namespace {

bool IsEmptyName(fz_context* ctx, pdf_obj* obj) {
  return obj && !pdf_is_indirect(ctx, obj) && pdf_is_name(ctx, obj) && pdf_to_name(ctx, obj)[0] == '\0';
}

// A value the compact form writes without a delimiter in front: a number, a
// reference, true, false or null.
bool StartsWithoutDelimiter(fz_context* ctx, pdf_obj* obj) {
  if (!obj || pdf_is_indirect(ctx, obj)) return true;
  return pdf_is_number(ctx, obj) || pdf_is_bool(ctx, obj) || pdf_is_null(ctx, obj);
}

bool FindEmptyNameBeforeBareValue(fz_context* ctx, pdf_obj* obj, int depth) {
  if (!obj || depth > 256 || pdf_is_indirect(ctx, obj)) return false;
  if (pdf_is_dict(ctx, obj)) {
    const int n = pdf_dict_len(ctx, obj);
    for (int i = 0; i < n; ++i) {
      pdf_obj* value = pdf_dict_get_val(ctx, obj, i);
      if (IsEmptyName(ctx, pdf_dict_get_key(ctx, obj, i)) && StartsWithoutDelimiter(ctx, value)) return true;
      if (FindEmptyNameBeforeBareValue(ctx, value, depth + 1)) return true;
    }
  } else if (pdf_is_array(ctx, obj)) {
    const int n = pdf_array_len(ctx, obj);
    for (int i = 0; i < n; ++i) {
      pdf_obj* item = pdf_array_get(ctx, obj, i);
      if (i + 1 < n && IsEmptyName(ctx, item) && StartsWithoutDelimiter(ctx, pdf_array_get(ctx, obj, i + 1)))
        return true;
      if (FindEmptyNameBeforeBareValue(ctx, item, depth + 1)) return true;
    }
  }
  return false;
}

// Cross-reference and object streams: a full write leaves them out.
bool IsLeftOutOfFullWrite(fz_context* ctx, pdf_obj* obj) {
  if (!pdf_is_dict(ctx, obj)) return false;
  pdf_obj* type = pdf_dict_get(ctx, obj, PDF_NAME(Type));
  return pdf_name_eq(ctx, type, PDF_NAME(ObjStm)) || pdf_name_eq(ctx, type, PDF_NAME(XRef));
}

constexpr char kStreamEnd[] = "\nendstream\nendobj\n";

// Copied in pieces of this many bytes, in runs of at most kMaxRun.
constexpr size_t kChunk = size_t{1} << 20;
constexpr int64_t kMaxRun = int64_t{64} << 20;

// Copies `size` bytes of the temporary file from `at` into the output,
// through `chunk` (kChunk bytes).
void CopyFromSpill(fz_context* ctx, int fd, int64_t at, int64_t size, fz_output* out, char* chunk) {
  while (size > 0) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(size, static_cast<int64_t>(kChunk)));
    const ssize_t n = ::pread(fd, chunk, want, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fz_throw(ctx, FZ_ERROR_GENERIC, "cannot read the temporary file of the document");
    fz_write_data(ctx, out, chunk, static_cast<size_t>(n));
    at += n;
    size -= n;
  }
}

// Writes an entry of the cross-reference table as "%010ld %05d n \n" (or
// f) prints it: laid out here, as a table of many objects has one for each.
void WriteTableEntry(fz_context* ctx, fz_output* out, int64_t value, int gen, char kind) {
  if (value < 0 || value > 9999999999 || gen < 0 || gen > 99999) {
    fz_write_printf(ctx, out, kind == 'n' ? "%010ld %05d n \n" : "%010ld %05d f \n", static_cast<long>(value), gen);
    return;
  }
  char entry[20];
  for (int k = 9; k >= 0; --k, value /= 10) entry[k] = static_cast<char>('0' + value % 10);
  entry[10] = ' ';
  for (int k = 15; k >= 11; --k, gen /= 10) entry[k] = static_cast<char>('0' + gen % 10);
  entry[16] = ' ';
  entry[17] = kind;
  entry[18] = ' ';
  entry[19] = '\n';
  fz_write_data(ctx, out, entry, sizeof entry);
}

// Writes object num from memory as the backend's full write does; FALSE
// when it is left out.
bool WriteObjectFromMemory(fz_context* ctx, pdf_document* doc, fz_output* out, int num, int gen, bool pretty) {
  pdf_obj* obj = nullptr;
  bool readable = true;
  fz_var(obj);
  fz_var(readable);
  fz_try(ctx) { obj = pdf_load_object(ctx, doc, num); }
  fz_catch(ctx) { readable = false; }
  // An object that cannot be read is written as null, as readers take it.
  if (!readable) {
    fz_write_printf(ctx, out, "%d %d obj\nnull\nendobj\n\n", num, gen);
    return true;
  }
  pdf_obj* dict = nullptr;
  fz_buffer* raw = nullptr;
  bool written = false;
  fz_var(dict);
  fz_var(raw);
  fz_var(written);
  fz_try(ctx) {
    if (!IsLeftOutOfFullWrite(ctx, obj)) {
      if (pdf_obj_num_is_stream(ctx, doc, num)) {
        raw = pdf_load_raw_stream_number(ctx, doc, num);
        unsigned char* data = nullptr;
        const size_t size = fz_buffer_storage(ctx, raw, &data);
        dict = pdf_copy_dict(ctx, obj);
        pdf_dict_put_int(ctx, dict, PDF_NAME(Length), static_cast<int64_t>(size));
        fz_write_printf(ctx, out, "%d %d obj\n", num, gen);
        pdf_print_obj(ctx, out, dict, pretty ? 0 : 1, 0);
        fz_write_string(ctx, out, "\nstream\n");
        fz_write_data(ctx, out, data, size);
        fz_write_string(ctx, out, "\nendstream\nendobj\n\n");
      } else {
        fz_write_printf(ctx, out, "%d %d obj\n", num, gen);
        pdf_print_obj(ctx, out, obj, pretty ? 0 : 1, 0);
        fz_write_string(ctx, out, "\nendobj\n\n");
      }
      written = true;
    }
  }
  fz_always(ctx) {
    pdf_drop_obj(ctx, dict);
    fz_drop_buffer(ctx, raw);
    pdf_drop_obj(ctx, obj);
  }
  fz_catch(ctx) { fz_rethrow(ctx); }
  return written;
}

}  // namespace

bool HoldsEmptyNameBeforeBareValue(fz_context* ctx, pdf_obj* obj) {
  return FindEmptyNameBeforeBareValue(ctx, obj, 0);
}

bool SpillBatch::CanTake() const {
  // A document read from a file keeps its objects there.
  return m_pBackend && m_pBackend->doc && (m_pBackend->spillFd >= 0 || !m_pBackend->doc->file);
}

bool SpillBatch::Add(int num, pdf_obj* obj, fz_buffer* data) {
  fz_context* ctx = m_ctx;
  if (!CanTake() || !obj || num <= 0) return false;
  fz_buffer* text = nullptr;
  fz_output* out = nullptr;
  bool ok = false;
  bool pretty = false;
  fz_var(text);
  fz_var(out);
  fz_var(ok);
  fz_var(pretty);
  fz_try(ctx) {
    // The backend prints integers beyond 32 bits cut: an object holding one
    // stays in memory, where it is whole.
    if (!IsLeftOutOfFullWrite(ctx, obj) && !HoldsWideIntegers(ctx, obj)) {
      pretty = HoldsEmptyNameBeforeBareValue(ctx, obj);
      text = fz_new_buffer(ctx, 256);
      out = fz_new_output_with_buffer(ctx, text);
      pdf_print_obj(ctx, out, obj, pretty ? 0 : 1, 0);
      fz_close_output(ctx, out);
      ok = true;
    }
  }
  fz_always(ctx) { fz_drop_output(ctx, out); }
  fz_catch(ctx) { ok = false; }
  if (ok) {
    unsigned char* body = nullptr;
    const size_t size = fz_buffer_storage(ctx, text, &body);
    ok = Append(num, std::string_view(reinterpret_cast<const char*>(body), size), data, obj, pretty);
  }
  fz_drop_buffer(ctx, text);
  return ok;
}

bool SpillBatch::AddText(int num, std::string_view body, fz_buffer* data) {
  return CanTake() && num > 0 && Append(num, body, data, nullptr, false);
}

bool SpillBatch::Append(int num, std::string_view body, fz_buffer* data, pdf_obj* obj, bool pretty) {
  fz_context* ctx = m_ctx;
  // Written in batches of about this many bytes; a stream this long goes
  // as a piece of its own rather than through the batch's text.
  constexpr int64_t kBatchBytes = int64_t{256} << 10;
  constexpr size_t kOwnPiece = size_t{64} << 10;
  constexpr size_t kMaxPieces = 60;
  unsigned char* bytes = nullptr;
  const size_t size = data ? fz_buffer_storage(ctx, data, &bytes) : 0;
  if (m_Size >= kBatchBytes || m_Pieces.size() + 3 > kMaxPieces) Flush();
  // "%d 0 obj\n", laid out here (one for every object taken).
  char header[32];
  char* const numberEnd = std::to_chars(header, header + 16, num).ptr;
  std::memcpy(numberEnd, " 0 obj\n", 7);
  const int headerSize = static_cast<int>(numberEnd + 7 - header);
  const std::string_view separator = data ? "\nstream\n" : "\nendobj\n";
  const size_t headSize = static_cast<size_t>(headerSize) + body.size() + separator.size();
  auto append = [&](std::string_view part) {
    if (m_Pieces.empty() || m_Pieces.back().data)
      m_Pieces.push_back({m_Text.size(), 0, nullptr});
    m_Text.append(part);
    m_Pieces.back().size += part.size();
  };
  try {
    const int64_t length = static_cast<int64_t>(headSize + (data ? size + sizeof kStreamEnd - 1 : 0));
    // (The table of what waits there counts in 32 bits.)
    if (length > static_cast<int64_t>(UINT32_MAX)) return false;
    const size_t textAt = m_Text.size();
    // Room for the item before its text goes in (so that taking it cannot
    // fail half way), made by doubling: a room of one more each time would
    // copy every item held at every step.
    if (m_Items.size() == m_Items.capacity()) m_Items.reserve(std::max<size_t>(64, m_Items.capacity() * 2));
    append(std::string_view(header, static_cast<size_t>(headerSize)));
    append(body);
    append(separator);
    if (data) {
      if (size >= kOwnPiece)
        m_Pieces.push_back({0, size, data});
      else
        append(std::string_view(reinterpret_cast<const char*>(bytes), size));
      append(kStreamEnd);
    }
    m_Items.push_back({num, obj ? pdf_keep_obj(ctx, obj) : nullptr, data ? fz_keep_buffer(ctx, data) : nullptr, m_Size,
                       length, textAt, headSize, pretty});
    m_Size += length;
  } catch (...) {
    // Out of memory: what the batch holds is written now, this one not.
    Flush();
    return false;
  }
  return true;
}

bool SpillBatch::Flush() {
  if (m_Items.empty()) return true;
  std::vector<std::string_view> parts;
  std::vector<uint32_t>& spilled = m_pBackend->spilled;
  try {
    parts.reserve(m_Pieces.size());
    for (const Piece& piece : m_Pieces) {
      if (piece.data) {
        unsigned char* bytes = nullptr;
        const size_t size = fz_buffer_storage(m_ctx, piece.data, &bytes);
        parts.emplace_back(reinterpret_cast<const char*>(bytes), size);
      } else {
        parts.emplace_back(m_Text.data() + piece.textOffset, piece.size);
      }
    }
    const size_t most = static_cast<size_t>(std::max_element(m_Items.begin(), m_Items.end(), [](const Item& a,
                                                             const Item& b) { return a.num < b.num; })->num);
    if (spilled.size() <= most) spilled.resize(std::max(most + 1, spilled.size() * 2));
  } catch (...) {
    // Out of memory: the objects go into memory instead.
    Release(false);
    return false;
  }
  const int64_t at = SpillBytes(m_ctx, m_pBackend, parts.data(), parts.size());
  bool written = at > 0;
  if (written) {
    fz_context* ctx = m_ctx;
    pdf_document* doc = m_pBackend->doc;
    for (const Item& item : m_Items) {
      bool ok = true;
      fz_var(ok);
      fz_try(ctx) {
        // The entry as a file's object has it: in use, at its place there,
        // read when first needed.
        pdf_update_object(ctx, doc, item.num, PDF_NULL);
        pdf_xref_entry* x = pdf_get_xref_entry(ctx, doc, item.num);
        if (!x) fz_throw(ctx, FZ_ERROR_GENERIC, "no entry for the object");
        pdf_drop_obj(ctx, x->obj);
        fz_drop_buffer(ctx, x->stm_buf);
        x->obj = nullptr;
        x->stm_buf = nullptr;
        x->type = 'n';
        x->gen = 0;
        x->ofs = at + item.offset;
        x->stm_ofs = 0;
      }
      fz_catch(ctx) { ok = false; }
      uint32_t& length = spilled[static_cast<size_t>(item.num)];
      if (!ok) {
        if (length) --m_pBackend->spilledCount;
        length = 0;
        KeepInMemory(item);
        continue;
      }
      if (!length) ++m_pBackend->spilledCount;
      length = static_cast<uint32_t>(item.length);
      if (item.pretty) m_pBackend->spilledEmptyNameBeforeBareValue = true;
    }
  }
  Release(written);
  return written;
}

void SpillBatch::KeepInMemory(const Item& item) {
  // As the backend keeps the objects it makes; one taken as text is read
  // from it.
  fz_context* ctx = m_ctx;
  pdf_obj* ref = nullptr;
  pdf_obj* parsed = nullptr;
  fz_stream* text = nullptr;
  fz_var(ref);
  fz_var(parsed);
  fz_var(text);
  fz_try(ctx) {
    pdf_obj* obj = item.obj;
    if (!obj) {
      text = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(m_Text.data()) + item.textAt, item.textSize);
      int num = 0;
      int gen = 0;
      int64_t stmOfs = 0;
      int repair = 0;
      parsed = pdf_parse_ind_obj(ctx, m_pBackend->doc, text, &num, &gen, &stmOfs, &repair);
      obj = parsed;
    }
    pdf_update_object(ctx, m_pBackend->doc, item.num, obj);
    if (item.data) {
      ref = pdf_new_indirect(ctx, m_pBackend->doc, item.num, 0);
      pdf_update_stream(ctx, m_pBackend->doc, ref, item.data, 1);
    }
  }
  fz_always(ctx) {
    pdf_drop_obj(ctx, ref);
    pdf_drop_obj(ctx, parsed);
    fz_drop_stream(ctx, text);
  }
  fz_catch(ctx) {}
}

void SpillBatch::Release(bool written) {
  fz_context* ctx = m_ctx;
  for (Item& item : m_Items) {
    if (!written) KeepInMemory(item);
    pdf_drop_obj(ctx, item.obj);
    fz_drop_buffer(ctx, item.data);
  }
  m_Items.clear();
  m_Pieces.clear();
  m_Text.clear();
  m_Size = 0;
}

bool IsUnreadSpilledObject(fz_context* ctx, CPDF_DocumentBackend* pBackend, int num) {
  return SpilledEntry(ctx, pBackend, num) != nullptr;
}

pdf_xref_entry* SpilledEntry(fz_context* ctx, CPDF_DocumentBackend* pBackend, int num) {
  if (!pBackend || !pBackend->doc || num <= 0 || static_cast<size_t>(num) >= pBackend->spilled.size() ||
      !pBackend->spilled[static_cast<size_t>(num)])
    return nullptr;
  pdf_xref_entry* x = nullptr;
  fz_var(x);
  fz_try(ctx) { x = num < pdf_xref_len(ctx, pBackend->doc) ? pdf_get_xref_entry(ctx, pBackend->doc, num) : nullptr; }
  fz_catch(ctx) { x = nullptr; }
  // Read since (it may have been changed in memory), replaced or deleted:
  // the entry says so.
  return x && x->type == 'n' && x->ofs > 0 && !x->obj && !x->stm_buf ? x : nullptr;
}

size_t CountUnreadSpilledObjects(fz_context* ctx, CPDF_DocumentBackend* pBackend) {
  size_t count = 0;
  if (!pBackend) return 0;
  for (size_t num = 1; num < pBackend->spilled.size(); ++num)
    if (IsUnreadSpilledObject(ctx, pBackend, static_cast<int>(num))) ++count;
  return count;
}

bool WriteDocumentWithSpilledObjects(fz_context* ctx, CPDF_DocumentBackend* pBackend, fz_output* out, bool pretty,
                                     std::string* pError) {
  pdf_document* doc = pBackend->doc;
  // Everything that has to be freed is made before the backend may throw.
  const int len = pdf_xref_len(ctx, doc);
  std::vector<int64_t> offsets(static_cast<size_t>(len), 0);
  std::vector<int> gens(static_cast<size_t>(len), 0);
  std::vector<char> used(static_cast<size_t>(len), 0);
  std::vector<char> chunk(kChunk);
  pdf_obj* trailer = nullptr;
  bool ok = true;
  fz_var(trailer);
  fz_var(ok);
  fz_try(ctx) {
    const int version = doc->version > 0 ? doc->version : 17;
    fz_write_printf(ctx, out, "%%PDF-%d.%d\n", version / 10, version % 10);
    fz_write_string(ctx, out, "%\xC2\xB5\xC2\xB6\n\n");
    for (int num = 1; num < len;) {
      if (pdf_xref_entry* x = SpilledEntry(ctx, pBackend, num)) {
        // Objects that lie one after the other there go in one copy.
        const int64_t first = x->ofs;
        int64_t end = first + pBackend->spilled[static_cast<size_t>(num)];
        const int64_t base = fz_tell_output(ctx, out);
        offsets[static_cast<size_t>(num)] = base;
        used[static_cast<size_t>(num)] = 1;
        int last = num + 1;
        for (; last < len && end - first < kMaxRun; ++last) {
          pdf_xref_entry* next = SpilledEntry(ctx, pBackend, last);
          if (!next || next->ofs != end) break;
          offsets[static_cast<size_t>(last)] = base + (end - first);
          used[static_cast<size_t>(last)] = 1;
          end += pBackend->spilled[static_cast<size_t>(last)];
        }
        CopyFromSpill(ctx, pBackend->spillFd, first, end - first, out, chunk.data());
        num = last;
        continue;
      }
      pdf_xref_entry* x = pdf_get_xref_entry_no_null(ctx, doc, num);
      gens[static_cast<size_t>(num)] = x->gen;
      if (x->type == 'n' || x->type == 'o') {
        const int64_t at = fz_tell_output(ctx, out);
        const int gen = x->type == 'o' ? 0 : x->gen;
        if (WriteObjectFromMemory(ctx, doc, out, num, gen, pretty)) {
          offsets[static_cast<size_t>(num)] = at;
          gens[static_cast<size_t>(num)] = gen;
          used[static_cast<size_t>(num)] = 1;
        }
      }
      ++num;
    }
    // The table: free entries linked from entry 0 in number order, each
    // with the generation its number would be used with next.
    const int64_t xrefAt = fz_tell_output(ctx, out);
    fz_write_printf(ctx, out, "xref\n0 %d\n", len);
    int nextFree = 0;
    for (int k = 1; k < len && !nextFree; ++k)
      if (!used[static_cast<size_t>(k)]) nextFree = k;
    WriteTableEntry(ctx, out, nextFree, 65535, 'f');
    for (int num = 1; num < len; ++num) {
      if (used[static_cast<size_t>(num)]) {
        WriteTableEntry(ctx, out, offsets[static_cast<size_t>(num)], gens[static_cast<size_t>(num)], 'n');
        continue;
      }
      nextFree = 0;
      for (int k = num + 1; k < len && !nextFree; ++k)
        if (!used[static_cast<size_t>(k)]) nextFree = k;
      WriteTableEntry(ctx, out, nextFree, std::min(gens[static_cast<size_t>(num)] + 1, 65535), 'f');
    }
    trailer = pdf_new_dict(ctx, doc, 4);
    pdf_dict_put_int(ctx, trailer, PDF_NAME(Size), len);
    pdf_obj* own = pdf_trailer(ctx, doc);
    pdf_obj* const keys[] = {PDF_NAME(Info), PDF_NAME(Root), PDF_NAME(ID)};
    for (pdf_obj* key : keys)
      if (pdf_obj* value = pdf_dict_get(ctx, own, key)) pdf_dict_put(ctx, trailer, key, value);
    fz_write_string(ctx, out, "\ntrailer\n");
    pdf_print_obj(ctx, out, trailer, pretty ? 0 : 1, 0);
    fz_write_printf(ctx, out, "\nstartxref\n%ld\n%%%%EOF\n", static_cast<long>(xrefAt));
  }
  fz_always(ctx) { pdf_drop_obj(ctx, trailer); }
  fz_catch(ctx) {
    if (pError) *pError = fz_caught_message(ctx);
    ok = false;
  }
  return ok;
}

}  // namespace engine::detail
