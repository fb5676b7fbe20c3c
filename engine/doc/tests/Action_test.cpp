/*
 * Checks actions, trigger dictionaries, destinations and file specifications against small PDF
 * documents built from strings. Most tests hand object bodies to doctest::PagesPlus, which numbers
 * them after the catalog, the page tree and the pages, so they begin at 4 with one page and at 6
 * with three. Wrappers such as CPDF_Action are then laid over those dictionaries and queried. Some
 * tests also edit a dictionary directly and read it again through the same wrapper, so the order
 * of steps inside a test matters, while no state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/doc/CPDF_AAction.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_FileSpec.h"
#include "engine/doc/tests/DocFixtures.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"

namespace {

std::string Utf8(const CFX_WideString& text) {
  return text.UTF8Encode().ToStdString();
}

TEST(Action, TypeCodesFollowTheSubtypeNames) {
  // The position in this list fixes the expected code: index i stands for i + 1, so "Launch" at
  // index 3 must be 4. A type added to the enum anywhere but after the last one shifts the later
  // codes and fails here.
  const char* const names[] = {"GoTo",      "GoToR",      "GoToE",      "Launch",     "Thread",    "URI",
                               "Sound",     "Movie",      "Hide",       "Named",      "SubmitForm", "ResetForm",
                               "ImportData", "JavaScript", "SetOCGState", "Rendition", "Trans",     "GoTo3DView"};
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(CPDF_Action::GetTypeFromName(names[i]), i + 1) << names[i];
    EXPECT_EQ(CPDF_Action::GetTypeName(static_cast<CPDF_Action::ActionType>(i + 1)), names[i]);
  }
  // Matching is case-sensitive, so lower-case "goto" is no known type. Unknown has an empty name
  // and yields a false action when one is asked for.
  EXPECT_EQ(CPDF_Action::GetTypeFromName("goto"), CPDF_Action::Unknown);
  EXPECT_EQ(CPDF_Action::GetTypeName(CPDF_Action::Unknown), "");
  EXPECT_FALSE(CPDF_Action::CreateAction(nullptr, CPDF_Action::Unknown));
}

TEST(Action, NextChainsFlattenOnceAndStopAtGaps) {
  // 4 -> [5, 6]; 5 -> 4 (loop back); 6 -> [7, 42 (not a dictionary), 8]
  auto opened = doctest::Open(doctest::PagesPlus(
      1, "",
      {"<< /S /JavaScript /JS (a) /Next [5 0 R 6 0 R] >>", "<< /S /Named /N /NextPage /Next 4 0 R >>",
       "<< /S /URI /URI (x) /Next [7 0 R 42 8 0 R] >>", "<< /S /Hide /T (f) >>", "<< /S /Named /N /Close >>"}));
  ASSERT_TRUE(opened);
  CPDF_Action first(opened.doc->GetIndirectObject(4)->AsDictionary());
  // The count covers the direct entries of Next only, here 5 and 6, not what hangs below them.
  EXPECT_EQ(first.GetSubActionsCount(), 2);
  // From 4 the walk takes 5, whose Next leads back to 4 and adds nothing, then 6 and its first
  // entry 7. The number 42 ends that list, so 8 is not reached. The starting action is not part of
  // the result.
  std::vector<CPDF_Dictionary*> chain = first.GetAllSubActions();
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[0]->GetObjNum(), 5u);
  EXPECT_EQ(chain[1]->GetObjNum(), 6u);
  EXPECT_EQ(chain[2]->GetObjNum(), 7u);
  // Entry 1 of object 6's Next is the number 42, which gives a false action; this is the gap that
  // ended the walk above.
  EXPECT_FALSE(CPDF_Action(chain[1]).GetSubAction(1));
}

TEST(Action, JavaScriptAsStringOrStream) {
  const std::string script = "app.alert(\"\xC3\xA9 \xE2\x82\xAC\");";  // e-acute and the euro sign
  // JS may hold the script itself, as in object 4, or refer to a stream, as object 5 does to 6.
  // Both forms must read back as the same kind of text.
  auto opened = doctest::Open(doctest::PagesPlus(
      1, "",
      {"<< /S /JavaScript /JS (var x = 1;) >>",
       "<< /S /JavaScript /JS 6 0 R >>",
       "<< /Length 14 >>\nstream\nvar y = [1,2];\nendstream"}));
  ASSERT_TRUE(opened);
  EXPECT_EQ(Utf8(CPDF_Action(opened.doc->GetIndirectObject(4)->AsDictionary()).GetJavaScript()), "var x = 1;");
  EXPECT_EQ(Utf8(CPDF_Action(opened.doc->GetIndirectObject(5)->AsDictionary()).GetJavaScript()), "var y = [1,2];");

  CPDF_Action created = CPDF_Action::CreateAction(opened.doc, CPDF_Action::JavaScript);
  // Characters outside ASCII have to survive being written into the dictionary and read back.
  created.SetJavaScript(CFX_WideString::FromUTF8(script));
  EXPECT_EQ(Utf8(created.GetJavaScript()), script);
  EXPECT_EQ(created.GetDict()->GetString("Type"), "Action");
  // An action created with a document gets an object number, so other objects can refer to it.
  EXPECT_GT(created.GetDict()->GetObjNum(), 0u);
}

TEST(Action, UriResolvesAgainstBase) {
  auto opened = doctest::Open(doctest::PagesPlus(1, "/URI << /Base (http://example.org/docs/) >>"));
  ASSERT_TRUE(opened);
  CPDF_Action action = CPDF_Action::CreateAction(opened.doc, CPDF_Action::URI);
  // A plain relative name is added to the base's directory, a leading slash replaces the base's
  // whole path, and an address with its own scheme is left as it is.
  struct Case {
    const char* uri;
    const char* resolved;
  } cases[] = {
      {"page.html", "http://example.org/docs/page.html"},
      {"/top.html", "http://example.org/top.html"},
      {"mailto:a@b.c", "mailto:a@b.c"},
      {"https://other.net/x", "https://other.net/x"},
  };
  for (const Case& c : cases) {
    action.SetURI(c.uri);
    EXPECT_EQ(action.GetURI(opened.doc), c.resolved);
  }
  // The base comes from the document passed to GetURI, not from the one the action was created in,
  // so a document without a base returns the stored text unchanged.
  auto plain = doctest::Open(doctest::PagesPlus(1, ""));
  action.SetURI("page.html");
  EXPECT_EQ(action.GetURI(plain.doc), "page.html");
}

TEST(Action, LaunchGoToRAndGoToETargets) {
  // EmbeddedFiles tree with "inner.pdf" -> file spec 6 (data in 8); file
  // attachment annotation 7 named "att" goes on page 3.
  auto opened = doctest::Open(doctest::PagesPlus(
      1, "/Names << /EmbeddedFiles << /Names [(inner.pdf) 6 0 R] >> /Dests << /Names [(intro) [3 0 R /Fit]] >> >>",
      {"<< /S /Launch /F (/tmp/x.pdf) /Win << /F (C:\\\\win.exe) /P (-q) /D (C:\\\\) /O (open) >> >>",
       "<< /S /GoToR /F << /Type /Filespec /F (other.pdf) /UF <FEFF006F0074006800650072002E00700064006600> >> /D (intro) /NewWindow true >>",
       "<< /Type /Filespec /F (inner.pdf) /EF << /F 8 0 R >> >>",
       "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 10 10] /NM (att) /FS 6 0 R >>",
       "<< /Type /EmbeddedFile /Length 3 >>\nstream\nabc\nendstream"}));
  ASSERT_TRUE(opened);
  CPDF_Action launch(opened.doc->GetIndirectObject(4)->AsDictionary());
  // Both F and Win /F are present, and the Win entry is the one reported. The backslash is escaped
  // twice, once for C++ and once for the PDF string, so four in the source become one in the path.
  EXPECT_EQ(Utf8(launch.GetFilePath()), "C:\\win.exe");
  EXPECT_EQ(launch.GetWinParam("P"), "-q");
  EXPECT_EQ(launch.GetWinParam("O"), "open");
  // -1 means that NewWindow is absent, which keeps it apart from an explicit false; the GoToR
  // action below has it set to true and gives 1.
  EXPECT_EQ(launch.GetNewWindow(), -1);

  CPDF_Action gotor(opened.doc->GetIndirectObject(5)->AsDictionary());
  EXPECT_EQ(Utf8(gotor.GetFilePath()), "other.pdf");
  EXPECT_EQ(gotor.GetNewWindow(), 1);
  // The destination belongs to the other file, so it stays a name although this document has an
  // "intro" of its own.
  EXPECT_TRUE(gotor.GetDest().IsNamed());
  EXPECT_EQ(gotor.GetDest().GetRemoteName(), "intro");

  // GoToE by embedded-file name, and by annotation on a page.
  CPDF_Action gotoe = CPDF_Action::CreateAction(opened.doc, CPDF_Action::GoToE);
  // The raw pointer is kept after SetAt because the steps below change the target in place, and
  // each GetEmbeddedTarget call must see the current entries.
  auto* pTarget = new CPDF_Dictionary;
  pTarget->SetAtName("R", "C");
  pTarget->SetAtString("N", CFX_ByteString("inner.pdf"));
  gotoe.GetDict()->SetAt("T", pTarget);
  // N is looked up in the EmbeddedFiles tree: "inner.pdf" leads to file spec 6, whose EF entry
  // leads to stream 8.
  CPDF_FileSpec spec = gotoe.GetEmbeddedTarget(opened.doc);
  ASSERT_NE(spec.GetFileStream(), nullptr);
  EXPECT_EQ(spec.GetFileStream()->GetObjNum(), 8u);

  // N has to go first so that the target can only be found through a page and an annotation. P
  // names the destination "intro", which gives page object 3; A then picks the annotation whose NM
  // is "att", and its FS is file spec 6 again, hence the same stream.
  pTarget->RemoveAt("N");
  pTarget->SetAtString("P", CFX_ByteString("intro"));
  pTarget->SetAtString("A", CFX_ByteString("att"));
  opened.doc->GetPage(0)->SetAt("Annots", new CPDF_Array);
  opened.doc->GetPage(0)->GetArray("Annots")->AddReference(opened.doc, 7);
  EXPECT_EQ(gotoe.GetEmbeddedTarget(opened.doc).GetFileStream(), spec.GetFileStream());
  // With R set to P the target is the parent document, which cannot be found inside this one, so
  // the result is empty even though P and A are still there.
  pTarget->SetAtName("R", "P");
  EXPECT_EQ(gotoe.GetEmbeddedTarget(opened.doc).GetObj(), nullptr);
}

TEST(Action, DestinationsByPageIndexFitAndParams) {
  auto opened = doctest::Open(doctest::PagesPlus(
      3, "", {"[4 0 R /XYZ 10 20 null]", "[2 /FitR 1 2 3 4]", "[99 0 R /Fit]", "[4 0 R /Bogus]"}));
  ASSERT_TRUE(opened);
  // Three pages take the numbers 3 to 5, so the arrays are objects 6 to 9 and the reference to 4
  // is the second page, index 1.
  CPDF_Dest xyz(opened.doc->GetIndirectObject(6));
  EXPECT_EQ(xyz.GetPageIndex(opened.doc), 1);
  EXPECT_EQ(xyz.GetPageObjNum(), 4u);
  EXPECT_EQ(xyz.GetZoomMode(), PDFZOOM_XYZ);
  // Parameters are counted after the page and the mode, and a null still counts: 10, 20 and null
  // make three, with index 1 being 20.
  EXPECT_EQ(xyz.GetParamCount(), 3);
  EXPECT_FLOAT_EQ(xyz.GetParam(1), 20);
  EXPECT_TRUE(xyz.IsParamNull(2));
  EXPECT_FALSE(xyz.IsParamNull(0));
  CPDF_Dest remote(opened.doc->GetIndirectObject(7));
  // A number in place of the page reference is already a zero-based page index and is returned as
  // it stands.
  EXPECT_EQ(remote.GetPageIndex(opened.doc), 2);
  EXPECT_EQ(remote.GetZoomMode(), PDFZOOM_FITRECT);
  // A reference that matches no page gives -1, whereas a destination with no array at all gives 0
  // below, so 0 alone does not prove that a destination exists.
  EXPECT_EQ(CPDF_Dest(opened.doc->GetIndirectObject(8)).GetPageIndex(opened.doc), -1);
  EXPECT_EQ(CPDF_Dest(opened.doc->GetIndirectObject(9)).GetZoomMode(), PDFZOOM_UNKNOWN);
  EXPECT_EQ(CPDF_Dest().GetPageIndex(opened.doc), 0);

  // The caller owns the new array, and it must outlive the CPDF_Dest that is laid over it.
  std::unique_ptr<CPDF_Array, CPDF_ObjectDeleter> pMade(
      CPDF_Dest::CreateDestArray(opened.doc, 2, PDFZOOM_FITBHORZ, {700}));
  ASSERT_NE(pMade, nullptr);
  CPDF_Dest made(pMade.get());
  EXPECT_EQ(made.GetPageIndex(opened.doc), 2);
  EXPECT_EQ(made.GetZoomMode(), PDFZOOM_FITBHORZ);
  EXPECT_FLOAT_EQ(made.GetParam(0), 700);
  // Index 3 is one past the last of the three pages, so no array is made.
  EXPECT_EQ(CPDF_Dest::CreateDestArray(opened.doc, 3, PDFZOOM_FITPAGE, {}), nullptr);
}

TEST(AAction, KeysOfAllTriggers) {
  // The list follows the enum order. "C" stands at both 11 and 15, so a key cannot always be
  // turned back into one trigger.
  const char* const keys[] = {"E",  "X", "D", "U", "Fo", "Bl", "PO", "PC", "PV", "PI", "O",
                              "C",  "K", "F", "V", "C",  "WC", "WS", "DS", "WP", "DP"};
  for (int i = 0; i < CPDF_AAction::NumberOfActions; ++i)
    EXPECT_EQ(CPDF_AAction::GetKey(static_cast<CPDF_AAction::AActionType>(i)), keys[i]) << i;
  // NumberOfActions is the bound of the enum and not a trigger, so its key is empty.
  EXPECT_EQ(CPDF_AAction::GetKey(CPDF_AAction::NumberOfActions), "");
}

TEST(AAction, SetGetRemoveAndWalk) {
  auto opened = doctest::Open(doctest::PagesPlus(1, ""));
  ASSERT_TRUE(opened);
  auto* pAA = new CPDF_Dictionary;
  opened.doc->GetPage(0)->SetAt("AA", pAA);
  CPDF_AAction aa(pAA);
  // Created without a document on purpose: SetAction has to register the dictionary with the
  // document, which is why an object number and a reference under "O" are expected below.
  CPDF_Action open = CPDF_Action::CreateAction(nullptr, CPDF_Action::Named);
  aa.SetAction(opened.doc, CPDF_AAction::OpenPage, open);
  aa.SetAction(opened.doc, CPDF_AAction::Calculate, CPDF_Action::CreateAction(opened.doc, CPDF_Action::JavaScript));
  // An entry whose key is no trigger; it must not show up in the walk.
  pAA->SetAtInteger("Bogus", 1);
  EXPECT_TRUE(aa.ActionExist(CPDF_AAction::OpenPage));
  EXPECT_GT(open.GetDict()->GetObjNum(), 0u);
  EXPECT_TRUE(pAA->GetElement("O")->IsReference());
  // "C" is shared by the page's close trigger and the field's calculate trigger.
  EXPECT_EQ(aa.GetAction(CPDF_AAction::ClosePage).GetType(), CPDF_Action::JavaScript);

  std::vector<std::pair<int, int>> walked;
  FX_POSITION pos = aa.GetStartPos();
  while (pos) {
    CPDF_AAction::AActionType type;
    CPDF_Action action = aa.GetNextAction(pos, type);
    // The type is used only when the action is true, so an entry without a usable action adds
    // nothing to the list.
    if (action)
      walked.emplace_back(type, action.GetType());
  }
  // The action stored for Calculate comes back as ClosePage, because the walk sees only the shared
  // key "C" and reports the earlier trigger.
  EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{CPDF_AAction::OpenPage, CPDF_Action::Named},
                                                      {CPDF_AAction::ClosePage, CPDF_Action::JavaScript}}));
  aa.RemoveAction(CPDF_AAction::OpenPage);
  EXPECT_FALSE(aa.ActionExist(CPDF_AAction::OpenPage));
}

TEST(FileSpec, PathsUrlsAndEmbeddedData) {
  auto opened = doctest::Open(doctest::PagesPlus(1, ""));
  ASSERT_TRUE(opened);
  // A drive letter becomes the first path component and backslashes become slashes. "D:x.pdf" has
  // no separator after the colon, yet gains one.
  struct Case {
    const char16_t* local;
    const char16_t* pdf;
  } cases[] = {
      {u"C:\\dir\\file.pdf", u"/C/dir/file.pdf"},
      {u"/home/u/a.pdf", u"/home/u/a.pdf"},
      {u"rel\\sub.pdf", u"rel/sub.pdf"},
      {u"D:x.pdf", u"/D/x.pdf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPDF_FileSpec::EncodeFileName(c.local), CFX_WideString(c.pdf)) << Utf8(c.local);
  // A backslash before a slash is taken as an escape and dropped, while the backslashes of a drive
  // path are kept.
  EXPECT_EQ(CPDF_FileSpec::DecodeFileName(u"a\\/b"), CFX_WideString(u"a/b"));
  EXPECT_EQ(CPDF_FileSpec::DecodeFileName(u"C:\\d\\f.pdf"), CFX_WideString(u"C:\\d\\f.pdf"));

  CPDF_Dictionary* pSpec = CPDF_FileSpec::CreateFileSpec(opened.doc, u"C:\\docs\\r\u00e9sum\u00e9.pdf");
  CPDF_FileSpec spec(pSpec);
  EXPECT_FALSE(spec.IsURL());
  // CreateFileSpec stores the encoded form, so the name reads back with /C/ in front rather than
  // as the local path.
  EXPECT_EQ(Utf8(spec.GetFileName()), "/C/docs/r\xC3\xA9sum\xC3\xA9.pdf");
  // TRUE marks the name as a URL, and it is then stored without path encoding; the space stays.
  spec.SetFileName(u"http://example.org/a b.pdf", TRUE);
  EXPECT_TRUE(spec.IsURL());
  EXPECT_EQ(Utf8(spec.GetFileName()), "http://example.org/a b.pdf");

  const BYTE data[] = {'h', 'e', 'l', 'l', 'o'};
  // The array has no terminating zero, so sizeof gives exactly the 5 bytes that Params /Size must
  // report.
  ASSERT_TRUE(spec.SetEmbeddedFile(opened.doc, data, sizeof data));
  CPDF_Stream* pStream = spec.GetFileStream();
  ASSERT_NE(pStream, nullptr);
  CPDF_StreamAcc acc;
  ASSERT_TRUE(acc.LoadAllData(pStream));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()), "hello");
  EXPECT_EQ(pStream->GetDict()->GetDict("Params")->GetInteger("Size"), 5);

  // A file spec without an object must report failure instead of reading through a null pointer.
  CPDF_FileSpec none;
  CFX_WideString name;
  EXPECT_FALSE(none.GetFileName(name));
}

}  // namespace
