#include "testing/needs.h"

#include <unistd.h>

#include <clocale>
#include <cstring>

#include "testing/outside_tools.h"

namespace fvtest {

namespace {

const char kHowToInstall[] = "; run `bash tools/setup.sh` (or `make setup`) to install it";

struct PackageFile {
  const char* package;
  const char* file;  // a file the package installs
};

// One file per data package, checked for presence.
const PackageFile kPackageFiles[] = {
    {"poppler-data", "/usr/share/poppler/cMap/Adobe-GB1"},
    {"tzdata", "/usr/share/zoneinfo/Europe/Berlin"},
    {"tesseract-ocr-eng", "/usr/share/tesseract-ocr/5/tessdata/eng.traineddata"},
    {"fonts-liberation2", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
    {"fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"fonts-wqy-microhei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
    {"fonts-freefont-otf", "/usr/share/fonts/opentype/freefont/FreeSans.otf"},
    {"fonts-urw-base35", "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"},
};

struct ToolPackage {
  const char* program;
  const char* package;
  const char* data;  // a data package the program needs too; null when none
};

const ToolPackage kToolPackages[] = {
    {"qpdf", "qpdf", nullptr},
    {"pdftotext", "poppler-utils", "poppler-data"},
    {"pdfinfo", "poppler-utils", "poppler-data"},
    {"pdffonts", "poppler-utils", "poppler-data"},
    {"pdftoppm", "poppler-utils", "poppler-data"},
    {"pdfsig", "poppler-utils", "poppler-data"},
    {"pdfimages", "poppler-utils", "poppler-data"},
    {"mutool", "mupdf-tools", nullptr},
    {"xmllint", "libxml2-utils", nullptr},
    {"openssl", "openssl", nullptr},
    {"file", "file", nullptr},
    {"identify", "imagemagick", nullptr},
    {"tesseract", "tesseract-ocr", "tesseract-ocr-eng"},
    {"python3", "python3", nullptr},
    {"xdg-open", "xdg-utils", nullptr},
    {"xdg-email", "xdg-utils", nullptr},
    {"fc-list", "fontconfig", nullptr},
    {"gs", "ghostscript", nullptr},
    {"soffice", "libreoffice-writer-nogui", nullptr},
    {"lp", "cups-client", nullptr},
    {"unzip", "unzip", nullptr},
};

}  // namespace

::testing::AssertionResult NeedPackage(const std::string& package) {
  for (const PackageFile& entry : kPackageFiles) {
    if (package != entry.package) continue;
    if (access(entry.file, F_OK) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "this test needs the package " << package << " (" << entry.file
                                         << " is missing)" << kHowToInstall;
  }
  return ::testing::AssertionFailure() << "this test needs the package " << package
                                       << ", which testing/needs.cpp does not know how to find";
}

::testing::AssertionResult NeedTool(const std::string& program) {
  const ToolPackage* known = nullptr;
  for (const ToolPackage& entry : kToolPackages)
    if (program == entry.program) known = &entry;
  if (!IsToolAvailable(program)) {
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "this test needs the program " << program;
    if (known) failure << " from the package " << known->package;
    return failure << ", which is not on PATH" << kHowToInstall;
  }
  if (known && known->data) {
    ::testing::AssertionResult data = NeedPackage(known->data);
    if (!data) return ::testing::AssertionFailure() << program << ": " << data.message();
  }
  return ::testing::AssertionSuccess();
}

bool HasTool(const std::string& program) {
  ::testing::AssertionResult result = NeedTool(program);
  if (!result) ADD_FAILURE() << result.message();
  return static_cast<bool>(result);
}

::testing::AssertionResult NeedTestLocale(const std::string& name) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  const bool ok = std::setlocale(LC_CTYPE, name.c_str()) != nullptr;
  std::setlocale(LC_CTYPE, saved.c_str());
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "this test needs the locale " << name
         << ", which `bash tools/setup.sh` generates into .deps/locale from the package locales "
            "(tests reach it through LOCPATH, set by testing/run-test.sh)";
}

}  // namespace fvtest
