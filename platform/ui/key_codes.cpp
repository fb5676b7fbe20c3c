/*
 * Translates Qt key events into Windows key codes, character codes and key-message flags, and
 * answers key-state queries. An event passes through VirtualKeyOfEvent and the two tables for its
 * key code, through CharCodeOf for its character and through KeyMessageFlags for its flags word.
 * Modifier state comes from a replaceable source guarded by a mutex, or else from the running
 * application. The Insert toggle lives here as an atomic flag, flipped by an event filter that can
 * be installed only once the application object exists.
 */
#include "platform/ui/key_codes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <QPointer>

#include <atomic>
#include <mutex>

namespace platform {
namespace {

// Several Qt keys may share one code, so the order of the rows matters to the reverse lookup:
// VK_TAB must find Key_Tab before Key_Backtab.
struct KeyPair {
  int qt;
  UINT vk;
};

// Keys whose codes are not simply their letters or digits.
constexpr KeyPair kKeyTable[] = {
    {Qt::Key_Backspace, VK_BACK},     {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},        {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},      {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},        {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},           {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},        {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},      {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},       {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},            {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},          {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},        {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},     {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},      {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},          {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},       {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, VK_OEM_1},    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},     {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},  {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},        {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},  {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},   {Qt::Key_QuoteDbl, VK_OEM_7},
};

// Shifted digits on a US layout, so that Shift+1 still reports the key '1'.
constexpr KeyPair kShiftedDigits[] = {
    {Qt::Key_Exclam, '1'},     {Qt::Key_At, '2'},         {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},     {Qt::Key_Percent, '5'},    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},  {Qt::Key_Asterisk, '8'},   {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// Held while the modifier source is read and also while it runs. The mutex is not recursive, so a
// source must not call SetModifierSource or ask GetKeyState for a modifier.
std::mutex g_source_mutex;
std::function<int()> g_modifier_source;
std::atomic<bool> g_insert_toggled{false};

// A supplied source wins even when an application is running.
int CurrentModifiers() {
  {
    std::lock_guard<std::mutex> lock(g_source_mutex);
    if (g_modifier_source) return g_modifier_source();
  }
  // The cast also fails on a null instance, so a call before the application exists, or in a
  // console tool, reports no modifier held.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  return static_cast<int>(QGuiApplication::keyboardModifiers());
}

// Only observes: eventFilter returns false on each path, so the keys still reach their widgets.
class KeyStateTracker : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // An application-wide filter sees the native window object receive the key before the widget
    // does. The widget test keeps that first delivery from counting as a press of its own.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // An unaccepted press travels up to the parents, passing the filter
    // again each time; count it at its first receiver only.
    const bool propagated = event == last_event_ && last_receiver_ &&
                            widget->isAncestorOf(last_receiver_);
    // Stored before the early return, so each parent is compared with the receiver just below it.
    // With an edit in a dialog, the edit counts the press, then the dialog gets the same event and
    // is skipped as the edit's ancestor.
    last_event_ = event;
    last_receiver_ = widget;
    if (propagated) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A held Insert key sends repeats; counting them would flip the toggle back and forth.
    if (!key->isAutoRepeat() && key->key() == Qt::Key_Insert) NoteKeyPress(VK_INSERT);
    return false;
  }

 private:
  // Compared by address and never dereferenced, since the event may be gone by the next call. A
  // new event can reuse the address, which is why the receiver is checked as well.
  const QEvent* last_event_ = nullptr;
  // Turns null when the widget is deleted, so isAncestorOf is not given a dangling pointer.
  QPointer<QWidget> last_receiver_;
};

}  // namespace

// Letters, digits and function keys are computed, the rest are looked up. On the keypad Key_5
// gives 0x60 + 5 = 0x65, and Key_F5 gives 0x70 + 4 = 0x74.
UINT QtKeyToVirtualKey(int qtKey, bool keypad) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<UINT>(qtKey);  // 'A'..'Z'
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return keypad ? VK_NUMPAD0 + static_cast<UINT>(qtKey - Qt::Key_0) : static_cast<UINT>(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
  // Has to come before the tables, which hold the main-block meaning of the same keys: Key_Plus
  // would become VK_OEM_PLUS and Key_Asterisk the digit '8'. Keypad keys without a case here, such
  // as Enter, still go on to the tables.
  if (keypad) {
    switch (qtKey) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period: return VK_DECIMAL;
      case Qt::Key_Comma: return VK_SEPARATOR;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  for (const KeyPair& pair : kKeyTable)
    if (pair.qt == qtKey) return pair.vk;
  for (const KeyPair& pair : kShiftedDigits)
    if (pair.qt == qtKey) return pair.vk;
  return 0;
}

// The keypad origin is lost on the way back: 0x65 gives plain Key_5, so a caller who needs the
// keypad key must add the modifier itself.
int VirtualKeyToQtKey(UINT vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<int>(vk);
  if (vk >= '0' && vk <= '9') return static_cast<int>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return Qt::Key_0 + static_cast<int>(vk - VK_NUMPAD0);
  if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
  switch (vk) {
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_DECIMAL: return Qt::Key_Period;
    case VK_DIVIDE: return Qt::Key_Slash;
    default: break;
  }
  // The first entry for a code is its unshifted key.
  for (const KeyPair& pair : kKeyTable)
    if (pair.vk == vk) return pair.qt;
  return 0;
}

// Qt reports the same key value for both digit blocks; only the keypad modifier separates
// VK_NUMPAD1 from '1'.
UINT VirtualKeyOfEvent(const QKeyEvent& event) {
  return QtKeyToVirtualKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

// The key decides before the text does, so these control keys give their fixed code whatever text
// or modifiers come with them.
FX_WCHAR CharCodeOf(int qtKey, int qtModifiers, const char16_t* text) {
  switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
  }
  const bool ctrl = (qtModifiers & Qt::ControlModifier) != 0;
  const bool alt = (qtModifiers & Qt::AltModifier) != 0;
  // Ctrl+C gives 'C' - 'A' + 1 = 3. Ctrl together with Alt is left to the text below, because
  // AltGr can be reported as that pair and types real characters.
  if (ctrl && !alt && qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
    return static_cast<FX_WCHAR>(qtKey - Qt::Key_A + 1);
  if (ctrl && !alt) return 0;  // other Ctrl combinations type nothing
  // A character outside the basic plane arrives as two units, and only its high surrogate is
  // returned.
  if (text && text[0] != 0) return text[0];
  return 0;
}

FX_WCHAR CharCodeOfEvent(const QKeyEvent& event) {
  // Kept in a local because utf16 points into the string, which must outlive the call below.
  const QString text = event.text();
  return CharCodeOf(event.key(), static_cast<int>(event.modifiers()),
                    reinterpret_cast<const char16_t*>(text.utf16()));
}

// The down value is negative as a SHORT, so a test for less than zero works as it does on Windows.
SHORT GetKeyState(UINT vk) {
  constexpr SHORT kDown = static_cast<SHORT>(0x8000);
  switch (vk) {
    case VK_SHIFT: return (CurrentModifiers() & Qt::ShiftModifier) ? kDown : 0;
    case VK_CONTROL: return (CurrentModifiers() & Qt::ControlModifier) ? kDown : 0;
    case VK_MENU: return (CurrentModifiers() & Qt::AltModifier) ? kDown : 0;
    // Reports the toggle alone; whether Insert is held at the moment is not reflected.
    case VK_INSERT: return g_insert_toggled.load() ? 1 : 0;
    case VK_LBUTTON:
    case VK_RBUTTON:
    case VK_MBUTTON: {
      if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
      const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
      const Qt::MouseButton wanted = vk == VK_LBUTTON   ? Qt::LeftButton
                                     : vk == VK_RBUTTON ? Qt::RightButton
                                                        : Qt::MiddleButton;
      return buttons.testFlag(wanted) ? kDown : 0;
    }
    // Other codes, VK_CAPITAL among them, read as neither down nor toggled.
    default: return 0;
  }
}

void NoteKeyPress(UINT vk) {
  if (vk == VK_INSERT) g_insert_toggled = !g_insert_toggled.load();
}

BOOL IsInsertToggled() { return g_insert_toggled.load() ? TRUE : FALSE; }
// Any nonzero BOOL counts as on.
void SetInsertToggled(BOOL on) { g_insert_toggled = on != FALSE; }

// Releasing the Left key with scan code 0x4B gives 0x4B + 0x0100 + 0x4000 + 0x8000 = 0xC14B. Scan
// codes above 0xFF lose their upper bits.
WORD KeyMessageFlags(const QKeyEvent& event) {
  WORD flags = static_cast<WORD>(event.nativeScanCode() & 0xFF);
  switch (event.key()) {
    case Qt::Key_Insert: case Qt::Key_Delete: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_NumLock: case Qt::Key_Print:
      flags |= 0x0100;
      break;
    // These have a twin in the main block, so only the keypad one is marked as extended.
    case Qt::Key_Enter:
    case Qt::Key_Slash:
      if (event.modifiers().testFlag(Qt::KeypadModifier)) flags |= 0x0100;
      break;
    default: break;
  }
  if (event.modifiers().testFlag(Qt::AltModifier)) flags |= 0x2000;
  // A released key was down just before, so a release carries this bit too.
  if (event.isAutoRepeat() || event.type() == QEvent::KeyRelease) flags |= 0x4000;
  if (event.type() == QEvent::KeyRelease) flags |= 0x8000;
  return flags;
}

// The application owns the tracker. When it is destroyed the static pointer turns null, so a later
// application in the same process gets a new tracker. A call without an application does nothing
// and may be repeated later.
void InstallKeyStateTracker() {
  static QPointer<QObject> tracker;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || tracker) return;
  tracker = new KeyStateTracker();
  tracker->setParent(app);
  app->installEventFilter(tracker);
}

void SetModifierSource(std::function<int()> source) {
  std::lock_guard<std::mutex> lock(g_source_mutex);
  g_modifier_source = std::move(source);
}

}  // namespace platform
