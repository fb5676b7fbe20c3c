/*
 * Works on paths as plain text: it looks up an open document by its path, prepares a file dialog
 * from a document's path, and derives file titles. Only the lookup needs the host; the other
 * routines never touch the disk.
 */
#include "app/core/document_paths.h"

#include <algorithm>

#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "platform/ui/IModalService.h"

IPDE_PEDocument* FindOpenDocumentByPath(const CFX_WideString& path) {
  CPE_AppImpl* pApp = GetHostApp();
  if (!pApp)
    return nullptr;
  for (int i = pApp->CountDocuments(); i-- > 0;) {
    IPDE_PEDocument* pDoc = pApp->GetDocument(i);
    CFX_WideString docPath;
    // Names differing only in case are different files here.
    if (pDoc && pDoc->GetFilePath(docPath, 1, 1) == path)
      return pDoc;
  }
  return nullptr;
}

// One pass over a copy, so a character already turned is not turned back: "a\b/c" gives "a/b\c".
CFX_WideString SwapPathSeparators(const CFX_WideString& text) {
  CFX_WideString result = text;
  for (FX_STRSIZE i = 0; i < result.GetLength(); ++i) {
    if (result[i] == u'\\')
      result.SetAt(i, u'/');
    else if (result[i] == u'/')
      result.SetAt(i, u'\\');
  }
  return result;
}

void StartFileDialogAtDocument(const CFX_WideString& documentPath, const CFX_WideString& suffix,
                               platform::FileDialogOptions* pOptions) {
  if (!pOptions)
    return;
  const FX_STRSIZE slash = documentPath.ReverseFind(u'/');
  if (slash > 0)
    pOptions->initialDir = documentPath.Left(slash);
  else if (slash == 0)
    pOptions->initialDir = u"/";
  // Without a slash the search gave -1, so this takes the whole text.
  CFX_WideString title = documentPath.Mid(slash + 1);
  const FX_STRSIZE dot = title.ReverseFind(u'.');
  // A dot in first place is part of the name, so ".notes" stays whole.
  if (dot > 0)
    title = title.Left(dot);
  if (!title.IsEmpty())
    pOptions->initialName = title + suffix + u".pdf";
}

CFX_WideString GetSafeFileTitle(const CFX_WideString& path) {
  // The last component, after a leading drive letter ("C:") and either
  // separator, without its extension.
  FX_STRSIZE start = path.GetLength() >= 2 && path.GetAt(1) == u':' ? 2 : 0;
  // A separator not found gives -1 and so start 0, which leaves the drive-letter start in force.
  // "C:\docs\a:b.pdf" starts at 8, loses its extension and ends as "a_b".
  start = std::max(start, std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')) + 1);
  CFX_WideString title = path.Mid(start);
  const FX_STRSIZE dot = title.ReverseFind(u'.');
  if (dot >= 0)
    title = title.Left(dot);
  const FX_STRSIZE question = title.Find(u'?');
  if (question >= 0)
    title = title.Left(question);
  CFX_WideString clean;
  for (FX_STRSIZE i = 0; i < title.GetLength(); ++i) {
    const FX_WCHAR c = title.GetAt(i);
    const bool bad = c < 32 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
                     c == u'<' || c == u'>' || c == u'|';
    clean += bad ? u'_' : c;
  }
  clean.Trim();
  clean.TrimRight(u'.');
  clean.TrimLeft(u'.');
  return clean;
}
