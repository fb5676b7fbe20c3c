/*
 * Keeps one process-wide factory, built empty on first use and overwritten by each set.
 */
#include "printer/core/page_factory.h"

namespace {

FXC_PAGE_FACTORY& Factory() {
  static FXC_PAGE_FACTORY factory;
  return factory;
}

}  // namespace

void FXC_SetPageFactory(const FXC_PAGE_FACTORY& factory) { Factory() = factory; }

const FXC_PAGE_FACTORY& FXC_GetPageFactory() { return Factory(); }
