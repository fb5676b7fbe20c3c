#pragma once

// A PDF document: its indirect objects (read lazily from the file, converted
// into the engine's object model), catalog, information dictionary and page
// tree. Changed objects are written back into the file's document before
// saving or drawing (SyncToBackend).

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/pdf/CPDF_DocumentMutex.h"
#include "engine/pdf/CPDF_Object.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Parser;
struct CPDF_DocumentBackend;

class CPDF_Document {
 public:
  // An empty document without objects; CreateNewDoc gives it a catalog.
  CPDF_Document();
  ~CPDF_Document();
  CPDF_Document(const CPDF_Document&) = delete;
  CPDF_Document& operator=(const CPDF_Document&) = delete;

  // While one of these lives (the program's exit), a document that closes
  // leaves the memory of its objects to the end of the process instead of
  // freeing them one by one: engine objects hold nothing but memory. The
  // document's fonts, render jobs and backend still go as at any close.
  class ExitScope {
   public:
    ExitScope();
    ~ExitScope();
    ExitScope(const ExitScope&) = delete;
    ExitScope& operator=(const ExitScope&) = delete;
    // Whether a document closing now leaves its objects (tests).
    static bool IsActive();
  };

  // Makes a new document: catalog, empty page tree and information dictionary.
  BOOL CreateNewDoc();

  CPDF_Parser* GetParser() const { return m_pParser; }
  CPDF_Dictionary* GetRoot();
  CPDF_Dictionary* GetInfo();
  DWORD GetRootObjNum() const { return m_RootObjNum; }
  DWORD GetInfoObjNum() const { return m_InfoObjNum; }
  // Makes pInfo (an indirect dictionary of this document) the information dictionary.
  void SetInfoObjNum(DWORD objnum) {
    m_InfoObjNum = objnum;
    NoteObjectEdit();
  }
  // The trailer dictionary as read (references into this document).
  CPDF_Dictionary* GetTrailer() const { return m_pTrailer.get(); }

  // Indirect objects. GetIndirectObject loads the object on first use; null
  // when it does not exist. AddIndirectObject takes ownership and returns the
  // new object number. ReplaceIndirectObject puts pObj (owned) at objnum.
  CPDF_Object* GetIndirectObject(DWORD objnum);
  DWORD AddIndirectObject(CPDF_Object* pObj);
  // Makes the direct value under the key of pHolder (a dictionary of this
  // document's objects) an indirect object of the document: the value keeps
  // its address, so what holds it now still holds it, and the entry becomes
  // a reference to it. Answers the indirect object (for a reference its
  // target, for a value that already is one itself); null when the key
  // holds nothing or the document could give no number, and the entry then
  // stays as it was.
  CPDF_Object* MakeIndirect(CPDF_Dictionary* pHolder, std::string_view key);
  BOOL ReplaceIndirectObject(DWORD objnum, CPDF_Object* pObj);
  BOOL InsertIndirectObject(DWORD objnum, CPDF_Object* pObj) { return ReplaceIndirectObject(objnum, pObj); }
  void DeleteIndirectObject(DWORD objnum);
  // Lets go of a loaded indirect object that is as it was read: the next
  // GetIndirectObject reads it again. An object made, replaced or edited
  // here stays for good (saved or not: an undo step may hold it). The
  // caller makes sure nobody holds the object. Whether it went.
  BOOL ReleaseIndirectObject(DWORD objnum);
  // The same for several objects, without waiting for the document: when a
  // worker has it, they go the next time the UI thread reads an object
  // from the file. One asked for again meanwhile stays.
  void ReleaseIndirectObjects(const std::vector<DWORD>& objnums);
  // Whether the object is loaded now (held in memory, read, made or
  // replaced here). Under the document's lock: a caller that holds the
  // lock and finds an object not loaded knows nobody holds it yet.
  BOOL IsObjectLoaded(DWORD objnum);
  // An object read for one look: when nothing had it loaded before (the
  // scope begins under the document's lock, so nobody else can take it
  // meanwhile), it goes again (ReleaseIndirectObject) when the scope ends,
  // unless kept. A walk over every field of a long form, or every page
  // measured, so keeps none of them.
  class TransientRead {
   public:
    TransientRead(CPDF_Document* pDoc, DWORD objnum)
        : m_pDoc(pDoc), m_ObjNum(pDoc && objnum && !pDoc->IsObjectLoaded(objnum) ? objnum : 0) {}
    ~TransientRead() {
      if (m_ObjNum) m_pDoc->ReleaseIndirectObject(m_ObjNum);
    }
    TransientRead(const TransientRead&) = delete;
    TransientRead& operator=(const TransientRead&) = delete;
    void Keep() { m_ObjNum = 0; }

   private:
    CPDF_Document* m_pDoc;
    DWORD m_ObjNum;
  };
  // Lets the backend forget what it parsed from the file for the pages with
  // these object numbers (their resources, contents, annotations and what
  // those reach), or with bAll everything it parsed: each object is read
  // from the file again when next needed. Only objects that nothing but
  // the backend's table holds go, never one changed in memory (edited,
  // updated, given new stream data), nor the catalog, the trailer's
  // objects, the catalog's entries or the page tree. Runs when this thread
  // can take the document without waiting and holds it for nothing else,
  // with no holder parked half-way through a backend call; otherwise the
  // request waits for the next call. Type 3 fonts that only the backend
  // document still holds go at the same time. How many objects went.
  size_t ReleaseBackendObjects(const std::vector<DWORD>& pageObjNums, BOOL bAll = FALSE);
  // After a read of many objects (a page's annotations): lets go of the
  // decoded data of the large object streams that read took thousands of
  // objects from, which are decoded again if read again. The bytes let go.
  size_t ReleaseReadObjectStreams();
  // For a document being built in memory (a combine of many files), whose
  // objects would otherwise be held twice once written: writes every new,
  // changed or deleted object into the backend document (as SyncToBackend)
  // and lets go of every loaded object but the catalog and the information
  // dictionary, made or edited here or not; the next GetIndirectObject
  // reads it from the backend again. The objects written (but those two,
  // whose stream data alone would go) go whole to a private temporary file
  // that stands in as the file of a document that has none (it goes with
  // the document), so that the backend does not hold them in memory
  // either; a document read from a file keeps them in memory. The
  // caller makes sure nobody holds any of them: no undo step, page or
  // pointer. How many went; nothing goes when the write fails.
  size_t FlushToBackend();
  // Copies the indirect objects `roots` of pSource, with everything they
  // reach through references, into this document in one go (numbered
  // roots first, then breadth first), without making
  // engine objects of either side: objects as pSource's backend holds them
  // (edits not yet synced there are not seen), streams with their data as
  // stored (decrypted, still filtered). `map` takes pSource's numbers to
  // this document's: an object found there is not copied again but named by
  // its number there, and every copy made is added. A number in `blocked`,
  // or one pSource does not have, is copied as null. The copies are made
  // straight in the backend (as FlushToBackend leaves objects): a document
  // built in memory writes them whole into its temporary file as they are
  // made (see SpillBatch), keeping none in memory. Fills `out` with
  // each root's number here (0 for null); FALSE when the backend failed
  // (what was copied by then stays in `map`).
  //
  // With pRules, what is copied moves with pages taken into this document
  // (a combine of files): destinations (Dest entries, the D of GoTo, GoToR
  // and GoToE actions without a file F) that name a destination get
  // destSuffix (and become strings), those that give a page index get
  // pageOffset added. Drawing data are copied as stored, nothing they reach
  // rewritten: an AP entry's value, and a page root's Resources, Contents
  // and Thumb. With pageParents (one for each root), the roots are pages:
  // typed /Page with that Parent (theirs is not followed), and every
  // annotation in their Annots that names a page (P) names its own.
  // The copies of the objects in fieldNames (form fields renamed on the
  // way) take the partial name given (T, a text string's bytes).
  struct CopyRules {
    CFX_ByteString destSuffix;
    int pageOffset = 0;
    std::vector<DWORD> pageParents;
    std::map<DWORD, CFX_ByteString> fieldNames;
  };
  // Object numbers of a source and their copies' here, by the source's
  // number (0 for none): a table rather than a tree, as a copy of a file
  // maps most of its objects.
  class ObjectMap {
   public:
    DWORD Find(DWORD from) const { return from < m_To.size() ? m_To[from] : 0; }
    void Set(DWORD from, DWORD to) {
      if (from >= m_To.size()) m_To.resize(std::max<size_t>(from + 1, m_To.size() + m_To.size() / 2));
      m_To[from] = to;
    }
    void Erase(DWORD from) {
      if (from < m_To.size()) m_To[from] = 0;
    }
    void Clear() { std::vector<DWORD>().swap(m_To); }
    BOOL IsEmpty() const { return std::all_of(m_To.begin(), m_To.end(), [](DWORD to) { return to == 0; }); }
    // Calls visit(from, to) for each pair, by number.
    template <typename Visit>
    void ForEach(Visit visit) const {
      for (size_t from = 1; from < m_To.size(); ++from)
        if (m_To[from]) visit(static_cast<DWORD>(from), m_To[from]);
    }

   private:
    std::vector<DWORD> m_To;
  };
  BOOL CopyObjectsFrom(CPDF_Document* pSource, const std::vector<DWORD>& roots, ObjectMap* map,
                       const std::set<DWORD>& blocked, std::vector<DWORD>* out, const CopyRules* pRules = nullptr);
  // A form field on the way down to a terminal field: its object number (0
  // for a field that is not an object of its own) and its partial name (T,
  // as text; hasName FALSE without one).
  struct FormFieldStep {
    DWORD objnum = 0;
    BOOL hasName = FALSE;
    CFX_WideString name;
  };
  // The terminal fields of the form as the interactive form finds them:
  // the catalog's AcroForm Fields followed down the kids of a field while
  // one of them has a partial name (a field whose kids have none is
  // terminal: they are its widgets), each field once, no more than maxDepth
  // levels down. Each as the fields from the top down to it (itself last),
  // read in the backend as it holds them (edits not yet synced there are
  // not seen) without making engine objects: a long form is listed without
  // converting every field. FALSE when the backend failed.
  BOOL ListFormFields(std::vector<std::vector<FormFieldStep>>* pFields, int maxDepth);
  // How many objects the backend holds parsed now.
  size_t CountBackendObjects();
  // Whether the object was made, replaced or edited here since loading,
  // outside GeneratedEdits (such an object is never released). Does not
  // wait for the document.
  BOOL WasObjectEdited(DWORD objnum);
  // One past the highest object number in use.
  DWORD GetLastObjNum();
  // How many objects the document read from its backend so far (each read
  // of an object it did not hold counts): walks over the whole document
  // show in it.
  uint64_t GetObjectsRead() const { return m_ObjectsRead.load(std::memory_order_relaxed); }

  // Pages, in page-tree order.
  int GetPageCount();
  CPDF_Dictionary* GetPage(int index);
  // The object number of the page's dictionary, without loading it; 0 when
  // there is no such page.
  DWORD GetPageObjNum(int index);
  // The object numbers of the pages' dictionaries, in page order.
  std::vector<DWORD> GetPageObjNums();
  // Index of the page with that dictionary or object number; -1 when none.
  int GetPageIndex(DWORD objnum);
  int GetPageIndex(const CPDF_Dictionary* pPage);
  // Inserts a new page dictionary (/Type /Page) before index (at the end for
  // an index past the last page) and returns it.
  CPDF_Dictionary* CreateNewPage(int index);
  BOOL DeletePage(int index);
  // Forgets the cached page list (after the page tree was edited directly).
  void ResetPageList();
  // A page attribute, inherited from the page tree when the page lacks it
  // (Resources, MediaBox, CropBox, Rotate); null when nowhere.
  static CPDF_Object* GetPageAttr(const CPDF_Dictionary* pPage, std::string_view key);

  // Permission bits (the Encrypt dictionary's P; all bits without security or
  // when the owner password authenticated).
  DWORD GetUserPermissions(BOOL bCheckRevision = FALSE) const;

  // Guards page access, page count and object lookup across threads.
  CPDF_DocumentMutex& GetMutex() { return m_Mutex; }

  // Writes every new, changed or deleted indirect object into the backend
  // document. FALSE when an object could not be written.
  BOOL SyncToBackend();
  // The same before drawing: only the objects edited since the last sync
  // are compared, none when nothing was (saving uses SyncToBackend, which
  // always compares every loaded object). The objects belong to the thread
  // that edits them (the UI), which changes them without the document's
  // lock: on a background worker (CPDF_DocumentMutex::SetBackgroundThread)
  // this reads none of them and does nothing, and the worker draws what
  // the backend holds. Whoever hands drawing to a worker syncs first, on
  // its own thread; an edit made after that changes the page's content
  // generation, so the page is drawn again after the next sync.
  BOOL SyncToBackendForDrawing();
  // Counts an edit of the document's object objnum (the object setters call
  // it through their indirect object); 0 when which one is not known (the
  // next sync for drawing compares them all).
  void NoteObjectEdit(DWORD objnum = 0);
  // While one lives, the edits this thread makes are the program's own (the
  // appearances a form asks the viewer to make as its pages load), not the
  // user's: they are synced and saved as any other, but an object they
  // touched counts as unedited (WasObjectEdited), so that once synced it
  // goes with its page and is read back from the backend when asked for.
  class GeneratedEdits {
   public:
    explicit GeneratedEdits(CPDF_Document* pDoc);
    ~GeneratedEdits();
    GeneratedEdits(const GeneratedEdits&) = delete;
    GeneratedEdits& operator=(const GeneratedEdits&) = delete;

   private:
    CPDF_Document* m_pDoc;
  };
  // The program's own edits of these widgets (and of the appearance streams
  // their AP names, made or rewritten for them) leave the backend too, once
  // the document let go of all of them: the widgets read as the file has
  // them again and their appearances are made afresh when next loaded
  // (TakeDroppedGeneratedEdit). Only while the form still asks the viewer
  // to make its appearances (NeedAppearances), never for an object the user
  // edited, nor after KeepGeneratedEdits. Done with the backend's dropping
  // of parsed objects (ReleaseBackendObjects), on its terms.
  void DropGeneratedEdits(const std::vector<DWORD>& widgetObjNums);
  // Whether the widget's generated edits were dropped since it was last
  // asked (then it asks no more).
  BOOL TakeDroppedGeneratedEdit(DWORD objnum);
  // From now on generated edits stay (a save writes them).
  void KeepGeneratedEdits();
  // Grows with every edit: drawings made at another count may be stale.
  uint64_t GetEditCount() const { return m_Edits.load(std::memory_order_relaxed); }
  // Whether any object changed since loading or the last sync.
  BOOL IsModified();
  // Grows whenever the backend document is written to (a sync, a save):
  // work that let go of the document part-way must start over when it
  // changed meanwhile.
  uint64_t GetBackendRevision() const { return m_BackendRevision.load(std::memory_order_acquire); }

  // Set by the writer when a failed write left the backend unfit for
  // incremental updates; such updates are refused from then on.
  void BlockIncrementalSaves() { m_bIncrementalBlocked = true; }
  BOOL IsIncrementalSaveBlocked() const { return m_bIncrementalBlocked; }

  // Whether a page of the document was drawn with part of its content left
  // out (past the caps, or streams that cannot hold content): a damaged
  // page. Noted by whichever thread draws it.
  void NoteDamagedPage() { m_bDamagedPages.store(true, std::memory_order_relaxed); }
  BOOL HasDamagedPages() const { return m_bDamagedPages.load(std::memory_order_relaxed) ? TRUE : FALSE; }

  // Stream data of object objnum as held by the backend: decoded with
  // bDecode, else raw (decrypted, still filtered).
  BOOL ReadStreamData(DWORD objnum, BOOL bDecode, std::vector<BYTE>* pOut);
  // Decoded bytes one parse or drawing of a page may read of its contents
  // (and the forms they run): tied to the file's size (ContentByteCap).
  uint64_t GetContentByteCap() const;
  // Decodes the stream in pieces handed to `sink` (which answers false to
  // stop), so that a stream that decodes to far more than it holds is never
  // held whole. Safe on any thread: reads under the document's lock and
  // lets threads waiting for the document in between pieces of the file.
  // 1: read whole; 0: the stream could not be read (what came before the
  // fault was handed over); -1: stopped, by the sink, by *pAbort, or
  // because the document changed while others had it. A read given pAbort
  // is one its caller makes again: it also stops when a thread waits to
  // change the document, rather than holding that thread until it ends.
  int ReadStreamPieces(DWORD objnum, const std::function<bool(const BYTE*, size_t)>& sink,
                       const std::atomic<bool>* pAbort);

  // Internal: the backend document.
  CPDF_DocumentBackend* GetBackend() const { return m_pBackend.get(); }

 private:
  friend class CPDF_Parser;
  struct Entry {
    std::unique_ptr<CPDF_Object> object;
    uint64_t hash = 0;
    bool isNew = false;
  };

  // Takes the backend over and reads the trailer (used by the parser).
  void AttachBackend(std::unique_ptr<CPDF_DocumentBackend> backend, CPDF_Parser* pParser);
  CPDF_Object* LoadObject(DWORD objnum);
  // Counts a load; every so many, lets go of the file's pieces read for them.
  void NoteObjectLoaded();
  // Whether the backend holds object objnum parsed (true when that cannot
  // be told). Under the document's lock.
  bool IsParsedInBackend(DWORD objnum);
  // After a read of objnum that parsed it in the backend for the document
  // alone (it was not parsed before): the backend's parse goes again. The
  // document keeps its own copy, and drawing reads the object anew when it
  // needs it; every object the document ever read (every field of a long
  // form walked at open) stayed twice otherwise. Not while a holder is
  // parked half-way through a backend call. Under the document's lock.
  void ForgetFreshParse(DWORD objnum, bool wasParsed);
  void BuildPageList();
  static bool IsPageTreeNode(const CFX_ByteString& type, bool hasKids, bool hasContents);
  void WalkPages(CPDF_Dictionary* pNode, int depth, std::set<DWORD>* visited);
  // The kid `num` of a page tree node, met for the first time.
  void WalkKid(DWORD num, int depth, std::set<DWORD>* visited);
  // A page tree node the document has not read yet, walked in the backend
  // without reading it; false when it holds what only the document's own
  // objects can tell (an indirect /Type, /Kids or kids array entry read by
  // the document), so the caller walks it the document's way.
  bool WalkUnreadNode(DWORD num, int depth, std::set<DWORD>* visited);
  void AdjustCounts(CPDF_Dictionary* pNode, int delta);
  void AdoptObject(DWORD objnum, CPDF_Object* pObj);
  // AddIndirectObject; a failure deletes pObj only with bDeleteOnFailure.
  DWORD AddIndirectObjectImpl(CPDF_Object* pObj, bool bDeleteOnFailure);
  using ChangedObjects = std::vector<std::pair<std::pair<const DWORD, Entry>*, uint64_t>>;
  // Writes the changed objects (with their new hashes), the deletions and
  // the trailer's keys to the backend; edits is the edit count they make up.
  // With bSpill, objects go whole into the backend's temporary file where it
  // can have one (SpillBatch; the catalog and the information dictionary
  // stay in memory, and stream data go there alone), rather than into
  // memory.
  BOOL WriteChanges(ChangedObjects& changed, uint64_t edits, bool bSpill = false);

  CPDF_DocumentMutex m_Mutex;
  std::unique_ptr<CPDF_DocumentBackend> m_pBackend;
  CPDF_Parser* m_pParser = nullptr;
  // Objects read since the file's pages read for them were last let go.
  std::atomic<unsigned> m_LoadsSinceForget{0};
  std::atomic<uint64_t> m_ObjectsRead{0};
  std::unique_ptr<CPDF_Dictionary> m_pTrailer;
  DWORD m_RootObjNum = 0;
  DWORD m_InfoObjNum = 0;
  // Edits of the document's objects, and their count at the last sync.
  std::atomic<uint64_t> m_Edits{1};
  std::atomic<uint64_t> m_BackendRevision{0};
  uint64_t m_DrawSyncEdits = 0;
  // The objects edited since the last sync, and whether an edit of an
  // object not known came meanwhile (then every object is compared).
  std::mutex m_EditedLock;
  std::set<DWORD> m_EditedObjects;
  bool m_bEditedUnknown = true;
  // Every object edited since loading outside GeneratedEdits (never
  // cleared): these are not released.
  std::set<DWORD> m_TouchedObjects;
  // Objects edited or made since loading inside GeneratedEdits and never
  // outside it; widgets whose such edits are to leave the backend, those
  // that left, and whether they all stay from now on (under m_EditedLock).
  std::set<DWORD> m_GeneratedObjects;
  std::set<DWORD> m_PendingGeneratedDrops;
  std::set<DWORD> m_DroppedGenerated;
  bool m_bKeepGenerated = false;
  // Under the document's lock: drops the pending widgets' generated edits
  // that can go now.
  void DropPendingGeneratedEdits();
  // The thread inside GeneratedEdits, and how deep (under m_EditedLock).
  std::thread::id m_GeneratedEditThread;
  int m_GeneratedEditDepth = 0;
  // The object last put in both lists (0 after either changed otherwise).
  DWORD m_LastListedEdit = 0;
  // Objects to release once the document is free (ReleaseIndirectObjects).
  std::set<DWORD> m_PendingReleases;
  std::atomic<bool> m_bReleasesPending{false};
  // Pages whose backend objects are to go (ReleaseBackendObjects), and
  // whether everything is.
  std::set<DWORD> m_PendingBackendPages;
  bool m_bBackendAllPending = false;
  // Under the document's lock: releases the pending objects.
  void ReleasePendingObjects();
  // Under the document's lock: whether the object can go now.
  bool IsReleasable(std::map<DWORD, Entry>::iterator it);
  DWORD m_SyncedInfoObjNum = 0;
  DWORD m_SyncedRootObjNum = 0;
  std::map<DWORD, Entry> m_Objects;
  std::set<DWORD> m_Deleted;
  std::vector<DWORD> m_PageList;
  bool m_bPageListValid = false;
  // The page list by object number (number, index), made when a page's
  // index is first asked for: a look along the list for every page drawn
  // or shown took longer the longer the document.
  std::vector<std::pair<DWORD, int>> m_PageIndexByNum;
  bool m_bIncrementalBlocked = false;
  std::atomic<bool> m_bDamagedPages{false};
};
