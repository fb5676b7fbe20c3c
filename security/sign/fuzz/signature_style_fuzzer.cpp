// Feeds the signature style file ("style.quillondata", a PDF with one page
// per style): the input is the file, read as the preferences page reads it.
// Styles read are written back and that file must read again with as many
// styles, their titles and image modes kept.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "security/sign/CSG_SigStyleData.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

std::string Folder(const char* name) {
  const std::string folder = fvfuzz::WorkFolder() + "/" + name + "/";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fvfuzz::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  const std::string folder = Folder("read");
  if (!fvfuzz::WriteFile(folder + "style.quillondata", std::string(reinterpret_cast<const char*>(data), size)))
    std::abort();
  CSG_SigStyleData styles(folder);
  if (!styles.Load() || styles.GetCount() == 0 || styles.GetCount() > 64) return 0;
  // Written again (into a folder of its own), the styles read back the same.
  CSG_SigStyleData copy(Folder("write"));
  for (int i = 0; i < styles.GetCount(); ++i) copy.NewStyle()->CopyFrom(*styles.GetItem(i));
  if (!copy.Save()) return 0;
  CSG_SigStyleData again(Folder("write"));
  if (!again.Load() || again.GetCount() != styles.GetCount()) std::abort();
  for (int i = 0; i < styles.GetCount(); ++i) {
    const SigAppearanceStyle* a = styles.GetItem(i);
    const SigAppearanceStyle* b = again.GetItem(i);
    if (a->title != b->title || a->graphicMode != b->graphicMode || a->textColor != b->textColor) std::abort();
  }
  return 0;
}

// Seeds: a file of two styles written by the program, one with an imported
// image (with transparency) and one with the name drawn large.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  const std::string folder = Folder("seed");
  CSG_SigStyleData styles(folder);
  SigAppearanceStyle* image = styles.NewStyle();
  image->title = u"With logo \u00e9";
  image->graphicMode = 1;
  image->showDN = image->showDate = image->showLabels = 1;
  image->textColor = 0x00336699;
  image->imageOpacity = 60;
  image->image = std::make_unique<CFX_DIBitmap>();
  image->image->Create(4, 3, FXDIB_Argb);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) image->image->SetPixel(x, y, ((x + y) % 2 ? 0x80FF0000u : 0xFF0000FFu));
  SigAppearanceStyle* name = styles.NewStyle();
  name->title = u"Name";
  name->graphicMode = 2;
  name->textDirection = 2;
  name->showName = name->showReason = name->showLocation = 1;
  if (!styles.Save()) return {};
  return {{"two-styles.quillondata", ReadFile(folder + "style.quillondata")}};
}
