#include "pagedesign/format/PageDesignFormats.h"

#include <string>

#include "engine/core/CXML_Element.h"

namespace {

struct DateFormat {
  const char16_t* name;
  const char* xml;
};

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

constexpr const char16_t* kPageFormatNames[PageDesignFormats::kPageFormatCount] = {
    u"1", u"1 of n", u"1/n", u"Page 1", u"Page 1 of n", u"Bates Number"};

constexpr const char* kPageFormatXml[5] = {
    "<Page offset=\"%d\"><PageIndex format=\"1\" /></Page>",
    "<Page offset=\"%d\"><PageIndex format=\"1\" />of<PageTotalNum format=\"n\"/></Page>",
    "<Page offset=\"%d\"><PageIndex format=\"1\" />/<PageTotalNum format=\"n\"/></Page>",
    "<Page offset=\"%d\">Page<PageIndex format=\"1\" /></Page>",
    "<Page offset=\"%d\">Page<PageIndex format=\"1\" />of<PageTotalNum format=\"n\"/></Page>",
};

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
  if (name) *name = kDateFormats[index].name;
  return TRUE;
}

void PageDesignFormats::GetPageFormatName(int index, CFX_WideString* name) const {
  if (index < 0 || index >= kPageFormatCount) index = 0;
  if (name) *name = kPageFormatNames[index];
}

int PageDesignFormats::GetDateFormatIndex(const CFX_WideString& name) const {
  if (name.IsEmpty()) return -1;
  for (int i = 0; i < kDateFormatCount; ++i) {
    if (name == kDateFormats[i].name) return i;
  }
  return -1;
}

int PageDesignFormats::GetPageFormatIndex(const CFX_WideString& name) const {
  for (int i = 0; i < kPageFormatCount; ++i) {
    if (name.EqualNoCase(kPageFormatNames[i])) return i;
  }
  return name.EqualNoCase(u"Bates Numbering") ? 5 : -1;
}

BOOL PageDesignFormats::FormatDate(int index, const PDE_DATE& date, CFX_WideString* text) const {
  if (index < 0 || index >= kDateFormatCount || !text) return FALSE;
  const std::u16string name = kDateFormats[index].name;
  CFX_WideString out;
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
  if (index < 0 || index > 4 || !text) return FALSE;
  CFX_WideString out;
  for (const char16_t* p = kPageFormatNames[index]; *p; ++p) {
    if (*p == u'1')
      out += CFX_WideString::FormatInteger(page);
    else if (*p == u'n')
      out += CFX_WideString::FormatInteger(total);
    else
      out += static_cast<FX_WCHAR>(*p);
  }
  *text = out;
  return TRUE;
}

BOOL PageDesignFormats::DateFormatToXml(int index, CFX_ByteString* xml) const {
  if (index < 0 || index >= kDateFormatCount) return FALSE;
  if (xml) *xml = kDateFormats[index].xml;
  return TRUE;
}

void PageDesignFormats::PageFormatToXml(int index, int offset, CFX_ByteString* xml) const {
  if (index < 0 || index > 4) index = 0;
  if (xml) xml->Format(kPageFormatXml[index], offset);
}

BOOL PageDesignFormats::DateXmlToFormatName(const CXML_Element* element,
                                            CFX_WideString* name) const {
  if (!element || element->GetTagName() != "Date" || element->CountChildren() == 0) return FALSE;
  CFX_WideString out;
  for (DWORD i = 0; i < element->CountChildren(); ++i) {
    if (element->GetChildType(i) == CXML_Element::Content) {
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
    if (out.EqualNoCase(kPageFormatNames[i])) out = kPageFormatNames[i];
  }
  if (out.EqualNoCase(u"Bates Numbering")) out = u"Bates Number";
  if (name) *name = out;
}
