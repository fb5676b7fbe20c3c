// Check marks and note icons: the written text byte for byte where the
// numbers matter, the shapes' structure, shapes without a path or height,
// and every shape in a generated PDF drawn by another reader as our device
// paints it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "testing/ScopedTempDir.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "text/appearance/pwl_marks_and_icons.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const PWL_Color kBlack(COLORTYPE_GRAY, 0);
const PWL_Color kYellow(COLORTYPE_RGB, 1, 1, 0);
const PWL_Color kNone;

std::string S(const CFX_ByteString& s) {
  return s.ToStdString();
}

long Ink(const CFX_DIBitmap& bitmap) {
  long ink = 0;
  for (int y = 0; y < bitmap.GetHeight(); ++y)
    for (int x = 0; x < bitmap.GetWidth(); ++x)
      if (bitmap.GetPixel(x, y) != 0) ++ink;
  return ink;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST(MarksAndIcons, InsertIconWithAndWithoutStroke) {
  const CFX_FloatRect box(0, 0, 20, 20);
  EXPECT_EQ(S(PWL_GetIconAppStream(PWL_ICONTYPE_INSERTTEXT, box, kYellow, kBlack)),
            "0 G\n1 1 0 rg\n2 2 m\n10 17.3333 l\n18 2 l\n2 2 l\nB*\n");
  EXPECT_EQ(S(PWL_GetIconAppStream(PWL_ICONTYPE_INSERTTEXT, box, kYellow, kNone)),
            "1 1 0 rg\n2 2 m\n10 17.3333 l\n18 2 l\n2 2 l\nf*\n");
}

TEST(MarksAndIcons, SquareBoxWritesTheDesignFractions) {
  const struct {
    int32_t type;
    const char* first;
  } cases[] = {{PWL_ICONTYPE_COMMENT, "6.66667 83.3333 m"},
               {PWL_ICONTYPE_HELP, "1.66667 50 m"},
               {PWL_ICONTYPE_KEY, "93.3333 13.3333 m"},
               {PWL_ICONTYPE_STAR, "86.8012 61.9574 m"},
               {PWL_ICONTYPE_UPARROW, "50 93.3333 m"}};
  for (const auto& c : cases) {
    const std::vector<std::string> lines =
        Lines(S(PWL_GetIconAppStream(c.type, CFX_FloatRect(0, 0, 100, 100), kYellow, kNone)));
    ASSERT_GE(lines.size(), 2u) << c.type;
    EXPECT_EQ(lines[1], c.first) << c.type;
  }
}

TEST(MarksAndIcons, MarkTexts) {
  const std::vector<std::string> check =
      Lines(S(PWL_GetCheckMarkAppStream(CFX_FloatRect(0, 0, 100, 100), kBlack)));
  ASSERT_GE(check.size(), 4u);
  EXPECT_EQ(check[0], "q");
  EXPECT_EQ(check[1], "0 g");
  EXPECT_EQ(check[2], "28 52 m");
  EXPECT_EQ(check[3], "27.4477 49.7909 29.4477 36.866 30 33 c");
  EXPECT_EQ(check[check.size() - 2], "f");
  EXPECT_EQ(check.back(), "Q");

  // The cross strokes with the surrounding line width; the diamond sets 1.
  const std::string cross = S(PWL_GetCrossMarkAppStream(CFX_FloatRect(0, 0, 10, 10), kBlack));
  EXPECT_EQ(cross, "q\n0 G\n0 10 m\n10 0 l\n0 0 m\n10 10 l\nS\nQ\n");
  EXPECT_THAT(S(PWL_GetDiamondMarkAppStream(CFX_FloatRect(0, 0, 10, 10), kBlack)),
              StartsWith("q\n1 w\n0 g\n0 5 m\n5 10 l\n"));
  // A transparent colour leaves the colour to the surrounding stream.
  EXPECT_EQ(S(PWL_GetSquareMarkAppStream(CFX_FloatRect(0, 0, 10, 10), kNone)),
            "q\n0 10 m\n10 10 l\n10 0 l\n0 0 l\n0 10 l\nf\nQ\n");

  // The star's height is the box's but it is centred: its top lies 0.0528 H
  // above the box and its side points outside a square box.
  const std::vector<std::string> star = Lines(S(PWL_GetStarPathStream(CFX_FloatRect(0, 0, 100, 100))));
  ASSERT_EQ(star.size(), 6u);
  EXPECT_EQ(star[0], "102.573 67.082 m");
  EXPECT_EQ(star[3], "50 105.279 l");
  EXPECT_EQ(star[5], "102.573 67.082 l");
}

TEST(MarksAndIcons, CheckBoxAndRadioButtonStyles) {
  const CFX_FloatRect box(0, 0, 30, 20);
  // Circle: diameter 13.3333 around (15, 10) in a check box, 10 in a radio.
  const std::string checkCircle = S(PWL_GetCheckBoxAppStream(box, PCS_CIRCLE, kBlack));
  EXPECT_THAT(checkCircle, StartsWith("q\n0 g\n8.33333 10 m\n"));
  EXPECT_THAT(checkCircle, HasSubstr(" 21.6667 10 c\n"));
  const std::string radioCircle = S(PWL_GetRadioButtonAppStream(box, PCS_CIRCLE, kBlack));
  EXPECT_THAT(radioCircle, StartsWith("q\n0 g\n10 10 m\n"));
  EXPECT_THAT(radioCircle, HasSubstr(" 20 10 c\n"));
  // Values outside the styles draw the check.
  const std::string check = S(PWL_GetCheckBoxAppStream(box, PCS_CHECK, kBlack));
  EXPECT_EQ(S(PWL_GetCheckBoxAppStream(box, 6, kBlack)), check);
  EXPECT_EQ(S(PWL_GetRadioButtonAppStream(box, -1, kBlack)), check);
  EXPECT_EQ(check, S(PWL_GetCheckMarkAppStream(CFX_FloatRect(5, 0, 25, 20), kBlack)));
  // The cross fills the centre square, the others two thirds of it.
  EXPECT_EQ(S(PWL_GetCheckBoxAppStream(box, PCS_CROSS, kBlack)),
            S(PWL_GetCrossMarkAppStream(CFX_FloatRect(5, 0, 25, 20), kBlack)));
  EXPECT_THAT(S(PWL_GetRadioButtonAppStream(box, PCS_SQUARE, kBlack)),
              StartsWith("q\n0 g\n8.33333 16.6667 m\n"));
}

TEST(MarksAndIcons, ShapesHaveTheirPointsInsideTheirBox) {
  const int counts[] = {16, 26, 30, 13, 59, 4, 28, 28, 17, 12, 10,
                        5, 11, 8, 8, 20, 33, 24, 12, 0, 31, 25};
  const CFX_FloatRect unit(0, 0, 1, 1);
  for (int32_t type = 0; type <= PWL_ICONTYPE_CHECKMARK; ++type) {
    SCOPED_TRACE(type);
    const std::vector<PWL_PathPoint> points = PWL_GetIconPoints(type, unit);
    EXPECT_EQ(static_cast<int>(points.size()), counts[type]);
    if (points.empty()) continue;
    EXPECT_EQ(points[0].nKind, PWL_PATHPOINT_MOVETO);
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_GE(points[i].x, -0.1f);
      EXPECT_LE(points[i].x, 1.1f);
      EXPECT_GE(points[i].y, -0.1f);
      EXPECT_LE(points[i].y, 1.1f);
      // Bezier points come in threes.
      if (points[i].nKind == PWL_PATHPOINT_BEZIERTO) {
        ASSERT_LT(i + 2, points.size());
        EXPECT_EQ(points[i + 1].nKind, PWL_PATHPOINT_BEZIERTO);
        EXPECT_EQ(points[i + 2].nKind, PWL_PATHPOINT_BEZIERTO);
        i += 2;
      }
    }
  }
}

TEST(MarksAndIcons, ShapesWithoutPathWriteOnlyTheirOperators) {
  const CFX_FloatRect box(0, 0, 20, 20);
  // The emblem has no path: the text only closes and reopens the state.
  EXPECT_EQ(S(PWL_GetIconAppStream(PWL_ICONTYPE_EMBLEM, box, kYellow, kBlack)), "Q\nq\n");
  // The crossed circle and unknown types write the colours and the painting
  // operator, no path.
  for (int32_t type : {int32_t{PWL_ICONTYPE_CROSSEDCIRCLE}, 22, 100, -1}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(S(PWL_GetIconAppStream(type, box, kYellow, kBlack)), "0 G\n1 1 0 rg\nB*\n");
    EXPECT_EQ(S(PWL_GetIconAppStream(type, box, kYellow, kNone)), "1 1 0 rg\nf*\n");
  }
  // Without height the key and the up-left arrow have no finite points; the
  // other shapes are written flat.
  for (PWL_IconType type : {PWL_ICONTYPE_KEY, PWL_ICONTYPE_UPLEFTARROW}) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(PWL_GetIconPoints(type, CFX_FloatRect(5, 5, 30, 5)).empty());
    EXPECT_EQ(S(PWL_GetIconAppStream(type, CFX_FloatRect(5, 5, 30, 5), kYellow, kBlack)),
              "0 G\n1 1 0 rg\nB*\n");
  }
  EXPECT_EQ(S(PWL_GetIconAppStream(PWL_ICONTYPE_INSERTTEXT, CFX_FloatRect(0, 5, 20, 5), kYellow, kNone)),
            "1 1 0 rg\n2 5 m\n10 5 l\n18 5 l\n2 5 l\nf*\n");

  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(40, 40, FXDIB_Argb));
  CFX_RenderDevice device;
  ASSERT_TRUE(device.Attach(&bitmap));
  const CFX_Matrix mt(1, 0, 0, -1, 0, 40);
  // Painted, the crossed circle is a ring crossed by a diagonal bar: ink on
  // the ring and on the bar at the centre, none in the hole beside the bar.
  bitmap.Clear(0);
  PWL_DrawIconAppearance(&device, &mt, PWL_ICONTYPE_CROSSEDCIRCLE, CFX_FloatRect(0, 0, 40, 40), kYellow,
                         kNone, 255);
  EXPECT_NE(bitmap.GetPixel(20, 40 - 34), 0u);  // (0.5, 0.85): the ring
  EXPECT_NE(bitmap.GetPixel(20, 40 - 20), 0u);  // (0.5, 0.5): the bar
  EXPECT_EQ(bitmap.GetPixel(26, 40 - 26), 0u);  // (0.65, 0.65): the hole
  // The emblem, unknown types and shapes without points paint nothing.
  for (int32_t type : {19, 22, -1}) {
    bitmap.Clear(0);
    PWL_DrawIconAppearance(&device, &mt, type, CFX_FloatRect(5, 5, 35, 35), kYellow, kBlack, 255);
    EXPECT_EQ(Ink(bitmap), 0) << type;
  }
  bitmap.Clear(0);
  PWL_DrawIconAppearance(&device, &mt, PWL_ICONTYPE_KEY, CFX_FloatRect(5, 5, 35, 5), kYellow, kBlack, 255);
  EXPECT_EQ(Ink(bitmap), 0);
}

TEST(MarksAndIcons, PointArraysToTextAndPath) {
  const PWL_PathPoint points[] = {{1, 2, PWL_PATHPOINT_MOVETO},  {3, 4, PWL_PATHPOINT_LINETO},
                                  {5, 6, 7},                     {7, 8, PWL_PATHPOINT_BEZIERTO},
                                  {9, 10, PWL_PATHPOINT_BEZIERTO}, {11, 12, PWL_PATHPOINT_BEZIERTO},
                                  {13, 14, PWL_PATHPOINT_BEZIERTO}};
  // Unknown kinds are skipped, and a Bezier without its two points ends the text.
  EXPECT_EQ(S(PWL_PathPointsToStream(points, 7)), "1 2 m\n3 4 l\n7 8 9 10 11 12 c\n");
  CFX_PathData path;
  PWL_PathPointsToPath(path, points, 7);
  ASSERT_EQ(path.GetPointCount(), 7);
  EXPECT_EQ(path.GetFlag(0), FXPT_MOVETO);
  EXPECT_EQ(path.GetFlag(1), FXPT_LINETO);
  EXPECT_EQ(path.GetFlag(3), FXPT_BEZIERTO);
  EXPECT_FLOAT_EQ(path.GetPointX(6), 13);
}

TEST(MarksAndIcons, EmblemFrame) {
  const CFX_FloatRect rc = PWL_GetEmblemRect(CFX_FloatRect(100, 50, 0, 0));
  EXPECT_FLOAT_EQ(rc.left, 29);
  EXPECT_FLOAT_EQ(rc.right, 71);
  EXPECT_FLOAT_EQ(rc.bottom, 4);
  EXPECT_FLOAT_EQ(rc.top, 46);
}

// Every icon and mark in a grid of 40-unit cells on one page.
constexpr float kCell = 40;
constexpr int kColumns = 6;

CFX_FloatRect Cell(int index) {
  const float x = static_cast<float>(index % kColumns) * kCell;
  const float y = static_cast<float>(index / kColumns) * kCell;
  return CFX_FloatRect(x + 6, y + 6, x + kCell - 6, y + kCell - 8);
}

TEST(MarksAndIcons, PageOfEveryShapeReadsAndDrawsAlike) {
  for (const char* tool : {"qpdf", "mutool"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const int nIcons = PWL_ICONTYPE_CHECKMARK + 1;
  const int nCells = nIcons + 12;  // six marks of each kind
  const float fWidth = kCell * kColumns;
  const float fHeight = kCell * static_cast<float>((nCells + kColumns - 1) / kColumns);

  CFX_ByteTextBuf content;
  for (int type = 0; type < nIcons; ++type) {
    content << "q\n1 w\n" << PWL_GetIconAppStream(type, Cell(type), kYellow, kBlack) << "Q\n";
  }
  for (int style = 0; style < 6; ++style) {
    content << PWL_GetCheckBoxAppStream(Cell(nIcons + style), style, kBlack);
    content << PWL_GetRadioButtonAppStream(Cell(nIcons + 6 + style), style, kBlack);
  }
  const std::string text(content.AsStringView());

  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_Dictionary* page = doc.CreateNewPage(0);
  page->SetAtRect("MediaBox", CFX_FloatRect(0, 0, fWidth, fHeight));
  page->SetAt("Resources", new CPDF_Dictionary());
  auto* stream = new CPDF_Stream(new CPDF_Dictionary());
  stream->SetData(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
  page->SetAtReference("Contents", &doc, doc.AddIndirectObject(stream));

  fvtest::ScopedTempDir dir;
  const std::string pdf = dir.Child("shapes.pdf");
  CPDF_Creator creator(&doc);
  ASSERT_TRUE(creator.Create(pdf.c_str()));
  fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", pdf});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string png = dir.Child("shapes.png");
  r = fvtest::RunTool({"mutool", "draw", "-q", "-r", "144", "-o", png, pdf, "1"});
  ASSERT_EQ(r.status, 0) << r.output;
  std::unique_ptr<CFX_DIBitmap> theirs = fvtest::LoadImageFile(png);
  ASSERT_NE(theirs, nullptr);

  // Our device paints the icons; the marks are only compared for ink.
  CFX_DIBitmap own;
  ASSERT_TRUE(own.Create(static_cast<int>(fWidth * 2), static_cast<int>(fHeight * 2), FXDIB_Rgb32));
  own.Clear(0xFFFFFFFF);
  CFX_RenderDevice device;
  ASSERT_TRUE(device.Attach(&own));
  const CFX_Matrix mt(2, 0, 0, -2, 0, fHeight * 2);
  // The crossed circle is a shape of the device only; as text it has no path.
  for (int type = 0; type < nIcons; ++type)
    if (type != PWL_ICONTYPE_CROSSEDCIRCLE)
      PWL_DrawIconAppearance(&device, &mt, type, Cell(type), kYellow, kBlack, 255);

  // Compare the icon rows only: blank the mark cells in their image.
  std::unique_ptr<CFX_DIBitmap> iconsOnly = theirs->Clone();
  ASSERT_NE(iconsOnly, nullptr);
  for (int index = nIcons; index < nCells; ++index) {
    const CFX_FloatRect cell(static_cast<float>(index % kColumns) * kCell,
                             static_cast<float>(index / kColumns) * kCell,
                             static_cast<float>(index % kColumns + 1) * kCell,
                             static_cast<float>(index / kColumns + 1) * kCell);
    for (int y = static_cast<int>((fHeight - cell.top) * 2); y < static_cast<int>((fHeight - cell.bottom) * 2); ++y)
      for (int x = static_cast<int>(cell.left * 2); x < static_cast<int>(cell.right * 2); ++x)
        if (x < iconsOnly->GetWidth() && y < iconsOnly->GetHeight() && y >= 0)
          iconsOnly->SetPixel(x, y, 0xFFFFFFFF);
  }
  EXPECT_TRUE(fvtest::ImagesAgree(own, *iconsOnly));
  EXPECT_TRUE(fvtest::InkAgrees(own, *iconsOnly, 0.1));

  // Every mark cell has ink in their drawing; the emblem's and the crossed
  // circle's have none.
  for (int index = 0; index < nCells; ++index) {
    const CFX_FloatRect cell = Cell(index);
    long ink = 0;
    for (int y = static_cast<int>((fHeight - cell.top) * 2); y < static_cast<int>((fHeight - cell.bottom) * 2); ++y)
      for (int x = static_cast<int>(cell.left * 2); x < static_cast<int>(cell.right * 2); ++x)
        if ((theirs->GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++ink;
    if (index == PWL_ICONTYPE_EMBLEM || index == PWL_ICONTYPE_CROSSEDCIRCLE)
      EXPECT_EQ(ink, 0) << index;
    else
      EXPECT_GT(ink, 20) << index;
  }
}

}  // namespace
