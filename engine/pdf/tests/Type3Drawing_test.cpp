// Type 3 glyphs drawn from pictures (the bitmap glyphs of TeX documents)
// come out the same whatever was drawn before them: after other pages of
// the document, and while other threads draw the same pages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/tests/PageTestSupport.h"

namespace {

// A 1-bit picture of 48 x 92 pixels: a ring with a bar, some rows inked
// more than others, so that scaling it down from different sizes gives
// different grey levels.
std::string GlyphPicture(int seed) {
  std::string bits;
  for (int y = 0; y < 92; ++y) {
    for (int byte = 0; byte < 6; ++byte) {
      unsigned v = 0;
      for (int b = 0; b < 8; ++b) {
        const int x = byte * 8 + b;
        const int dx = x - 24, dy = y - 46;
        const int d2 = dx * dx + dy * dy / 4;
        const bool on = (d2 < 400 && d2 > 180 + seed * 20) || (std::abs(dx - dy / 3) < 3 && d2 < 400);
        v = v * 2 + (on ? 1 : 0);
      }
      bits += static_cast<char>(v);
    }
  }
  return bits;
}

// Pages of the same Type 3 font, whose glyphs are inline image masks as
// pdfTeX writes them, scaled so that the glyphs are about ten pixels wide
// in a page drawn 330 pixels wide: whether a glyph covers ten or eleven
// whole pixels depends on where it falls. Each page sets its lines at its
// own fractions of a point.
std::string Type3Pages(int pages) {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string procs = "<<";
  std::string widths, names;
  for (int g = 0; g < 3; ++g) {
    const std::string proc = "53 0 0 0 48 92 d1\nq\n48 0 0 92 0 0 cm\nBI\n/W 48\n/H 92\n/IM true\n/BPC 1\n/D [1 0]\nID " +
                             GlyphPicture(g) + "\nEI\nQ";
    bodies.push_back(pagetest::StreamObject("", proc));
    procs += " /g" + std::to_string(g) + " " + std::to_string(bodies.size()) + " 0 R";
    widths += " 53";
    names += " /g" + std::to_string(g);
  }
  procs += " >>";
  bodies.push_back(procs);
  const int procsNum = static_cast<int>(bodies.size());
  bodies.push_back("<< /Type /Font /Subtype /Type3 /FontMatrix [.00697 0 0 .00697 0 0] /FontBBox [0 0 53 92] "
                   "/Resources << >> /FirstChar 97 /LastChar 99 /Widths [" + widths +
                   "] /Encoding << /Type /Encoding /Differences [97" + names + "] >> /CharProcs " +
                   std::to_string(procsNum) + " 0 R >>");
  const int fontNum = static_cast<int>(bodies.size());
  std::string kids;
  for (int p = 0; p < pages; ++p) {
    std::string content;
    for (int line = 0; line < 8; ++line) {
      const double x = 10 + 0.137 * (p * 8 + line);
      const double y = 180 - 20 * line - 0.291 * p;
      content += "BT /F1 17.2154 Tf " + std::to_string(x) + " " + std::to_string(y) + " Td (abcabcacbbca) Tj ET\n";
    }
    bodies.push_back(pagetest::StreamObject("", content));
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 " +
                     std::to_string(fontNum) + " 0 R >> >> /Contents " + std::to_string(bodies.size()) + " 0 R >>");
    kids += " " + std::to_string(bodies.size()) + " 0 R";
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return pdftest::BuildPdf(bodies);
}

constexpr int kWidth = 330;

std::unique_ptr<CFX_DIBitmap> Draw(CPDF_Document* doc, int index) {
  auto page = pagetest::LoadPage(doc, index);
  if (!page) return nullptr;
  CFX_FxgeDevice device;
  if (!device.Create(kWidth, kWidth, FXDIB_Rgb)) return nullptr;
  device.GetBitmap()->Clear(0xFFFFFFFF);
  CFX_Matrix matrix;
  page->GetDisplayMatrix(matrix, 0, 0, kWidth, kWidth, 0);
  CPDF_RenderContext context(page.get());
  context.AppendObjectList(page.get(), &matrix);
  if (!context.Render(&device)) return nullptr;
  return device.TakeBitmap();
}

bool SameBytes(const CFX_DIBitmap& a, const CFX_DIBitmap& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.GetScanline(y), b.GetScanline(y), static_cast<size_t>(a.GetWidth()) * 3) != 0) return false;
  return true;
}

// Each page drawn first thing in a document of its own.
std::vector<std::unique_ptr<CFX_DIBitmap>> DrawnAlone(const std::string& bytes, int pages) {
  std::vector<std::unique_ptr<CFX_DIBitmap>> alone;
  for (int p = 0; p < pages; ++p) {
    auto parser = pagetest::Open(bytes);
    alone.push_back(parser ? Draw(parser->GetDocument(), p) : nullptr);
  }
  return alone;
}

constexpr int kPages = 6;

TEST(Type3Drawing, APageComesOutTheSameAfterOtherPages) {
  const std::string bytes = Type3Pages(kPages);
  const auto alone = DrawnAlone(bytes, kPages);
  auto parser = pagetest::Open(bytes);
  ASSERT_TRUE(parser);
  // Forward, then back: every page after the others.
  for (int k = 0; k < 2 * kPages; ++k) {
    const int p = k < kPages ? k : 2 * kPages - 1 - k;
    ASSERT_TRUE(alone[p]);
    auto drawn = Draw(parser->GetDocument(), p);
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(SameBytes(*drawn, *alone[p])) << "page " << p << " drawn after " << k << " others";
  }
}

TEST(Type3Drawing, PagesDrawnAtOnceOnSeveralThreadsComeOutAsDrawnAlone) {
  const std::string bytes = Type3Pages(kPages);
  const auto alone = DrawnAlone(bytes, kPages);
  for (const auto& bitmap : alone) ASSERT_TRUE(bitmap);
  // Four threads at once, each drawing the pages from another one on; the
  // same page twice at once too. Repeated: the threads meet at other glyphs
  // each time.
  constexpr int kThreads = 4;
  for (int round = 0; round < 10; ++round) {
    auto parser = pagetest::Open(bytes);
    ASSERT_TRUE(parser);
    std::vector<std::vector<std::unique_ptr<CFX_DIBitmap>>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int k = 0; k < kPages; ++k) drawn[t].push_back(Draw(parser->GetDocument(), (t / 2 + k) % kPages));
      });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
      for (int k = 0; k < kPages; ++k) {
        const int p = (t / 2 + k) % kPages;
        ASSERT_TRUE(drawn[t][k]);
        ASSERT_TRUE(SameBytes(*drawn[t][k], *alone[p])) << "page " << p << " on thread " << t << ", round " << round;
      }
    }
  }
}

}  // namespace
