#include "forms/CGW_AutoCompleteWnd.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

#include "engine/graphics/fx_font_tables.h"
#include "forms/IGW_AutoCompleteDataSource.h"
#include "forms/IGW_AutoCompleteNotify.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"

namespace {

// The font: "Arial" as the font table maps it, its character cell 32
// pixels high.
QFont ListFont() {
  const std::vector<std::string> families = FX_GetSubstituteFamilies("Arial");
  QFont font(families.empty() ? QStringLiteral("Arial") : QString::fromStdString(families.front()));
  font.setWeight(QFont::Normal);
  int size = CGW_AutoCompleteWnd::kFontHeight;
  for (; size > 4; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).height() <= CGW_AutoCompleteWnd::kFontHeight)
      break;
  }
  return font;
}

}  // namespace

CGW_AutoCompleteWnd::CGW_AutoCompleteWnd() : QListWidget(nullptr) {}

bool CGW_AutoCompleteWnd::Create(const CFX_WideString& windowName, const QRect& screenRect, HWND hParent,
                                 int nId) {
  (void)nId;
  QWidget* pParent = hParent ? platform::GetHandleWidget(hParent) : nullptr;
  if (!pParent)
    return false;
  setParent(pParent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setObjectName(platform::ToQString(windowName));
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setUniformItemSizes(true);
  setTextElideMode(Qt::ElideNone);
  setFont(ListFont());
  setGeometry(screenRect);
  return true;
}

CFX_WideString CGW_AutoCompleteWnd::GetItemText(int index) const {
  const QListWidgetItem* pItem = item(index);
  return pItem ? platform::FromQString(pItem->text()) : CFX_WideString();
}

void CGW_AutoCompleteWnd::Refresh(const CFX_WideString& fieldName, const CFX_WideString& text) {
  clear();
  if (!m_pSource)
    return;
  std::vector<CFX_WideString> values;
  m_pSource->GetFieldValues(fieldName, text, values);
  for (const CFX_WideString& value : values)
    addItem(platform::ToQString(value));
  if (count() == 0) {
    hide();
    return;
  }
  AdjustSize();
  if (!isVisible())
    show();
}

void CGW_AutoCompleteWnd::AdjustSize() {
  const QFontMetrics metrics(font());
  int w = 0;
  for (int i = 0; i < count(); ++i)
    w = std::max(w, metrics.horizontalAdvance(item(i)->text()));
  // The items' own margins come on top of the text.
  if (count() > 0)
    w = std::max(w, sizeHintForColumn(0));
  const int rowHeight = count() > 0 ? std::max(sizeHintForRow(0), metrics.height()) : 0;
  int h = rowHeight * count();
  bool bScroll = false;
  if (h > kMaxListHeight) {
    h = kMaxListHeight;
    bScroll = true;
  }
  const int border = frameWidth();
  QRect rect = geometry();
  int width = 2 * border + w + 5 + (bScroll ? verticalScrollBar()->sizeHint().width() : 0);
  QScreen* pScreen = QGuiApplication::screenAt(rect.topLeft());
  if (!pScreen)
    pScreen = QGuiApplication::primaryScreen();
  // The right edge stays on the screen; near its edge the list is cut.
  if (pScreen)
    width = std::min(width, std::max(0, pScreen->geometry().x() + pScreen->geometry().width() - rect.left()));
  const QRect wanted(rect.topLeft(), QSize(width, 2 * border + h));
  if (wanted != rect)
    setGeometry(wanted);
}

void CGW_AutoCompleteWnd::ShowIfNotEmpty() {
  if (count() > 0)
    show();
}

void CGW_AutoCompleteWnd::ChooseSelected() {
  const int row = currentRow();
  if (!m_pNotify || row < 0 || !currentItem() || !currentItem()->isSelected())
    return;
  const CFX_WideString text = GetItemText(row);
  hide();
  m_pNotify->OnItemSelected(row, text);
}

void CGW_AutoCompleteWnd::SendKeyDown(UINT nKey) {
  const int last = count() - 1;
  if (last < 0)
    return;
  const int page = std::max(1, kMaxListHeight / std::max(1, sizeHintForRow(0)));
  int row = currentRow();
  switch (nKey) {
    case platform::VK_RETURN:
      ChooseSelected();
      return;
    case platform::VK_UP: row = row < 0 ? 0 : std::max(0, row - 1); break;
    case platform::VK_DOWN: row = row < 0 ? 0 : std::min(last, row + 1); break;
    case platform::VK_PRIOR: row = std::max(0, (row < 0 ? 0 : row) - page); break;
    case platform::VK_NEXT: row = std::min(last, (row < 0 ? 0 : row) + page); break;
    case platform::VK_HOME: row = 0; break;
    case platform::VK_END: row = last; break;
    default: return;
  }
  setCurrentRow(row);
}

void CGW_AutoCompleteWnd::SendKeyUp(UINT nKey) {
  const int key = platform::VirtualKeyToQtKey(nKey);
  if (!key)
    return;
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  keyReleaseEvent(&release);
}

void CGW_AutoCompleteWnd::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  ChooseSelected();
}

void CGW_AutoCompleteWnd::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
    ChooseSelected();
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}
