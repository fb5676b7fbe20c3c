/*
 * Builds the tests' input data in memory. MakeDib and MakeStringBlock produce plain resource
 * bytes, which PackBuilder collects and Build turns into one index and one data block. OpenPdf
 * joins object bodies into a PDF, parses it and returns text, parser and document together, and
 * MakeFormDocument adds form fields to such a PDF. References between objects are written as fixed
 * numbers, so the order of the bodies decides whether they resolve.
 */
#include "app/dialogs/tests/dialogs_test_support.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>

#include "engine/pdf/pdf_filters.h"
#include "testing/pdf_bytes.h"

namespace fvtest {

void PackBuilder::Add(uint32_t id, uint32_t type, const Bytes& plain) {
  entries_.push_back({id, type, plain, false});
}

// The flag keeps this apart from Add with no bytes: a flagged entry skips the encoder in Build, so
// its coded length is exactly 0.
void PackBuilder::AddEmpty(uint32_t id, uint32_t type) { entries_.push_back({id, type, {}, true}); }

void PackBuilder::Build(bool keepOrder) {
  // Sorting a copy leaves entries_ in the order added, so Build can run again with the other
  // keepOrder value.
  std::vector<Entry> sorted = entries_;
  if (!keepOrder) {
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
      return a.type != b.type ? a.type < b.type : a.id < b.id;
    });
  }
  index_.clear();
  data_.clear();
  for (const Entry& e : sorted) {
    std::vector<BYTE> coded;
    if (!e.empty) {
      if (e.type == 2)
        PDF_RunLengthEncode(e.plain.data(), e.plain.size(), &coded);
      else
        PDF_FlateEncode(e.plain.data(), e.plain.size(), &coded);
    }
    // One record is four words: id, type, offset, coded length. The offset must be read before the
    // data is appended: entries coded to 10 and 5 bytes get offsets 0 and 10.
    index_.push_back(e.id);
    index_.push_back(e.type);
    index_.push_back(static_cast<uint32_t>(data_.size()));
    index_.push_back(static_cast<uint32_t>(coded.size()));
    data_.insert(data_.end(), coded.begin(), coded.end());
  }
}

Bytes MakeDib(int width, int height, int bitCount, const std::vector<uint32_t>& palette,
              const std::vector<uint32_t>& pixels, bool clrUsedZero) {
  ByteWriter w;
  w.U32(40);
  w.U32(static_cast<uint32_t>(width));
  w.U32(static_cast<uint32_t>(height));
  w.U16(1);
  w.U16(static_cast<uint16_t>(bitCount));
  w.U32(0);
  w.U32(0);
  w.U32(0);
  w.U32(0);
  w.U32(clrUsedZero ? 0 : static_cast<uint32_t>(palette.size()));
  w.U32(0);
  // With clrUsedZero the table must be full size: 4 bits gives 16 entries, and those past the end
  // of the palette are written as black.
  const size_t tableEntries =
      bitCount <= 8 ? (clrUsedZero ? (size_t{1} << bitCount) : palette.size()) : 0;
  for (size_t i = 0; i < tableEntries; ++i) {
    const uint32_t rgb = i < palette.size() ? palette[i] : 0;
    w.U8(static_cast<uint8_t>(rgb));
    w.U8(static_cast<uint8_t>(rgb >> 8));
    w.U8(static_cast<uint8_t>(rgb >> 16));
    w.U8(0);
  }
  // Rows are padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes, 9 of them
  // used.
  const int stride = ((width * bitCount + 31) / 32) * 4;
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(static_cast<size_t>(stride), 0);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y * width + x)];
      if (bitCount == 8) {
        row[static_cast<size_t>(x)] = static_cast<uint8_t>(p);
      } else if (bitCount == 4) {
        // Even x fills the high half of the byte and odd x the low half, so an index must stay
        // within 0 to 15.
        row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>(p << (x % 2 ? 0 : 4));
      } else if (bitCount == 24) {
        row[static_cast<size_t>(x * 3)] = static_cast<uint8_t>(p);
        row[static_cast<size_t>(x * 3 + 1)] = static_cast<uint8_t>(p >> 8);
        row[static_cast<size_t>(x * 3 + 2)] = static_cast<uint8_t>(p >> 16);
      }
    }
    w.bytes.insert(w.bytes.end(), row.begin(), row.end());
  }
  return w.bytes;
}

// Writes 16 entries whatever the input: missing strings become a lone zero length, and strings
// after the sixteenth are dropped.
Bytes MakeStringBlock(const std::vector<std::u16string>& strings) {
  ByteWriter w;
  for (size_t i = 0; i < 16; ++i) {
    const std::u16string text = i < strings.size() ? strings[i] : std::u16string();
    w.U16(static_cast<uint16_t>(text.size()));
    for (char16_t c : text) w.U16(static_cast<uint16_t>(c));
  }
  return w.bytes;
}

std::unique_ptr<OpenedPdf> OpenPdf(int pages, const std::string& catalogExtra,
                                   const std::vector<std::string>& extra) {
  std::vector<std::string> bodies;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>");
  std::string kids;
  // Pages follow the catalog and the page tree, so page i is object i + 3; two pages give "3 0 R 4
  // 0 R".
  for (int i = 0; i < pages; ++i) kids += std::to_string(i + 3) + " 0 R ";
  bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
                   " /MediaBox [0 0 612 792] >>");
  for (int i = 0; i < pages; ++i) bodies.push_back("<< /Type /Page /Parent 2 0 R /Resources << >> >>");
  bodies.insert(bodies.end(), extra.begin(), extra.end());

  auto pdf = std::make_unique<OpenedPdf>();
  // The parser gets a pointer into this string, so the text is stored in the returned object
  // first. The parser is declared after it and is destroyed before it.
  std::string& out = pdf->bytes;
  out = fvtest::MakePdfBytes(bodies);
  pdf->parser = std::make_unique<CPDF_Parser>();
  // If parsing fails, doc stays null but the caller still gets an object.
  if (pdf->parser->StartParse(reinterpret_cast<const BYTE*>(out.data()), out.size()) == PDFPARSE_ERROR_SUCCESS)
    pdf->doc = pdf->parser->GetDocument();
  return pdf;
}

FormDocument::FormDocument(std::unique_ptr<OpenedPdf> pdf) : pdf_(std::move(pdf)) {
  if (pdf_->doc) form_ = std::make_unique<CPDF_InterForm>(pdf_->doc);
}

std::unique_ptr<FormDocument> MakeFormDocument() {
  // One page (object 3); the fields are objects 4 to 9.
  const char* names[] = {"b", "A", "c", "btn", "secret", "B"};
  std::vector<std::string> extra;
  std::string refs;
  for (int i = 0; i < 6; ++i) {
    std::string field = "<< /T (" + std::string(names[i]) + ") /Rect [0 0 10 10] /Subtype /Widget /P 3 0 R ";
    if (i == 3)
      field += "/FT /Btn /Ff 65536 >>";
    else if (i == 4)
      field += "/FT /Tx /Ff 4 >>";
    else
      field += "/FT /Tx >>";
    extra.push_back(field);
    // With one page the extra objects start at 4, so field i is object i + 4.
    refs += std::to_string(i + 4) + " 0 R ";
  }
  return std::make_unique<FormDocument>(OpenPdf(1, "/AcroForm << /Fields [" + refs + "] >>", extra));
}

}  // namespace fvtest
