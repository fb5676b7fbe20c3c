/*
 * Paints a colour swatch button and a drop-down list with headings. The button's mouse events set
 * the hot and tracking bits, while paintEvent refreshes the focus bits and then draws from the
 * whole state. The list keeps an entry's kind in its item data, which the delegate reads to paint
 * it, UpdateItemFlags to block it, and OnSelChange to move the selection off a heading.
 */
#include "app/dialogs/controls/CPDE_ColorButton.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include "platform/ui/qt_string.h"

namespace {

// Red is in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor FromColorRef(DWORD c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

constexpr int kEdge = 2;  // the window edge metrics

// Paints headings in grey text (separators as a rule) and ordinary entries
// in the highlight colours when selected.
class ComboDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!index.isValid()) return;
    const QRect r = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString().left(260);
    const bool heading = index.data(Qt::UserRole).toInt() == CPDE_ComboBox::kHeading;
    // The view uses the same painter for the entries that follow, so the pen set here must not
    // outlast this one.
    painter->save();
    const QPalette& pal = option.palette;
    if (heading) {
      painter->fillRect(r, pal.color(QPalette::Base));
      if (!text.isEmpty()) {
        painter->setPen(pal.color(QPalette::Disabled, QPalette::Text));
        painter->drawText(r.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
      } else {
        // The rule lies half a text line below the top, whatever the row's height: with a 16 pixel
        // font and a row starting at 40 it is drawn at 48.
        const int y = r.top() + option.fontMetrics.height() / 2;
        painter->setPen(pal.color(QPalette::Text));
        painter->drawLine(r.left() + 2, y, r.right() - 2, y);
      }
    } else {
      const bool selected = option.state & QStyle::State_Selected;
      painter->fillRect(r, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
      painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
      painter->drawText(r.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
      if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.rect = r;
        focus.palette = pal;
        if (option.widget) option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
      }
    }
    painter->restore();
  }
};

}  // namespace

CPDE_ColorButton::CPDE_ColorButton(QWidget* parent) : QPushButton(parent) {
  setObjectName(QStringLiteral("CPDE_ColorButton"));
  setAttribute(Qt::WA_Hover);
  // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not set
  // the hot state when no enter event had done so.
  setMouseTracking(true);
}

platform::CDialog::ControlFactory CPDE_ColorButton::Factory(CPDE_ColorButton** created) {
  return [created](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* {
    auto* button = new CPDE_ColorButton(parent);
    // Written when the dialog runs the factory, not when Factory() returns, so the caller's
    // pointer variable must still exist then.
    if (created) *created = button;
    return button;
  };
}

void CPDE_ColorButton::SetColor(DWORD color) {
  m_Color = color;
  update();
}

void CPDE_ColorButton::enterEvent(QEnterEvent* event) {
  // The hover time is 1 ms: the warm frame shows as soon as the mouse is in.
  m_nState |= kHot | kTracking;
  update();
  QPushButton::enterEvent(event);
}

void CPDE_ColorButton::leaveEvent(QEvent* event) {
  m_nState &= ~(kHot | kTracking);
  update();
  QPushButton::leaveEvent(event);
}

void CPDE_ColorButton::mouseMoveEvent(QMouseEvent* event) {
  if (!(m_nState & kTracking)) {
    m_nState |= kHot | kTracking;
    update();
  }
  QPushButton::mouseMoveEvent(event);
}

void CPDE_ColorButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter ends here and does not go on to the dialog, which could otherwise press its default
    // button.
    click();
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void CPDE_ColorButton::paintEvent(QPaintEvent*) {
  // State from the draw request.
  if (hasFocus())
    m_nState |= kPressedOrFocused | kFocused;
  else
    m_nState &= ~(kPressedOrFocused | kFocused);
  // Must come after the focus test, which clears this bit on an unfocused button; a pressed or
  // default button then gets it back.
  if (isDown() || isDefault()) m_nState |= kPressedOrFocused;

  QPainter p(this);
  const QRect item = rect();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  // The half-pixel inset centres the one-pixel pen on the outermost pixels, so the outline is not
  // cut off.
  p.drawRoundedRect(QRectF(item).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  const QRect inner = item.adjusted(kEdge, kEdge, -kEdge, -kEdge);
  p.fillRect(inner, FromColorRef(m_Color));
  const bool hot = m_nState & kHot;
  const bool focused = m_nState & kFocused;
  if (hot || focused) {
    // In this branch one of the two is set, so warm comes out equal to hot: the mouse frame wins
    // over the focus frame.
    const bool warm = hot || !focused;
    const QColor left = warm ? QColor(250, 196, 88) : QColor(153, 198, 252);
    const QColor right = warm ? QColor(251, 202, 106) : QColor(162, 189, 252);
    const QColor top = warm ? QColor(252, 210, 121) : QColor(162, 201, 255);
    const QColor bottom = warm ? QColor(229, 151, 0) : QColor(162, 201, 255);
    p.fillRect(QRect(inner.left(), inner.top(), 1, inner.height()), left);
    p.fillRect(QRect(inner.right(), inner.top(), 1, inner.height()), right);
    p.fillRect(QRect(inner.left(), inner.top(), inner.width(), 2), top);
    // Two rows, so it starts one above the last. In a button 20 pixels high the swatch fills rows
    // 2 to 17 and this strip 16 and 17. The top and bottom strips are drawn last and own the
    // corners.
    p.fillRect(QRect(inner.left(), inner.bottom() - 1, inner.width(), 2), bottom);
    if (!warm) {
      QStyleOptionFocusRect option;
      option.initFrom(this);
      option.rect = inner;
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
  }
}

CPDE_ComboBox::CPDE_ComboBox(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("CPDE_ComboBox"));
  setEditable(false);
  setItemDelegate(new ComboDelegate(this));
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) { OnSelChange(index); });
}

platform::CDialog::ControlFactory CPDE_ComboBox::Factory(CPDE_ComboBox** created) {
  return [created](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* {
    auto* combo = new CPDE_ComboBox(parent);
    if (created) *created = combo;
    return combo;
  };
}

int CPDE_ComboBox::AddItem(const CFX_WideString& text) {
  // The 0 goes into Qt::UserRole, the role that SetItemData and the delegate use, so a new entry
  // is not a heading.
  addItem(platform::ToQString(text), 0);
  return count() - 1;
}

void CPDE_ComboBox::SetItemData(int index, int data) {
  if (index < 0 || index >= count()) return;
  setItemData(index, data, Qt::UserRole);
  // Must follow the store, because the flags are worked out from the new item data.
  UpdateItemFlags(index);
}

int CPDE_ComboBox::GetItemData(int index) const {
  // An index out of range reads as 0, so IsHeading answers FALSE for it.
  return index >= 0 && index < count() ? itemData(index, Qt::UserRole).toInt() : 0;
}

BOOL CPDE_ComboBox::IsHeading(int index) const { return GetItemData(index) == kHeading ? TRUE : FALSE; }

void CPDE_ComboBox::SetFlags(int flags) {
  m_nFlags = flags;
  for (int i = 0; i < count(); ++i) UpdateItemFlags(i);
}

void CPDE_ComboBox::UpdateItemFlags(int index) {
  // Headings cannot be picked from the list unless the flag allows them.
  auto* items = qobject_cast<QStandardItemModel*>(model());
  // A model of another kind has no items to flag; then only OnSelChange keeps headings from
  // staying selected.
  QStandardItem* item = items ? items->item(index) : nullptr;
  if (!item) return;
  const bool blocked = IsHeading(index) && !(m_nFlags & kAllowHeadings);
  item->setFlags(blocked ? Qt::NoItemFlags : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
}

void CPDE_ComboBox::OnSelChange(int index) {
  // setCurrentIndex below emits the same signal again, and the guard ends that nested call. A
  // negative index means no selection and leaves the remembered entry alone.
  if (m_bSnapping || index < 0) return;
  if (!IsHeading(index) || (m_nFlags & kAllowHeadings)) {
    // An allowed heading stays selected but is not remembered as a place to return to.
    if (!IsHeading(index)) m_nLastValidSel = index;
    return;
  }
  // A heading was chosen: go back to the last ordinary entry.
  m_bSnapping = true;
  // With entry 2 chosen last, selecting a heading at 1 from code returns to 2. The remembered
  // position does not follow removals, so it is checked against the present count.
  if (m_nLastValidSel >= 0 && m_nLastValidSel < count()) {
    setCurrentIndex(m_nLastValidSel);
  } else {
    setCurrentIndex(0);
    m_nLastValidSel = 0;
  }
  m_bSnapping = false;
}
