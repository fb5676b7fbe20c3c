#pragma once

// Private to engine/pdf: integers beyond 32 bits. The backend reads an
// integer token into 32 bits (9999999999 becomes 1410065407) and writes its
// integers in 32 bits, though it holds them in 64. A file's wide integers
// are put back into the backend's objects as the file has them, and a file
// the backend wrote gets its objects' wide integers written as they are, so
// that numbers are written back as read.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/fx_system.h"

namespace engine::detail {

// The value the backend's lexer makes of an integer token (its 32 bits).
int32_t WrapTo32Bits(int64_t value);

// Finds the integer tokens of `file` beyond 32 bits in the objects its
// table lists (outside strings, comments and stream data; in its object
// streams while those are 16 MiB or less) and gives the backend's objects
// their values (up to 64 bits). Returns how many. `pWideRuns`, when given,
// are the runs of digits beyond 32 bits that ScanFileObjects found in
// `file`: only the objects that hold one are read then. `read`, when
// given, is told each stretch of `file` the walk has passed (a caller whose
// bytes are a mapped file lets them go).
int RestoreWideIntegers(fz_context* ctx, pdf_document* doc, std::span<const BYTE> file,
                        const std::vector<std::pair<size_t, size_t>>* pWideRuns = nullptr,
                        const std::function<void(size_t begin, size_t end)>& read = {});

// Whether `obj` or what it holds (not what it refers to) is an integer
// beyond 32 bits.
bool HoldsWideIntegers(fz_context* ctx, pdf_obj* obj);

// Notes that the backend document holds integers beyond 32 bits (an object
// of ours was written into it with one).
void NoteWideIntegers(pdf_document* doc);
// Whether the backend document holds such integers (put back or written
// in): those live in its parsed objects only.
bool HasWideIntegers(pdf_document* doc);

// After the backend wrote `bytes` (an update that starts at `from`):
// writes out the wide integers of the objects it wrote as they are, moving
// the offsets of its last cross-reference table with them. False (bytes as
// they were) when the file ends otherwise than the backend writes it.
bool WriteWideIntegers(fz_context* ctx, pdf_document* doc, std::vector<BYTE>* bytes, size_t from);

// An output for a full write of a document (the backend's, or ours of a
// document built in memory) that passes what is written on to another
// output as it comes, with the integers beyond 32 bits of each object
// written as the object holds them: the write goes to its file in one
// pass, and the positions it is told (the offsets of its table) are those
// of the bytes passed on. An object is known by the position the write
// asks for before it and the "N G obj" that follows; its text up to
// "stream" or "endobj" is held, read and matched with the object, key by
// key and item by item, and written out with the wide values.
class WideIntegerOutput {
 public:
  // The wide integers of the document's objects (none when it has none).
  WideIntegerOutput(fz_context* ctx, pdf_document* doc);
  ~WideIntegerOutput();
  WideIntegerOutput(const WideIntegerOutput&) = delete;
  WideIntegerOutput& operator=(const WideIntegerOutput&) = delete;

  // Whether an object of the document holds one.
  bool HasWideIntegers() const { return !m_Objects.empty(); }
  // The output in front of `next` (which must outlive it). Throws as the
  // backend does.
  fz_output* Open(fz_output* next);
  // Passes on what is held; throws as the backend does, and when no object
  // that holds a wide integer went through (nothing was written right).
  void Close();
  // How many wide integers went out as they are.
  int GetWrittenCount() const { return m_Written; }

 private:
  enum class State { kPass, kHeader, kObject };
  static void WriteFn(fz_context* ctx, void* state, const void* data, size_t n);
  static int64_t TellFn(fz_context* ctx, void* state);
  static void CloseFn(fz_context* ctx, void* state);
  // Each returns false on a failure of the output after it, whose message
  // is kept for the caller of the backend to throw.
  bool Take(const char* data, size_t n);
  bool Emit(const char* data, size_t n);
  bool EmitHeld();
  bool EndHeader(bool complete);
  bool EndObject(size_t keyword);
  void Throw();

  fz_context* m_ctx;
  // By object number: the object (kept), for those that hold one.
  std::map<int, pdf_obj*> m_Objects;
  fz_output* m_pNext = nullptr;
  fz_output* m_pOut = nullptr;
  State m_State = State::kPass;
  bool m_bArmed = false;
  int m_Current = 0;
  std::string m_Held;
  size_t m_ScanFrom = 0;
  int64_t m_Position = 0;
  int m_Seen = 0;
  int m_Written = 0;
  bool m_bFailed = false;
  std::string m_Error;
};

}  // namespace engine::detail
