// The page paragraph structure following changes of page objects announced
// and reported through the module's ITouchup service: each kind of change
// with and without a chain of linked paragraphs, undone and redone through
// the result's handler.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/ITouchup.h"
#include "app/shell/CPE_App.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/tests/content_editor_env.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_TextObject.h"

namespace cetest {
namespace {

// Two one-line paragraphs, "Alpha words" (object 0) over "Beta words"
// (object 1); with chain set they are linked boxes.
TextPage TwoParagraphs(bool chain) {
  TextPage page = Paragraph({"Alpha words"});
  for (const TextLine& line : Paragraph({"Beta words"}, 72, 500).lines) page.lines.push_back(line);
  if (chain) {
    page.paraInfo = "70,690,240,715;70,490,240,515;";
    page.paraLinks = page.paraInfo;
  }
  return page;
}

// One change: the items announced, the change of the page, the items
// reported.
struct Change {
  std::vector<TouchupItem> before;
  std::vector<TouchupItem> after;
  // New objects the change did not put on the page.
  std::vector<std::unique_ptr<CPDF_PageObject>> loose = {};
};

struct StructureCase {
  const char* name;
  bool chain;
  // Changes the page and says what was announced and reported.
  std::function<Change(CPDF_Page*)> change;  // (owns the new objects off the page)
  const char* changed;  // the page's paragraphs after the report (Counts)
};

CPDF_PageObject* At(CPDF_Page* pPage, int index) { return pPage->GetObjectAt(pPage->GetObjectPosByIndex(index)); }

CPDF_PageObject* Moved(CPDF_PageObject* pObj, float dx, float dy) {
  CPDF_PageObject* pCopy = pObj->Clone();
  pCopy->Transform(CFX_Matrix(1, 0, 0, 1, dx, dy));
  return pCopy;
}

TouchupItem Item(CPDF_PageObject* pObj, uint32_t kind, int index) {
  TouchupItem item;
  item.Object = pObj;
  item.Kind = kind;
  item.ObjectIndex = index;
  return item;
}

class Structure : public ContentEditorTest {
 protected:
  CE_ParaList* Paras() { return Module()->GetParaBuilder()->GetPageParas(Document(), Document()->GetPage(0)); }
  // The paragraphs in list order as their object counts.
  std::string Counts() {
    std::string out;
    if (CE_ParaList* pList = Paras())
      for (const CE_ParaInfo& p : *pList) out += (out.empty() ? "" : " ") + std::to_string(p.objects.size());
    return out;
  }
  std::vector<int32_t> Ids() {
    std::vector<int32_t> ids;
    if (CE_ParaList* pList = Paras())
      for (const CE_ParaInfo& p : *pList) ids.push_back(p.id);
    return ids;
  }
};

TEST_F(Structure, EachKindOfChangeIsFollowedUndoneAndRedone) {
  const StructureCase cases[] = {
      {"added over a paragraph joins it", false,
       [](CPDF_Page* pPage) {
         CPDF_PageObject* pNew = Moved(At(pPage, 1), 0, 4);
         pPage->InsertObject(pPage->GetObjectPosByIndex(1), pNew);
         return Change{{Item(pNew, 0x001, 2)}, {Item(pNew, 0x001, 2)}};
       },
       "1 2"},
      {"added apart makes a paragraph", false,
       [](CPDF_Page* pPage) {
         CPDF_PageObject* pNew = Moved(At(pPage, 1), 0, -300);
         pPage->InsertObject(pPage->GetObjectPosByIndex(1), pNew);
         return Change{{Item(pNew, 0x001, 2)}, {Item(pNew, 0x001, 2)}};
       },
       "1 1 1"},
      {"a removed paragraph goes", false,
       [](CPDF_Page* pPage) {
         CPDF_PageObject* pOld = At(pPage, 1);
         return Change{{Item(pOld, 0x002, 1)}, {Item(pOld, 0x002, 1)}};
       },
       "1"},
      {"a removed paragraph of a chain stays as an empty box", true,
       [](CPDF_Page* pPage) {
         CPDF_PageObject* pOld = At(pPage, 1);
         return Change{{Item(pOld, 0x002, 1)}, {Item(pOld, 0x002, 1)}};
       },
       "1 0"},
      {"moved onto another paragraph, the emptied one goes", false,
       [](CPDF_Page* pPage) {
         CPDF_PageObject* pOld = At(pPage, 0);
         CPDF_PageObject* pNew = Moved(pOld, 0, -196);
         Change change{{Item(pOld, 0x008, 0)}, {Item(pNew, 0x008, 0)}};
         change.loose.emplace_back(pNew);
         return change;
       },
       "2"},
      {"moved onto another paragraph of its chain, the emptied box stays", true,
       [](CPDF_Page* pPage) {
         CPDF_PageObject* pOld = At(pPage, 0);
         CPDF_PageObject* pNew = Moved(pOld, 0, -196);
         Change change{{Item(pOld, 0x008, 0)}, {Item(pNew, 0x008, 0)}};
         change.loose.emplace_back(pNew);
         return change;
       },
       "0 2"},
      {"moved with no object reported, the emptied paragraph goes", false,
       [](CPDF_Page* pPage) {
         CPDF_PageObject* pOld = At(pPage, 0);
         return Change{{Item(pOld, 0x008, 0)}, {Item(nullptr, 0x008, 0)}};
       },
       "1"},
      {"re-created in place", true,
       [](CPDF_Page* pPage) {
         CPDF_PageObject* pOld = At(pPage, 1);
         CPDF_PageObject* pNew = Moved(pOld, 0, 0);
         Change change{{Item(pOld, 0x100, 1)}, {Item(pNew, 0x100, 1)}};
         change.loose.emplace_back(pNew);
         return change;
       },
       "1 1"},
      {"replaced by two objects in the first one's paragraph", false,
       [](CPDF_Page* pPage) {
         CPDF_PageObject* pOld = At(pPage, 0);
         CPDF_PageObject* pNew1 = Moved(pOld, 0, 0);
         CPDF_PageObject* pNew2 = Moved(pOld, 80, 0);
         Change change{{Item(pOld, 0x004, 0)}, {Item(pNew1, 0x004, 0), Item(pNew2, 0x004, 1)}};
         change.loose.emplace_back(pNew1);
         change.loose.emplace_back(pNew2);
         return change;
       },
       "2 1"},
      {"replaced across two paragraphs, the emptied one goes", false,
       [](CPDF_Page* pPage) {
         CPDF_PageObject* pOld1 = At(pPage, 0);
         CPDF_PageObject* pOld2 = At(pPage, 1);
         CPDF_PageObject* pNew1 = Moved(pOld1, 0, 0);
         CPDF_PageObject* pNew2 = Moved(pOld2, 0, 196);
         Change change{{Item(pOld1, 0x004, 0), Item(pOld2, 0x004, 1)},
                       {Item(pNew1, 0x004, 0), Item(pNew2, 0x004, 1)}};
         change.loose.emplace_back(pNew1);
         change.loose.emplace_back(pNew2);
         return change;
       },
       "2"},
      {"changed in place", true,
       [](CPDF_Page* pPage) {
         CPDF_PageObject* pOld = At(pPage, 1);
         CPDF_PageObject* pNew = Moved(pOld, 2, 0);
         Change change{{Item(pOld, 0x010, 1)}, {Item(pNew, 0x010, 1)}};
         change.loose.emplace_back(pNew);
         return change;
       },
       "1 1"},
  };
  for (const StructureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenPdf("structure.pdf", MakeTextPdf({TwoParagraphs(c.chain)})), nullptr);
    ITouchup* pTouchup = Module();
    IPDE_PEPage* pPage = Document()->GetPage(0);
    CPDF_Page* pPDFPage = pPage->GetPDFPage();
    const std::string original = Counts();
    std::vector<int32_t> ids = Ids();
    std::sort(ids.begin(), ids.end());
    ASSERT_EQ(original, "1 1");
    Change change = c.change(pPDFPage);
    TouchupRequest announce;
    announce.Document = Document();
    announce.Page = pPage;
    for (const TouchupItem& item : change.before) announce.Items.Add(item);
    TouchupResult begun;
    pTouchup->BeginParaStructChange(&begun, &announce);
    TouchupRequest report;
    report.Document = Document();
    report.Page = pPage;
    for (const TouchupItem& item : change.after) report.Items.Add(item);
    TouchupResult result;
    pTouchup->EndParaStructChange(&report, &result);
    ASSERT_NE(result.UndoList, nullptr);
    ASSERT_NE(result.Handler, nullptr);
    EXPECT_EQ(Counts(), c.changed);
    result.Handler(result.UndoList, 0);
    EXPECT_EQ(Counts(), original);
    // The same paragraphs (one taken out and put back comes last).
    std::vector<int32_t> back = Ids();
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, ids);
    result.Handler(result.UndoList, 1);
    EXPECT_EQ(Counts(), c.changed);
    result.Handler(result.UndoList, 2);
    TearDown();
    SetUp();
  }
}

// A removal that leaves a paragraph only an object of zero size empties
// it: outside a chain it goes, in a chain it stays as an empty box; undo
// brings back both of its objects.
TEST_F(Structure, AParagraphLeftOnlyZeroSizeObjectsCountsAsEmptied) {
  const struct {
    bool chain;
    const char* changed;
  } cases[] = {{false, "1"}, {true, "1 0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chain ? "in a chain" : "in no chain");
    ASSERT_NE(OpenPdf("zero.pdf", MakeTextPdf({TwoParagraphs(c.chain)})), nullptr);
    IPDE_PEPage* pPage = Document()->GetPage(0);
    CPDF_Page* pPDFPage = pPage->GetPDFPage();
    ASSERT_EQ(Counts(), "1 1");
    CPDF_PageObject* pBeta = At(pPDFPage, 1);
    auto* pZero = static_cast<CPDF_TextObject*>(pBeta->Clone());
    pZero->SetItems({}, {});
    pZero->m_TextState.GetModify()->m_FontSize = 0;
    pZero->RecalcPositionData();
    const CFX_FloatRect box = pZero->GetRect();
    ASSERT_LT(box.right - box.left, 0.0001f);
    ASSERT_LT(box.top - box.bottom, 0.0001f);
    const FX_POSITION zeroPos = pPDFPage->InsertObject(pPDFPage->GetObjectPosByIndex(1), pZero);
    for (CE_ParaInfo& p : *Paras()) {
      if (p.objects.empty() || p.objects[0] != pBeta) continue;
      CE_ParaInfo beta = p;
      beta.objects.push_back(pZero);
      beta.positions.push_back(zeroPos);
      beta.indices.push_back(2);
      Module()->GetParaBuilder()->UpdatePara(Document(), pPage, beta);
      break;
    }
    ASSERT_EQ(Counts(), "1 2");
    TouchupRequest request;
    request.Document = Document();
    request.Page = pPage;
    request.Items.Add(Item(pBeta, 0x002, 1));
    TouchupResult begun, result;
    Module()->BeginParaStructChange(&begun, &request);
    Module()->EndParaStructChange(&request, &result);
    ASSERT_NE(result.UndoList, nullptr);
    ASSERT_NE(result.Handler, nullptr);
    EXPECT_EQ(Counts(), c.changed);
    result.Handler(result.UndoList, 0);
    EXPECT_EQ(Counts(), "1 2");
    result.Handler(result.UndoList, 2);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace cetest
