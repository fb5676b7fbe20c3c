#pragma once

// The editor object of a free-text annotation ("FreeText"): a typewriter
// (text written on the page, no frame), a text box (framed, optionally
// filled) or a call-out (a text box with a leader line to a point of the
// page), told apart by the dictionary's "IT". Every property lives in the
// dictionary: default appearance "DA" (font and the colour of text and
// frame), default style "DS", alignment "Q", text rotation "Rotate", fill
// "C", border "BS"/"BE", fringe "RD", call-out line "CL", its ending "LE".
// The object writes the normal appearance other viewers draw, derives the
// geometry (text rectangle, fringe, call-out line, minimum sizes) and
// carries the free-text XFDF attributes.
//
// Numbers read from the document are outside input: anything non-finite
// reads as 0, and a rectangle smaller than its fringe gives an empty text
// rectangle, never a negative one.

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "text/engine/IFX_Edit.h"

class CPDE_FreeTextAnnotEdit;
class CPDE_FreeTextAnnotModule;
class CPDF_Font;

class CPDE_FreeTextAnnot : public CPDE_MarkupAnnot {
 public:
  // Kinds by "IT".
  enum { kTextBox = 0, kTypewriter = 1, kCallout = 2 };

  CPDE_FreeTextAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage);
  ~CPDE_FreeTextAnnot() override;

  // CReader_Annot / CPDE_Annot.
  CFX_ByteString GetType() override { return "FreeText"; }
  // "TextBox", "TypeWriter" or "CallOut".
  CFX_ByteString GetKindName() override;
  float GetResizeMinWidth() override;
  float GetResizeMinHeight() override;
  int IsAutoSized() override;
  // "Rect" shrunk by the fringe.
  void GetRect(CFX_FloatRect& rect) override;
  float GetMinWidth() override;
  float GetMinHeight() override;
  void ExportXFDF(CXML_Element* pElement) override;
  void ImportXFDF(CXML_Element* pElement) override;
  // The normal appearance from the properties (nothing without "DA").
  void ResetAppearance() override;

  // CPDE_MarkupAnnot.
  CFX_WideString GetTypeNameW() override;
  // The appearance mask by kind: 0x9C7 text box, 0x800 typewriter, 0xBC7
  // call-out.
  int GetAppearancePageMask() override;
  int GetGeneralPageMask() override { return 0x63; }
  // Free text shows its own text; a popup it came with is kept and moved
  // along, none is made for it.
  bool SupportsPopup() override;
  // Moves of the markup code: the call-out line and fringe follow.
  void TransformExtra(const CFX_Matrix& matrix, int a, int b) override;
  void SetLineStartStyle(int nCode) override;
  int GetLineStartStyle() override;
  // The fill is "C"; nMode 1 removes it.
  void SetInteriorColor(COLORREF color, int nMode) override;
  bool GetInteriorColor(COLORREF& color, int& bNone) override;
  COLORREF GetTextColor() override { return ReadTextColor(); }
  // The look of this annotation as the default of its kind
  // ("Annotation\Freetext\TextBox", "...\TypeWriter", "...\CallOut").
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& flag) override;
  // "Rotate" follows the pages' rotations; the popup is moved along.
  void MoveToPage(IPDE_PEPage* pOldPage, IPDE_PEPage* pNewPage) override;
  virtual CFX_ByteString LineEndingName(int nCode);

  // Kind and look.
  static int GetFreeTextKind(CPDF_Dictionary* pAnnotDict);
  int GetKind();
  // The "DA" colour (cached); red (0x0000FF) without a fill-colour operator.
  COLORREF ReadTextColor();
  void WriteTextColor(COLORREF color);
  void SetDAFont(const CFX_ByteString& fontName, float size);
  // "C" read as a colour; false without it.
  bool QueryFillColor(COLORREF& color);
  void RemoveFillColor();
  CFX_ByteString GetDefaultStyle();
  // "DS", the text's default style: "font: Helvetica,sans-serif 9.00pt;color:#RRGGBB",
  // with the given text colour, else the colour "DA" carries, else the
  // module format's text colour.
  CFX_ByteString UpdateDefaultStyle(const COLORREF* pTextColor = nullptr);
  void SetAlignment(int nAlign);
  int GetAlignment();
  int GetRotation();
  int IsSmartFill();
  // 1 solid, 2..7 the dash presets, 8 and 9 cloudy; false (index 0) for a
  // border that is none of them.
  bool GetBorderStyleIndex(int& nIndex);
  void SetBorderStyleIndex(int nIndex);
  static int LoadBorderStyle(IReader_RegistryManager* pRegistry, const CFX_WideString& section, int nDefault);
  void SaveBorderStyle(IReader_RegistryManager* pRegistry, const CFX_WideString& section);
  // Line feeds become one carriage return each (CR LF and a lone LF alike).
  void SetContentsText(const CFX_WideString& text);
  // The font under the name in "AP"/"N"/"Resources"/"Font".
  void AddFontResource(CPDF_Font* pFont, const CFX_ByteString& name);
  const CPDE_MarkupAnnotDashPattern& GetDashPreset(int n) const { return m_Presets[n]; }

  // Border.
  int GetBorderThickness();
  bool IsCloudy();
  int GetCloudIntensity();
  int GetOpacityPercent();

  // Geometry ("RD" is left, bottom, right, top).
  CFX_FloatRect GetFringe();
  void SetFringe(const CFX_FloatRect& fringe);
  bool HasFringe();
  CFX_PointF GetCalloutStart();
  CFX_PointF GetCalloutEnd();
  bool HasCalloutKnee();
  CFX_PointF GetCalloutKnee();
  void SetCalloutLine3(const CFX_PointF& s, const CFX_PointF& k, const CFX_PointF& e);
  void SetCalloutLine2(const CFX_PointF& s, const CFX_PointF& e);
  CFX_FloatRect GetTextRect();
  void SetRectWithMinimum(const CFX_FloatRect& rect);
  float GetCalloutJoinMargin();
  CFX_FloatRect CalcCalloutRect(const CFX_FloatRect& box, int bRejoin);
  void LayoutCallout(int bFit, CPDE_FreeTextAnnotEdit* pEdit);
  int KeepCalloutOnPage(const CFX_FloatRect& rect, const CFX_FloatRect& fringe);
  void TransformGeometry(const CFX_Matrix& matrix, const CFX_FloatRect& oldRect, const CFX_FloatRect& newRect);
  // The bounding box of the engine page (zero without one).
  CFX_FloatRect GetPageBox();

  // Appearance: fit 1 sizes the annotation to its text.
  void UpdateAppearance(int bFit, CPDE_FreeTextAnnotEdit* pEdit);
  void BuildTypewriterAppearance(int bFit, CPDE_FreeTextAnnotEdit* pEdit);
  void BuildTextBoxAppearance(int bFit, CPDE_FreeTextAnnotEdit* pEdit);
  void BuildCalloutAppearance(int bFit, CPDE_FreeTextAnnotEdit* pEdit);

  // 1 while a tool is creating the annotation.
  int IsCreating() const { return m_bCreating; }
  void SetCreating(int bCreating) { m_bCreating = bCreating; }
  // The cached text colour is dropped (XFDF import).
  void ResetTextColorCache() { m_nTextColor = -1; }

  CPDE_FreeTextAnnotModule* GetModule();

 private:
  // The editor given, or one made for the layout (owned by holder).
  CPDE_FreeTextAnnotEdit* EditorFor(CPDE_FreeTextAnnotEdit* pEdit, int bFit,
                                    std::unique_ptr<CPDE_FreeTextAnnotEdit>& holder);
  // The common tail of the builders: the stream, its opacity state and
  // fonts; the engine's cached appearance is dropped.
  void StoreAppearance(const CFX_FloatRect& bbox, const CFX_Matrix& matrix, const CFX_ByteString& content,
                       int nOpacity, const CFX_Edit_FontArray& fonts);
  // "[d g ...] 0 d\n" of the border dash.
  CFX_ByteString DashArray();
  // The text block clipped to the rectangle (editor-space numbers).
  static CFX_ByteString TextBlock(const CFX_FloatRect& clip, const CFX_ByteString& text);

  CPDE_MarkupAnnotDashPattern m_Presets[6];
  int64_t m_nTextColor = -1;
  int m_bCreating = 0;
};
