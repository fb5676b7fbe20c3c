#pragma once

// The framework document of one open PDF window: where a file becomes a
// document of the program. Opening creates the host's document object, lets
// the modules' content sources claim the file, recognises FDF, XFDF and XDP
// data files by their content, loads the bytes (from the file, a private
// temporary copy of it, or a content source), attaches them to the document
// object, registers it with the host and raises the open events. Closing
// raises the close events and deletes the document with its frames.

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/core/CPE_DocSource.h"
#include "platform/ui/win_ui_types.h"

class CPE_ChildFrame;
class CPE_MultiDocTemplate;
class CPE_View;
class IFX_StreamWrite;
class SiblingFileOutput;

class CPE_Document : public CPE_DocSource {
 public:
  explicit CPE_Document(CPE_MultiDocTemplate* pTemplate);
  ~CPE_Document() override;

  // Framework operations. A new document that is not embedded is a blank
  // one of one Letter page with the first free untitled name.
  BOOL OnNewDocument();
  // TRUE when the document is open. pPath is null only for embedded data.
  BOOL OnOpenDocument(const CFX_WideString* pPath);
  // Raises the close events, then deletes the document and its frames.
  void OnCloseDocument();
  // The last outside reference went: close without the will-close action.
  void OnFinalRelease();
  // The title becomes the file name of the user's path (an embedded
  // document keeps the title it is given).
  void SetTitle(const CFX_WideString& title);
  const CFX_WideString& GetTitle() const { return m_wsTitle; }
  void SetPathName(const CFX_WideString& path, BOOL bAddToMRU);
  const CFX_WideString& GetPathName() const { return m_wsPathName; }
  CPE_MultiDocTemplate* GetDocTemplate() const { return m_pTemplate; }

  // Frames and views showing the document (not owned).
  void AddFrame(CPE_ChildFrame* pFrame);
  void RemoveFrame(CPE_ChildFrame* pFrame);
  const std::vector<CPE_ChildFrame*>& GetFrames() const { return m_Frames; }
  void AddView(CPE_View* pView);
  void RemoveView(CPE_View* pView);
  const std::vector<CPE_View*>& GetViews() const { return m_Views; }
  CPE_View* GetFirstView() const { return m_Views.empty() ? nullptr : m_Views.front(); }

  // Blank and in-memory documents.
  int NewBlankDocument(float left, float right, float bottom, float top);
  int AttachNewDocument(CPDF_Document* pDoc, const CFX_WideString& name);
  // "Untitled.pdf", then "Untitled1.pdf", ... the first no open document has.
  CFX_WideString MakeUntitledName();
  int AttachPDFDocument(CPDF_Document* pDoc);
  int OpenEngineDocument(CPDF_Document* pDoc) override { return AttachPDFDocument(pDoc); }

  // Loading.
  void SetContentSource(IInner_ContentProvider* pSource) override;
  int LoadFile(const CFX_WideString* pPath, int bMarkModified);
  int Open(const CFX_WideString* pPath, int bOpenedModified) override {
    return LoadFile(pPath, bOpenedModified);
  }
  void OnSourceLost() override;
  // Data files: kind 3 FDF, 4 XDP, 5 XFDF. May replace path by the PDF the
  // data file names. 1 when the road goes on, 0 when it failed (reported),
  // -1 when the user declined a download.
  int OpenDataFile(int nKind, HWND hOwner, CFX_WideString& path);
  CFX_WideString ResolveFdfTarget(const CFX_WideString& dataPath);
  // A PDF file the user picks in the open dialog (the name proposed);
  // empty when cancelled.
  CFX_WideString ChoosePathToOpen(const CFX_WideString& proposedName);
  CFX_WideString ResolveXfdfTarget(const CFX_WideString& dataPath);

  // Hooks the document object calls.
  CFX_WideString& QueryPath(CFX_WideString& path, int bNoTitle, int bLoadedFile) override;
  void RefreshTitles(int bAddToTitle) override;
  int IsEmbeddedDocument() const override { return m_bEmbedded; }
  void SetModifiedFlag(int bModified) override;

  // Path questions.
  int IsOwnPath(const CFX_WideString& path) const;
  static int IsPathOpen(const CFX_WideString& path);
  static int IsReadOnlyOrUnnamed(const CFX_WideString& path);
  // The user's path when the bytes come from a temporary copy, else the path.
  CFX_WideString GetOwnPath() const;
  // Save As proposes the user's file, also when a private copy is read.
  CFX_WideString GetProposedSavePath() override { return GetOwnPath(); }

  const CFX_WideString& GetDataFilePath() const { return m_wsDataFilePath; }
  void SetDataFilePath(const CFX_WideString& path) { m_wsDataFilePath = path; }
  const CFX_WideString& GetDocTitle() const { return m_wsDocTitle; }
  void SetDocTitle(const CFX_WideString& title) { m_wsDocTitle = title; }
  void SetOpenOption(PDE_Value value) { m_OpenOption = value; }
  void SetOpenFlag(int nFlag) { m_nOpenFlag = nFlag; }
  void SetOpenAsNew(int bValue) { m_bOpenAsNew = bValue; }
  // A document read as new (SetOpenAsNew) takes its name: the file name it
  // shows and proposes at Save As (".pdf" added when it has none). It has
  // no file of its own, as a document made in memory.
  void NameNewDocument(const CFX_WideString& name);
  void SetEmbedded(int bValue) { m_bEmbedded = bValue; }
  // The first complete render of a view was announced (once per document).
  int IsFirstRenderRaised() const { return m_bFirstRenderRaised; }
  void SetFirstRenderRaised() { m_bFirstRenderRaised = 1; }
  // A view of the document has started drawing its pages (once set, kept).
  int HasRenderingStarted() const { return m_bRenderingStarted; }
  void SetRenderingStarted() { m_bRenderingStarted = 1; }
  const CFX_WideString& GetUserPath() const { return m_wsUserPath; }
  int IsTemporaryCopy() const { return m_bNoLockCopy; }
  // A document read through a temporary copy is read again from the user's
  // file (through a new copy): message 2024 goes to its first view, which
  // reopens it, and the document object is marked reload-pending. 1 when
  // asked; 0 for other documents and a document without view.
  int ReloadFromCopy();
  // The answers of the prompt for a file changed on disk: "remember" (the
  // prompt's check box) and the decision (1 reload). They last as long as
  // the document is open, across its reloads.
  int GetReloadRemember() const { return m_nReloadRemember; }
  int GetReloadDecision() const { return m_nReloadDecision; }
  void SetReloadAnswers(int nRemember, int nDecision) {
    m_nReloadRemember = nRemember;
    m_nReloadDecision = nDecision;
  }
  // Saving. Every write goes to a new file beside the target that replaces
  // it only when complete; a failed save leaves the target and the
  // document's modified state as they were.
  // 1 when the document has no file or its file can still be read, else
  // message 61698 and 0.
  int CheckSourceReadable();
  int CheckSave() override { return CheckSourceReadable(); }
  // The save dialog; the chosen path, empty when cancelled.
  CFX_WideString ShowSaveAsDialog();
  // Writes path (Save over the own file when it is the document's path); with
  // bSwitch and no keep-name the document moves to it. The callback (a
  // PDE_SaveCallback) is called after a successful write.
  int DoSave(const CFX_WideString& path, int bSwitch, PDE_Value callback, PDE_Value value,
             PDE_Value keepName, PDE_Value showProgress, PDE_Value preSave) override;
  // Writes a copy to path; the document keeps its file, name and state.
  int SaveCopyAs(const CFX_WideString& path, PDE_Value showProgress, PDE_Value preSave) override;
  // Saves over the document's own file (Save As for a document without one).
  int SaveWithCallback(PDE_SaveCallback callback, PDE_Value a, void* pObject, PDE_Value b) override;
  // Save As a Copy: a secured file is copied byte for byte. The document
  // keeps its own file either way; with bKeepName the save is not announced.
  void WriteCopyTo(const CFX_WideString& path, int bKeepName, int bPreSave);
  // Save As for a document that still needs a name: the Save As dialog with
  // the file-type handlers' types; TRUE when a file was written.
  BOOL SaveAsWithTypes(int bShowProgress);
  // Save when the document's own file cannot be written: message 5040 (OK
  // or Cancel) when it has a file, then the save dialog; 1 when saved.
  int SaveToNewPath(int bSwitch);
  // The File menu's Save, Save As and Save As a Copy.
  void OnFileSave();
  void OnFileSaveAs();
  void OnFileSaveCopy();
  // Asks whether to save a modified document before its window closes:
  // IDYES (saved), IDNO or IDCANCEL (also when the save failed).
  int PromptSaveOnClose(int bAllowCancel);
  // Before mailing: false when nothing needs writing (the file is sent as
  // it is) or the user declined; true otherwise, with a private temporary
  // copy in path (made-copy, saved set) when the save-before-mail setting is
  // on, else after asking to save the document itself. During a save of
  // the document nothing is written: pending is set (see CPE_DocSource).
  bool SaveCopyToTempFile(CFX_WideString& path, CFX_WideString& name, int* pMadeCopy, int* pSaved,
                          int* pPending = nullptr) override;
  CFX_WideString GetFrameworkTitle() override { return m_wsTitle; }
  // Sends the mail that waited for a save of the document (none: nothing).
  void SendWaitingMail();
  // What tests change in the writing: the moment written as the
  // modification date, the pause clock, a step that can cancel and a write
  // that fails after a number of bytes.
  struct SaveTestHooks {
    time_t now = 0;
    std::function<uint64_t()> clock;
    std::function<bool(int)> step;
    size_t failAfterBytes = 0;
  };
  static void SetSaveTestHooks(const SaveTestHooks& hooks);

  // Blocks kept for the document by key, freed with it.
  void SetCachedItem(int nKey, std::unique_ptr<uint8_t[]> pBlock) { m_CachedItems[nKey] = std::move(pBlock); }
  uint8_t* GetCachedItem(int nKey) const {
    auto it = m_CachedItems.find(nKey);
    return it == m_CachedItems.end() ? nullptr : it->second.get();
  }
  void FreeCachedItems() { m_CachedItems.clear(); }

  // Runs the forms import of every view (nothing until forms exist).
  void ImportFdfIntoViews();
  void ImportXfdfIntoViews();

 private:
  class SaveScope;
  HWND OwnerWindow() const;
  void PrepareForWrite();
  // bWillSave < 0: the caller announced the save already.
  int WriteDocument(const CFX_WideString& target, int nFlags, int bWillSave, int bShowProgress, int bPreSave,
                    std::unique_ptr<SiblingFileOutput>* pOut);
  // Writes a copy of the document to path, which must not be open in a
  // window; the document keeps its file. 1 when written.
  int WriteCopyFile(const CFX_WideString& path, int bWillSave, int bShowProgress, int bPreSave);
  // The Save As dialog with the file-type handlers' types, proposing the
  // file title of proposal. 0 cancelled; 1 a PDF file (*pChosen, ending in
  // ".pdf"); 2 another type, whose handler saved it (*pHandled its answer).
  int ChooseSaveAsTarget(const CFX_WideString& proposal, CFX_WideString* pChosen, int* pHandled);
  // The progressive write into pSink with its progress window. finish ends
  // a complete write (false makes it a failure); discard drops what a failed
  // one wrote. A failure rebuilds the creator and is reported. With
  // bPreSave the host's pre-save processor sees the document first; its
  // refusal stops the write of a plain PDF silently, creator kept.
  int WriteProgressively(IFX_StreamWrite* pSink, const CFX_WideString& target, int nFlags, int bShowProgress,
                         int bPreSave, const std::function<bool()>& finish, const std::function<void()>& discard);
  // The write of a document whose bytes come from a content source: they go
  // back to the source for target. *pHandled: the source took the document.
  int WriteToContentSource(const CFX_WideString& target, int nFlags, int bWillSave, int bShowProgress,
                           int bPreSave, int* pHandled);
  int ReplaceTarget(SiblingFileOutput* pOut, const CFX_WideString& target, CFX_WideString* pChosen);
  void MoveToPath(const CFX_WideString& path);
  void FinishSuccessfulSave(int bSavedOwnFile);
  // Posts the reload in place of path to the document's view.
  void RequestReload(const CFX_WideString& path);
  BOOL CheckFileReadable(const CFX_WideString& path, HWND hOwner);
  void ShowFileNotFound(const CFX_WideString& path, HWND hOwner);
  CFX_WideString MakeTargetAbsolute(const CFX_WideString& name, const CFX_WideString& dataPath);
  CFX_WideString AskForTarget(const CFX_WideString& dataPath);

  CPE_MultiDocTemplate* m_pTemplate;
  std::vector<CPE_ChildFrame*> m_Frames;
  std::vector<CPE_View*> m_Views;
  CFX_WideString m_wsTitle;
  CFX_WideString m_wsPathName;
  CFX_WideString m_wsUserPath;   // the user's file when reading a temporary copy
  CFX_WideString m_wsDataFilePath;
  CFX_WideString m_wsDocTitle;   // a name given by a container
  CFX_WideString m_wsDownloadPath;  // a downloaded target, deleted at close
  PDE_Value m_OpenOption = 0;
  int m_nOpenFlag = 0;
  int m_bOpenAsNew = 0;
  int m_bEmbedded = 0;
  int m_bSourceLost = 0;
  int m_bClosing = 0;
  int m_bFirstRenderRaised = 0;
  int m_bRenderingStarted = 0;
  int m_nReloadRemember = 0;
  int m_nReloadDecision = 0;
  std::map<int, std::unique_ptr<uint8_t[]>> m_CachedItems;
};
