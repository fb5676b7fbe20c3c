// The host's documents and frames: the open-document list and the active
// document, the current frame while an embedded document is active in
// place, and the two roads by which modules open files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QWidget>

#include <string>
#include <tuple>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/tests/core_test_env.h"
#include "platform/ui/window_functions.h"

namespace {

// An open document of the list that may be embedded.
class ListedDocument : public IPDE_PEDocument {
 public:
  explicit ListedDocument(int bEmbedded = 0) : m_bEmbedded(bEmbedded) {}
  int IsEmbedded() override { return m_bEmbedded; }
  int m_bEmbedded;
};

class HostDocumentsTest : public ::testing::Test {
 protected:
  fvtest::CoreTestEnv env_;
  CPE_AppImpl app_;
};

}  // namespace

TEST_F(HostDocumentsTest, TheActiveDocumentNeedNotBeOpenAndTheListAnswersOnlyForOpenOnes) {
  ListedDocument first, second, stray;
  app_.AddDocument(&first);
  app_.AddDocument(&second);
  // Not open: 0, yet it is the active document now.
  EXPECT_EQ(app_.ActivateDocument(&stray), 0);
  EXPECT_EQ(app_.GetActiveDocument(), &stray);
  EXPECT_EQ(app_.ActivateDocument(nullptr), 0);
  EXPECT_EQ(app_.GetActiveDocument(), &stray);
  EXPECT_EQ(app_.CountDocuments(), 2);
  EXPECT_EQ(app_.GetDocument(1), &second);
  EXPECT_EQ(app_.GetDocument(2), nullptr);
  EXPECT_EQ(app_.IsDocumentOpen(&stray), 0);
  EXPECT_EQ(app_.IsDocumentOpen(nullptr), 0);
  app_.RemoveDocument(&stray);  // absent: nothing changes
  app_.RemoveDocument(&first);
  EXPECT_EQ(app_.CountDocuments(), 1);
  EXPECT_EQ(app_.GetDocument(0), &second);
  EXPECT_EQ(app_.HasXFAForm(nullptr), 0);
  app_.RemoveDocument(&second);
}

// While an open embedded document is active and an in-place frame is set,
// that frame is the current one: the window handles are its, it gives the
// document, and no new document opens. Otherwise the main frame is.
TEST_F(HostDocumentsTest, AnEmbeddedDocumentActiveInPlaceMakesItsFrameTheCurrentOne) {
  QWidget mainWindow, inPlaceWindow, otherWindow;
  const HWND hMain = platform::WindowFromWidget(&mainWindow);
  const HWND hInPlace = platform::WindowFromWidget(&inPlaceWindow);
  app_.SetMainHWnd(hMain);
  int made = 0;
  CPE_AppImpl::ShellHooks hooks;
  ListedDocument blank;
  hooks.openNew = [&](float, float) -> IPDE_PEDocument* {
    ++made;
    return &blank;
  };
  app_.SetShellHooks(hooks);
  ListedDocument embedded(1), plain;
  app_.AddDocument(&embedded);
  app_.AddDocument(&plain);
  const struct {
    const char* name;
    IPDE_PEDocument* active;
    HWND inPlace;
    int inPlaceActive;
    HWND current;
  } cases[] = {
      {"embedded, in place", &embedded, hInPlace, 1, hInPlace},
      {"embedded, no in-place frame", &embedded, nullptr, 0, hMain},
      {"not embedded", &plain, hInPlace, 0, hMain},
      {"no active document", nullptr, hInPlace, 0, hMain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app_.SetActiveDocument(c.active);
    app_.SetInPlaceFrame(c.inPlace);
    EXPECT_EQ(app_.IsInPlaceActive(), c.inPlaceActive);
    EXPECT_EQ(app_.GetMainHWnd(), c.current);
    EXPECT_EQ(app_.GetOwnerHWnd(), c.current);
    EXPECT_EQ(app_.GetDocumentByFrame(hMain), c.active);
    EXPECT_EQ(app_.GetDocumentByFrame(hInPlace), c.inPlace && c.active == &embedded ? c.active : nullptr);
    EXPECT_EQ(app_.GetDocumentByFrame(platform::WindowFromWidget(&otherWindow)), nullptr);
    const int before = made;
    EXPECT_EQ(app_.OpenNewDocument(200, 300), c.inPlaceActive ? nullptr : &blank);
    EXPECT_EQ(made, before + (c.inPlaceActive ? 0 : 1));
  }
  app_.SetInPlaceFrame(nullptr);
  app_.SetActiveDocument(nullptr);
  app_.RemoveDocument(&embedded);
  app_.RemoveDocument(&plain);
}

// OpenFile hands the main frame's open routine the full path, the open
// flag and both values; a password waits for that opening. OpenDocumentFile
// hands the application's routine the path and the name to show.
TEST_F(HostDocumentsTest, OpenRequestsReachTheShellWithWhatTheyAreGiven) {
  struct Call {
    std::string path;
    int flag;
    PDE_Value a, b;
    bool password;
  };
  std::vector<Call> calls;
  std::vector<std::pair<std::string, std::string>> shown;
  ListedDocument opened;
  CPE_AppImpl::ShellHooks hooks;
  hooks.openPath = [&](const CFX_WideString& path, int flag, PDE_Value a, PDE_Value b) -> IPDE_PEDocument* {
    calls.push_back({path.UTF8Encode().c_str(), flag, a, b, app_.HasPendingOpenPassword() != 0});
    app_.WipePendingOpenPassword();
    return &opened;
  };
  hooks.openDocumentFile = [&](const CFX_WideString& path, const CFX_WideString& name) -> IPDE_PEDocument* {
    shown.emplace_back(path.UTF8Encode().c_str(), name.UTF8Encode().c_str());
    return &opened;
  };
  app_.SetShellHooks(hooks);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  EXPECT_EQ(app_.OpenFile(u"docs/a.pdf", 1, 7, u"secret", 1), &opened);
  EXPECT_EQ(app_.OpenFile(u"/abs/b.pdf", 0, 0, CFX_WideString(), 0), &opened);
  EXPECT_EQ(app_.OpenFile(CFX_WideString(), 1, 1, u"secret", 1), nullptr);
  EXPECT_EQ(app_.HasPendingOpenPassword(), 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].path, std::string(cwd) + "/docs/a.pdf");
  EXPECT_EQ(std::make_tuple(calls[0].flag, calls[0].a, calls[0].b, calls[0].password),
            std::make_tuple(1, PDE_Value(7), PDE_Value(1), true));
  EXPECT_EQ(calls[1].path, "/abs/b.pdf");
  EXPECT_EQ(std::make_tuple(calls[1].flag, calls[1].a, calls[1].b, calls[1].password),
            std::make_tuple(0, PDE_Value(0), PDE_Value(0), false));

  EXPECT_EQ(app_.OpenDocumentFile(u"/tmp/out/1.pdf", u"minutes"), &opened);
  EXPECT_EQ(app_.OpenDocumentFile(CFX_WideString(), u"minutes"), nullptr);
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"/tmp/out/1.pdf", "minutes"}}));
}
