#pragma once

// The visible appearance of a signature, laid out once and used twice: on
// screen (the "Signature Preview" control of the sign and style dialogs)
// and as the appearance stream written when a field is signed. The preview
// holds the settings and texts and owns a windowless window that arranges a
// graphic (the signer's name drawn large, or an imported image) and the
// detail lines in a rectangle; the window paints itself on a render device
// and writes itself as page objects into a form XObject, so both forms
// come from the same layout.

#include <memory>

#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_PathData.h"
#include "platform/crypt/crypto_api.h"
#include "text/controls/CPWL_Image.h"
#include "text/controls/CPWL_Label.h"
#include "text/controls/CPWL_Wnd.h"

class CFX_DIBitmap;
class CFX_RenderDevice;
class CPDF_Document;
class CPDF_Form;
class CPDF_PageObjectHolder;
class CPWL_FontMap;
class CSG_Module;
class CSG_SignatureF;
class CSG_SignatureV;
class IPDE_PEDocument;
class IPDE_PageView;
class IPWL_FontMap;
struct SigAppearanceStyle;

// The signature's logo (a seal) for the rectangle: a ring round a tick in
// the centred square frame, filled even-odd.
CFX_PathData GetSignatureLogoPath(const CFX_FloatRect& rect);

// A colour value (red in the low byte, green, blue) of components 0..1.
DWORD RGBComponentsToColor(int colorType, float red, float green, float blue);

// What a preview needs of its host: a window and repaints.
class ISG_PreviewOwner {
 public:
  virtual HWND GetWindow() = 0;
  // Repaint the area (the control repaints all of itself).
  virtual void Invalidate(float left, float right, float bottom, float top) = 0;
  virtual ~ISG_PreviewOwner() = default;
};

// The owner of a preview made for an appearance stream: the page view's
// window; repaints are not needed.
class CSG_FlexiblePreviewOwner : public ISG_PreviewOwner {
 public:
  explicit CSG_FlexiblePreviewOwner(IPDE_PageView* pPageView) : m_pPageView(pPageView) {}
  HWND GetWindow() override;
  void Invalidate(float, float, float, float) override {}

 private:
  IPDE_PageView* m_pPageView;
};

// The picture of the appearance, drawn with an opacity (0..255).
class CSG_Image : public CPWL_Image {
 public:
  CSG_Image();
  ~CSG_Image() override;
  CFX_ByteString GetClassName() const override { return "CSG_Image"; }
  // Takes the bitmap (deleted with the control when bOwned).
  void SetImage(CFX_DIBitmap* pBitmap, int bOwned);
  CFX_DIBitmap* GetImage() const { return m_pSource; }
  void SetOpacity(int opacity);
  int GetOpacity() const { return m_nOpacity; }
  // The image fitted into the client rectangle less 4 points, centred, its
  // proportions kept; the client rectangle without an image.
  CFX_FloatRect GetImageRect() const;
  void GetScale(float& fHScale, float& fVScale) override;
  // The image as a PDF image object with fill and stroke alpha
  // opacity / 255; 0 without an image or when it cannot be encoded.
  int AddToPageObjects(CPDF_PageObjectHolder* pHolder, CPDF_Document* pDoc);
  const CFX_DIBitmap* GetPreparedImage() const { return m_pPrepared.get(); }

 protected:
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;
  void GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) override;

 private:
  void Prepare();
  int m_nOpacity = 255;
  CFX_DIBitmap* m_pSource = nullptr;
  int m_bOwned = 0;
  std::unique_ptr<CFX_DIBitmap> m_pPrepared;
};

// A text of the appearance.
class CSG_Label : public CPWL_Label {
 public:
  CFX_ByteString GetClassName() const override { return "CSG_Label"; }
  // The laid-out text as text objects in the label's colour, unclipped.
  void AddToPageObjects(CPDF_PageObjectHolder* pHolder, CPDF_Document* pDoc);
  // Copies the alignment and other style flags into the edit again.
  void ApplyStyleFlags() { SetParamByFlag(); }
  void SetEditFontMap(IPWL_FontMap* pFontMap, int32_t nFontIndex);
};

// The window of a preview: the graphic in one half and the text in the
// other (or each over the whole rectangle without a graphic).
class CSG_SignatureWnd : public CPWL_Wnd {
 public:
  CSG_SignatureWnd();
  ~CSG_SignatureWnd() override;
  CFX_ByteString GetClassName() const override { return "CSG_SignatureWnd"; }

  CSG_Label* GetNameLabel() const { return m_pNameLabel; }
  CSG_Label* GetTextLabel() const { return m_pTextLabel; }
  CSG_Image* GetImageCtrl() const { return m_pImage; }
  void SetShowLogo(int bShow) { m_bShowLogo = bShow; }
  int GetShowLogo() const { return m_bShowLogo; }
  // 1 left to right, 2 right to left, else automatic.
  void SetWindowDirection(int direction);
  int GetWindowDirection() const { return m_nDirection; }
  void SetGraphicMode(int mode);
  int GetGraphicMode() const { return m_nGraphicMode; }
  // The halves of the last layout (the graphic's empty without a graphic).
  CFX_FloatRect GetGraphicRect() const { return m_rcGraphic; }
  CFX_FloatRect GetTextRect() const { return m_rcText; }
  // Writes the window into `pForm` as a form object placed with `matrix`.
  int WriteAppearance(CPDF_Form* pForm, CPDF_Document* pDoc, const CFX_Matrix& matrix);
  // Re-lays out the children (after a text or mode change).
  void Relayout() { RePosChildWnd(); }

 protected:
  void CreateChildWnd(const CPWL_CreateParam& cp) override;
  void RePosChildWnd() override;
  void GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) override;
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;

 private:
  CSG_Label* m_pNameLabel = nullptr;
  CSG_Label* m_pTextLabel = nullptr;
  CSG_Image* m_pImage = nullptr;
  int m_bShowLogo = 1;
  int m_nDirection = 1;
  int m_nGraphicMode = 0;
  CFX_FloatRect m_rcGraphic;
  CFX_FloatRect m_rcText;
};

// The settings, texts, font and window of a preview.
struct SigPreviewState {
  int textDirection = 0;  // 0 automatic, 1 left to right, 2 right to left
  int graphicMode = 0;    // 0 none, 1 image, 2 name
  int showDN = 0;
  int showDate = 0;
  int showLabels = 0;
  int showLocation = 0;
  int showLogo = 0;
  int showName = 0;
  int showReason = 0;
  DWORD textColor = 0;  // red in the low byte
  std::unique_ptr<CFX_WideString> reason;
  std::unique_ptr<CFX_WideString> location;
  CFX_DIBitmap* image = nullptr;  // not owned
  IPWL_FontMap* font = nullptr;
  std::unique_ptr<CSG_SignatureWnd> window;
  int visible = 1;
  int fontIndex = -1;
};

class CSG_SignaturePreview {
 public:
  // `pDoc` gives the engine document whose font map supplies the font;
  // without one the preview makes a private document.
  CSG_SignaturePreview(ISG_PreviewOwner* pOwner, int bOwnsOwner, IPDE_PEDocument* pDoc, CSG_Module* pModule);
  virtual ~CSG_SignaturePreview();
  CSG_SignaturePreview(const CSG_SignaturePreview&) = delete;
  CSG_SignaturePreview& operator=(const CSG_SignaturePreview&) = delete;

  // Stores the rectangle, loads the font and makes the window anew; 0 when
  // the font cannot be loaded.
  int Init(const CFX_WideString& fontFace, const CFX_FloatRect& rect);
  int SetFontFace(const CFX_WideString& face);
  void SetTextColour(DWORD colour, int bRepaint);
  void SetTextDirection(int direction, int bRepaint);
  void SetShowLogo(int bShow, int bRepaint);
  // A null bitmap keeps the stored one; the image gets opacity × 255 / 100.
  void SetImage(CFX_DIBitmap* pBitmap, int opacityPercent, int bRepaint);
  void SetGraphicMode(int mode, int bRepaint);
  void SetSignerCertificate(platform::PCCERT_CONTEXT pCert, int bRepaint);
  void SetReasonText(const CFX_WideString* pText, int bRepaint);
  void SetLocationText(const CFX_WideString* pText, int bRepaint);
  void SetShowName(int bShow, int bRepaint);
  void SetShowDistinguishedName(int bShow, int bRepaint);
  void SetShowReason(int bShow, int bRepaint);
  void SetShowLocation(int bShow, int bRepaint);
  void SetShowDate(int bShow, int bRepaint);
  void SetShowLabels(int bShow, int bRepaint);

  // The window writes itself into the form through the matrix.
  int DrawIntoForm(CPDF_Form* pForm, CPDF_Document* pDoc, const CFX_Matrix& matrix);
  // The default appearance with its fill colour set to the text colour.
  CFX_ByteString ApplyTextColourToDA(const CFX_ByteString& da) const { return SetDAFillColour(da, m_pState->textColor); }
  // A default appearance without its colour operators, then "r g b rg".
  static CFX_ByteString SetDAFillColour(const CFX_ByteString& da, DWORD colour);
  // Draws the window on the device (page space to device by the matrix).
  void Paint(CFX_RenderDevice* pDevice, const CFX_Matrix& matrix);

  SigPreviewState* GetState() const { return m_pState.get(); }
  CSG_SignatureWnd* GetWindow() const { return m_pState->window.get(); }
  const CFX_FloatRect& GetRect() const { return m_Rect; }
  const CFX_WideString& GetFontFace() const { return m_FontFace; }
  CFX_WideString GetDetailText() const;
  CFX_WideString GetNameText() const;

 private:
  int LoadPreviewFont(const CFX_WideString& face);
  int CreatePreviewWindow();
  void BuildDetailText();
  void BuildNameText();
  void Repaint(int bRepaint);
  CFX_WideString Text(unsigned id, const char* fallback) const;

  std::unique_ptr<SigPreviewState> m_pState;
  CFX_WideString m_FontFace = u"Helvetica";
  CFX_FloatRect m_Rect;
  platform::PCCERT_CONTEXT m_pSigner = nullptr;  // a duplicate, freed with the preview
  ISG_PreviewOwner* m_pOwner;
  int m_bOwnsOwner;
  IPDE_PEDocument* m_pDocSource;
  CFX_Matrix m_Matrix;
  CSG_Module* m_pModule;
  std::unique_ptr<CPDF_Document> m_pPrivateDoc;
  CPWL_FontMap* m_pOwnFontMap = nullptr;  // made when the host has no font map
  int m_bDraw = 1;
};

// A preview on a page view for the value's signer, reason and location in
// the style; null when the font cannot be loaded.
CSG_SignaturePreview* CreatePreview(const CFX_FloatRect& rect, CSG_SignatureV* pValue, IPDE_PageView* pPageView,
                                    IPDE_PEDocument* pDoc, CSG_Module* pModule, const SigAppearanceStyle& style);
// The preview of a field: [0 w 0 h] from its rectangle (exchanged for a
// quarter turn); the field's style first takes the colour of its "DA".
CSG_SignaturePreview* CreatePreviewForField(CSG_SignatureF* pField, IPDE_PageView* pPageView, IPDE_PEDocument* pDoc,
                                            CSG_Module* pModule);
