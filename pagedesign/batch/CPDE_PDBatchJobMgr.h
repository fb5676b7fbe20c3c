#pragma once

// The batch job of a Bates run: one element per usable listed file, applied
// or removed file by file in list order (the numbers go on from one file to
// the next), each result saved under the name and in the folder the output
// options give, an optional log of the numbers each output got, and the
// files that could not be saved. A file is never written over half-way: an
// output replaces its target only once it is completely written.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "pagedesign/batch/batch_records.h"

class CPDE_PDArtElement;
class CPDE_PD_UIMgr;
class CPDF_Document;
class CPDF_Parser;
class IPDE_PEDocument;
class _tagPDE_PD_SETTINGS;

// The name cut at its last "."; a name without "." or whose only "." is its
// first character stays whole.
CFX_WideString StripExtension(const CFX_WideString& name);
// Every folder on the path exists (the path itself need not).
bool ParentFoldersExist(const CFX_WideString& path);
// The file does not exist, or it opens for reading and writing (without
// being truncated). Linux has no sharing modes: a file another program has
// open is not detected.
bool CanWriteFile(const CFX_WideString& path);
// The bytes of the log file: FF FE, then the text in UTF-16 little-endian.
std::string BatesLogBytes(const CFX_WideString& text);

class CPDE_PDBatchJobMgr {
 public:
  explicit CPDE_PDBatchJobMgr(CPDE_PD_UIMgr* pOwner);
  virtual ~CPDE_PDBatchJobMgr();
  CPDE_PDBatchJobMgr(const CPDE_PDBatchJobMgr&) = delete;
  CPDE_PDBatchJobMgr& operator=(const CPDE_PDBatchJobMgr&) = delete;

  // Parses the file (again with the password after a password error); the
  // document when it is usable for page design, recorded with its parser
  // and path; null otherwise.
  CPDF_Document* OpenFile(const CFX_WideString& path, const CFX_ByteString& password);

  // Applies the run's settings to every element in order (a Bates element
  // continues the numbers of the one before) and saves each changed file.
  // The number of files counted as done.
  int ApplyToAll(const _tagPDE_PD_SETTINGS& settings, const PDE_PD_OUTPUT_OPTIONS& options,
                 std::vector<PDE_PD_BATCH_RESULT>* pResults);
  // Removes the elements and saves the files; a file where nothing was
  // removed and whose output would be the file itself is skipped. The
  // number of files saved.
  int RemoveFromAll(const PDE_PD_OUTPUT_OPTIONS& options, std::vector<PDE_PD_BATCH_RESULT>* pResults);
  // Saves one element's file: 1 when it counts as done, 0 when a result was
  // added.
  int SaveOutput(CPDE_PDArtElement* pElement, const PDE_PD_OUTPUT_OPTIONS& options,
                 std::vector<PDE_PD_BATCH_RESULT>* pResults);

  CFX_WideString GetSourcePath(CPDE_PDArtElement* pElement) const;
  // The target folder, else the source's folder; ends with "/".
  CFX_WideString GetOutputFolder(const CFX_WideString& source, const PDE_PD_OUTPUT_OPTIONS& options) const;
  // folder + prefix + the source's base name (as on disk) + suffix + ".pdf".
  CFX_WideString MakeOutputPath(const CFX_WideString& folder, const CFX_WideString& source,
                                const PDE_PD_OUTPUT_OPTIONS& options) const;

  int CountElements() const { return static_cast<int>(m_Elements.size()); }
  CPDE_PDArtElement* GetElement(int index) const { return m_Elements[static_cast<size_t>(index)].element.get(); }
  const CFX_WideString& GetLogText() const { return m_LogText; }
  // After ApplyToAll: the log file and why it could not be written; empty
  // when it was written or none was asked for.
  const CFX_WideString& GetLogError() const { return m_LogError; }
  // Whether the run saved this open document over its own file.
  bool SavedInPlace(IPDE_PEDocument* pDoc) const { return m_SavedInPlace.count(pDoc) != 0; }
  // Whether the run changed this open document but could not save it.
  bool LeftUnsaved(IPDE_PEDocument* pDoc) const { return m_Unsaved.count(pDoc) != 0; }

 protected:
  // Appends an element; `opened` is the index of the file the job opened
  // for it, -1 for an open document.
  void AddElement(std::unique_ptr<CPDE_PDArtElement> element, int opened);
  // Sets the path recorded for the last opened file.
  void SetLastOpenedPath(const CFX_WideString& path);
  int CountOpenedFiles() const { return static_cast<int>(m_Opened.size()); }
  CPDE_PD_UIMgr* GetOwner() const { return m_pOwner; }

 private:
  struct OpenedFile {
    std::unique_ptr<CPDF_Parser> parser;
    CFX_WideString path;
    CFX_ByteString password;
  };
  struct Entry {
    std::unique_ptr<CPDE_PDArtElement> element;
    int opened = -1;
  };
  const Entry* FindEntry(CPDE_PDArtElement* pElement) const;
  // Writes the document to the output through a file beside it that
  // replaces it once complete.
  bool WriteDocument(CPDF_Document* pDoc, const CFX_WideString& output) const;
  // Writes the job-opened file over its source and opens the written file
  // again; false with the source untouched.
  bool SaveOverSourceFile(OpenedFile& file, CPDF_Document* pDoc);
  void AddResult(std::vector<PDE_PD_BATCH_RESULT>* pResults, int kind, const CFX_WideString& source,
                 const CFX_WideString& target) const;

  CPDE_PD_UIMgr* m_pOwner;
  std::vector<Entry> m_Elements;  // destroyed before the files they work on
  std::vector<OpenedFile> m_Opened;
  // Parsers replaced by a reopening; their documents stay with the elements.
  std::vector<std::unique_ptr<CPDF_Parser>> m_Retired;
  CFX_WideString m_LogText;
  CFX_WideString m_LogError;
  std::set<IPDE_PEDocument*> m_SavedInPlace;
  std::set<IPDE_PEDocument*> m_Unsaved;
};

// The job for one element kind.
template <class Element>
class CPF_BatchJobTemplate : public CPDE_PDBatchJobMgr {
 public:
  using CPDE_PDBatchJobMgr::CPDE_PDBatchJobMgr;

  // One element per usable entry, in list order: bound to the open
  // document, else to the file opened by the job (with the entry's
  // password; a converted copy stands for a non-PDF source but keeps the
  // listed path for naming). Entries that cannot be opened are left out.
  int BuildBatesElements(const std::vector<PDE_PD_FILE_ENTRY*>& entries, CPDE_PD_UIMgr* pMgr) {
    for (PDE_PD_FILE_ENTRY* pEntry : entries) {
      if (!pEntry) continue;
      if (pEntry->pDocument) {
        AddElement(std::make_unique<Element>(pEntry->pDocument, pMgr), -1);
        continue;
      }
      CPDF_Document* pDoc = nullptr;
      if (!pEntry->password.IsEmpty()) {
        pDoc = OpenFile(pEntry->path, pEntry->password);
      } else if (!pEntry->convertedPath.IsEmpty()) {
        pDoc = OpenFile(pEntry->convertedPath, CFX_ByteString());
        if (pDoc) SetLastOpenedPath(pEntry->path);
      } else {
        pDoc = OpenFile(pEntry->path, CFX_ByteString());
      }
      if (pDoc) AddElement(std::make_unique<Element>(pDoc, pMgr), CountOpenedFiles() - 1);
    }
    return 1;
  }
};
