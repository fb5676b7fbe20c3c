#pragma once

// What the element kinds do alike to the objects they place: the
// pagination-artifact mark, the turn that shows a drawing upright on a page
// with /Rotate, the text layout of watermark and header/footer texts, and
// the replacement of a page's own objects that updates record for undo.

#include <functional>
#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"

class CFX_DIBitmap;
class CFX_Matrix;
class CFX_RenderDevice;
class CPDE_PDArtElement;
class CPDF_Document;
class CPDF_Dictionary;
class CPDF_Form;
class CPDF_FormObject;
class CPDF_Page;
class CPDF_PageObject;
class IFX_Edit_FontMap;
class IPDE_PEPage;

// The form dictionary of a form object; null without one.
CPDF_Dictionary* FormDictOf(const CPDF_FormObject* pForm);
// /Usage /<key> of an optional-content group, made when missing.
CPDF_Dictionary* GroupUsagePart(CPDF_Dictionary* pGroup, const char* key);

// The preview of a found file background or watermark: the form's single
// image (its mask as alpha, *pFileKind 1), or the form drawn (*pFileKind 2).
std::unique_ptr<CFX_DIBitmap> FoundSourcePreview(CPDF_FormObject* pForm, CPDF_Document* pDoc, int* pFileKind);

// The object's inline "Artifact" mark { (Contents,) Subtype, Type /Pagination },
// unless it has one.
void MarkAsPaginationArtifact(CPDF_PageObject* pObj, const char* subtype,
                              const CFX_WideString* pContents = nullptr);
// The "Artifact" mark's property of that key; empty without one.
CFX_WideString GetArtifactProperty(const CPDF_PageObject* pObj, const char* key);

// On a page whose /Rotate turns it (in quarter turns, any sign or size),
// the object turns with it and moves back to where the viewer shows the
// layout made in displayed coordinates.
void CompensatePageRotation(CPDF_PageObject* pObj, const CPDF_Page* pPage);

// How a text is laid out into a form.
struct PDE_TextLayout {
  CFX_WideString text;
  CFX_WideString fontName;
  float fontSize = 12;
  DWORD color = 0;  // 0x00BBGGRR
  int underline = 0;
  int embed = 0;
  // The layout box before the text is set; the box is emptied again after
  // multi-line is switched on when `clearPlate` is set.
  CFX_FloatRect plate;
  bool clearPlate = false;
};
// The text laid out with the document's font map (the first character's
// face, "Helvetica" when the face has none) into text objects (and
// underlines) of the form, its content written and its /BBox set to the
// text's box, which is returned. With a null form only the box is measured.
CFX_FloatRect LayoutTextIntoForm(IFX_Edit_FontMap* pFontMap, const PDE_TextLayout& layout, CPDF_Form* pForm);
// The same layout drawn onto the device (for the live preview), through
// the matrix `place` gives for the text's box, in the colour with `alpha`.
void DrawLaidOutText(IFX_Edit_FontMap* pFontMap, const PDE_TextLayout& layout, int alpha, CFX_RenderDevice* pDevice,
                     const std::function<CFX_Matrix(const CFX_FloatRect&)>& place);

// Replaces every own object of the page (as `isOwn` tells) by the one `add`
// inserts, recording both in one update listener pushed on the element's
// step; the page's text read again and its content written. 1 when the
// page changed.
int ReplaceOwnPageObjects(CPDE_PDArtElement* pElement, IPDE_PEPage* pPage,
                          const std::function<CPDF_FormObject*(CPDF_Page*)>& add);
