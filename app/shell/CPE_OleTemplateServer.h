#pragma once

// The class factory through which other programs would embed PDF and FDF
// documents. No OLE serving exists here: connecting records the class, and
// UpdateRegistry computes the registry entries the class would need without
// registering anything.

#include <vector>

#include "engine/core/CFX_WideString.h"

class CPE_MultiDocTemplate;

// One registry change below HKEY_CLASSES_ROOT: a value to write, or a key to
// delete (bDelete, no value).
struct CPE_RegistryEntry {
  CFX_WideString key;
  CFX_WideString valueName;  // empty for the default value
  CFX_WideString value;
  bool bDelete = false;
};

class CPE_OleTemplateServer {
 public:
  CPE_OleTemplateServer() = default;
  virtual ~CPE_OleTemplateServer() = default;

  // clsid in braces.
  void ConnectTemplate(const CFX_WideString& clsid, CPE_MultiDocTemplate* pTemplate,
                       int bMultiInstance);
  int IsConnected() const { return m_pTemplate != nullptr; }
  const CFX_WideString& GetClassId() const { return m_wsClassId; }
  CPE_MultiDocTemplate* GetTemplate() const { return m_pTemplate; }

  // The entries of the class: the server class registration, then the
  // deletion of "CLSID\{id}\Verb\0" and the quoted "CLSID\{id}\LocalServer32"
  // path. Nothing without a file-type id. templates: the application's
  // templates in order (the icon index is this one's 1-based position).
  virtual std::vector<CPE_RegistryEntry> UpdateRegistry(
      const std::vector<CPE_MultiDocTemplate*>& templates, const CFX_WideString& modulePath) const;

 private:
  CFX_WideString m_wsClassId;
  CPE_MultiDocTemplate* m_pTemplate = nullptr;
  int m_bMultiInstance = 0;
};
