#include "app/shell/CPE_OleTemplateServer.h"

#include "app/shell/CPE_MultiDocTemplate.h"

void CPE_OleTemplateServer::ConnectTemplate(const CFX_WideString& clsid,
                                            CPE_MultiDocTemplate* pTemplate, int bMultiInstance) {
  m_wsClassId = clsid;
  m_pTemplate = pTemplate;
  m_bMultiInstance = bMultiInstance;
}

std::vector<CPE_RegistryEntry> CPE_OleTemplateServer::UpdateRegistry(
    const std::vector<CPE_MultiDocTemplate*>& templates, const CFX_WideString& modulePath) const {
  std::vector<CPE_RegistryEntry> entries;
  if (!m_pTemplate)
    return entries;
  CFX_WideString typeId, typeName, newName, filterName, filterExt;
  if (!m_pTemplate->GetDocString(typeId, 5))
    return entries;
  if (!m_pTemplate->GetDocString(typeName, 6))
    typeName = typeId;
  if (!m_pTemplate->GetDocString(newName, 2))
    newName = typeName;
  m_pTemplate->GetDocString(filterName, 3);
  m_pTemplate->GetDocString(filterExt, 4);
  int iconIndex = 0;
  for (size_t i = 0; i < templates.size(); ++i) {
    if (templates[i] == m_pTemplate) {
      iconIndex = static_cast<int>(i) + 1;
      break;
    }
  }
  const CFX_WideString classKey = CFX_WideString(u"CLSID\\") + m_wsClassId;
  auto add = [&](const CFX_WideString& key, const CFX_WideString& name, const CFX_WideString& value) {
    entries.push_back({key, name, value, false});
  };
  // The server class itself.
  add(typeId, CFX_WideString(), typeName);
  add(typeId + u"\\CLSID", CFX_WideString(), m_wsClassId);
  add(classKey, CFX_WideString(), typeName);
  add(classKey + u"\\ProgID", CFX_WideString(), typeId);
  add(classKey + u"\\AuxUserType\\2", CFX_WideString(), newName);
  add(classKey + u"\\AuxUserType\\3", CFX_WideString(), typeName);
  CFX_WideString icon;
  icon.Format(u"%s,%d", modulePath.c_str(), iconIndex);
  add(classKey + u"\\DefaultIcon", CFX_WideString(), icon);
  if (!filterExt.IsEmpty()) {
    add(filterExt, CFX_WideString(), typeId);
    add(classKey + u"\\DefaultExtension", CFX_WideString(), filterExt + u", " + filterName);
  }
  // The two changes of this class.
  entries.push_back({classKey + u"\\Verb\\0", CFX_WideString(), CFX_WideString(), true});
  add(classKey + u"\\LocalServer32", CFX_WideString(), u"\"" + modulePath + u"\"");
  return entries;
}
