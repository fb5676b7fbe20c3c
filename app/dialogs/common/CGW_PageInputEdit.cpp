/*
 * A line edit for page ranges that works in two modes. In number mode typed characters, input
 * method text and pastes are checked by page_range and clamped to the document's pages, and
 * refused input brings back the old text with a timed tip. In label mode any text may stand, and
 * ParsePageRange sorts out the unknown labels afterwards. SetDocument chooses the mode and the
 * limits, so it has to run before text is entered or parsed. Accepted typing, pastes and cuts end
 * in NotifyChange.
 */
#include "app/dialogs/common/CGW_PageInputEdit.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "api/IReader_UIMgr.h"
#include "app/dialogs/common/CPDE_CMDlg_CustomEdit.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "app/dialogs/common/page_range.h"
#include "engine/doc/CPDF_PageLabel.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/qt_string.h"

namespace {

// Lets page_range look up labels without knowing CPDF_PageLabel. Without labels every lookup fails
// with -1 or an empty text. The pointer is borrowed from the edit, so a resolver lives for one
// call only.
class PageLabelResolver : public page_range::ILabelResolver {
 public:
  explicit PageLabelResolver(CPDF_PageLabel* labels) : labels_(labels) {}
  int Resolve(const CFX_WideString& label) override {
    return labels_ ? labels_->GetPageByLabel(label) : -1;
  }
  CFX_WideString GetLabel(int index) override {
    return labels_ ? labels_->GetLabel(index) : CFX_WideString();
  }

 private:
  CPDF_PageLabel* labels_;
};

// The tip's timer and how long it stays.
constexpr UINT_PTR kTipTimer = 0;
constexpr UINT kTipMs = 2000;

}  // namespace

CGW_PageInputEdit::CGW_PageInputEdit(QWidget* parent) : QLineEdit(parent) {
  // Dropped text would pass by the keystroke filter and the paste check.
  setAcceptDrops(false);
}

CGW_PageInputEdit::~CGW_PageInputEdit() {
  // Called first, while the edit and its members are still whole.
  if (m_pDestroyProc) m_pDestroyProc(this);
  if (m_bTipShown) QToolTip::hideText();
}

void CGW_PageInputEdit::SetDocument(IPDE_App* pApp, CPDF_Document* pDoc, int bHasLabels) {
  m_pApp = pApp;
  m_pDocument = pDoc;
  m_bLabelMode = bHasLabels ? 1 : 0;
  // Without a document the upper limit is -1, below the lower limit of 1.
  m_nMaxPage = pDoc ? pDoc->GetPageCount() : -1;
  m_nMinPage = 1;
  m_pPageLabel = std::make_unique<CPDF_PageLabel>(pDoc);
}

void CGW_PageInputEdit::GetSel(int& start, int& end) const {
  if (hasSelectedText()) {
    start = selectionStart();
    end = selectionEnd();
  } else {
    start = end = cursorPosition();
  }
}

void CGW_PageInputEdit::SetSel(int start, int end) {
  // Callers pass positions taken from an earlier text, which may be longer than the present one
  // after clamping.
  const int length = static_cast<int>(text().size());
  start = std::clamp(start, 0, length);
  end = std::clamp(end, 0, length);
  setSelection(start, end - start);
  if (start == end) setCursorPosition(end);
}

void CGW_PageInputEdit::SetRangeText(const CFX_Int32Array& pages) {
  std::vector<int> list;
  for (int i = 0; i < pages.GetSize(); ++i) list.push_back(pages.GetAt(i));
  CFX_WideString text;
  if (m_bLabelMode) {
    PageLabelResolver resolver(m_pPageLabel.get());
    text = page_range::FormatLabelRange(list, &resolver);
  } else {
    text = page_range::FormatNumberRange(list);
  }
  // The comma and the cursor behind it let the next entry be typed straight on.
  text += u",";
  setText(platform::ToQString(text));
  end(false);
}

void CGW_PageInputEdit::ParsePageRange(CFX_Int32Array& pages) {
  pages.RemoveAll();
  // Only label mode fills this list again. ShowRangeError reads it for kinds 1 and 2, so it
  // reports the latest parse, and in number mode it has nothing to show and returns 0.
  m_InvalidRefs.clear();
  const CFX_WideString text = platform::FromQString(this->text());
  std::vector<int> list;
  if (m_bLabelMode) {
    PageLabelResolver resolver(m_pPageLabel.get());
    list = page_range::ParseLabelRange(text, &resolver, &m_InvalidRefs);
  } else {
    list = page_range::ParseNumberRange(text, m_nMinPage, m_nMaxPage);
  }
  for (int index : list) pages.Add(index);
}

int CGW_PageInputEdit::ShowRangeError(int nKind) {
  CFX_WideString message;
  UINT style = MB_OK;
  if (nKind == 0) {
    message = cmdlg::LoadText(m_pApp, 6481);
    style = MB_ICONEXCLAMATION;
  } else if (nKind == 1 || nKind == 2) {
    if (m_InvalidRefs.empty()) return 0;
    CFX_WideString joined;
    for (size_t i = 0; i < m_InvalidRefs.size(); ++i) {
      if (i) joined += u",";
      joined += m_InvalidRefs[i];
    }
    message = cmdlg::ReplaceFirst(cmdlg::LoadText(m_pApp, nKind == 1 ? 6479 : 6508), u"%s", joined);
  } else {
    return 0;
  }
  IReader_UIMgr* uiMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  // No way to ask counts as not confirmed.
  if (!uiMgr) return 0;
  return uiMgr->ShowMessageBox(message.c_str(), style, CFX_WideString(), nullptr, 0, nullptr) == IDOK
             ? 1
             : 0;
}

void CGW_PageInputEdit::NotifyChange() {
  if (m_pChangeProc) m_pChangeProc(m_pUserData);
}

void CGW_PageInputEdit::ShowInvalidRangeTip(const QString& restoreText) {
  // While a tip is up nothing happens here, not even the restoring of the text, so callers must
  // not count on it for that.
  if (m_bTipShown) return;
  m_bTipShown = 1;
  const QString title = platform::ToQString(cmdlg::LoadText(m_pApp, 6509));
  const QString body = platform::ToQString(cmdlg::LoadText(m_pApp, 6510));
  QToolTip::showText(mapToGlobal(rect().bottomLeft()), title + QLatin1Char('\n') + body, this);
  // OnTimer hides the tip, clears the flag and stops the timer at its first tick; until then
  // further refusals show no new tip.
  SetTimer(kTipTimer, kTipMs);
  setText(restoreText);
  end(false);
}

void CGW_PageInputEdit::OnTimer(UINT_PTR id) {
  if (id != kTipTimer) return;
  QToolTip::hideText();
  m_bTipShown = 0;
  KillTimer(kTipTimer);
}

void CGW_PageInputEdit::ClampAfterTyping() {
  int start = 0;
  int end = 0;
  GetSel(start, end);
  CFX_WideString clamped;
  // setText moves the cursor and drops the undo history, so it runs only when a number had to
  // change, and the selection is put back afterwards.
  if (page_range::ClampEditedNumber(platform::FromQString(text()), start, m_nMinPage, m_nMaxPage,
                                    &clamped)) {
    setText(platform::ToQString(clamped));
    SetSel(start, end);
  }
}

void CGW_PageInputEdit::DoPaste() {
  if (m_bLabelMode) {
    paste();
    NotifyChange();
    return;
  }
  const QString oldText = text();
  int start = 0;
  int end = 0;
  GetSel(start, end);
  // Pasted first and checked afterwards, because the result depends on the text around the
  // insertion point: digits can join a number that is already there.
  paste();
  const CFX_WideString pasted = platform::FromQString(text());
  if (!page_range::IsWellFormedNumberText(pasted)) {
    // Restored here because ShowInvalidRangeTip skips it while a tip is up. That call also moves
    // the cursor to the end, hence the second SetSel.
    setText(oldText);
    SetSel(start, end);
    ShowInvalidRangeTip(oldText);
    SetSel(start, end);
    return;
  }
  CFX_WideString clamped;
  if (page_range::ClampAllNumbers(pasted, m_nMinPage, m_nMaxPage, &clamped)) {
    setText(platform::ToQString(clamped));
    SetSel(start, end);
  }
  NotifyChange();
}

void CGW_PageInputEdit::DoCut() {
  cut();
  NotifyChange();
}

void CGW_PageInputEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::MiddleButton) {
    QLineEdit::mouseReleaseEvent(event);
    return;
  }
  // The primary selection is pasted only where any text may stand.
  event->accept();
  if (!m_bLabelMode) return;
  const QString before = text();
  QLineEdit::mouseReleaseEvent(event);
  // The release may have pasted nothing, so the text decides whether a change is reported.
  if (text() != before) NotifyChange();
}

void CGW_PageInputEdit::keyPressEvent(QKeyEvent* event) {
  // The desktop's other paste and cut keys (Shift+Insert, Shift+Delete) act
  // as Ctrl+V and Ctrl+X.
  if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
    event->matches(QKeySequence::Paste) ? DoPaste() : DoCut();
    event->accept();
    return;
  }
  if (event->modifiers() & Qt::ControlModifier) {
    switch (event->key()) {
      case Qt::Key_C:
        copy();
        break;
      case Qt::Key_V:
        DoPaste();
        break;
      case Qt::Key_X:
        DoCut();
        break;
      case Qt::Key_A:
        selectAll();
        break;
      case Qt::Key_Z:
        undo();
        break;
      default:
        // Other Ctrl keys keep their QLineEdit meaning, and the return leaves the event's
        // acceptance to it.
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    return;
  }
  FX_WCHAR c = 0;
  // Backspace is passed on as character 0x08, so that number mode can refuse a deletion like any
  // other character. Keys without a printable character, such as the arrows, leave c at 0 and go
  // past the filter.
  if (event->key() == Qt::Key_Backspace) {
    c = 0x08;
  } else if (!(event->modifiers() & Qt::AltModifier) && event->text().size() == 1 &&
             event->text()[0].unicode() >= 0x20 && event->text()[0].unicode() != 0x7F) {
    c = static_cast<FX_WCHAR>(event->text()[0].unicode());
  }
  if (!c) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (m_bLabelMode) {
    QLineEdit::keyPressEvent(event);
    NotifyChange();
    return;
  }
  TypeNumberChar(c, event);
}

// The event is null for input method text, which is inserted directly. The character is tested
// against the text before the change, so a refused one never reaches the field.
void CGW_PageInputEdit::TypeNumberChar(FX_WCHAR c, QKeyEvent* event) {
  const QString before = text();
  int start = 0;
  int end = 0;
  GetSel(start, end);
  if (!page_range::AcceptsChar(platform::FromQString(before), start, c)) {
    if (event) event->accept();
    ShowInvalidRangeTip(before);
    SetSel(start, end);
    return;
  }
  if (event)
    QLineEdit::keyPressEvent(event);
  else
    insert(QString(QChar(c)));
  ClampAfterTyping();
  NotifyChange();
}

void CGW_PageInputEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (m_bLabelMode) {
    const QString before = text();
    QLineEdit::inputMethodEvent(event);
    if (text() != before) NotifyChange();
    return;
  }
  event->accept();
  // insert() also works on a read-only field, so the test has to be made here.
  if (isReadOnly()) return;
  // Characters pass the filter one by one, so a refused one does not stop those behind it.
  for (QChar c : event->commitString()) TypeNumberChar(c.unicode(), nullptr);
}

void CGW_PageInputEdit::contextMenuEvent(QContextMenuEvent* event) {
  // Cut and paste go through DoCut and DoPaste, so the menu follows the same checks and notices as
  // the keys.
  switch (cmdlg::TrackEditMenu(this, m_pApp, event->globalPos(), true)) {
    case kEditCmdCopy:
      copy();
      break;
    case kEditCmdCut:
      DoCut();
      break;
    case kEditCmdClear:
      if (hasSelectedText()) del();
      break;
    case kEditCmdPaste:
      DoPaste();
      break;
    default:
      break;
  }
  event->accept();
}
