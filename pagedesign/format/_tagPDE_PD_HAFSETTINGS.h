#pragma once

// The settings of a header/footer (and of a Bates number): six texts that
// may hold date and page-number macros, their font and colour, the margins
// that place them, appearance flags, the formats last chosen and the page
// range; stored as a "HeaderFooterSettings" document.

#include <map>
#include <string>

#include "engine/graphics/CFX_Matrix.h"
#include "pagedesign/format/PageDesignFormats.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"

class CXML_Element;

class _tagPDE_PD_HAFSETTINGS : public _tagPDE_PD_SETTINGS {
 public:
  explicit _tagPDE_PD_HAFSETTINGS(IPDE_PD_FormatServices* pServices = nullptr);

  void WriteXml(CFX_ByteString& out, IPDE_PD_FormatServices* pServices) override;
  void Reset(IPDE_PD_FormatServices* pServices) override;
  BOOL ReadXml(const BYTE* data, size_t size, IPDE_PD_FormatServices* pServices) override;
  BOOL Equals(const _tagPDE_PD_SETTINGS& other) const override;
  // All six texts are empty.
  BOOL IsEmpty() const override;
  void CopyFrom(const _tagPDE_PD_SETTINGS& other) override;
  std::unique_ptr<_tagPDE_PD_SETTINGS> Clone() const override;

  // Slots 0 header left, 1 header centre, 2 header right, 3 footer left,
  // 4 footer centre, 5 footer right.
  const CFX_WideString& GetSlotText(int slot) const;

  // A text with macros as mixed content: date and page-number macros become
  // their elements, everything else escaped text.
  CFX_ByteString TextToXmlContent(const CFX_WideString& text) const;
  // Mixed content back into a text with macros.
  static CFX_WideString XmlContentToText(const CXML_Element* element);

  // Where the text box (top edge at 0, extending down) of a slot goes on
  // the page, turned with the page's /Rotate.
  void GetSlotMatrix(CFX_Matrix& matrix, const CFX_FloatRect& textBox, const CPDF_Page* pPage,
                     int slot) const;
  // Scales the page content (parsed here) into the band between the margins.
  void GetShrinkMatrix(CFX_Matrix& matrix, CPDF_Page* pPage) const;

  // Bates state, changed only by expansion outside preview. The counter of
  // a series, made on first use; the series becomes the kept one.
  _tagPDE_PD_BATESCOUNTER& BatesCounter(const _tagPDE_PD_BATESNUMBER& number);
  // Start plus the first or last offset of the kept series; -1 when it has
  // no counter.
  int64_t GetBatesFirstNumber() const;
  int64_t GetBatesLastNumber() const;
  // Continues the other record's series: its kept number, and per series a
  // counter starting after its last used number.
  void CopyBatesState(const _tagPDE_PD_HAFSETTINGS& other);
  const _tagPDE_PD_BATESNUMBER& GetKeptBatesNumber() const { return m_BatesNumber; }

  CFX_WideString m_FontName;
  float m_FontSize = 9.0f;
  int m_Underline = 0;
  int m_Embed = 0;
  float m_TopMargin = 36.0f;
  float m_LeftMargin = 72.0f;
  float m_BottomMargin = 36.0f;
  float m_RightMargin = 72.0f;
  DWORD m_Color = 0;  // 0x00BBGGRR
  int m_Shrink = 0;
  int m_FixedPrint = 0;
  int m_PageNumberOffset = 0;
  int m_PageNumberFormat = 0;  // -1 when not one of the formats
  int m_DateFormat = 0;        // -1 when not one of the formats
  CFX_WideString m_HeaderLeft;
  CFX_WideString m_HeaderRight;
  CFX_WideString m_HeaderCenter;
  CFX_WideString m_FooterLeft;
  CFX_WideString m_FooterRight;
  CFX_WideString m_FooterCenter;

 private:
  const _tagPDE_PD_BATESCOUNTER* KeptCounter() const;

  // Keys are the series' macros in UTF-8, so distinct prefixes never share.
  std::map<std::string, _tagPDE_PD_BATESCOUNTER> m_BatesCounters;
  _tagPDE_PD_BATESNUMBER m_BatesNumber;
};
