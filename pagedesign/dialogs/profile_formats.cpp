/*
 * Turns background, watermark and header/footer profiles into XML text and back. Each writer lists
 * its attributes on a PDE_ProfileElement; each reader first checks the root tag, then resets the
 * struct to its defaults and fills it attribute by attribute, so an attribute name must be spelled
 * alike on both sides. The two image kinds share the Read helpers for the fields of
 * PDE_ImageProfile. FillImageProfile and TakeProfilePlacement carry those fields between a profile
 * and the dialog's settings. Nothing is kept between calls.
 */
#include "pagedesign/dialogs/profile_formats.h"

#include <algorithm>

#include "pagedesign/dialogs/CPDE_PDNumberEdit.h"
#include "pagedesign/dialogs/profile_files.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"

namespace {

constexpr double kRotationLimit = 100000;
constexpr double kPositionLimit = 100000;

// A unit outside the list becomes 1, the default of PDE_ImageProfile: 7 reads as 1, while 10 stays
// 10.
int KnownUnit(int unit) {
  for (int known : {0, 1, 2, 3, 4, 10})
    if (unit == known) return unit;
  return 1;
}

// Alignments run 0..2; -1 or 3 falls back to 1, the struct's default.
int KnownAlign(int align) { return align >= 0 && align <= 2 ? align : 1; }

// passwordFirst changes only the order of the last two attributes: a watermark has the password
// before the page, a background after it. Both are written for a PDF source (2) only. The password
// passes through PDE_ProtectProfilePassword, which ReadSource reverses, so the two calls must
// change together.
void WriteSource(PDE_ProfileElement& e, const PDE_ImageProfile& p, bool passwordFirst) {
  e.Text("strFileName", p.fileName).Int("SourcenType", p.sourceType);
  if (p.sourceType != 2) return;
  if (passwordFirst)
    e.Text("strPassword", PDE_ProtectProfilePassword(p.password)).Int("nPage", p.page);
  else
    e.Int("nPage", p.page).Text("strPassword", PDE_ProtectProfilePassword(p.password));
}

// The shared values of an element that holds them, each held to its control.
void ReadSource(const PDE_ProfileValues& v, PDE_ImageProfile* p) {
  p->nType = v.Int("nType") == 3 ? 3 : 0;  // an unknown kind is the colour or text kind
  p->fileName = v.Text("strFileName");
  const int type = v.Int("SourcenType");
  // A kind other than 1 or 2 counts as no source: both 0 and 5 read as -1.
  p->sourceType = type == 1 || type == 2 ? type : -1;
  // The page counts from 0. The upper bound leaves room to add 1 for display without overflowing
  // an int.
  p->page = v.Int("nPage", 0, 1 << 30);
  p->password = PDE_UnprotectProfilePassword(v.Text("strPassword"));
}

void ReadAppearance(const PDE_ProfileValues& v, PDE_ImageProfile* p) {
  p->rotation = v.Number("Rotation", -kRotationLimit, kRotationLimit);
  p->opacity = v.Number("Opacity", 0, 100);
  // A relative scale starts at 1 percent, whereas the absolute scale read by the callers may be 0.
  p->relativeScale = v.Number("RelativeScale", 1, 100);
  // Flags are reduced to 0 or 1, so a stored 5 reads as 1.
  p->relative = v.Int("bRelativeSacle") ? 1 : 0;
  p->onScreen = v.Int("bOnScreen") ? 1 : 0;
  p->onPrint = v.Int("bOnPrint") ? 1 : 0;
}

void ReadPosition(const PDE_ProfileValues& v, PDE_ImageProfile* p) {
  p->unit = KnownUnit(v.Int("nUnit"));
  p->horizAlign = KnownAlign(v.Int("nHorizAlign"));
  p->vertAlign = KnownAlign(v.Int("nVertAlign"));
  p->horizValue = v.Number("fHorizValue", -kPositionLimit, kPositionLimit);
  p->vertValue = v.Number("fVertValue", -kPositionLimit, kPositionLimit);
}

// -1 is inside each range because it is the struct's default for all four fields; a lower bound of
// 0 would lose it.
void ReadRange(const PDE_ProfileValues& v, PDE_ImageProfile* p) {
  p->even = v.Int("bEven", -1, 1);
  p->odd = v.Int("bOdd", -1, 1);
  p->start = v.Int("nStart", -1, 1 << 30);
  p->end = v.Int("nEnd", -1, 1 << 30);
}

}  // namespace

std::string WriteBackgroundProfile(const PDE_BackgroundProfile& p) {
  PDE_ProfileElement type("Type");
  type.Int("nType", p.nType);
  // A colour and a file source exclude each other in the output: type 0 writes no file name, any
  // other type writes no colour.
  if (p.nType == 0)
    type.Int("bkColor", p.color);
  else
    WriteSource(type, p, false);
  type.Number("AbsoluteScale", p.absoluteScale);
  PDE_ProfileElement appearance("Appearance");
  appearance.Number("Rotation", p.rotation)
      .Number("Opacity", p.opacity)
      .Number("RelativeScale", p.relativeScale)
      .Int("bRelativeSacle", p.relative)
      .Int("bOnScreen", p.onScreen)
      .Int("bOnPrint", p.onPrint);
  PDE_ProfileElement position("Position");
  position.Int("nUnit", p.unit)
      .Int("nHorizAlign", p.horizAlign)
      .Int("nVertAlign", p.vertAlign)
      .Number("fHorizValue", p.horizValue)
      .Number("fVertValue", p.vertValue);
  PDE_ProfileElement range("PageRange");
  range.Int("bEven", p.even).Int("bOdd", p.odd).Int("nStart", p.start).Int("nEnd", p.end);
  return "<PageFormat_Background>" + type.Write() + "\r\n" + appearance.Write() + "\r\n" + position.Write() +
         "\r\n" + range.Write() + "\r\n</PageFormat_Background>\r\n";
}

std::string WriteWatermarkProfile(const PDE_WatermarkProfile& p) {
  PDE_ProfileElement e("WaterMark");
  e.Int("nType", p.nType);
  if (p.nType != 0) {
    WriteSource(e, p, true);
  } else {
    e.Text("strContent", p.content)
        .Text("strName", p.fontName)
        .Number("fSize", p.fontSize)
        .Int("bUnderLine", p.underline)
        .Int("crText", p.color);
  }
  e.Number("AbsoluteScale", p.absoluteScale)
      .Number("Rotation", p.rotation)
      .Number("Opacity", p.opacity)
      .Number("RelativeScale", p.relativeScale)
      .Int("bRelativeSacle", p.relative)
      .Int("bOnTop", p.onTop)
      .Int("bOnPrint", p.onPrint)
      .Int("bOnScreen", p.onScreen)
      .Int("bFixedPrint", p.fixedPrint)
      .Int("nUnit", p.unit)
      .Int("nHorizAlign", p.horizAlign)
      .Int("nVertAlign", p.vertAlign)
      .Number("fHorizValue", p.horizValue)
      .Number("fVertValue", p.vertValue)
      .Int("bEven", p.even)
      .Int("bOdd", p.odd)
      .Int("nStart", p.start)
      .Int("nEnd", p.end);
  return e.Write() + "\r\n";
}

BOOL ReadBackgroundProfile(const CXML_Element* pRoot, PDE_BackgroundProfile* p) {
  // The check comes before the reset, so on FALSE the caller's profile still holds what it had.
  if (!pRoot || !p || pRoot->GetTagName() != "PageFormat_Background") return FALSE;
  *p = PDE_BackgroundProfile();
  const PDE_ProfileValues type(PDE_ProfileChild(pRoot, "Type"));
  ReadSource(type, p);
  // The range keeps 24 bits, one byte for each of three colour parts, so the cast to DWORD loses
  // nothing.
  p->color = static_cast<DWORD>(type.Number("bkColor", 0, 0xFFFFFF));
  p->absoluteScale = type.Number("AbsoluteScale", 0, 100);
  ReadAppearance(PDE_ProfileValues(PDE_ProfileChild(pRoot, "Appearance")), p);
  ReadPosition(PDE_ProfileValues(PDE_ProfileChild(pRoot, "Position")), p);
  ReadRange(PDE_ProfileValues(PDE_ProfileChild(pRoot, "PageRange")), p);
  return TRUE;
}

BOOL ReadWatermarkProfile(const CXML_Element* pRoot, PDE_WatermarkProfile* p) {
  if (!pRoot || !p || pRoot->GetTagName() != "WaterMark") return FALSE;
  *p = PDE_WatermarkProfile();
  // A watermark keeps everything on its root element, so this one object serves all the helpers; a
  // background gives each helper a child element of its own.
  const PDE_ProfileValues v(pRoot);
  ReadSource(v, p);
  p->content = v.Text("strContent");
  p->fontName = v.Text("strName");
  const double size = v.Number("fSize");
  // Zero and negative sizes become the default 24 and large ones stop at 1000: -3 gives 24, 1500
  // gives 1000.
  p->fontSize = size > 0 ? std::min(size, 1000.0) : 24;
  p->underline = v.Int("bUnderLine") ? 1 : 0;
  p->color = static_cast<DWORD>(v.Number("crText", 0, 0xFFFFFF));
  p->absoluteScale = v.Number("AbsoluteScale", 0, 100);
  ReadAppearance(v, p);
  p->onTop = v.Int("bOnTop") ? 1 : 0;
  p->fixedPrint = v.Int("bFixedPrint") ? 1 : 0;
  ReadPosition(v, p);
  ReadRange(v, p);
  return TRUE;
}

namespace {
// The order is that of PDE_HeaderFooterProfile::texts. Writer and reader both use the index, so a
// changed order here would move texts to other slots.
const char* const kSlotKeys[6] = {"HeaderLeft", "HeaderCenter", "HeaderRight", "FooterLeft", "FooterCenter", "FooterRight"};
}  // namespace

std::string WriteHeaderFooterProfile(const PDE_HeaderFooterProfile& p) {
  PDE_ProfileElement e("headerFooter");
  e.Text("FontName", p.fontName)
      .Number("FontSize", p.fontSize)
      .Int("UnderLine", p.underline)
      .Int("Embed", p.embed)
      .Int("Color", p.color)
      .Number("Left", p.left)
      .Number("Top", p.top)
      .Number("Right", p.right)
      .Number("Bottom", p.bottom);
  for (int i = 0; i < 6; ++i) e.Text(kSlotKeys[i], p.texts[i]);
  e.Int("DateFormat", p.dateFormat)
      .Int("PageNumFmt", p.pageNumberFormat)
      .Int("offset", p.offset)
      .Int("shrink", p.shrink)
      .Int("fixedprint", p.fixedPrint)
      .Int("AllPages", p.allPages);
  if (!p.allPages) e.Int("nStart", p.start).Int("nEnd", p.end);
  e.Text("OddEven", p.oddEven);
  return e.Write() + "\r\n";
}

BOOL ReadHeaderFooterProfile(const CXML_Element* pRoot, double maxWidth, double maxHeight,
                             PDE_HeaderFooterProfile* p) {
  if (!pRoot || !p || pRoot->GetTagName() != "headerFooter") return FALSE;
  const PDE_ProfileValues v(pRoot);
  // WriteHeaderFooterProfile writes OddEven even when it is empty, so an element without it is
  // refused. Like the root check, this happens before *p is reset.
  if (!v.Has("OddEven")) return FALSE;
  *p = PDE_HeaderFooterProfile();
  p->fontName = v.Text("FontName");
  const double size = v.Number("FontSize");
  p->fontSize = size > 0 ? std::min(size, 1000.0) : 9;
  p->underline = v.Int("UnderLine") ? 1 : 0;
  p->embed = v.Int("Embed") ? 1 : 0;
  p->color = static_cast<DWORD>(v.Number("Color", 0, 0xFFFFFF));
  // std::max keeps the range from turning upside down when the page size passed in is negative: a
  // width of -5 gives 0..0.
  p->left = v.Number("Left", 0, std::max(0.0, maxWidth));
  p->top = v.Number("Top", 0, std::max(0.0, maxHeight));
  p->right = v.Number("Right", 0, std::max(0.0, maxWidth));
  p->bottom = v.Number("Bottom", 0, std::max(0.0, maxHeight));
  for (int i = 0; i < 6; ++i) p->texts[i] = v.Text(kSlotKeys[i]);
  const int date = v.Int("DateFormat"), page = v.Int("PageNumFmt");
  // A format outside its table becomes 0 instead of the nearest entry: date 21 gives 0, not 20.
  p->dateFormat = date >= 0 && date <= 20 ? date : 0;
  p->pageNumberFormat = page >= 0 && page <= 5 ? page : 0;
  p->offset = v.Int("offset", 0, 1 << 30);
  p->shrink = v.Int("shrink") ? 1 : 0;
  p->fixedPrint = v.Int("fixedprint") ? 1 : 0;
  p->allPages = v.Int("AllPages") ? 1 : 0;
  p->start = v.Int("nStart", 0, 1 << 30);
  p->end = v.Int("nEnd", 0, 1 << 30);
  p->oddEven = v.Text("OddEven");
  return TRUE;
}

// With 10 pages, a start of 12 becomes 0 and an end of 12 becomes 9, so 12..15 turns into the
// whole document. Negative values such as -1 pass unchanged. With no pages, an end of 0 becomes
// -1.
void HoldRangeToDocument(_tagPDE_PD_PAGERANGE* pRange, int pageCount) {
  if (!pRange) return;
  if (pRange->start >= pageCount) pRange->start = 0;
  if (pRange->end >= pageCount) pRange->end = pageCount - 1;
}

// onScreen, onPrint and the fields of the derived profiles are not touched here and keep what the
// caller put in them. Values are copied as they are; the ranges are applied when a profile is
// read.
void FillImageProfile(int sourceKind, const _tagPDE_PD_SOURCEFILE& source, CPDE_PDNumberEdit& absolute,
                      CPDE_PDNumberEdit& rotation, CPDE_PDNumberEdit& opacity, CPDE_PDNumberEdit& relative,
                      int relativeChecked, const _tagPDE_PD_ALIGNMENT& alignment, const _tagPDE_PD_PAGERANGE& range,
                      PDE_ImageProfile* p) {
  p->nType = sourceKind == 3 ? 3 : 0;
  p->fileName = source.fileName;
  p->sourceType = source.fileKind;
  p->page = source.pageIndex;
  p->password = source.password;
  p->absoluteScale = absolute.GetValue();
  p->rotation = rotation.GetValue();
  p->opacity = opacity.GetValue();
  p->relativeScale = relative.GetValue();
  p->relative = relativeChecked ? 1 : 0;
  p->unit = alignment.unit;
  p->horizAlign = alignment.horizalign;
  p->vertAlign = alignment.vertalign;
  p->horizValue = alignment.horizvalue;
  p->vertValue = alignment.vertvalue;
  p->even = range.even;
  p->odd = range.odd;
  p->start = range.start;
  p->end = range.end;
}

// Both targets must be non-null. The offsets are narrowed from double to float, which keeps about
// seven significant digits.
void TakeProfilePlacement(const PDE_ImageProfile& p, _tagPDE_PD_ALIGNMENT* pAlignment,
                          _tagPDE_PD_PAGERANGE* pRange) {
  pAlignment->unit = p.unit;
  pAlignment->horizalign = p.horizAlign;
  pAlignment->vertalign = p.vertAlign;
  pAlignment->horizvalue = static_cast<float>(p.horizValue);
  pAlignment->vertvalue = static_cast<float>(p.vertValue);
  pRange->even = p.even;
  pRange->odd = p.odd;
  pRange->start = p.start;
  pRange->end = p.end;
}
