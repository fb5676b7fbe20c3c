#pragma once

// Appearance streams of form widgets: what every per-kind writer shares
// (the widget's geometry in its own appearance space, the "MK" colours, the
// background and border streams with the shading of the five border
// styles, the test that keeps a stream several widgets share from being
// overwritten, the font and image resources of the streams, the validity of
// existing appearances), and the writers of every field kind. Each writer
// works from the engine form and the widget dictionary alone, so a page's
// widgets can be regenerated without widget objects; every writer
// regenerates every stream of its widget.

#include <cstdint>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "text/appearance/PWL_Color.h"
#include "text/appearance/pwl_device_painting.h"
#include "text/engine/IFX_Edit.h"

class CFX_ByteTextBuf;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_FormControl;
class CPDF_FormField;
class CPDF_InterForm;
class CPDF_Stream;
class IBaseForm;
class IPDE_App;
class IPDE_PEPage;
class IPWL_FontMap;

// ---------------------------------------------------------------------------
// Controls and values

// The engine form's control of a widget dictionary; when the form has none
// and the dictionary or one of its parents names a field type ("FT"), a
// control is added for it. Null otherwise.
CPDF_FormControl* GetWidgetFormControl(CPDF_InterForm* pForm, CPDF_Dictionary* pWidgetDict);
// The dictionary itself or the first of its "Parent" chain that has the key.
CPDF_Dictionary* FindFieldDictWithKey(CPDF_Dictionary* pDict, const char* key);
// The widget's "MEOptions" (0 when absent); 0 only for a null dictionary.
int GetWidgetMEOptions(CPDF_Dictionary* pWidgetDict, int& value);
// The field's value "V" as text (the first element of an array).
CFX_WideString GetFieldValueText(CPDF_FormField* pField);
CFX_WideString GetControlFieldValue(CPDF_FormControl* pControl);
// The size before "Tf" in the control's "DA"; 0 without a font (automatic).
float GetControlFontSize(CPDF_FormControl* pControl);
// The fill colour of the control's "DA"; black (gray 0) without one.
PWL_Color GetControlTextColor(CPDF_FormControl* pControl);
// The raw rotation "MK"/"R" (as stored: -90 stays -90).
int GetControlStoredRotation(CPDF_FormControl* pControl);

// ---------------------------------------------------------------------------
// Geometry in the widget's appearance space

// (0, w, 0, h), or (0, h, 0, w) when |R mod 360| is 90 or 270.
CFX_FloatRect GetControlRotatedRect(CPDF_FormControl* pControl);
CFX_Matrix GetControlMatrix(CPDF_FormControl* pControl);
// The rotated rectangle shrunk by the border width (doubled for beveled and
// inset borders).
CFX_FloatRect GetControlClientRect(CPDF_FormControl* pControl);

// ---------------------------------------------------------------------------
// Colours, background and border

PWL_Color GetControlBorderColor(CPDF_FormControl* pControl);
PWL_Color GetControlFillColor(CPDF_FormControl* pControl);
CFX_ByteString GetControlBackgroundAppStream(CPDF_FormControl* pControl);
// The border in the normal shading of its style.
CFX_ByteString GetControlBorderAppStream(CPDF_FormControl* pControl);

// The border of a widget as the writers draw it.
struct WidgetBorder {
  float fWidth = 0;  // doubled for beveled and inset
  int nStyle = 0;    // 0 solid, 1 dashed, 2 beveled, 3 inset, 4 underline
  PWL_Dash dash{3, 0, 0};
  PWL_Color crBorder;
  PWL_Color crLeftTop;
  PWL_Color crRightBottom;
};
// Normal shading: solid w; dashed w and (3, 3, 0); beveled 2w, gray 1 and
// the fill colour halved; inset 2w, gray 0.5 and gray 0.75; underline w.
WidgetBorder GetWidgetNormalBorder(CPDF_Dictionary* pWidgetDict, const PWL_Color& crBorder, const PWL_Color& crFill);
// The down shading of a normal border: beveled colours swapped; inset gray
// 0 and gray 1.
WidgetBorder GetWidgetDownBorder(const WidgetBorder& normal);
CFX_ByteString GetBorderAppStream(const CFX_FloatRect& rect, const WidgetBorder& border);

// ---------------------------------------------------------------------------
// Streams

// The stream under "AP"/mode, or "AP"/mode/state.
CPDF_Stream* GetWidgetAppearanceStream(CPDF_Dictionary* pWidgetDict, const CFX_ByteString& mode,
                                       const CFX_ByteString& state);
// Whether the widget's current stream of (mode, state) is used more than
// once; false when it has none yet.
bool IsWidgetStreamShared(IBaseForm* pModule, CPDF_InterForm* pForm, CPDF_Dictionary* pWidgetDict,
                          const CFX_ByteString& mode, const CFX_ByteString& state);
// The forms module's record of the document first, else the controls'
// "AP" of the form counted (once per run of writes, see below).
bool CountAppearanceStreamUses(CPDF_Document* pDoc, IBaseForm* pModule, CPDF_InterForm* pForm, uint32_t objnum);

// A run of appearance writes on one form (a calculation cascade, a refresh
// of every field, the form's page loads): the uses of every appearance
// object are counted once, instead of walking every control's "AP" for each
// write. Inside a run the writers here keep the counts (a widget given its
// own copy drops one use of the shared object; a new stream has one use).
// A run counts the controls the form holds, each once, as they come: it
// does not read the field tree, so the first page of a large form is
// written without it (that page's fields come with every control of
// theirs, on any page); a reload of the form counts again. Runs nest;
// outside one every question walks the whole form.
class ScopedAppearanceUseCounts {
 public:
  explicit ScopedAppearanceUseCounts(CPDF_InterForm* pForm);
  ~ScopedAppearanceUseCounts();
  ScopedAppearanceUseCounts(const ScopedAppearanceUseCounts&) = delete;
  ScopedAppearanceUseCounts& operator=(const ScopedAppearanceUseCounts&) = delete;

 private:
  CPDF_InterForm* m_pForm;
};
// Writes one stream: a new stream object in place of the old reference
// when the stream is shared (the other widgets keep theirs).
CPDF_Stream* WriteWidgetAppearance(IBaseForm* pModule, CPDF_InterForm* pForm, CPDF_Document* pDoc,
                                   CPDF_Dictionary* pWidgetDict, const CFX_ByteString& mode,
                                   const CFX_ByteString& state, const CFX_FloatRect& bbox, const CFX_Matrix& matrix,
                                   const CFX_ByteString& content, int bTestShared);

// ---------------------------------------------------------------------------
// Resources

// The font map index of the field's font: the font its "DA" names in the
// form's (or the widget's) resources, else the map's default font.
int ResolveFieldFont(IPDE_App* pApp, CPDF_Dictionary* pFontSource, IPWL_FontMap* pFontMap,
                     const CFX_ByteString& mode, CPDF_Document* pDoc);
// The font of a control for the writers: the widget's "DA" font found in
// the resources, else ResolveFieldFont.
int GetControlFontIndex(IPDE_App* pApp, IPWL_FontMap* pFontMap, CPDF_Document* pDoc, CPDF_InterForm* pForm,
                        CPDF_FormControl* pControl, const CFX_ByteString& mode);
// The application's font map of the document.
IPWL_FontMap* GetWidgetFontMap(IBaseForm* pModule, CPDF_Document* pDoc);
// Puts every (font, alias) of the list into the mode's "Resources"/"Font".
void AddFontsToAppearance(CPDF_Document* pDoc, CPDF_Dictionary* pWidgetDict, const CFX_Edit_FontArray& fonts,
                          const CFX_ByteString& mode);
// Puts the icon under its "Name" ("IMG" without one) into the mode's
// "Resources"/"XObject".
void AddImageToAppearance(CPDF_Document* pDoc, CPDF_Dictionary* pWidgetDict, const CFX_ByteString& mode,
                          CPDF_Stream* pIcon);
void RemoveAppearance(CPDF_Dictionary* pWidgetDict, const CFX_ByteString& mode);

// The rectangle operands of a stream: left, bottom, width and height.
void AppendRectOperands(CFX_ByteTextBuf& buf, const CFX_FloatRect& rect);
// An edit of the text engine for one writer, freed when the writer leaves.
struct ScopedEdit {
  ScopedEdit() : pEdit(IFX_Edit::NewEdit()) {}
  ~ScopedEdit() {
    if (pEdit)
      IFX_Edit::DelEdit(pEdit);
  }
  ScopedEdit(const ScopedEdit&) = delete;
  ScopedEdit& operator=(const ScopedEdit&) = delete;
  IFX_Edit* pEdit;
};

// The check style of a caption's first character (0 check ... 5 star);
// the default is a check for check boxes and a circle for radio buttons.
int GetCheckStyleOfCaption(const CFX_WideString& caption, bool bRadio);

// ---------------------------------------------------------------------------
// Writers. bTestShared: first ask whether the stream is shared (then a new
// one is written).

void WriteCheckBoxAppearance(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc, IPDE_PEPage* pPage,
                             CPDF_Dictionary* pWidgetDict, int bTestShared);
void WriteRadioButtonAppearance(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc, IPDE_PEPage* pPage,
                                CPDF_Dictionary* pWidgetDict, int bTestShared);
void WritePushButtonAppearance(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc, IPDE_PEPage* pPage,
                               CPDF_Dictionary* pWidgetDict, int bTestShared);
// A null value shows the field's own.
void WriteTextFieldAppearance(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc, IPDE_PEPage* pPage,
                              CPDF_Dictionary* pWidgetDict, const CFX_WideString* pValue, int bTestShared);
void WriteListBoxAppearance(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc, IPDE_PEPage* pPage,
                            CPDF_Dictionary* pWidgetDict, int bTestShared);
void WriteComboBoxAppearance(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc, IPDE_PEPage* pPage,
                             CPDF_Dictionary* pWidgetDict, const CFX_WideString* pValue, int bTestShared);
// The field kind's writer for a widget without widget object (signature
// fields and unknown kinds write nothing); `pValue` for text and combo boxes.
void WriteWidgetAppearanceOfKind(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc,
                                 IPDE_PEPage* pPage, CPDF_Dictionary* pWidgetDict, const CFX_WideString* pValue,
                                 int bTestShared);
