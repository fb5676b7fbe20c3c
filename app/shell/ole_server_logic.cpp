/*
 * Packs a PDF file and its source path into one byte stream, splits such a stream again, and draws
 * the first page as the embedded item's picture. Writer and reader share the marker and the path
 * limit, so a change to either constant must suit both. The other functions classify files, take
 * container commands and decide on update mode; only the command handler changes state, and that
 * belongs to its caller.
 */
#include "app/shell/ole_server_logic.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "app/core/file_kind_probes.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_RenderContext.h"

namespace {

constexpr int OLEIVERB_SHOW = -1;
constexpr int OLEIVERB_INPLACEACTIVATE = -5;

// Looks at the first 1024 bytes only; an unreadable file counts as no match.
bool IsXmlDataFile(const CFX_WideString& path) {
  FILE* file = std::fopen(path.UTF8Encode().c_str(), "rb");
  if (!file)
    return false;
  char buffer[1024];
  const size_t n = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  // The first element after the declaration, comments and blanks.
  const std::string head(buffer, n);
  size_t at = 0;
  while ((at = head.find('<', at)) != std::string::npos) {
    if (head.compare(at, 2, "<?") == 0 || head.compare(at, 2, "<!") == 0) {
      ++at;
      continue;
    }
    size_t end = at + 1;
    while (end < head.size() && head[end] != ' ' && head[end] != '>' && head[end] != '/' && head[end] != '\n' &&
           head[end] != '\r' && head[end] != '\t')
      ++end;
    std::string name = head.substr(at + 1, end - at - 1);
    // The namespace prefix is dropped, so "xdp:xdp" and "xdp" both match.
    const size_t colon = name.find(':');
    if (colon != std::string::npos)
      name = name.substr(colon + 1);
    return name == "xfdf" || name == "xdp";
  }
  return false;
}

}  // namespace

std::string WriteOleStream(const CFX_WideString& path, const std::string& pdf) {
  const CFX_ByteString utf8 = path.UTF8Encode();
  // The limit counts UTF-8 bytes, not characters, as the reader's search does.
  if (path.IsEmpty() || static_cast<size_t>(utf8.GetLength()) > kOleStreamMaxPath)
    return pdf;
  std::string out;
  out.reserve(2 * kOleStreamMarkerLength + utf8.GetLength() + pdf.size());
  out += kOleStreamMarker;
  out.append(utf8.c_str(), utf8.GetLength());
  out += kOleStreamMarker;
  out += pdf;
  return out;
}

OleStreamContent ReadOleStream(const std::string& stream) {
  OleStreamContent content;
  if (stream.compare(0, kOleStreamMarkerLength, kOleStreamMarker) != 0)
    return content;
  // The second marker must follow within the path limit; without it the
  // stream is taken whole rather than cut at an arbitrary place.
  const size_t limit = kOleStreamMarkerLength + kOleStreamMaxPath + kOleStreamMarkerLength;
  // The limit has room for both markers, so a path of the full 32767 bytes is still found. The
  // search starts behind the first marker, which would otherwise match itself.
  const size_t second = stream.substr(0, std::min(stream.size(), limit)).find(kOleStreamMarker, kOleStreamMarkerLength);
  if (second == std::string::npos)
    return content;
  content.path = CFX_WideString::FromUTF8(
      std::string_view(stream.data() + kOleStreamMarkerLength, second - kOleStreamMarkerLength));
  // A 6-byte path puts the second marker at 19 and the PDF at 32.
  content.pdfOffset = second + kOleStreamMarkerLength;
  content.bHeader = 1;
  return content;
}

int IsEmbeddableFile(const CFX_WideString& path) {
  if (path.IsEmpty())
    return 0;
  return IsFdfFile(path) || IsPdfFile(path) || IsOleDocumentFile(path) || IsXmlDataFile(path) ? 1 : 0;
}

long ExecOleContainerCommand(OleContainerState& state, unsigned id, const CFX_WideString& text, intptr_t value) {
  switch (id) {
    case 50:
      state.displayName = text;
      break;
    case 51:
      state.ownerWindow = value;
      break;
    case 52:
      if (state.showInPlaceFrame)
        state.showInPlaceFrame(value ? 1 : 0);
      break;
    default:
      break;
  }
  // Handled commands get this code too, so the result doesn't tell whether the state changed.
  return kOleNotImplemented;
}

OlePicture RenderOleItemPicture(CPDF_Document* pDoc) {
  OlePicture picture;
  if (!pDoc)
    return picture;
  // Declared before the page and the render objects, the lock is released only after they are
  // destroyed.
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  CPDF_Dictionary* pPageDict = pDoc->GetPageCount() > 0 ? pDoc->GetPage(0) : nullptr;
  if (!pPageDict)
    return picture;
  CPDF_Page page;
  if (!page.Load(pDoc, pPageDict))
    return picture;
  const int width = static_cast<int>(page.GetPageWidth());
  const int height = static_cast<int>(page.GetPageHeight());
  // Sizes are already truncated here: a page 595.28 points wide gives 595 pixels, and one under a
  // point gives 0 and no picture.
  if (width <= 0 || height <= 0 || width > 20000 || height > 20000)
    return picture;
  CFX_FxgeDevice device;
  if (!device.Create(width, height, FXDIB_Rgb))
    return picture;
  device.GetBitmap()->Clear(0xFFFFFFFF);
  page.ParseContent();
  CFX_Matrix matrix;
  page.GetDisplayMatrix(matrix, 0, 0, width, height, 0);
  CPDF_RenderContext context(&page);
  context.AppendObjectList(&page, &matrix);
  context.Render(&device, nullptr);
  // Annotations are drawn after the page content, so they lie on top of it.
  CPDF_AnnotDisplayList annots(&page);
  annots.DisplayAnnots(&page, &device, &matrix, FALSE, ANNOTLIST_DRAW_ANNOTS | ANNOTLIST_DRAW_WIDGETS, nullptr);
  picture.bitmap = device.TakeBitmap();
  picture.width = width;
  picture.height = height;
  return picture;
}

int OleVerbSwitchesToUpdateMode(int bActiveDocument, int nVerb, int bInUpdateMode) {
  if (bActiveDocument && (nVerb == OLEIVERB_INPLACEACTIVATE || nVerb == OLEIVERB_SHOW))
    return 0;
  // A document already in update mode needs no switch: verb 0 gives 1 at first, then 0 once
  // bInUpdateMode is set.
  return bInUpdateMode ? 0 : 1;
}
