#pragma once

// Writing a document to a file safely: the pause object that slices a
// progressive write into 50 ms steps, the memory or forwarding writer, the
// creator flags, the modification dates (Info "ModDate" and the XMP
// xmp:ModifyDate) and a file output that lives beside its target and
// replaces it by a rename only once the whole document is written.

#include <ctime>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/IFX_Pause.h"
#include "engine/core/IFX_StreamWrite.h"

class CPDF_Creator;
class CPDF_Document;
class CPDF_Parser;
class IInner_ContentProvider;
class IPDE_PEDocument;

// Pauses a progressive write once its budget of milliseconds since Start is
// spent (and from then on at every check, so the caller gets control back
// between units of work). The clock can be replaced in tests.
class CPE_SavePause : public IFX_Pause {
 public:
  using Clock = std::function<uint64_t()>;
  explicit CPE_SavePause(Clock clock = Clock());
  void Start(uint32_t budgetMs);
  BOOL NeedToPauseNow() override;

 private:
  Clock m_Clock;
  uint64_t m_Start = 0;
  uint32_t m_Budget = 0;
};

// The output of a document that belongs to a content source: the bytes go to
// the source as they are written (forwarding), or are kept in memory.
class CPE_FileWriter : public IFX_StreamWrite {
 public:
  CPE_FileWriter() = default;
  CPE_FileWriter(IInner_ContentProvider* pSource, IPDE_PEDocument* pDoc, const CFX_WideString& path);
  ~CPE_FileWriter() override;
  BOOL WriteBlock(const void* data, size_t size) override;
  void Release() override {}
  const std::vector<uint8_t>& GetBuffer() const { return m_Buffer; }
  // Hands the memory bytes over; the writer is empty afterwards.
  std::vector<uint8_t> DetachBuffer();

 private:
  IInner_ContentProvider* m_pSource = nullptr;
  IPDE_PEDocument* m_pDoc = nullptr;
  CFX_WideString m_Path;
  std::vector<uint8_t> m_Buffer;
};

// The creator flags of a progressive save: the document's save flags with
// progressive and object streams; object streams are dropped again for an
// incremental save when there is no parser or the file read had no
// cross-reference stream (an appended update cannot switch kinds).
int ComputeSaveCreatorFlags(int baseFlags, const CPDF_Parser* pParser);

// Minutes east of UTC of the local time `local` (daylight saving included),
// as the difference of the local and UTC calendar times of that moment.
int LocalOffsetMinutes(const struct tm& local, const struct tm& utc);
// The offset of the local time zone at the moment `when`.
int TimeZoneBiasAt(time_t when);
// "YYYY-MM-DDThh:mm:ss+hh:mm" ("Z" for a zero offset).
CFX_ByteString FormatXmpDate(const struct tm& local, int offsetMinutes);
// "D:YYYYMMDDhhmmss+hh'mm'" ("Z" for a zero offset).
CFX_ByteString FormatPdfDate(const struct tm& local, int offsetMinutes);

// Sets xmp:ModifyDate in an XMP packet to `date`, as an element or as an
// attribute, whichever form the packet uses. The xpacket wrapper and its
// padding are kept. False (and `out` untouched) when the packet does not
// parse or has no xmp:ModifyDate.
bool RewriteXmpModifyDate(const std::string& packet, const CFX_ByteString& date, std::string* out);

// Sets the Info dictionary's "ModDate" and the XMP modify date of `pDoc` to
// the moment `now`. Returns 1 when the XMP metadata was rewritten.
int UpdateDocumentDates(CPDF_Document* pDoc, time_t now);

// A new file beside `target` (beside what it points to, for a symbolic
// link) that takes its place only when complete. It is created
// exclusively: "~$" + the target's name when that name is free or holds a
// pending save of ours that no live save holds (one a killed save left),
// else a unique name in the same folder; when the folder cannot take a
// file, in the temporary folder (copied beside the target at commit time).
// It is held locked while open. Mode 0600 until the commit gives it what
// the target is (FX_ReplaceFileWith).
class SiblingFileOutput : public IFX_StreamWrite {
 public:
  static std::unique_ptr<SiblingFileOutput> Create(const std::string& target);
  ~SiblingFileOutput() override;
  BOOL WriteBlock(const void* data, size_t size) override;
  const std::string& GetPath() const { return m_Path; }
  // Flushes and closes the file; false when any write failed.
  bool Finish();
  // Renames the file over the target (keeping the target's mode). False,
  // with the target untouched and this file still there, when the target is
  // read-only, not a regular file, held against writing or the rename fails.
  bool Commit();
  // Renames over another path (Save As after a refused target).
  bool CommitTo(const std::string& path);
  // Deletes the file (also done by the destructor when not committed).
  void Discard();

 private:
  SiblingFileOutput() = default;
  std::string m_Target;
  std::string m_Path;
  int m_Fd = -1;
  bool m_bFailed = false;
  bool m_bFlushed = false;
  bool m_bDone = false;
};

// True when `path` (what it points to, for a symbolic link) may be
// replaced: it does not exist, or it is a regular file with a write
// permission bit and not held against writing.
bool CanReplaceFile(const std::string& path);
// Puts `from` in the place of `to` as the engine's replacement does
// (FX_ReplaceFileWith: mode, owner and group kept, links written through);
// on failure `to` is untouched.
bool ReplaceFileAtomically(const std::string& from, const std::string& to);

// Copies the bytes of the file at `source` into the open descriptor `out`
// (or the stream); false on any read or write error.
bool CopyFileInto(const std::string& source, int out);
bool CopyFileInto(const std::string& source, IFX_StreamWrite* out);

// Outcomes of a progressive write.
enum class WriteOutcome { kComplete, kCannotStart, kEngineError, kCancelled };

// Runs a progressive write of `pCreator` into `pOutput` with `flags`. Between
// steps `step(position)` is called with the progress (1..99); returning
// false cancels. The caller starts the pause object (once, with the 50 ms
// budget) before the write is prepared.
WriteOutcome RunProgressiveWrite(CPDF_Creator* pCreator, IFX_StreamWrite* pOutput, int flags,
                                 CPE_SavePause* pPause, const std::function<bool(int)>& step);
