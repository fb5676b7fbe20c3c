#pragma once

// The MDI document template: creates a document together with its child
// frame and view, opens it, and runs the frame's initial update. It keeps
// the list of its open documents (the documents delete themselves when they
// close).

#include <functional>
#include <vector>

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPE_ChildFrame;
class CPE_Document;
class CPDF_Document;

// The options of an extended open.
struct CPE_OpenDocOptions {
  CFX_WideString path;
  BOOL bMakeVisible = TRUE;
  PDE_Value openValue = 0;
  // A path shown in place of the real one (opened through another path).
  CFX_WideString displayPath;
  CFX_WideString displayName;
  BOOL bAddToRecent = TRUE;
  int nOpenFlag = 0;
};

class CPE_MultiDocTemplate {
 public:
  // Answers of MatchDocType.
  enum Confidence {
    noAttempt = 0,
    maybeAttemptForeign,
    maybeAttemptNative,
    yesAttemptForeign,
    yesAttemptNative,
    yesAlreadyOpen
  };

  // docString: "\n"-separated fields (window title, document name, file-new
  // name, filter name, filter extension, file-type id, file-type name).
  CPE_MultiDocTemplate(UINT nIDResource, const CFX_WideString& docString);
  ~CPE_MultiDocTemplate();
  CPE_MultiDocTemplate(const CPE_MultiDocTemplate&) = delete;
  CPE_MultiDocTemplate& operator=(const CPE_MultiDocTemplate&) = delete;

  UINT GetResourceId() const { return m_nIDResource; }
  // The index-th field of the document string; FALSE when it is empty.
  BOOL GetDocString(CFX_WideString& out, int index) const;

  // yesAlreadyOpen (with the document) when a document has the path,
  // yesAttemptNative for the template's own extension, else
  // maybeAttemptForeign.
  int MatchDocType(const CFX_WideString& path, CPE_Document** ppMatch);
  // Opens a file (or, without a path, a new document: a blank one of one
  // Letter page unless it is to stay hidden). Null on failure, which is
  // reported.
  CPE_Document* OpenDocumentFile(const CFX_WideString* pPath, BOOL bMakeVisible);
  CPE_Document* OpenDocumentFileEx(const CPE_OpenDocOptions& options);
  // Opens the path with the value handed to the content providers that may
  // claim it; an empty path is asked for with the open dialog. The path
  // joins the recent files. Null when nothing was opened.
  CPE_Document* OpenDocumentWithOptions(PDE_Value value, const CFX_WideString& path);
  // A blank document with one page of the box (the empty box gives Letter).
  CPE_Document* OpenNewDocument(float left, float right, float bottom, float top);

  void AddDocument(CPE_Document* pDoc);
  void RemoveDocument(CPE_Document* pDoc);
  const std::vector<CPE_Document*>& GetDocuments() const { return m_Documents; }
  // The open document whose own path equals path without regard to case.
  CPE_Document* FindDocumentByPath(const CFX_WideString& path) const;
  // Closes every document at once, without asking.
  void CloseAllDocuments();
  // A new window for an engine document made in memory (the template owns
  // it from now on), shown as the given name and modified; null when it
  // cannot be shown (the document is then freed).
  CPE_Document* OpenEngineDocument(CPDF_Document* pPDFDoc, const CFX_WideString& name);

 private:
  // A new document with its frame: `open` fills it; the frame is shown when
  // it answers TRUE, else both go. Null when the frame cannot be made
  // (reported) or the open failed.
  CPE_Document* OpenInNewFrame(const std::function<BOOL(CPE_Document*)>& open);
  CPE_Document* CreateNewDocument();
  CPE_ChildFrame* CreateNewFrame(CPE_Document* pDoc);
  void ReportCreateFailure();

  UINT m_nIDResource;
  CFX_WideString m_wsDocString;
  std::vector<CPE_Document*> m_Documents;
  int m_nUntitledCount = 0;
};
