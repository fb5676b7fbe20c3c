// The host's file-type handlers: registration, their items and the Save As
// numbers, and the look-ups by a path's extension.

#include <algorithm>
#include <functional>

#include "api/IOwnerFileTypeHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_FileAssociation.h"
#include "platform/paths/special_folders.h"

namespace {

// The extension of a path with its dot, as the path splitter gives it.
CFX_WideString PathExtension(const CFX_WideString& path) {
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  const int dot = path.ReverseFind(u'.');
  return dot > slash ? path.Mid(dot) : CFX_WideString();
}

// An item's extension against a path's (".docx"): case ignored, and the
// item's leading dot optional.
bool SameExtension(CFX_WideString itemExtension, const CFX_WideString& pathExtension) {
  if (!itemExtension.IsEmpty() && itemExtension[0] != u'.')
    itemExtension = u"." + itemExtension;
  return itemExtension.EqualNoCase(pathExtension.c_str());
}

}  // namespace

int CPE_AppImpl::IsFileTypeItemRegistered(const CFX_ByteString& item) const {
  for (const auto& entry : m_FileTypeHandlers) {
    for (const CFX_ByteString& stored : entry.second) {
      if (stored == item)
        return 1;
    }
  }
  return 0;
}

int CPE_AppImpl::RegisterFileTypeHandler(IOwnerFileTypeHandler* pHandler) {
  if (!pHandler)
    return 0;
  std::vector<CFX_ByteString> items;
  for (int i = 0; i < pHandler->CountItems(); ++i) {
    const CFX_ByteString item = pHandler->GetItem(i);
    // An item an earlier handler serves stays with that handler.
    if (IsFileTypeItemRegistered(item))
      continue;
    items.push_back(item);
    const CFX_WideString extension = pHandler->GetItemExtension(item);
    if (!pHandler->WantsAssociation(extension))
      continue;
    // The desktop's association of the type, unless the program has it
    // already (per user: nothing is elevated).
    CFX_WideString progId;
    CFX_WideString description;
    CFX_WideString iconFile;
    int iconIndex = 0;
    pHandler->GetAssociation(extension, progId, description, iconFile, iconIndex);
    const CFX_WideString dotted = extension.IsEmpty() || extension[0] == u'.' ? extension : u"." + extension;
    if (CPE_FileAssociation::MimeTypeOf(dotted).empty()) {
      // A type of the module's own: declared to the desktop with its
      // description and icon as "application/vnd" + extension, then opened
      // here. The icon index of a Windows icon file and the browser's
      // full-page view have no counterpart.
      const std::string program = platform::GetProgramPath();
      if (!CPE_FileAssociation::IsPluginTypeDefault(dotted, program)) {
        CPE_FileAssociation type;
        type.SetIconFile(iconFile);
        type.RegisterPluginType(dotted, description, program);
      }
      continue;
    }
    // Only a type whose default entry starts this very program is left
    // alone: the program's own entry id naming another copy is registered
    // again.
    CPE_FileAssociation association(dotted, CFX_WideString(), nullptr);
    if (association.IsDefault())
      continue;
    association.RegisterProgId();
  }
  m_FileTypeHandlers.emplace_back(pHandler, std::move(items));
  return 1;
}

int CPE_AppImpl::RefreshFileTypeExtensions(IOwnerFileTypeHandler* pHandler) {
  if (!pHandler)
    return 0;
  std::vector<CFX_ByteString> items;
  for (int i = 0; i < pHandler->CountItems(); ++i)
    items.push_back(pHandler->GetItem(i));
  for (auto& entry : m_FileTypeHandlers) {
    if (entry.first == pHandler) {
      entry.second = items;
      break;
    }
  }
  return 1;
}

int CPE_AppImpl::UnregisterFileTypeHandler(IOwnerFileTypeHandler* pHandler) {
  int removed = 0;
  for (auto it = m_FileTypeHandlers.begin(); it != m_FileTypeHandlers.end();) {
    if (it->first == pHandler) {
      it = m_FileTypeHandlers.erase(it);
      removed = 1;
    } else {
      ++it;
    }
  }
  return removed;
}

bool CPE_AppImpl::FindFileTypeItem(int number, IOwnerFileTypeHandler** ppHandler, CFX_ByteString* pItem) {
  int n = 2;
  for (const auto& entry : m_FileTypeHandlers) {
    for (const CFX_ByteString& item : entry.second) {
      if (n++ == number) {
        *ppHandler = entry.first;
        *pItem = item;
        return true;
      }
    }
  }
  return false;
}

bool CPE_AppImpl::FindItemByPath(const CFX_WideString& path,
                                 const std::function<bool(IOwnerFileTypeHandler*, const CFX_ByteString&)>& test,
                                 IOwnerFileTypeHandler** ppHandler, CFX_ByteString* pItem) {
  const CFX_WideString extension = PathExtension(path);
  if (extension.IsEmpty())
    return false;
  for (const auto& entry : m_FileTypeHandlers) {
    for (const CFX_ByteString& item : entry.second) {
      if (!SameExtension(entry.first->GetItemExtension(item), extension))
        continue;
      if (test && !test(entry.first, item))
        continue;
      *ppHandler = entry.first;
      *pItem = item;
      return true;
    }
  }
  return false;
}

int CPE_AppImpl::CanOpenByFileType(CFX_WideString path) {
  IOwnerFileTypeHandler* pHandler = nullptr;
  CFX_ByteString item;
  return FindItemByPath(path,
                        [&path](IOwnerFileTypeHandler* h, const CFX_ByteString& i) {
                          return h->CanOpenFile(i, path) != 0;
                        },
                        &pHandler, &item)
             ? 1
             : 0;
}

int CPE_AppImpl::OpenByFileType(CFX_WideString path) {
  IOwnerFileTypeHandler* pHandler = nullptr;
  CFX_ByteString item;
  if (!FindItemByPath(path,
                      [&path](IOwnerFileTypeHandler* h, const CFX_ByteString& i) {
                        return h->CanOpenFile(i, path) != 0;
                      },
                      &pHandler, &item))
    return 0;
  return pHandler->OpenFile(item, path);
}

int CPE_AppImpl::HasSaveSettings(int number) {
  IOwnerFileTypeHandler* pHandler = nullptr;
  CFX_ByteString item;
  return FindFileTypeItem(number, &pHandler, &item) ? pHandler->HasSettings(item) : 0;
}

int CPE_AppImpl::ShowSaveSettings(int number, PDE_Value value) {
  IOwnerFileTypeHandler* pHandler = nullptr;
  CFX_ByteString item;
  return FindFileTypeItem(number, &pHandler, &item) ? pHandler->ShowSettings(item, value) : 0;
}

int CPE_AppImpl::QueryProviderItem(int nTypeIndex, HWND hWnd) {
  return ShowSaveSettings(nTypeIndex, reinterpret_cast<PDE_Value>(hWnd));
}

int CPE_AppImpl::ProviderItemHasSettings(int nTypeIndex) { return HasSaveSettings(nTypeIndex); }

int CPE_AppImpl::SaveAsFileType(int number, const CFX_WideString& path) {
  IOwnerFileTypeHandler* pHandler = nullptr;
  CFX_ByteString item;
  if (!FindFileTypeItem(number, &pHandler, &item) || !pHandler->CanSave(item, GetActiveDocument()))
    return 0;
  return pHandler->SaveAs(item, path);
}

int CPE_AppImpl::ExportByExtension(const CFX_WideString& path) {
  IOwnerFileTypeHandler* pHandler = nullptr;
  CFX_ByteString item;
  if (!FindItemByPath(path, [](IOwnerFileTypeHandler* h, const CFX_ByteString& i) { return h->CanExport(i) != 0; },
                      &pHandler, &item))
    return 0;
  return pHandler->ExportFile(item, path);
}

int CPE_AppImpl::AddsToRecentList(const CFX_WideString& path) {
  IOwnerFileTypeHandler* pHandler = nullptr;
  CFX_ByteString item;
  if (!FindItemByPath(path, nullptr, &pHandler, &item))
    return 1;
  return pHandler->AddToRecentList();
}

CFX_WideString CPE_AppImpl::GetOpenFileTypeFilter() {
  CFX_WideString filter;
  for (const auto& entry : m_FileTypeHandlers) {
    for (const CFX_ByteString& item : entry.second) {
      const CFX_WideString extension = entry.first->GetItemExtension(item);
      if (!extension.IsEmpty() && entry.first->CanOpenFile(item, u"file" + extension))
        filter += entry.first->GetItemText(item) + u"|";
    }
  }
  return filter;
}

CFX_WideString CPE_AppImpl::GetFileTypeFilter() {
  CFX_WideString filter;
  for (const auto& entry : m_FileTypeHandlers) {
    for (const CFX_ByteString& item : entry.second)
      filter += entry.first->GetItemText(item) + u"|";
  }
  return filter;
}
