#pragma once

// pdfprobe picture: an image file or a page of a PDF file made into the
// self-contained form XObject a background or watermark draws, on a page of
// a new document, with its preview bitmap.

#include <string>
#include <vector>

namespace probe {

// argv after "picture"; 0 on success, 1 with a printed reason.
int Picture(const std::vector<std::string>& args);

}  // namespace probe
