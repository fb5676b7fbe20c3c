#pragma once

// Source files of backgrounds and watermarks: which files are accepted, an
// image file or a PDF page as the content of an element's form XObject,
// pages and forms rendered into preview bitmaps, and the folder listing of
// the settings dialogs' profiles.

#include <memory>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"

class CFX_DIBitmap;
class CPDF_Document;
class CPDF_Form;
class CPDF_ImageObject;
class CPDF_Page;
class CPDF_RenderOptions;
class CPDF_Stream;
struct _tagPDE_PD_SOURCEFILE;

// 2 for ".pdf", 1 for the image extensions (rle, bmp, dib, jpg, jpeg, jpe,
// png, tif, tiff, gif), -1 for anything else or a path without '.'; case
// does not matter.
int SourceKindOfFile(const CFX_WideString& path);

// The picture of an image file (the first frame of a GIF); null when the
// file cannot be read or decoded (too large ones included).
std::unique_ptr<CFX_DIBitmap> LoadImageFile(const CFX_WideString& path);
// Frame 0 of a file named ".gif", decoded by the engine's GIF decoder; null
// for other names or bad data.
std::unique_ptr<CFX_DIBitmap> GifFirstFrameBitmap(const CFX_WideString& path);

// A new, empty form XObject stream of pDoc (an indirect object) for an
// element's picture.
CPDF_Stream* NewElementFormStream(CPDF_Document* pDoc);

// The source written into the element form (an image, or a page of a PDF
// with its visible annotations), with a transparency group; the box it
// covers (left, bottom, right, top), all zero on failure.
CFX_FloatRect SourceContentToForm(const _tagPDE_PD_SOURCEFILE& source, CPDF_Form* pForm);
// An image file as the form's content: /Im0 drawn over [0 0 W H].
CFX_FloatRect ImageToForm(const CFX_WideString& path, CPDF_Form* pForm);
// An image object of the file's picture, its stream a new indirect object
// of pDoc; null when the file gives no picture.
std::unique_ptr<CPDF_ImageObject> LoadImageXObject(const CFX_WideString& path, CPDF_Document* pDoc);

// The render option flags of every page-design preview.
constexpr DWORD kPreviewRenderFlags = 10;

// The page drawn into a new ARGB bitmap of width x height (the page box's
// size in points when both are 0 or less), transparent white behind; null
// when it cannot be made. Without options: the document's viewing optional
// content and flags 10. Natural sizes past kMaxPreviewPixels are scaled
// down to it.
constexpr long long kMaxPreviewPixels = 1LL << 25;
std::unique_ptr<CFX_DIBitmap> RenderPageToBitmap(CPDF_Page* pPage, CPDF_Document* pDoc, int width, int height,
                                                 const CPDF_RenderOptions* pOptions);
// The form's box drawn one pixel per point.
std::unique_ptr<CFX_DIBitmap> RenderFormToBitmap(CPDF_Form* pForm, CPDF_Document* pDoc, const CFX_FloatRect& box);

// Whether the document has a page whose dictionary the engine loads.
int HasLoadablePage(CPDF_Document* pDoc);

// The files under `folder` (and its subfolders; links to folders are not
// followed) whose extension is one of the pattern's ("*.xml;*.txt;"), or
// every file when the pattern names none.
void CollectFilesByExtensions(const CFX_WideString& folder, const CFX_WideString& pattern,
                              std::vector<CFX_WideString>* pOut);
// 1 when the file system reports the path. In a namespace of its own: the
// shell has a function of this name and signature, and both are linked into
// the editor.
namespace pagedesign {
int FileExists(const CFX_WideString& path);
}  // namespace pagedesign
