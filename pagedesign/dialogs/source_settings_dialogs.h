#pragma once

// What the Add Background and Add Watermark dialogs share: both place a
// picture from a file (or their own colour or text) with a scale relative
// to the page or absolute, rotation and opacity, and keep named profiles.
// The templates take the control ids both dialogs name alike (kRelative,
// kRelativeScale, kRelativeSpin, kAbsoluteScale, kAbsoluteSpin, kPageNumber,
// kPageSpin).

#include <algorithm>
#include <functional>
#include <memory>

#include "pagedesign/dialogs/CPDE_PDProfileList.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"
#include "pagedesign/preview/CPDE_PD_DynamicPreview.h"
#include "platform/ui/CDialog.h"

class CPDE_ColorButton;
class CPDE_PageDesignModule;
class CPDE_PDPositionAndRangeDlg;
class CXML_Element;
class QSlider;

// The up-down control `spinId` steps `pEdit`.
void SetSpinBuddy(platform::CDialog* pDialog, UINT spinId, QWidget* pEdit);

// The position panel takes the place (and the size) of the hidden item
// `slotId`.
void PlacePanelInSlot(platform::CDialog* pDialog, UINT slotId, CPDE_PDPositionAndRangeDlg* pPanel);

// The opacity slider runs 0..100 and calls `moved` while it moves and when
// it is let go.
void ConnectOpacitySlider(QWidget* pDialog, QSlider* pSlider, std::function<void()> moved);

// The colour choice at the dialog's colour button: TRUE with a new colour,
// which *pColor and the button then hold.
BOOL ChooseButtonColor(CPDE_PageDesignModule* pModule, QWidget* pOwner, CPDE_ColorButton* pButton,
                       COLORREF* pColor);

// The relative-scale check box, and which of the two scale edits (with
// their spins) take input.
template <class Dialog>
void ShowScaleChoice(Dialog* pDialog, bool relative, bool absolute) {
  pDialog->CheckDlgButton(Dialog::kRelative, relative ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  for (UINT id : {Dialog::kRelativeScale, Dialog::kRelativeSpin}) pDialog->EnableDlgItem(id, relative ? TRUE : FALSE);
  for (UINT id : {Dialog::kAbsoluteScale, Dialog::kAbsoluteSpin}) pDialog->EnableDlgItem(id, absolute ? TRUE : FALSE);
}

// A source file the user chose (`shown` in the file-name edit) goes into
// the preview drawer; of a file source, a PDF of more than one page opens
// the page edit at page 1. A new file starts at its first page (the page of
// the file before may not exist in it). A file that does not load leaves
// the one before. True when it loaded.
template <class Dialog, class View>
bool LoadChosenSource(Dialog* pDialog, View* pView, CPDE_PageDesignModule* pModule, _tagPDE_PD_SOURCEFILE* pFile,
                      const CFX_WideString& path, const CFX_WideString& shown, bool fileSource) {
  const CFX_WideString kept = pFile->fileName;
  const int keptPage = pFile->pageIndex;
  pDialog->SetDlgItemText(Dialog::kFileName, shown);
  pFile->fileName = path;
  pFile->pageIndex = 0;
  if (pView->LoadSourceFile(pModule)) {
    const bool pages = fileSource && pFile->fileKind == 2 && pView->GetSourcePageCount() > 1;
    for (UINT id : {Dialog::kPageNumber, Dialog::kPageSpin}) pDialog->EnableDlgItem(id, pages ? TRUE : FALSE);
    if (pages) pDialog->SetDlgItemInt(Dialog::kPageNumber, 1);
    return true;
  }
  pFile->fileName = kept;
  pFile->pageIndex = keptPage;
  pDialog->SetDlgItemText(Dialog::kFileName, kept);
  return false;
}

// Loads a profile's source file into the preview drawer: of a PDF the
// profile's page (the last one when the file has fewer), shown in the page
// edit, which takes input only then.
template <class Dialog, class View>
void ShowProfileSource(Dialog* pDialog, View* pView, CPDE_PageDesignModule* pModule,
                       const _tagPDE_PD_SOURCEFILE& file) {
  pView->LoadSourceFile(pModule);
  const bool pdf = file.fileKind == 2;
  if (pdf) pView->SetSourcePage(std::clamp(file.pageIndex, 0, std::max(0, pView->GetSourcePageCount() - 1)));
  pDialog->SetDlgItemInt(Dialog::kPageNumber, pdf ? file.pageIndex + 1 : 1);
  for (UINT id : {Dialog::kPageNumber, Dialog::kPageSpin}) pDialog->EnableDlgItem(id, pdf ? TRUE : FALSE);
}

// The profile chosen in the list. False for the first entry (the dialog's
// defaults) and for one that cannot be read: `reset` then restores the
// defaults and Delete is disabled (and after a bad profile the preview is
// drawn again).
template <class Profile>
bool ReadChosenProfile(CPDE_PDProfileList& list, BOOL (*read)(const CXML_Element*, Profile*), Profile* pProfile,
                       const std::function<void()>& reset, CPDE_PD_DynamicPreview* pPreview) {
  if (list.GetSelection() <= 0) {
    reset();
    list.EnableDelete(FALSE);
    return false;
  }
  list.EnableDelete(TRUE);
  std::unique_ptr<CXML_Element> root = list.ReadSelected();
  if (!root || !read(root.get(), pProfile)) {
    reset();
    list.EnableDelete(FALSE);
    pPreview->Redraw(1);
    return false;
  }
  return true;
}
