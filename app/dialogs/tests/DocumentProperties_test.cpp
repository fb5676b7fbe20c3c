// The Document Properties dialog: tab order, requested page, handlers,
// keys; the Description page's values and the document-information rule;
// the Fonts page and its worker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "api/IReader_DocPropertyHandler.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/dialogs/shell/CFontsTreeCtrl.h"
#include "app/dialogs/shell/CPDF_DlgProperties.h"
#include "app/dialogs/shell/CReader_DlgDocumentFonts.h"
#include "app/dialogs/shell/CReader_DlgDocumentProperties.h"
#include "app/dialogs/shell/CTabSheet.h"
#include "app/dialogs/tests/dialogs_test_support.h"
#include "app/dialogs/tests/shell_test_support.h"
#include "engine/doc/CPDF_Metadata.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Object.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"
#include "testing/ScopedTempDir.h"
#include "testing/ui/CTestHost.h"

namespace {

using fvtest::OnNextModal;

// Joins the titles in display order, with a blank after each one, so the expected texts end in a
// blank too.
std::string Titles(const CTabSheet& sheet) {
  std::string out;
  for (int i = 0; i < sheet.GetCount(); ++i) out += sheet.GetTitle(i).UTF8Encode().c_str() + std::string(" ");
  return out;
}

// A new page takes the index of the last page whose order is smaller, and so lands in front of
// that page; with no smaller order it goes to the very front. For 1, 2, 3 this gives "1", then "2
// 1", and then 3 takes the place of 1, the last smaller one: "2 3 1". Equal orders are not
// smaller, so A, B, C with order 5 come out reversed.
TEST(TabSheet, PagesGoInAtTheLastSmallerOrder) {
  struct Case {
    std::vector<std::pair<const char16_t*, uint32_t>> pages;
    const char* titles;
  } cases[] = {
      {{{u"1", 1}, {u"2", 2}, {u"3", 3}}, "2 3 1 "},
      {{{u"Fonts", 100}, {u"Security", 200}, {u"Description", 100}}, "Description Security Fonts "},
      {{{u"A", 5}, {u"B", 5}, {u"C", 5}}, "C B A "},
      {{{u"A", 0x80000000u}, {u"B", 1}}, "B A "},  // orders compare unsigned
  };
  for (const Case& c : cases) {
    CTabSheet sheet;
    std::vector<std::unique_ptr<QWidget>> pages;
    for (const auto& [title, order] : c.pages) {
      pages.push_back(std::make_unique<QWidget>());
      ASSERT_EQ(sheet.AddPageWindow(CFX_WideString(title), pages.back().get(), order), 1);
      pages.back()->setParent(nullptr);  // the pages stay the test's
    }
    EXPECT_EQ(Titles(sheet), c.titles);
  }
}

TEST(TabSheet, ASeventeenthPageIsRefused) {
  CTabSheet sheet;
  std::vector<QWidget*> pages;
  for (int i = 0; i < CTabSheet::kMaxPages; ++i) {
    pages.push_back(new QWidget(&sheet));
    EXPECT_EQ(sheet.AddPageWindow(u"p", pages.back(), 1), 1);
  }
  // Never becomes a page: both ways of adding it answer 0, so the limit holds for widgets and for
  // handles alike, and the count stays where it was.
  QWidget extra;
  EXPECT_EQ(sheet.AddPageWindow(u"q", &extra, 1), 0);
  EXPECT_EQ(sheet.GetCount(), CTabSheet::kMaxPages);
  // Through the handle, as modules add pages.
  EXPECT_EQ(sheet.AddPage(u"q", platform::GetWidgetHandle(&extra), 1), 0);
}

TEST(TabSheet, TheRequestedTitleIsSelectedTheLastOfEqualTitlesWins) {
  // Orders 1..4 give the display order Security, Fonts, Fonts, Description.
  struct Case {
    // An empty or unknown title falls back to the first tab. "Fonts" stands at 1 and 2, and 2 is
    // chosen.
    const char16_t* requested;
    int selected;
  } cases[] = {{u"", 0}, {u"Security", 0}, {u"Fonts", 2}, {u"Description", 3}, {u"Unknown", 0}};
  for (const Case& c : cases) {
    CTabSheet sheet;
    sheet.resize(400, 300);
    uint32_t order = 1;
    // Rising orders do not give a rising display: Description, inserted first, stays the last
    // smaller one and is pushed to the end, while the two Fonts pages keep their order among
    // themselves.
    for (const char16_t* title : {u"Description", u"Security", u"Fonts", u"Fonts"})
      sheet.AddPageWindow(title, new QWidget(&sheet), order++);
    ASSERT_EQ(Titles(sheet), "Security Fonts Fonts Description ");
    sheet.BuildTabs(CFX_WideString(c.requested));
    EXPECT_EQ(sheet.GetCurrentIndex(), c.selected) << c.selected;
    EXPECT_EQ(sheet.GetCurSel(), c.selected);
    // The sheet is never shown here, so isVisible() would be false for each page. isVisibleTo()
    // asks whether the page would show if the sheet did, which is what selecting a tab changes.
    for (int i = 0; i < sheet.GetCount(); ++i) EXPECT_EQ(sheet.GetPage(i)->isVisibleTo(&sheet), i == c.selected);
    // SelectPage answers the previous index, -1 out of range.
    EXPECT_EQ(sheet.SelectPage(1), c.selected);
    // Index 9 lies beyond the four pages, so the answer is -1 and not the previous index.
    EXPECT_EQ(sheet.SelectPage(9), -1);
  }
}

TEST(TabSheet, PagesFillTheAreaBelowTheTabs) {
  CTabSheet sheet;
  sheet.resize(400, 300);
  auto* page = new QWidget(&sheet);
  sheet.AddPageWindow(u"Description", page, 100);
  sheet.BuildTabs(CFX_WideString());
  const int tabHeight = sheet.GetTabBar()->tabRect(0).height();
  // The page keeps 1 pixel free at the left and 3 at the top, right and bottom. The tab height
  // depends on style and font, so it is measured: with tabs 24 high the page is at (1, 27), 396
  // wide and 270 high.
  EXPECT_EQ(page->geometry(), QRect(1, tabHeight + 3, 400 - 1 - 3, 300 - tabHeight - 3 - 3));
  EXPECT_GE(sheet.GetTabBar()->tabRect(0).width(), CTabSheet::kMinTabWidth);
}

// ---------------------------------------------------------------------------
// Document information

std::unique_ptr<CPDF_Metadata> Xmp(const std::string& properties) {
  // Wraps the given properties in a complete packet with one rdf:Description. The prefixes dc, xap
  // and pdf are bound there, so callers can use these three without declaring them; another prefix
  // would be unbound and the XML malformed.
  const std::string packet =
      "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
      "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
      "xmlns:xap=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">" +
      properties + "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
  auto metadata = std::make_unique<CPDF_Metadata>();
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
  // compile in a function that returns one.
  EXPECT_TRUE(metadata->LoadData(packet.data(), packet.size()));
  return metadata;
}

// The German entry comes first, so a reader that simply takes the first alternative gets "Titel".
// Only one that looks for x-default gets the title passed in.
std::string XmpTitle(const std::string& title) {
  return "<dc:title><rdf:Alt><rdf:li xml:lang=\"de\">Titel</rdf:li>"
         "<rdf:li xml:lang=\"x-default\">" + title + "</rdf:li></rdf:Alt></dc:title>";
}

// Builds an Info dictionary whose values are all strings, dates included, as PDF stores them. The
// caller owns the result and must keep it alive while raw pointers from get() are in use.
std::unique_ptr<CPDF_Dictionary> Info(std::vector<std::pair<const char*, const char*>> entries) {
  auto info = std::make_unique<CPDF_Dictionary>();
  for (const auto& [key, value] : entries) info->SetAtString(key, CFX_ByteString(value));
  return info;
}

// MetadataDate is weighed against ModDate, and XMP wins a tie: both are 2021-03-04 05:06:07 UTC in
// the first row. With the XMP from 2019, Info wins, but a key that Info lacks is still taken from
// XMP, so the dictionary without a Title answers "From XMP". If one source is null the other is
// used alone, and with both null the value is empty. Control characters in a value become blanks.
TEST(DocInfo, XmpWinsWhenAtLeastAsRecentAsTheInfoDictionary) {
  const auto sameDate = Xmp(XmpTitle("From XMP") + "<xap:MetadataDate>2021-03-04T05:06:07Z</xap:MetadataDate>");
  const auto older = Xmp(XmpTitle("From XMP") + "<xap:MetadataDate>2019-01-01T00:00:00Z</xap:MetadataDate>"
                         "<xap:CreateDate>2018-05-06T07:08:09+02:00</xap:CreateDate>");
  const auto noDate = Xmp(XmpTitle("From XMP"));
  const auto withInfo = Info({{"Title", "From Info"}, {"ModDate", "D:20210304050607Z"}});
  const auto infoNoTitle = Info({{"ModDate", "D:20210304050607Z"}, {"Author", "Ann"}});
  const auto infoNoModDate = Info({{"Title", "From Info"}});
  const auto infoControl = Info({{"Title", "Line\nbreak\ttab"}});
  struct Case {
    const CPDF_Metadata* metadata;
    const CPDF_Dictionary* info;
    const char* key;
    const char* value;
  } cases[] = {
      {sameDate.get(), withInfo.get(), "Title", "From XMP"},
      {older.get(), withInfo.get(), "Title", "From Info"},
      {older.get(), infoNoTitle.get(), "Title", "From XMP"},
      // No ModDate counts as now: Info is preferred over any past XMP date.
      {sameDate.get(), infoNoModDate.get(), "Title", "From Info"},
      // Without a MetadataDate the Info dictionary wins.
      {noDate.get(), withInfo.get(), "Title", "From Info"},
      // XMP wins: dates map to their XMP names (ModDate to MetadataDate).
      {sameDate.get(), withInfo.get(), "ModDate", "D:20210304050607Z"},
      {sameDate.get(), withInfo.get(), "Author", ""},
      {nullptr, withInfo.get(), "Title", "From Info"},
      {older.get(), nullptr, "CreationDate", "D:20180506070809+02'00'"},
      {nullptr, nullptr, "Title", ""},
      {sameDate.get(), withInfo.get(), "", ""},
      {nullptr, infoControl.get(), "Title", "Line break tab"},
  };
  int row = 0;
  for (const Case& c : cases) {
    // The row number goes into the failure message, since several rows share the same key and
    // could not be told apart by it.
    EXPECT_EQ(GetDocInfoValue(c.metadata, c.info, c.key).UTF8Encode(), CFX_ByteString(c.value)) << "row " << row;
    ++row;
  }
}

TEST(DocInfo, MetadataReadsPropertiesByNamespaceInEveryForm) {
  // Another prefix for the XMP namespace, attribute form, sequences.
  const std::string packet =
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description xmlns:q=\"http://ns.adobe.com/xap/1.0/\" q:CreatorTool=\"Writer\" "
      "q:ModifyDate=\"2020-02-29T23:59\"/>"
      "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">"
      "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li><rdf:li>Bob</rdf:li></rdf:Seq></dc:creator>"
      "<pdf:Producer> Engine 2 </pdf:Producer><pdf:Keywords>a, b</pdf:Keywords>"
      "<dc:description><rdf:Alt><rdf:li xml:lang=\"en\">Only</rdf:li></rdf:Alt></dc:description>"
      "</rdf:Description></rdf:RDF></x:xmpmeta>";
  CPDF_Metadata metadata;
  ASSERT_TRUE(metadata.LoadData(packet.data(), packet.size()));
  // Properties are found by namespace URI, so the prefix q serves as well as xap, and attributes
  // count like elements. Several creators are joined with "; ", blanks around a value are trimmed,
  // and a language list without x-default still yields its entry. A key that is absent or not
  // known leaves the text empty.
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {{"Creator", "Writer"},          {"Author", "Ann; Bob"}, {"Producer", "Engine 2"},
               {"Keywords", "a, b"},           {"Subject", "Only"},    {"ModDate", "D:202002292359"},
               {"Title", ""},                  {"Unknown", ""}};
  for (const Case& c : cases) {
    CFX_WideString value;
    metadata.GetString(c.key, value);
    EXPECT_EQ(value.UTF8Encode(), CFX_ByteString(c.value)) << c.key;
  }
  // The PDF date is only as precise as the XMP one: "2021-03" becomes "D:202103" with no day made
  // up. Fractions of a second are dropped, an offset such as -05:30 is rewritten as -05'30', and a
  // year of two digits makes the whole date empty.
  struct Date {
    const char16_t* xmp;
    const char* pdf;
  } dates[] = {{u"2021", "D:2021"},
               {u"2021-03", "D:202103"},
               {u"2021-03-04T05:06:07.123-05:30", "D:20210304050607-05'30'"},
               {u"2021-03-04T05:06+01:00", "D:202103040506+01'00'"},
               {u"21-03-04", ""}};
  for (const Date& d : dates)
    EXPECT_EQ(CPDF_Metadata::XmpDateToPdfDate(CFX_WideString(d.xmp)), CFX_ByteString(d.pdf));
  // Not XML, or too deep: nothing.
  const std::string broken = "<x:xmpmeta><rdf:RDF>";
  EXPECT_FALSE(metadata.LoadData(broken.data(), broken.size()));
  CFX_WideString value;
  EXPECT_FALSE(metadata.GetString("Title", value));
}

TEST(DocInfo, VersionFromTheFirstLine) {
  fvtest::ScopedTempDir dir;
  // The expected texts are what eight characters from the first percent sign give once the percent
  // signs are dropped: "%PDF-1.10" is cut to "%PDF-1.1", and "garbage%%PDF-2.0" leaves "%%PDF-2.",
  // shown as "PDF-2.". Only the first line counts, so "ab" is returned although a header follows.
  // An empty file gives PDF-1.7, the same as a file that does not exist.
  struct Case {
    const char* content;
    const char16_t* version;
  } cases[] = {
      {"%PDF-1.4\n1 0 obj", u"PDF-1.4"}, {"%PDF-1.10\r\n", u"PDF-1.1"}, {"PK\x03\x04rest", u"NONE"},
      {"", u"PDF-1.7"},                  {"garbage%%PDF-2.0\n", u"PDF-2."}, {"ab\n%PDF-1.3", u"ab"},
  };
  int row = 0;
  for (const Case& c : cases) {
    const std::string path = dir.Child("f" + std::to_string(row++) + ".pdf");
    fvtest::WriteBytes(path, c.content);
    EXPECT_EQ(CPDF_DlgProperties::ReadVersionText(CFX_WideString::FromUTF8(path)), CFX_WideString(c.version))
        << c.content;
  }
  EXPECT_EQ(CPDF_DlgProperties::ReadVersionText(CFX_WideString::FromUTF8(dir.Child("missing.pdf"))),
            u"PDF-1.7");
}

TEST(DocInfo, DatesShowTheirOwnWallClockTime) {
  // The offset is neither applied nor shown: 05:06:07+09'00' stays 05:06:07. The text ends in a
  // blank, which the comparisons must include.
  EXPECT_EQ(CPDF_DlgProperties::FormatDate(u"D:20210304050607+09'00'"), u"2021-03-04 05:06:07 ");
  EXPECT_EQ(CPDF_DlgProperties::FormatDate(u"D:19991231235959Z"), u"1999-12-31 23:59:59 ");
}

// Common ground for tests that open dialogs or pages: a scripted modal service in place of real
// modal loops, a test host, and a directory for the documents a test writes.
class ShellDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names are set before a test body runs, so they are in place before it creates a dialog.
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    platform::SetModalService(&modal_);
  }
  // The service is installed by address and modal_ dies with the fixture, so the pointer has to be
  // withdrawn here or it would dangle after the test.
  void TearDown() override { platform::SetModalService(nullptr); }

  // Writes the bytes into the test's own directory and returns the full path, which the tests both
  // open and hand to the pages.
  std::string WriteFixture(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.Child(name);
    fvtest::WriteBytes(path, bytes);
    return path;
  }

  platform::ScriptedModalService modal_;
  fvtest::CTestHost host_;
  fvtest::ScopedTempDir dir_;
};

TEST_F(ShellDialogTest, PageSizeInTheUnitPreference) {
  // Sizes come in points, 72 to the inch: 612 / 72 = 8.50 and 792 / 72 = 11.00. Unit 0 leaves the
  // points as they are, and unit 4 gives millimetres: 595.28 / 72 * 25.4 = 210.00.
  EXPECT_EQ(CPDF_DlgProperties::FormatPageSize(&host_, 612, 792, 1), u"8.50 * 11.00 inch");
  EXPECT_EQ(CPDF_DlgProperties::FormatPageSize(&host_, 612, 792, 0), u"612.00 * 792.00 points");
  EXPECT_EQ(CPDF_DlgProperties::FormatPageSize(&host_, 595.28f, 841.89f, 4), u"210.00 * 297.00 mm");
}

// A two-page document with Info, XMP and two fonts on page 1; page 2 (A4)
// uses a second object of the same Helvetica.
std::string DescribedDocument() {
  // The packet is dated 2020-01-01, before the ModDate of 2020-06-07 in the Info dictionary, so
  // Info is the preferred source. Moving MetadataDate past June would turn the preference round
  // and change what the Description page shows.
  const std::string xmp =
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:MetadataDate=\"2020-01-01T00:00:00Z\"/>"
      "</rdf:RDF></x:xmpmeta>";
  // A body's place in this list is its object number, counted from 1, and the references inside
  // the bodies rely on it: Info is 7, the metadata stream is 9. The empty dictionary holds number
  // 8; taking it out would shift the two objects behind it.
  return fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R /Metadata 9 0 R >>",
       "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 10 0 R >> >> >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold >>",
       "<< /Title (Quarterly\\nReport) /Author (Ann) /Subject (Numbers) /Keywords (q1, sales) "
       "/Producer (Press 1.0) /CreationDate (D:20200102030405+01'00') /ModDate (D:20200607080910Z) >>",
       "<< >>",
       fvtest::StreamBody("/Type /Metadata /Subtype /XML", xmp),
       // The same font as object 5 in an object of its own.
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"},
      "/Info 7 0 R", "%PDF-1.6");
}

TEST_F(ShellDialogTest, DescriptionShowsTheDocumentsValues) {
  const std::string path = WriteFixture("report.pdf", DescribedDocument());
  fvtest::TestDocSource doc;
  ASSERT_EQ(doc.OpenPath(path), 1);
  // The preferences are one object for the whole process, so the unit is set before the page is
  // created and does not depend on what an earlier test left behind.
  CPE_Preferences::Get().m_nUnitType = 1;
  CPDF_DlgProperties page(CFX_WideString::FromUTF8(path), &doc, 0, nullptr, &host_);
  ASSERT_TRUE(page.Create());
  EXPECT_EQ(page.GetDlgItemText(1862).UTF8Encode(), CFX_ByteString(path));
  EXPECT_EQ(page.GetDlgItemText(1877), u"Quarterly Report");  // the line feed became a blank
  EXPECT_EQ(page.GetDlgItemText(1879), u"Ann");
  EXPECT_EQ(page.GetDlgItemText(1878), u"Numbers");
  EXPECT_EQ(page.GetDlgItemText(1880), u"q1, sales");
  // Created with offset +01'00' and modified in UTC, yet both dates show the digits stored in the
  // file; neither is converted to local time.
  EXPECT_EQ(page.GetDlgItemText(1864), u"2020-01-02 03:04:05 ");
  EXPECT_EQ(page.GetDlgItemText(1865), u"2020-06-07 08:09:10 ");
  EXPECT_EQ(page.GetDlgItemText(1885), u"Press 1.0");
  EXPECT_EQ(page.GetDlgItemText(1881), u"PDF-1.6");
  EXPECT_EQ(page.GetDlgItemText(1883), u"2");
  EXPECT_EQ(page.GetDlgItemText(1882), u"8.50 * 11.00 inch");
  // Title, Author and Subject are shown, not edited: read-only fields on
  // the button face, not on the white of a field that takes typing.
  const QColor typing = QLineEdit().palette().color(QPalette::Base);
  for (UINT id : {1877u, 1879u, 1878u}) {
    // The cast gives null when the control is missing or is not a line edit, so the check below
    // covers both before the field is used.
    auto* field = qobject_cast<QLineEdit*>(page.GetDlgItem(id));
    ASSERT_NE(field, nullptr) << id;
    EXPECT_TRUE(field->isReadOnly()) << id;
    EXPECT_NE(field->palette().color(QPalette::Base), typing) << id;
    EXPECT_EQ(field->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button)) << id;
  }
  // The size of the page the view shows.
  CPDF_DlgProperties second(CFX_WideString::FromUTF8(path), &doc, 1, nullptr, &host_);
  ASSERT_TRUE(second.Create());
  // The third constructor argument is the page index, counted from 0. Index 1 is the A4 page: 595
  // / 72 = 8.26 and 842 / 72 = 11.69.
  EXPECT_EQ(second.GetDlgItemText(1882), u"8.26 * 11.69 inch");
  // A document without a path shows the template texts only.
  CPDF_DlgProperties untitled(CFX_WideString(), &doc, 0, nullptr, &host_);
  ASSERT_TRUE(untitled.Create());
  EXPECT_EQ(untitled.GetDlgItemText(1877), u"");
  EXPECT_EQ(untitled.GetDlgItemText(1883), u"");
}

// A Producer longer than its field ends in an ellipsis within the field and
// shows whole as the tooltip; the field's text is still the whole value.
TEST_F(ShellDialogTest, ALongProducerShowsThatItIsCut) {
  const std::string producer =
      "macOS Version 13.4 (Build 22F66) Quartz PDFContext, AppendMode 1.1 with a few more words to cut";
  const std::string path = WriteFixture(
      "long.pdf", fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                                        "<< /Producer (" + producer + ") >>"},
                                       "/Info 4 0 R"));
  fvtest::TestDocSource doc;
  ASSERT_EQ(doc.OpenPath(path), 1);
  CPDF_DlgProperties page(CFX_WideString::FromUTF8(path), &doc, 0, nullptr, &host_);
  ASSERT_TRUE(page.Create());
  auto* pField = qobject_cast<QLabel*>(page.GetDlgItem(1885));
  ASSERT_NE(pField, nullptr);
  // Looks at the label itself, which holds the shortened text ending in U+2026, the ellipsis
  // character.
  EXPECT_TRUE(pField->text().endsWith(QChar(0x2026))) << pField->text().toStdString();
  // Measured with the label's own font against the space inside its margins, so the check holds
  // whichever font is installed.
  EXPECT_LE(pField->fontMetrics().horizontalAdvance(pField->text()), pField->contentsRect().width());
  EXPECT_EQ(pField->toolTip().toStdString(), producer);
  // Reading by control id must not return what the label displays. The two differ once a value is
  // cut, and code that asks the dialog for the text relies on getting the whole one.
  EXPECT_EQ(page.GetDlgItemText(1885).UTF8Encode(), CFX_ByteString(producer.c_str()));
  // A value that fits is shown as it is, without tooltip.
  auto* pPages = qobject_cast<QLabel*>(page.GetDlgItem(1883));
  ASSERT_NE(pPages, nullptr);
  EXPECT_EQ(pPages->text(), QStringLiteral("1"));
  EXPECT_TRUE(pPages->toolTip().isEmpty());
}

// A document-property handler that adds a page titled "Security".
class SecurityPages : public IReader_DocPropertyHandler {
 public:
  explicit SecurityPages(IPDE_App* host) : host_(host) {}
  // The page is made as a child of the window passed in, so Qt deletes it along with that window.
  // The member page is not reset afterwards and must not be used once the dialog has closed.
  void OnCreatePage(HWND hParent) override {
    ++created;
    page = new QWidget(platform::GetHandleWidget(hParent));
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QStringLiteral("securityEdit"));
    // Order 200 is what puts Security between Description and Fonts. The return value is kept so
    // the test can see that the page was accepted.
    added = host_->GetUIMgr()->AddDocPropertiesPage(hParent, u"Security", platform::GetWidgetHandle(page), 200);
    owner = host_->GetUIMgr()->GetDocPropertiesSheetOwner(hParent);
  }
  void OnOK() override { ++oks; }
  void OnDestroyPage() override { ++destroyed; }

  IPDE_App* host_;
  QWidget* page = nullptr;
  void* owner = nullptr;
  // The counters are never reset; with one handler serving two dialogs, the later expectations are
  // running totals.
  int created = 0, added = 0, oks = 0, destroyed = 0;
};

TEST_F(ShellDialogTest, DocumentPropertiesOrdersThePagesAndTellsTheHandlers) {
  const std::string path = WriteFixture("report.pdf", DescribedDocument());
  fvtest::TestDocSource doc;
  ASSERT_EQ(doc.OpenPath(path), 1);
  SecurityPages handler(&host_);
  // Registered once and used for both dialogs below, so the handler has to outlive them.
  host_.RegisterDocPropertyHandler(&handler);
  std::string titles;
  int shown = -1;
  bool lettersIgnored = false;
  int afterRight = -1, afterLeft = -1;
  // The callback runs while the dialog is up, inside ShowDocumentPropertiesDialog. It stores what
  // it sees in locals that are checked after the call, and Ran() tells a callback that never ran
  // from one that found wrong values.
  OnNextModal run([&](QWidget* modal) {
    auto* dialog = static_cast<CReader_DlgDocumentProperties*>(modal);
    CTabSheet* sheet = dialog->GetTabSheet();
    titles = Titles(*sheet);
    shown = sheet->GetCurrentIndex();
    QLineEdit* title = qobject_cast<QLineEdit*>(dialog->GetDescriptionPage()->GetDlgItem(1877));
    title->setFocus();
    // Letters must not change the read-only title, but the arrow keys pressed in the same field
    // have to reach the sheet and change tabs.
    QTest::keyClicks(title, QStringLiteral("xyz"));
    lettersIgnored = title->text() == QStringLiteral("Quarterly Report");
    QTest::keyClick(title, Qt::Key_Right);
    afterRight = sheet->GetCurrentIndex();
    QTest::keyClick(title, Qt::Key_Left);
    // From tab 1 the first Left goes to 0 and the second stays there. If the selection wrapped
    // round, it would end at 2.
    QTest::keyClick(title, Qt::Key_Left);
    afterLeft = sheet->GetCurrentIndex();
    // Escape ends the dialog as Cancel: the call returns IDCANCEL and OnOK is not passed on, while
    // OnDestroyPage still comes.
    QTest::keyClick(title, Qt::Key_Escape);
  });
  EXPECT_EQ(ShowDocumentPropertiesDialog(&doc, 0, nullptr, &host_), IDCANCEL);
  ASSERT_TRUE(run.Ran());
  EXPECT_EQ(titles, "Description Security Fonts ");
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(lettersIgnored);
  EXPECT_EQ(afterRight, 1);
  EXPECT_EQ(afterLeft, 0);
  EXPECT_EQ(handler.created, 1);
  EXPECT_EQ(handler.added, 1);
  EXPECT_EQ(handler.owner, doc.GetDocumentImpl());
  EXPECT_EQ(handler.oks, 0);  // Cancel tells nobody
  EXPECT_EQ(handler.destroyed, 1);

  OnNextModal ok([](QWidget* modal) { static_cast<CReader_DlgDocumentProperties*>(modal)->OnOK(); });
  EXPECT_EQ(ShowDocumentPropertiesDialog(&doc, 0, nullptr, &host_), IDOK);
  EXPECT_EQ(handler.oks, 1);
  // OnDestroyPage comes once for each dialog whichever way it was closed, so a handler can release
  // its page there; OnOK is the only sign that the user accepted.
  EXPECT_EQ(handler.destroyed, 2);
}

TEST_F(ShellDialogTest, FontsPageListsOncePerFontAndSortsAtTheEnd) {
  const std::string path = WriteFixture("report.pdf", DescribedDocument());
  fvtest::TestDocSource doc;
  ASSERT_EQ(doc.OpenPath(path), 1);
  CReader_DlgDocumentFonts page(nullptr, &host_);
  page.SetEngineDocument(doc.GetEngineDocument());
  ASSERT_TRUE(page.Create());
  // Waits up to 500 * 10 ms, about five seconds. qWait keeps the event loop turning, which the
  // page needs to receive the worker's messages; a plain sleep would hold them back.
  for (int i = 0; i < 500 && !page.IsDone(); ++i) QTest::qWait(10);
  ASSERT_TRUE(page.IsDone());
  EXPECT_FALSE(page.IsWorkerRunning());
  EXPECT_FALSE(page.GetLabel()->isVisibleTo(&page));
  // The worker collected the three font objects (5, 6 and 10, whatever the
  // order); of the two that say the same, the later one left the list.
  std::set<DWORD> collected;
  for (int i = 0; i < page.GetFontObjects().GetSize(); ++i)
    collected.insert(page.GetFontObjects().GetAt(i)->GetObjNum());
  // Objects 5 and 10 describe the same Helvetica, so three objects leave two entries. Which of the
  // two survives depends on the order of collection, hence the sum below instead of a fixed
  // number.
  EXPECT_EQ(page.GetFontObjects().GetSize(), 2);
  EXPECT_EQ(collected.count(6), 1u);
  EXPECT_EQ(collected.count(5) + collected.count(10), 1u);
  CFontsTreeCtrl* tree = page.GetTree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  // The rows are compared by position, which works only because the finished list is sorted by
  // name; while the worker runs, the order is that of arrival.
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Helvetica"));
  EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Times-Bold"));
  QTreeWidgetItem* helvetica = tree->topLevelItem(0);
  ASSERT_EQ(helvetica->childCount(), 4);
  // The labels run straight into their values; the actual-font ones have a
  // blank between.
  EXPECT_EQ(helvetica->child(0)->text(0), QStringLiteral("Type:Type1"));
  // WinAnsiEncoding from the dictionary appears under the short name "Ansi".
  EXPECT_EQ(helvetica->child(1)->text(0), QStringLiteral("Encoding:Ansi"));
  EXPECT_TRUE(helvetica->child(2)->text(0).startsWith(QStringLiteral("Actual Font: ")));
  EXPECT_TRUE(helvetica->child(3)->text(0).startsWith(QStringLiteral("Actual Font Type: ")));
  // A simple font without /Encoding uses its built-in one.
  EXPECT_EQ(tree->topLevelItem(1)->child(1)->text(0), QStringLiteral("Encoding:Built-in"));
}

TEST_F(ShellDialogTest, ClosingAtOnceEndsTheWorker) {
  // Three thousand fonts on one page.
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"};
  std::string fonts;
  // Catalog, page tree and page take the numbers 1 to 3, so font i is object i + 4: F0 is 4 and
  // F2999 is 3003. The bodies appended below must keep this order.
  for (int i = 0; i < 3000; ++i) fonts += "/F" + std::to_string(i) + " " + std::to_string(i + 4) + " 0 R ";
  bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << " + fonts +
                   ">> >> >>");
  for (int i = 0; i < 3000; ++i)
    bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Face" + std::to_string(i) + " >>");
  const std::string path = WriteFixture("many.pdf", fvtest::MakePdfBytes(bodies));
  fvtest::TestDocSource doc;
  ASSERT_EQ(doc.OpenPath(path), 1);
  auto page = std::make_unique<CReader_DlgDocumentFonts>(nullptr, &host_);
  page->SetEngineDocument(doc.GetEngineDocument());
  ASSERT_TRUE(page->Create());
  // The worker sees the stop before its next font; StopWorker waits for it.
  page->StopWorker();
  EXPECT_FALSE(page->IsWorkerRunning());
  // Stopping is not finishing, so the page does not report itself as done.
  EXPECT_FALSE(page->IsDone());
  // The worker's last message finds the page gone.
  page.reset();
  // Delivers whatever the worker had already posted. The page is destroyed by now, so such a
  // message must not touch it.
  QApplication::processEvents();
}

TEST(DocumentFonts, NamesTypesAndEncodingsOfFontDictionaries) {
  // The Subtype names the type whatever program the font carries; the
  // encoding is the name the dictionary gives, else its BaseEncoding or
  // CMap name; differences alone are "Custom", a simple font without
  // /Encoding has its "Built-in" one, a composite font without one nothing.
  auto pdf = fvtest::OpenPdf(
      1, "",
      {"<< /Type /Font /Subtype /Type0 /BaseFont /Ming /Encoding /Identity-H /DescendantFonts [5 0 R] >>",
       "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Ming >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /X /Encoding << /Differences [32 /space] >> >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /X /Encoding << /BaseEncoding /MacRomanEncoding >> >>",
       "<< /Type /Font /Subtype /Type0 /BaseFont /Y >>",
       "<< /Type /Font /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType0 >>] >>",
       "<< /Type /Font /Subtype /TrueType /BaseFont /Caf#E9 >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Exp /Encoding /MacExpertEncoding >>",
       // 13: a compact Type 1 program (14, 15) without an encoding.
       "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Minion /FontDescriptor 14 0 R >>",
       "<< /Type /FontDescriptor /FontName /ABCDEF+Minion /FontFile3 15 0 R >>",
       fvtest::StreamBody("/Subtype /Type1C", "cff"),
       // 16: a CMap of the file's own (17) over a compact CID program (18-20).
       "<< /Type /Font /Subtype /Type0 /BaseFont /Z /Encoding 17 0 R /DescendantFonts [18 0 R] >>",
       fvtest::StreamBody("/Type /CMap /CMapName /Z-H", "cmap"),
       "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Z /FontDescriptor 19 0 R >>",
       "<< /Type /FontDescriptor /FontName /Z /FontFile3 20 0 R >>",
       fvtest::StreamBody("/Subtype /CIDFontType0C", "cff"),
       // 21: an OpenType program (22, 23) under a TrueType font.
       "<< /Type /Font /Subtype /TrueType /BaseFont /W /Encoding /WinAnsiEncoding /FontDescriptor 22 0 R >>",
       "<< /Type /FontDescriptor /FontName /W /FontFile3 23 0 R >>",
       fvtest::StreamBody("/Subtype /OpenType", "otf")});
  ASSERT_TRUE(pdf->doc);
  // The first body passed in is object 4, and the rows refer to fonts by these numbers. A
  // composite font takes its type from its descendant, so 4 is "TrueType (CID)" and 9 "Type1
  // (CID)", while 8, without a descendant, has no type at all. The OpenType program under 21 does
  // not change its "TrueType".
  struct Case {
    DWORD objnum;
    const char16_t* type;
    const char16_t* encoding;
  } cases[] = {{4, u"TrueType (CID)", u"Identity-H"}, {6, u"Type1", u"Custom"},
               {7, u"Type1", u"Roman"},               {8, u"", u""},
               {9, u"Type1 (CID)", u""},              {10, u"TrueType", u"Built-in"},
               {11, u"Type1", u"Built-in"},           {12, u"Type1", u"Expert"},
               {13, u"Type1", u"Built-in"},           {16, u"TrueType (CID)", u"Z-H"},
               {21, u"TrueType", u"Ansi"}};
  for (const Case& c : cases) {
    CPDF_Dictionary* font = pdf->doc->GetIndirectObject(c.objnum)->GetDict();
    EXPECT_EQ(FontTypeText(font), CFX_WideString(c.type)) << c.objnum;
    EXPECT_EQ(FontEncodingText(font), CFX_WideString(c.encoding)) << c.objnum;
  }
  // A name that is not UTF-8 is read in the ANSI code page.
  DocumentFontInfo info;
  // Object 10 is named Caf#E9, where #E9 is the PDF escape for the single byte E9. That byte alone
  // is not valid UTF-8, and code page 1252 reads it as an e with an acute accent.
  ASSERT_TRUE(DescribeDocumentFont(pdf->doc, pdf->doc->GetIndirectObject(10)->GetDict(), &info));
  EXPECT_EQ(info.name, u"Caf\u00e9");
  EXPECT_FALSE(info.embedded);
  EXPECT_FALSE(info.actualFont.IsEmpty());
  // The font is not embedded, so another one stands in for it. Which one depends on the fonts at
  // hand, and therefore either type is accepted.
  EXPECT_TRUE(info.actualFontType == u"TrueType" || info.actualFontType == u"Type1");
}

TEST(DocumentFonts, TheCollectionSurvivesALoopInThePageTree) {
  // The root lists node 4 as a kid, and node 4 lists the root again.
  auto pdf = fvtest::OpenPdf(
      1, "",
      {"<< /Type /Pages /Kids [2 0 R] /Count 1 /Resources << /Font << /F 5 0 R >> >> >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"});
  ASSERT_TRUE(pdf->doc);
  // The loop is closed only after the document has been opened. The root (2) now leads to node 4,
  // whose Kids lead back to 2, so a walk that does not remember its nodes would never end.
  pdf->doc->GetRoot()->GetDict("Pages")->GetArray("Kids")->AddReference(pdf->doc, 4);
  const std::vector<CPDF_Dictionary*> fonts = CollectDocumentFontObjects(pdf->doc);
  // The font sits in the resources of a tree node and not of a page, so the collection has to read
  // those as well; and it is listed once despite the loop.
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0]->GetString("BaseFont"), "Courier");
}

TEST(DocumentFonts, EmbeddedFontsAreNamedEmbeddedSubsetAndKeptApartFromTheUnembedded) {
  std::ifstream in("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", std::ios::binary);
  const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The test needs a real font program and reads an installed one, so on a machine without that
  // font it stops here and not with puzzling rows further down.
  ASSERT_FALSE(program.empty()) << "fonts-liberation2 missing";
  // Node 4 carries the fonts: 5 (tagged) and 6 share the program of 7 and
  // 8; 10 is 6 without the program, 11 a font the engine cannot load, 9 and
  // 12 the same unembedded Courier twice.
  auto pdf = fvtest::OpenPdf(
      1, "",
      {"<< /Type /Pages /Kids [] /Count 0 /Resources << /Font << /A 5 0 R /B 6 0 R /C 9 0 R /D 10 0 R "
       "/E 11 0 R /F 12 0 R >> >> >>",
       "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans /FontDescriptor 7 0 R >>",
       "<< /Type /Font /Subtype /TrueType /BaseFont /LiberationSans /FontDescriptor 7 0 R >>",
       "<< /Type /FontDescriptor /FontName /LiberationSans /Flags 32 /FontFile2 8 0 R >>",
       fvtest::StreamBody("", program),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>",
       "<< /Type /Font /Subtype /TrueType /BaseFont /LiberationSans >>",
       "<< /Type /Font /Subtype /Type0 /BaseFont /Broken >>",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>"});
  ASSERT_TRUE(pdf->doc);
  // Hangs node 4 under the root. Nothing else refers to it, so without this line the walk would
  // not reach its fonts.
  pdf->doc->GetRoot()->GetDict("Pages")->GetArray("Kids")->AddReference(pdf->doc, 4);
  // Never set here, so the gathering runs to its end. It works in the calling thread, and the rows
  // are complete as soon as the call returns.
  std::atomic<bool> stop{false};
  std::vector<std::string> rows;
  GatherDocumentFonts(pdf->doc, DocumentFontTexts(), stop, [&](DocumentFontRecord&& record) {
    auto u8 = [](const CFX_WideString& text) { return std::string(text.UTF8Encode().c_str()); };
    // Each record becomes one line of text, so a single comparison covers name, type, encoding and
    // the flag, which prints as 1 or 0.
    rows.push_back(u8(record.name) + " | " + u8(record.typeLine) + " | " + u8(record.encodingLine) + " | " +
                   std::to_string(record.bNoActualFont));
  });
  // Sorting makes the result independent of the order in which fonts are reported. The embedded
  // LiberationSans comes before the other because "(" sorts before "|".
  std::sort(rows.begin(), rows.end());
  // Six fonts leave four rows: the two equal Couriers merge and the one that cannot be loaded is
  // left out. LiberationSans appears twice, since embedded and unembedded fonts of one name are
  // not the same entry. Both embedded fonts are called a subset, with or without the ABCDEF+ tag,
  // and they carry the flag 1 because no other font stands in for them.
  EXPECT_EQ(rows, std::vector<std::string>({
                      "ABCDEF+LiberationSans (Embedded Subset) | Type:TrueType | Encoding:Built-in | 1",
                      "Courier | Type:Type1 | Encoding:Ansi | 0",
                      "LiberationSans (Embedded Subset) | Type:TrueType | Encoding:Built-in | 1",
                      "LiberationSans | Type:TrueType | Encoding:Built-in | 0",
                  }));
}

}  // namespace
