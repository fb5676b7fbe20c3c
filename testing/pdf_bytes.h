#pragma once

// Small PDF files for tests, built from object bodies with a correct
// cross-reference table. Header only, like image_compare.h.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace fvtest {

// The bytes of a PDF whose object n is bodies[n - 1] (object `root` the
// catalog), with `trailerExtra` added to the trailer ("/Info 5 0 R").
inline std::string MakePdfBytes(const std::vector<std::string>& bodies,
                                const std::string& trailerExtra = "",
                                const std::string& header = "%PDF-1.7", size_t root = 1) {
  std::string out = header + "\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root " + std::to_string(root) + " 0 R " + trailerExtra +
         " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// A file of `count` empty pages of the given media box.
inline std::string MakeBlankPagesPdfBytes(int count, const std::string& mediaBox = "[0 0 612 792]") {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>"};
  std::string kids;
  for (int i = 0; i < count; ++i)
    kids += std::to_string(3 + i) + " 0 R ";
  bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  for (int i = 0; i < count; ++i)
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " >>");
  return MakePdfBytes(bodies);
}

// A file of `count` pages put together from as many small files, as a
// merged report is: each page has objects of its own only (content, font,
// a text field's widget in the form and a square comment).
inline std::string MakeManyFilesPdfBytes(int count) {
  // Object numbers: catalog 1, pages 2, form 3, then five per page.
  auto num = [](int page, int k) { return std::to_string(4 + 5 * page + k); };
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>"};
  std::string kids;
  std::string fields;
  for (int i = 0; i < count; ++i) {
    kids += num(i, 0) + " 0 R ";
    fields += num(i, 3) + " 0 R ";
  }
  bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  bodies.push_back("<< /Fields [" + fields + "] /DA (/Helv 10 Tf 0 g) >>");
  for (int i = 0; i < count; ++i) {
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + num(i, 1) +
                     " 0 R /Resources << /Font << /F" + std::to_string(i) + " " + num(i, 2) + " 0 R >> >> /Annots [" +
                     num(i, 3) + " 0 R " + num(i, 4) + " 0 R] >>");
    const std::string content = "BT /F" + std::to_string(i) + " 18 Tf 72 700 Td (File " + std::to_string(i + 1) +
                                ") Tj ET 0 0 1 rg 72 72 200 100 re f";
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    bodies.push_back("<< /Type /Annot /Subtype /Widget /FT /Tx /T (field" + std::to_string(i) + ") /V (value " +
                     std::to_string(i) + ") /Rect [72 600 272 630] /P " + num(i, 0) + " 0 R /F 4 >>");
    bodies.push_back("<< /Type /Annot /Subtype /Square /Rect [300 300 400 400] /C [1 0 0] /P " + num(i, 0) +
                     " 0 R /NM (square" + std::to_string(i) + ") /F 4 >>");
  }
  return MakePdfBytes(bodies);
}

// A `count`-page file laid out as some writers do: the page objects first
// (objects 1 to count), then their content streams ("Page N" and `padding`
// bytes of comment), a font, the page tree (one node per ten pages under a
// root) and the catalog last. Cut short, it keeps its pages and loses its
// page tree and catalog.
inline std::string MakeTreeLastPdfBytes(int count, size_t padding) {
  std::vector<std::string> bodies;
  const int font = 2 * count + 1;
  const int nodes = (count + 9) / 10;
  const int root = font + nodes + 1;
  for (int i = 0; i < count; ++i)
    bodies.push_back("<< /Type /Page /Parent " + std::to_string(font + 1 + i / 10) + " 0 R /Contents " +
                     std::to_string(count + 1 + i) + " 0 R /Resources << /Font << /F1 " +
                     std::to_string(font) + " 0 R >> >> >>");
  for (int i = 0; i < count; ++i) {
    std::string content = "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET\n";
    content += "%" + std::string(padding, '.') + "\n";
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  }
  bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int n = 0; n < nodes; ++n) {
    std::string kids;
    const int last = std::min(count, (n + 1) * 10);
    for (int i = n * 10; i < last; ++i) kids += std::to_string(i + 1) + " 0 R ";
    bodies.push_back("<< /Type /Pages /Parent " + std::to_string(root) + " 0 R /Kids [" + kids +
                     "] /Count " + std::to_string(last - n * 10) + " >>");
  }
  std::string kids;
  for (int n = 0; n < nodes; ++n) kids += std::to_string(font + 1 + n) + " 0 R ";
  bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) +
                   " /MediaBox [0 0 612 792] >>");
  bodies.push_back("<< /Type /Catalog /Pages " + std::to_string(root) + " 0 R >>");
  return MakePdfBytes(bodies, "", "%PDF-1.7", bodies.size());
}

// One row of a cross-reference stream whose /W is [1 4 2]: the type, field
// 2 in four bytes and field 3 in two, high byte first.
inline std::string XrefStreamRow(int type, size_t field2, int field3) {
  std::string row(1, static_cast<char>(type));
  for (int shift = 24; shift >= 0; shift -= 8) row += static_cast<char>((field2 >> shift) & 0xFF);
  row += static_cast<char>((field3 >> 8) & 0xFF);
  row += static_cast<char>(field3 & 0xFF);
  return row;
}

// One 200 x 200 page with two layers: a red square at the top left in the
// layer "Off" (hidden by the document's configuration) and a blue square
// annotation at the bottom right in the layer "On" (object 7, shown by it).
inline std::string LayeredPagePdf() {
  const std::string content = "/OC /L1 BDC 1 0 0 rg 20 120 60 60 re f EMC";
  const std::string look = "0 0 1 rg 0 0 60 60 re f";
  return MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [6 0 R 7 0 R] /D << /OFF [6 0 R] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Properties << /L1 6 0 R >> >> "
      "/Contents 4 0 R /Annots [5 0 R] >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Annot /Subtype /Square /Rect [120 20 180 80] /OC 7 0 R /AP << /N 8 0 R >> >>",
      "<< /Type /OCG /Name (Off) >>",
      "<< /Type /OCG /Name (On) >>",
      "<< /Type /XObject /Subtype /Form /BBox [0 0 60 60] /Length " + std::to_string(look.size()) +
          " >>\nstream\n" + look + "\nendstream",
  });
}

}  // namespace fvtest
