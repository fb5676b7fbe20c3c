/*
 * Checks the translation between Qt key events and the Windows view of the keyboard: virtual keys,
 * character codes, key state and message flags. The mapping tests are tables run through pure
 * conversions. The key state tests rely on process-wide state, namely the modifier source and the
 * Insert toggle, so they set a known start value first. Insert can be toggled directly through
 * NoteKeyPress or by the installed tracker that watches real key events.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include "platform/ui/key_codes.h"

namespace platform {
namespace {

TEST(KeyCodesTest, QtKeysMapToVirtualKeys) {
  struct Case {
    int qt;
    bool keypad;
    UINT vk;
  };
  // The keypad flag separates keys that share a Qt code: Plus is VK_ADD on the keypad and
  // VK_OEM_PLUS elsewhere. A shifted character maps to the key that carries it, as Exclam does to
  // 1, and an unknown key gives 0.
  const Case cases[] = {
      {Qt::Key_A, false, 'A'},           {Qt::Key_Z, false, 'Z'},
      {Qt::Key_0, false, '0'},           {Qt::Key_7, true, VK_NUMPAD0 + 7},
      {Qt::Key_F1, false, VK_F1},        {Qt::Key_F12, false, VK_F1 + 11},
      {Qt::Key_Return, false, VK_RETURN}, {Qt::Key_Enter, true, VK_RETURN},
      {Qt::Key_Escape, false, VK_ESCAPE}, {Qt::Key_Backspace, false, VK_BACK},
      {Qt::Key_Tab, false, VK_TAB},      {Qt::Key_Backtab, false, VK_TAB},
      {Qt::Key_Delete, false, VK_DELETE}, {Qt::Key_Insert, false, VK_INSERT},
      {Qt::Key_PageUp, false, VK_PRIOR}, {Qt::Key_PageDown, false, VK_NEXT},
      {Qt::Key_Left, false, VK_LEFT},    {Qt::Key_Down, false, VK_DOWN},
      {Qt::Key_Shift, false, VK_SHIFT},  {Qt::Key_Control, false, VK_CONTROL},
      {Qt::Key_Alt, false, VK_MENU},     {Qt::Key_Plus, true, VK_ADD},
      {Qt::Key_Plus, false, VK_OEM_PLUS}, {Qt::Key_Minus, false, VK_OEM_MINUS},
      {Qt::Key_Exclam, false, '1'},      {Qt::Key_Question, false, VK_OEM_2},
      {Qt::Key_unknown, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QtKeyToVirtualKey(c.qt, c.keypad), c.vk) << "Qt key 0x" << std::hex << c.qt;
}

TEST(KeyCodesTest, VirtualKeysMapBackToUnshiftedQtKeys) {
  EXPECT_EQ(VirtualKeyToQtKey('Q'), Qt::Key_Q);
  // The way back drops the keypad distinction, so this is no exact inverse of the mapping above.
  EXPECT_EQ(VirtualKeyToQtKey(VK_NUMPAD0 + 3), Qt::Key_3);
  EXPECT_EQ(VirtualKeyToQtKey(VK_RETURN), Qt::Key_Return);
  EXPECT_EQ(VirtualKeyToQtKey(VK_OEM_1), Qt::Key_Semicolon);
  EXPECT_EQ(VirtualKeyToQtKey(VK_F1 + 4), Qt::Key_F5);
  EXPECT_EQ(VirtualKeyToQtKey(0xFF), 0);
}

TEST(KeyCodesTest, KeyPressesGiveTheirCharCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    FX_WCHAR expected;
  };
  // Ctrl with a letter gives its position in the alphabet, so C is 3 and Z is 26, even with Shift
  // or without event text. Ctrl with Alt is AltGr and must keep the typed character. Keys that
  // produce no character give 0.
  const Case cases[] = {
      {Qt::Key_A, Qt::ControlModifier, QString(QChar(1)), 1},
      {Qt::Key_C, Qt::ControlModifier, QString(), 3},  // text may be empty
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QString(), 26},
      {Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)), 8},
      {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), 9},
      {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 13},
      {Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), 13},
      {Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)), 27},
      {Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), u'A'},
      {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), u'a'},
      {Qt::Key_E, Qt::AltModifier | Qt::ControlModifier, QStringLiteral("\u20AC"), 0x20AC},  // AltGr
      {Qt::Key_1, Qt::ControlModifier, QString(), 0},
      {Qt::Key_Left, Qt::NoModifier, QString(), 0},
  };
  for (const Case& c : cases) {
    QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    EXPECT_EQ(CharCodeOfEvent(event), c.expected) << "key 0x" << std::hex << c.key;
  }
}

TEST(KeyCodesTest, KeyStateHasTheSignBitForHeldModifiers) {
  int modifiers = Qt::ControlModifier;
  // The source refers to a local variable, so it has to be removed before the test returns.
  SetModifierSource([&] { return modifiers; });
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetKeyState(VK_MENU), 0);
  modifiers = Qt::ShiftModifier | Qt::AltModifier;
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  // GetKeyState returns a signed 16-bit value; without the cast, sign extension would set the
  // higher bits as well.
  EXPECT_EQ(static_cast<uint16_t>(GetKeyState(VK_SHIFT)) & 0x8000, 0x8000);
  EXPECT_LT(GetKeyState(VK_MENU), 0);
  SetModifierSource(nullptr);
}

TEST(KeyCodesTest, InsertTogglesOnEachPress) {
  SetInsertToggled(FALSE);
  EXPECT_EQ(GetKeyState(VK_INSERT) & 1, 0);
  NoteKeyPress(VK_INSERT);
  EXPECT_TRUE(IsInsertToggled());
  // Bit 0 is the toggle and is separate from the sign bit, which tells whether a key is held.
  EXPECT_EQ(GetKeyState(VK_INSERT) & 1, 1);
  NoteKeyPress('A');
  EXPECT_TRUE(IsInsertToggled());
  NoteKeyPress(VK_INSERT);
  EXPECT_FALSE(IsInsertToggled());
}

TEST(KeyCodesTest, TrackerFollowsInsertPressesOncePerPress) {
  InstallKeyStateTracker();
  InstallKeyStateTracker();  // a second install adds no second count
  SetInsertToggled(FALSE);
  QWidget window;
  // An ignored key is delivered to the child and then to its parent, so one press passes the
  // tracker more than once and must still toggle once.
  auto* child = new QWidget(&window);  // ignores keys: they travel up to the window
  window.show();
  QTest::keyClick(child, Qt::Key_Insert);
  EXPECT_TRUE(IsInsertToggled());
  QTest::keyClick(child, Qt::Key_Insert);
  EXPECT_FALSE(IsInsertToggled());
  // The last argument marks an auto-repeat: a key held down must not flip the state again.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(child, &repeat);
  EXPECT_FALSE(IsInsertToggled());
  QTest::keyClick(&window, Qt::Key_A);
  EXPECT_FALSE(IsInsertToggled());
}

TEST(KeyCodesTest, KeyMessageFlagsCarryExtendedRepeatAndRelease) {
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  // The mask drops the low byte, leaving the flag bits of the high word of a key message. 0x0100
  // marks an extended key such as an arrow.
  EXPECT_EQ(KeyMessageFlags(left) & 0xFF00, 0x0100);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, QStringLiteral("a"), true);
  // 0x4000 says the key was already down and 0x2000 that Alt is held, together 0x6000.
  EXPECT_EQ(KeyMessageFlags(repeat) & 0xFF00, 0x6000);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  // A release sets 0x8000 along with the already-down bit 0x4000, which makes 0xC000.
  EXPECT_EQ(KeyMessageFlags(release) & 0xFF00, 0xC000);
}

}  // namespace
}  // namespace platform
