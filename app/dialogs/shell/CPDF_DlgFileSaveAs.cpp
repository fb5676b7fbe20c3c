/*
 * Hands the caller's settings to the modal service and keeps the user's choice. While the dialog
 * runs, the service calls back into this object: a type change sets the two globals and the button
 * state and returns the new file name. DoModal does not reset the globals, so without a type
 * change they keep their former values, and after a cancel they keep those of the last type
 * change.
 */
#include "app/dialogs/shell/CPDF_DlgFileSaveAs.h"

#include <algorithm>
#include <vector>

#include "app/dialogs/common/cmdlg_routines.h"
#include "app/dialogs/controls/shell_functions.h"
#include "app/dialogs/shell/shell_dialog_routines.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/win_ui_types.h"

int SaveAsFileTypeCode = 0;
CFX_WideString SaveAsFileExtension;

namespace {

constexpr DWORD kOverwritePrompt = 0x00000002;  // OFN_OVERWRITEPROMPT
constexpr int kPdfType = 1;
constexpr int kCodePdf = 0;
constexpr int kCodeSpecial = 11;
constexpr int kCodeOther = 12;

}  // namespace

CPDF_DlgFileSaveAs::CPDF_DlgFileSaveAs(BOOL bOpen, PDE_Value ownerValue,
                                       const CFX_WideString& defaultExt,
                                       const CFX_WideString& fileName, DWORD flags,
                                       const CFX_WideString& filter, QWidget* parent, IPDE_App* host)
    : m_OwnerValue(ownerValue),
      m_DefaultExt(defaultExt),
      m_FileName(fileName),
      m_Flags(flags),
      m_Filter(filter),
      m_pParent(parent),
      m_pApp(shelldlg::HostOr(host)) {
  (void)bOpen;
}

CFX_WideString CPDF_DlgFileSaveAs::FilterPattern(const CFX_WideString& filter, int n) {
  // Pairs of description and pattern separated by '|'.
  std::vector<CFX_WideString> parts;
  FX_STRSIZE start = 0;
  while (start < filter.GetLength()) {
    FX_STRSIZE end = filter.Find(u'|', start);
    if (end < 0) end = filter.GetLength();
    parts.push_back(filter.Mid(start, end - start));
    start = end + 1;
  }
  // The pattern of type n is part 2n - 1. In "PDF Files (*.pdf)|*.pdf||" type 1 reads part 1,
  // "*.pdf", while type 2 would need part 3 of only three parts and gives an empty string. For n =
  // 0 the unsigned index wraps, but the test of n comes first.
  const size_t index = static_cast<size_t>(n) * 2 - 1;
  return n >= 1 && index < parts.size() ? parts[index] : CFX_WideString();
}

CFX_WideString CPDF_DlgFileSaveAs::OnTypeChange(int n, const CFX_WideString& fileName) {
  const CFX_WideString title = GetPathFileTitle(fileName);
  // Tested before the special type, so type 1 is PDF whatever special index is set.
  if (n == kPdfType) {
    m_bSettingEnabled = FALSE;
    SaveAsFileTypeCode = kCodePdf;
    return title.IsEmpty() ? CFX_WideString() : title + u".pdf";
  }
  // Types count from 1, so the default special index 0 matches none of them.
  if (n == m_nSpecialType) {
    SaveAsFileTypeCode = kCodeSpecial;
    return CFX_WideString();
  }
  SaveAsFileTypeCode = kCodeOther;
  CFX_WideString pattern = FilterPattern(m_Filter, n);
  // The last dot decides: "*.DOCX" gives ".docx", and "*.jpg;*.jpeg" gives ".jpeg".
  const FX_STRSIZE dot = pattern.ReverseFind(u'.');
  CFX_WideString extension = dot < 0 ? CFX_WideString() : pattern.Mid(dot);
  extension.MakeLower();
  SaveAsFileExtension = extension;
  m_bSettingEnabled = m_pApp && m_pApp->ProviderItemHasSettings(n) ? TRUE : FALSE;
  // A wildcard such as ".*" from "*.*" must not end up in the name, so the name box is left
  // unchanged, as it is for an empty name.
  if (title.IsEmpty() || extension.IsEmpty() || extension.Find(u'*') >= 0) return CFX_WideString();
  return title + extension;
}

void CPDF_DlgFileSaveAs::OnSetting(int n, QWidget* dialog) {
  if (m_pApp) m_pApp->QueryProviderItem(n, cmdlg::HandleOf(dialog));
}

int CPDF_DlgFileSaveAs::DoModal() {
  platform::FileDialogOptions options;
  options.filter = m_Filter;
  options.filterIndex = m_nFilterIndex;
  // A proposed path starts the dialog in its folder.
  const FX_STRSIZE slash = std::max(m_FileName.ReverseFind(u'/'), m_FileName.ReverseFind(u'\\'));
  // The later of the two separators splits the path, so either style works: "docs/a.pdf" gives the
  // folder "docs" and the name "a.pdf". With no separator both searches are negative and the whole
  // text is the name.
  if (slash >= 0) {
    options.initialDir = m_FileName.Left(slash);
    options.initialName = m_FileName.Mid(slash + 1);
  } else {
    options.initialName = m_FileName;
  }
  options.defaultExt = m_DefaultExt;
  options.overwritePrompt = (m_Flags & kOverwritePrompt) != 0;
  // The callbacks hold the address of this object, so it must outlive the dialog.
  options.typeChanged = [this](int n, const CFX_WideString& name) { return OnTypeChange(n, name); };
  options.extraButtonText = shelldlg::LoadText(m_pApp, 5257);
  // The button starts disabled on each run; the callback reads the member anew, so a type change
  // can enable it.
  m_bSettingEnabled = FALSE;
  options.extraButtonEnabled = [this](int) { return m_bSettingEnabled; };
  options.extraButtonClicked = [this](int n, QWidget* dialog) { OnSetting(n, dialog); };
  // Locals take the result, so a cancel leaves the stored path and type index as they were.
  CFX_WideString path;
  int index = m_nFilterIndex;
  // Every name is accepted.
  if (!platform::GetModalService()->GetSaveFileName(m_pParent, options, &path, &index))
    return IDCANCEL;
  m_SavePath = path;
  m_nFilterIndex = index;
  return IDOK;
}
