// The main frame's one file-opening road, its drops and its open command.

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QApplication>
#include <QMimeData>
#include <QUrl>

#include <unistd.h>

#include <fstream>

#include "api/IReader_AppEventHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "engine/core/CFX_WideStringArray.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/shell_routines.h"
#include "app/shell/tests/shell_test_env.h"
#include "testing/ScopedTempDir.h"

using fvtest::U8;
using fvtest::W;

namespace {

class FileRoad : public fvtest::ShellTest {
 protected:
  int Open(const std::string& path, int bQuiet = 0) {
    CPE_Document* pDoc = nullptr;
    return Frame()->OpenFileByExtension(W(path), &pDoc, bQuiet, 1, 0, 1);
  }
};

// Takes every dropped file, so that nothing else opens it.
// Records the drop offers it gets, in order, and takes those it is told to.
class TakeDrops : public IReader_AppEventHandler {
 public:
  int OnDropData(void* pDropData) override {
    const std::string path = U8(*static_cast<CFX_WideString*>(pDropData));
    calls.push_back("data " + path);
    return path == takeData;
  }
  int OnDropFiles(void* hDrop) override {
    calls.push_back("files " + std::to_string(static_cast<std::vector<CFX_WideString>*>(hDrop)->size()));
    return takeAll;
  }
  int OnDropFile(const CFX_WideString& path) override {
    calls.push_back("file " + U8(path));
    taken.push_back(U8(path));
    return takeFile;
  }
  std::vector<std::string> taken, calls;
  std::string takeData;
  int takeAll = 0, takeFile = 1;
};

// Records the lists of recent-file notices.
class RecentNotices : public IReader_AppEventHandler {
 public:
  void OnRecentFileListChanged(void* pList) override {
    auto* pFiles = static_cast<CFX_WideStringArray*>(pList);
    std::vector<std::string> files;
    for (int i = 0; i < pFiles->GetSize(); ++i)
      files.push_back(U8((*pFiles)[i]));
    lists.push_back(files);
  }
  std::vector<std::vector<std::string>> lists;
};

}  // namespace

TEST_F(FileRoad, OpensByExtensionAndBringsOpenFilesForward) {
  Start();
  const std::string upper = CopySample("UPPER.PDF");
  const std::string other = CopySample("other.pdf");
  const std::string noExtension = CopySample("plain");
  const std::string target = CopySample("target.pdf");
  const std::string link = dir_.Child("shortcut.lnk");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  const std::string doc = WriteFile("letter.doc", "words");
  struct Case {
    std::string path;
    int quiet;
    int result;
    std::vector<std::string> tabs;
    size_t messages;
  } cases[] = {
      {upper, 0, 1, {"UPPER.PDF"}, 0},
      {other, 0, 1, {"UPPER.PDF", "other.pdf"}, 0},
      {upper, 0, 2, {"UPPER.PDF", "other.pdf"}, 0},  // already open
      {noExtension, 0, 1, {"UPPER.PDF", "other.pdf", "plain"}, 0},  // PDF by content
      {link, 0, 1, {"UPPER.PDF", "other.pdf", "plain", "target.pdf"}, 0},
      {doc, 1, 0, {"UPPER.PDF", "other.pdf", "plain", "target.pdf"}, 0},  // quiet
      {doc, 0, 0, {"UPPER.PDF", "other.pdf", "plain", "target.pdf"}, 1},
      {"", 0, 0, {"UPPER.PDF", "other.pdf", "plain", "target.pdf"}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(c.path, c.quiet), c.result) << c.path;
    EXPECT_EQ(TabTitles(), c.tabs) << c.path;
    EXPECT_EQ(Messages().size(), c.messages) << c.path;
  }
  EXPECT_EQ(Messages().front(), "Cannot open file:\"" + doc + "\".");
  // The active tab is the one brought forward last.
  Open(upper);
  EXPECT_EQ(U8(Frame()->GetActiveChildFrame()->GetFrameText()), "UPPER.PDF");
  EXPECT_EQ(Frame()->windowTitle().toStdString(), "UPPER.PDF - Folivane");
}

TEST_F(FileRoad, DropsOpenFilesQuietlyAndOfferThemToHandlersFirst) {
  Start();
  const std::string a = CopySample("a.pdf");
  const std::string doc = WriteFile("letter.doc", "words");
  const std::string target = CopySample("target.pdf");
  const std::string link = dir_.Child("shortcut.lnk");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

  // A drop of file addresses onto the frame.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)),
                QUrl::fromLocalFile(QString::fromStdString(doc)),
                QUrl::fromLocalFile(QString::fromStdString(link))});
  // It comes through the frame's drop target: enter and move answer copy,
  // the drop opens the files.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Frame(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Frame(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"a.pdf", "target.pdf"}));
  // Data without files or text is refused when it enters.
  QMimeData picture;
  picture.setData(QStringLiteral("image/png"), QByteArray("x"));
  QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Frame(), &refused);
  EXPECT_FALSE(refused.isAccepted());
  EXPECT_TRUE(Messages().empty()) << "drops are quiet";

  // Dropped text is taken as a path.
  const std::string b = CopySample("b.pdf");
  EXPECT_TRUE(Frame()->OnDropText(W(b)));
  EXPECT_EQ(TabTitles().back(), "b.pdf");

  // A handler that takes drops gets them before the road.
  TakeDrops handler;
  app_->GetHost()->RegisterAppEventHandler(&handler);
  const std::string c = CopySample("c.pdf");
  Frame()->OnDropFiles({W(c)});
  EXPECT_EQ(handler.taken, std::vector<std::string>({c}));
  EXPECT_EQ(TabTitles().size(), 3u);

  // A whole file drop is offered first; a handler that takes it takes all.
  handler.calls.clear();
  handler.takeAll = 1;
  Frame()->OnDropFiles({W(c), W(a)});
  EXPECT_EQ(handler.calls, std::vector<std::string>({"files 2"}));
  // Files dropped on a panel bar are offered one by one only.
  handler.calls.clear();
  EXPECT_EQ(app_->GetHost()->DropFilesOnFrame({W(c), W(a)}), 1);
  EXPECT_EQ(handler.calls, std::vector<std::string>({"file " + c, "file " + a}));

  // A dragged drop offers each path as drop data before anything else; a
  // path taken there goes no further, the others go on to the file offer.
  handler.calls.clear();
  handler.takeData = c;
  handler.takeFile = 0;
  QMimeData dragged;
  dragged.setUrls({QUrl::fromLocalFile(QString::fromStdString(c)),
                   QUrl::fromLocalFile(QString::fromStdString(link))});
  EXPECT_TRUE(Frame()->OnDropData(&dragged));
  EXPECT_EQ(handler.calls, std::vector<std::string>({"data " + c, "data " + link, "file " + target}));
  EXPECT_EQ(TabTitles().size(), 3u) << "target.pdf was open already";
  app_->GetHost()->UnregisterAppEventHandler(&handler);
}

// A file name as PDF writes it becomes a Windows path; an XFDF file names its
// PDF only under an "xfdf" root.
TEST(FileRoadPaths, PdfFileNamesAndXfdfTargets) {
  const struct {
    const char16_t* name;
    const char16_t* path;
  } specs[] = {
      {u"/d/forms/tax.pdf", u"d:\\forms\\tax.pdf"},
      {u"/server/share/a.pdf", u"\\\\server\\share\\a.pdf"},
      {u"sub/a.pdf", u"sub\\a.pdf"},
      {u"mixed\\x/y.pdf", u"mixed/x\\y.pdf"},
      {u"", u""},
  };
  for (const auto& c : specs)
    EXPECT_EQ(U8(PdfFileSpecToPath(c.name)), U8(c.path)) << U8(c.name);
  fvtest::ScopedTempDir dir;
  const auto write = [&](const char* name, const char* xml) {
    std::ofstream(dir.Child(name)) << xml;
    return W(dir.Child(name));
  };
  EXPECT_EQ(U8(GetXfdfTargetPath(write("a.xfdf", "<xfdf><f href=\"/d/forms/tax.pdf\"/></xfdf>"))),
            "d:\\forms\\tax.pdf");
  EXPECT_EQ(U8(GetXfdfTargetPath(write("b.xml", "<other><f href=\"/d/x.pdf\"/></other>"))), "");
  const CFX_WideString fdf = write("c.fdf", "%FDF-1.2\n<xfdf/>");
  EXPECT_EQ(GetFormDataKind(fdf, nullptr), 0);
  CFX_WideString kind;
  EXPECT_EQ(GetFormDataKind(write("d.xdp", "<xdp/>"), &kind), 1);
  EXPECT_EQ(U8(kind), "xdp");
  EXPECT_EQ(IsPdfExtension(u"/a/b.Pdf"), 1);
  EXPECT_EQ(IsPdfExtension(u"/a.pdf/b"), 0);
  EXPECT_EQ(IsFdfExtension(u"x.FDF"), 1);
}

TEST_F(FileRoad, OpenCommandOpensEveryChosenFile) {
  Start();
  RecentNotices notices;
  app_->GetHost()->RegisterAppEventHandler(&notices);
  const std::string a = CopySample("a.pdf");
  const std::string b = CopySample("b.pdf");
  modal_.QueueOpenFiles({W(a), W(b)});
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_FILE_OPEN));
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"a.pdf", "b.pdf"}));
  ASSERT_EQ(modal_.FileDialogCalls().size(), 1u);
  EXPECT_TRUE(modal_.FileDialogCalls().front().multiSelect);
  // PDF and form-data files (texts 5435 and 5201), then what the file-type
  // handlers open: the export module's kinds are saved, not opened.
  EXPECT_EQ(U8(modal_.FileDialogCalls().front().filter),
            "PDF Files (*.pdf)|*.pdf;*.PDF|Form Data Files (*.fdf)|*.fdf;*.FDF|");
  EXPECT_EQ(U8(modal_.FileDialogCalls().front().defaultExt), "pdf");
  // The next open dialog starts in the folder the files came from.
  modal_.QueueOpenFiles({});
  Frame()->OnCommand(CMainFrame::ID_FILE_OPEN);
  ASSERT_EQ(modal_.FileDialogCalls().size(), 2u);
  EXPECT_EQ(U8(modal_.FileDialogCalls().back().initialDir), a.substr(0, a.rfind('/')));
  EXPECT_EQ(TabTitles().size(), 2u);
  // Each opened file is announced as a change of the recent files, with
  // the host's whole list (most recent first).
  EXPECT_EQ(notices.lists, std::vector<std::vector<std::string>>({{a}, {b, a}}));
  app_->GetHost()->UnregisterAppEventHandler(&notices);
  // Close takes the active tab away.
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_FILE_CLOSE));
  fvtest::RunEvents(1);
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"a.pdf"}));
}

TEST_F(FileRoad, CommandLineFilesOpenAndMissingOnesAreReported) {
  const std::string a = CopySample("a.pdf");
  const std::string spaced = CopySample("my file.pdf");
  Start({a, dir_.Child("missing.pdf"), dir_.Child("my"), "file.pdf"});
  // The path split at its blank is found through the whole command text
  // only when that text names one file; here it does not, so both pieces
  // are reported.
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"a.pdf"}));
  ASSERT_EQ(Messages().size(), 3u);
  EXPECT_EQ(Messages()[0], dir_.Child("missing.pdf") +
                               "\nFile not found.\nCheck if the file was moved, renamed, or deleted.");
  (void)spaced;
}

TEST_F(FileRoad, PathSplitAtABlankIsFoundThroughTheWholeCommandText) {
  const std::string spaced = CopySample("my file.pdf");
  Start({dir_.Child("my"), "file.pdf"});
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"my file.pdf"}));
  EXPECT_TRUE(Messages().empty());
}
