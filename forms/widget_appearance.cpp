/*
 * Supplies the geometry, colours, borders, streams and resources that appearance writers draw on,
 * and sends a widget to the writer for its field type. Before WriteWidgetAppearance writes, it can
 * give the widget its own copies of shared dictionaries and ask whether the stream is used
 * elsewhere. That question goes to the module's record first, then to the counts of an open run,
 * then to a walk of the whole form. The run counts live in a thread-local map that
 * ScopedAppearanceUseCounts opens and closes and that each replaced reference lowers. Fonts and
 * images go into the resources of a stream that already exists, so the stream has to be written
 * before they are added.
 */
#include "forms/widget_appearance.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "annot/framework/CPDE_Annot.h"
#include "api/IBaseForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PlatformHandler.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/core/fx_pdf_string.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/IPWL_FontMap.h"

namespace {

// Outside input: appearance dictionaries are followed this deep at most.
constexpr int kMaxAppearanceDepth = 16;
// Bounds the walk up "Parent" links, so a chain that loops back on itself ends after 64
// dictionaries.
constexpr int kMaxParentDepth = 64;

// The transparent type set up front is what a null control yields, so callers can test for "no
// colour" without a null check of their own.
PWL_Color ColorOf(CPDF_FormControl* pControl, const char* entry) {
  int type = COLORTYPE_TRANSPARENT;
  float fc[4] = {0, 0, 0, 0};
  if (pControl)
    pControl->GetOriginalColor(type, fc, entry);
  return PWL_Color(type, fc[0], fc[1], fc[2], fc[3]);
}

// Normalized so that a "Rect" stored with its corners swapped still gives the non-negative width
// and height the rotation code relies on.
CFX_FloatRect WidgetRect(CPDF_FormControl* pControl) {
  CPDF_Dictionary* pWidget = pControl ? pControl->GetWidget() : nullptr;
  CFX_FloatRect rect = pWidget ? pWidget->GetRect("Rect") : CFX_FloatRect();
  rect.Normalize();
  return rect;
}

// The remainder is taken before the sign is dropped: 450 gives 90, and -90 also gives 90. Values
// that are not quarter turns pass through, and the callers treat them as no rotation.
int AbsRotation(CPDF_FormControl* pControl) { return std::abs(GetControlStoredRotation(pControl) % 360); }

using UseCounts = std::map<uint32_t, int>;

// Adds the references below an appearance entry, by object number
// (references followed, sub-dictionaries walked, each object once). The
// objects a reference reaches that were not loaded go into `pRead`.
void CountStreamReferences(CPDF_Object* pEntry, UseCounts& counts, std::set<const CPDF_Object*>& seen, int depth,
                           std::vector<DWORD>* pRead) {
  if (!pEntry || depth > kMaxAppearanceDepth)
    return;
  if (CPDF_Reference* pRef = pEntry->AsReference()) {
    const DWORD objnum = pRef->GetRefObjNum();
    // Counted before the `seen` test below, so two entries naming the same object add two uses
    // even within one widget: "N" and "D" both referring to object 12 give counts[12] == 2. What
    // lies below that object is still walked once.
    ++counts[objnum];
    CPDF_Document* pDoc = pRef->GetReferencedDocument();
    // Has to be asked before GetDirect below, which may load the object; afterwards there would be
    // no telling whether the count brought it in or it was already in use.
    if (pDoc && objnum && !pDoc->IsObjectLoaded(objnum))
      pRead->push_back(objnum);
  }
  CPDF_Object* pDirect = pEntry->GetDirect();
  CPDF_Dictionary* pDict = pDirect && pDirect->IsDictionary() ? pDirect->AsDictionary() : nullptr;
  // Stops a dictionary that refers back to itself, and keeps one reached by two paths from having
  // its entries added twice for the same control.
  if (!pDict || !seen.insert(pDict).second)
    return;
  FX_POSITION pos = pDict->GetStartPos();
  while (pos) {
    CFX_ByteString key;
    CPDF_Object* pValue = pDict->GetNextElement(pos, key);
    CountStreamReferences(pValue, counts, seen, depth + 1, pRead);
  }
}

// Adds the references of one control's "AP". What the count had to read
// (the widget of a page that let it go, the streams of pages not shown)
// is let go again: counting keeps no far page's objects.
void CountControlReferences(CPDF_FormControl* pControl, UseCounts& counts) {
  if (!pControl)
    return;
  CPDF_InterForm* pForm = pControl->GetInterForm();
  CPDF_Document* pDoc = pForm ? pForm->GetDocument() : nullptr;
  std::vector<DWORD> read;
  const DWORD widgetNum = pControl->GetWidgetObjNum();
  // Tested by number before GetWidget, since fetching the widget may itself load it.
  if (pDoc && widgetNum && !pDoc->IsObjectLoaded(widgetNum))
    read.push_back(widgetNum);
  CPDF_Dictionary* pWidget = pControl->GetWidget();
  if (CPDF_Object* pAP = pWidget ? pWidget->GetElement("AP") : nullptr) {
    // A fresh set for every control, so a dictionary shared by two widgets is walked for both. If
    // two "AP" entries refer to object 20 and its "N" refers to 21, both 20 and 21 end with a
    // count of 2; a set kept across controls would leave 21 at 1 and the stream would look
    // unshared.
    std::set<const CPDF_Object*> seen;
    CountStreamReferences(pAP, counts, seen, 0, &read);
  }
  if (read.empty())
    return;
  // The form's controls and fields read their dictionaries again when next
  // used.
  pForm->ReleaseDicts(read);
  // Comes after ReleaseDicts: the form has to let go of its pointers to these dictionaries before
  // the document drops the objects behind them.
  pDoc->ReleaseIndirectObjects(read);
}

// The references of every control's "AP" of the form.
UseCounts CountFormAppearanceReferences(CPDF_InterForm* pForm) {
  // Goes through the field tree, unlike RunCounts, which takes the controls already made. Nothing
  // is kept between calls, so the cost is paid again for every question asked outside a run.
  UseCounts counts;
  for (DWORD f = 0; pForm && f < pForm->CountFields(); ++f) {
    CPDF_FormField* pField = pForm->GetField(f);
    for (int c = 0; pField && c < pField->CountControls(); ++c)
      CountControlReferences(pField->GetControl(c), counts);
  }
  return counts;
}

// The counts of the runs open on this thread, by form: of the controls the
// form has made (the first `controls` of them), taken for each control when
// it is first asked after the control was made.
struct UseCountRun {
  // Number of scopes open on the form; the entry is erased when it falls back to zero.
  int depth = 0;
  bool counted = false;
  // The form's reload count when `counts` was started; a different value now means the counts
  // describe controls from before a reload.
  DWORD reloads = 0;
  size_t controls = 0;
  UseCounts counts;
};
// Per thread, so a run opened on one thread is not seen by another. Map entries keep their address
// while others are inserted or erased, so the pointer OpenRun returns holds until its own run is
// erased.
thread_local std::map<const CPDF_InterForm*, UseCountRun> t_UseCountRuns;

UseCountRun* OpenRun(const CPDF_InterForm* pForm) {
  auto it = pForm ? t_UseCountRuns.find(pForm) : t_UseCountRuns.end();
  return it != t_UseCountRuns.end() ? &it->second : nullptr;
}

// The run's counts, brought up to the controls the form holds now. The
// field tree is not read for them: a page's widgets bring their fields with
// every control (on whatever page), so the uses a write on that page can
// meet through its fields are there; the controls of fields read later add
// theirs when they come. A reload of the form counts afresh.
const UseCounts& RunCounts(UseCountRun& run, CPDF_InterForm* pForm) {
  const std::vector<CPDF_FormControl*>& made = pForm->GetMadeControls();
  // Starts over on first use, after a reload, or when the list of made controls is shorter than
  // the part already counted. In the last case the counted controls are no longer the front of the
  // list, so adding the tail would mix old and new.
  if (!run.counted || run.reloads != pForm->GetReloadCount() || run.controls > made.size()) {
    run.counts.clear();
    run.controls = 0;
    run.reloads = pForm->GetReloadCount();
    run.counted = true;
  }
  // Takes just the controls added since the last question: with 40 counted and 43 made, three are
  // walked. This depends on new controls being appended behind those already counted.
  for (; run.controls < made.size(); ++run.controls)
    CountControlReferences(made[run.controls], run.counts);
  return run.counts;
}

// One use of `objnum` replaced by an object of the widget's own.
void DropAppearanceUse(const CPDF_InterForm* pForm, uint32_t objnum) {
  UseCountRun* pRun = OpenRun(pForm);
  // With no counts taken yet there is nothing to correct, because the first count will read the
  // dictionaries as they stand by then.
  if (!pRun || !pRun->counted)
    return;
  auto it = pRun->counts.find(objnum);
  if (it != pRun->counts.end() && it->second > 0)
    --it->second;
}

// Gives the widget a dictionary of its own under `key` of `pHolder` when
// the one there is an indirect object another widget uses too: writing
// into it would change the other widget.
CPDF_Dictionary* OwnDictionary(IBaseForm* pModule, CPDF_InterForm* pForm, CPDF_Document* pDoc,
                               CPDF_Dictionary* pHolder, const CFX_ByteString& key) {
  CPDF_Object* pEntry = pHolder->GetElement(key.AsStringView());
  CPDF_Dictionary* pDict = pHolder->GetDict(key.AsStringView());
  // Returned as it is when the entry is missing, is no dictionary, or is held directly, since a
  // direct dictionary belongs to this holder alone. A stream is not copied here either; replacing
  // a shared stream is left to WriteWidgetAppearance.
  if (!pEntry || !pDict || !pEntry->IsReference() || pDict->IsStream())
    return pDict;
  if (!CountAppearanceStreamUses(pDoc, pModule, pForm, pDict->GetObjNum()))
    return pDict;
  auto* pCopy = pDict->Clone(FALSE)->AsDictionary();
  // The copy replaces the reference, not the dictionary it pointed to, so `pDict` is still there
  // for its number to be read below. One use of that number is dropped. The streams named inside
  // keep their counts, as they were counted for every control and the copy still refers to them.
  pHolder->SetAt(key.AsStringView(), pCopy);
  DropAppearanceUse(pForm, pDict->GetObjNum());
  return pCopy;
}

}  // namespace

// ---------------------------------------------------------------------------
// Controls and values

CPDF_Dictionary* FindFieldDictWithKey(CPDF_Dictionary* pDict, const char* key) {
  // Starts at the dictionary itself, so a widget's own entry wins over one inherited from its
  // field.
  for (int depth = 0; pDict && depth < kMaxParentDepth; ++depth) {
    if (pDict->KeyExist(key))
      return pDict;
    pDict = pDict->GetDict("Parent");
  }
  return nullptr;
}

CPDF_FormControl* GetWidgetFormControl(CPDF_InterForm* pForm, CPDF_Dictionary* pWidgetDict) {
  if (!pForm || !pWidgetDict)
    return nullptr;
  // Looked up first so that a widget already known to the form does not get a second control.
  if (CPDF_FormControl* pControl = pForm->GetControlByDict(pWidgetDict))
    return pControl;
  // When field and widget are merged into one dictionary, the "FT" is found on the widget itself
  // and both arguments of AddControl are the same dictionary.
  CPDF_Dictionary* pFieldDict = FindFieldDictWithKey(pWidgetDict, "FT");
  return pFieldDict ? pForm->AddControl(pFieldDict, pWidgetDict) : nullptr;
}

int GetWidgetMEOptions(CPDF_Dictionary* pWidgetDict, int& value) {
  value = 0;
  if (!pWidgetDict)
    return 0;
  value = pWidgetDict->GetInteger("MEOptions");
  return 1;
}

CFX_WideString GetFieldValueText(CPDF_FormField* pField) {
  CPDF_Object* pValue = pField ? pField->GetFieldAttr("V") : nullptr;
  CPDF_Object* pDirect = pValue ? pValue->GetDirect() : nullptr;
  if (!pDirect)
    return CFX_WideString();
  // An empty array becomes null here and ends as empty text at the next test.
  if (CPDF_Array* pArray = pDirect->AsArray())
    pDirect = pArray->GetCount() ? pArray->GetElementValue(0) : nullptr;
  if (!pDirect)
    return CFX_WideString();
  // Tested after the array step, so an array whose first element is a stream is read as well. The
  // bytes go through PDF_DecodeText, and a stream that fails to load gives empty text.
  if (CPDF_Stream* pStream = pDirect->AsStream()) {
    CPDF_StreamAcc acc;
    if (!acc.LoadAllData(pStream))
      return CFX_WideString();
    return PDF_DecodeText(acc.GetData(), static_cast<FX_STRSIZE>(acc.GetSize()));
  }
  return pDirect->GetUnicodeText();
}

// Asks the field for its value, whereas GetFieldValueText reads the "V" attribute and converts it
// here.
CFX_WideString GetControlFieldValue(CPDF_FormControl* pControl) {
  CPDF_FormField* pField = pControl ? pControl->GetField() : nullptr;
  return pField ? pField->GetValue() : CFX_WideString();
}

float GetControlFontSize(CPDF_FormControl* pControl) {
  if (!pControl)
    return 0;
  const CPDF_DefaultAppearance da = pControl->GetDefaultAppearance();
  // A missing font and a stored size of 0 both come back as 0, so a caller cannot tell them apart
  // and sizes the text automatically in either case.
  if (!da.HasFont())
    return 0;
  CFX_ByteString tag;
  float size = 0;
  da.GetFont(tag, size);
  return size;
}

PWL_Color GetControlTextColor(CPDF_FormControl* pControl) {
  if (!pControl)
    return PWL_Color(COLORTYPE_GRAY, 0);
  const CPDF_DefaultAppearance da = pControl->GetDefaultAppearance();
  if (!da.HasColor())
    return PWL_Color(COLORTYPE_GRAY, 0);
  int type = COLORTYPE_GRAY;
  float fc[4] = {0, 0, 0, 0};
  da.GetColor(type, fc);
  return PWL_Color(type, fc[0], fc[1], fc[2], fc[3]);
}

int GetControlStoredRotation(CPDF_FormControl* pControl) {
  CPDF_Dictionary* pMK = pControl ? pControl->GetMK() : nullptr;
  return pMK ? pMK->GetInteger("R") : 0;
}

// ---------------------------------------------------------------------------
// Geometry

CFX_FloatRect GetControlRotatedRect(CPDF_FormControl* pControl) {
  // The box starts at the origin, because an appearance is drawn in its own space and not at the
  // widget's place on the page. A widget 80 wide and 20 high with a rotation of 90 gives a box 20
  // wide and 80 high.
  const CFX_FloatRect rect = WidgetRect(pControl);
  const float w = rect.Width(), h = rect.Height();
  const int r = AbsRotation(pControl);
  return r == 90 || r == 270 ? CFX_FloatRect(0, 0, h, w) : CFX_FloatRect(0, 0, w, h);
}

CFX_Matrix GetControlMatrix(CPDF_FormControl* pControl) {
  const CFX_FloatRect rect = WidgetRect(pControl);
  const float w = rect.Width(), h = rect.Height();
  // Turns the box of GetControlRotatedRect back into the upright w by h area; the offsets bring it
  // back to the origin after the turn. For w = 80, h = 20 and 90 degrees, x' = 80 - y and y' = x,
  // so corner (20, 80) lands on (0, 20) and (0, 0) on (80, 0). The angles handled here must stay
  // the same as those that swap the sides there.
  switch (AbsRotation(pControl)) {
    case 90: return CFX_Matrix(0, 1, -1, 0, w, 0);
    case 180: return CFX_Matrix(-1, 0, 0, -1, w, h);
    case 270: return CFX_Matrix(0, -1, 1, 0, 0, h);
    default: return CFX_Matrix(1, 0, 0, 1, 0, 0);
  }
}

CFX_FloatRect GetControlClientRect(CPDF_FormControl* pControl) {
  CPDF_Dictionary* pWidget = pControl ? pControl->GetWidget() : nullptr;
  float d = static_cast<float>(GetDictBorderWidth(pWidget));
  const int style = GetDictBorderStyle(pWidget);
  // Must match the doubling in GetWidgetNormalBorder, or content would run into the border. A
  // beveled border of stored width 1 is drawn 2 wide, so the box is deflated by 2.
  if (style == 2 || style == 3)
    d *= 2;
  return PWL_DeflateRect(GetControlRotatedRect(pControl), d);
}

// ---------------------------------------------------------------------------
// Colours, background and border

PWL_Color GetControlBorderColor(CPDF_FormControl* pControl) { return ColorOf(pControl, "BC"); }

PWL_Color GetControlFillColor(CPDF_FormControl* pControl) { return ColorOf(pControl, "BG"); }

CFX_ByteString GetControlBackgroundAppStream(CPDF_FormControl* pControl) {
  const PWL_Color fill = GetControlFillColor(pControl);
  // Without a fill, or without a control, the result is an empty string, which can be joined to
  // other content without painting anything.
  if (fill.nColorType == COLORTYPE_TRANSPARENT)
    return CFX_ByteString();
  return PWL_GetRectFillAppStream(GetControlRotatedRect(pControl), fill);
}

WidgetBorder GetWidgetNormalBorder(CPDF_Dictionary* pWidgetDict, const PWL_Color& crBorder, const PWL_Color& crFill) {
  WidgetBorder border;
  border.fWidth = static_cast<float>(GetDictBorderWidth(pWidgetDict));
  border.nStyle = GetDictBorderStyle(pWidgetDict);
  border.crBorder = crBorder;
  // Solid and underline borders fall to the default and keep the initial dash and edge colours, as
  // just their width, style and main colour are set.
  switch (border.nStyle) {
    case 1:
      border.dash = PWL_Dash(3, 3, 0);
      break;
    case 2:
      border.fWidth *= 2;
      border.crLeftTop = PWL_Color(COLORTYPE_GRAY, 1);
      // The darker edge comes from the fill colour, so a beveled widget's shading changes with its
      // background, while the inset grays below are fixed.
      border.crRightBottom = PWL_ColorDivide(crFill, 2);
      break;
    case 3:
      border.fWidth *= 2;
      border.crLeftTop = PWL_Color(COLORTYPE_GRAY, 0.5f);
      border.crRightBottom = PWL_Color(COLORTYPE_GRAY, 0.75f);
      break;
    default:
      break;
  }
  return border;
}

WidgetBorder GetWidgetDownBorder(const WidgetBorder& normal) {
  // Starts from the finished normal border, so the width is already doubled for styles 2 and 3 and
  // must not be doubled again. Solid, dashed and underline borders look the same when pressed.
  WidgetBorder down = normal;
  if (normal.nStyle == 2) {
    // Both swapped colours are read from `normal`; reading them from `down` would give the second
    // line the value just overwritten.
    down.crLeftTop = normal.crRightBottom;
    down.crRightBottom = normal.crLeftTop;
  } else if (normal.nStyle == 3) {
    down.crLeftTop = PWL_Color(COLORTYPE_GRAY, 0);
    down.crRightBottom = PWL_Color(COLORTYPE_GRAY, 1);
  }
  return down;
}

CFX_ByteString GetBorderAppStream(const CFX_FloatRect& rect, const WidgetBorder& border) {
  return PWL_GetBorderAppStream(rect, border.fWidth, border.crBorder, border.crLeftTop, border.crRightBottom,
                                border.nStyle, border.dash);
}

CFX_ByteString GetControlBorderAppStream(CPDF_FormControl* pControl) {
  CPDF_Dictionary* pWidget = pControl ? pControl->GetWidget() : nullptr;
  // Drawn along the full rotated box, not the client rectangle, which is the area left inside the
  // border.
  const WidgetBorder border =
      GetWidgetNormalBorder(pWidget, GetControlBorderColor(pControl), GetControlFillColor(pControl));
  return GetBorderAppStream(GetControlRotatedRect(pControl), border);
}

// ---------------------------------------------------------------------------
// Streams

CPDF_Stream* GetWidgetAppearanceStream(CPDF_Dictionary* pWidgetDict, const CFX_ByteString& mode,
                                       const CFX_ByteString& state) {
  CPDF_Dictionary* pAP = pWidgetDict ? pWidgetDict->GetDict("AP") : nullptr;
  if (!pAP)
    return nullptr;
  // With an empty state the mode entry itself has to be the stream. A mode that holds a dictionary
  // of states gives null here, which AppearanceResources uses as its sign to try the state in
  // "AS".
  if (state.IsEmpty())
    return pAP->GetStream(mode.AsStringView());
  CPDF_Object* pMode = pAP->GetElementValue(mode.AsStringView());
  CPDF_Dictionary* pStates = pMode && pMode->IsDictionary() ? pMode->AsDictionary() : nullptr;
  return pStates ? pStates->GetStream(state.AsStringView()) : nullptr;
}

bool CountAppearanceStreamUses(CPDF_Document* pDoc, IBaseForm* pModule, CPDF_InterForm* pForm, uint32_t objnum) {
  // Number 0 marks a direct object, which no reference can name and which therefore has one
  // holder. A dictionary just copied by OwnDictionary falls in this case.
  if (objnum == 0)
    return false;
  int recorded = 0;
  // A record found in the module settles the question, even inside a run; the counts are used when
  // it has none.
  if (pModule && pModule->FindAppearanceStream(pDoc, objnum, recorded))
    return recorded > 1;
  if (!pForm)
    return false;
  if (UseCountRun* pRun = OpenRun(pForm)) {
    const UseCounts& counts = RunCounts(*pRun, pForm);
    auto it = counts.find(objnum);
    // The asking widget's own reference is one of the uses, so sharing starts at 2. An object
    // missing from the counts, such as a stream created during the run, is taken as unshared.
    return it != counts.end() && it->second > 1;
  }
  const UseCounts counts = CountFormAppearanceReferences(pForm);
  auto it = counts.find(objnum);
  return it != counts.end() && it->second > 1;
}

ScopedAppearanceUseCounts::ScopedAppearanceUseCounts(CPDF_InterForm* pForm) : m_pForm(pForm) {
  // Creates the entry at depth 0 when it is not there yet and raises it to 1. Nothing is counted
  // at this point; that waits for the first question, so a run that asks none costs almost
  // nothing.
  if (m_pForm)
    ++t_UseCountRuns[m_pForm].depth;
}

ScopedAppearanceUseCounts::~ScopedAppearanceUseCounts() {
  auto it = m_pForm ? t_UseCountRuns.find(m_pForm) : t_UseCountRuns.end();
  // An inner scope just lowers the depth and leaves the counts to the outer one. Closing the
  // outermost discards them, since writes made after the run would no longer be reflected. The
  // scope must end on the thread that opened it, because the map is per thread.
  if (it != t_UseCountRuns.end() && --it->second.depth <= 0)
    t_UseCountRuns.erase(it);
}

bool IsWidgetStreamShared(IBaseForm* pModule, CPDF_InterForm* pForm, CPDF_Dictionary* pWidgetDict,
                          const CFX_ByteString& mode, const CFX_ByteString& state) {
  CPDF_Stream* pStream = GetWidgetAppearanceStream(pWidgetDict, mode, state);
  if (!pStream || !pForm)
    return false;
  return CountAppearanceStreamUses(pForm->GetDocument(), pModule, pForm, pStream->GetObjNum());
}

CPDF_Stream* WriteWidgetAppearance(IBaseForm* pModule, CPDF_InterForm* pForm, CPDF_Document* pDoc,
                                   CPDF_Dictionary* pWidgetDict, const CFX_ByteString& mode,
                                   const CFX_ByteString& state, const CFX_FloatRect& bbox, const CFX_Matrix& matrix,
                                   const CFX_ByteString& content, int bTestShared) {
  if (!pDoc || !pWidgetDict)
    return nullptr;
  int bNew = 0;
  // "AP" is made the widget's own first, as the mode's dictionary is then looked up inside it. The
  // mode entry is handled just when there is a state; without one it is the stream itself, which
  // the test below covers. When `bTestShared` is 0 none of this runs and the existing stream is
  // written in place.
  if (bTestShared) {
    // The dictionaries written into must be this widget's own too.
    if (CPDF_Dictionary* pAP = OwnDictionary(pModule, pForm, pDoc, pWidgetDict, "AP"); pAP && !state.IsEmpty())
      OwnDictionary(pModule, pForm, pDoc, pAP, mode);
    bNew = IsWidgetStreamShared(pModule, pForm, pWidgetDict, mode, state) ? 1 : 0;
  }
  // Fetched before the write, which replaces the reference and would leave no way to find the old
  // stream.
  CPDF_Stream* pOld = bNew ? GetWidgetAppearanceStream(pWidgetDict, mode, state) : nullptr;
  CPDF_Stream* pStream = WriteAnnotAppearance(pDoc, pWidgetDict, mode, state, bbox, matrix, content, bNew);
  // Keeps an open run's counts in step. If three widgets share stream 30, the first write gets a
  // new stream and lowers the count to 2, the second lowers it to 1, and the third finds it
  // unshared and writes into 30 itself.
  if (pOld && pStream != pOld)
    DropAppearanceUse(pForm, pOld->GetObjNum());
  return pStream;
}

// ---------------------------------------------------------------------------
// Resources

IPWL_FontMap* GetWidgetFontMap(IBaseForm* pModule, CPDF_Document* pDoc) {
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  return pApp ? pApp->GetFontMap(pDoc) : nullptr;
}

int ResolveFieldFont(IPDE_App* pApp, CPDF_Dictionary* pFontSource, IPWL_FontMap* pFontMap,
                     const CFX_ByteString& mode, CPDF_Document* pDoc) {
  (void)mode;
  // -1 means there is no font map at all; otherwise a font that cannot be found or added leads to
  // the default font at the end.
  if (!pFontMap)
    return -1;
  IPDE_PlatformHandler* pHandler = GetPlatformHandler(pApp);
  CFX_ByteString alias;
  CPDF_Font* pFont = pHandler ? pHandler->GetDefaultAppearanceFont(pDoc, pFontSource, alias) : nullptr;
  // The font reaches the stream's resources through the text's font list.
  if (pFont) {
    const int index = pFontMap->AddFontByPDFFont(pFont, alias, kFXFontAnyCharset, 0);
    if (index >= 0)
      return index;
  }
  return pFontMap->FindOrAddFont(CFX_ByteString(), 1, 0, 1, 0, 0);
}

int GetControlFontIndex(IPDE_App* pApp, IPWL_FontMap* pFontMap, CPDF_Document* pDoc, CPDF_InterForm* pForm,
                        CPDF_FormControl* pControl, const CFX_ByteString& mode) {
  if (!pFontMap || !pControl)
    return -1;
  // The default appearance as it applies to the widget (its own, its
  // field's or the form's) with the font it names from the resources.
  const CPDF_DefaultAppearance da = pControl->GetDefaultAppearance();
  // A temporary dictionary that takes the widget's place as font source. It carries the default
  // appearance that applies after inheritance, plus at most the one font that appearance names, so
  // the lookups below need not search the widget, field and form again.
  CPDF_Dictionary source;
  source.SetAtString("DA", da.GetStr());
  CFX_ByteString tag;
  float size = 0;
  da.GetFont(tag, size);
  CPDF_Dictionary* pFontDict = nullptr;
  if (!tag.IsEmpty()) {
    // The widget's own "DR" is searched before the form's fonts, so a tag defined in both resolves
    // to the widget's.
    CPDF_Dictionary* pWidgetDR = pControl->GetWidget()->GetDict("DR");
    CPDF_Dictionary* pWidgetFonts = pWidgetDR ? pWidgetDR->GetDict("Font") : nullptr;
    pFontDict = pWidgetFonts ? pWidgetFonts->GetDict(tag.AsStringView()) : nullptr;
    if (!pFontDict && pForm)
      pFontDict = pForm->GetFormFont(tag);
  }
  // A reference needs an object number, so a font dictionary held directly skips this step and
  // goes to ResolveFieldFont with a source that has "DA" but no "DR".
  if (pFontDict && pFontDict->GetObjNum()) {
    auto* pFonts = new CPDF_Dictionary;
    // Stored by reference, so the temporary source does not take over the font dictionary, which
    // stays with the document. The two new dictionaries do pass to the ones they are put into.
    pFonts->SetAtReference(tag.AsStringView(), pDoc, pFontDict->GetObjNum());
    auto* pDR = new CPDF_Dictionary;
    pDR->SetAt("Font", pFonts);
    source.SetAt("DR", pDR);
    const int index = pFontMap->AddFontFromAnnotDict(pDoc, &source, mode);
    if (index >= 0)
      return index;
  }
  return ResolveFieldFont(pApp, &source, pFontMap, mode, pDoc);
}

namespace {

// The mode's stream "Resources"/`kind`, both made (direct) when missing.
CPDF_Dictionary* AppearanceResources(CPDF_Dictionary* pWidgetDict, const CFX_ByteString& mode, const char* kind) {
  CPDF_Stream* pStream = GetWidgetAppearanceStream(pWidgetDict, mode, CFX_ByteString());
  if (!pStream) {
    // A mode of states: the resources go with the state of "AS".
    CFX_ByteString state = pWidgetDict ? pWidgetDict->GetString("AS") : CFX_ByteString();
    pStream = GetWidgetAppearanceStream(pWidgetDict, mode, state);
  }
  CPDF_Dictionary* pStreamDict = pStream ? pStream->GetDict() : nullptr;
  if (!pStreamDict)
    return nullptr;
  CPDF_Dictionary* pResources = pStreamDict->GetDict("Resources");
  if (!pResources) {
    pResources = new CPDF_Dictionary;
    pStreamDict->SetAt("Resources", pResources);
  }
  CPDF_Dictionary* pKind = pResources->GetDict(kind);
  if (!pKind) {
    pKind = new CPDF_Dictionary;
    pResources->SetAt(kind, pKind);
  }
  return pKind;
}

}  // namespace

void AddFontsToAppearance(CPDF_Document* pDoc, CPDF_Dictionary* pWidgetDict, const CFX_Edit_FontArray& fonts,
                          const CFX_ByteString& mode) {
  if (!pDoc || fonts.GetSize() == 0)
    return;
  CPDF_Dictionary* pFonts = AppearanceResources(pWidgetDict, mode, "Font");
  for (int i = 0; pFonts && i < fonts.GetSize(); ++i) {
    const CFX_Edit_FontResource& font = fonts.GetAt(i);
    CPDF_Dictionary* pFontDict = font.pFont ? font.pFont->GetFontDict() : nullptr;
    // Without an alias there is no name by which the content could select the font, so the entry
    // is passed over.
    if (!pFontDict || font.sAlias.IsEmpty())
      continue;
    // Made an indirect object first, because the reference below needs a number other than 0. An
    // alias already present in the resources is pointed at this font.
    if (pFontDict->GetObjNum() == 0)
      pDoc->AddIndirectObject(pFontDict);
    pFonts->SetAtReference(font.sAlias.AsStringView(), pDoc, pFontDict->GetObjNum());
  }
}

void AddImageToAppearance(CPDF_Document* pDoc, CPDF_Dictionary* pWidgetDict, const CFX_ByteString& mode,
                          CPDF_Stream* pIcon) {
  if (!pDoc || !pIcon)
    return;
  CPDF_Dictionary* pIconDict = pIcon->GetDict();
  // The drawing operator in the content has to use this same name, including the "IMG" fallback,
  // or the icon will not be found.
  CFX_ByteString name = pIconDict ? pIconDict->GetString("Name") : CFX_ByteString();
  if (name.IsEmpty())
    name = "IMG";
  CPDF_Dictionary* pImages = AppearanceResources(pWidgetDict, mode, "XObject");
  // Checked before the icon is added to the document, so a widget without a stream does not leave
  // an object there that nothing refers to.
  if (!pImages)
    return;
  if (pIcon->GetObjNum() == 0)
    pDoc->AddIndirectObject(pIcon);
  pImages->SetAtReference(name.AsStringView(), pDoc, pIcon->GetObjNum());
}

void RemoveAppearance(CPDF_Dictionary* pWidgetDict, const CFX_ByteString& mode) {
  if (CPDF_Dictionary* pAP = pWidgetDict ? pWidgetDict->GetDict("AP") : nullptr)
    pAP->RemoveAt(mode.AsStringView());
}

void AppendRectOperands(CFX_ByteTextBuf& buf, const CFX_FloatRect& rect) {
  // Turns corners into origin and size, the order the PDF "re" operator takes: left 1, bottom 2,
  // right 11, top 22 gives "1 2 10 20". There is no space at either end, so the caller separates
  // it from what surrounds it.
  buf << rect.left << " " << rect.bottom << " " << rect.right - rect.left << " " << rect.top - rect.bottom;
}

int GetCheckStyleOfCaption(const CFX_WideString& caption, bool bRadio) {
  if (!caption.IsEmpty()) {
    // The characters are codes of the ZapfDingbats font, where "4" draws a check mark and "l" a
    // filled circle. Case matters, and text after the first character is ignored: "4x" still gives
    // 0. An empty or unlisted caption takes the default below.
    switch (caption[0]) {
      case u'4': return 0;
      case u'l': return 1;
      case u'8': return 2;
      case u'u': return 3;
      case u'n': return 4;
      case u'H': return 5;
      default: break;
    }
  }
  return bRadio ? 1 : 0;
}

void WriteWidgetAppearanceOfKind(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc,
                                 IPDE_PEPage* pPage, CPDF_Dictionary* pWidgetDict, const CFX_WideString* pValue,
                                 int bTestShared) {
  // May add a control to the form when the widget has none yet, so even this lookup can change the
  // form. Without a field nothing is written.
  CPDF_FormControl* pControl = GetWidgetFormControl(pForm, pWidgetDict);
  CPDF_FormField* pField = pControl ? pControl->GetField() : nullptr;
  if (!pField)
    return;
  // `pValue` is handed on for text and combo boxes; the other kinds are written without it, so a
  // value passed for them has no effect.
  switch (pField->GetType()) {
    case CPDF_FormField::PushButton:
      WritePushButtonAppearance(pForm, pModule, pDoc, pPage, pWidgetDict, bTestShared);
      break;
    case CPDF_FormField::RadioButton:
      WriteRadioButtonAppearance(pForm, pModule, pDoc, pPage, pWidgetDict, bTestShared);
      break;
    case CPDF_FormField::CheckBox:
      WriteCheckBoxAppearance(pForm, pModule, pDoc, pPage, pWidgetDict, bTestShared);
      break;
    case CPDF_FormField::Text:
      WriteTextFieldAppearance(pForm, pModule, pDoc, pPage, pWidgetDict, pValue, bTestShared);
      break;
    case CPDF_FormField::ListBox:
      WriteListBoxAppearance(pForm, pModule, pDoc, pPage, pWidgetDict, bTestShared);
      break;
    case CPDF_FormField::ComboBox:
      WriteComboBoxAppearance(pForm, pModule, pDoc, pPage, pWidgetDict, pValue, bTestShared);
      break;
    default:
      // Rich text and file select fields are written by their widgets'
      // text writer only; signatures keep what they have.
      break;
  }
}
