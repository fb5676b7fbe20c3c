/*
 * Keeps a combo box in step with the profile files of one folder. Fill stores each file's path as
 * its entry's item data, and GetPath, Delete and ReadSelected work from that path rather than from
 * the shown name. The combo is looked up through the dialog on every call, so Attach may run
 * before the controls exist; until they do, the methods return empty results or do nothing.
 */
#include "pagedesign/dialogs/CPDE_PDProfileList.h"

#include <QComboBox>

#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/CPDE_PDGetNameOfSetDlg.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "pagedesign/page_design_host.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kNoneText = 4542;
constexpr UINT kReplaceText = 4543;
constexpr UINT kDeleteText = 4545;
constexpr UINT kSaveFailedText = 19722;
constexpr UINT kDeleteFailedText = 19723;

}  // namespace

CPDE_PDProfileList::CPDE_PDProfileList(CPDE_PageDesignModule* pModule, PDE_ProfileKind kind)
    : m_pModule(pModule), m_Kind(kind), m_Folder(PDE_ProfileFolder(kind)) {}

void CPDE_PDProfileList::Attach(platform::CDialog* pDialog, UINT listId, UINT deleteId) {
  m_pDialog = pDialog;
  m_ListId = listId;
  m_DeleteId = deleteId;
}

QComboBox* CPDE_PDProfileList::GetCombo() const {
  return m_pDialog ? qobject_cast<QComboBox*>(m_pDialog->GetDlgItem(m_ListId)) : nullptr;
}

void CPDE_PDProfileList::Fill() {
  QComboBox* pCombo = GetCombo();
  if (!pCombo || !m_pModule) return;
  pCombo->clear();
  pCombo->addItem(platform::ToQString(m_pModule->LoadText(kNoneText)));
  for (const CFX_WideString& path : PDE_ListProfiles(m_Folder))
    pCombo->addItem(platform::ToQString(PDE_ProfileName(path)), platform::ToQString(path));
  SelectNone();
}

int CPDE_PDProfileList::GetSelection() const {
  QComboBox* pCombo = GetCombo();
  return pCombo ? pCombo->currentIndex() : -1;
}

CFX_WideString CPDE_PDProfileList::GetText(int index) const {
  QComboBox* pCombo = GetCombo();
  return pCombo && index >= 0 ? platform::FromQString(pCombo->itemText(index)) : CFX_WideString();
}

CFX_WideString CPDE_PDProfileList::GetPath(int index) const {
  QComboBox* pCombo = GetCombo();
  // Entry 0 stands for no profile and has no path, hence index > 0 here but index >= 0 in GetText.
  return pCombo && index > 0 ? platform::FromQString(pCombo->itemData(index).toString()) : CFX_WideString();
}

void CPDE_PDProfileList::SelectNone() {
  if (QComboBox* pCombo = GetCombo()) pCombo->setCurrentIndex(0);
  EnableDelete(FALSE);
}

void CPDE_PDProfileList::EnableDelete(BOOL enable) {
  if (m_pDialog) m_pDialog->EnableDlgItem(m_DeleteId, enable);
}

BOOL CPDE_PDProfileList::Save(const std::function<std::string()>& bytes) {
  QComboBox* pCombo = GetCombo();
  if (!pCombo || !m_pModule) return FALSE;
  CPDE_PDGetNameOfSetDlg nameDialog(m_pDialog, m_pModule);
  if (nameDialog.DoModal() != IDOK) return FALSE;
  const CFX_WideString name = nameDialog.m_Name;
  if (name.IsEmpty()) return FALSE;
  int index = -1;
  // Starts at 1 so that a typed name can never replace entry 0; a name equal to its text is added
  // as an entry of its own.
  for (int i = 1; i < pCombo->count() && index < 0; ++i)
    if (GetText(i).EqualNoCase(name)) index = i;
  const bool added = index < 0;
  if (added) {
    pCombo->addItem(platform::ToQString(name));
    index = pCombo->count() - 1;
  } else if (PageDesignMessage(m_pModule, kReplaceText, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return FALSE;
  }
  // Selected before the write, and the callback that makes the bytes runs only after the name and
  // any replacement are confirmed. If the write fails, a new entry is taken out again, while a
  // replaced one stays with the path it had.
  pCombo->setCurrentIndex(index);
  EnableDelete(TRUE);
  // A profile replaced is rewritten where it is, under its own spelling.
  const CFX_WideString existing = added ? CFX_WideString() : GetPath(index);
  const CFX_WideString path =
      existing.IsEmpty() ? PDE_WriteProfile(m_Folder, added ? name : GetText(index), bytes())
                         : PDE_WriteProfileAt(existing, bytes());
  if (path.IsEmpty()) {
    PageDesignMessage(m_pModule, kSaveFailedText, MB_OK | MB_ICONERROR);
    if (added) {
      pCombo->removeItem(index);
      SelectNone();
    }
    return FALSE;
  }
  // Gives a new entry its path, without which it could not be loaded, nor its file deleted, until
  // the next Fill.
  pCombo->setItemData(index, platform::ToQString(path));
  return TRUE;
}

BOOL CPDE_PDProfileList::Delete() {
  QComboBox* pCombo = GetCombo();
  const int index = GetSelection();
  if (!pCombo || !m_pModule || index <= 0) return FALSE;
  CFX_WideString question = m_pModule->LoadText(kDeleteText);
  const int at = question.Find(u"%s");
  // The placeholder is two characters long, hence at + 2. With a text such as "Delete %s?" and the
  // name Draft, at is 7 and the result is "Delete Draft?".
  if (at >= 0) question = question.Left(at) + GetText(index) + question.Mid(at + 2);
  if (PageDesignMessage(m_pModule, question, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
  const CFX_WideString path = GetPath(index);
  // A failed delete is reported only while the file can still be read; a file that is already gone
  // counts as deleted. The entry leaves the list in each case.
  if (!path.IsEmpty() && !PDE_DeleteProfile(path) && PDE_CanReadFile(path))
    PageDesignMessage(m_pModule, kDeleteFailedText, MB_OK | MB_ICONERROR);
  pCombo->removeItem(index);
  SelectNone();
  return TRUE;
}

std::unique_ptr<CXML_Element> CPDE_PDProfileList::ReadSelected() {
  const int index = GetSelection();
  const CFX_WideString path = GetPath(index);
  // An entry without a file (its save failed) loads nothing.
  if (path.IsEmpty()) return nullptr;
  if (!CheckProfileFile(m_pModule, GetCombo(), index, path, PDE_ProfileKeys(m_Kind))) return nullptr;
  return PDE_ReadProfileFile(path);
}
