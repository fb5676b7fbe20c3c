#pragma once

// A module's file types other than PDF: items (opaque byte-string keys, one
// per file type it serves) that the host numbers for its Save As dialog
// (from 2 on, in registration and item order), opens files by extension
// with, and exports or records files by. Every default answers 0 (empty),
// but AddToRecentList, which answers 1.
//
// The conversion module's Save-As handler calls the slots of this
// interface by other names: SaveAs is its Execute, ExportFile Reserved3,
// GetAssociation Reserved4, WantsAssociation Reserved5, CanOpenFile
// AcceptsFile, CanSave IsEnabledFor, CanExport Reserved8, AddToRecentList
// Reserved9 and CountItems GetItemCount.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IPDE_PEDocument;

class IOwnerFileTypeHandler {
 public:
  virtual ~IOwnerFileTypeHandler() = default;
  // Opens or converts the file.
  virtual int OpenFile(CFX_ByteString item, const CFX_WideString& path) { (void)item; (void)path; return 0; }
  // Saves the active document as this type.
  virtual int SaveAs(CFX_ByteString item, const CFX_WideString& path) { (void)item; (void)path; return 0; }
  // Exports the active document to the path.
  virtual int ExportFile(CFX_ByteString item, const CFX_WideString& path) { (void)item; (void)path; return 0; }
  // The desktop's association of an extension: its type name, description
  // and icon.
  virtual int GetAssociation(const CFX_WideString& extension, CFX_WideString& progId, CFX_WideString& description,
                             CFX_WideString& iconFile, int& iconIndex) {
    (void)extension; (void)progId; (void)description; (void)iconFile; (void)iconIndex;
    return 0;
  }
  // 1 when the extension is to be associated with the program.
  virtual int WantsAssociation(const CFX_WideString& extension) { (void)extension; return 0; }
  // 1 when the handler accepts this file.
  virtual int CanOpenFile(CFX_ByteString item, const CFX_WideString& path) { (void)item; (void)path; return 0; }
  // 1 when the document can be saved as this type.
  virtual int CanSave(CFX_ByteString item, IPDE_PEDocument* pDoc) { (void)item; (void)pDoc; return 0; }
  // 1 when the item can be exported by extension.
  virtual int CanExport(CFX_ByteString item) { (void)item; return 0; }
  // 1 when opened files of these types enter the recent-file list.
  virtual int AddToRecentList() { return 1; }
  virtual int CountItems() { return 0; }
  // The item at the index (empty outside the range).
  virtual CFX_ByteString GetItem(int index) { (void)index; return CFX_ByteString(); }
  virtual CFX_WideString GetItemText(CFX_ByteString item) { (void)item; return CFX_WideString(); }
  // The item's file extension (for the look-ups by path, with its ".").
  virtual CFX_WideString GetItemExtension(CFX_ByteString item) { (void)item; return CFX_WideString(); }
  virtual int HasSettings(CFX_ByteString item) { (void)item; return 0; }
  virtual int ShowSettings(CFX_ByteString item, PDE_Value owner) { (void)item; (void)owner; return 0; }
};
