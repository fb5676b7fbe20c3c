// Feeds form data files to a form in the running program. The first byte
// picks the format of the rest: 0 XFDF, 1 XML form data, 2 tab-separated
// text, 3 FDF, 4 an FDF turned into URL-encoded text, 5 a submit address
// with a URL-encoded query. Files are imported into a form
// with text, check box, radio, list and combo fields, nested names and a
// rich-text field, whose default values are their values: a reset after each
// input gives the next one the form as it was.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "engine/doc/CPDF_InterForm.h"
#include "forms/CBF_InterForm.h"
#include "forms/form_data_files.h"
#include "testing/fuzz/editor_host.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

std::string Form() {
  return fvtest::FormPdf({
      "<< /FT /Tx /T (name) /V (Ann) /DV (Ann) /Rect [50 740 250 758] /DA (/Helv 10 Tf 0 g) /Type /Annot /Subtype /Widget >>",
      "<< /FT /Tx /T (total) /Ff 4096 /MaxLen 5 /Rect [50 720 250 738] /DA (/Helv 10 Tf 0 g) /Type /Annot "
      "/Subtype /Widget >>",
      "<< /FT /Btn /T (agree) /V /Off /DV /Off /AS /Off /Rect [50 700 66 716] /AP << /N << /Yes 10 0 R /Off 10 0 R >> >> "
      "/Type /Annot /Subtype /Widget >>",
      "<< /FT /Ch /Ff 131072 /T (size) /Opt [(S) [(m) (M)] (L)] /V (M) /DV (M) /Rect [50 680 150 696] "
      "/DA (/Helv 10 Tf 0 g) /Type /Annot /Subtype /Widget >>",
      "<< /FT /Ch /Ff 2097152 /T (tags) /Opt [(a) (b) (c)] /V [(a) (c)] /DV [(a) (c)] /I [0 2] /Rect [50 600 150 660] "
      "/DA (/Helv 10 Tf 0 g) /Type /Annot /Subtype /Widget >>",
      "<< /FT /Tx /Ff 33554432 /T (rich) /V (Plain) /DV (Plain) /RV (<body><p>Plain</p></body>) /Rect [50 560 250 578] "
      "/DA (/Helv 10 Tf 0 g) /Type /Annot /Subtype /Widget >>",
      "<< /FT /Tx /T (street) /Rect [300 740 500 758] /DA (/Helv 10 Tf 0 g) /Type /Annot /Subtype /Widget >>",
  }, "", {"<< /Type /XObject /Subtype /Form /BBox [0 0 16 16] /Length 0 >>\nstream\n\nendstream"});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fvfuzz::UsePlainSchedule(argc, argv);
  fvfuzz::EditorHost::Get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  fvfuzz::EditorHost& host = fvfuzz::EditorHost::Get();
  if (data[0] == 5) {
    CFX_WideString address;
    std::map<CFX_WideString, CFX_WideString> query;
    const CFX_WideString target = CFX_WideString::FromUTF8(body);
    IsEmailTarget(target);
    ParseMailtoURL(target, address, query);
    return 0;
  }
  if (data[0] == 4) {
    const std::string in = host.Write("in.fdf", body);
    ConvertFDFFileToText(CFX_WideString::FromUTF8(in), CFX_WideString::FromUTF8(in + ".txt"));
    return 0;
  }
  if (data[0] > 3) return 0;
  IPDE_PEDocument* doc = host.OpenBytes(Form());
  CBF_InterForm* form = doc ? fvfuzz::EditorHost::Form(doc) : nullptr;
  if (form) {
    static const char* const kNames[] = {"in.xfdf", "in.xml", "in.txt", "in.fdf"};
    const CFX_WideString path = CFX_WideString::FromUTF8(host.Write(kNames[data[0]], body));
    switch (data[0]) {
      case 0: form->ImportFromXFDFFile(path); break;
      case 1: form->ImportFromXMLFile(path); break;
      case 2: form->ImportFromTextFile(path); break;
      case 3: form->ImportFromFDFFile(path, 1); break;
    }
    // Every field back to its value as opened (each default value is that
    // value; the appearances follow), so that the window can stay.
    CPDF_InterForm* fields = form->GetInterForm();
    if (fields && fields->ResetForm(TRUE)) host.Unchanged(doc);
  }
  host.Finish();
  return 0;
}

// Seeds: each format with values for every field of the form, nested and
// unknown names, and escapes.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  const std::string fdf =
      "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [<< /T (name) /V (Bea) >> << /T (agree) /V /Yes >> "
      "<< /T (tags) /V [(b) (c)] >> << /T (addr) /Kids [<< /T (street) /V <FEFF00E9> >>] >> "
      "<< /T (rich) /V (x) /RV (<body><p><b>x</b></p></body>) >>] /F (form.pdf) >> >>\nendobj\n"
      "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
  return {
      {"form.xfdf", std::string(1, '\0') +
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xfdf xmlns=\"http://ns.adobe.com/xfdf/\" "
                        "xml:space=\"preserve\"><f href=\"form.pdf\"/><fields><field name=\"name\"><value>Bea &amp; "
                        "Co</value></field><field name=\"agree\"><value>Yes</value></field><field name=\"tags\">"
                        "<value>a</value><value>b</value></field><field name=\"size\"><value>L</value></field>"
                        "<field name=\"rich\"><value-richtext><body xmlns=\"http://www.w3.org/1999/xhtml\"><p>Rich"
                        "</p></body></value-richtext></field><field name=\"nope\"><field name=\"deep\"><value>1"
                        "</value></field></field></fields><ids original=\"0AFF\" modified=\"0AFF\"/></xfdf>"},
      {"form.xml", std::string(1, '\1') +
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><fields xmlns:xfdf=\"http://ns.adobe.com/"
                       "xfdf-transition/\"><name>Cy</name><total>12345678</total><agree>Yes</agree><tags>c</tags>"
                       "<stName xfdf:original=\"street\">Main</stName><addr><street>Side</street></addr></fields>"},
      {"form.txt", std::string(1, '\2') + "name\ttotal\tagree\tsize\tstreet\r\nDee\t42\tYes\tS\t\"Quoted\ttab\"\r\n"},
      {"form.fdf", std::string(1, '\3') + fdf},
      {"urlencoded.fdf", std::string(1, '\4') + fdf},
      {"mailto", std::string(1, '\5') + "mailto:ann@example.org?subject=Form%20data&body=a%2Bb+c%zz%4&ui=false&x"},
  };
}
