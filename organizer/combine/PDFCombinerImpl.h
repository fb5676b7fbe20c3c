#pragma once

// Builds one new document from several PDF files: each file's pages under a
// page-tree node of its own (with the file's inherited attributes), its
// objects imported once per file (pages, with what they reach, and form
// fields copied inside the engine's backend, the rest over the engine's
// object model), then its named
// destinations and attachments (renamed with ".F<n>"), bookmarks under one
// bookmark per file, form fields (renamed "Field<n>" on a clash), form
// resources and page labels.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "api/PDFCombiner.h"
#include "engine/core/fx_system.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/fx_engine_memory.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Object;

class PDFCombinerImpl : public PDFCombiner {
 public:
  PDFCombinerImpl();
  ~PDFCombinerImpl() override;
  static PDFCombiner* Create() { return new PDFCombinerImpl; }

  int AppendFile(const CFX_WideString& path, const CFX_ByteString& password,
                 const CFX_WideString& displayName = CFX_WideString()) override;
  int Finish(const CFX_WideString& outputPath, const std::vector<CFX_WideString>& names,
             const CombineDocInfo& info, int nReserved1, int nReserved2) override;
  CPDF_Document* TakeDocument() override;
  const std::vector<CFX_WideString>& GetLeftOut() const override { return m_LeftOut; }
  const std::vector<int>& GetFileStarts() const override { return m_FileStarts; }
  void Reset() override;

  // "report.pdf" -> "report.F1.pdf", "readme" -> "readme.F1" (n = 1).
  static CFX_ByteString MarkEmbeddedFileName(const CFX_ByteString& name, int n);
  // The document being built (owned here until taken), to see what it holds.
  CPDF_Document* GetOutput() const { return m_pOutput.get(); }

 protected:
  // The steps of one file.
  int AppendDocument(CPDF_Document* pInput);
  // Copies input node pIn into output node pOut (whose parent is parentNum);
  // the number of pages placed below it, -1 when the tree cannot be copied.
  int CopyPageTreeNode(CPDF_Dictionary* pIn, CPDF_Dictionary* pOut, DWORD parentNum, int depth);
  // Copies the file's pages (m_InputPages) under the parents the walk gave
  // them and puts them in their nodes' kids; FALSE when one was not copied.
  BOOL CopyPages();
  // How the backend copies the current file's objects.
  CPDF_Document::CopyRules FileCopyRules() const;
  // A copy of pObj owned by the output (a reference for indirect objects);
  // objects already imported from this file are reused.
  CPDF_Object* ImportObject(const CPDF_Object* pObj);

  // Lists the file's fields (m_InputFields) in its backend, once for the
  // clash check, the renames and the names it adds.
  void ListInputFields(CPDF_Document* pInput);
  BOOL FieldNamesCollide(CPDF_Document* pInput);
  // Renames the file's fields whose names are taken, in m_FieldRenames for
  // their copies (and, for a file whose fields were looked at in its
  // objects, in those); FALSE when a renamed field is not an object of its
  // own (the copies cannot name it).
  BOOL RenameCollidingFields(CPDF_Document* pInput);
  int MergeDocumentData(CPDF_Document* pInput);
  void CollectNames(CPDF_Dictionary* pNames);
  void CollectDests(const CPDF_Dictionary* pNode);
  void CollectEmbeddedFiles(const CPDF_Dictionary* pNode);
  int AddFileBookmark(CPDF_Dictionary* pInOutlines);
  int ImportOutlines(const CPDF_Dictionary* pInParent, CPDF_Dictionary* pOutParent, DWORD outParentNum,
                     int depth);
  CPDF_Dictionary* ConvertBookmark(const CPDF_Dictionary* pInItem);
  void MergeFormFields(CPDF_Dictionary* pInForm, CPDF_Dictionary* pOutForm);
  void MergePageLabels(const CPDF_Dictionary* pIn, CPDF_Dictionary* pOut, int offset, int low, int high,
                       int depth);

 private:
  struct ObjectDeleter {
    void operator()(CPDF_Object* p) const;
  };
  using ObjectPtr = std::unique_ptr<CPDF_Object, ObjectDeleter>;
  struct FieldEntry {
    CPDF_Dictionary* pDict;
    CFX_WideString fullName;
  };
  void ListFields(CPDF_Document* pInput, std::vector<FieldEntry>* pFields) const;
  // A terminal field of the current file as the fields down to it.
  struct FieldPath {
    std::vector<CPDF_Document::FormFieldStep> steps;
    CFX_WideString fullName;
  };
  // The full name of steps[0..last] (renamed fields named as renamed).
  static CFX_WideString PathName(const std::vector<CPDF_Document::FormFieldStep>& steps, size_t last,
                                 const std::map<DWORD, CFX_WideString>* pRenamed);
  // A field that may take a new name in place of a terminal field: itself
  // or one above it, told apart by `id`, named to the caller by `index`.
  struct RenameCandidate {
    uintptr_t id;
    size_t index;
    CFX_WideString fullName;
  };
  // The new partial names of the fields to rename, by the candidates'
  // index: for each terminal field (by full name) whose name is taken, the
  // field itself or the nearest one above it that is a terminal field of
  // the output, named "Field<n>" so that it clashes with nothing in the
  // output nor in the file.
  std::vector<std::pair<size_t, CFX_WideString>> ChooseRenames(
      const std::vector<CFX_WideString>& fullNames,
      const std::function<std::vector<RenameCandidate>(size_t field)>& candidates);
  // The same steps over the file's objects, for a file with a field that is
  // not an object of its own.
  BOOL FieldNamesCollideInObjects(CPDF_Document* pInput);
  BOOL RenameCollidingFieldsInObjects(CPDF_Document* pInput);
  void AddFieldNamesInObjects(CPDF_Document* pInput);
  struct Pending {
    const CPDF_Object* source;
    CPDF_Object* copy;
  };

  BOOL CreateOutput();
  // Takes a failed file's pages, node and imported objects out again.
  void WithdrawFile(DWORD nodeNum);
  DWORD ImportIndirect(DWORD inNum);
  // Copies drawing data (a page's resources, contents and thumbnail, an
  // annotation's appearances):
  // the objects it reaches are copied by the engine as stored, without
  // being read into objects here; nothing in them is rewritten.
  CPDF_Object* ImportAsStored(const CPDF_Object* pValue);
  DWORD ImportIndirectAsStored(DWORD inNum);
  // The references in a direct value, in the order CopyValue meets them.
  static void CollectReferences(const CPDF_Object* pObj, int depth, std::vector<DWORD>* pOut);
  CPDF_Object* CopyValue(const CPDF_Object* pObj, int depth);
  void FillContainer(const CPDF_Object* pSource, CPDF_Object* pCopy);
  void CopyDictEntries(const CPDF_Dictionary* pSource, CPDF_Dictionary* pCopy, int depth);
  CPDF_Object* ImportDestination(const CPDF_Object* pDest, int depth);
  void DrainPending();
  void AddNamePair(std::map<CFX_ByteString, ObjectPtr>* pMap, const CFX_ByteString& key,
                   const CPDF_Object* pValue);
  void MergeOptionalContent(CPDF_Object* pInProps, CPDF_Dictionary* pOutRoot);
  void MergeFormResources(CPDF_Dictionary* pInForm, CPDF_Dictionary* pOutForm);
  void AddFieldNames(CPDF_Document* pInput);
  BOOL NameClashes(const CFX_WideString& full) const;
  void WritePageLabels();
  // The holder's /Kids (null without an output).
  CPDF_Array* HolderKids();
  void SetBookmarkTitles(const std::vector<CFX_WideString>& names);

  std::unique_ptr<CPDF_Document> m_pOutput;
  // The indirect /Pages dictionary whose /Kids collects one page-tree node
  // per appended file while the combine runs; Finish moves those kids to the
  // root and removes it. Kept by number: the output's objects are read again
  // after each file.
  DWORD m_PagesHolder = 0;
  // From the first file appended to the end of the combine: each file is
  // freed whole and the next read into the same memory, which is given
  // back only once the combine is over.
  std::unique_ptr<FX_HeapGiveBackPause> m_pGiveBackPause;
  CPDF_Document* m_pInput = nullptr;  // the file being appended
  CPDF_Document::ObjectMap m_ObjectMap;  // input object number -> its copy's, per file
  std::set<DWORD> m_Blocked;          // input objects never copied (the catalog)
  std::deque<Pending> m_Pending;
  // While copying drawing data: references are copied as stored.
  bool m_bAsStored = false;
  std::vector<int> m_FileStarts;
  int m_nFilesAppended = 0;
  int m_bAnyAppended = 0;
  int m_nPagesPlaced = 0;
  int m_nFieldCounter = 0;
  CFX_WideString m_FileTitle;
  // The output pages of the current file, by input page order.
  std::vector<DWORD> m_PageSlots;
  // The current file's pages in page order, the same as a set, and the
  // output node each is placed under.
  std::vector<DWORD> m_InputPages;
  std::set<DWORD> m_InputPageSet;
  std::vector<DWORD> m_PageParents;
  // The places in the output nodes' kids that the copied pages take.
  struct KidSlot {
    CPDF_Array* pKids;
    DWORD index;
    int page;
  };
  std::vector<KidSlot> m_KidSlots;
  int m_nPlacedInFile = 0;
  std::set<DWORD> m_VisitedNodes;
  int m_nLabelNodesLeft = 0;
  int m_BookmarksLeft = 0;
  std::set<const CPDF_Dictionary*> m_SeenBookmarks;
  std::set<DWORD> m_OutputPages;
  std::map<CFX_ByteString, ObjectPtr> m_DestNames;
  std::map<CFX_ByteString, ObjectPtr> m_FileNames;
  // Field full names of the output: terminal fields, and every name a field
  // of the output stands under (parents included). A name is never both a
  // terminal field and a parent, the interactive form's rule.
  std::set<CFX_WideString> m_FieldTerminals;
  std::set<CFX_WideString> m_FieldAll;
  // The current file's terminal fields as listed in its backend
  // (m_bInputFieldPaths: every one of them and those above them objects of
  // their own), and the new partial names of those renamed, by object.
  std::vector<FieldPath> m_InputFields;
  bool m_bInputFieldPaths = false;
  std::map<DWORD, CFX_WideString> m_FieldRenameParts;
  // Otherwise the full names of the current file's terminal fields, as last
  // listed in its objects (while known: listed and not renamed since).
  std::vector<CFX_WideString> m_InputFieldNames;
  bool m_bInputFieldNamesKnown = false;
  // The current file's renamed fields: their partial names (as the copies
  // write them), by object.
  std::map<DWORD, CFX_ByteString> m_FieldRenames;
  // Page labels: for each appended file its first and last page and the
  // label node made from its own labels (0 without).
  struct LabelRange {
    int first;
    int last;
    DWORD node;
  };
  std::vector<LabelRange> m_LabelRanges;
  std::vector<DWORD> m_FileBookmarks;
  std::vector<CFX_WideString> m_LeftOut;
};
