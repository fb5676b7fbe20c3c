// pdfprobe picture SOURCE OUT.pdf [--page N] [--password P] [--preview OUT.png]
//
// SOURCE (BMP, DIB, JPEG, PNG, TIFF, GIF or PDF, told by its name) becomes
// the form XObject "/Pic" of a one-page document the size of the picture,
// written to OUT.pdf; the document no longer needs SOURCE. N is the 1-based
// page of a PDF source (1 by default). --preview writes the form rendered
// one pixel per point as a PNG, transparent where the picture is empty.

#include "bench/probe/probe_picture.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_png.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_Stream.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"
#include "pagedesign/source/source_files.h"

namespace probe {
namespace {

int Fail(const std::string& reason) {
  std::fprintf(stderr, "pdfprobe picture: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int Picture(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  std::string password, preview;
  int page = 1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--page" && hasValue) page = std::atoi(args[++i].c_str());
    else if (a == "--password" && hasValue) password = args[++i];
    else if (a == "--preview" && hasValue) preview = args[++i];
    else if (a.rfind("--", 0) == 0) return Fail("unknown option " + a);
    else positional.push_back(a);
  }
  if (positional.size() != 2 || page < 1)
    return Fail("usage: pdfprobe picture SOURCE OUT.pdf [--page N] [--password P] [--preview OUT.png]");
  _tagPDE_PD_SOURCEFILE source;
  source.fileName = CFX_WideString::FromUTF8(positional[0]);
  source.fileKind = SourceKindOfFile(source.fileName);
  source.pageIndex = page - 1;
  source.password = CFX_ByteString(password);
  if (source.fileKind < 0) return Fail("not an image or PDF file name: " + positional[0]);

  CPDF_Document doc;
  if (!doc.CreateNewDoc()) return Fail("cannot make a document");
  CPDF_Stream* pFormStream = NewElementFormStream(&doc);
  CPDF_Form form(&doc, nullptr, pFormStream);
  const CFX_FloatRect box = SourceContentToForm(source, &form);
  if (box.right <= box.left || box.top <= box.bottom)
    return Fail("cannot use " + positional[0] + " as a picture (unreadable, damaged, wrong password or no such page)");

  CPDF_Dictionary* pPage = doc.CreateNewPage(0);
  pPage->SetAtRect("MediaBox", CFX_FloatRect(0, 0, box.right - box.left, box.top - box.bottom));
  auto* pResources = new CPDF_Dictionary;
  auto* pXObjects = new CPDF_Dictionary;
  pXObjects->SetAtReference("Pic", &doc, pFormStream->GetObjNum());
  pResources->SetAt("XObject", pXObjects);
  pPage->SetAt("Resources", pResources);
  char content[128];
  std::snprintf(content, sizeof content, "q 1 0 0 1 %g %g cm /Pic Do Q", -box.left, -box.bottom);
  auto* pContent = new CPDF_Stream;
  pContent->SetData(reinterpret_cast<const BYTE*>(content), static_cast<DWORD>(std::strlen(content)));
  pPage->SetAtReference("Contents", &doc, doc.AddIndirectObject(pContent));

  CPDF_Creator creator(&doc);
  if (!creator.Create(positional[1].c_str())) return Fail("cannot write " + positional[1]);
  if (!preview.empty()) {
    std::unique_ptr<CFX_DIBitmap> bitmap = RenderFormToBitmap(&form, &doc, box);
    std::vector<uint8_t> png;
    if (!bitmap || !FXCodec_PngEncode(bitmap.get(), FALSE, nullptr, &png) ||
        !FXCodec_WriteFile(CFX_ByteString(preview), png))
      return Fail("cannot write the preview " + preview);
  }
  std::printf("picture: %g x %g points, %s\n", box.right - box.left, box.top - box.bottom,
              source.fileKind == 2 ? ("PDF page " + std::to_string(page)).c_str() : "image");
  return 0;
}

}  // namespace probe
