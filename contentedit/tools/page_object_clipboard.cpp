/*
 * Turns a page object into the bytes of a one-page PDF and back, and carries such bytes between
 * processes or documents as files in a folder of the current user. WriteObjectPdf makes the bytes
 * and WriteRecordFile stores them; ReadRecordFile needs the returned path and the exact size, and
 * ReadObjectPdf builds objects for the target page's document. Files written by this process are
 * listed in one set under g_Lock, which lets RemoveStaleFiles spare them and RemoveOwnFiles delete
 * them at exit. Failure shows as an empty path, an empty result or false.
 */
#include "contentedit/tools/page_object_clipboard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "contentedit/writer/CPDE_ContentGenerator.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/core/IFX_MemoryStream.h"
#include "engine/core/fx_stream.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/temp_files.h"

namespace ce_clip {

namespace {

// Guards both the pointer below and the set it points to.
std::mutex g_Lock;
// Created by the first successful write and never freed, so the set still exists when the exit
// handler runs.
std::set<std::string>* g_pOwnFiles = nullptr;

void RemoveAtExit() { RemoveOwnFiles(); }

// A dictionary made for the record that no document holds; freed with it.
struct OwnedDict {
  // Starts with the one reference that the destructor gives back. Declare it before a CPDF_Page
  // loaded from it, so that the page is destroyed first.
  CPDF_Dictionary* p = new CPDF_Dictionary;
  ~OwnedDict() { p->Release(); }
};

}  // namespace

// Creates the folder on first use and checks it again on every call. The prefix of the record
// files also serves as the folder's name.
std::string PrivateFolder() {
  std::string base = platform::GetLocalAppDataDir(true);
  if (base.empty()) return std::string();
  if (base.back() != '/') base += '/';
  const std::string folder = base + kFilePrefix;
  // A folder that is already there is the normal case after the first call; any other error ends
  // with an empty string.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  struct stat st;
  // lstat looks at the entry itself, so a symbolic link fails the directory test even when it
  // points to a directory.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return std::string();
  // Removes access for group and others where present: mode 0750 leaves 0050 under the mask and is
  // set to 0700, while 0700 needs no change.
  if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return std::string();
  return folder;
}

// The path is returned and listed only once every byte is written; a partial file is deleted.
// Empty input yields an empty file, which ReadRecordFile refuses because of its size 0.
std::string WriteRecordFile(const std::vector<BYTE>& bytes) {
  const std::string folder = PrivateFolder();
  if (folder.empty()) return std::string();
  const std::string path = platform::CreateTempFile(folder, kFilePrefix, ".tmp");
  if (path.empty()) return std::string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    ::unlink(path.c_str());
    return std::string();
  }
  size_t written = 0;
  // write may take fewer bytes than asked for, so it continues from the count so far. An error
  // ends the loop and shows up in the size comparison below.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(fd);
  if (written != bytes.size()) {
    ::unlink(path.c_str());
    return std::string();
  }
  std::lock_guard<std::mutex> lock(g_Lock);
  if (!g_pOwnFiles) {
    g_pOwnFiles = new std::set<std::string>;
    // Registered along with the creation of the set, hence once per process.
    std::atexit(&RemoveAtExit);
  }
  g_pOwnFiles->insert(path);
  return path;
}

// Accepts a path only in the form WriteRecordFile returns, and only when the file has exactly the
// expected size. On failure out is empty.
bool ReadRecordFile(const std::string& path, size_t size, std::vector<BYTE>& out) {
  out.clear();
  // Bounds the size before it is used to allocate the buffer.
  if (size == 0 || size > kMaxRecordBytes || path.empty()) return false;
  const std::string folder = PrivateFolder();
  if (folder.empty()) return false;
  // Directly inside the folder: the name holds no separator and no "..".
  if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/')
    return false;
  // With the folder /a/b, the path /a/b/x.tmp leaves x.tmp, whereas /a/b/x/y leaves x/y and is
  // refused. /a/bc/x has already failed, having no separator right after the folder.
  const std::string name = path.substr(folder.size() + 1);
  if (name.find('/') != std::string::npos || name == "." || name == "..") return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Asks the open descriptor rather than the path, so the answers concern the very file that is
  // read, even if the name is replaced meanwhile.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            static_cast<size_t>(st.st_size) == size;
  if (ok) {
    out.resize(size);
    size_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(fd, out.data() + got, size - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    // A file that shrinks after the size check ends the loop early and counts as a failure.
    ok = got == size;
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

void RemoveOwnFiles() {
  std::lock_guard<std::mutex> lock(g_Lock);
  if (!g_pOwnFiles) return;
  for (const std::string& path : *g_pOwnFiles) ::unlink(path.c_str());
  // The set is emptied but kept: a second call has nothing to delete, and later writes use it
  // without registering the exit handler again.
  g_pOwnFiles->clear();
}

// Whatever carries the prefix and is not in this process's set counts as stale.
void RemoveStaleFiles() {
  const std::string folder = PrivateFolder();
  if (folder.empty()) return;
  // Only regular files of our own naming; links and other entries stay.
  std::vector<std::string> names;
  if (DIR* pDir = ::opendir(folder.c_str())) {
    while (dirent* pEntry = ::readdir(pDir)) {
      const std::string name = pEntry->d_name;
      // Names are collected first and deleted after the directory is closed, so it does not change
      // while being read.
      if (name.compare(0, std::strlen(kFilePrefix), kFilePrefix) == 0) names.push_back(name);
    }
    ::closedir(pDir);
  }
  // Held through the deletions, so the set cannot change between the lookup and the unlink.
  std::lock_guard<std::mutex> lock(g_Lock);
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    if (g_pOwnFiles && g_pOwnFiles->count(path)) continue;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlink(path.c_str());
  }
}

// Works in two steps: the generator writes a copy of the object as page content, then content and
// resources move into a new document that is saved to memory. The source object stays as it is,
// and out is empty unless everything succeeds.
bool WriteObjectPdf(CPDF_Page* pPage, const CPDF_PageObject* pObj, std::vector<BYTE>& out) {
  out.clear();
  CPDF_Document* pSource = pPage ? pPage->GetDocument() : nullptr;
  if (!pSource || !pObj) return false;
  const CFX_FloatRect box = pPage->GetMediaBox();

  // A page of the source document outside its page tree, holding a copy of
  // the object: the writer names what the copy uses in its own resources.
  OwnedDict pageDict;
  pageDict.p->SetAtName("Type", "Page");
  pageDict.p->SetAtRect("MediaBox", box);
  // An empty dictionary of its own, so the generator's resource names end up here and not in those
  // of the source page.
  pageDict.p->SetAt("Resources", new CPDF_Dictionary);
  CFX_ByteTextBuf content;
  {
    CPDF_Page holder;
    if (!holder.Load(pSource, pageDict.p)) return false;
    CPDF_PageObject* pCopy = pObj->Clone();
    // Clears the marked-content data of the copy alone, so the record does not carry marks that
    // belong to the source page.
    pCopy->m_ContentMark.SetNull();
    holder.AppendObject(pCopy);
    CPDE_ContentGenerator generator(&holder);
    generator.WritePageObjects(content);
  }

  // The one-page document: the page's resources copied with what they reach.
  CPDF_Document doc;
  if (!doc.CreateNewDoc()) return false;
  CPDF_Dictionary* pNewPage = doc.CreateNewPage(0);
  if (!pNewPage) return false;
  pNewPage->SetAtRect("MediaBox", box);
  CPDF_ObjNumMap map;
  // Has to follow WritePageObjects, which fills these resources; copied earlier, they would lack
  // the names the content uses.
  CPDF_Object* pResources = pageDict.p->GetDict("Resources")->CloneToDocument(&doc, &map);
  pNewPage->SetAt("Resources", pResources);
  auto* pContents = new CPDF_Stream(nullptr);
  pContents->SetData(content.GetBuffer(), static_cast<DWORD>(content.GetSize()));
  // PDF requires streams to be indirect objects, so the content is added to the document and the
  // page merely refers to it.
  pNewPage->SetAtReference("Contents", &doc, doc.AddIndirectObject(pContents));

  IFX_MemoryStream* pStream = FX_CreateMemoryStream(TRUE);
  bool ok = false;
  {
    // The inner block ends the creator before the stream's buffer is read.
    CPDF_Creator creator(&doc);
    ok = creator.Create(pStream) != FALSE;
  }
  if (ok) {
    const FX_FILESIZE size = pStream->GetSize();
    const BYTE* pData = pStream->GetBuffer();
    ok = size > 0 && pData;
    if (ok) out.assign(pData, pData + size);
  }
  pStream->Release();
  return ok;
}

// The reverse of WriteObjectPdf. Returns an empty list for a null target, unreadable bytes or a
// document that does not have exactly one page. The caller owns the returned objects, which are
// not yet on the target page.
std::vector<std::unique_ptr<CPDF_PageObject>> ReadObjectPdf(const std::vector<BYTE>& bytes, CPDF_Page* pTarget) {
  std::vector<std::unique_ptr<CPDF_PageObject>> result;
  CPDF_Document* pDest = pTarget ? pTarget->GetDocument() : nullptr;
  if (!pDest || bytes.empty()) return result;
  CPDF_Parser parser;
  if (parser.StartParse(bytes.data(), bytes.size()) != 0) return result;
  CPDF_Document* pDoc = parser.GetDocument();
  CPDF_Dictionary* pPageDict = pDoc && pDoc->GetPageCount() == 1 ? pDoc->GetPage(0) : nullptr;
  if (!pPageDict) return result;
  CPDF_Page source;
  if (!source.Load(pDoc, pPageDict)) return result;
  CPDF_Dictionary* pResources = source.GetResources();

  // The record's content parsed over a page of the target document whose
  // resources are copies of the record's: the objects then use the target
  // document's objects only.
  OwnedDict pageDict;
  pageDict.p->SetAtName("Type", "Page");
  pageDict.p->SetAtRect("MediaBox", source.GetMediaBox());
  CPDF_ObjNumMap map;
  // The empty dictionary stands in for missing resources, so the lookup of XObject below always
  // has a dictionary to ask.
  pageDict.p->SetAt("Resources", pResources ? pResources->CloneToDocument(pDest, &map) : new CPDF_Dictionary);
  // The copied images lose their optional-content membership.
  if (CPDF_Dictionary* pXObjects = pageDict.p->GetDict("Resources")->GetDict("XObject")) {
    for (const CFX_ByteString& key : pXObjects->GetKeys()) {
      CPDF_Stream* pImage = pXObjects->GetStream(key.c_str());
      CPDF_Dictionary* pDict = pImage ? pImage->GetDict() : nullptr;
      // Optional-content membership refers to layers of the document the record came from. Form
      // XObjects keep theirs, since only the Image subtype is handled.
      if (pDict && pDict->GetString("Subtype") == "Image") pDict->RemoveAt("OC");
    }
  }
  CPDF_Stream* pContent = pPageDict->GetStream("Contents");
  CPDF_StreamAcc content;
  if (!pContent || !content.LoadAllData(pContent)) return result;
  // The data goes into a new stream owned by the page dictionary, because pContent belongs to the
  // parser's document, which ends with this function.
  auto* pStream = new CPDF_Stream(nullptr);
  pStream->SetData(content.GetData(), content.GetSize());
  pageDict.p->SetAt("Contents", pStream);
  CPDF_Page page;
  if (!page.Load(pDest, pageDict.p)) return result;
  page.ParseContent();
  // Detaching removes the object from the page, so the first position is fetched anew each time
  // and the order of the content is kept. Objects left on the page would be destroyed with it.
  while (FX_POSITION pos = page.GetFirstObjectPosition()) {
    CPDF_PageObject* pObj = page.DetachObject(pos);
    if (!pObj) continue;
    if (pObj->GetType() == PDFPAGE_IMAGE) {
      // An image's stream may be a direct copy the page dictionary holds:
      // it must be an object of the document to outlive the parse page.
      auto* pImage = static_cast<CPDF_ImageObject*>(pObj);
      // Object number 0 marks a direct stream. Such an image is dropped, while inline images,
      // which carry their own data, are kept.
      if (!pImage->IsInline() && pImage->GetStream() && pImage->GetStream()->GetObjNum() == 0) {
        delete pObj;
        continue;
      }
    }
    result.emplace_back(pObj);
  }
  return result;
}

}  // namespace ce_clip
