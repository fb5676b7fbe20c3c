#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <QWidget>

#include "api/IPDE_Annot.h"
#include "api/IPDE_Module.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PlatformHandler.h"
#include "app/core/CPDE_SysHandleModule.h"
#include "app/core/CPDE_SystemHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/font_map_host.h"
#include "app/core/module_table.h"
#include "app/core/tests/core_test_env.h"
#include "platform/sysinfo/local_time.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_handles.h"

namespace {

class SystemHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModuleFactory("SystemHandle", &CPDE_SysHandleModule::Create);
    app_ = std::make_unique<CPE_AppImpl>();
    app_->LoadModules();
    handler_ = static_cast<CPDE_SystemHandler*>(GetPlatformHandler(app_.get()));
    ASSERT_NE(handler_, nullptr);
    platform::SetModalService(&modal_);
  }
  void TearDown() override {
    platform::SetModalService(nullptr);
    app_->ReleaseAll();
  }

  fvtest::CoreTestEnv env_;
  platform::ScriptedModalService modal_;
  std::unique_ptr<CPE_AppImpl> app_;
  CPDE_SystemHandler* handler_ = nullptr;
};

TEST_F(SystemHandlerTest, FoundByNameOnlyWhenTheModuleIsThere) {
  EXPECT_EQ(app_->GetModuleByName("SystemHandle")->GetName(), "SystemHandle");
  EXPECT_EQ(GetPlatformHandler(nullptr), nullptr);
  ClearModuleFactories();
  CPE_AppImpl bare;
  bare.LoadModules();
  EXPECT_EQ(GetPlatformHandler(&bare), nullptr);
  bare.ReleaseAll();
}

TEST_F(SystemHandlerTest, Clipboard_RoundTripNeedsAWindow) {
  QWidget widget;
  const HWND hwnd = platform::GetWidgetHandle(&widget);
  const CFX_WideString text = u"Gr\u00FC\u00DFe \u05E9\u05DC\u05D5\u05DD \U0001F600";
  EXPECT_EQ(handler_->SetClipboardText(hwnd, text), 1);
  EXPECT_EQ(handler_->GetClipboardText(hwnd), text);
  EXPECT_EQ(handler_->GetClipboardText(nullptr), u"");
  EXPECT_EQ(handler_->SetClipboardText(nullptr, u"lost"), 0);
  EXPECT_EQ(handler_->GetClipboardText(hwnd), text);
  EXPECT_EQ(handler_->SetClipboardText(hwnd, u""), 1);
  EXPECT_EQ(handler_->GetClipboardText(hwnd), u"");
}

TEST_F(SystemHandlerTest, PopupMenu_ReturnsTheChosenCommand) {
  QWidget owner;
  const HMENU menu = handler_->CreatePopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(handler_->AppendMenuItem(menu, 32751, u"Cu&t"), 0);
  EXPECT_NE(handler_->AppendMenuItem(menu, 0, u"not shown"), 0);
  EXPECT_NE(handler_->AppendMenuItem(menu, 32752, u"&Copy"), 0);
  EXPECT_EQ(handler_->EnableMenuItem(menu, 32751, 0), 0);

  modal_.QueueMenuCommand(32752);
  EXPECT_EQ(handler_->TrackPopupMenu(menu, 300, 200, platform::GetWidgetHandle(&owner)), 32752);
  EXPECT_EQ(modal_.LastMenuX(), 300);
  EXPECT_EQ(modal_.LastMenuY(), 198);  // two pixels higher, as the menu manager shows it
  ASSERT_EQ(modal_.LastMenu().items.size(), 3u);
  EXPECT_TRUE(modal_.LastMenu().items[0].grayed);
  EXPECT_TRUE(modal_.LastMenu().items[1].separator);
  // Dismissed: 0.
  EXPECT_EQ(handler_->TrackPopupMenu(menu, 300, 200, nullptr), 0);
  EXPECT_NE(handler_->DestroyMenu(menu), 0);
  EXPECT_EQ(handler_->TrackPopupMenu(menu, 300, 200, nullptr), 0);
  EXPECT_EQ(modal_.MenuCalls(), 2);  // a destroyed menu is not shown

  // Without the return flag the command goes to the callback.
  const HMENU other = handler_->CreatePopupMenu();
  handler_->AppendMenuItem(other, 7, u"Seven");
  static int received = 0;
  modal_.QueueMenuCommand(7);
  EXPECT_EQ(app_->TrackAppPopupMenu(other, 1, 2, 0, nullptr,
                                    [](int nCmd, void*) { received = nCmd; }, 0),
            0);
  EXPECT_EQ(received, 7);
  handler_->DestroyMenu(other);
}

TEST_F(SystemHandlerTest, PopupMenu_NoOwnerOrTheMainFrameGivesAHiddenChildForTheCall) {
  QWidget mainFrame;
  const HWND hMain = platform::GetWidgetHandle(&mainFrame);
  app_->SetMainHWnd(hMain);
  QWidget other;
  const HWND hOther = platform::GetWidgetHandle(&other);
  const HMENU menu = handler_->CreatePopupMenu();
  handler_->AppendMenuItem(menu, 7, u"Seven");
  const struct {
    HWND owner;
    bool hidden;
  } cases[] = {{nullptr, true}, {hMain, true}, {hOther, false}};
  for (const auto& c : cases) {
    modal_.QueueMenuCommand(7);
    EXPECT_EQ(app_->TrackAppPopupMenu(menu, 1, 2, 1, c.owner, nullptr, 0), 7);
    if (c.hidden) {
      EXPECT_EQ(modal_.LastMenuOwnerId(), 66666);
      EXPECT_EQ(modal_.LastMenuOwnerParent(), &mainFrame);
      // Gone once the call has returned.
      EXPECT_EQ(platform::GetHandleWidget(modal_.LastMenuOwner()), nullptr);
    } else {
      EXPECT_EQ(modal_.LastMenuOwner(), hOther);
    }
  }
  EXPECT_TRUE(mainFrame.findChildren<QWidget*>().isEmpty());
  handler_->DestroyMenu(menu);
  app_->SetMainHWnd(nullptr);
}

class PaintRecorder : public QWidget {
 public:
  void paintEvent(QPaintEvent* event) override { painted += event->region(); }
  QRegion painted;
};

TEST_F(SystemHandlerTest, InvalidationReachesTheWidget) {
  PaintRecorder widget;
  widget.resize(120, 80);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  QTest::qWait(20);
  widget.painted = QRegion();
  const HWND hwnd = platform::GetWidgetHandle(&widget);
  EXPECT_NE(handler_->InvalidateRect(hwnd, 10, 20, 40, 50), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return widget.painted.contains(QRect(10, 20, 30, 30)); }, 2000));
  EXPECT_FALSE(widget.painted.contains(QRect(60, 20, 10, 10)));

  int32_t x = 5, y = 6;
  EXPECT_NE(handler_->ClientPointToScreen(hwnd, x, y), 0);
  EXPECT_EQ(QPoint(x, y), widget.mapToGlobal(QPoint(5, 6)));
  EXPECT_EQ(handler_->InvalidateRect(nullptr, 0, 0, 1, 1), 0);
}

// The base annotation module's cursors: 6640 + the cursor's index.
class CursorAnnotModule : public IPDE_Module, public IPDE_Annot {
 public:
  static IPDE_Module* Create(HINSTANCE, IPDE_App*) { return new CursorAnnotModule; }
  CFX_ByteString GetName() override { return "BaseAnnot"; }
  void Release() override { delete this; }
  UINT GetCursor(int nKind) override { return 6640 + static_cast<UINT>(nKind); }
};

TEST_F(SystemHandlerTest, CursorsAreTheAnnotationModulesAndAreSetOnTheWindowUnderTheMouse) {
  QWidget widget;
  widget.setGeometry(100, 100, 120, 80);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  QCursor::setPos(widget.mapToGlobal(QPoint(60, 40)));
  if (QApplication::widgetAt(QCursor::pos()) != &widget)
    GTEST_SKIP() << "this display cannot place the mouse";
  const HWND hwnd = platform::WindowFromWidget(&widget);
  // Without the annotation module the standard shapes stand in.
  handler_->SetCursor(5);
  EXPECT_EQ(widget.cursor().shape(), Qt::PointingHandCursor);
  // Another part of the program changed the cursor: the same kind is set again.
  widget.setCursor(Qt::CrossCursor);
  handler_->SetCursor(5);
  EXPECT_EQ(widget.cursor().shape(), Qt::PointingHandCursor);
  handler_->SetCursor(3);
  EXPECT_EQ(widget.cursor().shape(), Qt::IBeamCursor);
  handler_->SetCursor(6);
  EXPECT_EQ(widget.cursor().shape(), Qt::IBeamCursor);

  app_->ReleaseAll();
  SetModuleFactory("BaseAnnot", &CursorAnnotModule::Create);
  app_ = std::make_unique<CPE_AppImpl>();
  app_->LoadModules();
  handler_ = static_cast<CPDE_SystemHandler*>(GetPlatformHandler(app_.get()));
  ASSERT_NE(handler_, nullptr);
  SetModuleFactory("BaseAnnot", nullptr);
  ASSERT_NE(GetBaseAnnot(app_.get()), nullptr);
  struct Case {
    int32_t kind;
    UINT resource;  // 0: a standard shape
    Qt::CursorShape shape;
  } cases[] = {{1, 6645, Qt::ArrowCursor}, {2, 6647, Qt::ArrowCursor}, {4, 6643, Qt::ArrowCursor},
               {5, 6640, Qt::ArrowCursor}, {0, 0, Qt::ArrowCursor},     {3, 0, Qt::IBeamCursor}};
  for (const Case& c : cases) {
    handler_->SetCursor(c.kind);
    EXPECT_EQ(platform::GetWindowResourceCursor(hwnd), c.resource) << c.kind;
    if (!c.resource)
      EXPECT_EQ(widget.cursor().shape(), c.shape) << c.kind;
  }
}

TEST_F(SystemHandlerTest, CursorKeysAndTime) {
  struct Case {
    int32_t kind;
    int32_t after;
  } cursors[] = {{0, 0}, {3, 3}, {3, 3}, {1, 1}, {2, 2}, {4, 4}, {5, 5}, {6, 5}, {-1, 5}};
  for (const Case& c : cursors) {
    handler_->SetCursor(c.kind);
    EXPECT_EQ(handler_->GetCursorKind(), c.after) << c.kind;
  }

  platform::SetModifierSource([] { return static_cast<int>(Qt::ShiftModifier | Qt::AltModifier); });
  EXPECT_NE(handler_->IsShiftKeyDown(), 0);
  EXPECT_EQ(handler_->IsCtrlKeyDown(), 0);
  EXPECT_EQ(handler_->IsAltKeyDown(), 1);
  platform::SetModifierSource([] { return static_cast<int>(Qt::ControlModifier); });
  EXPECT_EQ(handler_->IsShiftKeyDown(), 0);
  EXPECT_EQ(handler_->IsCtrlKeyDown(), 1);
  platform::SetModifierSource(nullptr);
  platform::SetInsertToggled(TRUE);
  EXPECT_EQ(handler_->IsInsertKeyOn(), 1);
  platform::SetInsertToggled(FALSE);
  EXPECT_EQ(handler_->IsInsertKeyOn(), 0);

  const platform::SystemTime before = platform::GetLocalTime();
  const PDE_DateTime now = handler_->GetLocalTime();
  EXPECT_EQ(now.wYear, before.wYear);
  EXPECT_EQ(now.wMonth, before.wMonth);
  EXPECT_EQ(now.wDayOfWeek, before.wDayOfWeek);
  EXPECT_LT(now.wMilliseconds, 1000);
}

TEST_F(SystemHandlerTest, FontNames) {
  struct Default {
    int32_t charset;
    const char* face;  // null: none
  } defaults[] = {{0, "Arial"},       {161, "Arial"},    {177, "Arial"},   {204, "Arial"},
                  {1, "Helvetica"},   {2, "Symbol"},     {128, "MS Gothic"}, {129, "Batang"},
                  {134, "SimSun"},    {136, "MingLiU"},  {238, "Tahoma"},  {222, nullptr},
                  {163, nullptr},     {130, nullptr}};
  for (const Default& d : defaults) {
    CFX_ByteString face = "unchanged";
    EXPECT_EQ(handler_->GetDefaultFontForCharset(face, d.charset), d.face ? 1 : 0) << d.charset;
    EXPECT_EQ(face, d.face ? d.face : "unchanged") << d.charset;
  }

  struct Suffix {
    const char* name;
    bool bold;
    bool italic;
    const char* result;
  } suffixes[] = {
      {"Helvetica", true, true, "Helvetica-BoldOblique"}, {"Arial", true, true, "Arial,BoldItalic"},
      {"Courier", false, true, "Courier-Oblique"},        {"Arial", false, true, "Arial,Italic"},
      {"Times-Roman", true, false, "Times-Roman-Bold"},   {"Arial", true, false, "Arial,Bold"},
      {"", true, true, ""},                               {"Arial", false, false, "Arial"},
  };
  for (const Suffix& s : suffixes) {
    CFX_ByteString name = s.name;
    handler_->AddStyleSuffix(name, s.bold, s.italic);
    EXPECT_EQ(name, s.result);
  }

  EXPECT_EQ(handler_->IsStandardFont("Times Roman"), 1);
  EXPECT_EQ(handler_->IsStandardFont("helvetica"), 0);  // case matters here
  EXPECT_EQ(handler_->IsStandardFont("Arial"), 0);

  struct FaceCharset {
    const char16_t* face;
    int32_t charset;
  } faces[] = {{u"Symbol", 2},
               {u"ZapfDingbats", 2},
               {u"Liberation Sans", 1},  // many charsets
               {u"Arial,Bold", 1},       // through the face table
               {u"No Such Face", 1}};
  for (const FaceCharset& f : faces) {
    int32_t charset = -5;
    EXPECT_EQ(handler_->GetFontFaceCharset(f.face, charset), 1);
    EXPECT_EQ(charset, f.charset) << CFX_WideString(f.face).UTF8Encode().c_str();
  }
}

int g_created = 0;
int g_destroyed = 0;
CPWL_FontMap* FakeCreate(IPDE_App*, CPDF_Document* pDoc) {
  ++g_created;
  return reinterpret_cast<CPWL_FontMap*>(pDoc);  // never dereferenced by the host
}
void FakeDestroy(CPWL_FontMap*) { ++g_destroyed; }

class FakeDocument : public IPDE_PEDocument {
 public:
  explicit FakeDocument(CPDF_Document* doc) : doc_(doc) {}
  CPDF_Document* GetPDFDocument() override { return doc_; }

 private:
  CPDF_Document* doc_;
};

TEST_F(SystemHandlerTest, FontMaps_OnePerDocumentFreedWithIt) {
  g_created = g_destroyed = 0;
  auto* docA = reinterpret_cast<CPDF_Document*>(0x1000);
  auto* docB = reinterpret_cast<CPDF_Document*>(0x2000);
  EXPECT_EQ(app_->GetFontMap(docA), nullptr);  // no factory installed
  SetFontMapFactory(&FakeCreate, &FakeDestroy);
  EXPECT_EQ(app_->GetFontMap(nullptr), nullptr);
  CPWL_FontMap* mapA = app_->GetFontMap(docA);
  ASSERT_NE(mapA, nullptr);
  EXPECT_EQ(app_->GetFontMap(docA), mapA);
  EXPECT_NE(app_->GetFontMap(docB), mapA);
  EXPECT_EQ(g_created, 2);

  // Closing a document frees its map; asking again makes a new one.
  FakeDocument pe(docA);
  app_->AddDocument(&pe);
  app_->RemoveDocument(&pe);
  EXPECT_EQ(g_destroyed, 1);
  app_->GetFontMap(docA);
  EXPECT_EQ(g_created, 3);
  app_->ReleaseFontMap(docB);
  app_->ReleaseFontMap(docB);
  EXPECT_EQ(g_destroyed, 2);
  // The rest go at shutdown.
  app_->ReleaseAll();
  EXPECT_EQ(g_destroyed, 3);
  SetFontMapFactory(nullptr, nullptr);
}

}  // namespace
