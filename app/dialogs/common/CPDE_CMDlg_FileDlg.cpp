/*
 * Wraps the modal service's open and save dialogs and works out a new file name when the file type
 * changes. The constructor fills m_ofn, which callers may adjust before DoModal passes it on.
 * While the dialog runs, the service can call back through typeChanged into OnTypeChange, which
 * looks up the chosen pattern in the filter.
 */
#include "app/dialogs/common/CPDE_CMDlg_FileDlg.h"

#include <vector>

#include "platform/ui/win_ui_types.h"

namespace {

// The parts of an MFC filter: description, pattern, description, ...
std::vector<CFX_WideString> FilterParts(const CFX_WideString& filter) {
  std::vector<CFX_WideString> parts;
  FX_STRSIZE start = 0;
  while (start < filter.GetLength()) {
    const FX_STRSIZE bar = filter.Find(u'|', start);
    if (bar < 0) {
      parts.push_back(filter.Mid(start));
      break;
    }
    if (bar == start) break;  // "||" ends the list
    parts.push_back(filter.Mid(start, bar - start));
    start = bar + 1;
  }
  return parts;
}

}  // namespace

CPDE_CMDlg_FileDlg::CPDE_CMDlg_FileDlg(BOOL bOpen, const CFX_WideString& defaultExt,
                                       const CFX_WideString& fileName, DWORD flags,
                                       const CFX_WideString& filter, QWidget* parent)
    : m_bOpen(bOpen), m_dwFlags(flags), m_pParent(parent) {
  m_ofn.filter = filter;
  m_ofn.defaultExt = defaultExt;
  m_ofn.initialName = fileName;
  // Save dialogs keep the desktop's question before replacing a file.
  m_ofn.overwritePrompt = true;
  // The callback holds this object's address, so the object must stay in place while m_ofn is in
  // use. The call is virtual and reaches an override.
  m_ofn.typeChanged = [this](int index, const CFX_WideString& name) { return OnTypeChange(index, name); };
}

CFX_WideString CPDE_CMDlg_FileDlg::OnTypeChange(int filterIndex, const CFX_WideString& fileName) {
  const std::vector<CFX_WideString> parts = FilterParts(m_ofn.filter);
  // Patterns stand at the odd positions: type 1 is part 1, type 2 is part 3.
  const size_t patternAt = static_cast<size_t>(filterIndex) * 2 - 1;
  if (filterIndex < 1 || patternAt >= parts.size()) return CFX_WideString();
  CFX_WideString extension = parts[patternAt];
  // Remove returns the number of stars taken out. "*.fdf" gives 1 and leaves ".fdf"; "*.bmp;*.dib"
  // gives 2 and is turned down.
  if (extension.Remove(u'*') != 1) return CFX_WideString();
  // Drive and folder, name, extension of the current name.
  const FX_STRSIZE slash = std::max(fileName.ReverseFind(u'/'), fileName.ReverseFind(u'\\'));
  // Without a separator slash is -1, which makes the folder empty and the name the whole text.
  const CFX_WideString folder = fileName.Left(slash + 1);
  CFX_WideString name = fileName.Mid(slash + 1);
  const FX_STRSIZE dot = name.ReverseFind(u'.');
  if (dot >= 0) name = name.Left(dot);
  m_ofn.initialName = folder + name + extension;
  return name + extension;
}

int CPDE_CMDlg_FileDlg::DoModal() {
  platform::IModalService* service = platform::GetModalService();
  if (m_bOpen) {
    std::vector<CFX_WideString> files;
    if (!service->GetOpenFileName(m_pParent, m_ofn, &files, &m_ofn.filterIndex) || files.empty())
      return IDCANCEL;
    m_PathName = files.front();
  } else {
    if (!service->GetSaveFileName(m_pParent, m_ofn, &m_PathName, &m_ofn.filterIndex)) return IDCANCEL;
  }
  return IDOK;
}
