/*
 * Shows the values the selected comments share and writes edited ones back. UpdatePage reads them
 * through a short-lived data control, keeps author and subject in members and fills the dialog.
 * When an edit is finished, ApplyAuthor or ApplySubject compares the text with that member, writes
 * it through Apply, and Apply ends in UpdatePage again. Both setters do nothing while
 * m_bRefreshing is set, so filling the page cannot start a write.
 */
#include "annot/markup/CPDE_MarkupAnnotPropertyGeneral.h"

#include <QLineEdit>

#include "annot/markup/CPDE_MarkupAnnotDataControl.h"
#include "annot/markup/markup_property_pages.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "platform/ui/qt_string.h"

namespace {

struct Row {
  int bit;
  UINT label;
  UINT value;
};
// Each bit switches one label and value pair on or off. Together the bits make the 0x77 handed to
// MKA_ApplyPageMask (0x07 + 0x70), so a new row needs its bit there too. The value ids repeat the
// header's constants, such as 2492 for kAuthorEdit.
constexpr Row kRows[] = {{0x01, 2491, 2492}, {0x02, 2493, 2494}, {0x04, 2495, 2496},
                         {0x10, 2497, 2498}, {0x20, 2499, 2500}, {0x40, 2501, 2502}};

}  // namespace

CPDE_MarkupAnnotPropertyGeneral::CPDE_MarkupAnnotPropertyGeneral(IPDE_App* pApp, void* pUnused)
    : CPDE_PageDialog(kTemplate, nullptr, pApp, nullptr, "MarkupAnnot", TRUE, FALSE, TRUE) {
  (void)pUnused;
}

int CPDE_MarkupAnnotPropertyGeneral::IsApplicable(int nKind, IRP_PropertySource* pSource) {
  return MKA_PagesApply(nKind, pSource, true);
}

int CPDE_MarkupAnnotPropertyGeneral::CreatePage(HWND hParent) { return MKA_CreatePage(this, hParent); }

BOOL CPDE_MarkupAnnotPropertyGeneral::OnInitDialog() {
  CPDE_PageDialog::OnInitDialog();
  for (UINT id : {kAuthorEdit, kSubjectEdit}) {
    if (auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(id))) {
      // id and pEdit are captured by value because both end with the loop pass; passing this as
      // context drops the connection when the page is destroyed.
      QObject::connect(pEdit, &QLineEdit::editingFinished, this, [this, id, pEdit] {
        const CFX_WideString text = platform::FromQString(pEdit->text());
        if (id == kAuthorEdit)
          ApplyAuthor(text);
        else
          ApplySubject(text);
      });
    }
  }
  return TRUE;
}

IPDE_PEDocument* CPDE_MarkupAnnotPropertyGeneral::Document() { return MKA_PageDocument(m_pBox); }

void CPDE_MarkupAnnotPropertyGeneral::UpdatePage() {
  IPDE_PEDocument* pDoc = Document();
  if (!IsCreated() || !pDoc)
    return;
  CPDE_MarkupAnnotDataControl control(pDoc, 0);
  // Must run before the rows are shown or hidden, since that loop reads m_nMask.
  if (!MKA_ApplyPageMask(this, control.GetMissingGeneralProperties(), control.GetCount(), 0x77, m_nMask))
    return;
  m_bRefreshing = 1;
  for (const Row& row : kRows) {
    for (UINT id : {row.label, row.value})
      if (QWidget* pControl = GetDlgItem(id))
        pControl->setVisible((m_nMask & row.bit) != 0);
  }
  // Emptied first, so that a getter that leaves the string alone cannot bring back the previous
  // selection's text.
  m_Author.Empty();
  control.GetCommonAuthor(m_Author);
  SetDlgItemText(kAuthorEdit, m_Author);
  // In a shared review nobody changes the author here.
  if (QWidget* pEdit = GetDlgItem(kAuthorEdit))
    pEdit->setEnabled(pDoc->GetStateValue() == 0);
  m_Subject.Empty();
  control.GetCommonSubject(m_Subject);
  SetDlgItemText(kSubjectEdit, m_Subject);
  m_Third.Empty();
  control.GetCommonReservedText(m_Third);
  SetDlgItemText(kLabelEdit, m_Third);
  CFX_ByteString reserved;
  control.GetCommonReservedBytes(reserved);
  SetDlgItemText(kTypeText, CFX_WideString::FromUTF8(reserved.c_str()));
  CPDE_DateTime date;
  SetDlgItemText(kModifiedText, control.GetCommonModDate(date)
                                    ? MKA_FormatCommentDate(GetApp(), date, true, false)
                                    : CFX_WideString(u"(not identical)"));
  SetDlgItemText(kCreatedText, control.GetCommonCreationDate(date)
                                   ? MKA_FormatCommentDate(GetApp(), date, true, false)
                                   : CFX_WideString(u"(not identical)"));
  m_bRefreshing = 0;
}

template <typename Fn>
void CPDE_MarkupAnnotPropertyGeneral::Apply(IPDE_PEDocument* pDoc, Fn fn) {
  // The inner block ends the data control's life before EndGroup, so the setters and its
  // destructor both fall inside the undo group.
  IPDE_Undo* pUndo = GetUndo(GetApp());
  if (pUndo)
    pUndo->BeginGroup(pDoc, u"Change Annotations Properties", 1);
  {
    CPDE_MarkupAnnotDataControl control(pDoc, 0);
    fn(control);
  }
  if (pUndo)
    pUndo->EndGroup(pDoc, 0);
  pDoc->SetModified();
  UpdatePage();
}

// What the user types into the author and subject rows is written to the
// selected comments as one undo step: an edit box that took the text and
// dropped it would lose the user's input.
void CPDE_MarkupAnnotPropertyGeneral::ApplyAuthor(const CFX_WideString& author) {
  IPDE_PEDocument* pDoc = Document();
  // editingFinished also fires when the focus leaves an untouched edit; the comparison with
  // m_Author keeps that from making an empty undo step.
  if (!pDoc || m_bRefreshing || author == m_Author || pDoc->GetStateValue() != 0)
    return;
  Apply(pDoc, [&](CPDE_MarkupAnnotDataControl& control) { control.SetAuthor(author); });
}

void CPDE_MarkupAnnotPropertyGeneral::ApplySubject(const CFX_WideString& subject) {
  IPDE_PEDocument* pDoc = Document();
  if (!pDoc || m_bRefreshing || subject == m_Subject)
    return;
  Apply(pDoc, [&](CPDE_MarkupAnnotDataControl& control) { control.SetSubject(subject); });
}
