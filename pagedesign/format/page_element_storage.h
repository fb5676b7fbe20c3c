#pragma once

// How a page element is stored in a PDF: its form XObject with the page-piece
// data that names the kind and holds the settings document, the optional
// content group and membership dictionary it is drawn in and their
// registration in the catalogue, the fixed-print annotation form of the kinds
// that can be annotations, and the objects that read a stored element back
// (form source kind, text blocks). Engine objects only: the printer writes
// its own stamps, and both sides read them with these.

#include <ctime>
#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CPDF_Annot;
class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Form;
class CPDF_FormObject;
class CPDF_Page;
class CPDF_Stream;
class CPDF_TextObject;

// The four kinds and the words that identify them in a document.
struct PDE_ElementKindInfo {
  int kind;                 // 1 background, 2 header/footer, 3 watermark, 4 Bates
  const char* word;         // "Private" of its forms
  const char* annotType;    // the annotation type it recognises, or null
  const char* groupName;    // the optional-content group it creates
  UINT nameText;            // its name in undo descriptions
  UINT captions[4];         // progress captions of Find, Add, Update, Remove (0: no pass)
  UINT notFoundText;        // Remove found nothing
  UINT confirmText;         // Remove asks first
};
// The kind's row; null outside 1..4.
const PDE_ElementKindInfo* PDE_GetElementKindInfo(int kind);

// The local time of `moment` as a PDF date with the zone's offset at that
// moment (daylight saving included): "D:YYYYMMDDHHmmSS" then 'Z', '+' or
// '-' and "HH'mm'".
CFX_ByteString MakeLastModifiedDate(time_t moment);
CFX_ByteString MakeLastModifiedDate();

// The entry when it is a dictionary (an array), else a new empty direct one
// stored under the key.
CPDF_Dictionary* GetOrCreateDict(CPDF_Dictionary* pDict, const char* key);
CPDF_Array* GetOrCreateArray(CPDF_Dictionary* pDict, const char* key);

// A new form object (identity matrix) over a new direct form stream marked
// with `word`: /Type, /Subtype, the placeholder /BBox [10 10 100 100],
// /LastModified, /OC (when pOC is given), /PieceInfo, empty /Resources and a
// transparency /Group, in that order. The caller owns the object; its
// stream becomes the document's when content drawing it is written (until
// then DeleteDirectFormStream frees it).
CPDF_FormObject* CreateElementForm(CPDF_Document* pDoc, const char* word, const CFX_ByteString& lastModified,
                                   CPDF_Dictionary* pOC);
// Frees the form's stream when no document took it; call before deleting a
// form object of CreateElementForm that was never written.
void DeleteDirectFormStream(CPDF_FormObject* pForm);

// A new indirect stream with an empty dictionary and no data; null when it
// could not be added.
CPDF_Stream* CreateSettingsStream(CPDF_Document* pDoc);
// The settings document as the stream's unfiltered data.
BOOL WriteSettingsStream(CPDF_Stream* pStream, const CFX_ByteString& xml);
// /PieceInfo /ADBE_CompoundType /DocSettings of the form (both made when
// missing) refers to the stream.
void SetDocSettings(CPDF_FormObject* pForm, CPDF_Stream* pSettings);
// /LastModified of the form dictionary and of its page-piece data (both
// must exist).
void StampLastModified(CPDF_FormObject* pForm, const CFX_ByteString& date);

// An indirect optional-content group of the name, foreground (/FG) for
// placement 2, else background (/BG), on for viewing, printing and export.
CPDF_Dictionary* CreateOCG(CPDF_Document* pDoc, const CFX_ByteString& name, int placement);
// An indirect membership dictionary of the group.
CPDF_Dictionary* CreateOCMD(CPDF_Document* pDoc, CPDF_Dictionary* pGroup);
// The group appended to /OCProperties /OCGs and /D /ON, and its three
// automatic-state entries (View, Print, Export) to /D /AS; /Order and
// /RBGroups made when missing. Nothing is checked for duplicates.
BOOL RegisterOCG(CPDF_Document* pDoc, CPDF_Dictionary* pGroup);
// Whether /OCProperties /D /AS has an entry for each of the View, Print and
// Export events whose /OCGs holds the group.
BOOL IsOCGRegisteredForEvents(CPDF_Document* pDoc, const CPDF_Dictionary* pGroup);
// Optional-content groups of the name that nothing on any page shows any more
// (no /OC of a page's XObject, /Properties entry or annotation reaches them)
// leave /OCProperties with every mention of them; /OCProperties itself goes
// when no group is left in it. The number of groups dropped.
int DropUnusedOCGs(CPDF_Document* pDoc, const CFX_WideString& name);

// The indirect annotation dictionary of a fixed-print annotation of the
// subtype with its appearance form and /FixedPrint dictionary; /Rect and the
// appearance's /BBox are null for the kind to fill in; /OC when pOC is given.
CPDF_Dictionary* CreateFixedPrintAnnotDict(CPDF_Document* pDoc, const CFX_ByteString& subtype,
                                           CPDF_Dictionary* pOC);
// The same for a bare document: /F 68 written into the dictionary and an
// engine annotation over it, not yet on a page.
std::unique_ptr<CPDF_Annot> CreateBatchFixedPrintAnnot(CPDF_Document* pDoc, const CFX_ByteString& subtype,
                                                       CPDF_Dictionary* pOC);

// The annotation's normal appearance as a form parsed for the page (page
// resources behind its own); null without one.
std::unique_ptr<CPDF_Form> LoadAppearanceForm(CPDF_Annot* pAnnot, CPDF_Page* pPage);

// 1 when the form's object list is exactly one image (an image source), else 2.
int GetFormSourceKind(const CPDF_FormObject* pForm);

// Removes the form object at pos from the page (which deletes it) and the
// /XObject entry naming its stream, but only when that resource dictionary
// serves this page alone and nothing left on the page draws the stream;
// otherwise the entry stays (an unused entry is harmless, a missing one
// loses a drawing). FALSE when pos holds no form object.
BOOL RemoveFormObject(FX_POSITION pos, CPDF_Page* pPage);

// The text of a text object: each character's Unicode text trimmed of blanks
// and trailing line breaks, "?" dropped.
CFX_WideString GetTextObjectText(const CPDF_TextObject* pText);
// Whether the form's text objects, all of the font size (within 0.0001) and
// fill colour (0x00BBGGRR), spell `text` once blanks and line breaks are left
// out.
BOOL MatchTextBlock(const CPDF_FormObject* pForm, const CFX_WideString& text, DWORD colour, float fontSize);
// The same for the first object of the annotation's appearance form.
BOOL MatchAnnotTextBlock(CPDF_Annot* pAnnot, CPDF_Page* pPage, const CFX_WideString& text, DWORD colour,
                         float fontSize);
