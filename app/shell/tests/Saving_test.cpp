// Saving documents as a user does it: Save, Save As and Save As a Copy from
// the File menu, the question before closing, and the faults a save must
// survive (a write failing half-way, a cancel, a read-only target).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/core/CPE_DocumentImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/page_commands.h"
#include "api/IInner_ContentProvider.h"
#include "api/IPDE_PreSaveProcessor.h"
#include "api/IOwnerFileTypeHandler.h"
#include "api/IPDE_OCRConverter.h"
#include "api/IPDE_PDViewer.h"
#include "api/IReader_CommandLineMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/url_services.h"
#include "api/IReader_DocEventHandler.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/needs.h"
#include "testing/pdf_bytes.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"
#include "app/core/document_writer.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include <filesystem>

using fvtest::U8;
using fvtest::W;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Run(const std::string& command, int* status = nullptr) {
  std::string out;
  if (FILE* p = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), p)) > 0)
      out.append(buffer, n);
    const int rc = ::pclose(p);
    if (status)
      *status = rc;
  }
  return out;
}

bool QpdfClean(const std::string& path) {
  int status = -1;
  const std::string out = Run("qpdf --check '" + path + "'", &status);
  if (status != 0)
    ADD_FAILURE() << path << ": " << out;
  return status == 0;
}

std::string InfoEntry(const std::string& path, const std::string& key) {
  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != 0 || !parser.GetDocument() || !parser.GetDocument()->GetInfo())
    return "<unreadable>";
  return parser.GetDocument()->GetInfo()->GetString(key).c_str();
}

// Names of the files in a folder (to see that no partial file stays).
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::istringstream lines(Run("ls -A '" + folder + "'"));
  for (std::string line; std::getline(lines, line);)
    names.push_back(line);
  return names;
}

// A module's source of document bytes that takes them back on saving: it
// claims the paths with its own extension.
class SavingSource : public IInner_ContentProvider {
 public:
  SavingSource(std::string bytes, std::u16string extension, int bCanSave, int bCanStream)
      : bytes_(std::move(bytes)), extension_(std::move(extension)), canSave_(bCanSave), canStream_(bCanStream) {}
  int Claim(IPDE_PEDocument*, const CFX_WideString& path, PDE_Value) override {
    return path.Right(3) == extension_.c_str();
  }
  int GetSize(IPDE_PEDocument*, FX_FILESIZE* pSize) override {
    *pSize = static_cast<FX_FILESIZE>(bytes_.size());
    return 1;
  }
  int ReadBlock(IPDE_PEDocument*, void* buffer, FX_FILESIZE offset, size_t size) override {
    if (offset < 0 || static_cast<size_t>(offset) + size > bytes_.size())
      return 0;
    std::memcpy(buffer, bytes_.data() + offset, size);
    return 1;
  }
  int WriteBytes(IPDE_PEDocument*, const void* data, size_t size, const CFX_WideString& path) override {
    received.append(static_cast<const char*>(data), size);
    targets.push_back(U8(path));
    return 1;
  }
  int CanStream(IPDE_PEDocument*, const CFX_WideString&) override { return canStream_; }
  void EndWriting(IPDE_PEDocument*, const CFX_WideString&, int bSuccess) override { ends.push_back(bSuccess); }
  int OnSaved(IPDE_PEDocument*) override { return ++saved, 1; }
  int CanSave(IPDE_PEDocument*) override { return canSave_; }

  std::string received;
  std::vector<std::string> targets;
  std::vector<int> ends;
  int saved = 0;

 private:
  std::string bytes_;
  std::u16string extension_;
  int canSave_;
  int canStream_;
};

class Saving : public fvtest::ShellTest {
 protected:
  void TearDown() override {
    CPE_Document::SetSaveTestHooks({});
    fvtest::ShellTest::TearDown();
  }
  // Opens a sample and changes its Info dictionary in memory.
  CPE_Document* OpenChanged(const std::string& path, const char* subject) {
    CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
    if (!pDoc)
      return nullptr;
    pDoc->GetEngineDocument()->GetInfo()->SetAtString("Subject", CFX_ByteString(subject));
    pDoc->GetDocumentImpl()->SetModified();
    return pDoc;
  }
  std::string Folder() const { return dir_.path(); }
};

TEST_F(Saving, SaveWritesTheChangeOverTheOwnFileAndClearsTheModifiedState) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  const std::string path = CopySample("report.pdf");
  CPE_Document* pDoc = OpenChanged(path, "first");
  ASSERT_NE(pDoc, nullptr);
  ASSERT_TRUE(pDoc->GetDocumentImpl()->IsModified());
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_FALSE(pDoc->GetDocumentImpl()->IsModified());
  EXPECT_TRUE(QpdfClean(path));
  EXPECT_EQ(InfoEntry(path, "Subject"), "first");
  EXPECT_EQ(InfoEntry(path, "ModDate").substr(0, 2), "D:");
  // Pages never shown before still come from the document after the save,
  // and a second save over the same file is still a sound file.
  pDoc->GetEngineDocument()->GetInfo()->SetAtString("Subject", CFX_ByteString("second"));
  pDoc->GetDocumentImpl()->SetModified();
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_TRUE(QpdfClean(path));
  EXPECT_EQ(InfoEntry(path, "Subject"), "second");
  EXPECT_EQ(pDoc->GetEngineDocument()->GetPageCount(), 3);
  // No temporary file is left beside the target.
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{"report.pdf"});
}

// Save of a document a content source supplies hands the written file back
// to the source, all at once or piece by piece; a source that does not take
// saves leaves the document modified. No file of the document's name is
// written.
TEST_F(Saving, ADocumentOfAContentSourceIsSavedBackToTheSource) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  const struct {
    const char16_t* extension;
    int canSave, canStream;
  } cases[] = {{u".s1", 1, 0}, {u".s2", 1, 1}, {u".s0", 0, 0}};
  const std::string sample = ReadAll(fvtest::SourceDir() + "/samples/welcome.pdf");
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.extension));
    auto* pSource = new SavingSource(sample, c.extension, c.canSave, c.canStream);
    app_->GetHost()->AddExtensionHandler(pSource);
    const std::string placeholder = Folder() + "/virtual" + U8(c.extension);
    std::ofstream(placeholder).close();
    CPE_Document* pDoc = OpenChanged(placeholder, "back to the source");
    ASSERT_NE(pDoc, nullptr);
    Frame()->OnCommand(57603);
    EXPECT_EQ(ReadAll(placeholder), "");
    if (!c.canSave) {
      EXPECT_TRUE(pDoc->GetDocumentImpl()->IsModified());
      EXPECT_TRUE(pSource->received.empty());
      EXPECT_EQ(pSource->saved, 0);
      continue;
    }
    EXPECT_FALSE(pDoc->GetDocumentImpl()->IsModified());
    const std::string written = Folder() + "/written.pdf";
    std::ofstream(written, std::ios::binary) << pSource->received;
    EXPECT_TRUE(QpdfClean(written));
    EXPECT_EQ(InfoEntry(written, "Subject"), "back to the source");
    EXPECT_EQ(pSource->ends, c.canStream ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_EQ(pSource->saved, 1);
    ASSERT_FALSE(pSource->targets.empty());
    EXPECT_EQ(pSource->targets.front(), placeholder);
  }
}

TEST_F(Saving, SaveAsMovesTheDocumentAndACopyNeverDoes) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  const std::string original = CopySample("report.pdf");
  CPE_Document* pDoc = OpenChanged(original, "copy-then-save");
  ASSERT_NE(pDoc, nullptr);
  const std::string copy = Folder() + "/copy.pdf";
  modal_.QueueSaveFile(W(copy));
  EXPECT_TRUE(Frame()->OnCommand(3271));
  EXPECT_TRUE(QpdfClean(copy));
  EXPECT_EQ(InfoEntry(copy, "Subject"), "copy-then-save");
  // The copy leaves the document on its file, still modified; Save then
  // writes the original and the copy stays as written.
  EXPECT_TRUE(pDoc->GetDocumentImpl()->IsModified());
  EXPECT_EQ(U8(pDoc->GetPathString()), original);
  const std::string copyBytes = ReadAll(copy);
  pDoc->GetEngineDocument()->GetInfo()->SetAtString("Subject", CFX_ByteString("saved"));
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_EQ(InfoEntry(original, "Subject"), "saved");
  EXPECT_EQ(ReadAll(copy), copyBytes);

  // Save As moves the document to the new file: title, path and Save.
  const std::string moved = Folder() + "/moved.pdf";
  modal_.QueueSaveFile(W(moved));
  EXPECT_TRUE(Frame()->OnCommand(3160));
  EXPECT_TRUE(QpdfClean(moved));
  EXPECT_EQ(U8(pDoc->GetPathString()), moved);
  EXPECT_EQ(U8(pDoc->GetTitle()), "moved.pdf");
  pDoc->GetEngineDocument()->GetInfo()->SetAtString("Subject", CFX_ByteString("after move"));
  pDoc->GetDocumentImpl()->SetModified();
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_EQ(InfoEntry(moved, "Subject"), "after move");
  EXPECT_EQ(InfoEntry(original, "Subject"), "saved");
}

TEST_F(Saving, ANameTypedWithoutThePdfExtensionGetsIt) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  const std::string original = CopySample("report.pdf");
  CPE_Document* pDoc = OpenChanged(original, "named");
  ASSERT_NE(pDoc, nullptr);
  // Save a Copy (3271) and Save As (3160); a name already ending in ".PDF"
  // is kept as typed.
  const struct {
    UINT command;
    const char* typed;
    const char* written;
  } rows[] = {{3271, "/copy.v2", "/copy.v2.pdf"}, {3271, "/Upper.PDF", "/Upper.PDF"},
              {3160, "/report.v2", "/report.v2.pdf"}};
  for (const auto& row : rows) {
    modal_.QueueSaveFile(W(Folder() + row.typed));
    EXPECT_TRUE(Frame()->OnCommand(row.command)) << row.typed;
    EXPECT_TRUE(QpdfClean(Folder() + row.written)) << row.typed;
  }
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/copy.v2"));
  EXPECT_EQ(U8(pDoc->GetPathString()), Folder() + "/report.v2.pdf");
}

// The title says "(SECURED)" as the file on disk is: security removed or
// applied shows once it is saved, not before.
TEST_F(Saving, TheTitleFollowsTheSecurityTheSaveWrote) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  Start();
  const std::string plain = CopySample("plain.pdf");
  const std::string locked = Folder() + "/locked.pdf";
  ASSERT_EQ(fvtest::RunTool({"qpdf", "--encrypt", "", "owner-pw", "256", "--", plain, locked}).status, 0);
  const auto encrypted = [](const std::string& path) {
    const std::string info = fvtest::RunTool({"pdfinfo", path}).output;
    return info.find("Encrypted:       yes") != std::string::npos;
  };
  CPE_Document* pLocked = OpenChanged(locked, "unlocked");
  ASSERT_NE(pLocked, nullptr);
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"locked.pdf (SECURED) *"}));
  pLocked->GetWriter()->RemoveSecurity();
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"locked.pdf (SECURED) *"}));
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_FALSE(encrypted(locked));
  EXPECT_EQ(InfoEntry(locked, "Subject"), "unlocked");
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"locked.pdf"}));
  // A later save keeps it so.
  pLocked->GetDocumentImpl()->SetModified();
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"locked.pdf"}));

  // The other way: security applied to a plain file.
  CPE_Document* pPlain = OpenChanged(plain, "locked now");
  ASSERT_NE(pPlain, nullptr);
  ASSERT_TRUE(pPlain->GetWriter()->SetStandardSecurity(FPDFCREATE_SECURITY_AES_256, CFX_ByteString(),
                                                        CFX_ByteString("owner-pw"), 0xFFFFFFFC));
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_TRUE(encrypted(plain));
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"locked.pdf", "plain.pdf (SECURED)"}));
}

TEST_F(Saving, FileDialogsStartAtTheDocumentWithANameMadeFromIt) {
  Start();
  const std::string path = CopySample("docs/report.pdf");
  ASSERT_NE(app_->OpenDocumentFile(W(path)), nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  pView->GotoPage(1);
  ASSERT_TRUE(fvtest::WaitFor([&] { return pView->GetCurrentPage() == 1; }));
  // Each dialog is cancelled; what it started with is what the user saw.
  struct Step {
    UINT command;
    const char* name;
    const char* filter;  // null: not looked at here
  } steps[] = {{3160, "report.pdf", nullptr},
               {3271, "report.pdf", "PDF Files(*.pdf)|*.pdf|All Files(*.*)|*.*|"},
               {ID_PAGES_EXTRACT, "report (page 2).pdf", nullptr}};
  for (const Step& step : steps) {
    const size_t before = modal_.FileDialogCalls().size();
    EXPECT_TRUE(Frame()->OnCommand(step.command));
    ASSERT_EQ(modal_.FileDialogCalls().size(), before + 1) << step.command;
    EXPECT_EQ(U8(modal_.FileDialogCalls().back().initialDir), Folder() + "/docs") << step.command;
    EXPECT_EQ(U8(modal_.FileDialogCalls().back().initialName), step.name) << step.command;
    if (step.filter) EXPECT_EQ(U8(modal_.FileDialogCalls().back().filter), step.filter) << step.command;
  }
}

TEST_F(Saving, AFailedWriteLeavesTheTargetAndTheModifiedState) {
  Start();
  const std::string path = CopySample("report.pdf");
  const std::string before = ReadAll(path);
  CPE_Document* pDoc = OpenChanged(path, "lost?");
  ASSERT_NE(pDoc, nullptr);
  struct Case {
    const char* name;
    size_t failAfter;
    bool cancel;
    bool messageExpected;
  } cases[] = {{"write fails half-way", 200, false, true}, {"cancel from the progress", 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPE_Document::SaveTestHooks hooks;
    hooks.failAfterBytes = c.failAfter;
    hooks.clock = [t = uint64_t(0)]() mutable { return t += 100; };  // pause at every check
    if (c.cancel)
      hooks.step = [](int) { return false; };
    CPE_Document::SetSaveTestHooks(hooks);
    const size_t messages = Messages().size();
    EXPECT_TRUE(Frame()->OnCommand(57603));
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_TRUE(pDoc->GetDocumentImpl()->IsModified());
    EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{"report.pdf"});
    const std::vector<std::string> shown = Messages();
    if (c.messageExpected) {
      ASSERT_EQ(shown.size(), messages + 1);
      EXPECT_EQ(shown.back(), "Failed to save document.");
    } else {
      EXPECT_EQ(shown.size(), messages);
    }
  }
  // With the faults gone the same document saves.
  CPE_Document::SetSaveTestHooks({});
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_EQ(InfoEntry(path, "Subject"), "lost?");
}

TEST_F(Saving, AReadOnlyTargetIsRefusedAndTheDocumentKeepsItsFile) {
  Start();
  const std::string path = CopySample("report.pdf");
  const std::string before = ReadAll(path);
  CPE_Document* pDoc = OpenChanged(path, "refused");
  ASSERT_NE(pDoc, nullptr);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // 5040 (the user goes on), then the Save As dialog, which the user cancels.
  modal_.QueueMessageBoxAnswer(IDOK);
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(pDoc->GetDocumentImpl()->IsModified());
  EXPECT_EQ(U8(pDoc->GetPathString()), path);
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back().substr(0, 35), "The document could not be saved. \nT");
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{"report.pdf"});
  // Choosing another name in the dialog saves there and moves the document.
  const std::string other = Folder() + "/other.pdf";
  modal_.QueueMessageBoxAnswer(IDOK);
  modal_.QueueSaveFile(W(other));
  EXPECT_TRUE(Frame()->OnCommand(57603));
  ASSERT_FALSE(modal_.FileDialogCalls().empty());
  EXPECT_EQ(U8(modal_.FileDialogCalls().back().filter), "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*|");
  EXPECT_EQ(InfoEntry(other, "Subject"), "refused");
  EXPECT_EQ(U8(pDoc->GetPathString()), other);
  EXPECT_FALSE(pDoc->GetDocumentImpl()->IsModified());
  EXPECT_EQ(ReadAll(path), before);
}

TEST_F(Saving, ClosingAModifiedDocumentAsksFirst) {
  Start();
  const std::string path = CopySample("report.pdf");
  const std::string before = ReadAll(path);
  struct Case {
    int answer;
    bool closed;
    bool saved;
  } cases[] = {{IDCANCEL, false, false}, {IDNO, true, false}, {IDYES, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    CPE_Document* pDoc = OpenChanged(path, "asked");
    ASSERT_NE(pDoc, nullptr);
    modal_.QueueMessageBoxAnswer(c.answer);
    Frame()->OnCommand(CMainFrame::ID_FILE_CLOSE);
    fvtest::RunEvents(20);
    EXPECT_EQ(Messages().back(), "Do you want to save changes to 'report.pdf' before closing?");
    EXPECT_EQ(TabTitles().empty(), c.closed);
    EXPECT_EQ(InfoEntry(path, "Subject"), c.saved ? "asked" : InfoEntry(path, "Subject"));
    if (!c.saved) {
      EXPECT_EQ(ReadAll(path), before);
    }
    if (!c.closed) {
      pDoc->GetDocumentImpl()->ClearModified();
      Frame()->OnCommand(CMainFrame::ID_FILE_CLOSE);
      fvtest::RunEvents(20);
    }
  }
}

}  // namespace

// Where a window starts: open parameters of the command line, and the
// reload in place after a module's save over the file.
namespace {

class OpenPlaces : public fvtest::ShellTest {
 protected:
  CPE_Preview* ActivePreview() {
    CPE_View* pView = Frame()->GetActiveView();
    CPE_Preview* pPreview = pView ? pView->GetPreview() : nullptr;
    if (pPreview)
      pPreview->FinishRendering();
    return pPreview;
  }
};

TEST_F(OpenPlaces, OpenParametersApplyOnceAndAMalformedOneStopsThem) {
  struct Case {
    std::vector<std::string> values;
    int page;
    double zoom;  // 0: not checked
  } cases[] = {
      {{"page=0"}, 0, 0},          {{"page=-3"}, 0, 0},           {{"page=1"}, 0, 0},
      {{"page=3"}, 2, 0},          {{"page=999"}, 0, 0},          {{"zoom=150"}, 0, 1.5},
      {{"page=2", "=1", "page=3"}, 1, 0},  // stops at the empty name
      {{"page=2", "zoom=", "page=3"}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.back());
    const std::string path = CopySample("params.pdf");
    std::vector<std::string> args = {"-A"};
    args.insert(args.end(), c.values.begin(), c.values.end());
    args.push_back(path);
    Start(args);
    CPE_Preview* pPreview = ActivePreview();
    ASSERT_NE(pPreview, nullptr);
    EXPECT_EQ(pPreview->GetCurrentPage(), c.page);
    if (c.zoom > 0) {
      EXPECT_NEAR(pPreview->GetViewer()->GetZoom(), c.zoom, 1e-6);
    }
    // The switches are emptied: a later reader sees none.
    EXPECT_FALSE(app_->GetHost()->GetCommandLineMgr()->HasSwitch(u"A"));
    app_.reset();
    fvtest::RunEvents(1);
  }
  // A zoom that is no number asks for the smallest zoom.
  Start({"-A", "zoom=abc", CopySample("params.pdf")});
  CPE_Preview* pPreview = ActivePreview();
  ASSERT_NE(pPreview, nullptr);
  EXPECT_NEAR(pPreview->GetViewer()->GetZoom(), 0.0833, 1e-3);
}

int g_CallbackCalls = 0;
int CountingCallback(IPDE_PEDocument*, const CFX_WideString&) { return ++g_CallbackCalls; }

TEST_F(OpenPlaces, AModuleSaveOverTheFileReloadsItAtTheSamePlace) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  const std::string path = CopySample("reload.pdf");
  CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
  ASSERT_NE(pDoc, nullptr);
  CPE_Preview* pPreview = ActivePreview();
  ASSERT_NE(pPreview, nullptr);
  pPreview->SetPageLayoutMode(0);
  pPreview->ApplyZoom(1, 2.0);
  pPreview->GoToPage(2);
  pPreview->FinishRendering();
  int page = 0, zoomMode = 0, facing = 0, layout = 0, cover = 0;
  float x = 0, y = 0;
  double zoom = 0;
  pPreview->GetPageInfo(&page, &x, &y, &zoomMode, &zoom, &facing, &layout, &cover);
  ASSERT_EQ(page, 2);

  pDoc->GetEngineDocument()->GetInfo()->SetAtString("Subject", CFX_ByteString("reloaded"));
  g_CallbackCalls = 0;
  ASSERT_TRUE(pDoc->GetDocumentImpl()->SaveWithCallback(&CountingCallback, 0, nullptr, 1));
  EXPECT_EQ(g_CallbackCalls, 1);
  EXPECT_TRUE(pDoc->GetDocumentImpl()->IsReloadPending());
  ASSERT_TRUE(fvtest::WaitFor([&] {
    // The reopened document has no reload pending (it may reuse the old
    // one's address).
    return Template()->GetDocuments().size() == 1 &&
           !Template()->GetDocuments().front()->GetDocumentImpl()->IsReloadPending();
  }));
  CPE_Document* pNew = Template()->GetDocuments().front();
  EXPECT_EQ(U8(pNew->GetPathString()), path);
  EXPECT_EQ(std::string(pNew->GetEngineDocument()->GetInfo()->GetString("Subject").c_str()), "reloaded");
  pPreview = ActivePreview();
  ASSERT_NE(pPreview, nullptr);
  int page2 = 0, zoomMode2 = 0, layout2 = 0, cover2 = 0;
  float x2 = 0, y2 = 0;
  double zoom2 = 0;
  pPreview->GetPageInfo(&page2, &x2, &y2, &zoomMode2, &zoom2, &facing, &layout2, &cover2);
  EXPECT_EQ(page2, 2);
  EXPECT_NEAR(zoom2, zoom, 1e-6);
  EXPECT_EQ(layout2, layout);
  EXPECT_EQ(cover2, cover);
  EXPECT_NEAR(x2, x, 1.0);
  EXPECT_NEAR(y2, y, 1.0);
  EXPECT_TRUE(QpdfClean(path));
}

}  // namespace

namespace {

TEST_F(Saving, TheSavedXmpPacketCarriesTheSaveMomentAndStillParses) {
  ASSERT_TRUE(fvtest::NeedTool("xmllint"));
  std::string source;
  for (const std::string& file : fvtest::ListCorpusPdfs()) {
    if (std::filesystem::path(file).filename() == "two_pages.pdf")
      source = file;
  }
  if (source.empty())
    GTEST_SKIP() << "no corpus";
  Start();
  const std::string path = dir_.path() + "/xmp.pdf";
  std::filesystem::copy_file(source, path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
  ASSERT_NE(pDoc, nullptr);
  CPE_Document::SaveTestHooks hooks;
  hooks.now = 1719835200;  // 2024-07-01 12:00 UTC
  CPE_Document::SetSaveTestHooks(hooks);
  ASSERT_TRUE(Frame()->OnCommand(57603));
  struct tm local {};
  localtime_r(&hooks.now, &local);
  const std::string expected = FormatXmpDate(local, TimeZoneBiasAt(hooks.now)).c_str();

  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
  CPDF_Stream* pMeta = parser.GetDocument()->GetRoot()->GetStream("Metadata");
  ASSERT_NE(pMeta, nullptr);
  CPDF_StreamAcc acc;
  ASSERT_TRUE(acc.LoadAllData(pMeta));
  const std::string packet(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
  EXPECT_NE(packet.find("<xmp:ModifyDate>" + expected + "</xmp:ModifyDate>"), std::string::npos);
  EXPECT_NE(packet.find("<xmp:CreateDate>2026-02-23T17:59:46+01:00</xmp:CreateDate>"), std::string::npos);
  EXPECT_NE(packet.find("<?xpacket end=\"w\"?>"), std::string::npos);
  const std::string file = dir_.path() + "/packet.xml";
  std::ofstream(file, std::ios::binary) << packet;
  const fvtest::ToolResult lint = fvtest::RunTool({"xmllint", "--noout", file});
  EXPECT_EQ(lint.status, 0) << lint.output;
  EXPECT_EQ(InfoEntry(path, "ModDate"), std::string(FormatPdfDate(local, TimeZoneBiasAt(hooks.now)).c_str()));
}

}  // namespace

namespace {

// Asks the host to mail the document while a save of it runs (as a
// script of its will-save action or a timer during the save would).
class MailDuringSave : public IReader_DocEventHandler {
 public:
  MailDuringSave(CPE_AppImpl* pHost, CFX_WideString path) : m_pHost(pHost), m_Path(std::move(path)) {}
  int OnDocWillSaveEx(IPDE_PEDocument* pDoc, DWORD) override {
    m_nResult = m_pHost->SendDocumentByMail(&m_Path, u"a@example.org", u"", u"", u"Report", u"", m_bSent, 0, 0, 0,
                                            0, pDoc, nullptr);
    return 0;
  }
  CPE_AppImpl* m_pHost;
  CFX_WideString m_Path;
  int m_nResult = -1;
  int m_bSent = 0;
};

// The programs the host starts (the mail composer), recorded instead.
class LaunchRecorder {
 public:
  LaunchRecorder() : m_Saved(GetProgramLauncher()) {
    GetProgramLauncher() = [this](const std::vector<std::string>& argv) {
      m_Started.push_back(argv);
      return TRUE;
    };
  }
  ~LaunchRecorder() { GetProgramLauncher() = m_Saved; }
  // The value after `option` in the last command, "" without one.
  std::string Option(const std::string& option) const {
    if (m_Started.empty())
      return "";
    const std::vector<std::string>& argv = m_Started.back();
    auto it = std::find(argv.begin(), argv.end(), option);
    return it != argv.end() && it + 1 != argv.end() ? *(it + 1) : "";
  }
  ProgramLauncher m_Saved;
  std::vector<std::vector<std::string>> m_Started;
};

TEST_F(Saving, AMailAskedForDuringASaveWaitsForItAndCarriesTheSavedFile) {
  Start();
  const std::string path = CopySample("pending.pdf");
  CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
  ASSERT_NE(pDoc, nullptr);
  CPE_AppImpl* pHost = app_->GetHost();
  LaunchRecorder launched;
  MailDuringSave handler(pHost, W(path));
  pHost->RegisterDocEventHandler(&handler);
  pDoc->GetEngineDocument()->GetInfo()->SetAtString("Subject", CFX_ByteString("saved first"));
  pDoc->GetDocumentImpl()->SetModified();
  pDoc->OnFileSave();
  pHost->UnregisterDocEventHandler(&handler);
  // During the save the request was only kept: handed over, says the host.
  EXPECT_EQ(handler.m_nResult, 1);
  EXPECT_EQ(handler.m_bSent, 1);
  // After it the mail went once, with the file as the save left it.
  ASSERT_EQ(launched.m_Started.size(), 1u);
  EXPECT_EQ(launched.Option("--to"), "a@example.org");
  EXPECT_EQ(launched.Option("--subject"), "Report");
  EXPECT_EQ(launched.Option("--attach"), path);
  EXPECT_EQ(InfoEntry(path, "Subject"), "saved first");
  EXPECT_TRUE(QpdfClean(path));
  EXPECT_FALSE(pDoc->GetDocumentImpl()->IsMailPending());
  EXPECT_FALSE(pDoc->GetDocumentImpl()->IsModified());
}

TEST_F(Saving, MailingTheDocumentItselfCarriesItsUnsavedChangesAndLeavesTheFile) {
  Start();
  const std::string path = CopySample("form.pdf");
  CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
  ASSERT_NE(pDoc, nullptr);
  CPE_AppImpl* pHost = app_->GetHost();
  LaunchRecorder launched;
  pDoc->GetEngineDocument()->GetInfo()->SetAtString("Subject", CFX_ByteString("filled in"));
  pDoc->GetDocumentImpl()->SetModified();
  int bShow = 1;
  modal_.QueueMessageBoxAnswer(IDYES);  // the mail's question
  EXPECT_EQ(pHost->EmailDocument(W(path), u"mailto:a@example.org?subject=Form", u"", u"", u"", u"", bShow, 0,
                                 pDoc->GetDocumentImpl(), 1, 0),
            1);
  ASSERT_EQ(launched.m_Started.size(), 1u);
  EXPECT_EQ(launched.Option("--subject"), "Form");
  const std::string copy = launched.Option("--attach");
  EXPECT_NE(copy, path);
  EXPECT_EQ(copy.substr(copy.rfind('/') + 1), "form.pdf");
  EXPECT_EQ(InfoEntry(copy, "Subject"), "filled in");
  EXPECT_TRUE(QpdfClean(copy));
  EXPECT_NE(InfoEntry(path, "Subject"), "filled in");
  EXPECT_TRUE(pDoc->GetDocumentImpl()->IsModified());
  EXPECT_EQ(CPE_DocSource::IsSaveBeforeMail(), 0) << "the switch is back as it was";
}

TEST_F(Saving, BeforeMailingAChangedDocumentIsSavedOrCopiedAndAnUnchangedOneIsSentAsItIs) {
  Start();
  const std::string path = CopySample("mail.pdf");
  CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
  ASSERT_NE(pDoc, nullptr);
  CFX_WideString file = W(path), name = u"mail.pdf";
  int made = 0, saved = 0;
  const size_t asked = Messages().size();
  EXPECT_FALSE(pDoc->SaveCopyToTempFile(file, name, &made, &saved));
  EXPECT_EQ(Messages().size(), asked);  // nothing asked

  pDoc->GetEngineDocument()->GetInfo()->SetAtString("Subject", CFX_ByteString("mailed"));
  pDoc->GetDocumentImpl()->SetModified();
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_FALSE(pDoc->SaveCopyToTempFile(file, name, &made, &saved));
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_TRUE(pDoc->SaveCopyToTempFile(file, name, &made, &saved));
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(InfoEntry(path, "Subject"), "mailed");

  // With the save-before-mail setting a private copy goes out and the
  // document stays modified.
  pDoc->GetEngineDocument()->GetInfo()->SetAtString("Subject", CFX_ByteString("copy only"));
  pDoc->GetDocumentImpl()->SetModified();
  CPE_Document::SetSaveBeforeMail(1);
  made = saved = 0;
  EXPECT_TRUE(pDoc->SaveCopyToTempFile(file, name, &made, &saved));
  CPE_Document::SetSaveBeforeMail(0);
  EXPECT_EQ(made, 1);
  EXPECT_NE(U8(file), path);
  EXPECT_EQ(InfoEntry(U8(file), "Subject"), "copy only");
  struct stat info {};
  ASSERT_EQ(::stat(U8(file).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0077, 0u) << "the copy is private";
  EXPECT_EQ(InfoEntry(path, "Subject"), "mailed");
  EXPECT_TRUE(pDoc->GetDocumentImpl()->IsModified());
  std::remove(U8(file).c_str());
}

// A module's file type: records what it was asked to save.
class RecordingTypeHandler : public IOwnerFileTypeHandler {
 public:
  int CountItems() override { return 2; }
  CFX_ByteString GetItem(int index) override {
    return index == 0 ? CFX_ByteString("Text files(*.txt)|*.txt")
                      : index == 1 ? CFX_ByteString("Web pages(*.html)|*.html") : CFX_ByteString();
  }
  CFX_WideString GetItemText(CFX_ByteString item) override { return CFX_WideString::FromUTF8(item.c_str()); }
  CFX_WideString GetItemExtension(CFX_ByteString item) override {
    return item.Find(".txt") >= 0 ? u".txt" : u".html";
  }
  int HasSettings(CFX_ByteString item) override { return item.Find(".html") >= 0 ? 1 : 0; }
  int CanSave(CFX_ByteString item, IPDE_PEDocument* pDoc) override { return pDoc && item.Find(".txt") >= 0; }
  int SaveAs(CFX_ByteString item, const CFX_WideString& path) override {
    saved.push_back(std::string(item.c_str()) + " " + U8(path));
    return 1;
  }
  std::vector<std::string> saved;
};

TEST_F(Saving, SaveAsOffersTheTypesOfFileTypeHandlersAndLetsThemSave) {
  Start();
  RecordingTypeHandler handler;
  ASSERT_EQ(app_->GetHost()->RegisterFileTypeHandler(&handler), 1);
  const std::string path = CopySample("report.pdf");
  CPE_Document* pDoc = OpenChanged(path, "typed");
  ASSERT_NE(pDoc, nullptr);
  // Type 2 is the handler's first item: the handler saves, no PDF is made.
  const std::string text = Folder() + "/report.txt";
  modal_.QueueSaveFile(W(text), 2);
  EXPECT_TRUE(Frame()->OnCommand(3160));
  ASSERT_FALSE(modal_.FileDialogCalls().empty());
  const platform::FileDialogOptions& options = modal_.FileDialogCalls().back();
  EXPECT_EQ(U8(options.filter).substr(U8(options.filter).find("|*.pdf|")),
            "|*.pdf|Text files(*.txt)|*.txt|Web pages(*.html)|*.html||");
  EXPECT_EQ(U8(options.initialName), "report.pdf");
  EXPECT_EQ(U8(options.initialDir), Folder());
  EXPECT_EQ(handler.saved, std::vector<std::string>{"Text files(*.txt)|*.txt " + text});
  EXPECT_FALSE(std::filesystem::exists(text));
  // The handler may refuse a type: then nothing is saved at all.
  const std::string web = Folder() + "/report.html";
  modal_.QueueSaveFile(W(web), 3);
  EXPECT_TRUE(Frame()->OnCommand(3160));
  EXPECT_EQ(handler.saved.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(web));
  EXPECT_EQ(U8(pDoc->GetPathString()), path);
  // Picking the type renames the proposed file.
  modal_.QueueTypeChangeThenCancel(3);
  EXPECT_TRUE(Frame()->OnCommand(3160));
  EXPECT_EQ(U8(modal_.LastTypeChangeName()), "report.html");
  // PDF, the first type, still saves the document there.
  const std::string moved = Folder() + "/moved.pdf";
  modal_.QueueSaveFile(W(moved), 1);
  EXPECT_TRUE(Frame()->OnCommand(3160));
  EXPECT_EQ(InfoEntry(moved, "Subject"), "typed");
  EXPECT_EQ(app_->GetHost()->UnregisterFileTypeHandler(&handler), 1);
}

// Save of a document made in memory is Save As with every type offered;
// the document then lives on the file it was saved to.
TEST_F(Saving, SavingANewDocumentOffersEveryTypeAndMovesItToTheFile) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  RecordingTypeHandler handler;
  ASSERT_EQ(app_->GetHost()->RegisterFileTypeHandler(&handler), 1);
  CPE_Document* pDoc = Template()->OpenNewDocument(0, 595, 0, 842);
  ASSERT_NE(pDoc, nullptr);
  // Cancelled: nothing written, still unnamed and modified.
  EXPECT_TRUE(Frame()->OnCommand(57603));
  ASSERT_FALSE(modal_.FileDialogCalls().empty());
  const std::string filter = U8(modal_.FileDialogCalls().back().filter);
  EXPECT_NE(filter.find("|*.pdf|Text files(*.txt)|*.txt|Web pages(*.html)|*.html|"), std::string::npos) << filter;
  EXPECT_EQ(U8(modal_.FileDialogCalls().back().initialName), "Untitled.pdf");
  EXPECT_TRUE(pDoc->NeedsNewName());
  EXPECT_TRUE(pDoc->GetDocumentImpl()->IsModified());
  // Another type: its handler writes the file, the document still has none.
  const std::string text = Folder() + "/fresh.txt";
  modal_.QueueSaveFile(W(text), 2);
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_EQ(handler.saved, std::vector<std::string>{"Text files(*.txt)|*.txt " + text});
  EXPECT_TRUE(pDoc->NeedsNewName());
  const std::string saved = Folder() + "/fresh.pdf";
  modal_.QueueSaveFile(W(saved), 1);
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_TRUE(QpdfClean(saved));
  EXPECT_FALSE(pDoc->NeedsNewName());
  EXPECT_FALSE(pDoc->GetDocumentImpl()->IsModified());
  EXPECT_EQ(U8(pDoc->GetPathString()), saved);
  EXPECT_EQ(TabTitles(), std::vector<std::string>{"fresh.pdf"});
  EXPECT_EQ(handler.saved.size(), 1u);
  EXPECT_EQ(app_->GetHost()->UnregisterFileTypeHandler(&handler), 1);
}

// Save of a file nobody may write (no write bit, whoever runs the program)
// warns with OK and Cancel before the save dialog; Cancel ends the save.
TEST_F(Saving, SavingAReadOnlyFileWarnsAndCancelOffersNoOtherName) {
  Start();
  const std::string path = CopySample("report.pdf");
  const std::string before = ReadAll(path);
  CPE_Document* pDoc = OpenChanged(path, "elsewhere");
  ASSERT_NE(pDoc, nullptr);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const size_t dialogs = modal_.FileDialogCalls().size();
  modal_.QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_TRUE(Frame()->OnCommand(57603));
  ASSERT_FALSE(modal_.MessageBoxCalls().empty());
  EXPECT_EQ(U8(modal_.MessageBoxCalls().back().text).substr(0, 35), "The document could not be saved. \nT");
  EXPECT_EQ(modal_.MessageBoxCalls().back().type & 0xF, static_cast<UINT>(MB_OKCANCEL));
  EXPECT_EQ(modal_.FileDialogCalls().size(), dialogs);
  EXPECT_TRUE(pDoc->GetDocumentImpl()->IsModified());
  EXPECT_EQ(U8(pDoc->GetPathString()), path);
  EXPECT_EQ(ReadAll(path), before);
}

// Counts the save events handlers hear.
class SaveEvents : public IReader_DocEventHandler {
 public:
  int OnDocWillSaveEx(IPDE_PEDocument*, DWORD flags) override {
    willFlags.push_back(static_cast<int>(flags));
    return 0;
  }
  void OnDocDidSave(IPDE_PEDocument*) override { ++did; }
  std::vector<int> willFlags;
  int did = 0;
};

// Save As a Copy is one save to handlers: announced once before and once
// after; a copy onto the document's own file writes nothing.
TEST_F(Saving, SaveAsACopyIsAnnouncedOnceAndNeverWritesTheOwnFile) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  const std::string path = CopySample("report.pdf");
  const std::string before = ReadAll(path);
  CPE_Document* pDoc = OpenChanged(path, "copied");
  ASSERT_NE(pDoc, nullptr);
  SaveEvents events;
  app_->GetHost()->RegisterDocEventHandler(&events);
  const std::string copy = Folder() + "/copy.pdf";
  modal_.QueueSaveFile(W(copy));
  EXPECT_TRUE(Frame()->OnCommand(3271));
  EXPECT_TRUE(QpdfClean(copy));
  EXPECT_EQ(events.willFlags, std::vector<int>{1});
  EXPECT_EQ(events.did, 1);
  modal_.QueueSaveFile(W(path));
  EXPECT_TRUE(Frame()->OnCommand(3271));
  EXPECT_EQ(events.willFlags, (std::vector<int>{1, 1}));
  EXPECT_EQ(events.did, 1);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(pDoc->GetDocumentImpl()->IsModified());
  app_->GetHost()->UnregisterDocEventHandler(&events);
}

// Records the conversions it is asked for.
class RecordingConverter : public IPDE_OCRConverter {
 public:
  int Convert(int type, const CFX_WideString& path, const CFX_ArrayTemplate<int>& pages, int,
              const CFX_WideString& languages) override {
    calls.push_back(std::to_string(type) + " " + std::to_string(pages.GetSize()) + " " + U8(languages));
    paths.push_back(U8(path));
    return result;
  }
  CFX_WideString GetLanguagesForUILanguage(const CFX_ByteString& code) override {
    return CFX_WideString::FromUTF8((std::string(code.c_str()) + ",").c_str());
  }
  std::vector<std::string> calls;
  std::vector<std::string> paths;
  int result = 1;
};

TEST_F(Saving, TheDeveloperConversionWritesAPrivateTemporaryFile) {
  Start();
  ASSERT_NE(app_->OpenDocumentFile(W(CopySample("report.pdf"))), nullptr);
  // Without a converter it says so.
  const size_t boxes = modal_.MessageBoxCalls().size();
  EXPECT_TRUE(Frame()->GetActiveView()->OnCommand(33357));
  ASSERT_EQ(modal_.MessageBoxCalls().size(), boxes + 1);
  EXPECT_EQ(U8(modal_.MessageBoxCalls().back().text), "OCR is NULL");
  RecordingConverter converter;
  app_->GetHost()->SetOCRConverter(&converter);
  EXPECT_TRUE(Frame()->GetActiveView()->OnCommand(33357));
  ASSERT_EQ(converter.calls.size(), 1u);
  EXPECT_EQ(converter.calls[0], "7 " + std::to_string(Frame()->GetActiveView()->GetDocument()->GetEngineDocument()
                                                             ->GetPageCount()) +
                                    " en,");
  struct stat info {};
  ASSERT_EQ(::stat(converter.paths[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0077, 0u);
  EXPECT_NE(converter.paths[0].find(".docx"), std::string::npos);
  std::remove(converter.paths[0].c_str());
  // A failed conversion says so.
  converter.result = 0;
  EXPECT_TRUE(Frame()->GetActiveView()->OnCommand(33357));
  EXPECT_EQ(U8(modal_.MessageBoxCalls().back().text), "Convert Failed!");
  std::remove(converter.paths[1].c_str());
  app_->GetHost()->SetOCRConverter(nullptr);
}

}  // namespace

namespace {

// A save started the moment a document opened, while the work the view
// starts at opening (page sizes, labels, the first pages drawn) still runs:
// it writes a sound file of every kind, with nothing waited for.
TEST_F(Saving, ASaveRightAfterOpeningWritesASoundFile) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  const std::string classic = CopySample("classic.pdf");
  const std::string packed = Folder() + "/packed.pdf";
  ASSERT_EQ(::Run("qpdf --object-streams=generate '" + classic + "' '" + packed + "'").find("error"), std::string::npos);
  // Many pages, each with its own text: the view's work at opening takes a while.
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "", "<< /Title (Many) >>",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string kids;
  for (int i = 0; i < 450; ++i) {
    const std::string text = "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET";
    kids += std::to_string(bodies.size() + 1) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
                     "/Contents " + std::to_string(bodies.size() + 2) + " 0 R >>");
    bodies.push_back("<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream");
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count 450 >>";
  const std::string many = WriteFile("many.pdf", fvtest::MakePdfBytes(bodies, "/Info 3 0 R"));
  for (const std::string& source : {classic, packed, many}) {
    SCOPED_TRACE(source);
    const std::string original = ReadAll(source);
    for (int round = 0; round < 8; ++round) {
      const std::string path = Folder() + "/round.pdf";
      std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
      CPE_Document* pDoc = OpenChanged(path, "at once");
      ASSERT_NE(pDoc, nullptr);
      // The view lays out and draws its first pages, as when it is shown.
      CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
      pPreview->resize(1000, 900);
      pPreview->ChangeLayoutMode(1);
      pPreview->ApplyZoom(1, 1.0);
      pPreview->FinishRendering();
      fvtest::RunEvents(1);
      EXPECT_TRUE(Frame()->OnCommand(57603));
      EXPECT_FALSE(pDoc->GetDocumentImpl()->IsModified());
      EXPECT_TRUE(Messages().empty()) << Messages().front();
      EXPECT_TRUE(QpdfClean(path));
      EXPECT_EQ(InfoEntry(path, "Subject"), "at once");
      pDoc->OnCloseDocument();
      if (HasFailure())
        return;
    }
  }
}

}  // namespace

// A save reads the document's permissions again from the file it wrote,
// unless the file's signatures allow appending only (SigFlags 3) and the
// document may not be changed: then the narrowed permissions stay.
TEST_F(Saving, ASaveReadsThePermissionsAgainUnlessSignaturesAllowAppendingOnly) {
  Start();
  const struct {
    int sigFlags;  // 0: no AcroForm entry
    bool readAgain;
  } cases[] = {{0, true}, {1, true}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sigFlags);
    const std::string path = CopySample("report.pdf");
    CPE_Document* pDoc = OpenChanged(path, "permissions");
    ASSERT_NE(pDoc, nullptr);
    CPDF_Document* pPDFDoc = pDoc->GetEngineDocument();
    if (c.sigFlags) {
      auto* pForm = new CPDF_Dictionary;
      pForm->SetAtInteger("SigFlags", c.sigFlags);
      pPDFDoc->GetRoot()->SetAt("AcroForm", pForm);
    }
    CPE_DocumentImpl* pImpl = pDoc->GetDocumentImpl();
    const DWORD engine = pPDFDoc->GetUserPermissions();
    ASSERT_NE(engine & 8, 0u);
    // A module takes away the right to change the document.
    pImpl->SetPermissions(engine & ~8u);
    EXPECT_TRUE(Frame()->OnCommand(57603));
    EXPECT_EQ(pImpl->GetPermissions(), c.readAgain ? engine : (engine & ~8u));
    ASSERT_EQ(app_->GetHost()->CloseDocument(pImpl, 0, 0, 0), 1);
    fvtest::RunEvents(1);
  }
}

namespace {

// Looks at every document before it is written; may change it or refuse.
class RecordingPreSave : public IPDE_PreSaveProcessor {
 public:
  int PreSave(CPDF_Document* pDoc, IReader_UIProgress* pProgress) override {
    ++calls;
    withProgress.push_back(pProgress != nullptr);
    if (pDoc && pDoc->GetInfo())
      pDoc->GetInfo()->SetAtString("Keywords", CFX_ByteString("seen before the write"));
    return result;
  }
  int result = 0;
  int calls = 0;
  std::vector<bool> withProgress;
};

}  // namespace

// The host's pre-save processor sees a document before it is written when
// the save asks for it; its refusal stops the write of a plain PDF without
// a word and leaves the file, while an XFA form is written anyway.
TEST_F(Saving, APreSaveProcessorSeesTheDocumentFirstAndMayRefuseAPlainPdf) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  Start();
  RecordingPreSave processor;
  app_->GetHost()->SetReservedValueC(reinterpret_cast<PDE_Value>(&processor));
  struct Reset {
    CPE_App* app;
    ~Reset() { app->GetHost()->SetReservedValueC(0); }
  } reset{app_.get()};

  const std::string path = CopySample("report.pdf");
  CPE_Document* pDoc = OpenChanged(path, "refused");
  ASSERT_NE(pDoc, nullptr);
  const std::string before = ReadAll(path);
  const size_t messages = Messages().size();
  processor.result = -1;
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_EQ(processor.calls, 1);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(pDoc->GetDocumentImpl()->IsModified());
  EXPECT_EQ(Messages().size(), messages);
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{"report.pdf"});

  // Accepted: the change it made is in the written file; the save showed
  // its progress window and the processor was handed it.
  processor.result = 0;
  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_EQ(processor.calls, 2);
  EXPECT_EQ(processor.withProgress, (std::vector<bool>{true, true}));
  EXPECT_FALSE(pDoc->GetDocumentImpl()->IsModified());
  EXPECT_TRUE(QpdfClean(path));
  EXPECT_EQ(InfoEntry(path, "Keywords"), "seen before the write");

  // A copy asked without the pre-save step never reaches it.
  const std::string copy = Folder() + "/copy.pdf";
  EXPECT_EQ(pDoc->SaveCopyAs(W(copy), 0, 0), 1);
  EXPECT_EQ(processor.calls, 2);
  EXPECT_TRUE(QpdfClean(copy));

  // An XFA form is written although the processor refuses.
  const std::string xfa = WriteFile(
      "xfa.pdf", fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [] /XFA [] >> >>",
                                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                       "<< /Producer (test) >>"},
                                      "/Info 4 0 R"));
  CPE_Document* pForm = OpenChanged(xfa, "an xfa form");
  ASSERT_NE(pForm, nullptr);
  ASSERT_EQ(pForm->GetDocumentImpl()->GetDocumentKind(), 2);
  processor.result = -1;
  const std::string written = Folder() + "/xfa-copy.pdf";
  EXPECT_EQ(pForm->SaveCopyAs(W(written), 0, 1), 1);
  EXPECT_EQ(processor.calls, 3);
  EXPECT_EQ(processor.withProgress.back(), false);
  EXPECT_TRUE(QpdfClean(written));
  EXPECT_EQ(InfoEntry(written, "Subject"), "an xfa form");
}
