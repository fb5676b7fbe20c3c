// An edit, a list box and a combo box hosted in a widget: Qt's mouse and key
// events reach them through the host's window handle, the host hears the
// keystrokes and the drop list, and the panel is drawn as a user sees it.

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "text/controls/CPWL_CBButton.h"
#include "text/controls/CPWL_CBEdit.h"
#include "text/controls/CPWL_CBListBox.h"
#include "text/controls/CPWL_ComboBox.h"
#include "text/controls/CPWL_Edit.h"
#include "text/controls/CPWL_ListBox.h"
#include "text/controls/CPWL_ScrollBar.h"
#include "text/controls/tests/PWL_TestHost.h"
#include "text/controls/tests/field_test_support.h"
#include "text/engine/IFX_List.h"

namespace {

using fvtest::FieldHost;
using fvtest::RecordingFiller;

std::string U8(const CFX_WideString& s) { return s.UTF8Encode().ToStdString(); }

const CFX_FloatRect kPage(0, 0, 220, 160);

class FieldPanel : public CPWL_Wnd {
 public:
  CPWL_Edit* edit = nullptr;
  CPWL_ListBox* list = nullptr;
  CPWL_ComboBox* combo = nullptr;

 protected:
  void CreateChildWnd(const CPWL_CreateParam& cp) override {
    CPWL_CreateParam ccp = cp;
    ccp.parent = this;
    ccp.flags = PWL_STYLE_VISIBLE | PWL_STYLE_BORDER | PWL_STYLE_BACKGROUND;
    ccp.borderWidth = 1;
    ccp.borderStyle = PBS_SOLID;
    ccp.borderColor = PWL_Color(COLORTYPE_GRAY, 0.3f);
    ccp.backgroundColor = PWL_Color(COLORTYPE_GRAY, 1.0f);
    edit = new CPWL_Edit();
    ccp.rect = CFX_FloatRect(10, 125, 210, 145);
    CPWL_CreateParam ecp = ccp;
    ecp.flags |= PWL_EDIT_MIDDLE;
    edit->Create(ecp);
    list = new CPWL_ListBox();
    CPWL_CreateParam lcp = ccp;
    lcp.flags |= PWL_STYLE_VSCROLL;
    lcp.rect = CFX_FloatRect(10, 15, 100, 110);
    list->Create(lcp);
    combo = new CPWL_ComboBox();
    ccp.rect = CFX_FloatRect(115, 90, 210, 110);
    combo->Create(ccp);
  }
};

TEST(HostedFieldControls, QtEventsReachAnEditAListAndACombo) {
  FieldHost fields;
  fvtest::PWLTestHost host(fields.handler.get(), kPage, 2.0f);
  CPWL_CreateParam cp = host.MakeCreateParam(
      CFX_FloatRect(2, 2, 218, 158), PWL_STYLE_VISIBLE | PWL_STYLE_BACKGROUND | PWL_STYLE_BORDER);
  cp.fontMap = fields.map.get();
  cp.fontIndex = 0;
  cp.fontSize = 11;
  cp.textColor = PWL_Color(COLORTYPE_GRAY, 0);
  cp.borderWidth = 1;
  cp.borderStyle = PBS_SOLID;
  cp.borderColor = PWL_Color(COLORTYPE_RGB, 0.2f, 0.3f, 0.7f);
  cp.backgroundColor = PWL_Color(COLORTYPE_RGB, 0.92f, 0.94f, 1.0f);
  FieldPanel panel;
  panel.Create(cp);
  host.SetRoot(&panel);
  RecordingFiller filler;
  filler.height = 50;
  panel.edit->SetFillerNotify(&filler);
  panel.list->SetFillerNotify(&filler);
  panel.combo->SetFillerNotify(&filler);
  for (const char16_t* s : {u"Amsterdam", u"Berlin", u"Copenhagen", u"Dublin", u"Edinburgh",
                            u"Frankfurt", u"Geneva", u"Helsinki"})
    panel.list->AddString(s);
  for (const char16_t* s : {u"Small", u"Medium", u"Large", u"Extra large"})
    panel.combo->AddString(s);
  panel.combo->SetSelect(0);
  ASSERT_NE(panel.list->GetVScrollBar(), nullptr);
  EXPECT_TRUE(panel.list->GetVScrollBar()->IsVisible());
  host.show();
  auto At = [&](const CFX_PointF& p) { return host.PageToWidget(p); };

  // A click focuses the edit; typed keys arrive as characters, each one a
  // keystroke the host hears before and after.
  QTest::mouseClick(&host, Qt::LeftButton, Qt::NoModifier,
                    At(panel.edit->GetWindowRect().Center()));
  EXPECT_TRUE(panel.edit->IsFocused());
  QTest::keyClicks(&host, "Hello, fields");
  EXPECT_EQ(U8(panel.edit->GetText()), "Hello, fields");
  EXPECT_EQ(filler.strokes.size(), 13u);
  QTest::keyClick(&host, Qt::Key_Backspace);
  EXPECT_EQ(U8(panel.edit->GetText()), "Hello, field");

  // A click on the third item selects it and tells the host its text.
  filler.strokes.clear();
  const CFX_PointF third = panel.list->GetList()->GetItemRect(2).Center();
  QTest::mouseClick(&host, Qt::LeftButton, Qt::NoModifier, At(third));
  EXPECT_EQ(panel.list->GetCurSel(), 2);
  ASSERT_FALSE(filler.strokes.empty());
  EXPECT_EQ(U8(filler.strokes.back().change), "Copenhagen");
  QTest::keyClick(&host, Qt::Key_Down);
  EXPECT_EQ(panel.list->GetCurSel(), 3);

  // The combo's button drops the list below, as the host placed it; a
  // click on an item picks it into the edit.
  filler.calls.clear();
  QTest::mouseClick(&host, Qt::LeftButton, Qt::NoModifier,
                    At(panel.combo->GetButton()->GetWindowRect().Center()));
  ASSERT_TRUE(panel.combo->IsPopup());
  EXPECT_EQ(filler.calls.front(), "preopen");
  const CFX_PointF large = panel.combo->GetList()->GetList()->GetItemRect(2).Center();
  QTest::mouseMove(&host, At(large));
  QTest::mouseClick(&host, Qt::LeftButton, Qt::NoModifier, At(large));
  EXPECT_FALSE(panel.combo->IsPopup());
  EXPECT_EQ(U8(panel.combo->GetText()), "Large");
  EXPECT_TRUE(panel.combo->GetEdit()->IsFocused());

  // Opened again for the screenshot: the edit, the list and the drop list.
  panel.combo->SetPopup(true);
  if (const char* dir = std::getenv("FOLIVANE_SCREENSHOT_DIR")) {
    const std::string path = std::string(dir) + "/hosted_field_controls.png";
    EXPECT_TRUE(host.grab().save(QString::fromStdString(path)));
  }
  panel.Destroy();
}

}  // namespace
