/*
 * Holds the steps that several page design dialogs share: focus and key handling, the collapsible
 * preview, colour and file choice, page ranges, position values and list filling. The functions
 * keep no state between calls and work on the module, dialog, preview and records passed in.
 * Position edits go through ApplyPositionMessage, which stores offsets in points and redraws the
 * preview, and ShowAlignment takes the same record back to the panel. Page numbers are 1-based in
 * the controls and 0-based in the range records and the preview.
 */
#include "pagedesign/dialogs/page_design_dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QSlider>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "api/IGlobalWnd.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "app/dialogs/controls/CPDE_ColorButton.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/CPDE_PDNumberEdit.h"
#include "pagedesign/dialogs/CPDE_PDPageRangeDlg.h"
#include "pagedesign/dialogs/CPDE_PDPositionAndRangeDlg.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/page_design_host.h"
#include "pagedesign/preview/CPDE_PDPreviewPage.h"
#include "pagedesign/preview/CPDE_PD_DynamicPreview.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/window_functions.h"
#include "platform/win_window_types.h"

namespace {

// Turns Qt focus events of one control into the EN_KILLFOCUS and EN_SETFOCUS commands a dialog
// expects. The dialog hears of the change before the control handles the event, and the event is
// then passed on.
class KillFocusFilter : public QObject {
 public:
  KillFocusFilter(platform::CDialog* pDialog, UINT id, QObject* parent) : QObject(parent), m_pDialog(pDialog), m_Id(id) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A control losing the focus while its dialog is being destroyed tells
    // nobody: the dialog is no longer a dialog by then (its own destructor
    // has run), which the dynamic cast sees.
    auto* pDialog = m_pDialog ? dynamic_cast<platform::CDialog*>(m_pDialog.data()) : nullptr;
    if (event->type() == QEvent::FocusOut && pDialog) pDialog->OnCommand(m_Id, EN_KILLFOCUS);
    if (event->type() == QEvent::FocusIn && pDialog) pDialog->OnCommand(m_Id, EN_SETFOCUS);
    return QObject::eventFilter(watched, event);
  }

 private:
  // Clears itself once the dialog's QObject part is destroyed, so the filter does not cast a
  // dangling pointer.
  QPointer<QObject> m_pDialog;
  UINT m_Id;
};

}  // namespace

void TranslatePageDesignDialog(CPDE_PageDesignModule* pModule, platform::CDialog* pDialog) {
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  if (pApp && pDialog) pApp->TranslateDialogItems(pDialog->GetSafeHwnd(), "Quillon", pDialog->GetTemplateId());
}

// Returns 0 when there is no UI manager. That matches no button id, so a caller testing for IDYES
// takes it as a no.
int PageDesignMessage(CPDE_PageDesignModule* pModule, const CFX_WideString& text, UINT style) {
  CPDE_PD_UIMgr* pMgr = pModule ? pModule->GetUIMgr() : nullptr;
  return pMgr ? pMgr->ShowMessage(text, style) : 0;
}

int PageDesignMessage(CPDE_PageDesignModule* pModule, UINT textId, UINT style) {
  return PageDesignMessage(pModule, pModule ? pModule->LoadText(textId) : CFX_WideString(), style);
}

void NotifyKillFocus(platform::CDialog* pDialog, UINT id) {
  QWidget* pControl = pDialog ? pDialog->GetDlgItem(id) : nullptr;
  // The control owns the filter and deletes it with itself. Each call installs another filter, so
  // calling this twice for one control would send every command twice.
  if (pControl) pControl->installEventFilter(new KillFocusFilter(pDialog, id, pControl));
}

// The factory captures the bare pointer, so the widget must still exist when the template is
// built. setParent then makes it a Qt child; a widget that is a member of the dialog is destroyed
// before the dialog's base class and takes itself off the child list, so it is not deleted twice.
platform::CDialog::ControlFactory AdoptAsControl(QWidget* pWidget) {
  return [pWidget](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* {
    pWidget->setParent(parent);
    return pWidget;
  };
}

// ---- What the settings dialogs share ------------------------------------

namespace {

// Offers key presses to a handler before the control sees them; a handler that returns true
// swallows the key. The focus test matters because Qt passes an unused key up to the parent
// widget, where this same filter would meet it again.
class KeyFilter : public QObject {
 public:
  KeyFilter(std::function<bool(QWidget*, QKeyEvent*)> handler, QObject* parent)
      : QObject(parent), m_Handler(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      auto* pKey = static_cast<QKeyEvent*>(event);
      auto* pTarget = qobject_cast<QWidget*>(watched);
      // Each key once: only for the control that has the focus (or the
      // dialog itself when none has).
      if (pTarget && (pTarget->hasFocus() || !QApplication::focusWidget()) && event->type() == QEvent::KeyPress &&
          m_Handler(pTarget, pKey))
        return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool(QWidget*, QKeyEvent*)> m_Handler;
};

constexpr UINT kShowPreviewText = 4485;
constexpr UINT kSourceFilterText = 4413;
constexpr UINT kPortfolioText = 4446;

}  // namespace

void InstallDialogKeyFilter(QWidget* pDialog, std::function<bool(QWidget*, QKeyEvent*)> handler) {
  if (!pDialog) return;
  auto* pFilter = new KeyFilter(std::move(handler), pDialog);
  pDialog->installEventFilter(pFilter);
  // Covers the children present now, at any depth. Controls created later are not watched, so the
  // call belongs after the dialog's controls are built.
  for (QWidget* pChild : pDialog->findChildren<QWidget*>()) pChild->installEventFilter(pFilter);
}

// Recognises a spin button's step notice and extracts the control id and step. The message is
// tested first because lParam can be read as a structure only for WM_NOTIFY. On FALSE the outputs
// are untouched.
BOOL SpinStep(UINT message, WPARAM wParam, LPARAM lParam, UINT* pId, int* pStep) {
  if (message != WM_NOTIFY || !lParam) return FALSE;
  const auto* pChange = reinterpret_cast<const NMUPDOWN*>(lParam);
  if (pChange->hdr.code != UDN_DELTAPOS) return FALSE;
  if (pId) *pId = static_cast<UINT>(wParam);
  if (pStep) *pStep = pChange->iDelta;
  return TRUE;
}

// Hides or shows the controls firstId to lastId and narrows or widens the dialog to match.
// Everything moves relative to where it is now, so call this only when the state changes:
// collapsing twice would shift the buttons and shrink the dialog twice.
void CollapsePreview(CPDE_PageDesignModule* pModule, platform::CDialog* pDialog, UINT firstId, UINT lastId,
                     UINT checkId, int pixels, BOOL collapse) {
  if (!pDialog) return;
  if (pModule) pDialog->SetDlgItemText(checkId, pModule->LoadText(kShowPreviewText));
  pDialog->CheckDlgButton(checkId, collapse ? platform::BST_UNCHECKED : platform::BST_CHECKED);
  // The distance is given at 96 DPI and scaled to the current one: 460 pixels at 144 DPI become
  // 690.
  const int move = platform::GetDpiProvider()->GetLogicalDpi() * pixels / 96;
  const int dx = collapse ? -move : move;
  for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)}) {
    const QRect rect = pDialog->GetDlgItemRect(id);
    pDialog->MoveDlgItem(id, rect.translated(dx, 0));
  }
  for (UINT id = firstId; id <= lastId; ++id)
    if (QWidget* pControl = pDialog->GetDlgItem(id)) pControl->setVisible(!collapse);
  pDialog->resize(pDialog->width() + dx, pDialog->height());
  // Centred again: over its owner, else on the screen.
  const QRect area = pDialog->parentWidget() ? pDialog->parentWidget()->window()->geometry()
                                              : platform::GetDpiProvider()->GetWorkArea();
  pDialog->move(area.center() - QPoint(pDialog->width() / 2, pDialog->height() / 2));
}

// Asks for a colour through the shared colour panel, or through the modal service when there is no
// panel. TRUE means a different colour was picked; choosing the current one again counts as no
// change and leaves pChosen alone.
BOOL ChoosePageDesignColor(CPDE_PageDesignModule* pModule, QWidget* pOwner, QWidget* pAnchor, COLORREF current,
                           COLORREF* pChosen) {
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  IPDE_Annot* pAnnots = GetBaseAnnot(pApp);
  IGlobalWnd* pShared = pAnnots ? pAnnots->GetGlobalWnd() : nullptr;
  COLORREF chosen = current;
  BOOL ok = FALSE;
  if (pShared) {
    const QRect r = pAnchor ? QRect(pAnchor->mapToGlobal(QPoint(0, 0)), pAnchor->size()) : QRect();
    // QRect's right and bottom are the last pixels inside, hence the + 1: left 10 and width 20
    // give right 29, passed as 30. Without an anchor the default QRect ends at -1, which becomes
    // an empty rectangle at 0.
    ok = pShared->ShowColorPanel(platform::WindowFromWidget(pOwner), FX_RECT(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                                 current, &chosen)
             ? TRUE
             : FALSE;
  } else if (platform::IModalService* pService = platform::GetModalService()) {
    ok = pService->ChooseColor(pOwner, current, &chosen);
  }
  if (!ok || chosen == current) return FALSE;
  if (pChosen) *pChosen = chosen;
  return TRUE;
}

// Asks for a source file and writes pPath only when every check has passed. Cancelling, declining
// the large-file question and picking a portfolio all return FALSE.
BOOL ChooseSourceFile(CPDE_PageDesignModule* pModule, QWidget* pOwner, CFX_WideString* pPath) {
  platform::IModalService* pService = platform::GetModalService();
  if (!pService || !pModule) return FALSE;
  platform::FileDialogOptions options;
  options.filter = pModule->LoadText(kSourceFilterText);
  options.overwritePrompt = false;
  std::vector<CFX_WideString> files;
  int filterIndex = 1;
  if (!pService->GetOpenFileName(pOwner, options, &files, &filterIndex) || files.empty()) return FALSE;
  const CFX_WideString path = files.front();
  int answer = 0;
  // A zero result stops the choice unless the answer was IDYES.
  if (!CheckLargeFile(pModule, nullptr, path, 1, &answer, 0, nullptr, 250, 30) && answer != IDYES) return FALSE;
  CPDF_Parser parser;
  const CFX_ByteString utf8 = path.UTF8Encode();
  IPDE_App* pApp = pModule->GetApp();
  // Only a file that parses as a PDF can be refused here. Others, such as images, fail StartParse
  // and go through.
  if (pApp && parser.StartParse(utf8.c_str()) == 0 && parser.GetDocument() && pApp->HasCollection(parser.GetDocument())) {
    PageDesignMessage(pModule, kPortfolioText, MB_OK | MB_ICONWARNING);
    return FALSE;
  }
  if (pPath) *pPath = path;
  return TRUE;
}

// Runs the page range dialog on pRange and copies the result back. With readBackAlways the range
// is written even after Cancel, but pAllPages and pSubset change only on OK.
int RunPageRangeOptions(CPDE_PageDesignModule* pModule, platform::CDialog* pOwner, int pageCount,
                        _tagPDE_PD_PAGERANGE* pRange, int* pAllPages, int* pSubset, BOOL readBackAlways) {
  if (!pRange) return IDCANCEL;
  CPDE_PDPageRangeDlg dialog(pModule, pOwner);
  dialog.m_PageCount = pageCount;
  dialog.LoadRange(pRange);
  // Set after LoadRange, so the caller's own flags have the last word.
  if (pAllPages) dialog.m_AllPages = *pAllPages;
  if (pSubset) dialog.m_Subset = *pSubset;
  const int result = dialog.DoModal();
  if (result != IDOK && !readBackAlways) return result;
  if (dialog.m_AllPages) {
    // A range of -1 to -1 stands for all pages. Otherwise the dialog's 1-based pages become
    // 0-based: 3 to 5 is stored as 2 to 4.
    pRange->start = pRange->end = -1;
  } else {
    pRange->start = dialog.m_FirstPage - 1;
    pRange->end = dialog.m_LastPage - 1;
  }
  // Subset 1 keeps even pages only, 2 keeps odd pages only, and any other value keeps both.
  pRange->even = dialog.m_Subset == 2 ? 0 : 1;
  pRange->odd = dialog.m_Subset == 1 ? 0 : 1;
  if (result == IDOK) {
    if (pAllPages) *pAllPages = dialog.m_AllPages;
    if (pSubset) *pSubset = dialog.m_Subset;
  }
  return result;
}

namespace {
// Returns 0 while the preview has no page, which callers take as "no conversion possible yet".
float UserUnitOf(CPDE_PD_DynamicPreview* pPreview) {
  CPDE_PDPreviewPage* pSnapshot = pPreview ? pPreview->GetPreviewPage() : nullptr;
  CPDF_Page* pPage = pSnapshot ? pSnapshot->GetPage() : nullptr;
  return pPage ? pPage->GetUserUnit() : 0;
}
}  // namespace

// Stores one change from the position panel in the alignment record and redraws the preview.
// Returns 1 after reaching the redraw and 0 when the change could not be converted or, for a
// background form, when there is no page to draw.
LRESULT ApplyPositionMessage(WPARAM code, LPARAM value, _tagPDE_PD_ALIGNMENT* pAlignment,
                             CPDE_PDPositionAndRangeDlg* pPanel, CPDE_PD_DynamicPreview* pPreview,
                             BOOL backgroundForm) {
  if (!pAlignment) return 0;
  const float userUnit = UserUnitOf(pPreview);
  switch (code) {
    case kPDE_VertValueChanged:
    case kPDE_HorizValueChanged: {
      // For the two offset codes, value is the address of a float and not the number itself, so
      // null has to be ruled out before it is read.
      if (userUnit <= 0 || !value) return 0;
      const float points = UnitToPoints(*reinterpret_cast<const float*>(value), userUnit, pAlignment->unit);
      (code == kPDE_VertValueChanged ? pAlignment->vertvalue : pAlignment->horizvalue) = points;
      break;
    }
    case kPDE_VertAlignChanged:
    case kPDE_HorizAlignChanged:
      (code == kPDE_VertAlignChanged ? pAlignment->vertalign : pAlignment->horizalign) = static_cast<int>(value);
      break;
    case kPDE_UnitChanged: {
      if (userUnit <= 0) {
        // Without a page the offsets cannot be converted. A background form still keeps the new
        // unit; other forms leave the record as it was.
        if (backgroundForm) pAlignment->unit = static_cast<int>(value);
        return 0;
      }
      pAlignment->unit = static_cast<int>(value);
      float h = 0, v = 0;
      // The panel's numbers are read again as amounts in the new unit, so the stored offsets
      // change with it. The unit must be set first because both conversions use it.
      if (pPanel) pPanel->GetValues(h, v);
      pAlignment->horizvalue = UnitToPoints(h, userUnit, pAlignment->unit);
      pAlignment->vertvalue = UnitToPoints(v, userUnit, pAlignment->unit);
      break;
    }
    default:
      break;
  }
  // An alignment chosen without a page is already stored by now; only the redraw is skipped.
  if (backgroundForm && userUnit <= 0) return 0;
  if (pPreview) pPreview->Redraw(0);
  return 1;
}

void ShowAlignment(const _tagPDE_PD_ALIGNMENT& alignment, CPDE_PDPositionAndRangeDlg* pPanel,
                   CPDE_PD_DynamicPreview* pPreview) {
  if (!pPanel) return;
  float userUnit = UserUnitOf(pPreview);
  // Falls back to 1, the PDF default, so that stored offsets can be shown before the preview has a
  // page.
  if (userUnit <= 0) userUnit = 1;
  pPanel->SetValues(PointsToUnit(alignment.horizvalue, userUnit, alignment.unit),
                    PointsToUnit(alignment.vertvalue, userUnit, alignment.unit), alignment.unit);
  pPanel->SetOrigins(alignment.horizalign, alignment.vertalign);
}

// Brings the typed page number into range and shows that page. With 10 pages, typing 15 puts 10 in
// the box and passes index 9 to the preview. A number already in range is not rewritten.
void PreviewPageChanged(platform::CDialog* pDialog, UINT editId, CPDE_PD_DynamicPreview* pPreview) {
  if (!pDialog || !pPreview) return;
  const int count = std::max(1, pPreview->GetPageCount());
  const int typed = pDialog->GetDlgItemInt(editId);
  const int page = std::clamp(typed, 1, count);
  if (page != typed) pDialog->SetDlgItemInt(editId, page);
  pPreview->SetPage(page - 1);
}

void PreviewPageSpin(platform::CDialog* pDialog, UINT editId, int step, CPDE_PD_DynamicPreview* pPreview) {
  if (!pDialog || !pPreview) return;
  const int count = std::max(1, pPreview->GetPageCount());
  // The step is subtracted, so -1 goes from page 3 to page 4, stopping at the first and last page.
  // Only the box changes here; PreviewPageChanged is what moves the preview.
  pDialog->SetDlgItemInt(editId, std::clamp(pDialog->GetDlgItemInt(editId) - step, 1, count));
}

void SetUpNumberEdit(CPDE_PDNumberEdit& edit, double minimum, double maximum, FX_WCHAR suffix, float value) {
  edit.SetInputMode(CPDE_PDNumberEdit::kDecimalInput);
  edit.SetRange(minimum, maximum);
  edit.SetSuffixChar(suffix);
  edit.SetValue(value);
}

QPixmap LoadPageDesignBitmap(UINT id) {
  const platform::ResourceModule* pResources = platform::ResourceModule::Find("Quillon");
  return pResources ? QPixmap::fromImage(pResources->LoadImage(id)) : QPixmap();
}

// Moves the slider without its valueChanged signal, so code that sets it from a typed value does
// not set off the slider's own handler in turn.
void SetSliderQuietly(QSlider* pSlider, int position) {
  if (!pSlider) return;
  const QSignalBlocker quiet(pSlider);
  pSlider->setValue(position);
}

// Fills the list with five standard faces, an empty heading row as a divider, then the system
// fonts, and widens the drop-down to fit the longest name.
void FillFontList(CPDE_PageDesignModule* pModule, CPDE_ComboBox* pFonts) {
  static const char16_t* const kStandardFaces[] = {u"Courier", u"Helvetica", u"Symbol", u"Times Roman", u"ZapfDingbats"};
  if (!pFonts) return;
  pFonts->clear();
  for (const char16_t* face : kStandardFaces) pFonts->AddItem(face);
  pFonts->SetItemData(pFonts->AddItem(CFX_WideString()), CPDE_ComboBox::kHeading);
  IPDE_Toolbar* pToolbar = pModule ? pModule->GetToolbarService() : nullptr;
  IPDE_SysFont* pSystem = pToolbar ? pToolbar->GetSysFont() : nullptr;
  CFX_WideString previous;
  for (int i = 0; pSystem && i < pSystem->GetFontCount(); ++i) {
    CFX_WideString face, localised;
    pSystem->GetFont(i, face, localised);
    // Drops a repeat only when it directly follows its twin: A, A, B gives A, B, but A, B, A keeps
    // all three.
    if (face != previous) pFonts->AddItem(face);
    previous = face;
  }
  const QFontMetrics metrics(pFonts->font());
  int widest = 0;
  for (int i = 0; i < pFonts->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(pFonts->itemText(i)));
  // Leaves room for the scroll bar and one digit's width of margin beside the widest name.
  pFonts->view()->setMinimumWidth(widest + pFonts->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                  metrics.horizontalAdvance(QStringLiteral("0")));
}

void FillSizeList(QComboBox* pSizes) {
  static const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  if (!pSizes) return;
  pSizes->clear();
  for (int size : kSizes) pSizes->addItem(QString::number(size));
}
