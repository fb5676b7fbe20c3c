/*
 * Keeps one process-wide maker of property sheets, created on first use, so that callers can open
 * a sheet without knowing its window toolkit.
 */
#include "platform/spool/property_sheets.h"

#include <utility>

namespace platform {
namespace {

PropertySheetFactory& Factory() {
  static PropertySheetFactory factory;
  return factory;
}

}  // namespace

void SetPropertySheetFactory(PropertySheetFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<PropertySheetHost> MakePropertySheet(const std::u16string& caption) {
  return Factory() ? Factory()(caption) : nullptr;
}

}  // namespace platform
