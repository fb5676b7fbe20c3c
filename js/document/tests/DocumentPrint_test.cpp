// The Document's print and PrintParams in documents opened in the editor,
// against a recording print job: the settings each argument form gives,
// the user's word before printing without the dialog, and the constants.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "api/IReader_PrintMgr.h"
#include "js/document/tests/doc_scripts_support.h"
#include "platform/ui/win_ui_types.h"
#include "testing/pdf_bytes.h"

namespace {

// One line of settings per job, written when it prints.
class RecordingJob : public IReader_PrintMgr {
 public:
  // The log is borrowed, not owned. It has to outlive the job, which holds here because it sits in
  // the factory and the factory in the fixture.
  explicit RecordingJob(std::vector<std::string>* pLog) : m_pLog(pLog) {}
  // The factory makes jobs with new, so Release is the end of one and the pointer must not be used
  // after it. The line it logged stays in the factory.
  void Release() override { delete this; }
  void SetPageRange(int nType, int nFirst, int nLast) override {
    // Gives type:first-last, so type 3 with pages 1 to 4 reads 3:1-4.
    m_Range = std::to_string(nType) + ":" + std::to_string(nFirst) + "-" + std::to_string(nLast);
  }
  void SetQuiet(int bQuiet) override { m_bQuiet = bQuiet; }
  void SetReversePages(int bReverse) override { m_bReverse = bReverse; }
  void SetPrintWhat(int nWhat) override { m_nWhat = nWhat; }
  void SetCopies(int nCopies) override { m_nCopies = nCopies; }
  void SetSubset(int nSubset) override { m_nSubset = nSubset; }
  void SetPrinterName(const CFX_WideString& name) override {
    // An empty name leaves the job as if no printer had been set: GetPrinterName falls back and
    // the log line has no " on " part.
    m_Printer = name.UTF8Encode().c_str();
  }
  // The job's own printer until one is set.
  void GetPrinterName(CFX_WideString& name) override {
    // The fallback is not stored, so asking for the name does not add a printer to the log line.
    name = CFX_WideString::FromUTF8(m_Printer.empty() ? "Office Laser" : m_Printer.c_str());
  }
  int Print() override {
    // The range, quiet or dialog, what, copies and subset are written for each job; reverse and
    // the printer appear when they were set. The expected texts in the tests match this spacing
    // exactly.
    m_pLog->push_back("range " + m_Range + (m_bQuiet ? " quiet" : " dialog") +
                      (m_bReverse ? " reverse" : "") + " what " + std::to_string(m_nWhat) +
                      " copies " + std::to_string(m_nCopies) + " subset " +
                      std::to_string(m_nSubset) + (m_Printer.empty() ? "" : " on " + m_Printer));
    return 1;
  }

 private:
  std::vector<std::string>* m_pLog;
  std::string m_Range = "unset";
  // Starting values show through for setters that were not called: a job that gets nothing but
  // Print logs "range unset dialog what -1 copies 0 subset 0".
  int m_bQuiet = 0, m_bReverse = 0, m_nWhat = -1, m_nCopies = 0, m_nSubset = 0;
  std::string m_Printer;
};

// All three ways of making a job write to the same log, so a test sees the settings whichever way
// the print code takes. The caller owns the job it gets and ends it with Release.
class RecordingFactory : public IReader_PrintMgrFactory {
 public:
  IReader_PrintMgr* CreateForView(IReader_PrintProvider*, int, const CFX_WideString&) override {
    return new RecordingJob(&log);
  }
  IReader_PrintMgr* CreateForDocument(const CFX_WideString&, CPDF_Document*, int) override {
    return new RecordingJob(&log);
  }
  IReader_PrintMgr* CreateBatch(const std::vector<CFX_WideString>&,
                                const std::vector<CFX_WideString>&, int) override {
    return new RecordingJob(&log);
  }
  std::vector<std::string> log;
};

class DocumentPrint : public jsdoctest::DocScriptsTest {
 protected:
  void SetUp() override {
    jsdoctest::DocScriptsTest::SetUp();
    SetPrintMgrFactory(&factory_);
  }
  void TearDown() override {
    // The base class shuts down while the factory is still set. The pointer is cleared after that,
    // because factory_ goes away with the fixture and must not stay registered.
    jsdoctest::DocScriptsTest::TearDown();
    SetPrintMgrFactory(nullptr);
  }
  // The job line of one script ("none" when nothing printed).
  std::string Printed(IPDE_PEDocument* pDoc, const std::string& script) {
    // Cleared first, so a line from an earlier script cannot pass for this one's.
    factory_.log.clear();
    const std::string failure = Run(pDoc, script);
    // A script error wins over a job line, even if the script printed before it failed.
    if (!failure.empty()) return "ERR " + failure;
    // The last line is taken, so a script that prints twice shows its second job.
    return factory_.log.empty() ? "none" : factory_.log.back();
  }
  RecordingFactory factory_;
};

}  // namespace

// Scripts count pages from 0 and the job's ranges from 1, so print(true, 2) gives 3:3-3. Ends are
// clamped to the five pages: -5 to 3 becomes 1-4, and 3 to 40 becomes 4-5.
TEST_F(DocumentPrint, ArgumentFormsGiveTheJobsSettings) {
  IPDE_PEDocument* pDoc = Open(fvtest::MakeBlankPagesPdfBytes(5));
  ASSERT_NE(pDoc, nullptr);
  struct Case {
    const char* script;
    int answer;  // the user's word on quiet printing, 0 when not asked
    const char* job;
  };
  // PrintParams pages that are out of order are not swapped. With firstPage 9, past the end, and
  // lastPage 2 the range is 1-3; with firstPage 3 and lastPage 1 it is 4-5, so the first page
  // holds and the end is dropped. Values of the wrong type are passed over, as the strings 'no'
  // and '1' show, and eleven arguments print as if none were given.
  const Case cases[] = {
      {"print()", 0, "range 0:0-0 dialog what 1 copies 0 subset 0"},
      {"print(true, 2)", 0, "range 3:3-3 dialog what 1 copies 0 subset 0"},
      {"print(true, -5, 3)", 0, "range 3:1-4 dialog what 1 copies 0 subset 0"},
      {"print(true, 0, 1, false, false, false, true, false)", IDYES,
       "range 3:1-2 quiet reverse what 0 copies 0 subset 0"},
      {"print(true, 3, 40)", IDYES, "range 3:4-5 quiet what 1 copies 0 subset 0"},
      // The last integer as a page is past the end, not a wrapped "none".
      {"print(true, 2147483647)", 0, "range 3:5-5 dialog what 1 copies 0 subset 0"},
      {"print({nEnd: 2147483647})", 0, "range 3:1-5 dialog what 1 copies 1 subset 0"},
      {"print(false)", IDYES, "range 0:0-0 quiet what 1 copies 0 subset 0"},
      {"print(false)", IDNO, "none"},
      {"print({bUI: true, nStart: 1})", 0, "range 3:2-2 dialog what 1 copies 1 subset 0"},
      {"print({bUI: 'no', nStart: '1', bAnnotations: false})", 0,
       "range 0:0-0 dialog what 0 copies 1 subset 0"},
      {"print(true, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)", 0,
       "range 0:0-0 dialog what 1 copies 0 subset 0"},
      // A new PrintParams shows the dialog.
      {"print(getPrintParams())", 0, "range 3:1-5 dialog what -1 copies 1 subset 0"},
      {"var p = getPrintParams(); p.firstPage = 4; p.subset = -5; print(p)", 0,
       "range 3:5-5 dialog what -1 copies 1 subset 2"},
      {"var p = getPrintParams(); p.firstPage = 9; p.lastPage = 2; p.subset = -4; p.printerName = "
       "'Office'; print(p)",
       0, "range 3:1-3 dialog what -1 copies 1 subset 1 on Office"},
      {"var p = getPrintParams(); p.firstPage = 3; p.lastPage = 1; p.printerName = ''; print(p)", 0,
       "range 3:4-5 dialog what -1 copies 1 subset 0"},
      {"var p = getPrintParams(); p.interactive = p.constants.interactionLevel.silent; print(p)",
       IDYES, "range 3:1-5 quiet what -1 copies 1 subset 0"},
      {"var p = getPrintParams(); p.interactive = 1; print(p)", IDNO, "none"},
      {"var p = getPrintParams(); p.interactive = 7; print(p)", 0,
       "range 3:1-5 dialog what -1 copies 1 subset 0"},
  };
  for (const Case& c : cases) {
    // IDYES and IDNO are both nonzero, which leaves 0 free to mean that no question is expected
    // and nothing is queued.
    if (c.answer) modal_.QueueMessageBoxAnswer(c.answer);
    EXPECT_EQ(Printed(pDoc, c.script), c.job) << c.script;
  }
  // A single argument that is neither a boolean nor an object is refused, whether it is a string
  // or a number.
  EXPECT_EQ(Eval(pDoc, "print('all')"), "ERR Document.print");
  EXPECT_EQ(Eval(pDoc, "print(3)"), "ERR Document.print");
}

// Printing without the dialog names the printer it goes to, never the
// document.
TEST_F(DocumentPrint, QuietPrintingAsksNamingThePrinter) {
  IPDE_PEDocument* pDoc = Open(fvtest::MakeBlankPagesPdfBytes(2));
  ASSERT_NE(pDoc, nullptr);
  const struct {
    const char* script;
    const char* printer;
  } cases[] = {
      {"print(false)", "Office Laser"},
      {"var p = getPrintParams(); p.interactive = 2; p.printerName = 'Front Desk'; p.fileName = '/tmp/x.pdf'; print(p)",
       "Front Desk"},
      {"var p = getPrintParams(); p.interactive = 1; print(p)", "Office Laser"},
  };
  for (const auto& c : cases) {
    // Answering no keeps the job from printing, so Printed gives "none" and the box's text is all
    // that is left to check.
    modal_.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(Printed(pDoc, c.script), "none") << c.script;
    const std::string text = modal_.MessageBoxCalls().back().text.UTF8Encode().c_str();
    // rfind with position 0 tests that the text starts with this prefix; what follows is left
    // open. The blank line after the printer is part of the prefix, so a longer name that merely
    // begins the same way fails.
    EXPECT_EQ(text.rfind("This document is trying to print without showing the print dialog to:\n\n" +
                             std::string(c.printer) + "\n\n",
                         0),
              0u)
        << text;
  }
}

// Values are converted as they are stored: interactive 2.9 reads back as 2 and binaryOK 0 as
// false. Writing one constant is ignored without an error, while replacing the whole constants
// object throws.
TEST_F(DocumentPrint, PrintParamsHoldSettingsAndRefuseConstants) {
  IPDE_PEDocument* pDoc = Open(fvtest::MakeBlankPagesPdfBytes(1));
  ASSERT_NE(pDoc, nullptr);
  const struct {
    const char* expr;
    const char* result;
  } cases[] = {
      {"(p = getPrintParams(), p.interactive + ' ' + p.binaryOK + ' ' + p.bitmapDPI)",
       "0 true 300"},
      {"(p = getPrintParams(), p.interactive = 2.9, p.bitmapDPI = 600, p.binaryOK = 0, "
       "p.interactive + ' ' + p.binaryOK + ' ' + p.bitmapDPI)",
       "2 false 600"},
      {"getPrintParams().constants.subsets.even + ' ' + "
       "getPrintParams().constants.handling.booklet",
       "-5 7"},
      {"getPrintParams().constants.flagValues.usePrintersMarks", "33554432"},
      {"(p = getPrintParams(), p.constants.usages.use = 9, p.constants.usages.use)", "1"},
      {"getPrintParams().constants = 1", "ERR PrintParams.constants"},
  };
  // The rows leave p behind as a global, but each row that uses it assigns a new PrintParams
  // first, so they do not depend on each other.
  for (const auto& c : cases) EXPECT_EQ(Eval(pDoc, c.expr), c.result) << c.expr;
}
