#include "app/dialogs/common/CPDE_CMDlg_LineNumberEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

#include "platform/ui/qt_string.h"

namespace {

COLORREF FromQColor(const QColor& c) {
  return static_cast<COLORREF>(c.red()) | (static_cast<COLORREF>(c.green()) << 8) |
         (static_cast<COLORREF>(c.blue()) << 16);
}

}  // namespace

CPDE_CMDlg_LineNumberEdit::CPDE_CMDlg_LineNumberEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  m_DisabledNumberColour = FromQColor(QApplication::palette().color(QPalette::Disabled, QPalette::Text));
  m_DisabledGutterColour = FromQColor(QApplication::palette().color(QPalette::Button));
  m_pGutter = new CPDE_CMDlg_LineNumberLabel(this);
  m_pGutter->SetNumberFormat(m_Format);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    UpdateNumbers();
    if (auto* window = dynamic_cast<platform::MessageWindow*>(parentWidget()))
      window->SendMessage(kLineNumberTextChanged, 0, 0);
  });
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
    if (dy) UpdateNumbers();
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateNumbers(); });
  ApplyColours();
  Layout();
}

int CPDE_CMDlg_LineNumberEdit::GetLineHeight() const { return fontMetrics().lineSpacing(); }

int CPDE_CMDlg_LineNumberEdit::GetGutterWidth() const {
  int widest = m_nTextLimit;
  if (m_nHighestLine > 0) widest = m_nHighestLine + m_nOffset;
  return fontMetrics().horizontalAdvance(platform::ToQString(m_pGutter->FormatNumber(widest))) + 5;
}

void CPDE_CMDlg_LineNumberEdit::SetLineNumberFormat(const CFX_WideString& format) {
  m_Format = format;
  m_pGutter->SetNumberFormat(format);
  Layout();
}

void CPDE_CMDlg_LineNumberEdit::SetHighestLineNumber(int number) {
  m_nHighestLine = number;
  Layout();
}

void CPDE_CMDlg_LineNumberEdit::SetFirstLineOffset(int offset) {
  m_nOffset = offset;
  Layout();
}

void CPDE_CMDlg_LineNumberEdit::Layout() {
  const int width = GetGutterWidth();
  setViewportMargins(width + 1, 0, 0, 0);
  const QRect area = contentsRect();
  m_pGutter->setGeometry(area.left(), area.top(), width, area.height());
  m_pGutter->show();
  UpdateNumbers();
}

void CPDE_CMDlg_LineNumberEdit::UpdateNumbers() {
  if (!m_pGutter) return;
  const QTextBlock firstBlock = firstVisibleBlock();
  const int firstLine = firstBlock.isValid() ? firstBlock.blockNumber() : 0;
  const int top = firstBlock.isValid()
                      ? static_cast<int>(blockBoundingGeometry(firstBlock).translated(contentOffset()).top())
                      : 0;
  m_pGutter->SetTopOffset(top);
  const int lineHeight = std::max(1, GetLineHeight());
  const int first = firstLine + m_nOffset;
  int end = document()->blockCount() + m_nOffset;
  end = std::min(end, first + viewport()->height() / lineHeight);
  if (m_nHighestLine > 0) end = std::min(end, m_nHighestLine + m_nOffset);
  m_pGutter->SetNumberRange(first, end);
}

void CPDE_CMDlg_LineNumberEdit::SelectVisibleLine(int index) {
  const QTextBlock firstBlock = firstVisibleBlock();
  const int line = index + (firstBlock.isValid() ? firstBlock.blockNumber() : 0);
  const QTextBlock block = document()->findBlockByNumber(line);
  QTextCursor cursor(document());
  if (!block.isValid()) {
    // Below the text: the caret goes to the end.
    cursor.movePosition(QTextCursor::End);
  } else {
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
  }
  setTextCursor(cursor);
  ensureCursorVisible();
}

LRESULT CPDE_CMDlg_LineNumberEdit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kLineNumberSelectLine) {
    SelectVisibleLine(static_cast<int>(wParam));
    return 0;
  }
  return platform::MessageWindow::OnMessage(message, wParam, lParam);
}

void CPDE_CMDlg_LineNumberEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  Layout();
}

void CPDE_CMDlg_LineNumberEdit::ApplyColours() {
  if (m_bSystemColoursEnabled) {
    m_EnabledNumberColour = FromQColor(palette().color(QPalette::Active, QPalette::Text));
    m_EnabledGutterColour = FromQColor(palette().color(QPalette::Active, QPalette::Base));
  }
  if (m_bSystemColoursDisabled) {
    m_DisabledNumberColour = FromQColor(palette().color(QPalette::Disabled, QPalette::Text));
    m_DisabledGutterColour = FromQColor(palette().color(QPalette::Button));
  }
  const bool enabled = isEnabled();
  m_pGutter->SetNumberColour(enabled ? m_EnabledNumberColour : m_DisabledNumberColour, TRUE);
  m_pGutter->SetBackgroundColour(enabled ? m_EnabledGutterColour : m_DisabledGutterColour, TRUE);
}

void CPDE_CMDlg_LineNumberEdit::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) ApplyColours();
  if (event->type() == QEvent::FontChange) Layout();
}

void CPDE_CMDlg_LineNumberEdit::SetLimitText(int nLimit) {
  m_nTextLimit = nLimit > 0 ? nLimit : 10000000;
  Layout();
}

int CPDE_CMDlg_LineNumberEdit::RoomLeft() const {
  const QTextCursor cursor = textCursor();
  const int length = document()->characterCount() - 1;
  const int selected = cursor.selectionEnd() - cursor.selectionStart();
  return std::max(0, m_nTextLimit - (length - selected));
}

void CPDE_CMDlg_LineNumberEdit::keyPressEvent(QKeyEvent* event) {
  // A typed character or line break that would pass the limit is refused.
  const QString text = event->text();
  const bool inserts = !text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                       (text.at(0).isPrint() || text.at(0) == u'\r' || text.at(0) == u'\t');
  if (inserts && RoomLeft() < text.size()) {
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void CPDE_CMDlg_LineNumberEdit::insertFromMimeData(const QMimeData* source) {
  // A paste or drop brings in as much of its text as fits.
  if (!source || !source->hasText()) return;
  const QString text = source->text().left(RoomLeft());
  if (!text.isEmpty()) insertPlainText(text);
}
