/*
 * Supplies the object bodies of the fixture form. A body's place in the list is its object number,
 * so the first string is object 1 and the references inside depend on the order; an insertion in
 * the middle would shift every later object and break them.
 */
#include "engine/doc/tests/FormFixtures.h"

namespace doctest {

std::vector<std::string> FormBodies() {
  // The spaces at both ends let this text be joined between other entries. A field that includes
  // it is its own widget, while "choice" and "size" keep their widgets in Kids.
  const std::string rect = " /Subtype /Widget /Rect [10 10 100 30] /P 3 0 R ";
  // Missing entries matter too: "city" has no Q and no DV, so it takes alignment 2 from the form
  // and loses its value on a reset.
  return {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R 6 0 R 9 0 R 10 0 R 13 0 R]"
      " /DA (/Helv 0 Tf 0 g) /Q 2 /DR << /Font << /Helv 14 0 R /ZaDb 15 0 R >> >> /CO [4 0 R] /NeedAppearances true >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R /Resources << >> /Annots [4 0 R 5 0 R 7 0 R 8 0 R 9 0 R 11 0 R 12 0 R 17 0 R] >>",
      "<< /FT /Tx /T (name) /V (Alice) /DV (Bob) /Ff 2 /MaxLen 20 /TU (Your name) /TM (NAME) /Q 1"
      " /DA (/Helv 12 Tf 1 0 0 rg)" + rect + ">>",
      "<< /FT /Btn /T (agree) /V /Yes /DV /Off /AS /Yes /AP << /N << /Yes 16 0 R /Off 16 0 R >> >>"
      " /MK << /BG [1 1 0] /BC [0.5] /CA (4) >>" + rect + ">>",
      "<< /FT /Btn /Ff 49152 /T (choice) /V /b /DV /a /Kids [7 0 R 8 0 R] >>",
      "<< /Parent 6 0 R /AS /Off /AP << /N << /a 16 0 R /Off 16 0 R >> >>" + rect + ">>",
      "<< /Parent 6 0 R /AS /b /AP << /N << /b 16 0 R /Off 16 0 R >> >>" + rect + ">>",
      "<< /FT /Btn /Ff 65536 /T (go) /H /P /A << /S /ResetForm >> /MK << /CA (Go) /RC (Go!) /AC (Gone) /I 16 0 R"
      " /IF << /SW /B /S /A /A [0 1] /FB true >> /R 450 /TP 3 /BG [1 1 0 0] >>" + rect + ">>",
      "<< /T (addr) /Kids [11 0 R 12 0 R] >>",
      "<< /FT /Tx /T (city) /Parent 10 0 R /V (Paris) /AA << /K << /S /JavaScript /JS (1;) >> >>" + rect + ">>",
      "<< /FT /Ch /T (langs) /Parent 10 0 R /Ff 2097152 /Opt [(en) [(fr) (French)] [(de) (German)]]"
      " /V [(fr) (de)] /DV (en) /TI 1" + rect + ">>",
      "<< /FT /Ch /Ff 131072 /T (size) /Opt [(S) (M) (L)] /V (M) /DV (S) /Kids [17 0 R] >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>",
      "<< /Length 0 >>\nstream\n\nendstream",
      "<< /Parent 13 0 R" + rect + ">>",
  };
}

}  // namespace doctest
