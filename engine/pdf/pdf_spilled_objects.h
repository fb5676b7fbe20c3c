#pragma once

// Private to engine/pdf: objects of a document built in memory (a combine of
// many files) written whole into its temporary file, read back from there by
// the backend as a file's objects are, and written into a saved file as
// they stand there.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fx_system.h"

struct CPDF_DocumentBackend;

namespace engine::detail {

// Whether a dictionary key or an array item inside obj is the empty name
// followed by a value the compact form writes without a delimiter in front
// (a number, a reference, true, false or null): "/ 15 0 R" would come out
// as "/15 0 R", another key and value. References are not followed.
bool HoldsEmptyNameBeforeBareValue(fz_context* ctx, pdf_obj* obj);

// Objects of a document built in memory written whole into its temporary
// file (made on first use), many in one write, and left there: their
// entries read them from there as a file's objects are read, so nothing of
// them stays in memory. Until its batch is written an object is held here
// and no entry names it yet (nobody may read it meanwhile). Objects that
// cannot be written there (a failed write) are put into memory instead, as
// the backend keeps the objects it makes. Never throws.
class SpillBatch {
 public:
  SpillBatch(fz_context* ctx, CPDF_DocumentBackend* pBackend) : m_ctx(ctx), m_pBackend(pBackend) {}
  // Writes what is left.
  ~SpillBatch() { Flush(); }
  SpillBatch(const SpillBatch&) = delete;
  SpillBatch& operator=(const SpillBatch&) = delete;

  // Whether objects can go there (not for a document with a file of its
  // own, which keeps its objects there).
  bool CanTake() const;
  // Takes object num (kept until written), with its stream data (raw, kept
  // too) when `data` is given. FALSE when it does not take it: a document
  // with a file of its own, a cross-reference or object stream (a full
  // write leaves them out), an object holding an integer beyond 32 bits
  // (written there, it would be cut), a failure; the caller keeps it in
  // memory then.
  bool Add(int num, pdf_obj* obj, fz_buffer* data);
  // The same for an object given as its text in the compact form (what
  // stands between "obj" and "stream" or "endobj"; a space wherever two
  // tokens would run together), which is read back from it if it has to
  // go into memory.
  bool AddText(int num, std::string_view body, fz_buffer* data);
  // Writes the objects taken; FALSE when that failed (they went into
  // memory).
  bool Flush();

 private:
  struct Item {
    int num;
    pdf_obj* obj;  // null for one taken as text
    fz_buffer* data;
    int64_t offset;  // in the batch
    int64_t length;
    size_t textAt;  // its text in m_Text, up to the stream data
    size_t textSize;
    bool pretty;
  };
  bool Append(int num, std::string_view body, fz_buffer* data, pdf_obj* obj, bool pretty);
  // A piece of the batch: bytes of m_Text, or a large stream's own data.
  struct Piece {
    size_t textOffset;
    size_t size;
    fz_buffer* data;
  };
  void KeepInMemory(const Item& item);
  void Release(bool written);

  fz_context* m_ctx;
  CPDF_DocumentBackend* m_pBackend;
  std::string m_Text;
  std::vector<Item> m_Items;
  std::vector<Piece> m_Pieces;
  int64_t m_Size = 0;
};

// When `stm` reads a document's temporary file: the bytes from its place on
// up to and with the first "endobj" there (or the file's end, or a bound),
// read into *pBytes, which a parse may read whole (an object the piece at
// hand cuts short). False for any other stream, or when nothing was read.
bool PeekSpilledObjectBytes(fz_context* ctx, fz_stream* stm, std::vector<unsigned char>* pBytes);

// Whether object `num` waits in the temporary file as a SpillBatch wrote it:
// not read since (a read one may have been changed in memory), nor replaced.
bool IsUnreadSpilledObject(fz_context* ctx, CPDF_DocumentBackend* pBackend, int num);
// Its entry then (it reads the object from where the entry says), else null.
pdf_xref_entry* SpilledEntry(fz_context* ctx, CPDF_DocumentBackend* pBackend, int num);

// How many objects wait there so.
size_t CountUnreadSpilledObjects(fz_context* ctx, CPDF_DocumentBackend* pBackend);

// The full write of such a document, as the backend's own full write lays
// it out (a header, every object in number order, a classic
// cross-reference table, a trailer with the size, information dictionary,
// catalog and ID), without encryption: the objects waiting in the
// temporary file are copied from there as they stand, the others written
// from memory (an unreadable one as null; cross-reference and object
// streams left out). `pretty` writes those in the readable form. FALSE
// with the backend's message when an object or the output failed. Never
// throws.
bool WriteDocumentWithSpilledObjects(fz_context* ctx, CPDF_DocumentBackend* pBackend, fz_output* out, bool pretty,
                                     std::string* pError);

}  // namespace engine::detail
