// Feeds bytes to the form-data (FDF) parser and imports what it read into
// the fields of a form: text, check box, radio buttons, a choice list and a
// field with kids. What an FDF file reads as must write and read again, and
// the form's own export must import again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CFDF_Document.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/fuzz/fuzz_support.h"
#include "testing/pdf_bytes.h"

namespace {

const std::string& FormPdf() {
  static const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R] "
      "/DA (/Helv 0 Tf 0 g) /NeedAppearances true >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [4 0 R 5 0 R 10 0 R 11 0 R 7 0 R 9 0 R] >>",
      "<< /FT /Tx /T (name) /V (Ann) /Type /Annot /Subtype /Widget /Rect [10 10 100 30] /P 3 0 R "
      "/MaxLen 20 /DA (/Helv 12 Tf 0 0 1 rg) >>",
      "<< /FT /Btn /T (agree) /V /Off /AS /Off /Type /Annot /Subtype /Widget /Rect [10 40 30 60] "
      "/P 3 0 R /AP << /N << /Yes 12 0 R /Off 12 0 R >> >> >>",
      "<< /FT /Btn /Ff 49152 /T (choice) /V /Off /Kids [10 0 R 11 0 R] >>",
      "<< /FT /Ch /Ff 131072 /T (list) /Opt [(a) [(b) (Bee)] (c)] /V (a) /Type /Annot "
      "/Subtype /Widget /Rect [10 70 100 90] /P 3 0 R >>",
      "<< /T (group) /Kids [9 0 R] >>",
      "<< /FT /Tx /T (child) /Parent 8 0 R /Type /Annot /Subtype /Widget /Rect [10 100 100 120] /P 3 0 R >>",
      "<< /Parent 6 0 R /Type /Annot /Subtype /Widget /Rect [40 40 60 60] /P 3 0 R "
      "/AS /Off /AP << /N << /One 12 0 R /Off 12 0 R >> >> >>",
      "<< /Parent 6 0 R /Type /Annot /Subtype /Widget /Rect [70 40 90 60] /P 3 0 R "
      "/AS /Off /AP << /N << /Two 12 0 R /Off 12 0 R >> >> >>",
      "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 0 >>\nstream\n\nendstream",
  });
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 18)) return 0;
  std::unique_ptr<CFDF_Document> fdf = CFDF_Document::ParseMemory(data, static_cast<DWORD>(size));
  if (!fdf) return 0;
  fdf->GetWin32Path();
  const std::string written = fdf->WriteToString();
  if (!written.empty() &&
      !CFDF_Document::ParseMemory(reinterpret_cast<const BYTE*>(written.data()),
                                  static_cast<DWORD>(written.size())))
    __builtin_trap();

  CPDF_Parser parser;
  const std::string& pdf = FormPdf();
  if (parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()) != 0) __builtin_trap();
  CPDF_InterForm form(parser.GetDocument(), TRUE);
  form.ImportFromFDF(fdf.get(), TRUE);
  for (DWORD i = 0; i < form.CountFields(); ++i) {
    if (CPDF_FormField* field = form.GetField(i)) field->GetValue();
  }
  std::unique_ptr<CFDF_Document> exported = form.ExportToFDF(u"form.pdf");
  if (!exported || !form.ImportFromFDF(exported.get())) __builtin_trap();
  return 0;
}

// Seeds: the form's own export (every kind of field), one that names its
// document through its /F entry and carries kids, and a bare one.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  CPDF_Parser parser;
  const std::string& pdf = FormPdf();
  parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size());
  CPDF_InterForm form(parser.GetDocument());
  std::unique_ptr<CFDF_Document> exported = form.ExportToFDF(u"C:\\forms\\form.pdf");
  return {
      {"export.fdf", exported ? exported->WriteToString() : std::string()},
      {"kids.fdf",
       "%FDF-1.2\n1 0 obj\n<< /FDF << /F << /Type /Filespec /UF (form.pdf) /F (form.pdf) >> "
       "/Fields [<< /T (group) /Kids [<< /T (child) /V (inner) >>] >> << /T (agree) /V /Yes >> "
       "<< /T (choice) /V /Two >> << /T (list) /V [(b) (c)] >> << /T (name) /V 2 0 R >>] >> >>\n"
       "endobj\n2 0 obj\n(from an object)\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n"},
      {"bare.fdf", "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [] >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n"},
  };
}
