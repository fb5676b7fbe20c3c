#pragma once

// pdfprobe jbig2: a bilevel PBM (P4) image coded as the JBIG2 data of a PDF
// image (the embedded form: a page information segment and one immediate
// lossless generic region, arithmetic coded with template 0 and typical
// prediction), as scanners write bilevel pages. For the heavy test
// documents of the benches (tools/make_heavy_pdf.py).

#include <cstdint>
#include <string>
#include <vector>

namespace probe {

// The JBIG2 data of a width x height image given as rows of packed bits
// (1 = black, the first pixel in the high bit, rows padded to whole bytes).
std::string Jbig2GenericRegion(uint32_t width, uint32_t height, const std::vector<uint8_t>& rows);

// argv after "jbig2": IN.pbm OUT.jb2; 0 on success, 1 with a printed reason.
int Jbig2(const std::vector<std::string>& args);

}  // namespace probe
