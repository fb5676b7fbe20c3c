#pragma once

// pdfprobe pages: page operations through the page organizer, each followed
// by a full save.

#include <string>
#include <vector>

namespace probe {

// argv after "pages"; 0 on success, 1 with a printed reason.
int Pages(const std::vector<std::string>& args);

}  // namespace probe
