/*
 * Asks for a page and accepts it only from 1 to the page count. The document, taken from the host
 * at construction or set through SetActiveView, decides whether labels or numbers are used, both
 * for the text shown first and for reading the input on OK. SetActiveView therefore has to come
 * before the dialog is initialised if it is to affect the text shown. The page result starts as
 * the current page and changes only on a successful OK.
 */
#include "app/dialogs/shell/CPDF_DlgGoToPage.h"

#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "api/IPDE_PEDocument.h"
#include "app/core/CReader_Format.h"
#include "app/dialogs/shell/shell_dialog_routines.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 1888;
constexpr UINT kPageEdit = 1890;
constexpr UINT kCountText = 1892;

// The buffer has room for any 32-bit value: at most 11 characters with the sign, plus the
// terminator.
CFX_WideString Number(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return CFX_WideString::FromUTF8(buffer);
}

}  // namespace

CPDF_DlgGoToPage::CPDF_DlgGoToPage(int currentIndex, int pageCount, QWidget* parent, IPDE_App* host)
    : CPDE_Dialog(kTemplate, parent, shelldlg::HostOr(host), nullptr, "Quillon", TRUE, TRUE, TRUE),
      m_nPageCount(pageCount),
      m_nPage(currentIndex + 1) {
  IPDE_App* pApp = GetApp();
  m_pViewDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  m_nViewPage = currentIndex;
}

void CPDF_DlgGoToPage::SetActiveView(IPDE_PEDocument* pDoc, int currentIndex, LabelLookup lookup) {
  m_pViewDoc = pDoc;
  m_nViewPage = currentIndex;
  m_LabelLookup = std::move(lookup);
}

BOOL CPDF_DlgGoToPage::ViewHasLabels() const { return m_pViewDoc && m_pViewDoc->HasPageLabels(); }

int CPDF_DlgGoToPage::FindPageByLabelText(IPDE_PEDocument* pDoc, const CFX_WideString& text,
                                          const LabelLookup& lookup) {
  CFX_WideString label = text;
  const FX_STRSIZE open = label.Find(u'(');
  // Cuts off a bracketed addition: "iv (4)" becomes "iv" after the trim. A text that starts with
  // the bracket is kept whole, since cutting there would leave nothing.
  if (open > 0) label = label.Left(open);
  label.Trim();
  if (label.IsEmpty()) return 0;
  // A lookup replaces the search through the document altogether. Its pages count from 1, and zero
  // or less means not found.
  if (lookup) {
    const int page = lookup(label);
    return page > 0 ? page : 0;
  }
  const int count = pDoc ? pDoc->GetPageCount() : 0;
  // Page indexes count from 0 but the result from 1. Where labels repeat, the first page wins.
  for (int i = 0; i < count; ++i) {
    CFX_WideString each;
    if (pDoc->GetPageLabel(each, i) == label) return i + 1;
  }
  return 0;
}

BOOL CPDF_DlgGoToPage::OnInitDialog() {
  CPDE_Dialog::OnInitDialog();
  // Without a document both texts stay empty.
  if (m_pViewDoc) {
    if (ViewHasLabels()) {
      // Labels are text: the edit takes any character.
      if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kPageEdit))) edit->setValidator(nullptr);
      CFX_WideString last;
      m_pViewDoc->GetPageLabel(last, m_nPageCount - 1);
      // "(%s ) %d": the last page's label and the page count.
      m_CountText = CFX_WideString(u"(") + last + u" ) " + Number(m_nPageCount);
      m_pViewDoc->GetPageLabel(m_PageText, m_nViewPage);
    } else {
      m_CountText = Number(m_nPageCount);
      m_PageText = Number(m_nViewPage + 1);
    }
  }
  // Copies the texts to the controls, so it must come after they are set and before the edit's
  // content is selected.
  UpdateData(FALSE);
  // The current page is shown selected: what the user types replaces it.
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kPageEdit))) {
    edit->setFocus();
    edit->selectAll();
  }
  // By the Windows convention FALSE says that the focus has already been set here.
  return FALSE;
}

// Runs in both directions: UpdateData(FALSE) fills the controls from the members, UpdateData(TRUE)
// reads them back.
void CPDF_DlgGoToPage::DoDataExchange(platform::CDataExchange* pDX) {
  platform::DDX_Text(pDX, kCountText, m_CountText);
  platform::DDX_Text(pDX, kPageEdit, m_PageText);
}

void CPDF_DlgGoToPage::OnOK() {
  const CFX_WideString typed = GetDlgItemText(kPageEdit);
  // Stays 0 for input that names no page, so the one range test below rejects it for labels and
  // numbers alike.
  int page = 0;
  if (m_pViewDoc && ViewHasLabels()) {
    page = FindPageByLabelText(m_pViewDoc, typed, m_LabelLookup);
  } else {
    // Nothing longer than 9 digits reaches atoi, so the value is at most 999999999 and fits an
    // int.
    const CFX_WideString digits = ValidateZoomText(typed, 1);
    // More digits than any page count holds are out of range.
    page = digits.IsEmpty() || digits.GetLength() > 9 ? 0 : std::atoi(digits.UTF8Encode().c_str());
  }
  // The upper bound matters for labels too, because a lookup may return a page beyond the count.
  if (!typed.IsEmpty() && page >= 1 && page <= m_nPageCount) {
    UpdateData(TRUE);
    m_nPage = page;
    EndDialog(IDOK);
    return;
  }
  // EndDialog is not called on this path, so the dialog stays open with the typed text and the
  // page result is unchanged.
  shelldlg::ShowBox(GetApp(), shelldlg::FormatText(shelldlg::LoadText(GetApp(), 5132), typed),
                    MB_ICONWARNING, this);
}
