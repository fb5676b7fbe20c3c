/*
 * Decides whether the comment property pages serve the current selection, finds the document
 * behind the box, and creates and enables a page window. The selection arrives as text keys from
 * the property source and is matched against one fixed table. The row mask belongs to the caller
 * and is passed in and out, so nothing is remembered here between calls.
 */
#include "annot/markup/markup_property_pages.h"

#include <QWidget>

#include "api/IPropertyBox.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "app/dialogs/controls/CPDE_PageDialog.h"
#include "platform/ui/CDialog.h"

namespace {

// Free text is listed once per kind because MKA_PagesApply refuses its bare type.
const char* const kPageKeys[] = {"Text",      "FreeText TypeWriter", "FreeText CallOut", "FreeText TextBox",
                                 "Line",      "Square",              "Circle",           "Polygon",
                                 "PolyLine",  "Highlight",           "Underline",        "Squiggly",
                                 "StrikeOut", "Stamp",               "Caret",            "Ink",
                                 "FileAttachment"};

}  // namespace

int MKA_PagesApply(int nKind, IRP_PropertySource* pSource, bool bWithRedact) {
  if (nKind != 0)
    return 0;
  if (!pSource)
    return 1;
  std::vector<CFX_ByteString> keys;
  pSource->GetAll(keys);
  for (CFX_ByteString key : keys) {
    key.TrimRight(' ');
    // Types without a kind stand alone; free text names its kind.
    const FX_STRSIZE blank = key.Find(' ');
    // "Line LineArrow" is matched through its type "Line", but "FreeText Other" must match a whole
    // entry and fails. One unknown key rejects the whole selection.
    const CFX_ByteString type = blank >= 0 ? key.Left(blank) : key;
    bool bKnown = bWithRedact && key == "Redact";
    for (const char* name : kPageKeys)
      bKnown = bKnown || key == name || (type != "FreeText" && type == name);
    if (!bKnown)
      return 0;
  }
  return 1;
}

IPDE_PEDocument* MKA_PageDocument(IPropertyBox* pBox) {
  IRP_PropertySource* pSource = pBox ? pBox->GetSource(0) : nullptr;
  return pSource ? pSource->GetDocument() : nullptr;
}

bool MKA_ApplyPageMask(platform::CDialog* pPage, int missing, int nSelected, int full, int& mask) {
  // A selection whose comments support every row shows every row again.
  if (missing || nSelected > 0)
    mask = ~missing & full;
  const bool bEnabled = mask != 0;
  for (UINT id : pPage->GetDlgItemIds())
    if (QWidget* pControl = pPage->GetDlgItem(id))
      pControl->setEnabled(bEnabled);
  pPage->setEnabled(bEnabled);
  return bEnabled;
}

int MKA_CreatePage(CPDE_PageDialog* pPage, HWND hParent) {
  // An existing page keeps its parent; hParent counts only at creation.
  if (pPage->IsCreated())
    return 1;
  QWidget* pParent = cmdlg::WidgetOf(hParent);
  return (pParent ? pPage->CreateAsChild(pParent) : pPage->Create()) ? 1 : 0;
}
