#pragma once

// A printer device context that composes a print-ready PDF with the engine.
// Between StartDoc and EndDoc every StartPage/EndPage pair is one sheet of
// the device mode's paper; what is drawn in between lands on it in device
// pixels of the printer (origin at the printable area's corner, y down).
// Pages of other documents are placed as form XObjects (vector), marks are
// paths and text, bitmaps become images. EndDoc writes the PDF to the file
// of the port "FILE:" or hands it to the CUPS queue. The drawing and job
// calls are virtual so that tests can record them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/pdf/CPDF_Object.h"
#include "platform/ddi/printer_interface.h"

class CFX_DIBitmap;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_OCContext;

namespace platform {

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// The output port that sends the job to a file.
inline const char16_t* PrintToFilePort() { return u"FILE:"; }

class PrinterDC {
 public:
  // The printer's queue name (empty with a file port only) and its device
  // mode (null: the printer's defaults); dpi is the job's resolution.
  PrinterDC(const CFX_WideString& printer, const DEVMODEW* pMode, int dpi = 300);
  virtual ~PrinterDC();
  PrinterDC(const PrinterDC&) = delete;
  PrinterDC& operator=(const PrinterDC&) = delete;

  // The file a job on the port "FILE:" is written to; the documents after
  // the first (a batch) go beside it as "name-2.pdf", "name-3.pdf", ...
  void SetOutputPath(const CFX_WideString& path) {
    m_OutputPath = path;
    m_FilesWritten = 0;
  }

  // The job id (> 0), or 0 when no job can start (no file for "FILE:").
  virtual int StartDoc(const CFX_WideString& docName, const CFX_WideString& output);
  // > 0 on success.
  virtual int StartPage();
  virtual int EndPage();
  // Writes the file or queues the job; > 0 on success.
  virtual int EndDoc();
  // Drops the job without output.
  virtual int AbortDoc();
  // The paper (and the rest) of the sheets that follow.
  virtual BOOL ResetDC(const DEVMODEW& mode);
  virtual int GetDeviceCaps(int index) const;

  // Drawing on the current sheet. A clip (null: none) applies to what
  // follows; a page is placed with its page-to-device matrix, its content
  // when bContent, and the appearances of the listed annotations.
  virtual void SetClipRect(const FX_RECT* pRect);
  virtual BOOL DrawPage(CPDF_Document* pSource, CPDF_Dictionary* pPage, const CFX_Matrix& pageToDevice,
                        BOOL bContent, const std::vector<CPDF_Dictionary*>& annots);
  // The layers of a source's pages print as this context shows them (its
  // print usage): the composed file gets the layers with the hidden ones
  // off. The context is observed until EndDoc.
  void SetOptionalContent(CPDF_Document* pSource, const CPDF_OCContext* pContext);
  // A 24- or 32-bit bitmap with its top-left corner at (x, y), one device
  // pixel per bitmap pixel; bGray writes it as a gray image.
  virtual BOOL DrawBitmap(int x, int y, const CFX_DIBitmap& bitmap, BOOL bGray);
  virtual void MoveTo(int x, int y);
  virtual void LineTo(int x, int y);
  // The outline of the rectangle with a pen of that width and colour (0xBBGGRR).
  virtual void Rectangle(int left, int top, int right, int bottom, int penWidth, DWORD color);
  // The font of TextOutW: a face name and its height in logical units.
  virtual void SelectFont(const CFX_WideString& face, int height);
  // Anisotropic mapping: logical units x * viewport / window.
  virtual void SetMapping(int windowX, int windowY, int viewportX, int viewportY);
  virtual void ResetMapping();
  virtual BOOL TextOutW(int x, int y, const CFX_WideString& text);
  // Text with its baseline's start at (x, y) device pixels, `size` pixels
  // high, in the face and colour (0xBBGGRR) given.
  virtual BOOL DrawText(float x, float y, float size, const CFX_WideString& face, const CFX_WideString& text,
                        DWORD color);
  // A bitmap stretched over (x, y, width, height) device pixels.
  virtual BOOL StretchBitmap(int x, int y, int width, int height, const CFX_DIBitmap& bitmap);

  int GetJobId() const { return m_JobId; }
  const DEVMODEW& GetDevMode() const { return m_Mode; }
  const CFX_WideString& GetPrinterName() const { return m_Printer; }
  // The last failure's text; empty when nothing failed.
  const CFX_WideString& GetLastErrorText() const { return m_LastError; }

 protected:
  void SetError(const CFX_WideString& text) { m_LastError = text; }

 private:
  struct Sheet;
  void SheetSize(float* pWidth, float* pHeight) const;
  // Device pixels to sheet points.
  CFX_Matrix DeviceToSheet() const;
  CFX_ByteString ClipOperators() const;
  CFX_ByteString AddResource(const char* kind, const char* prefix, DWORD objnum);
  DWORD ImportPageForm(CPDF_Document* pSource, CPDF_Dictionary* pPage);
  DWORD ImportObject(CPDF_Document* pSource, CPDF_Object* pObj);
  // The font resource for the face and the text as a content string in it.
  CFX_ByteString FontResource(const CFX_WideString& face, const CFX_WideString& text, CFX_ByteString* pString);
  void ReleaseFonts();
  // The layers of the sources as /OCProperties of the composed file.
  void WriteOptionalContent();
  BOOL PlaceImage(int x, int y, int width, int height, const CFX_DIBitmap& bitmap, BOOL bGray);
  void StrokeSegment(int x0, int y0, int x1, int y1, int penWidth, DWORD color);

  CFX_WideString m_Printer;
  DEVMODEW m_Mode;
  int m_Dpi;
  CFX_WideString m_OutputPath;
  CFX_WideString m_Port;
  CFX_WideString m_DocName;
  CFX_WideString m_LastError;
  int m_JobId = 0;
  int m_NextJobId = 1;
  int m_FilesWritten = 0;
  std::unique_ptr<CPDF_Document> m_pOut;
  std::unique_ptr<Sheet> m_pSheet;
  std::map<CPDF_Document*, CPDF_ObjNumMap> m_ObjMaps;
  std::map<std::pair<CPDF_Document*, DWORD>, DWORD> m_PageForms;
  std::map<CFX_ByteString, DWORD> m_Fonts;
  bool m_bClip = false;
  FX_RECT m_Clip;
  int m_PenX = 0;
  int m_PenY = 0;
  CFX_WideString m_FontFace = u"Arial";
  int m_FontHeight = 12;
  int m_WinX = 1, m_WinY = 1, m_VpX = 1, m_VpY = 1;
  double m_TextStretch = 1;
  bool m_bEmbeddedFonts = false;
  std::map<CPDF_Document*, const CPDF_OCContext*> m_OCContexts;
};

}  // namespace platform
