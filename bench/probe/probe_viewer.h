#pragma once

// pdfprobe-viewer's commands: documents opened the program's way (a
// document object and its render content provider) and drawn through the
// embedded page viewer.

#include <string>
#include <vector>

namespace probe {

// argv after the command name; 0 on success, 1 with a printed reason.
int ViewerPage(const std::vector<std::string>& args);
int ViewerThumbs(const std::vector<std::string>& args);
int ViewerThumbsPool(const std::vector<std::string>& args);
int ViewerScroll(const std::vector<std::string>& args);

}  // namespace probe
