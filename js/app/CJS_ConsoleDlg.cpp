/*
 * The console window: an output pane, an input line and a completion list that floats by the
 * caret. InputLine turns keys into calls on the dialog, which fill the list from the runtime's
 * names, put the chosen name into the text, or run the line. Both completion and running use the
 * active document's runtime, or the application's own when no document is active. Results and
 * errors are printed through m_pModule. Closing only hides the window, so its text and place last
 * until it is destroyed.
 */
#include "js/app/CJS_ConsoleDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_Theme.h"
#include "api/IReader_UIMgr.h"
#include "js/runtime/CJS_Module.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr int kPopupWidth = 140;
constexpr int kPopupMaxHeight = 180;
constexpr int kListControlId = 10070;

// The dot counts as part of a name, so "app.al" is completed as one word.
bool IsNameChar(FX_WCHAR c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
         c == u'.';
}

// A row: the kind's marker left, the name right of it; white, or the
// selection colour with white text.
class CompletionRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QRect rect = option.rect;
    painter->save();
    painter->fillRect(rect, Qt::white);
    // The selection colour starts 16 pixels in, so the marker's column stays white in a selected
    // row.
    painter->fillRect(rect.adjusted(16, 0, 0, 0), selected ? QColor(0, 51, 113) : QColor(Qt::white));
    static const QColor kMarkers[4] = {QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 0, 0),
                                       QColor(192, 192, 0)};
    const int kind = index.data(Qt::UserRole).toInt();
    // The mask keeps the index within the four colours whatever number the row carries.
    painter->setPen(QPen(kMarkers[kind & 3], 2));
    painter->drawRect(rect.left() + 6, rect.top() + 6, 4, 4);
    painter->setPen(selected ? Qt::white : Qt::black);
    painter->drawText(rect.adjusted(17, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    painter->restore();
  }
};

// A script text literal of the line (quotes, backslashes and line breaks
// escaped), so that the line runs as typed through eval.
CFX_WideString ScriptLiteral(const CFX_WideString& text) {
  // Typed a"b becomes "a\"b" with its outer quotes, so eval receives exactly what was typed.
  CFX_WideString literal(u"\"");
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    const FX_WCHAR c = text[i];
    switch (c) {
      case u'"': literal += u"\\\""; break;
      case u'\\': literal += u"\\\\"; break;
      case u'\n': literal += u"\\n"; break;
      case u'\r': literal += u"\\r"; break;
      // U+2028 and U+2029 are line terminators in the script language, and older engines do not
      // accept them raw inside a literal.
      case 0x2028: literal += u"\\u2028"; break;
      case 0x2029: literal += u"\\u2029"; break;
      default: literal += c; break;
    }
  }
  literal += u"\"";
  return literal;
}

}  // namespace

// The input line: a name character asks for completion; while the list is
// up the arrows move in it and Enter or Tab takes its row.
class CJS_ConsoleDlg::InputLine : public QLineEdit {
 public:
  explicit InputLine(CJS_ConsoleDlg* pDialog) : QLineEdit(pDialog), m_pDialog(pDialog) {}
  QRect CaretRect() const { return cursorRect(); }

 protected:
  // Tab is caught here because QWidget::event uses it to move the focus before keyPressEvent would
  // see it.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab &&
        m_pDialog->m_pPopup->isVisible()) {
      m_pDialog->AcceptCompletion();
      return true;
    }
    return QLineEdit::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    QListWidget* pList = m_pDialog->m_pList;
    const bool listUp = m_pDialog->m_pPopup->isVisible();
    switch (e->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (listUp)
          m_pDialog->AcceptCompletion();
        else
          m_pDialog->RunInputLine();
        // Enter is not passed on, so neither the line edit nor the dialog acts on it a second
        // time.
        return;
      case Qt::Key_Escape:
        // With the list up, Escape closes only the list. Otherwise it goes on to the dialog, whose
        // reject() hides the window.
        if (listUp) {
          m_pDialog->HideCompletion();
          return;
        }
        break;
      case Qt::Key_Up:
      case Qt::Key_Down:
        if (listUp && pList->count() > 0) {
          const int row = pList->currentRow() + (e->key() == Qt::Key_Up ? -1 : 1);
          // Held within the list: with five rows, Down on row 4 asks for 5 and stays at 4.
          pList->setCurrentRow(std::max(0, std::min(row, pList->count() - 1)));
          return;
        }
        break;
      default:
        break;
    }
    // The base class has to insert the character first, as the completion below reads the text of
    // the line.
    QLineEdit::keyPressEvent(e);
    const QString typed = e->text();
    // A name character refreshes the list; other text, such as a space, and Backspace close it.
    // Keys without text, such as Left, leave it as it is.
    if (typed.size() == 1 && IsNameChar(typed.at(0).unicode()))
      m_pDialog->OnCompletionRequest();
    else if (!typed.isEmpty() || e->key() == Qt::Key_Backspace)
      m_pDialog->HideCompletion();
  }

 private:
  CJS_ConsoleDlg* m_pDialog;
};

CJS_ConsoleDlg::CJS_ConsoleDlg(CJS_Module* pModule, IPDE_App* pApp, QWidget* pParent)
    : QDialog(pParent), m_pModule(pModule), m_pApp(pApp) {
  setObjectName(QStringLiteral("jsConsole"));
  setWindowTitle(QStringLiteral("JavaScript Console"));
  setModal(false);
  auto* pLayout = new QVBoxLayout(this);
  m_pOutput = new QPlainTextEdit(this);
  m_pOutput->setObjectName(QStringLiteral("consoleOutput"));
  m_pOutput->setReadOnly(true);
  m_pInput = new InputLine(this);
  m_pInput->setObjectName(QStringLiteral("consoleInput"));
  pLayout->addWidget(m_pOutput, 1);
  pLayout->addWidget(m_pInput);

  m_pPopup = new QFrame(this, Qt::Tool | Qt::FramelessWindowHint);
  m_pPopup->setObjectName(QStringLiteral("consoleCompletion"));
  // Together with the list's NoFocus policy this keeps the keyboard in the input line while the
  // list is shown.
  m_pPopup->setAttribute(Qt::WA_ShowWithoutActivating);
  m_pPopup->setFrameShape(QFrame::Box);
  auto* pPopupLayout = new QVBoxLayout(m_pPopup);
  pPopupLayout->setContentsMargins(1, 1, 1, 1);
  // Lets OnCompletionRequest set a height smaller than the layout would otherwise insist on.
  pPopupLayout->setSizeConstraint(QLayout::SetNoConstraint);
  m_pList = new QListWidget(m_pPopup);
  m_pList->setObjectName(QStringLiteral("completionList"));
  m_pList->setProperty("controlId", kListControlId);
  // Rows sort by name, so objects, properties and methods are mixed and the order of adding does
  // not matter.
  m_pList->setSortingEnabled(true);
  m_pList->setFocusPolicy(Qt::NoFocus);
  m_pList->setMinimumHeight(0);
  m_pList->setFrameShape(QFrame::NoFrame);
  m_pList->setItemDelegate(new CompletionRowDelegate(m_pList));
  pPopupLayout->addWidget(m_pList);
  connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { AcceptCompletion(); });
}

CJS_ConsoleDlg::~CJS_ConsoleDlg() {
  if (m_pModule)
    m_pModule->OnConsoleDestroyed(this);
}

void CJS_ConsoleDlg::ShowConsole() {
  // Has to come before the visibility test, because Qt counts a minimised window as visible and
  // the console would stay minimised.
  if (isMinimized()) {
    showNormal();
    return;
  }
  if (isVisible())
    return;
  if (m_bPlaced) {
    // Shown before: back at the size and place it had when hidden.
    setGeometry(m_LastPlace);
  } else {
    // Never shown: 600 by 500, centred over the parent's window on the
    // screen (the parent may be a child widget).
    resize(600, 500);
    QWidget* pOwner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = pOwner ? pOwner->frameGeometry()
                              : (screen() ? screen()->availableGeometry() : QRect(0, 0, 600, 500));
    // Over an owner of 1000 by 800 at the origin the centre is (499, 399), which puts the window
    // at (199, 149).
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  show();
  raise();
  activateWindow();
  m_pInput->setFocus();
}

void CJS_ConsoleDlg::HideConsole() {
  HideCompletion();
  hide();
}

void CJS_ConsoleDlg::SetOutputText(const CFX_WideString& text) {
  QString shown = platform::ToQString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_pOutput->setPlainText(shown);
  // Moves to the end so that the newest output is in view.
  m_pOutput->moveCursor(QTextCursor::End);
}

void CJS_ConsoleDlg::AppendOutputLine(const CFX_WideString& line) {
  QString shown = platform::ToQString(line);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Starts a new paragraph by itself, so the line needs no line break of its own.
  m_pOutput->appendPlainText(shown);
  m_pOutput->moveCursor(QTextCursor::End);
}

// The caret for completion: the start of the selection when there is one.
int CJS_ConsoleDlg::CaretPosition() const {
  return m_pInput->hasSelectedText() ? m_pInput->selectionStart() : m_pInput->cursorPosition();
}

CFX_WideString CJS_ConsoleDlg::TypedWord() const {
  const CFX_WideString before = platform::FromQString(m_pInput->text().left(CaretPosition()));
  FX_STRSIZE start = before.GetLength();
  // Walks back from the caret to the first character that is not part of a name. In "x=app.al"
  // with the caret at 8 it stops at 2 and gives "app.al"; text after the caret is not looked at.
  while (start > 0 && IsNameChar(before[start - 1]))
    --start;
  return before.Right(before.GetLength() - start);
}

void CJS_ConsoleDlg::HideCompletion() { m_pPopup->hide(); }

void CJS_ConsoleDlg::OnCompletionRequest() {
  // With m_nTips at 0 completion is off.
  if (!m_nTips)
    return;
  m_pInput->setModified(false);
  const CFX_WideString word = TypedWord();
  if (word.IsEmpty()) {
    HideCompletion();
    return;
  }
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IJS_Runtime* pRuntime = pDoc ? pDoc->GetJSContext() : (m_pApp ? m_pApp->GetServiceIfEnabled() : nullptr);
  if (!pRuntime)
    return;
  m_pList->clear();
  auto add = [this](const CFX_WideString& name, int kind) {
    auto* pItem = new QListWidgetItem(platform::ToQString(name));
    pItem->setData(Qt::UserRole, kind);
    m_pList->addItem(pItem);
  };
  // The name has to begin with the typed word, in the same case, and normally be longer than it,
  // since a finished word needs no completion. bEqualToo also lets an exact match through.
  auto continues = [&word](const CFX_WideString& name, bool bEqualToo) {
    return (name.GetLength() > word.GetLength() || (bEqualToo && name.GetLength() == word.GetLength())) &&
           name.Left(word.GetLength()) == word;
  };
  CFX_ArrayTemplate<CFX_WideString> names;
  pRuntime->GetObjectNames(names);
  for (int i = 0; i < names.GetSize(); ++i) {
    const CFX_WideString& name = names[i];
    if (continues(name, false))
      add(name, kObject);
    // Members are offered only once the word is longer than the object's name. "app" lists objects
    // that continue it, while "app." goes on to the members of app.
    if (name.GetLength() >= word.GetLength())
      continue;
    const CFX_ByteString object = name.UTF8Encode();
    auto addMembers = [&](const CFX_ArrayTemplate<CFX_WideString>& members, int kind, bool bEqualToo) {
      for (int k = 0; k < members.GetSize(); ++k) {
        const CFX_WideString full = name + u"." + members[k];
        if (continues(full, bEqualToo))
          add(full, kind);
      }
    };
    CFX_ArrayTemplate<CFX_WideString> constants, properties, methods;
    pRuntime->GetConstantMembers(object, constants);
    addMembers(constants, kConstant, false);
    pRuntime->GetPropertyNames(object, properties);
    addMembers(properties, kProperty, false);
    pRuntime->GetMethodNames(object, methods);
    // Methods may match exactly, so "app.alert" stays listed when typed in full; a property typed
    // in full drops out.
    addMembers(methods, kMethod, true);
  }
  if (m_pList->count() == 0) {
    HideCompletion();
    return;
  }
  // At least 1, since Qt gives -1 when it has no size hint for the row.
  const int rowHeight = std::max(m_pList->sizeHintForRow(0), 1);
  // Five rows of 17 pixels give 88; twenty would give 343 and are held to 180, leaving the list to
  // scroll.
  const int height = std::min(rowHeight * m_pList->count() + 3, kPopupMaxHeight);
  // The popup is a window of its own, so it needs screen coordinates; it opens 13 pixels below the
  // top of the caret.
  const QPoint caret = m_pInput->mapToGlobal(static_cast<InputLine*>(m_pInput)->CaretRect().topLeft()) + QPoint(0, 13);
  m_pPopup->setGeometry(caret.x(), caret.y(), kPopupWidth, height);
  m_pPopup->show();
  // A row is current from the start, so Enter or Tab has something to take.
  m_pList->setCurrentRow(0);
  m_pInput->setFocus();
}

void CJS_ConsoleDlg::AcceptCompletion() {
  QListWidgetItem* pItem = m_pList->currentItem();
  if (!pItem || !m_pPopup->isVisible())
    return;
  // Caret and word length are read before setText, which moves the cursor. For "x=app.al" with the
  // caret at 8 the word is 6 long, so "app.alert" replaces from 2 and the cursor lands at 11.
  const int caret = CaretPosition();
  const int wordLength = TypedWord().GetLength();
  QString text = m_pInput->text();
  text.replace(caret - wordLength, wordLength, pItem->text());
  m_pInput->setText(text);
  m_pInput->setCursorPosition(caret - wordLength + pItem->text().size());
  HideCompletion();
}

void CJS_ConsoleDlg::RunInputLine() {
  const CFX_WideString line = platform::FromQString(m_pInput->text());
  HideCompletion();
  if (line.IsEmpty())
    return;
  m_pInput->clear();
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IJS_Runtime* pRuntime = pDoc ? pDoc->GetJSContext() : (m_pApp ? m_pApp->GetServiceIfEnabled() : nullptr);
  if (!pRuntime) {
    m_pModule->PrintlnConsole(u"JavaScript is off: the line was not run");
    return;
  }
  // Each line gets a context of its own, given back below whether the script succeeded or not; a
  // return added in between would have to release it too.
  IJS_Context* pContext = pRuntime->NewContext();
  pContext->OnConsoleExec();
  CFX_WideString info;
  // The line's value is printed; an error prints its report.
  if (!pContext->RunScript(u"console.println(eval(" + ScriptLiteral(line) + u"))", info) && !info.IsEmpty())
    m_pModule->PrintlnConsole(info);
  pRuntime->ReleaseContext(pContext);
}

void CJS_ConsoleDlg::CloseWindow() {
  HideCompletion();
  hide();
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  // Tips is saved at each close; without a registry manager the window is hidden all the same.
  if (pRegistry)
    pRegistry->WriteInt(u"Option\\JSConsole", u"Tips", m_nTips);
}

// Replaces QDialog's own handling, so Escape takes the same way as the close button and saves the
// setting too.
void CJS_ConsoleDlg::reject() { CloseWindow(); }

void CJS_ConsoleDlg::hideEvent(QHideEvent* event) {
  // Sent only for a window that was visible: a never shown one keeps the
  // first show's size and centring.
  if (!isMinimized()) {
    // Kept for the next ShowConsole. A minimised window is left out, so the last normal place is
    // not overwritten.
    m_LastPlace = geometry();
    m_bPlaced = true;
  }
  QDialog::hideEvent(event);
}

void CJS_ConsoleDlg::closeEvent(QCloseEvent* event) {
  // Refusing the event keeps Qt from closing the window itself; CloseWindow then hides it.
  event->ignore();
  CloseWindow();
}

void CJS_ConsoleDlg::mousePressEvent(QMouseEvent* event) {
  HideCompletion();
  QDialog::mousePressEvent(event);
}
