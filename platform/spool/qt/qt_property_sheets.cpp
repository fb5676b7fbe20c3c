/*
 * Wraps the Qt sheet class ComPropSheetHost in the PropertySheetHost interface and installs a
 * maker for it, so that MakePropertySheet returns Qt dialogs without its callers depending on Qt.
 */
#include "platform/spool/qt/qt_property_sheets.h"

#include <string_view>

#include "engine/core/CFX_WideString.h"
#include "platform/spool/property_sheets.h"
#include "platform/ui/ComPropSheetHost.h"

namespace platform {
namespace {

class QtPropertySheetHost : public PropertySheetHost {
 public:
  explicit QtPropertySheetHost(const std::u16string& caption)
      : host_(CFX_WideString(std::u16string_view(caption))) {}

  HANDLE GetComPropSheet() const override { return host_.GetComPropSheet(); }
  PFNCOMPROPSHEET GetComPropSheetCallback() const override {
    return &ComPropSheetHost::ComPropSheetCallback;
  }
  int GetPageCount() const override { return host_.GetPageCount(); }
  // The runner receives the inner host, not this wrapper; an empty `run` falls back to the host's
  // own loop.
  int Run(const SheetRunner& run) override { return run ? run(host_) : host_.Run(); }
  void DestroyPages() override { host_.DestroyPages(); }

 private:
  ComPropSheetHost host_;
};

}  // namespace

void InstallQtPropertySheets() {
  SetPropertySheetFactory([](const std::u16string& caption) -> std::unique_ptr<PropertySheetHost> {
    return std::make_unique<QtPropertySheetHost>(caption);
  });
}

}  // namespace platform
