// One page-design command is one step of the document's undo history: undo
// takes the element objects and their resource entries away and rewrites
// the pages, redo puts them back where they were.

#include <gtest/gtest.h>

#include "app/core/CPE_DocSource.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "pagedesign/elements/CPDE_PD_BackgroundElement.h"
#include "pagedesign/format/page_element_recognition.h"
#include "pagedesign/source/page_content_writer.h"
#include "pagedesign/tests/element_host.h"
#include "pagedesign/undo/CPDE_PDUpdateOCGUndoLisener.h"
#include "platform/win_window_types.h"

namespace {

using pdtest::Data;
using pdtest::PagesPdf;
using pdtest::TextPage;

// Helpers that describe a document by where its element objects stand, what its page streams hold
// and whether the resources still name any form. Undo and redo have to agree on all of these,
// since a form gone from the object list could still be left in the resources.
class ElementUndo : public pdtest::ElementTest {
 protected:
  // Per page: the index of each element object in the page's list.
  std::vector<std::vector<int>> Positions(IPDE_PEDocument* pDoc) {
    // Pages without an element keep an empty entry, so the outer index remains the page index:
    // {{0}, {}, {1}} is a background behind page 1 and one over page 3.
    std::vector<std::vector<int>> out;
    for (int i = 0; i < pDoc->GetPageCount(); ++i) {
      CPDF_Page* pPage = PageOf(pDoc, i);
      std::vector<int> at;
      for (CPDF_FormObject* pForm : FindElementForms(pPage, kPDE_BackgroundWord)) at.push_back(pPage->GetObjectIndex(pForm));
      out.push_back(at);
    }
    return out;
  }
  std::string Content(IPDE_PEDocument* pDoc, int index) {
    return Data(pDoc->GetPDFDocument()->GetPage(index)->GetStream("Contents"));
  }
  // No Resources, no XObject dictionary and an empty XObject dictionary all count as having none,
  // so undo may either drop the dictionary or leave it empty.
  static bool HasXObjects(IPDE_PEDocument* pDoc, int index) {
    CPDF_Dictionary* pResources = pDoc->GetPDFDocument()->GetPage(index)->GetDict("Resources");
    CPDF_Dictionary* pXObjects = pResources ? pResources->GetDict("XObject") : nullptr;
    return pXObjects && pXObjects->GetCount() > 0;
  }
  // The cast is not checked at run time, so the document must really be a CPE_DocumentImpl.
  static int ModifiedByPageDesign(IPDE_PEDocument* pDoc) {
    auto* pImpl = static_cast<CPE_DocumentImpl*>(pDoc);
    return pImpl->GetDocSourceObject()->GetChangeFlag(CPE_DocSource::kChangePageDesign);
  }
};

TEST_F(ElementUndo, UndoTakesTheBackgroundsAwayAndRedoPutsThemBack) {
  // What the writer makes of the pages as they were.
  IPDE_PEDocument* pOriginal = OpenBytes("original.pdf", pdtest::ThreePages());
  ASSERT_TRUE(pOriginal);
  std::vector<std::string> written;
  for (int i = 0; i < 3; ++i) {
    // Undo writes the pages anew and does not put the original bytes back. The fair comparison is
    // therefore an untouched copy sent through the same writer.
    WritePageDesignContent(PageOf(pOriginal, i));
    written.push_back(Content(pOriginal, i));
  }
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", pdtest::ThreePages());
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement element(pDoc, Mgr());
  ASSERT_EQ(element.Add(FALSE), 1);
  const auto added = Positions(pDoc);
  EXPECT_EQ(added, (std::vector<std::vector<int>>{{0}, {0}, {0}}));
  ASSERT_EQ(UndoSteps(pDoc), std::vector<std::string>{"Add 'Background'"});

  Undo()->Undo(pDoc);
  for (int i = 0; i < 3; ++i) {
    // Names the page index in the message when a check inside the loop fails.
    SCOPED_TRACE(i);
    EXPECT_TRUE(Positions(pDoc)[i].empty());
    // The resource entry has to go together with the object.
    EXPECT_FALSE(HasXObjects(pDoc, i));
    EXPECT_EQ(Content(pDoc, i), written[i]);
  }
  // Undoing is a change too: the document still counts as modified afterwards, even with its
  // backgrounds gone.
  EXPECT_EQ(ModifiedByPageDesign(pDoc), 1);
  EXPECT_EQ(pDoc->IsModified(), 1);

  Undo()->Redo(pDoc);
  // Redo must restore the exact place in the object list, not just the presence of the form.
  EXPECT_EQ(Positions(pDoc), added);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(HasXObjects(pDoc, i));
}

TEST_F(ElementUndo, ARemovalIsUndoneRedoneAndUndoneAgain) {
  // Backgrounds behind page 1 and over page 3.
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", pdtest::ThreePages());
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement behind(pDoc, Mgr());
  // Pages count from 0 here, so this is page 1 and the 2 further down is page 3.
  behind.GetSettings().m_PageRange.start = behind.GetSettings().m_PageRange.end = 0;
  ASSERT_EQ(behind.Add(FALSE), 1);
  CPDE_PD_BackgroundElement over(pDoc, Mgr());
  over.GetSettings().m_OnTop = 1;
  over.GetSettings().m_PageRange.start = over.GetSettings().m_PageRange.end = 2;
  ASSERT_EQ(over.Add(TRUE), 1);
  const auto placed = Positions(pDoc);
  // Page 3 holds one text object at index 0, so a background on top of it gets index 1.
  ASSERT_EQ(placed, (std::vector<std::vector<int>>{{0}, {}, {1}}));
  // Taken with the background in place, because that is the state the undo of the removal has to
  // reproduce.
  const std::string page3 = Content(pDoc, 2);

  modal_.QueueMessageBoxAnswer(IDYES);
  CPDE_PD_BackgroundElement remove(pDoc, Mgr());
  // One removal with the default range clears both pages, although the backgrounds came from two
  // separate passes.
  ASSERT_EQ(remove.Remove(FALSE), 1);
  ASSERT_EQ(Positions(pDoc), (std::vector<std::vector<int>>{{}, {}, {}}));
  // Round 0 undoes and redoes, round 1 only undoes, so the sequence is undo, redo, undo. The
  // second undo shows that redo left the step able to restore the objects once more.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Undo()->Undo(pDoc);
    EXPECT_EQ(Positions(pDoc), placed);
    EXPECT_EQ(Content(pDoc, 2), page3);
    if (round == 0) {
      Undo()->Redo(pDoc);
      EXPECT_EQ(Positions(pDoc), (std::vector<std::vector<int>>{{}, {}, {}}));
    }
  }
  // The undone removal is no longer listed, while the steps of both adds are still there.
  EXPECT_EQ(UndoSteps(pDoc), (std::vector<std::string>{"Add 'Background'", "Add 'Background'"}));
}

TEST_F(ElementUndo, AnUpdateThatGaveAPageItsFirstBackgroundIsUndoneByRemovingIt) {
  IPDE_PEDocument* pDoc = OpenBytes("three.pdf", pdtest::ThreePages());
  ASSERT_TRUE(pDoc);
  CPDE_PD_BackgroundElement add(pDoc, Mgr());
  add.GetSettings().m_PageRange.start = add.GetSettings().m_PageRange.end = 0;
  ASSERT_EQ(add.Add(FALSE), 1);
  CPDE_PD_BackgroundElement update(pDoc, Mgr());
  // The update starts from the background already on page 1; its range and colour are changed only
  // after it has been found.
  ASSERT_EQ(update.Find(nullptr, FALSE), kPDE_FindFound);
  update.GetSettings().m_PageRange.Reset();  // every page now
  update.GetSettings().m_Color = 0xFF0000;
  // One pass does two different things: page 1 has its background replaced, pages 2 and 3 get
  // their first one. The step must remember which was which.
  ASSERT_EQ(update.Update(), 1);
  ASSERT_EQ(Positions(pDoc), (std::vector<std::vector<int>>{{0}, {0}, {0}}));
  ASSERT_EQ(UndoSteps(pDoc), (std::vector<std::string>{"Add 'Background'", "Update 'Background'"}));
  Undo()->Undo(pDoc);
  // Page 1 has its old background again; pages 2 and 3 had none.
  EXPECT_EQ(Positions(pDoc), (std::vector<std::vector<int>>{{0}, {}, {}}));
  // Redo has to add the forms on pages 2 and 3 again as well as change page 1.
  Undo()->Redo(pDoc);
  EXPECT_EQ(Positions(pDoc), (std::vector<std::vector<int>>{{0}, {0}, {0}}));
}

TEST_F(ElementUndo, TheGroupsStatesAreExchangedOnlyWhereTheGroupHasThem) {
  CPDF_Dictionary group;
  // Builds a dictionary with a single name entry, the shape each part of the usage dictionary has
  // here.
  auto state = [](const char* key, const char* value) {
    auto* pDict = new CPDF_Dictionary;
    pDict->SetAtName(key, value);
    return pDict;
  };
  auto* pUsage = new CPDF_Dictionary;
  pUsage->SetAt("PageElement", state("Subtype", "BG"));
  pUsage->SetAt("Print", state("PrintState", "ON"));
  pUsage->SetAt("View", state("ViewState", "ON"));
  group.SetAt("Usage", pUsage);
  // Must be created before the values below change, as the BG and ON that Undo puts back are those
  // the group holds at this moment.
  CPDE_PDUpdateOCGUndoLisener listener(&group);
  pUsage->GetDict("PageElement")->SetAtName("Subtype", "FG");
  pUsage->GetDict("Print")->SetAtName("PrintState", "OFF");
  pUsage->GetDict("View")->SetAtName("ViewState", "OFF");
  // Without /View at undo time only the subtype and the print state go back.
  pUsage->RemoveAt("View");
  PDE_PDUndoContext context;
  listener.Undo(&context);
  EXPECT_EQ(pUsage->GetDict("PageElement")->GetString("Subtype"), "BG");
  EXPECT_EQ(pUsage->GetDict("Print")->GetString("PrintState"), "ON");
  // Undo must not create the missing entry just to store the old view state in it.
  EXPECT_FALSE(pUsage->KeyExist("View"));
  // Undo overwrote FG and OFF in the group, so Redo can bring them back only if the listener took
  // them over while it restored the old values.
  listener.Redo(&context);
  EXPECT_EQ(pUsage->GetDict("PageElement")->GetString("Subtype"), "FG");
  EXPECT_EQ(pUsage->GetDict("Print")->GetString("PrintState"), "OFF");
}

}  // namespace
