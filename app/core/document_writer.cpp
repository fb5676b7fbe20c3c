/*
 * Provides the steps of saving a document so that the target is replaced only by a finished file.
 * UpdateDocumentDates stamps the document in memory, RunProgressiveWrite then drives the creator
 * in slices, and the bytes land in an IFX_StreamWrite such as SiblingFileOutput. That output fills
 * a locked file of its own, flushes it and only then puts it in the target's place; an output that
 * is dropped without a commit deletes its file. The lock must last until the replacement is over,
 * because it is what tells a live save from one left behind.
 */
#include "app/core/document_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

#include "api/IInner_ContentProvider.h"
#include "app/core/CPE_FileStream.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_file_replace.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "platform/paths/temp_files.h"

// ---------------------------------------------------------------------------
// Pause and writer

CPE_SavePause::CPE_SavePause(Clock clock) : m_Clock(std::move(clock)) {
  if (!m_Clock) {
    m_Clock = [] {
      return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count());
    };
  }
}

void CPE_SavePause::Start(uint32_t budgetMs) {
  m_Budget = budgetMs;
  m_Start = m_Clock();
}

// The comparison is strict: with a budget of 50, a check at exactly 50 ms goes on and one at 51 ms
// pauses. Before Start both the budget and the start are 0, so any clock reading above 0 pauses.
BOOL CPE_SavePause::NeedToPauseNow() { return m_Clock() - m_Start > m_Budget; }

CPE_FileWriter::CPE_FileWriter(IInner_ContentProvider* pSource, IPDE_PEDocument* pDoc,
                               const CFX_WideString& path)
    : m_pSource(pSource), m_pDoc(pDoc), m_Path(path) {}

CPE_FileWriter::~CPE_FileWriter() { m_pSource = nullptr; }

BOOL CPE_FileWriter::WriteBlock(const void* data, size_t size) {
  // With a source each block goes straight on and the memory buffer stays empty; the source's
  // refusal is the caller's write error.
  if (m_pSource)
    return m_pSource->WriteBytes(m_pDoc, data, size, m_Path) ? TRUE : FALSE;
  if (size) {
    if (m_Buffer.capacity() < m_Buffer.size() + size)
      m_Buffer.reserve(std::max(m_Buffer.size() + size, m_Buffer.capacity() + 1024));
    const auto* p = static_cast<const uint8_t*>(data);
    m_Buffer.insert(m_Buffer.end(), p, p + size);
  }
  return TRUE;
}

std::vector<uint8_t> CPE_FileWriter::DetachBuffer() {
  std::vector<uint8_t> out;
  out.swap(m_Buffer);
  return out;
}

int ComputeSaveCreatorFlags(int baseFlags, const CPDF_Parser* pParser) {
  int flags = baseFlags | FPDFCREATE_PROGRESSIVE | FPDFCREATE_OBJECTSTREAM;
  // The parser matters only to an incremental save; a full save keeps object streams even when it
  // is null.
  if ((flags & FPDFCREATE_INCREMENTAL) && (!pParser || !pParser->IsXRefStream()))
    flags &= ~FPDFCREATE_OBJECTSTREAM;
  return flags;
}

// ---------------------------------------------------------------------------
// Dates

int LocalOffsetMinutes(const struct tm& local, const struct tm& utc) {
  // The clock difference alone is wrong by a day when the two dates differ. Local 01:30 on 2 May
  // against UTC 20:00 on 1 May gives -1110 minutes; the later local date adds 1440, leaving 330,
  // or +05:30.
  int minutes = (local.tm_hour - utc.tm_hour) * 60 + local.tm_min - utc.tm_min;
  // A key that only has to order dates: 13 exceeds the highest month index and 32 the highest day,
  // so 31 December still sorts below 1 January of the next year.
  const int l = (local.tm_year * 13 + local.tm_mon) * 32 + local.tm_mday;
  const int u = (utc.tm_year * 13 + utc.tm_mon) * 32 + utc.tm_mday;
  if (l > u)
    minutes += 1440;
  else if (l < u)
    minutes -= 1440;
  return minutes;
}

int TimeZoneBiasAt(time_t when) {
  struct tm local {}, utc {};
  localtime_r(&when, &local);
  gmtime_r(&when, &utc);
  return LocalOffsetMinutes(local, utc);
}

CFX_ByteString FormatXmpDate(const struct tm& local, int offsetMinutes) {
  CFX_ByteString text;
  text.Format("%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
              local.tm_hour, local.tm_min, local.tm_sec);
  if (offsetMinutes == 0)
    return text + "Z";
  // The sign is taken off first, since division and remainder of a negative number would both
  // carry it. An offset of -210 becomes 210 and prints as "-03:30".
  const int a = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  CFX_ByteString zone;
  zone.Format("%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', a / 60, a % 60);
  return text + zone;
}

CFX_ByteString FormatPdfDate(const struct tm& local, int offsetMinutes) {
  CFX_ByteString text;
  text.Format("D:%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
              local.tm_hour, local.tm_min, local.tm_sec);
  if (offsetMinutes == 0)
    return text + "Z";
  const int a = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  CFX_ByteString zone;
  zone.Format("%c%02d'%02d'", offsetMinutes < 0 ? '-' : '+', a / 60, a % 60);
  return text + zone;
}

namespace {

constexpr char kXmpNamespace[] = "http://ns.adobe.com/xap/1.0/";

// Where xmp:ModifyDate stands in the tree: 1 element, 2 attribute, 0 none.
int FindModifyDateForm(const CXML_Element* pElement) {
  if (!pElement)
    return 0;
  if (pElement->GetTagName(TRUE) == "xmp:ModifyDate")
    return 1;
  if (pElement->HasAttr("xmp:ModifyDate"))
    return 2;
  // Depth first in document order, so the form returned belongs to the first place that carries
  // the date, which the text search in RewriteXmpModifyDate relies on.
  for (DWORD i = 0; i < pElement->CountChildren(); ++i) {
    if (pElement->GetChildType(i) != CXML_Element::Element)
      continue;
    if (int form = FindModifyDateForm(pElement->GetElement(i)))
      return form;
  }
  return 0;
}

// The XML body of a packet: the bytes between the "<?xpacket begin" and
// "<?xpacket end" processing instructions (the whole packet without them).
void SplitPacket(const std::string& packet, size_t* bodyStart, size_t* bodyEnd) {
  *bodyStart = 0;
  *bodyEnd = packet.size();
  const size_t begin = packet.find("<?xpacket begin");
  if (begin != std::string::npos) {
    const size_t close = packet.find("?>", begin);
    if (close != std::string::npos)
      *bodyStart = close + 2;
  }
  // Searched from the back, and ignored when it lies before the body start, so the body length can
  // never go negative.
  const size_t end = packet.rfind("<?xpacket end");
  if (end != std::string::npos && end >= *bodyStart)
    *bodyEnd = end;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':';
}

}  // namespace

// The tree is parsed only to learn which form the date has; the edit itself is made in the text,
// so everything outside the value stays byte for byte as it was.
bool RewriteXmpModifyDate(const std::string& packet, const CFX_ByteString& date, std::string* out) {
  size_t bodyStart = 0, bodyEnd = 0;
  SplitPacket(packet, &bodyStart, &bodyEnd);
  std::unique_ptr<CXML_Element> root(
      CXML_Element::Parse(packet.data() + bodyStart, bodyEnd - bodyStart));
  const int form = FindModifyDateForm(root.get());
  if (!form)
    return false;
  (void)kXmpNamespace;
  const std::string name = "xmp:ModifyDate";
  std::string result = packet;
  // The first occurrence of the name as a tag or an attribute (not inside
  // another name) is the one the tree found first.
  for (size_t at = result.find(name, bodyStart); at != std::string::npos && at < bodyEnd;
       at = result.find(name, at + 1)) {
    const char before = at ? result[at - 1] : ' ';
    const size_t after = at + name.size();
    // A name character right after means a longer name that merely starts the same way, so the
    // search moves on.
    if (after >= result.size() || IsNameChar(result[after]))
      continue;
    if (form == 1 && before == '<') {
      const size_t open = result.find('>', after);
      // A self-closing element has no content between two tags to replace, so the packet is left
      // alone.
      if (open == std::string::npos || result[open - 1] == '/')
        return false;
      const size_t close = result.find("</" + name, open);
      if (close == std::string::npos || close > bodyEnd)
        return false;
      // Only the text between the tags goes. The loop must end here, because bodyEnd and the found
      // positions no longer fit once the length has changed.
      result.replace(open + 1, close - open - 1, date.c_str());
      break;
    }
    if (form == 2 && before != '<' && before != '/' && !IsNameChar(before)) {
      size_t p = after;
      while (p < result.size() && isspace(static_cast<unsigned char>(result[p])))
        ++p;
      if (p >= result.size() || result[p] != '=')
        continue;
      ++p;
      while (p < result.size() && isspace(static_cast<unsigned char>(result[p])))
        ++p;
      if (p >= result.size() || (result[p] != '"' && result[p] != '\''))
        continue;
      // The value ends at the same kind of quote that opened it, so the other kind may occur
      // inside.
      const size_t end = result.find(result[p], p + 1);
      if (end == std::string::npos)
        return false;
      result.replace(p + 1, end - p - 1, date.c_str());
      break;
    }
  }
  // An unchanged text counts as not rewritten: either no place matched, or the value was already
  // this date.
  if (result == packet && date.GetLength())
    return false;
  // The result must still parse.
  size_t s = 0, e = 0;
  // The bounds are worked out again because a date of another length moves the end marker.
  SplitPacket(result, &s, &e);
  std::unique_ptr<CXML_Element> check(CXML_Element::Parse(result.data() + s, e - s));
  if (!check)
    return false;
  *out = std::move(result);
  return true;
}

int UpdateDocumentDates(CPDF_Document* pDoc, time_t now) {
  if (!pDoc)
    return 0;
  struct tm local {};
  localtime_r(&now, &local);
  const int offset = TimeZoneBiasAt(now);
  // Independent of the XMP part below: a return of 0 can still leave a new ModDate in the Info
  // dictionary.
  if (CPDF_Dictionary* pInfo = pDoc->GetInfo())
    pInfo->SetAtString("ModDate", FormatPdfDate(local, offset));
  CPDF_Dictionary* pRoot = pDoc->GetRoot();
  CPDF_Stream* pMeta = pRoot ? pRoot->GetStream("Metadata") : nullptr;
  if (!pMeta)
    return 0;
  CPDF_StreamAcc acc;
  if (!acc.LoadAllData(pMeta))
    return 0;
  const std::string packet(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
  std::string rewritten;
  if (!RewriteXmpModifyDate(packet, FormatXmpDate(local, offset), &rewritten))
    return 0;
  // The new packet goes uncompressed into the same stream object, so every
  // reference to it stays valid.
  pMeta->SetData(reinterpret_cast<const BYTE*>(rewritten.data()), static_cast<DWORD>(rewritten.size()));
  CPDF_Dictionary* pDict = pMeta->GetDict();
  // The data is now plain text, so entries describing the old encoding must go, or a reader would
  // try to decode it.
  pDict->RemoveAt("Filter");
  pDict->RemoveAt("DecodeParms");
  pDict->SetAtName("Type", "Metadata");
  pDict->SetAtName("Subtype", "XML");
  return 1;
}

// ---------------------------------------------------------------------------
// Files

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "/docs/a.pdf" gives "/docs", "/a.pdf" keeps the root as "/", and a bare "a.pdf" gives "." for
  // the current folder.
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size) {
    // One call may take only part of the data, so the loop advances by what was accepted. An
    // interrupted call is repeated; a result of 0 counts as failure, which keeps the loop from
    // spinning.
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

namespace {

// Reads the file at `source` block by block into `sink`; false on any read
// error or when the sink refuses a block.
bool CopyFileWith(const std::string& source,
                  const std::function<bool(const char*, size_t)>& sink) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return false;
  bool ok = true;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      // Zero is the end of the file and the only good way out; a negative count is a read error.
      ok = n == 0;
      break;
    }
    if (!sink(buffer, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  return ok;
}

}  // namespace

bool CopyFileInto(const std::string& source, int out) {
  return CopyFileWith(source, [out](const char* data, size_t size) { return WriteAll(out, data, size); });
}

bool CopyFileInto(const std::string& source, IFX_StreamWrite* out) {
  return out && CopyFileWith(source, [out](const char* data, size_t size) {
           return out->WriteBlock(data, size) != FALSE;
         });
}

bool CanReplaceFile(const std::string& path) {
  // Links are resolved first, so the checks judge the file that would really be replaced.
  const std::string resolved = FX_ResolveReplaceTarget(path);
  if (resolved.empty() || FX_CheckReplaceable(resolved) != FX_ReplaceResult::kDone)
    return false;
  return !IsFileWriteDenied(CFX_WideString::FromUTF8(resolved.c_str()));
}

bool ReplaceFileAtomically(const std::string& from, const std::string& to) {
  if (!CanReplaceFile(to))
    return false;
  return FX_ReplaceFileWith(from, to) == FX_ReplaceResult::kDone;
}

namespace {

// Whether the file open as `fd` is a pending save of ours that nobody
// writes any more: this user's, not locked by a live save, and either
// empty or the start of a PDF file (never another program's "~$" file).
bool IsStalePendingSave(int fd) {
  struct stat info;
  // Ownership and file type are checked before the lock is tried, so no lock is attempted on
  // another user's file or on something that is not a regular file.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
    return false;
  if (!FX_TakeStaleSaveLock(fd))
    return false;
  char head[5] = {};
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  // One to four bytes are not enough to recognise the header, so such a file is treated as foreign
  // and kept.
  return n == 0 || (n == 5 && std::memcmp(head, "%PDF-", 5) == 0);
}

// Opens `path` for a pending save, exclusively and locked for as long as
// it is open; a stale pending save of ours under that name is taken over.
int OpenPendingSave(const std::string& path) {
  if (path.size() >= 4096)
    return -1;
  // O_EXCL makes creation fail if the name exists in any form, a symbolic link included, so
  // existing data is never opened for writing here.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 && errno == EEXIST) {
    // Opened for reading too, because the header is inspected. O_NONBLOCK keeps the open from
    // hanging when the name turns out to be a pipe.
    const int old = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old >= 0 && IsStalePendingSave(old) && ::unlink(path.c_str()) == 0)
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Closed only after the new file was created, so the old file's lock is held through the whole
    // takeover.
    if (old >= 0)
      ::close(old);
  }
  if (fd >= 0 && !FX_LockForSave(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<SiblingFileOutput> SiblingFileOutput::Create(const std::string& target) {
  std::unique_ptr<SiblingFileOutput> out(new SiblingFileOutput());
  out->m_Target = target;
  // Beside what a symbolic link points to: the file that is replaced.
  const std::string resolved = FX_ResolveReplaceTarget(target);
  // When the target cannot be resolved, its own name decides the folder.
  const std::string& beside = resolved.empty() ? target : resolved;
  const std::string folder = FolderOf(beside);
  // Stale temporary files of the engine's writers go with every save.
  FX_RemoveStaleReplacements(folder);
  std::string path = folder + "/~$" + NameOf(beside);
  int fd = OpenPendingSave(path);
  if (fd < 0) {
    // A live save or a foreign file may hold the preferred name, so a unique one is tried next,
    // and the temporary folder after that.
    path = platform::CreateTempFile(folder, "~$", ".tmp");
    if (path.empty())
      path = platform::CreateTempFile(std::string(), "FVT", ".tmp");
    // No O_CREAT here: the file was already made by CreateTempFile and is only opened again.
    fd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd >= 0)
      FX_LockForSave(fd);
  }
  if (fd < 0) {
    if (!path.empty())
      ::unlink(path.c_str());
    return nullptr;
  }
  out->m_Path = path;
  out->m_Fd = fd;
  return out;
}

SiblingFileOutput::~SiblingFileOutput() {
  // Any early return that drops the object therefore removes the unfinished file.
  if (!m_bDone)
    Discard();
}

BOOL SiblingFileOutput::WriteBlock(const void* data, size_t size) {
  // A failure is permanent: after one bad block every later one is refused, so a file with a gap
  // can never pass Finish. Writing also ends once the file was flushed.
  if (m_Fd < 0 || m_bFailed || m_bFlushed)
    return FALSE;
  if (!WriteAll(m_Fd, data, size))
    m_bFailed = true;
  return m_bFailed ? FALSE : TRUE;
}

bool SiblingFileOutput::Finish() {
  // Flushed; it stays open (and locked) until it took the target's place,
  // so no other save takes it for one left behind.
  if (m_Fd >= 0 && !m_bFlushed) {
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on a file whose contents were never stored. The flag makes a second call only report
    // the result.
    if (::fsync(m_Fd) != 0)
      m_bFailed = true;
    m_bFlushed = true;
  }
  return m_Fd >= 0 && !m_bFailed;
}

bool SiblingFileOutput::Commit() { return CommitTo(m_Target); }

bool SiblingFileOutput::CommitTo(const std::string& path) {
  if (m_bDone || !Finish())
    return false;
  // On refusal the file stays flushed, open and locked and m_bDone stays false, so CommitTo can be
  // tried again with another path.
  if (!ReplaceFileAtomically(m_Path, path))
    return false;
  ::close(m_Fd);
  m_Fd = -1;
  // Keeps the destructor from calling Discard, which would unlink m_Path although that name may by
  // then belong to another save.
  m_bDone = true;
  return true;
}

void SiblingFileOutput::Discard() {
  // Removed while the lock is still held; after the close another save could take the name over,
  // and this would delete its file.
  if (!m_Path.empty())
    ::unlink(m_Path.c_str());
  if (m_Fd >= 0) {
    ::close(m_Fd);  // lets go of the lock last
    m_Fd = -1;
  }
  m_bDone = true;
}

WriteOutcome RunProgressiveWrite(CPDF_Creator* pCreator, IFX_StreamWrite* pOutput, int flags,
                                 CPE_SavePause* pPause, const std::function<bool(int)>& step) {
  if (!pCreator->Create(pOutput, static_cast<DWORD>(flags | FPDFCREATE_PROGRESSIVE)))
    return WriteOutcome::kCannotStart;
  // The creator reports no amount done, so progress is an estimate: 0.2 per slice, about five
  // slices to a point and some 490 to reach 99, where it stays until the write ends.
  double position = 1.0;
  if (step && !step(1))
    return WriteOutcome::kCancelled;
  for (;;) {
    // Zero means finished, a negative value an error, and a positive one that the pause cut in
    // with work left. Cancelling or failing leaves partial output behind, which the caller has to
    // drop.
    const int r = pCreator->Continue(pPause);
    if (r == 0)
      return WriteOutcome::kComplete;
    if (r < 0)
      return WriteOutcome::kEngineError;
    if (position < 99)
      position += 0.2;
    if (step && !step(static_cast<int>(position)))
      return WriteOutcome::kCancelled;
  }
}
