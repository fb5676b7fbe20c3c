#pragma once

// One source file of the page organizer's file lists: the replacement file
// of Replace Pages, the previewed file and the files to split.

#include <QFileInfo>

#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/qt_string.h"

class IPDE_PEDocument;

struct FileInfo {
  CFX_WideString fullPath;
  // The path the file is opened from; empty: the dialog's own document.
  CFX_WideString openPath;
  // After the last '/' or '\'.
  CFX_WideString fileName;
  // After the last '.', lower case.
  CFX_WideString extension;
  int bAccepted = 0;   // a PDF that is being or has been accepted
  int bListed = 0;     // entered in a list by the split dialogs
  int bDeclined = 0;   // the user refused a large file
  int bPortfolio = 0;
  // Up to and including the last '/' or '\'.
  CFX_WideString folder;
  // Low 32 bits of the size in bytes; 0 when the path has no folder.
  int nSize = 0;
  // Localised file-type text id (6435 for a PDF).
  int nFileTypeId = 0;
  CFX_WideString typeName;
  int nPageCount = 0;
  CFX_ArrayTemplate<int> pages;
  int bPagesFilled = 0;
  CFX_ByteString openPassword;
  // Used in place of the open password when not empty.
  CFX_ByteString permissionPassword;
  // The whole file is meant (Replace Pages starts with all its pages).
  int bWholeFile = 1;
  // Set for the entry of an open document; not owned.
  IPDE_PEDocument* pOpenDocument = nullptr;

  // The path's parts, its size, and the accepted and listed flags of a PDF.
  static FileInfo FromPath(const CFX_WideString& path) {
    FileInfo info;
    info.fullPath = path;
    info.openPath = path;
    FX_STRSIZE cut = -1, dot = -1;
    for (FX_STRSIZE i = 0; i < path.GetLength(); ++i) {
      if (path[i] == u'/' || path[i] == u'\\')
        cut = i;
      else if (path[i] == u'.')
        dot = i;
    }
    info.fileName = path.Mid(cut + 1);
    info.folder = path.Left(cut + 1);
    if (dot > cut) {
      info.extension = path.Mid(dot + 1);
      info.extension.MakeLower();
    }
    if (cut >= 0)
      info.nSize = static_cast<int>(static_cast<unsigned>(QFileInfo(platform::ToQString(path)).size()));
    info.bAccepted = 1;
    info.bListed = 1;
    return info;
  }
};
