/*
 * Paints a slider without a background of its own, and shows tips for tool widgets even when they
 * are disabled. The tip control works as an event filter: Create puts it on the owner, SetTool on
 * each tool, and eventFilter maps their moves to owner coordinates, where ToolAt picks the tool.
 * m_Shown holds the last text and keeps RelayMouseMove from showing the same visible tip again.
 * Without a live owner the filter lets events through untouched.
 */
#include "app/dialogs/controls/CPDE_SliderCtrl.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QToolTip>

#include "platform/ui/qt_string.h"

CPDE_SliderCtrl::CPDE_SliderCtrl(QWidget* parent) : CPDE_SliderCtrl(Qt::Horizontal, parent) {}

CPDE_SliderCtrl::CPDE_SliderCtrl(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
  setObjectName(QStringLiteral("CPDE_SliderCtrl"));
  // Nothing erases the slider's area: the parent's background stays.
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAttribute(Qt::WA_NoSystemBackground, true);
}

// The returned factory keeps the `created` pointer and writes through it when it runs, so a
// non-null target has to live until then.
platform::CDialog::ControlFactory CPDE_SliderCtrl::Factory(CPDE_SliderCtrl** created) {
  return [created](QWidget* parent, const platform::DialogItemTemplate& item) -> QWidget* {
    auto* slider = new CPDE_SliderCtrl((item.style & 0x2) ? Qt::Vertical : Qt::Horizontal, parent);
    if (created) *created = slider;
    return slider;
  };
}

void CPDE_SliderCtrl::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionSlider option;
  initStyleOption(&option);
  // Channel and thumb only; the frame's background is not filled.
  option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
  if (tickPosition() != NoTicks) option.subControls |= QStyle::SC_SliderTickmarks;
  painter.drawComplexControl(QStyle::CC_Slider, option);
}

CPDE_ToolTipCtrl::CPDE_ToolTipCtrl(QObject* parent) : QObject(parent) {}

CPDE_ToolTipCtrl::~CPDE_ToolTipCtrl() = default;

BOOL CPDE_ToolTipCtrl::Create(QWidget* owner, DWORD) {
  if (!owner) return FALSE;
  if (m_pOwner) m_pOwner->removeEventFilter(this);
  m_pOwner = owner;
  owner->setMouseTracking(true);
  owner->installEventFilter(this);
  return TRUE;
}

void CPDE_ToolTipCtrl::SetTool(QWidget* tool, const CFX_WideString& text, const QRect* rect, UINT_PTR id) {
  if (!tool) return;
  // The old entry goes and the new one is appended, so registering a window again also moves it to
  // the end of the order ToolAt searches.
  for (auto it = m_Tools.begin(); it != m_Tools.end(); ++it) {
    if (it->window == tool) {
      m_Tools.erase(it);
      break;
    }
  }
  Tool entry;
  entry.window = tool;
  entry.text = platform::ToQString(text);
  entry.rect = rect ? *rect : QRect();
  entry.id = id;
  m_Tools.push_back(entry);
  // Untracked moves over a disabled window are dropped before any parent
  // sees them; tracked, they pass this filter.
  tool->setMouseTracking(true);
  tool->installEventFilter(this);
}

CFX_WideString CPDE_ToolTipCtrl::GetToolText(QWidget* tool) const {
  for (const Tool& entry : m_Tools)
    if (entry.window == tool) return platform::FromQString(entry.text);
  return CFX_WideString();
}

// Where tools overlap, the one earliest in the list wins. mapTo needs the owner to be an ancestor
// of the tool. A 30x10 tool at (10, 20) in the owner covers x 10 to 39 and y 20 to 29.
QWidget* CPDE_ToolTipCtrl::ToolAt(const QPoint& ownerPoint) const {
  if (!m_pOwner) return nullptr;
  for (const Tool& entry : m_Tools) {
    QWidget* window = entry.window.data();
    if (!window || !window->isVisible()) continue;
    const QRect area(window->mapTo(m_pOwner.data(), QPoint(0, 0)), window->size());
    if (area.contains(ownerPoint)) return window;
  }
  return nullptr;
}

BOOL CPDE_ToolTipCtrl::RelayMouseMove(const QPoint& ownerPoint) {
  QWidget* tool = ToolAt(ownerPoint);
  if (!tool) {
    if (!m_Shown.isEmpty()) QToolTip::hideText();
    m_Shown.clear();
    return FALSE;
  }
  const QString text = platform::ToQString(GetToolText(tool));
  // A tip that has closed in the meantime is shown again on the next move, even with the same
  // text.
  if (text != m_Shown || !QToolTip::isVisible()) {
    m_Shown = text;
    QToolTip::showText(m_pOwner->mapToGlobal(ownerPoint), text, tool);
  }
  return TRUE;
}

bool CPDE_ToolTipCtrl::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !m_pOwner) return false;
  if (event->type() == QEvent::MouseMove) {
    // Mouse moves over disabled children reach the owner; moves of an
    // enabled tool arrive here too.
    auto* move = static_cast<QMouseEvent*>(event);
    RelayMouseMove(widget->mapTo(m_pOwner.data(), move->position().toPoint()));
  } else if (event->type() == QEvent::ToolTip && widget != m_pOwner) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = platform::ToQString(GetToolText(widget));
    if (!text.isEmpty()) {
      m_Shown = text;
      QToolTip::showText(help->globalPos(), text, widget);
      // Consumed, so that the widget's own tooltip handling does not follow.
      return true;
    }
  } else if (event->type() == QEvent::Leave && widget == m_pOwner) {
    // With the text forgotten, the next move over a tool counts as a change and shows its tip
    // anew.
    m_Shown.clear();
  }
  return false;
}
