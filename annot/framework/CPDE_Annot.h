#pragma once

// The editor object of one annotation of a loaded page: the engine
// annotation and the page that holds it, plus what the editor keeps on top
// (selected flag, position index, cached handler, modifiable, visible and
// reported flags), typed access to the common dictionary entries, appearance
// streams written as form XObjects, mapping between page space and a page
// view's device pixels, and the XFDF attributes every annotation shares.
// Handlers make these objects (or subclasses) and destroy them; the object
// owns neither the engine annotation nor the page.

#include <vector>

#include "api/CReader_Annot.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "platform/win_window_types.h"

class CFX_RenderDevice;
class CPDE_DateTime;
class CPDF_Annot;
class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_RenderOptions;
class CPDF_Stream;
class CXML_Element;
class IPDE_AnnotHandler;

// Annotation flag bits ("F").
constexpr int kAnnotFlagInvisible = 0x1;
constexpr int kAnnotFlagHidden = 0x2;
constexpr int kAnnotFlagPrint = 0x4;
constexpr int kAnnotFlagNoZoom = 0x8;
constexpr int kAnnotFlagNoRotate = 0x10;
constexpr int kAnnotFlagNoView = 0x20;
constexpr int kAnnotFlagReadOnly = 0x40;
constexpr int kAnnotFlagLocked = 0x80;
constexpr int kAnnotFlagToggleNoView = 0x100;

class CPDE_Annot : public CReader_Annot {
 public:
  CPDE_Annot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage);
  ~CPDE_Annot() override;

  // CReader_Annot:
  CPDF_Annot* GetPDFAnnot() override { return m_pPDFAnnot; }
  int IsReserved3() override { return 0; }
  IPDE_PEPage* GetPage() override { return m_pPage; }
  int SetPage(IPDE_PEPage* pPage) override;
  int GetFlags() override;
  int IsSelected() override { return m_bSelected; }
  void SetSelected(int bSelected) override { m_bSelected = bSelected; }
  int GetIndex() override { return m_nIndex; }
  void SetIndex(int nIndex) override { m_nIndex = nIndex; }
  // The "Subtype".
  CFX_ByteString GetType() override;
  CFX_ByteString GetKindName() override { return CFX_ByteString(); }
  int IsSameGroup(CReader_Annot* pOther) override { (void)pOther; return 0; }
  int GetAnnotKind() override { return 5; }
  void IsReserved15(PDE_Value value) override { (void)value; }
  // Scrolls the view to the annotation's centre when no part of it shows.
  void ScrollIntoView(IPDE_PageView* pPageView) override;

  // Smallest size while resizing.
  virtual float GetResizeMinWidth() { return 1.0f; }
  virtual float GetResizeMinHeight() { return 1.0f; }
  virtual int IsAutoSized() { return 0; }
  virtual void GetRect(CFX_FloatRect& rect) { GetAnnotRect(rect); }
  virtual float GetMinWidth() { return 0.0f; }
  virtual float GetMinHeight() { return 0.0f; }
  // In a document whose state value is 1 only the default author may change
  // an annotation that has an author; otherwise the modifiable flag answers.
  virtual int IsModifiable();
  // "M", "F" and "NM" when missing.
  virtual void EnsureModDate();
  virtual void EnsureFlags();
  virtual void EnsureName();
  // The XFDF attributes every annotation shares, into or from the element.
  virtual void ExportXFDF(CXML_Element* pElement);
  virtual void ImportXFDF(CXML_Element* pElement);
  virtual void SetTitle(const CFX_WideString& title);
  // 1 with the author "T"; 0 (output untouched) without one.
  virtual int GetTitle(CFX_WideString& title);
  // The action of the trigger in "AA"; for trigger 3 (button up) without
  // one, "A". Empty when none.
  virtual CPDF_Action GetTriggerAction(int nTrigger);
  // A direct destination of the annotation (links answer "Dest").
  virtual CPDF_Array* IsReserved32() { return nullptr; }
  virtual int HasAppearance();
  // 0 when the page's engine page is not loaded.
  virtual int DrawAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nMode,
                             const CPDF_RenderOptions* pOptions);
  // Each type regenerates its appearance stream here.
  virtual void ResetAppearance() {}
  // Refreshes the annotation in every view of its page.
  virtual void Invalidate();
  // Whether an appearance stream of that object number must be made anew.
  virtual int IsReserved37(DWORD objnum) { (void)objnum; return 0; }

  CPDF_Dictionary* GetAnnotDict() const;
  CPDF_Document* GetPDFDocument() const;
  void SetAnnotHandler(IPDE_AnnotHandler* pHandler) { m_pHandler = pHandler; }
  IPDE_AnnotHandler* GetAnnotHandler() const { return m_pHandler; }
  void DrawBorder(CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, const CPDF_RenderOptions* pOptions);
  void ClearCachedAppearance();
  // Tells the comments service of the first change since the last XFDF
  // exchange.
  void MarkReported();
  int IsReported() const { return m_bReported; }
  void SetModifiableFlag(int bModifiable) { m_bModifiable = bModifiable; }
  void SetVisibleFlag(int bVisible) { m_bVisible = bVisible; }
  // False when hidden by the manager or by "F" (hidden, noview).
  bool IsVisible();

  void SetRect(const CFX_FloatRect& rect);
  void GetAnnotRect(CFX_FloatRect& rect);
  CFX_FloatRect GetAnnotRect() {
    CFX_FloatRect rect;
    GetAnnotRect(rect);
    return rect;
  }
  // The matrix the annotation is drawn with in the page view (no-zoom and
  // no-rotate annotations keep their size and orientation); FALSE when the
  // page view has no display matrix.
  BOOL GetDisplayMatrix(IPDE_PageView* pPageView, CFX_Matrix& matrix);
  void PageToDevicePoint(IPDE_PageView* pPageView, float x, float y, int& outX, int& outY);
  void PageToDeviceRect(IPDE_PageView* pPageView, float left, float top, float right, float bottom, FX_RECT& rect);
  void DeviceToPageRect(IPDE_PageView* pPageView, int left, int top, int right, int bottom, CFX_FloatRect& rect);

  CFX_WideString GetContents();
  void SetContents(const CFX_WideString& contents);
  CFX_WideString GetAnnotName();
  void SetAnnotName(const CFX_WideString& name);
  void SetModifiedDate(const CPDE_DateTime& date);
  // FALSE without "M".
  BOOL GetModifiedDate(CPDE_DateTime& date);
  void SetFlags(int nFlags);
  CFX_ByteString GetAppearanceState();
  void SetBorderWidth(int nWidth);
  // The width into the third element of the dictionary's "Border" array
  // (padded with zeros when shorter) when it has one, else into "W" of "BS"
  // (made when missing): what SetBorderWidth writes, for callers that hold
  // only the dictionary.
  static void WriteBorderWidth(CPDF_Dictionary* pDict, int nWidth);
  int GetBorderWidth();
  // 0 solid, 1 dashed, 2 beveled, 3 inset, 4 underline.
  void SetBorderStyle(int nStyle);
  int GetBorderStyle();
  void SetBorderDash(const std::vector<int>& dash);
  void GetBorderDash(std::vector<int>& dash);
  // COLORREF 0x00BBGGRR.
  void SetColor(COLORREF color);
  int GetColor(COLORREF& color);
  void RemoveColor();
  CPDF_Dictionary* GetAction();
  void SetAction(CPDF_Dictionary* pAction);
  void RemoveAction();
  CPDF_Dictionary* GetAdditionalActions();
  // Writes the appearance stream of the mode (and state); see
  // WriteAnnotAppearance.
  CPDF_Stream* WriteAppearanceStream(const CFX_ByteString& mode, const CFX_FloatRect& bbox, const CFX_Matrix& matrix,
                                     const CFX_ByteString& content, const CFX_ByteString& state, int bTest);

 private:
  CPDF_Annot* m_pPDFAnnot;
  IPDE_PEPage* m_pPage;
  int m_bSelected = 0;
  int m_nIndex = -1;
  IPDE_AnnotHandler* m_pHandler = nullptr;
  int m_bModifiable = 1;
  int m_bVisible = 1;
  int m_bReported = 0;
};

// "AS" of a dictionary: written as a name (removed when empty) / read.
void SetDictAppearanceState(CPDF_Dictionary* pDict, const CFX_ByteString& state);
CFX_ByteString GetDictAppearanceState(CPDF_Dictionary* pDict);
int GetDictBorderWidth(CPDF_Dictionary* pDict);
int GetDictBorderStyle(CPDF_Dictionary* pDict);
// "AP" exists with at least one entry.
bool DictHasAppearance(CPDF_Dictionary* pDict);
// Writes the appearance stream of the mode (under the state when one is
// given) as a form XObject with the box, matrix and content; a new stream
// object when there is none or bForceNew.
CPDF_Stream* WriteAnnotAppearance(CPDF_Document* pDoc, CPDF_Dictionary* pAnnotDict, const CFX_ByteString& mode,
                                  const CFX_ByteString& state, const CFX_FloatRect& bbox, const CFX_Matrix& matrix,
                                  const CFX_ByteString& content, int bForceNew);
// An opacity graphics state named `name` in the stream's resources.
void SetAppearanceExtGState(CPDF_Stream* pStream, const CFX_ByteString& name, float opacity, CPDF_Document* pDoc);
// A new unique annotation name: a random (version 4) UUID in lower case,
// 8-4-4-4-12; empty when no random bytes can be had.
CFX_WideString GenerateAnnotName();
// The author of new annotations: the identity's name, else the account
// name; in a state-1 document with an identity e-mail address the address in
// parentheses is appended (and given in pEmailSuffix).
void GetDefaultAuthor(CFX_WideString& author, IPDE_App* pApp, CFX_WideString* pEmailSuffix);
