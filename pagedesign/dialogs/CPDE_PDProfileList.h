#pragma once

// The "Saved Settings:" list of a settings dialog with its "Delete" button:
// entry 0 "[None specified]", then every profile file of the kind's folder
// by its name, each entry holding its file's path. Saving asks for a name
// (and before replacing a profile of the same name, case ignored), writes
// the file through a replace-on-commit write and reports a failure (the
// entry a failed save added goes again); deleting asks first.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/CFX_WideString.h"
#include "engine/core/CXML_Element.h"
#include "pagedesign/dialogs/profile_files.h"
#include "platform/ui/CDialog.h"

class CPDE_PageDesignModule;
class QComboBox;

class CPDE_PDProfileList {
 public:
  CPDE_PDProfileList(CPDE_PageDesignModule* pModule, PDE_ProfileKind kind);

  void Attach(platform::CDialog* pDialog, UINT listId, UINT deleteId);
  // Entry 0 and the files; entry 0 selected, "Delete" disabled.
  void Fill();
  int GetSelection() const;
  CFX_WideString GetText(int index) const;
  CFX_WideString GetPath(int index) const;
  void SelectNone();
  void EnableDelete(BOOL enable);

  // Save Settings: TRUE when the bytes the callback makes for the chosen
  // name were written.
  BOOL Save(const std::function<std::string()>& bytes);
  // Asks text 4545, then deletes the selected profile; TRUE when removed.
  BOOL Delete();
  // The selected profile read for loading (the profile check first: a
  // missing file is reported and its entry removed); null when it cannot
  // be loaded.
  std::unique_ptr<CXML_Element> ReadSelected();

  const CFX_WideString& GetFolder() const { return m_Folder; }
  QComboBox* GetCombo() const;

 private:
  CPDE_PageDesignModule* m_pModule;
  PDE_ProfileKind m_Kind;
  CFX_WideString m_Folder;
  platform::CDialog* m_pDialog = nullptr;
  UINT m_ListId = 0;
  UINT m_DeleteId = 0;
};
