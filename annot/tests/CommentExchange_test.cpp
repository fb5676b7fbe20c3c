// Comments leave and enter documents as XFDF (export and import) and FDF
// (import): a hand-written XFDF file in the public format, the comments of
// two corpus files taken out and brought back, and FDF files built in code
// with the awkward cases outside input brings (replies named by text,
// popups reached twice, loops, pages that do not exist, numbers that are
// not finite).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "annot/markup/CPDE_MarkupAnnotFDFMgr.h"
#include "annot/markup/CPDE_MarkupAnnotMarkupHandler.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/tests/MarkupModuleFixture.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "engine/core/CXML_Element.h"
#include "engine/pdf/CFDF_Document.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

using annottest::MarkupModuleFixture;

std::string S(const CFX_WideString& s) { return std::string(s.UTF8Encode().AsStringView()); }

std::string TwoPages() {
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] >>",
  });
}

// The public XFDF form: a note with its popup and a reply placed before it,
// a highlight with its quadrilaterals, a square, a line with its ends, ink
// strokes and a stamp.
constexpr char kFixture[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xfdf xmlns="http://ns.adobe.com/xfdf/" xml:space="preserve">
<annots>
<text page="0" rect="120.000000,560.000000,140.000000,580.000000" color="#FFFF00" date="D:20260202100000Z" flags="print,nozoom,norotate" name="reply-1" title="Bob" subject="Reply" creationdate="D:20260202090000Z" inreplyto="note-1" replyType="reply" icon="Comment"><contents>Agreed.</contents></text>
<text page="0" rect="100.000000,600.000000,120.000000,620.000000" color="#FFFF00" date="D:20260201100000Z" flags="print,nozoom,norotate" name="note-1" title="Ann" subject="Note" creationdate="D:20260201090000Z" opacity="0.8" icon="Comment"><contents>Please check.</contents><popup page="0" rect="130.000000,480.000000,330.000000,600.000000" flags="print,nozoom,norotate" open="yes"/></text>
<highlight page="0" rect="72.000000,700.000000,200.000000,714.000000" color="#FFFF00" date="D:20260201110000Z" flags="print" name="hl-1" title="Ann" subject="Highlight" creationdate="D:20260201110000Z" opacity="0.5" coords="72,714,200,714,72,700,200,700"><contents>Key sentence.</contents></highlight>
<square page="0" rect="300.000000,300.000000,400.000000,380.000000" color="#FF0000" date="D:20260201120000Z" flags="print" name="sq-1" title="Cy" subject="Rectangle" creationdate="D:20260201120000Z" width="2" interior-color="#00FF00"/>
<line page="0" rect="95.000000,195.000000,255.000000,265.000000" color="#0000FF" date="D:20260201130000Z" flags="print" name="ln-1" title="Cy" subject="Line" creationdate="D:20260201130000Z" start="100,200" end="250,260" head="OpenArrow" tail="None" width="1"/>
<ink page="1" rect="55.000000,55.000000,105.000000,95.000000" color="#000000" date="D:20260201140000Z" flags="print" name="ink-1" title="Dee" subject="Pencil" creationdate="D:20260201140000Z"><inklist><gesture>60,60;80,90;100,60</gesture></inklist></ink>
<stamp page="1" rect="300.000000,600.000000,400.000000,650.000000" date="D:20260201150000Z" flags="print" name="st-1" title="Dee" subject="Approved" icon="Approved"/>
</annots>
<f href="exchange.pdf"/>
</xfdf>
)";

// Attributes and children that the classes of each comment kind read and
// write themselves (icons, quadrilaterals, widths, fills, line ends,
// strokes); the shared comment layer leaves them to those classes.
const std::set<std::string> kKindOwn = {"icon", "coords", "width", "interior-color", "start", "end",
                                        "head", "tail",   "style", "dashes",         "inklist"};

std::unique_ptr<CXML_Element> ParseXml(const std::string& bytes) {
  return std::unique_ptr<CXML_Element>(CXML_Element::Parse(bytes.data(), bytes.size()));
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// "name=value" of an element's attributes and the tags of its children,
// without the kind's own ones.
std::set<std::string> Shape(const CXML_Element* e) {
  std::set<std::string> out;
  for (DWORD i = 0; i < e->CountAttrs(); ++i) {
    CFX_ByteString space, name;
    CFX_WideString value;
    e->GetAttrByIndex(static_cast<int>(i), space, name, value);
    const std::string n(name.AsStringView());
    if (!kKindOwn.count(n))
      out.insert(n + "=" + S(value));
  }
  for (DWORD i = 0; i < e->CountChildren(); ++i) {
    if (CXML_Element* c = e->GetElement(i)) {
      const std::string tag(c->GetTagName().AsStringView());
      if (!kKindOwn.count(tag))
        out.insert("<" + tag + ">" + (tag == "contents" ? S(c->GetTextContent()) : std::string()));
    }
  }
  return out;
}

std::map<std::string, const CXML_Element*> ElementsByName(const CXML_Element* pAnnots) {
  std::map<std::string, const CXML_Element*> out;
  for (DWORD i = 0; pAnnots && i < pAnnots->CountChildren(); ++i)
    if (CXML_Element* c = pAnnots->GetElement(i))
      out[S(c->GetAttrValue("name"))] = c;
  return out;
}

// The keys of the annotation dictionaries of a saved file's pages (and of
// their popups), by "Subtype@left", sorted; the appearance, the page link
// and the kind's own entries left out.
using KeyList = std::vector<std::pair<std::string, std::set<std::string>>>;
KeyList AnnotKeys(const std::string& pdf) {
  const fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--json", "--json-key=qpdf", pdf});
  if (r.status != 0)
    return {{"qpdf failed: " + r.output, {}}};
  const QJsonObject objects =
      QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object()["qpdf"].toArray()[1].toObject();
  auto value = [&](const QJsonValue& v) {
    return v.isString() && v.toString().endsWith(" R") ? objects["obj:" + v.toString()].toObject()["value"] : v;
  };
  std::vector<QString> refs;
  for (const QJsonValue& v : objects) {
    const QJsonObject dict = v.toObject()["value"].toObject();
    if (dict["/Type"].toString() != "/Page")
      continue;
    for (const QJsonValue& ref : value(dict["/Annots"]).toArray()) {
      refs.push_back(ref.toString());
      const QJsonValue popup = value(ref).toObject()["/Popup"];
      if (popup.isString())
        refs.push_back(popup.toString());
    }
  }
  KeyList out;
  for (const QString& ref : refs) {
    const QJsonObject dict = value(ref).toObject();
    std::set<std::string> keys;
    for (const QString& key : dict.keys())
      if (key != "/AP" && key != "/P" && key != "/QuadPoints")
        keys.insert(key.toStdString());
    out.emplace_back(dict["/Subtype"].toString().toStdString() + "@" +
                         std::to_string(std::lround(dict["/Rect"].toArray()[0].toDouble())),
                     keys);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

class CommentExchangeTest : public MarkupModuleFixture {
 protected:
  IPDE_CommentsAnnot* Service() { return Host()->GetCommentsAnnot(); }
  CFX_WideString Path(const std::string& name) { return fvtest::W(dir_.Child(name)); }
  CPDE_MarkupAnnot* Find(const char* name) {
    for (int i = 0; i < Doc()->GetPageCount(); ++i)
      if (CPDE_MarkupAnnot* p = MarkupModuleFixture::ByName(Page(i), name))
        return p;
    return nullptr;
  }
  int Total() {
    int n = 0;
    for (int i = 0; i < Doc()->GetPageCount(); ++i)
      n += Page(i)->CountAnnots();
    return n;
  }
  // Every annotation of every page deleted.
  void DeleteAll() {
    for (int i = 0; i < Doc()->GetPageCount(); ++i) {
      IPDE_PEPage* pPage = Page(i);
      while (pPage->CountAnnots() > 0)
        ASSERT_EQ(pPage->DeleteAnnot(pPage->GetAnnot(pPage->CountAnnots() - 1)), 1);
    }
  }
};

TEST_F(CommentExchangeTest, XfdfFixtureImportsAndExportsAgain) {
  ASSERT_TRUE(fvtest::NeedTool("xmllint"));
  ASSERT_NE(OpenDocument(TwoPages(), "exchange.pdf"), nullptr);
  const std::string fixture = WriteFile("fixture.xfdf", kFixture);
  ASSERT_EQ(Service()->ImportXFDF(Doc(), fvtest::W(fixture), 1), 1);
  EXPECT_TRUE(Doc()->IsModified());

  // The reply came first in the file and still found its parent.
  CPDE_MarkupAnnot* pNote = Find("note-1");
  CPDE_MarkupAnnot* pReply = Find("reply-1");
  ASSERT_NE(pNote, nullptr);
  ASSERT_NE(pReply, nullptr);
  EXPECT_EQ(pReply->GetAnnotDict()->GetDict("IRT"), pNote->GetAnnotDict());
  EXPECT_FALSE(pReply->GetAnnotDict()->KeyExist("RT"));  // a plain reply
  ASSERT_EQ(pNote->CountReplies(), 1);
  ASSERT_NE(pNote->GetPopup(false), nullptr);
  EXPECT_TRUE(pNote->GetPopup(false)->GetOpen());
  EXPECT_FLOAT_EQ(pNote->GetPopupAnnotDict()->GetRect("Rect").left, 130);
  for (const char* name : {"hl-1", "sq-1", "ln-1"})
    EXPECT_NE(MarkupModuleFixture::ByName(Page(0), name), nullptr) << name;
  EXPECT_NE(MarkupModuleFixture::ByName(Page(1), "ink-1"), nullptr);
  // The stamp is imported (it is no comment of the thirteen kinds, so it is
  // not exported below).
  EXPECT_EQ(CountSubtype(Page(1), "Stamp"), 1);

  const std::string out = dir_.Child("out.xfdf");
  ASSERT_EQ(Service()->ExportXFDF(Doc(), fvtest::W(out)), 1);
  const fvtest::ToolResult lint = fvtest::RunTool({"xmllint", "--noout", out});
  EXPECT_EQ(lint.status, 0) << lint.output;
  const std::string written = ReadAll(out);
  EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><xfdf", 0), 0u) << written.substr(0, 80);

  std::unique_ptr<CXML_Element> pIn = ParseXml(kFixture);
  std::unique_ptr<CXML_Element> pOut = ParseXml(written);
  ASSERT_NE(pOut, nullptr);
  EXPECT_EQ(S(pOut->GetAttrValue("xmlns")), "http://ns.adobe.com/xfdf/");
  EXPECT_EQ(S(pOut->GetAttrValue("xml:space")), "preserve");
  ASSERT_NE(pOut->GetElement("", "f"), nullptr);
  EXPECT_EQ(S(pOut->GetElement("", "f")->GetAttrValue("href")), "exchange.pdf");
  std::map<std::string, const CXML_Element*> in = ElementsByName(pIn->GetElement("", "annots"));
  std::map<std::string, const CXML_Element*> exported = ElementsByName(pOut->GetElement("", "annots"));
  in.erase("st-1");
  ASSERT_EQ(exported.size(), in.size());
  for (const auto& [name, pElement] : in) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(exported.count(name));
    const CXML_Element* pWritten = exported[name];
    EXPECT_EQ(pWritten->GetTagName(), pElement->GetTagName());
    // What the file gave comes back; a plain reply is the default kind (no
    // "replyType"), and rich contents are made from the plain ones.
    std::set<std::string> expected = Shape(pElement);
    expected.erase("replyType=reply");
    expected.insert("<contents-richtext>");
    EXPECT_EQ(Shape(pWritten), expected);
    const CXML_Element* pPopupIn = pElement->GetElement("", "popup");
    const CXML_Element* pPopupOut = pWritten->GetElement("", "popup");
    ASSERT_EQ(pPopupOut != nullptr, pPopupIn != nullptr);
    if (pPopupIn) {
      // The popup was made new, with its own name and date.
      std::set<std::string> popup;
      for (const std::string& a : Shape(pPopupOut))
        if (a.rfind("name=", 0) != 0 && a.rfind("date=", 0) != 0)
          popup.insert(a);
      EXPECT_EQ(popup, Shape(pPopupIn));
    }
  }
  // Page order: the first page's comments come first, the note before its
  // reply (it was made first).
  const CXML_Element* pAnnots = pOut->GetElement("", "annots");
  EXPECT_EQ(S(pAnnots->GetElement(0)->GetAttrValue("name")), "note-1");
  EXPECT_EQ(S(pAnnots->GetElement(pAnnots->CountChildren() - 1)->GetAttrValue("name")), "ink-1");
}

TEST_F(CommentExchangeTest, ImportingTwiceUpdatesByName) {
  ASSERT_NE(OpenDocument(TwoPages(), "exchange.pdf"), nullptr);
  const CFX_WideString fixture = fvtest::W(WriteFile("fixture.xfdf", kFixture));
  ASSERT_EQ(Service()->ImportXFDF(Doc(), fixture, 1), 1);
  const int count = Total();
  Find("note-1")->SetContents(u"Changed here");
  Find("sq-1")->SetRect(CFX_FloatRect(0, 0, 20, 20));
  ASSERT_EQ(Service()->ImportXFDF(Doc(), fixture, 1), 1);
  EXPECT_EQ(Total(), count);
  EXPECT_EQ(Find("note-1")->GetContents(), CFX_WideString(u"Please check."));
  EXPECT_FLOAT_EQ(Find("sq-1")->GetAnnotRect().left, 300);
  EXPECT_EQ(Find("note-1")->CountReplies(), 1);
}

TEST_F(CommentExchangeTest, SharedReviewsKeepCommentsOfOtherAuthors) {
  ASSERT_NE(OpenDocument(TwoPages(), "exchange.pdf"), nullptr);
  const CFX_WideString fixture = fvtest::W(WriteFile("fixture.xfdf", kFixture));
  ASSERT_EQ(Service()->ImportXFDF(Doc(), fixture, 1), 1);
  CPDE_MarkupAnnot* pSquare = Find("sq-1");  // by "Cy"
  ASSERT_NE(pSquare, nullptr);
  struct Case {
    int state;
    const char* title;
    bool updated;
  } cases[] = {
      {0, "Zed", true},           // ordinary document: every match is updated
      {1, "Zed", false},          // shared review: another author's comment stays
      {1, "Cy and Zed", true},    // the title names the author
      {1, "", true},              // no title: nothing to compare
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " " + c.title);
    pSquare->SetContents(u"before");
    pSquare->SetTitle(u"Cy");
    Doc()->SetStateValue(c.state);
    std::string xml = "<square page=\"0\" name=\"sq-1\" rect=\"300,300,400,380\"";
    if (*c.title)
      xml += std::string(" title=\"") + c.title + "\"";
    xml += "><contents>after</contents></square>";
    std::unique_ptr<CXML_Element> e = ParseXml(xml);
    EXPECT_EQ(Service()->ImportAnnotXFDF(Doc(), e.get(), 1), static_cast<CReader_Annot*>(pSquare));
    EXPECT_EQ(S(pSquare->GetContents()), c.updated ? "after" : "before");
  }
  Doc()->SetStateValue(0);
}

TEST_F(CommentExchangeTest, ElementsThatCannotBeImportedAreSkippedOneByOne) {
  ASSERT_NE(OpenDocument(TwoPages(), "exchange.pdf"), nullptr);
  const std::string file = WriteFile("mixed.xfdf",
                                     "<?xml version=\"1.0\"?><xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots>"
                                     "<Text page=\"0\" rect=\"1,1,20,20\" name=\"upper\"/>"
                                     "<square rect=\"1,1,20,20\" name=\"no-page\"/>"
                                     "<square page=\"5\" rect=\"1,1,20,20\" name=\"far\"/>"
                                     "<sound page=\"0\" rect=\"1,1,20,20\" name=\"unknown\"/>"
                                     "<circle page=\"1\" rect=\"1,1,20,20\" name=\"kept\" opacity=\"nan\"/>"
                                     "</annots></xfdf>");
  ASSERT_EQ(Service()->ImportXFDF(Doc(), fvtest::W(file), 1), 1);
  EXPECT_EQ(Page(0)->CountAnnots(), 0);
  ASSERT_EQ(Page(1)->CountAnnots(), 1);
  ASSERT_NE(MarkupModuleFixture::ByName(Page(1), "kept"), nullptr);
  // A number that is not finite is not written.
  EXPECT_FALSE(MarkupModuleFixture::ByName(Page(1), "kept")->GetAnnotDict()->KeyExist("CA"));

  struct Case {
    const char* name;
    const char* bytes;  // null: no such file
    int result;
  } cases[] = {
      {"missing.xfdf", nullptr, 0},
      {"broken.xfdf", "<xfdf><annots><square page=\"0\"", 0},
      {"empty.xfdf", "<?xml version=\"1.0\"?><xfdf xmlns=\"http://ns.adobe.com/xfdf/\"/>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.bytes ? WriteFile(c.name, c.bytes) : dir_.Child(c.name);
    EXPECT_EQ(Service()->ImportXFDF(Doc(), fvtest::W(path), 1), c.result);
    EXPECT_EQ(Total(), 1);
  }
}

TEST_F(CommentExchangeTest, ExportWritesWholeFilesOrNone) {
  ASSERT_NE(OpenDocument(), nullptr);
  // A failed write (the name is taken by a folder) leaves no partial file
  // beside it.
  const std::string folder = dir_.Child("out");
  std::filesystem::create_directories(folder + "/taken.xfdf/inner");
  EXPECT_EQ(Service()->ExportXFDF(Doc(), fvtest::W(folder + "/taken.xfdf")), 0);
  EXPECT_EQ(Service()->ExportXFDF(Doc(), fvtest::W(folder + "/missing/x.xfdf")), 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"taken.xfdf"});

  // A good write replaces an older file completely.
  const std::string path = WriteFile("out/old.xfdf", std::string(100000, 'x'));
  ASSERT_EQ(Service()->ExportXFDF(Doc(), fvtest::W(path)), 1);
  std::unique_ptr<CXML_Element> pRoot = ParseXml(ReadAll(path));
  ASSERT_NE(pRoot, nullptr);
  EXPECT_EQ(pRoot->GetElement("", "annots")->CountChildren(), 9u);  // the popups are written inside their comments
  EXPECT_EQ(S(pRoot->GetElement("", "f")->GetAttrValue("href")), "comments.pdf");

  // A document without comments: the empty "annots" and the file name.
  DeleteAll();
  ASSERT_EQ(Service()->ExportXFDF(Doc(), fvtest::W(path)), 1);
  pRoot = ParseXml(ReadAll(path));
  ASSERT_NE(pRoot->GetElement("", "annots"), nullptr);
  EXPECT_EQ(pRoot->GetElement("", "annots")->CountChildren(), 0u);
  EXPECT_NE(pRoot->GetElement("", "f"), nullptr);
}

// A document read from a private copy of the user's file exports its
// comments for that file: the "f" element and the offered file name and
// folder are the user's, never the copy's.
TEST_F(CommentExchangeTest, ADocumentReadFromAPrivateCopyExportsForTheUsersFile) {
  ASSERT_NE(OpenDocument(), nullptr);
  const std::string user = WriteFile("reviewed/shared.pdf", annottest::CommentsDocument());
  app_->GetHost()->SetOpenThroughCopyPath(fvtest::W(user));
  ASSERT_TRUE(app_->OpenDocumentFile(fvtest::W(user)));
  CFX_WideString loaded;
  Doc()->GetFilePath(loaded, 1, 1);
  ASSERT_NE(fvtest::U8(loaded), user);  // read from the copy

  const std::string out = dir_.Child("shared.xfdf");
  ASSERT_EQ(Service()->ExportXFDF(Doc(), fvtest::W(out)), 1);
  std::unique_ptr<CXML_Element> pRoot = ParseXml(ReadAll(out));
  ASSERT_NE(pRoot, nullptr);
  ASSERT_NE(pRoot->GetElement("", "f"), nullptr);
  EXPECT_EQ(S(pRoot->GetElement("", "f")->GetAttrValue("href")), "shared.pdf");

  CReader_Menu* pMenu = Host()->GetUIMgr()->GetMenuBar()->FindItemByName("Comment", 0)->GetSubMenu();
  CReader_MenuItem* pExport = pMenu->GetItem(pMenu->GetItemIndexByName("ExportComments"));
  ASSERT_NE(pExport, nullptr);
  modal_.QueueSaveFile(fvtest::W(dir_.Child("menu.xfdf")));
  pExport->Execute();
  ASSERT_FALSE(modal_.FileDialogCalls().empty());
  EXPECT_EQ(modal_.FileDialogCalls().back().initialName, CFX_WideString(u"shared.xfdf"));
  EXPECT_EQ(fvtest::U8(modal_.FileDialogCalls().back().initialDir), user.substr(0, user.rfind('/')));
}

class CorpusExchangeTest : public CommentExchangeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorpusExchangeTest, CommentsComeBackWithTheirKeys) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string file = GetParam();
  const std::string source = fvtest::CorpusDir() + "/pdfjs/" + file;
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no corpus at " << fvtest::CorpusDir();
  const KeyList before = AnnotKeys(source);
  ASSERT_FALSE(before.empty());
  // One of the files forbids changing its comments; its comments are
  // brought back into the same document without that restriction.
  const std::string open = dir_.Child("open-" + file);
  ASSERT_EQ(fvtest::RunTool({"qpdf", "--decrypt", source, open}).status, 0);
  ASSERT_NE(OpenDocument(ReadAll(open), file), nullptr);
  const CFX_WideString xfdf = Path(file + ".xfdf");
  ASSERT_EQ(Service()->ExportXFDF(Doc(), xfdf), 1);
  DeleteAll();
  ASSERT_EQ(Service()->ImportXFDF(Doc(), xfdf, 1), 1);
  EXPECT_TRUE(Frame()->OnCommand(57603));  // save
  EXPECT_EQ(fvtest::QpdfCheck(path_).status, 0);
  const KeyList after = AnnotKeys(path_);
  ASSERT_EQ(after.size(), before.size()) << ReadAll(dir_.Child(file + ".xfdf"));
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(before[i].first);
    EXPECT_EQ(after[i].first, before[i].first);
    // The same keys; an annotation made new gets a name, a date and flags
    // when the file had none, and a popup's open state is written out.
    std::set<std::string> extra;
    std::set_difference(after[i].second.begin(), after[i].second.end(), before[i].second.begin(),
                        before[i].second.end(), std::inserter(extra, extra.end()));
    std::set<std::string> missing;
    std::set_difference(before[i].second.begin(), before[i].second.end(), after[i].second.begin(),
                        after[i].second.end(), std::inserter(missing, missing.end()));
    EXPECT_TRUE(missing.empty()) << *missing.begin();
    for (const std::string& key : extra)
      EXPECT_TRUE(key == "/NM" || key == "/M" || key == "/F" || (key == "/Open" && before[i].first.rfind("/Popup", 0) == 0))
          << key;
  }
}

INSTANTIATE_TEST_SUITE_P(Pdfjs, CorpusExchangeTest, ::testing::Values("highlight_popup.pdf", "issue17215.pdf"));

TEST_F(CommentExchangeTest, MenuAndTaskPaneCommandsExportAndImport) {
  ASSERT_NE(OpenDocument(), nullptr);
  CReader_Menu* pMenu = Host()->GetUIMgr()->GetMenuBar()->FindItemByName("Comment", 0)->GetSubMenu();
  CReader_MenuItem* pExport = pMenu->GetItem(pMenu->GetItemIndexByName("ExportComments"));
  CReader_MenuItem* pImport = pMenu->GetItem(pMenu->GetItemIndexByName("ImportComments"));
  ASSERT_NE(pExport, nullptr);
  ASSERT_NE(pImport, nullptr);
  EXPECT_EQ(pExport->GetTitle(), CFX_WideString(u"Export Comments..."));
  EXPECT_TRUE(pExport->IsEnabled());

  const std::string out = dir_.Child("menu.xfdf");
  modal_.QueueSaveFile(fvtest::W(out));
  pExport->Execute();
  ASSERT_FALSE(modal_.FileDialogCalls().empty());
  EXPECT_EQ(modal_.FileDialogCalls().back().initialName, CFX_WideString(u"comments.xfdf"));
  ASSERT_TRUE(std::filesystem::exists(out));

  // The same buttons on the Comment task-pane page, group "Annotations".
  auto* pUIMgr = static_cast<CPE_UIMgrImpl*>(Host()->GetUIMgr());
  std::vector<std::string> buttons;
  PDE_ExecuteProc importProc = nullptr;
  PDE_Value importData = 0;
  for (auto* pRecord : pUIMgr->GetTaskPanelGroupButtons()) {
    if (pRecord->pageName == "Comment" && pRecord->groupName == "Annotations" &&
        pRecord->pButton->name.Find("Comments") >= 0) {
      buttons.push_back(std::string(pRecord->pButton->name.AsStringView()));
      if (pRecord->pButton->name == "ImportComments") {
        importProc = pRecord->pButton->execute;
        importData = pRecord->pButton->userData;
      }
    }
  }
  EXPECT_EQ(buttons, (std::vector<std::string>{"ExportComments", "ImportComments"}));
  ASSERT_NE(importProc, nullptr);

  // Importing the exported file into the same document updates by name.
  const int count = Total();
  modal_.QueueOpenFiles({fvtest::W(out)});
  importProc(importData);
  EXPECT_EQ(Total(), count);
  // A file that cannot be read gives a message.
  const std::string bad = WriteFile("bad.xfdf", "not xml");
  modal_.QueueOpenFiles({fvtest::W(bad)});
  pImport->Execute();
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(Messages().back().find("bad.xfdf"), std::string::npos);
}

TEST_F(CommentExchangeTest, ImportNeedsTheRightToChangeComments) {
  // The corpus file allows printing only.
  const std::string source = fvtest::CorpusDir() + "/pdfjs/issue17215.pdf";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no corpus at " << fvtest::CorpusDir();
  ASSERT_NE(OpenDocument(ReadAll(source), "locked.pdf"), nullptr);
  ASSERT_FALSE(Doc()->IsAllowed(32));
  const std::string out = dir_.Child("locked.xfdf");
  ASSERT_EQ(Service()->ExportXFDF(Doc(), fvtest::W(out)), 1);  // reading is allowed
  CReader_Menu* pMenu = Host()->GetUIMgr()->GetMenuBar()->FindItemByName("Comment", 0)->GetSubMenu();
  CReader_MenuItem* pImport = pMenu->GetItem(pMenu->GetItemIndexByName("ImportComments"));
  EXPECT_FALSE(pImport->IsEnabled());
  const int count = Total();
  modal_.QueueOpenFiles({fvtest::W(out)});
  pImport->Execute();
  EXPECT_EQ(Total(), count);
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(Messages().back().find("does not allow"), std::string::npos);
}

// ---------------------------------------------------------------------------
// FDF

class FdfImportTest : public CommentExchangeTest {
 protected:
  void SetUp() override {
    CommentExchangeTest::SetUp();
    fdf_ = CFDF_Document::CreateNewDoc();
    annots_ = new CPDF_Array;
    fdf_->GetFDFDict()->SetAt("Annots", annots_);
  }
  // A comment dictionary of the file, listed in "Annots" unless told not.
  CPDF_Dictionary* Add(const char* subtype, const char* name, int page, bool listed = true) {
    auto* d = new CPDF_Dictionary;
    d->SetAtName("Type", "Annot");
    d->SetAtName("Subtype", subtype);
    if (*name)
      d->SetAtString("NM", CFX_ByteString(name));
    d->SetAtInteger("Page", page);
    d->SetAtRect("Rect", CFX_FloatRect(50, 50, 150, 150));
    d->SetAtString("T", CFX_ByteString("Ann"));
    const DWORD n = fdf_->AddIndirectObject(d);
    if (listed)
      annots_->AddReference(fdf_->GetIndirectObjects(), n);
    return d;
  }
  void Link(CPDF_Dictionary* from, const char* key, CPDF_Dictionary* to) {
    from->SetAtReference(key, fdf_->GetIndirectObjects(), to->GetObjNum());
  }
  int Import(int* pCreated) {
    CPDE_MarkupAnnotFDFMgr mgr(Host(), 0);
    return mgr.ImportDocument(Doc(), fdf_.get(), pCreated);
  }

  std::unique_ptr<CFDF_Document> fdf_;
  CPDF_Array* annots_ = nullptr;
};

TEST_F(FdfImportTest, CommentsWithRepliesPopupsAndFreeTextArrive) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_NE(OpenDocument(TwoPages(), "exchange.pdf"), nullptr);
  // A square with a popup; the popup is listed too, so it is reached twice.
  CPDF_Dictionary* pSquare = Add("Square", "fa", 0);
  CPDF_Dictionary* pPopup = Add("Popup", "", 0);
  Link(pSquare, "Popup", pPopup);
  Link(pPopup, "Parent", pSquare);
  // Replies name their parents by text; one answers a reply.
  Add("Text", "fr1", 0)->SetAtString("IRT", CFX_ByteString("fa"));
  Add("Text", "fr2", 0)->SetAtString("IRT", CFX_ByteString("fr1"));
  // Free text in Helvetica with its appearance.
  CPDF_Dictionary* pFree = Add("FreeText", "ft", 1);
  pFree->SetAtString("DA", CFX_ByteString("/Helv 12 Tf 0 0 1 rg"));
  auto* pAP = new CPDF_Dictionary;
  auto* pStreamDict = new CPDF_Dictionary;
  pStreamDict->SetAtRect("BBox", CFX_FloatRect(0, 0, 100, 100));
  const char content[] = "0 0 1 rg 0 0 10 10 re f";
  auto* pStream = new CPDF_Stream(reinterpret_cast<const BYTE*>(content), sizeof(content) - 1, pStreamDict);
  pAP->SetAtReference("N", fdf_->GetIndirectObjects(), fdf_->AddIndirectObject(pStream));
  pFree->SetAt("AP", pAP);
  Add("Square", "da-square", 1)->SetAtString("DA", CFX_ByteString("/Helv 12 Tf 0 0 1 rg"));
  // A page the document does not have.
  Add("Square", "far", 7);
  // A reply loop: "t" answered by "r", answered by a second "t".
  Add("Circle", "t", 0);
  Add("Text", "r", 0)->SetAtString("IRT", CFX_ByteString("t"));
  Add("Text", "t", 0)->SetAtString("IRT", CFX_ByteString("r"));
  // Numbers that are not finite are not written.
  CPDF_Dictionary* pOdd = Add("Square", "odd", 1);
  pOdd->SetAtNumber("CA", NAN);
  auto* pBorder = new CPDF_Array;
  pBorder->AddNumber(0);
  pBorder->AddNumber(INFINITY);
  pOdd->SetAt("Border", pBorder);

  int created = 0;
  ASSERT_EQ(Import(&created), 1);
  EXPECT_EQ(created, 1);
  IPDE_PEPage* p0 = Page(0);
  IPDE_PEPage* p1 = Page(1);
  // Page 1: the square, its one popup, two replies, the loop's three.
  EXPECT_EQ(p0->CountAnnots(), 7);
  EXPECT_EQ(CountSubtype(p0, "Popup"), 1);
  CPDE_MarkupAnnot* pFa = MarkupModuleFixture::ByName(p0, "fa");
  ASSERT_NE(pFa, nullptr);
  ASSERT_NE(pFa->GetPopupAnnotDict(), nullptr);
  EXPECT_EQ(pFa->GetPopupAnnotDict()->GetDict("Parent"), pFa->GetAnnotDict());
  CPDE_MarkupAnnot* pR1 = MarkupModuleFixture::ByName(p0, "fr1");
  ASSERT_NE(pR1, nullptr);
  EXPECT_EQ(pR1->GetAnnotDict()->GetDict("IRT"), pFa->GetAnnotDict());
  EXPECT_EQ(MarkupModuleFixture::ByName(p0, "fr2")->GetAnnotDict()->GetDict("IRT"), pR1->GetAnnotDict());
  ASSERT_EQ(pFa->CountReplies(), 1);
  EXPECT_EQ(pR1->CountReplies(), 1);
  CPDE_MarkupAnnot* pT = MarkupModuleFixture::ByName(p0, "t");
  CPDE_MarkupAnnot* pR = MarkupModuleFixture::ByName(p0, "r");
  ASSERT_NE(pT, nullptr);
  ASSERT_NE(pR, nullptr);
  EXPECT_EQ(pR->GetAnnotDict()->GetDict("IRT"), pT->GetAnnotDict());
  for (int i = 0; i < p0->CountAnnots(); ++i)
    EXPECT_NE(p0->GetAnnot(i)->GetPDFAnnot()->GetAnnotDict()->GetDict("IRT"),
              p0->GetAnnot(i)->GetPDFAnnot()->GetAnnotDict());

  // Page 2: the free text, a square with the same appearance text and the
  // square with odd numbers.
  EXPECT_EQ(p1->CountAnnots(), 3);
  CPDE_MarkupAnnot* pFt = MarkupModuleFixture::ByName(p1, "ft");
  ASSERT_NE(pFt, nullptr);
  CPDF_Dictionary* pFtDict = pFt->GetAnnotDict();
  EXPECT_NE(pFtDict->GetDict("AP"), nullptr);
  // The free text keeps its own appearance text; the page gains the font it
  // names, Helvetica, and a square with the same text names that resource.
  EXPECT_EQ(pFtDict->GetString("DA"), "/Helv 12 Tf 0 0 1 rg");
  CPDF_Dictionary* pResources = p1->GetPDFPage()->GetFormDict()->GetDict("Resources");
  CPDF_Dictionary* pFonts = pResources ? pResources->GetDict("Font") : nullptr;
  ASSERT_NE(pFonts, nullptr);
  CFX_ByteString key;
  for (const CFX_ByteString& k : pFonts->GetKeys())
    if (pFonts->GetDict(k.AsStringView()) && pFonts->GetDict(k.AsStringView())->GetString("BaseFont") == "Helvetica")
      key = k;
  ASSERT_FALSE(key.IsEmpty());
  CPDE_MarkupAnnot* pDaSquare = MarkupModuleFixture::ByName(p1, "da-square");
  ASSERT_NE(pDaSquare, nullptr);
  EXPECT_EQ(pDaSquare->GetAnnotDict()->GetString("DA"), " /" + key + " 12 Tf 0 0 1 rg");
  CPDE_MarkupAnnot* pOddAnnot = MarkupModuleFixture::ByName(p1, "odd");
  ASSERT_NE(pOddAnnot, nullptr);
  EXPECT_FALSE(pOddAnnot->GetAnnotDict()->KeyExist("CA"));
  EXPECT_FALSE(pOddAnnot->GetAnnotDict()->KeyExist("Border"));

  EXPECT_TRUE(Frame()->OnCommand(57603));
  EXPECT_EQ(fvtest::QpdfCheck(path_).status, 0);

  // Importing the same file again adds nothing.
  created = 0;
  ASSERT_EQ(Import(&created), 1);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(Page(0)->CountAnnots(), 7);
  EXPECT_EQ(Page(1)->CountAnnots(), 3);
}

TEST_F(FdfImportTest, EmptyAndMissingCommentLists) {
  ASSERT_NE(OpenDocument(TwoPages(), "exchange.pdf"), nullptr);
  int created = 0;
  EXPECT_EQ(Import(&created), 1);
  EXPECT_EQ(created, -1);
  fdf_->GetFDFDict()->RemoveAt("Annots");
  created = 0;
  EXPECT_EQ(Import(&created), 0);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(Total(), 0);
}

TEST_F(FdfImportTest, TheImportCommandReadsFdfFiles) {
  ASSERT_NE(OpenDocument(TwoPages(), "exchange.pdf"), nullptr);
  Add("Square", "file-square", 1);
  const std::string path = dir_.Child("comments.fdf");
  ASSERT_TRUE(fdf_->WriteFile(path.c_str()));
  CReader_Menu* pMenu = Host()->GetUIMgr()->GetMenuBar()->FindItemByName("Comment", 0)->GetSubMenu();
  modal_.QueueOpenFiles({fvtest::W(path)});
  pMenu->GetItem(pMenu->GetItemIndexByName("ImportComments"))->Execute();
  EXPECT_NE(MarkupModuleFixture::ByName(Page(1), "file-square"), nullptr);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
