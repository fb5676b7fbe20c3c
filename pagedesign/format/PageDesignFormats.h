#pragma once

// The date and page-number formats of header and footer texts: their names
// (what a text holds between "<<" and ">>"), their forms inside a settings
// document, and the texts they produce. No state; made on the spot.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

#include <cstdint>

class CXML_Element;
class _tagPDE_PD_HAFSETTINGS;

struct PDE_DATE {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

// A Bates macro's fields: minimum width, start number, prefix, suffix.
struct _tagPDE_PD_BATESNUMBER {
  int digits = 0;
  int64_t start = 0;
  CFX_WideString prefix;
  CFX_WideString suffix;

  bool operator==(const _tagPDE_PD_BATESNUMBER& o) const {
    return digits == o.digits && start == o.start && prefix == o.prefix && suffix == o.suffix;
  }
};

// The running state of one Bates series: `first` is added to every number,
// `last` is the last offset used.
struct _tagPDE_PD_BATESCOUNTER {
  int64_t first = 0;
  int64_t last = -1;
};

class PageDesignFormats {
 public:
  static constexpr int kDateFormatCount = 21;
  static constexpr int kPageFormatCount = 6;  // the last is the Bates number

  // The name for 0..20; FALSE for another index.
  BOOL GetDateFormatName(int index, CFX_WideString* name) const;
  // The name for 0..5; another index gives the name of 0.
  void GetPageFormatName(int index, CFX_WideString* name) const;
  // Renames a page-number format for the rest of the program run (the
  // interface language's names, set by the format dialog).
  static void SetPageFormatName(int index, const CFX_WideString& name);
  // Exact, case-sensitive; -1 for any other name.
  int GetDateFormatIndex(const CFX_WideString& name) const;
  // Without case; "Bates Numbering" stands for "Bates Number"; -1 else.
  int GetPageFormatIndex(const CFX_WideString& name) const;

  // The date text of a format (0..20); FALSE for another index.
  BOOL FormatDate(int index, const PDE_DATE& date, CFX_WideString* text) const;
  // "1" becomes the page number and "n" the total (0..4); FALSE otherwise.
  BOOL FormatPageNumberText(int index, int page, int total, CFX_WideString* text) const;

  // The same with 64-bit numbers.
  BOOL FormatPageNumberText(int index, int64_t page, int64_t total, CFX_WideString* text) const;

  // Widest Bates number a macro may ask for.
  static constexpr int kMaxBatesDigits = 64;
  // "Bates Number#digits#start[#prefix[#suffix]]". FALSE for another name,
  // for fields that are not all digits and for fields too large to hold
  // (digits above 64, a start beyond 64 bits); fields already read stay set.
  static BOOL ParseBatesMacro(const CFX_WideString& name, _tagPDE_PD_BATESNUMBER* record);
  // prefix + (start + counter, zero-padded to digits) + suffix; FALSE when
  // the sum leaves 64 bits.
  static BOOL FormatBatesNumber(const _tagPDE_PD_BATESNUMBER& record, int64_t counter,
                                CFX_WideString* text);
  // "<<Bates Number#d#s#prefix#suffix>>" with trailing '#' and '>' of the
  // fields removed.
  static CFX_WideString BuildBatesMacro(const _tagPDE_PD_BATESNUMBER& record);
  // The key a Bates series is counted under (the macro in UTF-8).
  static CFX_ByteString BuildBatesKey(const _tagPDE_PD_BATESNUMBER& record);
  // Every character a decimal digit; TRUE for the empty text.
  static BOOL IsAllDigits(const CFX_WideString& text);

  // The text with its date, page-number and Bates macros replaced for the
  // page; other macros stay as written. Outside preview Bates counters of
  // the record are created and advanced. The first form takes today's local
  // date.
  CFX_WideString ExpandHeaderFooterText(_tagPDE_PD_HAFSETTINGS* record,
                                        const CFX_WideString& text, int pageIndex,
                                        int pageCount, BOOL preview) const;
  CFX_WideString ExpandHeaderFooterText(_tagPDE_PD_HAFSETTINGS* record,
                                        const CFX_WideString& text, int pageIndex, int pageCount,
                                        BOOL preview, const PDE_DATE& today) const;

  // Forms inside a settings document. Dates: FALSE for another index. Page
  // numbers: an index outside 0..4 is taken as 0; "%d" is the offset.
  BOOL DateFormatToXml(int index, CFX_ByteString* xml) const;
  void PageFormatToXml(int index, int offset, CFX_ByteString* xml) const;
  // The format name a "Date" or "Page" element stands for.
  BOOL DateXmlToFormatName(const CXML_Element* element, CFX_WideString* name) const;
  void PageXmlToFormatName(const CXML_Element* element, CFX_WideString* name) const;
};
