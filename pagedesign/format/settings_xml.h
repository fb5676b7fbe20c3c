#pragma once

// The common parts of the settings documents: parsing with the engine's XML
// parser, number reading as the readers need it, text escaping, and the
// fragments every kind writes and reads (colour, scale, rotation, opacity,
// location, page range, alignment).

#include <initializer_list>
#include <memory>
#include <utility>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_Matrix.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"

// "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>".
extern const char kPDE_XmlDeclaration[];

// Settings documents come from files and PDFs; larger ones are refused.
inline constexpr size_t kPDE_MaxSettingsDocumentSize = 1024 * 1024;

enum class PDE_SettingsKind { Background, HeaderFooter, Watermark };

// A whole settings document: the declaration, the kind's root start tag,
// the fragments as given and the root end tag, with nothing in between.
CFX_ByteString ComposeXmlDocument(PDE_SettingsKind kind, const CFX_ByteString& fragments);

// The root of a settings document (UTF-8, a byte-order mark allowed); null
// when it does not parse. With `keepSpaces` every run of text is kept, white
// space between elements included; otherwise runs lose trailing white space
// and empty runs go.
std::unique_ptr<CXML_Element> PDE_ParseSettingsDocument(const BYTE* data, size_t size,
                                                        BOOL keepSpaces);

// A number at the start of the text as wcstod reads it (0 when none or not
// finite), and
// an integer as wtoi does.
double PDE_ParseDecimal(const CFX_WideString& text);
int PDE_ParseInteger(const CFX_WideString& text);

// Text content in UTF-8: '"', '&', '\'', '<', '>' as entities, characters
// below U+0020 as "&#xHH;", a space at either end of the piece as "&#x20;".
CFX_ByteString XmlEscapeText(const CFX_WideString& piece);
// A font name in UTF-8 with the five entities.
CFX_ByteString PDE_XmlEscapeName(const CFX_WideString& name);

class IPDE_PD_FormatServices;
// The name a settings document holds for a face: its localised name when
// the system-font service has one, else the face itself.
CFX_WideString MapFontNameForXml(const CFX_WideString& face, IPDE_PD_FormatServices* pServices);
// The face a name read from a settings document stands for: the installed
// face whose face or localised name matches, else the name itself.
CFX_WideString MapFontNameFromXml(const CFX_WideString& name, IPDE_PD_FormatServices* pServices);

// Fragments as written.
CFX_ByteString PDE_ColorToXml(DWORD color);
CFX_ByteString PDE_ValueToXml(const char* element, float value);  // "<E value=\"%.2f\"/>"
CFX_ByteString PDE_LocationToXml(int onTop);
CFX_ByteString PDE_PageRangeToXml(const _tagPDE_PD_PAGERANGE& range);
CFX_ByteString PDE_AlignmentToXml(const _tagPDE_PD_ALIGNMENT& alignment);

// The placement of a background's or watermark's content box on a page of
// the given size: rotation (step bit 1), scale (bit 2; a negative scale is
// relative to the page when `relativeScale`), alignment (bit 4).
inline constexpr int kPDE_PlaceRotate = 1;
inline constexpr int kPDE_PlaceScale = 2;
inline constexpr int kPDE_PlaceAlign = 4;
CFX_Matrix PDE_PlacementMatrix(float rotation, float scale, bool relativeScale,
                               const _tagPDE_PD_ALIGNMENT& alignment,
                               const CFX_FloatRect& content, float pageWidth, float pageHeight,
                               int steps);
// The same on an engine page's size (0 by 0 without a page).
CFX_Matrix PDE_PlacementMatrix(float rotation, float scale, bool relativeScale,
                               const _tagPDE_PD_ALIGNMENT& alignment,
                               const CFX_FloatRect& content, const CPDF_Page* pPage, int steps);

// The fragments a background and a watermark share.
struct PDE_ImageFragments {
  float* scale;
  float* rotation;
  float* opacity;
  int* onTop;
  DWORD* color;
  _tagPDE_PD_ALIGNMENT* alignment;
  _tagPDE_PD_PAGERANGE* pageRange;
};
// Scale, rotation, opacity, location, colour and alignment, in that order.
CFX_ByteString PDE_ImageFragmentsToXml(float scale, float rotation, float opacity, int onTop,
                                       DWORD color, const _tagPDE_PD_ALIGNMENT& alignment);
// Reads the child into its target when it is one of the shared fragments
// ("Scale", "Rotation", "Opacity", "Location", "Color", "Alignment",
// "PageRange"); FALSE for any other element.
BOOL PDE_ReadImageFragment(const CXML_Element* child, const PDE_ImageFragments& targets);

// The lowest version a background or watermark document may have: 7.9 in
// single precision.
inline constexpr double kPDE_LowestImageVersion = 7.900000095367432;

// Appearance flags by exact attribute name: "0" gives 0, any other value 1.
void PDE_ReadAppearanceFlags(const CXML_Element* element,
                             std::initializer_list<std::pair<const char*, int*>> flags);

// Fragment readers; absent attributes keep the value unless said otherwise.
// Colour: r, g and b (absent ones 0, each held to 0..1) into 0x00BBGGRR.
void PDE_ReadColor(const CXML_Element* element, DWORD* color);
// The "value" attribute as a decimal.
void PDE_ReadValue(const CXML_Element* element, float* value);
void PDE_ReadLocation(const CXML_Element* element, int* onTop);
void PDE_ReadPageRange(const CXML_Element* element, _tagPDE_PD_PAGERANGE* range);
// Names compared without case; offsets are turned back into inward ones.
void PDE_ReadAlignment(const CXML_Element* element, _tagPDE_PD_ALIGNMENT* alignment);
