#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/IPDE_PanelHandler.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_TextFormatChangedNotify.h"
#include "api/IReader_AppEventHandler.h"
#include "api/IReader_CaptureHandler.h"
#include "api/IReader_DocEventHandler.h"
#include "api/IReader_MousePtHandler.h"
#include "api/IReader_POEventHandler.h"
#include "api/IReader_StartPageEventHandler.h"
#include "api/IReader_WndProvider.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/tests/core_test_env.h"

namespace {

std::vector<std::string> g_calls;

class RecordingAppHandler : public IReader_AppEventHandler {
 public:
  explicit RecordingAppHandler(std::string name, int answer = 0)
      : m_Name(std::move(name)), m_nAnswer(answer) {}
  void OnAppStarted() override { g_calls.push_back(m_Name); }
  void OnBeforeUIChange() override { g_calls.push_back(m_Name + ".ui"); }
  void OnAfterUIChange() override { g_calls.push_back(m_Name + ".ui"); }
  void OnUIChanged(PDE_Value) override { g_calls.push_back(m_Name + ".ui"); }
  int OnOpenFile(const CFX_WideString&) override { return Answer(); }
  int OnDropFile(const CFX_WideString&) override { return Answer(); }
  int OnDropData(void*) override { return Answer(); }
  void Release() override { g_calls.push_back(m_Name + ".release"); }

 private:
  int Answer() {
    g_calls.push_back(m_Name);
    return m_nAnswer;
  }
  std::string m_Name;
  int m_nAnswer;
};

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  fvtest::CoreTestEnv env_;
  CPE_AppImpl app_;
};

TEST_F(EventsTest, Broadcast_FollowsRegistrationOrderAndRepeatsDuplicates) {
  RecordingAppHandler a("A"), b("B");
  app_.RegisterAppEventHandler(&a);
  app_.RegisterAppEventHandler(&b);
  app_.RegisterAppEventHandler(&a);
  EXPECT_EQ(app_.RegisterAppEventHandler(nullptr), 1);
  app_.NotifyAppStarted();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "B", "A"}));

  // The later duplicate goes first, then the earlier one, then nothing.
  EXPECT_EQ(app_.UnregisterAppEventHandler(&a), 1);
  g_calls.clear();
  app_.NotifyAppStarted();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(app_.UnregisterAppEventHandler(&a), 1);
  EXPECT_EQ(app_.UnregisterAppEventHandler(&a), 0);
}

TEST_F(EventsTest, AnsweringWalk_EndsAtFirstNonZero) {
  struct Case {
    std::vector<int> answers;
    int result;
    std::vector<std::string> called;
  };
  const Case cases[] = {
      {{}, 0, {}},
      {{0, 1, 0}, 1, {"H0", "H1"}},
      {{0, 0, 0}, 0, {"H0", "H1", "H2"}},
      {{1, 1}, 1, {"H0"}},
  };
  for (const Case& c : cases) {
    CPE_AppImpl app;
    std::vector<std::unique_ptr<RecordingAppHandler>> handlers;
    for (size_t i = 0; i < c.answers.size(); ++i) {
      handlers.push_back(
          std::make_unique<RecordingAppHandler>("H" + std::to_string(i), c.answers[i]));
      app.RegisterAppEventHandler(handlers.back().get());
    }
    for (int kind = 0; kind < 3; ++kind) {
      g_calls.clear();
      int result = kind == 0   ? app.RaiseOpenFile(u"/x.pdf")
                   : kind == 1 ? app.RaiseDropFile(u"/x.pdf")
                               : app.NotifyDropData(nullptr);
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(g_calls, c.called);
    }
  }
}

TEST_F(EventsTest, RibbonOnlyEvents_AreNeverDelivered) {
  RecordingAppHandler a("A");
  app_.RegisterAppEventHandler(&a);
  app_.RaiseBeforeUIChange();
  app_.RaiseAfterUIChange();
  app_.RaiseUIChanged(1);
  EXPECT_TRUE(g_calls.empty());
}

// Unregisters itself, or another handler, when the event reaches it.
class UnregisteringHandler : public IReader_AppEventHandler {
 public:
  UnregisteringHandler(CPE_AppImpl* app, std::string name) : m_pApp(app), m_Name(std::move(name)) {}
  void OnAppStarted() override {
    g_calls.push_back(m_Name);
    if (m_pVictim)
      m_pApp->UnregisterAppEventHandler(m_pVictim);
  }
  IReader_AppEventHandler* m_pVictim = nullptr;

 private:
  CPE_AppImpl* m_pApp;
  std::string m_Name;
};

TEST_F(EventsTest, UnregisterDuringBroadcast_NeitherSkipsNorCallsRemoved) {
  UnregisteringHandler a(&app_, "A"), b(&app_, "B"), c(&app_, "C"), d(&app_, "D");
  a.m_pVictim = &a;  // removes itself
  b.m_pVictim = &c;  // removes a later handler
  for (auto* h : {&a, &b, &c, &d})
    app_.RegisterAppEventHandler(h);
  app_.NotifyAppStarted();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "B", "D"}));
  g_calls.clear();
  a.m_pVictim = b.m_pVictim = nullptr;
  app_.NotifyAppStarted();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"B", "D"}));
}

TEST_F(EventsTest, ReleaseAll_ReleasesDuplicateHandlerOnce) {
  RecordingAppHandler a("A"), b("B");
  app_.LoadModules();
  app_.RegisterAppEventHandler(&a);
  app_.RegisterAppEventHandler(&b);
  app_.RegisterAppEventHandler(&a);
  g_calls.clear();
  app_.ReleaseAll();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"B.release", "A.release"}));
  g_calls.clear();
  app_.NotifyAppStarted();
  EXPECT_TRUE(g_calls.empty());
}

class RecordingDocHandler : public IReader_DocEventHandler {
 public:
  RecordingDocHandler(std::string name, int saveExAnswer)
      : m_Name(std::move(name)), m_nSaveEx(saveExAnswer) {}
  void OnDocWillOpen(IPDE_PEDocument*) override { g_calls.push_back(m_Name + ".willOpen"); }
  int OnDocWillSaveEx(IPDE_PEDocument*, DWORD) override {
    g_calls.push_back(m_Name + ".saveEx");
    return m_nSaveEx;
  }
  void OnDocWillSave(IPDE_PEDocument*) override { g_calls.push_back(m_Name + ".save"); }
  int OnDocQueryClose(IPDE_PEDocument*, int*) override {
    g_calls.push_back(m_Name + ".query");
    return 0;
  }

 private:
  std::string m_Name;
  int m_nSaveEx;
};

TEST_F(EventsTest, DocumentEvents_SaveSparesWillSaveAndNullDocumentSkips) {
  RecordingDocHandler x("X", 1), y("Y", 0);
  app_.RegisterDocEventHandler(&x);
  app_.RegisterDocEventHandler(&y);
  IPDE_PEDocument doc;
  app_.RaiseDocWillSave(&doc, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"X.saveEx", "Y.saveEx", "Y.save"}));

  g_calls.clear();
  app_.RaiseDocWillOpen(nullptr);
  int cancel = 0;
  EXPECT_EQ(app_.RaiseDocQueryClose(nullptr, &cancel), 0);
  EXPECT_TRUE(g_calls.empty());
  app_.RaiseDocWillOpen(&doc);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"X.willOpen", "Y.willOpen"}));
}

TEST_F(EventsTest, POUnregister_AnswersOneEvenWhenAbsent) {
  IReader_POEventHandler po;
  EXPECT_EQ(app_.UnregisterPOEventHandler(&po), 1);
  EXPECT_EQ(app_.RegisterPOEventHandler(&po), 1);
  EXPECT_EQ(app_.UnregisterPOEventHandler(&po), 1);
}

TEST_F(EventsTest, Registration_RefusalsAndUniqueListeners) {
  EXPECT_EQ(app_.RegisterMousePtHandler(nullptr), 0);
  EXPECT_EQ(app_.AddExtensionHandler(nullptr), 0);
  auto* ribbon = reinterpret_cast<CReader_RibbonHandler*>(&g_calls);
  EXPECT_EQ(app_.AddUniqueListener(ribbon), 1);
  EXPECT_EQ(app_.AddUniqueListener(ribbon), 1);

  struct Notify : IPDE_TextFormatChangedNotify {
    void OnTextFormatChanged() override { g_calls.push_back("format"); }
  } notify;
  app_.NotifyTextFormatChanged();
  app_.RegisterTextFormatNotify(&notify);
  app_.RegisterTextFormatNotify(&notify);
  app_.NotifyTextFormatChanged();
  EXPECT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(app_.GetTextFormatNotify(-1), nullptr);
  EXPECT_EQ(app_.GetTextFormatNotify(2), nullptr);
}

class NamedPanel : public IPDE_PanelHandler {
 public:
  explicit NamedPanel(const char* name) : m_Name(name) {}
  CFX_ByteString GetName() override { return m_Name; }
  void Init(IPDE_App* pApp) override { m_pApp = pApp; }
  IPDE_App* m_pApp = nullptr;

 private:
  CFX_ByteString m_Name;
};

TEST_F(EventsTest, Panels_GetConsecutiveCommandIds) {
  NamedPanel a("Bookmarks"), b("Pages"), c("Layers");
  for (auto* p : {&a, &b, &c})
    app_.RegisterPanelHandler(p);
  EXPECT_EQ(a.m_pApp, &app_);
  EXPECT_EQ(app_.GetPanelHandlerById(45401), &a);
  EXPECT_EQ(app_.GetPanelHandlerById(45403), &c);
  EXPECT_EQ(app_.GetPanelHandlerById(45404), nullptr);
  EXPECT_EQ(app_.GetPanelHandler("Pages"), &b);
  EXPECT_EQ(app_.GetPanelHandler("pages"), nullptr);
}

TEST_F(EventsTest, Panels_CommandNamesFindTheRegisteredPanels) {
  NamedPanel bookmark("Bookmark"), pages("Pages");
  for (auto* p : {&bookmark, &pages})
    app_.RegisterPanelHandler(p);
  const struct {
    const char* asked;
    IPDE_PanelHandler* found;
  } cases[] = {{"ShowHideBookmarks", &bookmark}, {"ShowHideThumbnails", &pages}, {"Bookmark", &bookmark},
               {"bookmark", nullptr}, {"ShowHideOptCont", nullptr}, {"ShowHideFileAttachment", nullptr}};
  for (const auto& c : cases)
    EXPECT_EQ(app_.GetPanelHandler(c.asked), c.found) << c.asked;
}

class NamedSelection : public IPDE_SelectionHandler {
 public:
  CFX_ByteString& GetType(CFX_ByteString& type) override {
    type = "Annotation";
    return type;
  }
};
class NamedCapture : public IReader_CaptureHandler {
 public:
  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = "BaseAnnotCapture";
    return name;
  }
};

TEST_F(EventsTest, Lookups_SelectionTakesLaterCaptureTakesEarlier) {
  NamedSelection s1, s2;
  NamedCapture c1, c2;
  app_.RegisterSelectionHandler(&s1);
  app_.RegisterSelectionHandler(&s2);
  app_.RegisterCaptureHandler(&c1);
  app_.RegisterCaptureHandler(&c2);
  EXPECT_EQ(app_.GetSelectionHandler("Annotation"), &s2);
  EXPECT_EQ(app_.GetCaptureHandler("BaseAnnotCapture"), &c1);
  EXPECT_EQ(app_.GetSelectionHandler("annotation"), nullptr);
}

TEST_F(EventsTest, StateHandlers_SilentInBrowserMode) {
  struct State : IReader_StartPageEventHandler {
    void OnNotifyFirst() override { g_calls.push_back("first"); }
    void OnNotifySecond() override { g_calls.push_back("second"); }
  } state;
  app_.RegisterStateHandler(&state);
  app_.SetBrowserMode(1);
  app_.NotifyStateHandlersFirst();
  EXPECT_TRUE(g_calls.empty());
  app_.SetBrowserMode(0);
  app_.NotifyStateHandlersFirst();
  app_.NotifyStateHandlersSecond();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "second"}));
}

int g_deleted = 0;
class CountedProvider : public IReader_WndProvider {
 public:
  ~CountedProvider() override { ++g_deleted; }
  CFX_ByteString GetName() override { return "Provider"; }
};

TEST_F(EventsTest, WndProvider_RegisteredTwiceIsDeletedOnce) {
  g_deleted = 0;
  {
    CPE_AppImpl app;
    auto* twice = new CountedProvider;
    app.RegisterWndProvider(twice);
    app.RegisterWndProvider(twice);
    EXPECT_EQ(app.FindWndProvider("Provider"), twice);
    EXPECT_EQ(app.UnregisterWndProvider(twice), 1);
    EXPECT_EQ(g_deleted, 0);  // still registered once
    CountedProvider never;
    EXPECT_EQ(app.UnregisterWndProvider(&never), 0);
    app.RegisterWndProvider(new CountedProvider);
  }
  EXPECT_EQ(g_deleted, 2 + 1);  // the two owned ones, and `never` at scope end
}

std::vector<std::string> g_deletedNames;
class NamedProvider : public IReader_WndProvider {
 public:
  explicit NamedProvider(const char* name) : m_Name(name) {}
  ~NamedProvider() override { g_deletedNames.push_back(m_Name); }
  CFX_ByteString GetName() override { return m_Name.c_str(); }

 private:
  std::string m_Name;
};

TEST_F(EventsTest, WndProvider_TheHostDeletesItsProvidersFirstToLast) {
  g_deletedNames.clear();
  {
    CPE_AppImpl app;
    auto* pFirst = new NamedProvider("first");
    app.RegisterWndProvider(pFirst);
    app.RegisterWndProvider(new NamedProvider("second"));
    app.RegisterWndProvider(pFirst);
    app.RegisterWndProvider(new NamedProvider("third"));
    // The lookup goes from the last registered: the later entry of "first".
    EXPECT_EQ(app.FindWndProvider("first"), pFirst);
  }
  EXPECT_EQ(g_deletedNames, (std::vector<std::string>{"first", "second", "third"}));
}

}  // namespace
