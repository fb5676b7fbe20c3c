#include "platform/ocrengine/ocr_failure_switch.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace ocrengine {

bool FailureRequested(const char* operation) {
  const char* list = std::getenv("FOLIVANE_OCRENGINE_FAIL");
  if (!list || !*list) return false;
  std::string_view rest(list);
  const std::string_view wanted(operation);
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    if (item == wanted) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

HRESULT RequestedFailure(const char* operation) {
  std::u16string text(operation, operation + std::strlen(operation));
  text += u" failed (requested by FOLIVANE_OCRENGINE_FAIL)";
  return platform::ReportError(E_FAIL, text);
}

}  // namespace ocrengine
