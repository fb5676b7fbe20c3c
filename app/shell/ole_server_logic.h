#pragma once

// What the program does as an embedding server, as plain functions: the
// stream it writes into a container's storage and reads back, the kinds of
// file a new embedding may take, the container's commands, and the picture,
// extent and verb rules of the embedded item.
//
// Stream format: "%DocumentOle:" + the document's path in UTF-8 +
// "%DocumentOle:" + the PDF file. Without a path the stream is the PDF alone.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CFX_DIBitmap;
class CPDF_Document;

constexpr const char* kOleStreamMarker = "%DocumentOle:";
constexpr size_t kOleStreamMarkerLength = 13;
// The longest path the header carries, in UTF-8 bytes. A longer path is not
// written, and a header whose second marker is not found within it is no
// header at all.
constexpr size_t kOleStreamMaxPath = 32767;

// The stream for a PDF file and the path of the document it came from.
std::string WriteOleStream(const CFX_WideString& path, const std::string& pdf);

struct OleStreamContent {
  CFX_WideString path;  // empty without a header
  size_t pdfOffset = 0;  // where the PDF file starts in the stream
  int bHeader = 0;
};

// Reads a stream: a header only when the first marker starts it and the
// second follows within the path limit; anything else is a bare PDF file.
OleStreamContent ReadOleStream(const std::string& stream);

// The kinds of file a new embedding may open (by their first bytes and
// content): PDF, FDF, a stream written above, XFDF or XDP.
int IsEmbeddableFile(const CFX_WideString& path);

// The container's commands (display name 50, owner window 51, show or hide
// 52). Every command is answered E_NOTIMPL, as the container expects.
constexpr long kOleNotImplemented = static_cast<long>(0x80004001u);
struct OleContainerState {
  CFX_WideString displayName;
  intptr_t ownerWindow = 0;
  std::function<void(int bShow)> showInPlaceFrame;  // null without a document object
};
long ExecOleContainerCommand(OleContainerState& state, unsigned id, const CFX_WideString& text, intptr_t value);

// The embedded item's picture: the first page at one pixel per point
// (truncated), on white, with annotations and form widgets, drawn under the
// document's lock. A missing or broken first page gives no bitmap. The size
// reported back is always -600 x -600.
struct OlePicture {
  std::unique_ptr<CFX_DIBitmap> bitmap;
  int width = 0, height = 0;
  int cx = -600, cy = -600;
};
OlePicture RenderOleItemPicture(CPDF_Document* pDoc);

// The extent of the content aspect, in HIMETRIC.
constexpr int kOleItemExtent = 3000;

// Whether a verb opens the document in the program's window and so switches
// it to update mode: not for an Active Document shown or activated in place.
int OleVerbSwitchesToUpdateMode(int bActiveDocument, int nVerb, int bInUpdateMode);
