#pragma once

// Free functions shared by the comment code: state-model and review-state
// codes, type display names, font-name tests, resource names and the font
// helpers that give a comment's appearance the fonts it names, note dates,
// zoom-independent page/device conversions for popup notes.

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"

class CPDE_DateTime;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Font;
class CReader_Annot;
class CReader_Toolbar;
class CReader_ToolbarHandler;
class IPDE_App;
class IPDE_PageView;
class IPWL_NoteItem;
struct PDE_DateTime;

// "Review" and "MigrationStatus" 0, "Marked" 1, any other model 2.
int MKA_StateModelClass(const CFX_ByteString& model);
// "Accepted" 1, "Rejected" 2, "Cancelled" 3, "Completed" 4, else 0.
int MKA_ReviewStateCode(const CFX_ByteString& state);
// The display word of a review state ("Accepted" ...); empty for others.
CFX_WideString MKA_ReviewStateWord(const CFX_ByteString& state);

// The display name of an annotation's type by "Subtype" and "IT".
CFX_WideString MKA_GetAnnotTypeName(IPDE_App* pApp, CPDF_Dictionary* pAnnotDict);

// Font names: "Bold" inside; ends in "Italic" or "Oblique".
bool MKA_IsBoldFontName(const CFX_ByteString& name);
bool MKA_IsItalicFontName(const CFX_ByteString& name);
bool MKA_IsBase14FontName(const CFX_ByteString& name);
// 1 with the family of a standard-14 name, else 0.
int MKA_GetBase14FamilyName(const CFX_ByteString& name, CFX_ByteString& family);
// "Arial,Bold" -> "Arial", bold; "Times-Roman" -> "Times Roman".
void MKA_ParseFontStyle(const CFX_ByteString& face, CFX_ByteString& family, bool& bBold, bool& bItalic);

// A key of category C in resources R not used yet, from base B (a default
// per category when empty), n characters long at least.
CFX_ByteString MKA_MakeResourceName(CPDF_Dictionary* pResources, const CFX_ByteString& category, int n,
                                    const CFX_ByteString& base);
// "Resources" of the dictionary or of its nearest "Parent" that has one.
CPDF_Dictionary* MKA_FindResources(CPDF_Dictionary* pDict);
bool MKA_HasFxTag(CPDF_Font* pFont);
void MKA_SetFxTag(CPDF_Font* pFont);
// The key under which the form's "Font" resources list the font.
bool MKA_FindFontResource(CPDF_Dictionary* pForm, CPDF_Font* pFont, CFX_ByteString& name);
// A font the program added ("FxTag" 1) whose base name matches, blanks and
// hyphens ignored.
bool MKA_FindTaggedFont(CPDF_Document* pDoc, CPDF_Dictionary* pForm, const CFX_ByteString& baseFont,
                        CPDF_Font*& pFont, CFX_ByteString& name);
// Lists the font in the form's "Font" resources under a new key (given
// back in name); nothing when it is listed already.
void MKA_AddFontResource(CPDF_Dictionary* pForm, CPDF_Font* pFont, CFX_ByteString& name);
CPDF_Font* MKA_CreateStandardFont(CPDF_Document* pDoc, const CFX_ByteString& name);
// A family name and the Windows character sets its installed faces serve.
struct MKA_FaceCharsets {
  CFX_ByteString face;
  std::vector<int> charsets;
};
// Fills holder.charsets for holder.face; true when `charset` is among them.
bool MKA_FamilyHasCharset(MKA_FaceCharsets& holder, int charset);
// A system font by face name with style suffix and Windows character set
// (255: unknown, then the system's set, ANSI or SYMBOL as the family offers
// them, else the default set); null for fixed-pitch faces or none found.
CPDF_Font* MKA_AddSystemFont(CPDF_Document* pDoc, const CFX_ByteString& face, int charset);

// Note dates: the user's short date and time patterns, one blank between.
CFX_WideString MKA_FormatNoteDate(IPDE_App* pApp, const PDE_DateTime& time);
// The date in local time; date-only cuts before the first blank; else
// bZone appends " +hh:mm" / " -hh:mm".
CFX_WideString MKA_FormatCommentDate(IPDE_App* pApp, const CPDE_DateTime& date, bool bZone, bool bDateOnly);

// Page rectangles and device rectangles of a page view, sized by the
// screen DPI times the scale (the popup code passes 1/72) so that notes
// keep their size whatever the zoom.
void MKA_PageRectToDevice(IPDE_PageView* pView, float left, float top, float right, float bottom, FX_RECT& out,
                          float scale);
void MKA_DeviceRectToPage(IPDE_PageView* pView, int left, int top, int right, int bottom, CFX_FloatRect& out,
                          float scale);
constexpr float kMKA_PointScale = 0.013888889f;

// The hover hint through the markup module: the target is stored there;
// closing closes the target's hint when the active document holds it;
// showing asks the target for its hint at the cursor (unless its note is
// active or hints are off).
void MKA_SetHintTarget(IPDE_App* pApp, CReader_Annot* pAnnot);
int MKA_CloseHint(IPDE_App* pApp);
void MKA_ShowHoverHint(IPDE_App* pApp);

// Bridges to the markup module (nothing, 0 or null without it).
int MKA_IsPopupOpen(IPDE_App* pApp, CReader_Annot* pAnnot);
void MKA_MarkAnnotCreated(IPDE_App* pApp, CReader_Annot* pAnnot);
// The author of new comments (the user's name).
CFX_WideString MKA_GetDefaultAuthor(IPDE_App* pApp);
// Re-selects the Properties box's current source when the box is shown.
int MKA_RefreshPropertyBox(IPDE_App* pApp);
// The frame's toolbar of that name, made (and captioned "Comments" or
// "Drawing" for those names) when missing.
CReader_Toolbar* MKA_GetToolbar(IPDE_App* pApp, const CFX_ByteString& name, HWND hFrame);
CReader_Toolbar* MKA_CreateToolbar(IPDE_App* pApp, const CFX_ByteString& name, HWND hFrame,
                                   CReader_ToolbarHandler* pHandler);

// 0 while the magnifier or loupe is the current tool.
int MKA_CanShowNotes(IPDE_App* pApp);
// The item carrying the annotation: the item itself or the first match
// among its sub-items, depth first.
IPWL_NoteItem* MKA_FindNoteItem(IPWL_NoteItem* pItem, void* pAnnot);

// The live comment of a dictionary on a page (undo items keep the
// dictionary and the page, never the object); null when gone or when the
// object there is no comment.
class CPDE_MarkupAnnot;
class CPDF_Dictionary;
class IPDE_PEPage;
CPDE_MarkupAnnot* MKA_FindComment(IPDE_PEPage* pPage, const CPDF_Dictionary* pAnnotDict);
// Repaints the page rectangle, grown by `grow` units on every side, in
// every view of the page.
void MKA_RepaintInOtherViews(IPDE_PEPage* pPage, const CFX_FloatRect& rect, float grow);
// A module text (section "MarkupAnnot") by id.
CFX_WideString MKA_LoadString(IPDE_App* pApp, UINT nId);

// The tools and handlers of the comment kinds.
// Shows the cursor resource over the page view's window unless it shows.
void MKA_SetWindowCursor(IPDE_PageView* pPageView, UINT nCursorId);
// The same with the annotation service's cursor of that kind.
void MKA_SetAnnotCursor(IPDE_App* pApp, IPDE_PageView* pPageView, int nKind);
// Whether the current tool has that name (false without a current tool).
bool MKA_ToolNameIs(IPDE_App* pApp, const char* name);
// Ctrl+Z (character 26, Ctrl down, Alt up): undo on the active document, or
// redo with Shift; 1 when one ran.
int MKA_UndoShortcut(IPDE_App* pApp, UINT nChar);
// Tells the data collector that the comment tool of that word was used
// ("Edit"); the marked text is not passed on.
void MKA_ReportUsage(const FX_WCHAR* word);
// Selects the comment and shows the Properties box with its pages.
void MKA_ShowCommentProperties(IPDE_App* pApp, CReader_Annot* pAnnot);
