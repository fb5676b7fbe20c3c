#pragma once

// The window a printer library's property pages are shown in: the
// spooler's common property sheet, which the library fills through the
// callback its PROPSHEETUI_INFO carries. This library has no windows of its
// own; the Qt side (platform/spool/qt) makes the sheets and installs its
// maker with SetPropertySheetFactory before a sheet is needed.

#include <functional>
#include <memory>
#include <string>

#include "platform/ddi/property_sheet_ui.h"

namespace platform {

class ComPropSheetHost;

// Runs a property sheet and answers IDOK or IDCANCEL; the default shows it
// and waits for the user.
using SheetRunner = std::function<int(ComPropSheetHost& host)>;

class PropertySheetHost {
 public:
  virtual ~PropertySheetHost() = default;

  // What the library's PROPSHEETUI_INFO carries: the sheet's handle and the
  // callback that adds its pages.
  virtual HANDLE GetComPropSheet() const = 0;
  virtual PFNCOMPROPSHEET GetComPropSheetCallback() const = 0;
  virtual int GetPageCount() const = 0;
  // Shows the sheet until it is closed, or hands it to `run` when given;
  // IDOK or IDCANCEL.
  virtual int Run(const SheetRunner& run) = 0;
  virtual void DestroyPages() = 0;
};

// Makes an empty sheet with a caption.
using PropertySheetFactory = std::function<std::unique_ptr<PropertySheetHost>(const std::u16string& caption)>;

void SetPropertySheetFactory(PropertySheetFactory factory);
// A new sheet; null when no maker is installed.
std::unique_ptr<PropertySheetHost> MakePropertySheet(const std::u16string& caption);

}  // namespace platform
