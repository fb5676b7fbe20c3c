/*
 * Turns a range of pages by quarter turns after narrowing it with two filters. OnInitDialog fills
 * the three combos and hooks the page edit, so that OnPageRangeChanged follows its text. OnOK
 * reads the range into m_Pages, applies the even or odd filter, then the orientation filter, and
 * passes what is left to RotatePages. The combo indexes carry the meaning throughout.
 */
#include "organizer/CPDE_PORotateDlg.h"

#include <QComboBox>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "app/dialogs/common/CGW_PageInputEdit.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/CPDE_POMgr.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTemplate = 1462;
constexpr UINT kDirection = 1475;
constexpr UINT kSubset = 1467;
constexpr UINT kOrientation = 1468;
constexpr UINT kRangeEdit = 1472;
constexpr UINT kPageCount = 1465;
// A text's position in these three arrays becomes its combo index, which OnOK and RotatePages test
// by number, so the order must be kept.
constexpr UINT kDirectionTexts[] = {19898, 19899, 19900};
constexpr UINT kSubsetTexts[] = {6543, 6550, 6551};
constexpr UINT kOrientationTexts[] = {6552, 6432, 6433};

}  // namespace

CPDE_PORotateDlg::CPDE_PORotateDlg(IPDE_App* pApp, const CFX_ArrayTemplate<int>& pages)
    : CPDE_PODlg(kTemplate, pApp, pages, kRangeEdit, kPageCount) {}

QComboBox* CPDE_PORotateDlg::Combo(UINT id) const { return qobject_cast<QComboBox*>(GetDlgItem(id)); }

BOOL CPDE_PORotateDlg::OnInitDialog() {
  CPDE_PODlg::OnInitDialog();
  auto fill = [this](UINT id, const UINT* texts) {
    QComboBox* pCombo = Combo(id);
    if (!pCombo)
      return;
    pCombo->clear();
    for (int i = 0; i < 3; ++i) {
      CFX_WideString text;
      if (m_pApp)
        m_pApp->LoadLangString(text, "Quillon", texts[i]);
      pCombo->addItem(platform::ToQString(text));
    }
    pCombo->setCurrentIndex(0);
  };
  fill(kDirection, kDirectionTexts);
  fill(kSubset, kSubsetTexts);
  fill(kOrientation, kOrientationTexts);
  if (m_pPageEdit) {
    m_pPageEdit->m_pUserData = this;
    // The lambda captures nothing because the dialog arrives through m_pUserData, which therefore
    // has to be set to this object.
    m_pPageEdit->m_pChangeProc = [](void* p) { static_cast<CPDE_PORotateDlg*>(p)->OnPageRangeChanged(); };
  }
  // Sets the subset combo's first state from the range the dialog starts with.
  OnPageRangeChanged();
  return TRUE;
}

void CPDE_PORotateDlg::OnPageRangeChanged() {
  CFX_ArrayTemplate<int> pages;
  if (m_pPageEdit)
    m_pPageEdit->ParsePageRange(pages);
  // Filtering by even or odd makes sense only when the range holds both kinds.
  EnableDlgItem(kSubset, HasEvenAndOddPages(pages));
}

void CPDE_PORotateDlg::OnOK() {
  m_nDirection = Combo(kDirection) ? Combo(kDirection)->currentIndex() : 0;
  if (!ReadPagesOnOK())
    return;
  KeepSubset(m_Pages, Combo(kSubset) ? Combo(kSubset)->currentIndex() : 0);
  const int orientation = Combo(kOrientation) ? Combo(kOrientation)->currentIndex() : 0;
  CPDF_Document* pPDF = m_pDocument->GetPDFDocument();
  if ((orientation == 1 || orientation == 2) && pPDF) {
    // Runs from the end because RemoveAt moves the later entries down; going forward would skip
    // the entry after each removed one.
    for (int i = m_Pages.GetSize() - 1; i >= 0; --i) {
      CPDF_Dictionary* pPage = pPDF->GetPage(m_Pages[i]);
      const CFX_FloatRect box = GetPageBox(pPage, "CropBox");
      float width = box.Width(), height = box.Height();
      // Orientation is judged as the page is displayed: a 600 x 800 box with one quarter turn
      // counts as 800 x 600, so choice 1 keeps it and choice 2 removes it. Square pages pass both
      // choices.
      if (CPDE_POMgr::QuarterTurns(pPage) % 2)
        std::swap(width, height);
      if ((orientation == 1 && width < height) || (orientation == 2 && height < width))
        m_Pages.RemoveAt(i);
    }
  }
  // Nothing left to turn: the user is told and the dialog stays open.
  if (!CPDE_POMgr::EnsurePagesSelected(m_pApp, m_Pages))
    return;
  EndDialog(IDOK);
  RotatePages(m_Pages);
}

void CPDE_PORotateDlg::RotatePages(const CFX_ArrayTemplate<int>& pages) {
  if (!m_pDocument || pages.GetSize() == 0)
    return;
  // Quarter turns, clockwise positive: index 0 gives 1, 1 gives -1, 2 gives 2. Another index, such
  // as the -1 of a combo without a selection, gives 0.
  const int step = m_nDirection == 0 ? 1 : m_nDirection == 1 ? -1 : m_nDirection == 2 ? 2 : 0;
  CPDF_Document* pPDF = m_pDocument->GetPDFDocument();
  for (int i = 0; i < pages.GetSize(); ++i) {
    m_pDocument->RotatePage(pages[i], CPDE_POMgr::TurnedQuarters(pPDF ? pPDF->GetPage(pages[i]) : nullptr, step));
  }
  m_pDocument->SetModified();
}
