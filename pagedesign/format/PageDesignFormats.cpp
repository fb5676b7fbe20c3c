/*
 * Translates date, page-number and Bates formats between display names, XML fragments and finished
 * text. A format's index is its row in the tables here and links the three forms.
 * ExpandHeaderFooterText drives the text side: it cuts out each macro, tries it as a date, then as
 * a page format, then as a Bates number, and leaves it as written if none gives a value. The
 * page-format names in use are shared by the whole program, while Bates counters live in the
 * settings record passed in.
 */
#include "pagedesign/format/PageDesignFormats.h"

#include <limits>
#include <string>

#include "engine/core/CXML_Element.h"
#include "pagedesign/format/_tagPDE_PD_HAFSETTINGS.h"
#include "pagedesign/format/page_design_utils.h"
#include "platform/sysinfo/local_time.h"

namespace {

// The name is both what the user picks and the pattern that FormatDate reads letter by letter. The
// XML has to rebuild the same name in DateXmlToFormatName, so the two must be changed together.
struct DateFormat {
  const char16_t* name;
  const char* xml;
};

// Parts that a format does not show are present with format 0, which reads back as nothing: the
// first row gives "m", "/", "d" and an empty year, thus "m/d".
constexpr DateFormat kDateFormats[PageDesignFormats::kDateFormatCount] = {
    {u"m/d", "<Date><Month format=\"1\" />/<Day format=\"1\" /><Year format=\"0\" /></Date>"},
    {u"m/d/yy", "<Date><Month format=\"1\" />/<Day format=\"1\" />/<Year format=\"2\" /></Date>"},
    {u"m/d/yyyy", "<Date><Month format=\"1\" />/<Day format=\"1\" />/<Year format=\"4\" /></Date>"},
    {u"mm/dd/yy", "<Date><Month format=\"2\" />/<Day format=\"2\" />/<Year format=\"2\" /></Date>"},
    {u"mm/dd/yyyy", "<Date><Month format=\"2\" />/<Day format=\"2\" />/<Year format=\"4\" /></Date>"},
    {u"d/m/yy", "<Date><Day format=\"1\" />/<Month format=\"1\" />/<Year format=\"2\" /></Date>"},
    {u"d/m/yyyy", "<Date><Day format=\"1\" />/<Month format=\"1\" />/<Year format=\"4\" /></Date>"},
    {u"dd/mm/yy", "<Date><Day format=\"2\" />/<Month format=\"2\" />/<Year format=\"2\" /></Date>"},
    {u"dd/mm/yyyy", "<Date><Day format=\"2\" />/<Month format=\"2\" />/<Year format=\"4\" /></Date>"},
    {u"mm/yy", "<Date><Month format=\"2\" />/<Year format=\"2\" /><Day format=\"0\" /></Date>"},
    {u"mm/yyyy", "<Date><Month format=\"2\" />/<Year format=\"4\" /><Day format=\"0\" /></Date>"},
    {u"m.d.yy", "<Date><Month format=\"1\" />.<Day format=\"1\" />.<Year format=\"2\" /></Date>"},
    {u"m.d.yyyy", "<Date><Month format=\"1\" />.<Day format=\"1\" />.<Year format=\"4\" /></Date>"},
    {u"mm.dd.yy", "<Date><Month format=\"2\" />.<Day format=\"2\" />.<Year format=\"2\" /></Date>"},
    {u"mm.dd.yyyy", "<Date><Month format=\"2\" />.<Day format=\"2\" />.<Year format=\"4\" /></Date>"},
    {u"mm.yy", "<Date><Month format=\"2\" />.<Year format=\"2\" /><Day format=\"0\" /></Date>"},
    {u"d.m.yyyy", "<Date><Day format=\"1\" />.<Month format=\"1\" />.<Year format=\"4\" /></Date>"},
    {u"dd.mm.yy", "<Date><Day format=\"2\" />.<Month format=\"2\" />.<Year format=\"2\" /></Date>"},
    {u"dd.mm.yyyy", "<Date><Day format=\"2\" />.<Month format=\"2\" />.<Year format=\"4\" /></Date>"},
    {u"yy-mm-dd", "<Date><Year format=\"2\" />-<Month format=\"2\" />-<Day format=\"2\" /></Date>"},
    {u"yyyy-mm-dd", "<Date><Year format=\"4\" />-<Month format=\"2\" />-<Day format=\"2\" /></Date>"},
};

// The first five names also serve as patterns: FormatPageNumberText puts the page for '1' and the
// total for 'n', so neither character can be used in them as plain text.
constexpr const char16_t* kBuiltInPageFormatNames[PageDesignFormats::kPageFormatCount] = {
    u"1", u"1 of n", u"1/n", u"Page 1", u"Page 1 of n", u"Bates Number"};

// The names in use: the built-in ones until the format dialog gives the
// interface language's (they then stay for the program run).
CFX_WideString* PageFormatNames() {
  // Built once, on the first call, and shared by all PageDesignFormats objects: a name set through
  // one of them is seen by the others.
  static CFX_WideString names[PageDesignFormats::kPageFormatCount] = {
      kBuiltInPageFormatNames[0], kBuiltInPageFormatNames[1], kBuiltInPageFormatNames[2],
      kBuiltInPageFormatNames[3], kBuiltInPageFormatNames[4], kBuiltInPageFormatNames[5]};
  return names;
}

// The %d takes the page offset. The words stand without spaces here, and PageXmlToFormatName puts
// the spaces back. Bates numbers have no row.
constexpr const char* kPageFormatXml[5] = {
    "<Page offset=\"%d\"><PageIndex format=\"1\" /></Page>",
    "<Page offset=\"%d\"><PageIndex format=\"1\" />of<PageTotalNum format=\"n\"/></Page>",
    "<Page offset=\"%d\"><PageIndex format=\"1\" />/<PageTotalNum format=\"n\"/></Page>",
    "<Page offset=\"%d\">Page<PageIndex format=\"1\" /></Page>",
    "<Page offset=\"%d\">Page<PageIndex format=\"1\" />of<PageTotalNum format=\"n\"/></Page>",
};

// Only widths 2 and 4 pad with zeros: 7 becomes "07" or "0007", and with another width it stays
// "7".
CFX_WideString Number(int value, int digits) {
  CFX_WideString text;
  if (digits == 2)
    text.Format(u"%02d", value);
  else if (digits == 4)
    text.Format(u"%04d", value);
  else
    text.Format(u"%d", value);
  return text;
}

int FormatAttribute(const CXML_Element* element) {
  int value = 0;
  element->GetAttrInteger("format", value);
  return value;
}

}  // namespace

BOOL PageDesignFormats::GetDateFormatName(int index, CFX_WideString* name) const {
  if (index < 0 || index >= kDateFormatCount) return FALSE;
  // A null name makes this a plain test of the index.
  if (name) *name = kDateFormats[index].name;
  return TRUE;
}

void PageDesignFormats::SetPageFormatName(int index, const CFX_WideString& name) {
  if (index >= 0 && index < kPageFormatCount) PageFormatNames()[index] = name;
}

void PageDesignFormats::GetPageFormatName(int index, CFX_WideString* name) const {
  // Unlike a date index, a bad index here falls back to the first format, so the caller always
  // gets a name.
  if (index < 0 || index >= kPageFormatCount) index = 0;
  if (name) *name = PageFormatNames()[index];
}

int PageDesignFormats::GetDateFormatIndex(const CFX_WideString& name) const {
  if (name.IsEmpty()) return -1;
  for (int i = 0; i < kDateFormatCount; ++i) {
    // Dates must match in case, so "M/D" is not a date format; page formats are compared without
    // regard to case.
    if (name == kDateFormats[i].name) return i;
  }
  return -1;
}

int PageDesignFormats::GetPageFormatIndex(const CFX_WideString& name) const {
  for (int i = 0; i < kPageFormatCount; ++i) {
    // The comparison uses the names in use, so the result follows earlier SetPageFormatName calls.
    if (name.EqualNoCase(PageFormatNames()[i])) return i;
  }
  return name.EqualNoCase(u"Bates Numbering") ? 5 : -1;
}

BOOL PageDesignFormats::FormatDate(int index, const PDE_DATE& date, CFX_WideString* text) const {
  if (index < 0 || index >= kDateFormatCount || !text) return FALSE;
  const std::u16string name = kDateFormats[index].name;
  CFX_WideString out;
  // Each pass takes a run of equal characters and writes one field for it. For 5 March 2024,
  // "mm/dd/yy" gives "03/05/24" and "d.m.yyyy" gives "5.3.2024"; characters other than m, d and y
  // are copied.
  for (size_t i = 0; i < name.size();) {
    size_t run = 1;
    while (i + run < name.size() && name[i + run] == name[i]) ++run;
    switch (name[i]) {
      case u'm': out += Number(date.month, run == 2 ? 2 : 1); break;
      case u'd': out += Number(date.day, run == 2 ? 2 : 1); break;
      case u'y': out += run == 2 ? Number(date.year % 100, 2) : Number(date.year, 4); break;
      default: out += CFX_WideString(std::u16string(run, name[i])); break;
    }
    i += run;
  }
  *text = out;
  return TRUE;
}

BOOL PageDesignFormats::FormatPageNumberText(int index, int page, int total,
                                             CFX_WideString* text) const {
  // The casts choose the 64-bit overload; with plain ints this function would call itself without
  // end.
  return FormatPageNumberText(index, static_cast<int64_t>(page), static_cast<int64_t>(total), text);
}

BOOL PageDesignFormats::FormatPageNumberText(int index, int64_t page, int64_t total,
                                             CFX_WideString* text) const {
  if (index < 0 || index > 4 || !text) return FALSE;
  CFX_WideString out;
  // The pattern is the built-in name, not the one in use, so the wording stays the same in each
  // interface language. Index 4 with page 3 of 10 gives "Page 3 of 10". Index 5 is refused above,
  // as Bates numbers are made elsewhere.
  for (const char16_t* p = kBuiltInPageFormatNames[index]; *p; ++p) {
    if (*p == u'1')
      out += FormatPaddedNumber(page, 0);
    else if (*p == u'n')
      out += FormatPaddedNumber(total, 0);
    else
      out += static_cast<FX_WCHAR>(*p);
  }
  *text = out;
  return TRUE;
}

BOOL PageDesignFormats::IsAllDigits(const CFX_WideString& text) {
  // An empty text passes. ParseBatesMacro depends on this: an empty digits or start field is
  // accepted and read as 0.
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text.GetAt(i) < u'0' || text.GetAt(i) > u'9') return FALSE;
  }
  return TRUE;
}

namespace {

// A field of digits as a number no larger than `limit`; FALSE beyond it.
bool DigitsValue(const CFX_WideString& field, int64_t limit, int64_t* value) {
  int64_t result = 0;
  for (int i = 0; i < field.GetLength(); ++i) {
    const int digit = field.GetAt(i) - u'0';
    // Tests before multiplying, so the result cannot overflow. With a limit of 25, "26" fails at
    // the 6 because 2 > (25 - 6) / 10 = 1, while "25" passes because 2 is not above (25 - 5) / 10
    // = 2. The characters must already be known to be digits.
    if (result > (limit - digit) / 10) return false;
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

}  // namespace

// Reads "Bates Number#digits#start", optionally followed by "#prefix" and "#suffix". "Bates
// Number#6#100#AB#CD" gives 6 digits, start 100, prefix "AB" and suffix "CD". A null record only
// checks the form. Fields are stored as they are read, so after FALSE the record may be partly
// filled and should not be used.
BOOL PageDesignFormats::ParseBatesMacro(const CFX_WideString& name,
                                        _tagPDE_PD_BATESNUMBER* record) {
  if (name.GetLength() < 13 || name.Left(12) != u"Bates Number" || name.GetAt(12) != u'#')
    return FALSE;
  const int digitsEnd = name.Find(u'#', 13);
  // The '#' after the digits is required, even when the start field behind it is empty.
  if (digitsEnd < 0) return FALSE;
  const CFX_WideString digitsField = name.Mid(13, digitsEnd - 13);
  int64_t digits = 0;
  if (!IsAllDigits(digitsField) || !DigitsValue(digitsField, kMaxBatesDigits, &digits))
    return FALSE;
  if (record) record->digits = static_cast<int>(digits);
  const int startEnd = name.Find(u'#', digitsEnd + 1);
  const CFX_WideString startField =
      startEnd < 0 ? name.Mid(digitsEnd + 1) : name.Mid(digitsEnd + 1, startEnd - digitsEnd - 1);
  int64_t start = 0;
  if (!IsAllDigits(startField) ||
      !DigitsValue(startField, std::numeric_limits<int64_t>::max(), &start))
    return FALSE;
  if (record) record->start = start;
  if (startEnd >= 0) {
    const int prefixEnd = name.Find(u'#', startEnd + 1);
    if (prefixEnd >= 0) {
      if (record) record->prefix = name.Mid(startEnd + 1, prefixEnd - startEnd - 1);
      if (record) record->suffix = name.Mid(prefixEnd + 1);
      // A further '#' would belong to the suffix, which cannot contain one, so the whole macro is
      // refused.
      if (name.Find(u'#', prefixEnd + 1) >= 0) return FALSE;
    } else if (record) {
      // Without a closing '#' the rest is the prefix, and the suffix keeps the value the record
      // had.
      record->prefix = name.Mid(startEnd + 1);
    }
  }
  return TRUE;
}

BOOL PageDesignFormats::FormatBatesNumber(const _tagPDE_PD_BATESNUMBER& record, int64_t counter,
                                          CFX_WideString* text) {
  int64_t value = 0;
  // A sum beyond 64 bits fails and leaves the text untouched, rather than wrapping to a wrong
  // number.
  if (__builtin_add_overflow(record.start, counter, &value) || !text) return FALSE;
  const int digits = record.digits > kMaxBatesDigits ? kMaxBatesDigits : record.digits;
  *text = record.prefix + FormatPaddedNumber(value, digits) + record.suffix;
  return TRUE;
}

CFX_WideString PageDesignFormats::BuildBatesMacro(const _tagPDE_PD_BATESNUMBER& record) {
  CFX_WideString macro = u"<<Bates Number#";
  macro += FormatPaddedNumber(record.digits, 0);
  macro += u"#";
  macro += FormatPaddedNumber(record.start, 0);
  macro += u"#";
  macro += record.prefix;
  macro += u"#";
  macro += record.suffix;
  int length = macro.GetLength();
  // Drops the separators of empty trailing fields: 6 digits, start 1 and no prefix or suffix give
  // "<<Bates Number#6#1>>". A '>' at the end goes too, because with the added ">>" the expansion
  // would find its closing mark one character early and leave a stray '>'. A suffix ending in '#'
  // or '>' therefore loses those characters.
  while (length > 0 && (macro.GetAt(length - 1) == u'#' || macro.GetAt(length - 1) == u'>'))
    --length;
  return macro.Left(length) + u">>";
}

CFX_ByteString PageDesignFormats::BuildBatesKey(const _tagPDE_PD_BATESNUMBER& record) {
  // Records that give the same macro share a key, including those that differ only in trailing
  // characters the macro drops.
  return BuildBatesMacro(record).UTF8Encode();
}

CFX_WideString PageDesignFormats::ExpandHeaderFooterText(_tagPDE_PD_HAFSETTINGS* record,
                                                         const CFX_WideString& text,
                                                         int pageIndex, int pageCount,
                                                         BOOL preview) const {
  // The clock is read once per call, so the date macros of one text agree even around midnight.
  const platform::SystemTime now = platform::GetLocalTime();
  return ExpandHeaderFooterText(record, text, pageIndex, pageCount, preview,
                                PDE_DATE{now.wYear, now.wMonth, now.wDay});
}

CFX_WideString PageDesignFormats::ExpandHeaderFooterText(_tagPDE_PD_HAFSETTINGS* record,
                                                         const CFX_WideString& text,
                                                         int pageIndex, int pageCount,
                                                         BOOL preview,
                                                         const PDE_DATE& today) const {
  CFX_WideString result;
  int pos = 0;
  const int length = text.GetLength();
  for (;;) {
    int s = text.Find(u"<<", pos);
    if (s < 0) {
      result += text.Mid(pos);
      break;
    }
    result += text.Mid(pos, s - pos);
    const int e = text.Find(u">>", s + 2);
    // An opening "<<" that is never closed is ordinary text, and so is the rest after it.
    if (e < 0) {
      result += text.Mid(s);
      break;
    }
    // A "<<" before the closing ">>" opens a nested macro: the outer "<<"
    // and the text up to the inner one stay as written, and the innermost
    // one is expanded (in a loop, so deep nesting costs no stack).
    for (int inner = text.Find(u"<<", s + 2); inner >= 0 && inner < e;
         inner = text.Find(u"<<", s + 2)) {
      result += text.Mid(s, inner - s);
      s = inner;
    }
    // For "<<1/n>>" at the start, s is 0 and e is 5, so three characters from position 2 are
    // taken: "1/n".
    const CFX_WideString name = text.Mid(s + 2, e - s - 2);
    CFX_WideString value;
    if (!name.IsEmpty()) {
      _tagPDE_PD_BATESNUMBER bates;
      const int date = GetDateFormatIndex(name);
      const int page = date < 0 ? GetPageFormatIndex(name) : -1;
      if (date >= 0) {
        FormatDate(date, today, &value);
      } else if (!record) {
        // Page and Bates numbers need the record's range and counters.
      } else if (page >= 0) {
        const int start = record->m_PageRange.start;
        // The first page of the range gets offset + 1. With offset 10 and range start 2, base is
        // 8, so page index 2 shows 11; with 20 pages in all the total is 28, the number that the
        // last page shows. The sum is 64-bit so that large offsets do not overflow.
        const int64_t base =
            static_cast<int64_t>(record->m_PageNumberOffset) - (start < 0 ? 0 : start);
        FormatPageNumberText(page, base + pageIndex + 1, base + pageCount, &value);
      } else if (ParseBatesMacro(name, &bates)) {
        int64_t n = record->m_PageRange.Ordinal(pageIndex);
        // A preview numbers from the page's place in the range alone. A real run adds the
        // counter's first value and stores the number reached in the record, so it changes the
        // record and repeated calls are not free of effect.
        if (!preview) {
          _tagPDE_PD_BATESCOUNTER& counter = record->BatesCounter(bates);
          n += counter.first;
          counter.last = n;
        }
        FormatBatesNumber(bates, n, &value);
      }
    }
    // Unknown names, an empty "<<>>", a missing record and an overflowing Bates number all end
    // here, with the macro kept as written.
    if (value.IsEmpty()) value = text.Mid(s, e + 2 - s);
    result += value;
    // Reading goes on behind the macro in the source text, so an inserted value that itself
    // contains "<<" is not expanded again.
    pos = e + 2;
    if (pos >= length) break;
  }
  return result;
}

BOOL PageDesignFormats::DateFormatToXml(int index, CFX_ByteString* xml) const {
  if (index < 0 || index >= kDateFormatCount) return FALSE;
  if (xml) *xml = kDateFormats[index].xml;
  return TRUE;
}

void PageDesignFormats::PageFormatToXml(int index, int offset, CFX_ByteString* xml) const {
  // The Bates index 5 has no fragment and, like any bad index, is written as the plain page
  // number.
  if (index < 0 || index > 4) index = 0;
  if (xml) xml->Format(kPageFormatXml[index], offset);
}

BOOL PageDesignFormats::DateXmlToFormatName(const CXML_Element* element,
                                            CFX_WideString* name) const {
  // TRUE tells only that this is a "Date" element with children. The name built may still be one
  // that GetDateFormatIndex does not know.
  if (!element || element->GetTagName() != "Date" || element->CountChildren() == 0) return FALSE;
  CFX_WideString out;
  for (DWORD i = 0; i < element->CountChildren(); ++i) {
    if (element->GetChildType(i) == CXML_Element::Content) {
      // Text between the parts is the separator and is copied as it stands.
      out += element->GetContent(i);
      continue;
    }
    const CXML_Element* child = element->GetElement(i);
    if (!child) continue;
    const CFX_ByteString tag = child->GetTagName();
    const int format = FormatAttribute(child);
    if (tag == "Year")
      out += format == 2 ? u"yy" : format == 4 ? u"yyyy" : u"";
    else if (tag == "Month")
      out += format == 1 ? u"m" : format == 2 ? u"mm" : u"";
    else if (tag == "Day")
      out += format == 1 ? u"d" : format == 2 ? u"dd" : u"";
  }
  if (name) *name = out;
  return TRUE;
}

void PageDesignFormats::PageXmlToFormatName(const CXML_Element* element,
                                            CFX_WideString* name) const {
  // Rebuilds the built-in name from the fragment: "Page", format "1", "of" and format "n" become
  // "Page 1 of n". A null element gives an empty name.
  CFX_WideString out;
  for (DWORD i = 0; element && i < element->CountChildren(); ++i) {
    if (element->GetChildType(i) == CXML_Element::Content) {
      const CFX_WideString content = element->GetContent(i);
      if (content.EqualNoCase(u"Page"))
        out += u"Page ";
      else if (content.EqualNoCase(u"of"))
        out += u" of ";
      else
        out += content;
      continue;
    }
    const CXML_Element* child = element->GetElement(i);
    if (!child) continue;
    const CFX_ByteString tag = child->GetTagName();
    if (tag == "PageIndex" || tag == "PageTotalNum") out += child->GetAttrValue("format");
  }
  for (int i = 0; i < 5; ++i) {
    // The built-in name is exchanged for the one in use, since that is what GetPageFormatIndex
    // compares with.
    if (out.EqualNoCase(kBuiltInPageFormatNames[i])) out = PageFormatNames()[i];
  }
  // The alternative spelling, which GetPageFormatIndex also accepts, is brought to the built-in
  // one.
  if (out.EqualNoCase(u"Bates Numbering")) out = u"Bates Number";
  if (name) *name = out;
}
