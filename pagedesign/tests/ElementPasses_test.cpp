// The passes every page element runs over a document: page ranges, the
// groups of a second element, cancel and rollback, removal with its one
// undo step, and what Find hands the kind that loads what it found.

#include <gtest/gtest.h>

#include "api/CReader_Annot.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "pagedesign/elements/CPDE_PD_BackgroundElement.h"
#include "pagedesign/format/PDE_WARTEMARK_SETTINS.h"
#include "pagedesign/format/page_element_recognition.h"
#include "pagedesign/format/page_element_storage.h"
#include "engine/pdf/CPDF_Parser.h"
#include "pagedesign/tests/element_host.h"
#include "platform/win_window_types.h"

namespace {

using pdtest::Data;
using pdtest::PagesPdf;
using pdtest::TextPage;

// Spells the page's object list as one letter per object, in list order: F for a form, T for every
// other kind, so a path counts as T just as text does. GetNextObject moves pos on, and the loop
// ends when no position is left. A page with a form on either side of its text reads "FTF".
std::string Objects(CPDF_Page* pPage) {
  std::string out;
  FX_POSITION pos = pPage->GetFirstObjectPosition();
  while (pos) out += pPage->GetNextObject(pos)->GetType() == PDFPAGE_FORM ? "F" : "T";
  return out;
}

// Shared helpers for the tests below. PageObjects looks at the parsed object lists, Contents at
// the stored page streams and Count at the catalog's layer entries, so a test can tell a change
// held in memory from one written to the document.
class ElementPasses : public pdtest::ElementTest {
 protected:
  // Keeps one entry for each page, so a single comparison covers the whole document: {"T", "FT",
  // "T"} means that only the second page holds a form, placed before its text.
  std::vector<std::string> PageObjects(IPDE_PEDocument* pDoc) {
    std::vector<std::string> out;
    for (int i = 0; i < pDoc->GetPageCount(); ++i) out.push_back(Objects(PageOf(pDoc, i)));
    return out;
  }
  // Reads the streams from the page dictionaries rather than the parsed pages. That shows whether
  // a page was rewritten even where its object list looks the same.
  std::vector<std::string> Contents(IPDE_PEDocument* pDoc) {
    std::vector<std::string> out;
    for (int i = 0; i < pDoc->GetPageCount(); ++i)
      out.push_back(Data(pDoc->GetPDFDocument()->GetPage(i)->GetStream("Contents")));
    return out;
  }
  // A null dict counts the array in OCProperties itself, a name counts it in that sub-dictionary.
  // A missing sub-dictionary or array gives 0. When dict is given, the root must already have
  // OCProperties, because it is used without a check.
  static DWORD Count(CPDF_Dictionary* pRoot, const char* dict, const char* array) {
    CPDF_Dictionary* pProps = pRoot->GetDict("OCProperties");
    CPDF_Dictionary* pDict = dict ? pProps->GetDict(dict) : pProps;
    return pDict && pDict->GetArray(array) ? pDict->GetArray(array)->GetCount() : 0;
  }
};

TEST_F(ElementPasses, ARangeWithoutParityAddsNothingAndLeavesNoStep) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", pdtest::ThreePages());
  ASSERT_TRUE(pDoc);
  const std::vector<std::string> before = Contents(pDoc);
  CPDE_PD_BackgroundElement element(pDoc, Mgr());
  // Start and end stay as they are; clearing both parity flags alone is enough to leave no page in
  // the range.
  element.GetSettings().m_PageRange.even = element.GetSettings().m_PageRange.odd = 0;
  // Add returns 0 when it reached no page, as opposed to 1 for a finished pass.
  EXPECT_EQ(element.Add(FALSE), 0);
  EXPECT_EQ(Undo()->CanUndo(pDoc), 0);
  EXPECT_EQ(Contents(pDoc), before);
  EXPECT_EQ(PageObjects(pDoc), (std::vector<std::string>{"T", "T", "T"}));
  // Updating the same range reaches no page either, and changes nothing.
  CPDE_PD_BackgroundElement update(pDoc, Mgr());
  // Copying the range carries the cleared parity flags over to the second element.
  update.GetSettings().m_PageRange = element.GetSettings().m_PageRange;
  EXPECT_EQ(update.Update(), 0);
  EXPECT_EQ(Undo()->CanUndo(pDoc), 0);
}

TEST_F(ElementPasses, ASecondElementGetsAGroupOfItsOwnAndItsFormsNoMembership) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", pdtest::ThreePages());
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement first(pDoc, Mgr());
  ASSERT_EQ(first.Add(FALSE), 1);
  CPDE_PD_BackgroundElement second(pDoc, Mgr());
  // Finds the first element's background, so the element has already been through a successful
  // search when it is reset and used for adding.
  ASSERT_EQ(second.Find(nullptr, FALSE), kPDE_FindFound);
  // The user adds another one instead of updating the one found.
  second.Reset();
  second.GetSettings().m_Color = 0x00FF00;
  // On top puts the form after the page's text, while the first element's form stands before it.
  // This is why the page reads "FTF" below.
  second.GetSettings().m_OnTop = 1;
  ASSERT_EQ(second.Add(FALSE), 1);
  CPDF_Dictionary* pRoot = pDoc->GetPDFDocument()->GetRoot();
  EXPECT_EQ(Count(pRoot, "D", "ON"), 2u);
  EXPECT_EQ(Count(pRoot, nullptr, "OCGs"), 2u);
  // The two groups together account for six entries, which works out at three for each group.
  EXPECT_EQ(Count(pRoot, "D", "AS"), 6u);
  CPDF_Page* pPage = PageOf(pDoc, 0);
  auto forms = FindElementForms(pPage, kPDE_BackgroundWord);
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(Objects(pPage), "FTF");
  // Only one of the two forms names its layer in its own dictionary. Code that looks for a form's
  // group must therefore cope with a form that has no OC entry, even though both groups are listed
  // in the catalog.
  EXPECT_TRUE(forms[0]->m_pForm->GetFormDict()->KeyExist("OC"));
  EXPECT_FALSE(forms[1]->m_pForm->GetFormDict()->KeyExist("OC"));
}

TEST_F(ElementPasses, CancelAfterTwoPagesRollsEverythingBack) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", pdtest::ThreePages());
  ASSERT_TRUE(pDoc);
  const std::vector<std::string> objects = PageObjects(pDoc);
  CPDE_PD_BackgroundElement element(pDoc, Mgr());
  ui_->cancelAt = 2;  // the user cancels once two pages are done
  // A cancelled pass returns 2, which is distinct from 0 for nothing done and 1 for success.
  EXPECT_EQ(element.Add(FALSE), 2);
  // Both progress windows, that of the pass and that of the rollback, must be closed again by now.
  EXPECT_EQ(ui_->open, 0);
  // The two finished pages were undone by the rollback itself, so no step may stay behind for the
  // user to undo a second time.
  EXPECT_EQ(Undo()->CanUndo(pDoc), 0);
  EXPECT_EQ(PageObjects(pDoc), objects);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(FindElementForms(PageOf(pDoc, i), kPDE_BackgroundWord).empty());
  // The rollback's own window says so and counts down from the two changes.
  const pdtest::ProgressRecord& rollback = ui_->records.back();
  EXPECT_EQ(rollback.texts, std::vector<std::string>{"Please wait, this operation is rolled back... ..."});
  EXPECT_EQ(rollback.positions, (std::vector<int>{2, 1}));
  // The Add window: caption, range over the pages, positions per page.
  const pdtest::ProgressRecord& add = ui_->records[ui_->records.size() - 2];
  EXPECT_EQ(add.texts, std::vector<std::string>{"Adding backgrounds..."});
  // For three pages the upper bound is 4, one more than the page count.
  EXPECT_EQ(add.ranges, (std::vector<std::pair<int, int>>{{0, 4}}));
  // Position 2 is where the cancel takes effect, so the third page never reports a position of its
  // own.
  EXPECT_EQ(add.positions, (std::vector<int>{0, 1, 2}));
}

TEST_F(ElementPasses, RemoveTakesTheFormsFromThePagesThatHoldThemAsOneStep) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", pdtest::ThreePages());
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement add(pDoc, Mgr());
  // Page numbers in the range start at 0, so 1 to 1 is the second page alone.
  add.GetSettings().m_PageRange.start = add.GetSettings().m_PageRange.end = 1;
  ASSERT_EQ(add.Add(FALSE), 1);
  ASSERT_EQ(PageObjects(pDoc), (std::vector<std::string>{"T", "FT", "T"}));
  const std::vector<std::string> before = Contents(pDoc);
  // Drops the step made by Add, so that the list checked after the removal can hold nothing but
  // the removal's own step.
  Undo()->ClearUndo(pDoc);

  // The answer has to be queued before Remove runs, because Remove puts its question during the
  // call.
  modal_.QueueMessageBoxAnswer(IDYES);
  CPDE_PD_BackgroundElement remove(pDoc, Mgr());
  // The range is left at its default here, yet the pass touches just the page that holds a
  // background.
  EXPECT_EQ(remove.Remove(FALSE), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Do you want to permanently remove the background from this file?"});
  EXPECT_EQ(PageObjects(pDoc), (std::vector<std::string>{"T", "T", "T"}));
  const std::vector<std::string> after = Contents(pDoc);
  // Pages without a background must keep their streams byte for byte. Rewriting them would change
  // the document for no reason and make the undo step larger than the removal.
  EXPECT_EQ(after[0], before[0]);
  EXPECT_NE(after[1], before[1]);
  EXPECT_EQ(after[2], before[2]);
  EXPECT_EQ(UndoSteps(pDoc), std::vector<std::string>{"Remove 'Background'"});

  // Nothing left: the user hears so and nothing changes.
  CPDE_PD_BackgroundElement again(pDoc, Mgr());
  // With no background left, Remove returns 0 and reports this instead of asking for confirmation.
  EXPECT_EQ(again.Remove(FALSE), 0);
  EXPECT_EQ(Messages().back(), "Folivane can't find any backgrounds in this file.");
}

// A kind recognising marked forms and "Watermark" annotations that draw
// one, noting what Find hands it.
class NotingElement : public CPDE_PDArtElement {
 public:
  // The base class takes the settings before the manager, so the last two arguments change places
  // here.
  NotingElement(IPDE_PEDocument* pDoc, CPDE_PD_UIMgr* pOwner, _tagPDE_PD_SETTINGS* pSettings)
      : CPDE_PDArtElement(pDoc, pSettings, pOwner) {}
  int GetKind() const override { return 3; }
  BOOL IsOwnPageObject(const CPDF_PageObject* pObj) override { return IsElementForm(pObj, kPDE_WatermarkWord); }
  // The annotation's subtype alone is not enough: the marked form is looked for as well, which is
  // why the test documents give their annotations an appearance that draws one.
  BOOL IsOwnAnnot(CReader_Annot* pAnnot) override { return IsElementAnnot(pAnnot, "Watermark", kPDE_WatermarkWord); }
  PDE_PDFoundAt FindOnPage(IPDE_PEPage* pPage) override { return FindOwnObject(pPage, TRUE); }
  // The tests use this kind for finding and removing only, so the three add and update passes do
  // nothing and report 0.
  int AddToBatchPage(CPDF_Page*, int, CPDF_AnnotDisplayList*) override { return 0; }
  int AddToPage(IPDE_PEPage*) override { return 0; }
  int UpdateOnPage(IPDE_PEPage*) override { return 0; }
  // Notes the index, then leaves the loading to the base class, so the loaded settings and the
  // layer reference can be checked as well.
  void LoadFromAnnot(CReader_Annot* pAnnot, int index, IPDE_PEPage* pPage, IPDE_PDFoundNotify* pNotify) override {
    annotIndex = index;
    CPDE_PDArtElement::LoadFromAnnot(pAnnot, index, pPage, pNotify);
  }
  // Notes both arguments before passing them on. The position is the one after the object found,
  // not that of the object itself.
  void LoadFromPageObject(CPDF_PageObject* pObj, FX_POSITION next, CPDF_Page* pPage,
                          IPDE_PDFoundNotify* pNotify) override {
    found = pObj;
    after = next;
    CPDE_PDArtElement::LoadFromPageObject(pObj, next, pPage, pNotify);
  }
  // Starts at -1 because 0 is a valid annotation index; a test can then tell "never called" from
  // "first annotation".
  int annotIndex = -1;
  CPDF_PageObject* found = nullptr;
  FX_POSITION after = nullptr;
};

TEST_F(ElementPasses, FindHandsAnAnnotationItsIndexAndAPageObjectThePositionAfterIt) {
  UseAnnotObjects();
  // The extra objects of this two-page document are numbered from 8 in the order given below: 8
  // the marked form, 9 the link, 10 the watermark annotation, 11 the settings stream, 12 the
  // appearance, 13 the group and 14 the membership dictionary. Adding a page or an object in
  // between shifts the references written here.
  const std::string mark =
      "/PieceInfo << /ADBE_CompoundType << /Private /Watermark /DocSettings 11 0 R /LastModified (D:1) >> >>";
  // The form's own date D:2 differs from the D:1 inside the mark, so the check further down shows
  // which of the two is read.
  const std::string form =
      pdtest::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 9 9] /LastModified (D:2) " + mark, "0 g");
  // Page 1: a link, then the watermark annotation (whose appearance draws
  // the marked form 8). Page 2: the marked form 8 drawn before a path.
  const std::string bytes = PagesPdf(
      {{"/MediaBox [0 0 200 200] /Annots [9 0 R 10 0 R]", "0 g 0 0 5 5 re f"},
       {"/MediaBox [0 0 200 200] /Resources << /XObject << /W 8 0 R >> >>", "q /W Do Q 0 g 0 0 5 5 re f"}},
      {form, "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] >>",
       "<< /Type /Annot /Subtype /Watermark /Rect [0 0 9 9] /AP << /N 12 0 R >> /OC 14 0 R >>",
       pdtest::StreamObject("", "<?xml version=\"1.0\"?><WatermarkSettings version=\"8.0\"/>"),
       pdtest::StreamObject("/Subtype /Form /BBox [0 0 9 9] /Resources << /XObject << /X 8 0 R >> >>", "/X Do"),
       "<< /Type /OCG /Name (Watermark) >>", "<< /Type /OCMD /OCGs 13 0 R >>"});
  IPDE_PEDocument* pDoc = OpenBytes("found.pdf", bytes);
  ASSERT_TRUE(pDoc);
  PDE_WARTEMARK_SETTINS settings;
  NotingElement onAnnot(pDoc, Mgr(), &settings);
  EXPECT_EQ(onAnnot.Find(nullptr, FALSE), kPDE_FindFound);
  // The index counts every annotation of the page: the link holds 0 although it is not of this
  // kind, so the watermark is 1.
  EXPECT_EQ(onAnnot.annotIndex, 1);
  // The search stopped at the annotation on page 1 and never handed over the form on page 2.
  EXPECT_FALSE(onAnnot.found);
  EXPECT_TRUE(onAnnot.GetLoadedSettings());
  // The reference is the annotation's own OC entry, the membership dictionary 14, and not the
  // group 13 that it points to.
  EXPECT_EQ(onAnnot.GetOCRef()->GetObjNum(), 14u);
  EXPECT_EQ(onAnnot.Find(nullptr, FALSE), kPDE_FindFound);  // found once: no second search
  // A second search would have opened another progress window and left a second record.
  EXPECT_EQ(ui_->records.size(), 1u);

  // Without the annotation the page object of page 2 is found.
  pDoc->GetPage(0)->DeleteAnnot(pDoc->GetPage(0)->GetAnnot(1));
  // A new element is needed, since the first one keeps its result and would not search again.
  NotingElement onObject(pDoc, Mgr(), &settings);
  EXPECT_EQ(onObject.Find(nullptr, FALSE), kPDE_FindFound);
  CPDF_Page* pPage = PageOf(pDoc, 1);
  ASSERT_TRUE(onObject.found);
  // The form is drawn first and q and Q add no objects, so the form has index 0 and the path index
  // 1. The position handed over must lead to that path.
  EXPECT_EQ(pPage->GetObjectIndex(onObject.found), 0);
  ASSERT_TRUE(onObject.after);
  EXPECT_EQ(pPage->GetObjectIndexByPos(onObject.after), 1);
  EXPECT_EQ(onObject.GetFoundLastModified(), "D:2");
  // Find-only looks but loads nothing.
  NotingElement looking(pDoc, Mgr(), &settings);
  // TRUE as the second argument asks for the answer alone, so neither load method is reached and
  // the settings stay unloaded.
  EXPECT_EQ(looking.Find(nullptr, TRUE), kPDE_FindFound);
  EXPECT_FALSE(looking.found);
  EXPECT_FALSE(looking.GetLoadedSettings());
}


TEST_F(ElementPasses, OnABareDocumentBackgroundsAreRemovedButNotAdded) {
  const std::string bytes = pdtest::ThreePages();
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", bytes);
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement add(pDoc, Mgr());
  ASSERT_EQ(add.Add(FALSE), 1);
  const std::string path = Save(pDoc, "with.pdf");
  // The saved file is read by the parser alone, which gives a document with no editor document
  // around it.
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
  CPDE_PD_BackgroundElement bare(parser.GetDocument(), Mgr());
  // Refused with -1, which differs from the 0 of a pass that found no page to work on.
  EXPECT_EQ(bare.Add(TRUE), -1);  // backgrounds are added to open documents only
  // No message box answer is queued: with TRUE the removal must run without asking.
  EXPECT_EQ(bare.Remove(TRUE), 1);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(ui_->records.back().texts, std::vector<std::string>{"Removing backgrounds..."});
  // Loads and parses each page anew from its dictionary, so the check sees what the removal wrote
  // and not an object list left in memory.
  for (int i = 0; i < 3; ++i) {
    CPDF_Page page;
    ASSERT_TRUE(page.Load(parser.GetDocument(), parser.GetDocument()->GetPage(i)));
    page.ParseContent();
    EXPECT_EQ(Objects(&page), "T");
  }
  // Nothing is left to remove, and in this mode the pass reports that by its return value.
  EXPECT_EQ(bare.Remove(TRUE), 0);
}

TEST_F(ElementPasses, AnnotationsOfTheKindAreRemovedAsOneUndoableChange) {
  UseAnnotObjects();
  const std::string mark = "/PieceInfo << /ADBE_CompoundType << /Private /Watermark >> >>";
  const std::string form = pdtest::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 9 9] " + mark, "0 g");
  const std::string appearance =
      pdtest::StreamObject("/Subtype /Form /BBox [0 0 9 9] /Resources << /XObject << /X 6 0 R >> >>", "/X Do");
  // A watermark annotation, a link, another watermark annotation.
  IPDE_PEDocument* pDoc = OpenBytes(
      "annots.pdf", PagesPdf({{"/MediaBox [0 0 99 99] /Annots [7 0 R 8 0 R 9 0 R]", "0 g"}},
                             {form, "<< /Type /Annot /Subtype /Watermark /Rect [0 0 9 9] /AP << /N 10 0 R >> >>",
                              "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] >>",
                              "<< /Type /Annot /Subtype /Watermark /Rect [1 1 9 9] /AP << /N 10 0 R >> >>",
                              appearance}));
  ASSERT_TRUE(pDoc);
  IPDE_PEPage* pPage = pDoc->GetPage(0);
  PDE_WARTEMARK_SETTINS settings;
  NotingElement element(pDoc, Mgr(), &settings);
  // NextOwnAnnot reads the index as the place to start from and writes back where it found
  // something. From -1 it finds 0; raised to 1 it skips the link and finds 2; raised to 3 it finds
  // nothing and resets the index to -1. Without the increment, it would start at the annotation
  // just found.
  int index = -1;
  ASSERT_TRUE(element.NextOwnAnnot(pPage, &index, FALSE));
  EXPECT_EQ(index, 0);
  ++index;
  ASSERT_TRUE(element.NextOwnAnnot(pPage, &index, FALSE));
  EXPECT_EQ(index, 2);
  ++index;
  EXPECT_FALSE(element.NextOwnAnnot(pPage, &index, FALSE));
  EXPECT_EQ(index, -1);

  // The removal runs between begin and commit, so both annotations end up in one step.
  element.BeginUndoStep(CPDE_PDArtElement::kUndoRemove);
  // The 1 reports success and is not a count, as two annotations go and the link stays.
  EXPECT_EQ(element.RemoveOwnAnnots(pPage), 1);
  element.CommitUndoStep();
  ASSERT_EQ(pPage->CountAnnots(), 1);
  EXPECT_EQ(UndoSteps(pDoc), std::vector<std::string>{"Remove 'Watermark'"});
  Undo()->Undo(pDoc);
  // The page is fetched again after Undo and Redo instead of relying on the earlier pointer.
  pPage = pDoc->GetPage(0);
  pPage->GetPDFPage();
  ASSERT_EQ(pPage->CountAnnots(), 3);
  // The two watermark annotations differ only in their rectangles, so these checks prove that each
  // one returned to its own side of the link.
  EXPECT_EQ(pPage->GetAnnot(0)->GetPDFAnnot()->GetRect(), CFX_FloatRect(0, 0, 9, 9));
  EXPECT_EQ(pPage->GetAnnot(1)->GetType(), "Link");
  EXPECT_EQ(pPage->GetAnnot(2)->GetPDFAnnot()->GetRect(), CFX_FloatRect(1, 1, 9, 9));
  Undo()->Redo(pDoc);
  pPage = pDoc->GetPage(0);
  pPage->GetPDFPage();
  EXPECT_EQ(pPage->CountAnnots(), 1);
}

TEST_F(ElementPasses, AFixedPrintAnnotationIsStoredWithItsAppearanceAndPlacement) {
  IPDE_PEDocument* pDoc = OpenBytes("fixed.pdf", pdtest::ThreePages());
  ASSERT_TRUE(pDoc);
  std::unique_ptr<CPDF_Annot> annot = CreateBatchFixedPrintAnnot(pDoc->GetPDFDocument(), "Watermark", nullptr);
  ASSERT_TRUE(annot);
  CPDF_Dictionary* pDict = annot->GetAnnotDict();
  // A number other than 0 means the dictionary is an indirect object of the document, which a
  // page's Annots array can refer to.
  EXPECT_NE(pDict->GetObjNum(), 0u);
  // 68 is 64 + 4, the PDF annotation flags ReadOnly and Print.
  EXPECT_EQ(pDict->GetInteger("F"), 68);
  EXPECT_EQ(pDict->GetString("Subtype"), "Watermark");
  EXPECT_FALSE(pDict->KeyExist("OC"));
  CPDF_Dictionary* pFixed = pDict->GetDict("FixedPrint");
  EXPECT_EQ(pFixed->GetString("Type"), "FixedPrint");
  EXPECT_FLOAT_EQ(pFixed->GetNumber("H"), 0.5f);
  EXPECT_FLOAT_EQ(pFixed->GetMatrix("Matrix").e, -19.7835f);
  EXPECT_FLOAT_EQ(pFixed->GetMatrix("Matrix").f, -36);
  CPDF_Dictionary* pAppearance = pDict->GetDict("AP")->GetStream("N")->GetDict();
  EXPECT_EQ(pAppearance->GetString("Subtype"), "Form");
  EXPECT_FALSE(pAppearance->KeyExist("Type"));
  // The key is present but holds the null object, so a reader of this appearance cannot yet take a
  // box from it.
  EXPECT_TRUE(pAppearance->GetElement("BBox")->IsNull());
}
}  // namespace
