// Controls whose dialog takes part: owner-drawn buttons and statics painted
// through WM_DRAWITEM with a painter-backed device context, the up-down
// control's UDN_DELTAPOS, and the edit notifications and selection calls
// that dialog procedures use.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/DlgProcDialog.h"
#include "platform/ui/device_context.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/window_functions.h"

namespace platform {
namespace {

// The dialog under test. 2001 to 2004 are owner-drawn, 2005 and 2007 are edits, and 2006 is the
// up-down control. Image 300 is the one OwnerProc draws into 2004.
const char kTemplates[] = R"(<?xml version="1.0"?>
<resources section="OwnerDrawTest">
  <image id="300" file="images/spoolix_bold_on.png"/>
  <dialog id="200" caption="Owner" cx="200" cy="120">
    <control id="2001" class="Button" text="A" x="5" y="5" cx="20" cy="20" style="BS_OWNERDRAW"/>
    <control id="2002" class="Button" text="Plain" x="30" y="5" cx="40" cy="20" style="BS_OWNERDRAW"/>
    <control id="2003" class="Static" x="5" y="30" cx="60" cy="40" style="SS_OWNERDRAW"/>
    <control id="2004" class="Static" x="70" y="30" cx="20" cy="20" style="SS_OWNERDRAW"/>
    <control id="2005" class="Edit" x="100" y="5" cx="60" cy="12" style="WS_TABSTOP"/>
    <control id="2006" class="msctls_updown32" x="160" y="5" cx="10" cy="12"/>
    <control id="2007" class="Edit" x="100" y="25" cx="60" cy="12" style="WS_TABSTOP"/>
  </dialog>
</resources>)";

// A made-up handle that is not dereferenced here. It serves as the key that ties the registered
// resources to the dialog and to the image lookup.
HANDLE Instance() { return reinterpret_cast<HANDLE>(0x6262); }

// One notification as OwnerProc received it. Delta has a meaning only for WM_NOTIFY and is 0 for
// WM_COMMAND.
struct Seen {
  UINT message;
  UINT id;
  UINT code;
  int delta;
};
// Globals, because OwnerProc is a plain function and is given no pointer to the fixture.
std::vector<Seen> g_Seen;
std::vector<DRAWITEMSTRUCT> g_Drawn;
CFX_DIBitmap* g_Picture = nullptr;

// Plays the application's dialog procedure. It records what the controls send and paints the
// owner-drawn ones, and its return value tells the control whether the message was dealt with.
intptr_t OwnerProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Stores a copy, since the structure behind lParam belongs to the sender and is read after
      // the message has been handled.
      g_Drawn.push_back(*item);
      if (item->CtlID == 2002) return FALSE;  // left to the control
      if (item->CtlID == 2003) {
        DrawDIBitmap(item->hDC, item->rcItem, g_Picture);
      } else if (item->CtlID == 2004) {
        DrawResourceBitmap(item->hDC, Instance(), 300, item->rcItem);
      } else {
        // A COLORREF has red in the low byte, so 0x0000FF is red.
        HBRUSH red = CreateSolidBrush(0x0000FF);
        FillRect(item->hDC, &item->rcItem, red);
        DeleteBrush(red);
      }
      // The frame comes after the fill or bitmap, which would otherwise cover it.
      HBRUSH black = CreateSolidBrush(0);
      FrameRect(item->hDC, &item->rcItem, black);
      DeleteBrush(black);
      return TRUE;
    }
    case WM_NOTIFY: {
      // The up-down control passes an NMUPDOWN, whose header names the control and the code, and
      // whose iDelta holds the proposed step.
      const auto* step = reinterpret_cast<const NMUPDOWN*>(lParam);
      g_Seen.push_back({message, static_cast<UINT>(step->hdr.idFrom), step->hdr.code, step->iDelta});
      return TRUE;
    }
    case WM_COMMAND:
      // The low word is the control id and the high word the notification code, such as EN_UPDATE.
      g_Seen.push_back({message, LOWORD(wParam), HIWORD(wParam), 0});
      return FALSE;
    default:
      return FALSE;
  }
}

class OwnerDrawnControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These outlive a test, so leftovers from the one before have to go first.
    g_Seen.clear();
    g_Drawn.clear();
    // Image files are found beside the compiled-in resources.
    ResourceModule::RegisterModule(
        "OwnerDrawTest", ResourceModule::Parse(QByteArray(kTemplates), QStringLiteral(":/folivane")));
    // Must follow the module's registration and come before the dialog is created, which finds
    // template 200 through the instance handle.
    RegisterInstanceResources(Instance(), "OwnerDrawTest");
    // The template is named by number, passed in the pointer argument in the Windows manner; it
    // does not point to a string.
    m_Dialog = CreateDialogParamW(Instance(), reinterpret_cast<LPCWSTR>(200), nullptr, &OwnerProc, 0);
    ASSERT_NE(m_Dialog, nullptr);
  }
  // Undoes SetUp in reverse, so the dialog is gone before its resources are. Registering nullptr
  // under the name takes the module out.
  void TearDown() override {
    DestroyWindow(m_Dialog);
    UnregisterInstanceResources(Instance());
    ResourceModule::RegisterModule("OwnerDrawTest", nullptr);
  }
  QWidget* Item(int id) { return WidgetFromWindow(GetDlgItem(m_Dialog, id)); }

  HWND m_Dialog = nullptr;
};

TEST_F(OwnerDrawnControlsTest, OwnersPaintButtonsAndStaticsThroughTheirContext) {
  CFX_DIBitmap picture;
  ASSERT_TRUE(picture.Create(4, 4, FXDIB_Rgb32));
  // This value is ARGB, so its low byte is blue, unlike the COLORREF in OwnerProc, where the same
  // low byte means red.
  picture.Clear(0xFF0000FF);  // blue
  g_Picture = &picture;

  // Grabbing renders the widget at once, and that sends WM_DRAWITEM to OwnerProc before the call
  // returns.
  const QImage button = Item(2001)->grab().toImage();
  ASSERT_FALSE(g_Drawn.empty());
  // A reference into g_Drawn, which a later grab may reallocate, so it is used up before the next
  // control is drawn.
  const DRAWITEMSTRUCT& item = g_Drawn.back();
  EXPECT_EQ(item.CtlType, ODT_BUTTON);
  EXPECT_EQ(item.CtlID, 2001u);
  EXPECT_EQ(item.itemAction, ODA_DRAWENTIRE);
  EXPECT_EQ(item.rcItem.right, Item(2001)->width());
  EXPECT_EQ(item.hwndItem, GetDlgItem(m_Dialog, 2001));
  const int middle = button.width() / 2;
  // The middle shows the red fill, and the two opposite corners checked below show the black
  // frame. The last pixel is at width - 1 and height - 1 because the right and bottom of a RECT
  // lie just outside it.
  EXPECT_EQ(QColor(button.pixel(middle, button.height() / 2)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(button.pixel(0, 0)), QColor(0, 0, 0));
  EXPECT_EQ(QColor(button.pixel(button.width() - 1, button.height() - 1)), QColor(0, 0, 0));

  // A button its owner leaves alone paints as a push button.
  const QImage plain = Item(2002)->grab().toImage();
  EXPECT_NE(QColor(plain.pixel(plain.width() / 2, plain.height() / 2)), QColor(255, 0, 0));

  const QImage stat = Item(2003)->grab().toImage();
  EXPECT_EQ(g_Drawn.back().CtlType, ODT_STATIC);
  EXPECT_EQ(QColor(stat.pixel(stat.width() / 2, stat.height() / 2)), QColor(0, 0, 255));
  const QImage bitmap = Item(2004)->grab().toImage();
  EXPECT_EQ(QColor(bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2)).alpha(), 255);
  EXPECT_NE(QColor(bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2)), QColor(255, 255, 255));
  // The picture is a local object, so the global must not go on pointing at it.
  g_Picture = nullptr;
}

TEST_F(OwnerDrawnControlsTest, UpDownArrowsReportTheirStep) {
  auto* spin = dynamic_cast<UpDownControl*>(Item(2006));
  ASSERT_NE(spin, nullptr);
  const QList<QToolButton*> arrows = spin->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  // The order in which findChildren returns the arrows does not matter: the two deltas are 1 and
  // -1 either way, and their product is -1.
  for (QToolButton* arrow : arrows) QTest::mouseClick(arrow, Qt::LeftButton);
  ASSERT_EQ(g_Seen.size(), 2u);
  for (const Seen& seen : g_Seen) {
    EXPECT_EQ(seen.message, static_cast<UINT>(WM_NOTIFY));
    EXPECT_EQ(seen.id, 2006u);
    EXPECT_EQ(seen.code, UDN_DELTAPOS);
  }
  // The default range runs from 100 down to 0: up is a step of -1.
  EXPECT_EQ(g_Seen[0].delta * g_Seen[1].delta, -1);
  g_Seen.clear();
  // Steps upwards without a click, to pin down the sign that the product above leaves open.
  spin->Step(true);
  ASSERT_EQ(g_Seen.size(), 1u);
  EXPECT_EQ(g_Seen[0].delta, -1);
}

TEST_F(OwnerDrawnControlsTest, EditsAnnounceUpdatesFocusAndKeepTheirSelection) {
  auto* edit = qobject_cast<QLineEdit*>(Item(2005));
  ASSERT_NE(edit, nullptr);
  HWND hEdit = GetDlgItem(m_Dialog, 2005);
  // One change of text gives two notifications, EN_UPDATE first and EN_CHANGE after it.
  edit->setText(QStringLiteral("ab"));
  ASSERT_EQ(g_Seen.size(), 2u);
  EXPECT_EQ(g_Seen[0].code, EN_UPDATE);
  EXPECT_EQ(g_Seen[1].code, 0x0300u);  // EN_CHANGE
  g_Seen.clear();

  // The focus events are sent to the edit directly, so the test does not depend on the window
  // system giving the dialog the focus.
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(edit, &in);
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(edit, &out);
  ASSERT_EQ(g_Seen.size(), 2u);
  EXPECT_EQ(g_Seen[0].code, EN_SETFOCUS);
  EXPECT_EQ(g_Seen[1].code, EN_KILLFOCUS);

  SetWindowTextW(hEdit, u"Page 12");
  // An end of -1 means the end of the text. "Page 12" has seven characters, so this selects 5 to
  // 7, the "12".
  Edit_SetSel(hEdit, 5, -1);
  // The start is in the low word and the end in the high word: 5 + 7 * 65536 = 458757.
  EXPECT_EQ(Edit_GetSel(hEdit), 5u | (7u << 16));
  Edit_ReplaceSel(hEdit, u"<<page 1>>");
  EXPECT_EQ(GetWindowTextW(hEdit), u"Page <<page 1>>");
  edit->undo();  // the replacement is a step the user can undo
  EXPECT_EQ(GetWindowTextW(hEdit), u"Page 12");
  // An empty selection at 0 replaces nothing, so the next call inserts its text in front.
  Edit_SetSel(hEdit, 0, 0);
  Edit_ReplaceSel(hEdit, u"[");
  EXPECT_EQ(GetWindowTextW(hEdit), u"[Page 12");
  Edit_LimitText(hEdit, 3);
  EXPECT_EQ(edit->maxLength(), 3);
}

}  // namespace
}  // namespace platform
