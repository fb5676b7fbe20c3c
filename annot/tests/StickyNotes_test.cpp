// Sticky notes: their icons (names, numbers and the paths drawn into a
// box), the appearance written from colour, opacity, icon and rotation, the
// Note tool placing a note where the page is clicked with its popup open,
// moves within and between pages, the Note Type page, undo of each step,
// the saved file as other readers see it, and notes of other producers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QScrollBar>
#include <QTest>

#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/notes/CPDE_TextAnnot.h"
#include "annot/notes/CPDE_TextAnnotAnnotHandler.h"
#include "annot/notes/CPDE_TextAnnotPageTextType.h"
#include "annot/notes/CPDE_TextAnnotTextTypeList.h"
#include "annot/notes/CPDE_TextAnnotToolHandler.h"
#include "annot/notes/note_icons.h"
#include "annot/tests/CommentToolsFixture.h"
#include "annot/tests/RenderCompare.h"
#include "api/IPropertyBox.h"
#include "api/IReader_RegistryManager.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Stream.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "text/controls/CPWL_IconList.h"

namespace {

using annottest::CommentToolsFixture;
using annottest::Data;
using annottest::S;

const PWL_Color kYellow(COLORTYPE_RGB, 1, 1, 0);
const PWL_Color kStroke(COLORTYPE_RGB, 95 / 255.0f, 95 / 255.0f, 160 / 255.0f);

TEST(NoteIcons, NamesNumbersAndPathsInABox) {
  struct Case {
    int index;
    const char* name;
  };
  for (const Case& c : {Case{0, "Check"}, Case{2, "Comment"}, Case{8, "Note"}, Case{14, "UpLeftArrow"}}) {
    EXPECT_EQ(S(NoteIcon_IndexToName(c.index)), c.name);
    EXPECT_EQ(NoteIcon_NameToIndex(c.name), c.index);
  }
  EXPECT_EQ(NoteIcon_NameToIndex("Checkmark"), 0);
  EXPECT_EQ(NoteIcon_NameToIndex("check"), -1);
  EXPECT_EQ(NoteIcon_NameToIndex(""), -1);
  EXPECT_EQ(S(NoteIcon_IndexToName(15)), "Unknown");
  EXPECT_EQ(S(NoteIcon_IndexToName(-1)), "Unknown");

  const CFX_FloatRect box(0, 0, 20, 20);
  const std::string head = "0.372549 0.372549 0.627451 RG\n1 1 0 rg\n";
  EXPECT_EQ(S(NoteIcon_BuildStream("Insert", box, kYellow, kStroke)),
            head + "2 2 m\n10 17.3333 l\n18 2 l\n2 2 l\nB*\n");
  EXPECT_EQ(S(NoteIcon_BuildStream("RightPointer", box, kYellow, kStroke)),
            head + "19.3333 10 m\n0.666667 3.33333 l\n5.33333 10 l\n0.666667 16.6667 l\n19.3333 10 l\nB*\n");
  EXPECT_EQ(S(NoteIcon_BuildStream("Cross", box, kYellow, kStroke)),
            head +
                "10 12 m\n16 18 l\n18 16 l\n12 10 l\n18 4 l\n16 2 l\n10 8 l\n4 2 l\n2 4 l\n8 10 l\n2 16 l\n4 18 l\n"
                "10 12 l\nB*\n");
  // In a box that is not square the cross stays symmetric: its second point
  // mirrors the twelfth.
  EXPECT_EQ(S(NoteIcon_BuildStream("Cross", CFX_FloatRect(0, 0, 20, 10), kYellow, kStroke)),
            head + "10 6 m\n16 9 l\n18 8 l\n12 5 l\n18 2 l\n16 1 l\n10 4 l\n4 1 l\n2 2 l\n8 5 l\n2 8 l\n4 9 l\n"
                   "10 6 l\nB*\n");
  // Unknown names draw the Note; a transparent stroke only fills.
  EXPECT_EQ(NoteIcon_BuildStream("check", box, kYellow, kStroke), NoteIcon_BuildStream("Note", box, kYellow, kStroke));
  EXPECT_EQ(S(NoteIcon_BuildStream("Insert", box, kYellow, PWL_Color())), "1 1 0 rg\n2 2 m\n10 17.3333 l\n18 2 l\n2 2 l\nf*\n");
  // The key and the up-left arrow divide by the height: a box without
  // height or width gets no text at all.
  for (const char* name : {"Key", "UpLeftArrow", "Note", "Cross"}) {
    EXPECT_EQ(S(NoteIcon_BuildStream(name, CFX_FloatRect(0, 5, 20, 5), kYellow, kStroke)), "") << name;
    EXPECT_EQ(S(NoteIcon_BuildStream(name, CFX_FloatRect(3, 0, 3, 20), kYellow, kStroke)), "") << name;
  }
}

// Every icon in a box that is neither square nor at the origin (20 wide,
// 30 high, lower left at (3, 5)): the number of path operators, the first
// one and the middle one, so that a point taken from the width where the
// height belongs (or a lost offset) shows.
TEST(NoteIcons, EveryIconFollowsTheBoxItIsGiven) {
  struct Case {
    const char* name;
    size_t operators;
    const char* first;
    const char* middle;
  };
  const Case cases[] = {
      {"Check", 6, "4.33333 17 m", "12.7174 18.2548 18.09 30.8468 21.6667 33.125 c"},
      {"Circle", 10, "4.33333 20 m", "7 20 m"},
      {"Comment", 18, "4.33333 30 m", "5.66667 13 l"},
      {"Cross", 13, "13 23 m", "13 17 l"},
      {"Help", 23, "3.33333 20 m", "14 12.6 12 12.6 12 14 c"},
      {"Insert", 4, "5 8 m", "21 8 l"},
      {"Key", 18, "21.6667 8.44444 m", "12.6667 21.9444 l"},
      {"NewParagraph", 24, "13 33.5 m", "10.6 9.8 l"},
      {"Note", 17, "17 7 m", "17 7 l"},
      {"Paragraph", 10, "13 33 m", "14.32 31 l"},
      {"RightArrow", 10, "21.6667 20 m", "5 20.8 l"},
      {"RightPointer", 5, "22.3333 20 m", "8.33333 20 l"},
      {"Star", 11, "24.0404 23.5872 m", "6.92782 18.027 l"},
      {"UpArrow", 8, "13 33 m", "11 7 l"},
      {"UpLeftArrow", 8, "4 33.5 m", "17 9.66667 l"},
  };
  const CFX_FloatRect box(3, 5, 23, 35);
  for (const Case& c : cases) {
    std::vector<std::string> ops;
    std::string text = S(NoteIcon_BuildStream(c.name, box, kYellow, kStroke));
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = text.substr(start, end - start);
      const char op = line.empty() ? 0 : line.back();
      if (line.size() > 2 && line[line.size() - 2] == ' ' && (op == 'm' || op == 'l' || op == 'c')) ops.push_back(line);
    }
    ASSERT_EQ(ops.size(), c.operators) << c.name;
    EXPECT_EQ(ops.front(), c.first) << c.name;
    EXPECT_EQ(ops[ops.size() / 2], c.middle) << c.name;
  }
}

TEST(NoteIcons, TheYellowNotesContentStartsWithItsColoursAndEndsFilled) {
  NoteAppearanceParams params;
  params.box = CFX_FloatRect(0, 0, 20, 20);
  params.fillColor = 0x00FFFF;
  params.strokeColor = 0x00FFFF ^ 0xA0A0A0;
  params.iconName = "Comment";
  CFX_ByteString content;
  CPDE_TextAnnot::BuildNoteContent(content, params);
  const std::string text = S(content);
  const std::string prefix = "1.000 1.000 0.000 rg\n0.373 0.373 0.627 RG\n0.600 w\n";
  ASSERT_EQ(text.substr(0, prefix.size()), prefix);
  EXPECT_EQ(text.substr(prefix.size()),
            S(NoteIcon_BuildStream("Comment", params.box, kYellow,
                                   PWL_Color(COLORTYPE_RGB, 0x5F / 255.0f, 0x5F / 255.0f, 0xA0 / 255.0f))));
  EXPECT_EQ(text.substr(text.size() - 3), "B*\n");
  EXPECT_EQ(text.find(" gs\n"), std::string::npos);
  // Half opacity names the graphics state; "Unknown" draws no icon.
  params.opacity = 0.5f;
  params.iconName = "Unknown";
  CPDE_TextAnnot::BuildNoteContent(content, params);
  EXPECT_EQ(S(content), prefix + "/Quillon_RTFLG gs\n");
}

// Notes of many kinds on page 1; page 2 is turned a quarter.
std::string NotesDocument() {
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 10 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R] >>",
      "<< /Type /Annot /Subtype /Text /Rect [100 100 120 130] /Rotate 90 /NM (r90) /Name /Key /C [0.0627 0.125 "
      "0.188] /F 4 >>",
      "<< /Type /Annot /Subtype /Text /Rect [200 100 220 130] /Rotate 90 /NM (nr) /Name /Help /F 28 >>",
      "<< /Type /Annot /Subtype /Text /Rect [300 100 320 130] /Rotate -90 /NM (m90) /Name /Star /CA 0.5 >>",
      "<< /Type /Annot /Subtype /Text /Rect [400 100 420 130] /Rotate 450 /NM (r450) /Name /Comment >>",
      "<< /Type /Annot /Subtype /Text /Rect [100 400 120 420] /NM (plain) /T (Ann) /Subj (Note) /Name /Comment "
      "/C [1 1 0] /F 28 /M (D:20260101120000Z) >>",
      "<< /Type /Annot /Subtype /Square /Rect [300 400 360 460] /NM (sq) /C [1 0 0] /F 4 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate 90 >>",
  });
}

class StickyNotes : public CommentToolsFixture {
 protected:
  CPDE_TextAnnot* Note(const char* name, int page = 0) {
    return dynamic_cast<CPDE_TextAnnot*>(ByName(Page(page), name));
  }
  CPDE_TextAnnotToolHandler* Tool() { return Notes()->GetTool(); }
  // A click with the Note tool at a page point.
  void ClickNote(float x, float y) {
    Host()->SetCurrentTool(Tool(), 1, 0);
    const PDE_Point p = DeviceAt(View(), x, y);
    CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
    QTest::mousePress(pPreview, Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
    QTest::mouseRelease(pPreview, Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y), 20);
  }
  CPDE_TextAnnot* LastNote(int page = 0) {
    for (int i = Page(page)->CountAnnots() - 1; i >= 0; --i)
      if (auto* p = dynamic_cast<CPDE_TextAnnot*>(Page(page)->GetAnnot(i)))
        return p;
    return nullptr;
  }
};

TEST_F(StickyNotes, TheAppearanceFollowsRotationColourAndOpacityAndReusesItsStreams) {
  ASSERT_NE(OpenTools(NotesDocument()), nullptr);
  struct Case {
    const char* name;
    CFX_FloatRect bbox;
    CFX_Matrix matrix;
  };
  // "Rect" 20 wide and 30 high; NoRotate keeps the identity, not the box.
  for (const Case& c : {Case{"r90", CFX_FloatRect(0, 0, 30, 20), CFX_Matrix(0, 1, -1, 0, 20, 0)},
                        Case{"nr", CFX_FloatRect(0, 0, 30, 20), CFX_Matrix()},
                        Case{"m90", CFX_FloatRect(0, 0, 30, 20), CFX_Matrix(0, 1, -1, 0, 20, 0)},
                        Case{"r450", CFX_FloatRect(0, 0, 30, 20), CFX_Matrix(0, 1, -1, 0, 20, 0)}}) {
    CPDE_TextAnnot* pNote = Note(c.name);
    ASSERT_NE(pNote, nullptr) << c.name;
    pNote->ResetAppearance();
    CPDF_Stream* pN = pNote->GetAnnotDict()->GetDict("AP")->GetStream("N");
    ASSERT_NE(pN, nullptr) << c.name;
    const CFX_FloatRect box = pN->GetDict()->GetRect("BBox");
    EXPECT_EQ((std::vector<float>{box.left, box.bottom, box.right, box.top}),
              (std::vector<float>{c.bbox.left, c.bbox.bottom, c.bbox.right, c.bbox.top}))
        << c.name;
    const CFX_Matrix m = pN->GetDict()->GetMatrix("Matrix");
    EXPECT_EQ((std::vector<float>{m.a, m.b, m.c, m.d, m.e, m.f}),
              (std::vector<float>{c.matrix.a, c.matrix.b, c.matrix.c, c.matrix.d, c.matrix.e, c.matrix.f}))
        << c.name;
  }
  // Colour 0x102030 (red 0x30): the down appearance is 30 darker per
  // channel, floored at 0, and outlined in the colour; no colour gives a
  // yellow note with a black outline and the reverse when down.
  CPDE_TextAnnot* pKey = Note("r90");
  pKey->SetColor(0x102030, 0);
  pKey->ResetAppearance();
  CPDF_Dictionary* pAP = pKey->GetAnnotDict()->GetDict("AP");
  const std::string down = Data(pAP->GetStream("D"));
  EXPECT_EQ(down.substr(0, 42), "0.071 0.008 0.000 rg\n0.188 0.125 0.063 RG\n");
  CPDE_TextAnnot* pHelp = Note("nr");
  pHelp->ResetAppearance();
  EXPECT_EQ(Data(pHelp->GetAnnotDict()->GetDict("AP")->GetStream("N")).substr(0, 42),
            "1.000 1.000 0.000 rg\n0.000 0.000 0.000 RG\n");
  EXPECT_EQ(Data(pHelp->GetAnnotDict()->GetDict("AP")->GetStream("D")).substr(0, 42),
            "0.000 0.000 0.000 rg\n1.000 1.000 0.000 RG\n");
  // Half opacity: "gs" and its state with CA and ca 0.5.
  CPDE_TextAnnot* pStar = Note("m90");
  pStar->ResetAppearance();
  CPDF_Stream* pStarN = pStar->GetAnnotDict()->GetDict("AP")->GetStream("N");
  EXPECT_NE(Data(pStarN).find("/Quillon_RTFLG gs\n"), std::string::npos);
  CPDF_Dictionary* pGS = pStarN->GetDict()->GetDict("Resources")->GetDict("ExtGState")->GetDict("Quillon_RTFLG");
  ASSERT_NE(pGS, nullptr);
  EXPECT_FLOAT_EQ(pGS->GetNumber("CA"), 0.5f);
  EXPECT_FLOAT_EQ(pGS->GetNumber("ca"), 0.5f);
  EXPECT_FALSE(pAP->KeyExist("R"));
  // Regenerating again reuses the same stream objects.
  const DWORD n = pAP->GetStream("N")->GetObjNum();
  const DWORD d = pAP->GetStream("D")->GetObjNum();
  pKey->ResetAppearance();
  EXPECT_EQ(pKey->GetAnnotDict()->GetDict("AP")->GetStream("N")->GetObjNum(), n);
  EXPECT_EQ(pKey->GetAnnotDict()->GetDict("AP")->GetStream("D")->GetObjNum(), d);
  // The icon index and the saved defaults go to "Annotation\Text" whatever
  // section the caller names.
  EXPECT_EQ(pKey->GetIconIndex(), 6);
  pKey->SaveTypeDefaults(Host()->GetRegistryManager(), u"Elsewhere");
  EXPECT_EQ(Host()->GetRegistryManager()->GetInt(u"Annotation\\Text", u"TextType", -5), 6);
  // A note without "Name" draws the Note icon and has no index; nothing
  // is written into it.
  pKey->GetAnnotDict()->RemoveAt("Name");
  EXPECT_EQ(pKey->GetIconIndex(), -1);
  pKey->ResetAppearance();
  EXPECT_FALSE(pKey->GetAnnotDict()->KeyExist("Name"));
}

TEST_F(StickyNotes, AClickPlacesANoteWithItsPopupOpenAndUndoTakesBothAway) {
  ASSERT_NE(OpenTools(NotesDocument()), nullptr);
  const int before = Page()->CountAnnots();
  ClickNote(150, 700);
  CPDE_TextAnnot* pNote = LastNote();
  ASSERT_NE(pNote, nullptr);
  ASSERT_NE(pNote, Note("plain"));
  const CFX_FloatRect r = pNote->GetAnnotRect();
  EXPECT_NEAR(r.left, 150, 1);
  EXPECT_NEAR(r.top, 700, 1);
  EXPECT_FLOAT_EQ(r.Width(), 20);
  EXPECT_FLOAT_EQ(r.Height(), 20);
  CPDF_Dictionary* pDict = pNote->GetAnnotDict();
  EXPECT_EQ(S(pDict->GetString("Name")), "Comment");
  EXPECT_EQ(pDict->GetInteger("F"), 28);
  EXPECT_EQ(pDict->GetInteger("Rotate", -1), 0);
  EXPECT_EQ(fvtest::U8(pDict->GetUnicodeText("Subj")), "Note");
  COLORREF color = 0;
  ASSERT_TRUE(pNote->GetColor(color));
  EXPECT_EQ(color, 0x00FFFFu);
  EXPECT_TRUE(pDict->KeyExist("NM") && pDict->KeyExist("M") && pDict->KeyExist("CreationDate"));
  ASSERT_NE(pNote->GetPopup(false), nullptr);
  EXPECT_TRUE(pNote->GetPopup(false)->GetOpen());
  EXPECT_EQ(Page()->CountAnnots(), before + 2);  // the note and its popup
  EXPECT_EQ(TopUndoText(), "Create Note");
  EXPECT_EQ(Host()->GetCurrentTool(), static_cast<IPDE_Tool*>(Tool()));

  CPDF_Dictionary* pNoteDict = pDict;
  Undo()->Undo(Doc());
  EXPECT_EQ(Page()->CountAnnots(), before);
  EXPECT_EQ(Page()->GetAnnotByDict(pNoteDict), nullptr);
  Undo()->Redo(Doc());
  EXPECT_EQ(Page()->CountAnnots(), before + 2);
  auto* pBack = dynamic_cast<CPDE_TextAnnot*>(Page()->GetAnnotByDict(pNoteDict));
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(pBack->GetIconIndex(), 2);
  EXPECT_NE(pBack->GetPopup(false), nullptr);
}

TEST_F(StickyNotes, PlacementKeepsToThePageAndTakesTheSettings) {
  ASSERT_NE(OpenTools(NotesDocument()), nullptr);
  IReader_RegistryManager* pRegistry = Host()->GetRegistryManager();
  pRegistry->WriteInt(u"Annotation\\Text", u"TextType", 12);
  pRegistry->WriteInt(u"Annotation\\Text", u"Opacity", 50);
  pRegistry->WriteInt(u"Annotation\\Text", u"Color", 0x0000FF);
  pRegistry->WriteInt(u"Keep Tool", u"Keep Tool Selected", 0);
  struct Case {
    float x, y;
    CFX_FloatRect rect;  // left, bottom, right, top
  };
  // 5 units from the right edge: shifted left; 8 above the bottom: up by 12.
  for (const Case& c : {Case{100, 700, CFX_FloatRect(100, 680, 120, 700)},
                        Case{607, 500, CFX_FloatRect(592, 480, 612, 500)},
                        Case{300, 8, CFX_FloatRect(300, 0, 320, 20)}}) {
    CPDE_TextAnnot* pNote = Tool()->PlaceNote(View(), c.x, c.y);
    ASSERT_NE(pNote, nullptr);
    const CFX_FloatRect r = pNote->GetAnnotRect();
    EXPECT_EQ((std::vector<float>{r.left, r.bottom, r.right, r.top}),
              (std::vector<float>{c.rect.left, c.rect.bottom, c.rect.right, c.rect.top}));
    EXPECT_EQ(S(pNote->GetAnnotDict()->GetString("Name")), "Star");
    EXPECT_FLOAT_EQ(pNote->GetAnnotDict()->GetNumber("CA"), 0.5f);
    COLORREF color = 0;
    pNote->GetColor(color);
    EXPECT_EQ(color, 0x0000FFu);
  }
  // With "Keep Tool Selected" 0 the select tool takes over.
  CFX_ByteString name;
  ASSERT_NE(Host()->GetCurrentTool(), nullptr);
  EXPECT_EQ(S(Host()->GetCurrentTool()->GetName(name)), "Annot");
  // On a page turned a quarter the note turns with it.
  CPDE_TextAnnot* pTurned = Tool()->PlaceNote(View(1), 100, 300);
  ASSERT_NE(pTurned, nullptr);
  EXPECT_EQ(pTurned->GetAnnotDict()->GetInteger("Rotate"), 90);
}

TEST_F(StickyNotes, MovesAreOneUndoStepEachAndCarryTheRotationToAnotherPage) {
  ASSERT_NE(OpenTools(NotesDocument()), nullptr);
  CPDE_TextAnnot* pNote = Note("plain");
  ASSERT_NE(pNote, nullptr);
  CPDE_TextAnnotAnnotHandler* pHandler = Notes()->GetAnnotHandler();
  const CFX_FloatRect R = pNote->GetAnnotRect();
  const CFX_ByteString oldM = pNote->GetAnnotDict()->GetString("M");
  FX_RECT box;
  pNote->PageToDeviceRect(View(), R.left, R.top, R.right, R.bottom, box);
  pHandler->OnEndMove(View(), pNote, box, FX_RECT(box.left + 10, box.top, box.right + 10, box.bottom));
  EXPECT_NEAR(pNote->GetAnnotRect().left, R.left + 7.5, 0.5);  // 10 pixels at 96 dpi
  EXPECT_EQ(TopUndoText(), "Move Note");
  Undo()->Undo(Doc());
  EXPECT_FLOAT_EQ(pNote->GetAnnotRect().left, R.left);
  EXPECT_FALSE(CPDE_DateTime(pNote->GetAnnotDict()->GetString("M")).IsDifferent(CPDE_DateTime(oldM)));
  Undo()->Redo(Doc());
  EXPECT_NEAR(pNote->GetAnnotRect().left, R.left + 7.5, 0.5);  // 10 pixels at 96 dpi

  // Onto the turned page: "Rotate" 0 becomes 90; undone, it is back with 0.
  CPDF_Dictionary* pDict = pNote->GetAnnotDict();
  pNote->PageToDeviceRect(View(), R.left, R.top, R.right, R.bottom, box);
  FX_RECT target;
  View(1)->PageRectToDevice(100, 120, 300, 320, target);
  pHandler->MoveToPage(View(), View(1), pNote, box, FX_RECT(target.left, target.top, target.left + box.Width(),
                                                            target.top + box.Height()));
  auto* pMoved = dynamic_cast<CPDE_TextAnnot*>(Page(1)->GetAnnotByDict(pDict));
  ASSERT_NE(pMoved, nullptr);
  EXPECT_EQ(Page()->GetAnnotByDict(pDict), nullptr);
  EXPECT_EQ(pDict->GetInteger("Rotate"), 90);
  Undo()->Undo(Doc());
  ASSERT_NE(Page()->GetAnnotByDict(pDict), nullptr);
  EXPECT_EQ(Page(1)->GetAnnotByDict(pDict), nullptr);
  EXPECT_EQ(pDict->GetInteger("Rotate", -1), 0);
  Undo()->Redo(Doc());
  EXPECT_NE(Page(1)->GetAnnotByDict(pDict), nullptr);
  EXPECT_EQ(pDict->GetInteger("Rotate"), 90);

  // A note that turns and zooms with the page (no NoZoom, no NoRotate)
  // lands where it was dropped on the turned page, not shifted as a
  // fixed-size icon would be.
  CPDE_TextAnnot* pLoose = Note("r450");
  ASSERT_NE(pLoose, nullptr);
  CPDF_Dictionary* pLooseDict = pLoose->GetAnnotDict();
  const CFX_FloatRect L = pLoose->GetAnnotRect();
  View()->PageRectToDevice(L.left, L.right, L.bottom, L.top, box);
  View(1)->PageRectToDevice(100, 120, 300, 330, target);
  pHandler->MoveToPage(View(), View(1), pLoose, box, target);
  auto* pLanded = dynamic_cast<CPDE_TextAnnot*>(Page(1)->GetAnnotByDict(pLooseDict));
  ASSERT_NE(pLanded, nullptr);
  const CFX_FloatRect dropped = pLanded->GetAnnotRect();
  EXPECT_NEAR(dropped.left, 100, 1);
  EXPECT_NEAR(dropped.right, 120, 1);
  EXPECT_NEAR(dropped.bottom, 300, 1);
  EXPECT_NEAR(dropped.top, 330, 1);
}

TEST_F(StickyNotes, TheNoteTypePageChangesTheIconsOfTheSelectedNotesOnly) {
  ASSERT_NE(OpenTools(NotesDocument()), nullptr);
  CPDE_TextAnnotPageTextType* pPage = Notes()->GetPage();
  ASSERT_NE(pPage, nullptr);
  ASSERT_TRUE(pPage->CreatePage(nullptr));
  CPDE_TextAnnotTextTypeList* pList = pPage->GetList();
  ASSERT_NE(pList, nullptr);
  ASSERT_NE(pList->GetIconList(), nullptr);
  pList->resize(160, 120);

  // Two notes with the same icon: it is selected and the list enabled.
  CPDE_TextAnnot* pPlain = Note("plain");
  CPDE_TextAnnot* pComment = Note("r450");
  Select({pPlain, pComment});
  pPage->UpdatePage();
  EXPECT_EQ(pList->GetIconList()->GetSelect(), 2);
  EXPECT_TRUE(pList->isEnabled());
  // The common icon's row is brought to the top of the list, and the
  // scroll bar follows.
  CPWL_IconList_Content* pRows = pList->GetIconList()->GetContent();
  EXPECT_GT(-pRows->GetListItem(2)->GetWindowRect().top, 0.0f);
  EXPECT_FLOAT_EQ(pList->GetIconList()->GetScrollOffset(), -pRows->GetListItem(2)->GetWindowRect().top);
  EXPECT_EQ(pList->GetScrollBar()->value(), static_cast<int>(pList->GetIconList()->GetScrollOffset()));
  // Clicks reach the list through the window matrix (y up from the
  // bottom); the scroll bar scrolls by rows and pages within the content.
  EXPECT_EQ(pList->GetWindowMatrix(nullptr).f, static_cast<float>(pList->height()));
  pList->OnVScroll(7, 0);
  EXPECT_FLOAT_EQ(pList->GetIconList()->GetScrollOffset(),
                  pList->GetIconList()->GetContentHeight() - static_cast<float>(pList->height()));
  pList->OnVScroll(1, 0);  // a line further down stays at the bottom
  EXPECT_FLOAT_EQ(pList->GetIconList()->GetScrollOffset(),
                  pList->GetIconList()->GetContentHeight() - static_cast<float>(pList->height()));
  pList->OnVScroll(6, 0);
  pList->OnVScroll(0, 0);
  EXPECT_FLOAT_EQ(pList->GetIconList()->GetScrollOffset(), 0);
  // Mixed icons select nothing and disable the list.
  Select({pPlain, Note("r90")});
  pPage->UpdatePage();
  EXPECT_EQ(CPDE_TextAnnotPageTextType::GetCommonIcon(Host()), -1);
  EXPECT_FALSE(pList->isEnabled());

  // Picking "Star" with the two notes and a square selected: the notes are
  // re-dated and redrawn, only they change, and one step undoes it.
  CPDE_MarkupAnnot* pSquare = ByName(Page(), "sq");
  Select({pPlain, pComment, pSquare});
  const CFX_ByteString squareBefore = pSquare->GetAnnotDict()->GetString("Name");
  pPage->OnListSelChange(12);
  EXPECT_EQ(S(pPlain->GetAnnotDict()->GetString("Name")), "Star");
  EXPECT_EQ(S(pComment->GetAnnotDict()->GetString("Name")), "Star");
  EXPECT_EQ(S(pSquare->GetAnnotDict()->GetString("Name")), S(squareBefore));
  EXPECT_EQ(TopUndoText(), "Change Note Properties");
  Undo()->Undo(Doc());
  EXPECT_EQ(S(pPlain->GetAnnotDict()->GetString("Name")), "Comment");
  EXPECT_EQ(S(pComment->GetAnnotDict()->GetString("Name")), "Comment");
  Undo()->Redo(Doc());
  EXPECT_EQ(S(pPlain->GetAnnotDict()->GetString("Name")), "Star");

  // A click on the fourth row of the window picks the Help icon (index 4).
  Select({pPlain});
  pPage->UpdatePage();
  ASSERT_TRUE(pList->isEnabled());
  pList->OnVScroll(6, 0);  // back to the top
  // The middle of the fifth row, in the window's client pixels.
  CPWL_IconList_Content* pContent = pList->GetIconList()->GetContent();
  CPWL_IconList_Item* pRow = pContent->GetListItem(4);
  const CFX_FloatRect row = pContent->ChildToParentRect(pRow->ChildToParentRect(pRow->GetWindowRect()));
  const int y = pList->height() - static_cast<int>((row.bottom + row.top) / 2);
  QTest::mouseClick(pList, Qt::LeftButton, Qt::NoModifier, QPoint(30, y));
  EXPECT_EQ(S(pPlain->GetAnnotDict()->GetString("Name")), "Help");
}

TEST_F(StickyNotes, CommentPropertiesOpensTheBoxWithTheNoteTypePage) {
  ASSERT_NE(OpenTools(NotesDocument()), nullptr);
  CPDE_TextAnnot* pNote = Note("plain");
  Select({pNote});
  CPDE_MarkupAnnotModule* pMarkup = Module();
  ASSERT_EQ(CPDE_MarkupAnnotModule::HasSelectedComment(reinterpret_cast<PDE_Value>(pMarkup)), 1);
  CPDE_MarkupAnnotModule::OnCommentProperties(reinterpret_cast<PDE_Value>(pMarkup));
  IPropertyBox* pBox = GetPropertyBox(Host());
  ASSERT_NE(pBox, nullptr);
  EXPECT_TRUE(pBox->IsVisible());
  IRP_PropertyPage* pPage = pBox->FindPage(u"Note Type");
  ASSERT_EQ(pPage, static_cast<IRP_PropertyPage*>(Notes()->GetPage()));
  EXPECT_EQ(pPage->IsApplicable(0, pBox->GetSource(0)), 1);
  pBox->ActivatePage(pPage);
  CPDE_TextAnnotTextTypeList* pList = Notes()->GetPage()->GetList();
  ASSERT_TRUE(pList && pList->GetIconList());
  EXPECT_EQ(pList->GetIconList()->GetSelect(), 2);
  EXPECT_TRUE(pList->isEnabled());
  // A note with a square: not a page for both.
  Select({pNote, ByName(Page(), "sq")});
  EXPECT_EQ(pPage->IsApplicable(0, pBox->GetSource(0)), 0);
  pBox->Hide();
}

TEST_F(StickyNotes, ASavedNoteIsSoundAndDrawsTheSameInAnotherReader) {
  for (const char* tool : {"qpdf", "pdftoppm"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  ASSERT_NE(OpenTools(annottest::TextPage()), nullptr);
  ClickNote(200, 600);
  CPDE_TextAnnot* pNote = LastNote();
  ASSERT_NE(pNote, nullptr);
  pNote->GetPopup(false)->SetOpen(0);
  EXPECT_TRUE(Frame()->OnCommand(57603));
  const fvtest::ToolResult check = fvtest::QpdfCheck(path_);
  EXPECT_EQ(check.status, 0) << check.output;
  const fvtest::ToolResult json = fvtest::RunTool({"qpdf", "--json", path_});
  ASSERT_EQ(json.status, 0);
  for (const char* key : {"\"/Subtype\": \"/Text\"", "\"/Name\": \"/Comment\"", "\"/F\": 28", "\"/Rotate\": 0",
                          "\"/Popup\":", "\"/Subtype\": \"/Popup\"", "\"/C\": [", "\"/Subj\": \"u:Note\"", "\"/NM\":",
                          "\"/M\":", "\"/CreationDate\":", "\"/T\":", "\"/N\":", "\"/D\":"})
    EXPECT_NE(json.output.find(key), std::string::npos) << key;
  std::unique_ptr<CFX_DIBitmap> theirs = annottest::PopplerRender(path_, dir_.Child("page"));
  ASSERT_TRUE(theirs);
  std::unique_ptr<CFX_DIBitmap> ours = annottest::OurRender(path_, theirs->GetWidth(), theirs->GetHeight());
  ASSERT_TRUE(ours);
  EXPECT_TRUE(fvtest::ImagesAgree(*ours, *theirs));
  // The note's yellow shows in both inside its balloon (page point 203, 596).
  for (const CFX_DIBitmap* pImage : {ours.get(), theirs.get()}) {
    const FX_ARGB pixel = pImage->GetPixel(203, 800 - 596);
    EXPECT_GT((pixel >> 16) & 0xFF, 200u) << std::hex << pixel;
    EXPECT_GT((pixel >> 8) & 0xFF, 200u) << std::hex << pixel;
    EXPECT_LT(pixel & 0xFF, 60u) << std::hex << pixel;
  }
}

}  // namespace
