#pragma once

// The date and page-number formats of header and footer texts: their names
// (what a text holds between "<<" and ">>"), their forms inside a settings
// document, and the texts they produce. No state; made on the spot.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CXML_Element;

struct PDE_DATE {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

class PageDesignFormats {
 public:
  static constexpr int kDateFormatCount = 21;
  static constexpr int kPageFormatCount = 6;  // the last is the Bates number

  // The name for 0..20; FALSE for another index.
  BOOL GetDateFormatName(int index, CFX_WideString* name) const;
  // The name for 0..5; another index gives the name of 0.
  void GetPageFormatName(int index, CFX_WideString* name) const;
  // Exact, case-sensitive; -1 for any other name.
  int GetDateFormatIndex(const CFX_WideString& name) const;
  // Without case; "Bates Numbering" stands for "Bates Number"; -1 else.
  int GetPageFormatIndex(const CFX_WideString& name) const;

  // The date text of a format (0..20); FALSE for another index.
  BOOL FormatDate(int index, const PDE_DATE& date, CFX_WideString* text) const;
  // "1" becomes the page number and "n" the total (0..4); FALSE otherwise.
  BOOL FormatPageNumberText(int index, int page, int total, CFX_WideString* text) const;

  // Forms inside a settings document. Dates: FALSE for another index. Page
  // numbers: an index outside 0..4 is taken as 0; "%d" is the offset.
  BOOL DateFormatToXml(int index, CFX_ByteString* xml) const;
  void PageFormatToXml(int index, int offset, CFX_ByteString* xml) const;
  // The format name a "Date" or "Page" element stands for.
  BOOL DateXmlToFormatName(const CXML_Element* element, CFX_WideString* name) const;
  void PageXmlToFormatName(const CXML_Element* element, CFX_WideString* name) const;
};
