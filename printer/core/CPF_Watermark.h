#pragma once

// The watermark stamp: one text or one image on every page of the range, as
// a form XObject in the "Watermark" layer carrying a WatermarkSettings
// document. The font and the image are made on the first page that needs
// them and kept for the rest of the run.

#include "printer/core/CPF_PageFormat.h"
#include "printer/core/WatermarkStampSettings.h"

class CPDF_EmbeddedFont;
class CPDF_Stream;

class CPF_Watermark : public CPF_PageFormat {
 public:
  explicit CPF_Watermark(CPDF_Document* pDoc);
  ~CPF_Watermark() override;

  // 2 when on top, else 1.
  int GetLayer() override { return m_Settings.onTop ? 2 : 1; }
  const FXC_PAGE_RANGE& GetPageRange() override { return m_Settings.pageRange; }
  BOOL BuildStamp(CPDF_FormObject* pFormObj, CPDF_Page* pPage) override;

  // The WatermarkSettings stream of the record; its object number, 0 on
  // failure.
  DWORD CreateSettingsStream();

  WatermarkStampSettings& GetSettings() { return m_Settings; }

  // The WatermarkSettings document of a record. `psName` is the font's
  // PostScript name as written (UTF-8, escaped).
  static CFX_ByteString BuildSettingsXml(const WatermarkStampSettings& settings,
                                         const CFX_ByteString& psName);

 private:
  BOOL BuildImage(CPDF_FormObject* pFormObj, CPDF_Page* pPage);
  BOOL BuildText(CPDF_FormObject* pFormObj, CPDF_Page* pPage);
  // The image XObject of the run, made from the file on first use.
  CPDF_Stream* GetImageStream();

  WatermarkStampSettings m_Settings;
  CPDF_EmbeddedFont* m_pFont = nullptr;
  BOOL m_bFontTried = FALSE;
  CPDF_Stream* m_pImage = nullptr;
  BOOL m_bImageTried = FALSE;
};
