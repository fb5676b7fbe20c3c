#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontCache.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/graphics/CFX_FontMatchImpl.h"
#include "engine/graphics/IFX_FontMatch.h"
#include "engine/graphics/fx_font_tables.h"
#include "testing/ScopedTempDir.h"

namespace {

// Releases a matcher font at the end of a scope.
struct FontDeleter {
  void operator()(IFX_FMFont* font) const {
    if (font)
      font->Release();
  }
};
using FontPtr = std::unique_ptr<IFX_FMFont, FontDeleter>;

std::string FamilyOf(IFX_FMFont* font) {
  return font && font->GetDeviceFont() ? font->GetDeviceFont()->GetFamilyName().c_str() : "";
}

// True when the font can show the character (code, glyph and width).
bool Shows(IFX_FMFont* font, FX_WCHAR ch) {
  int code = font->CharCodeFromUnicode(ch);
  return code > 0 && font->GlyphFromCharCode(code) > 0 && font->GetCharWidth(code, 0) > 0;
}

TEST(FontMatch, MatchFont_WindowsFacesGiveInstalledFaces) {
  std::unique_ptr<IFX_FontMatch> matcher = IFX_FontMatch::Create();
  FontPtr arialBold(matcher->MatchFont(nullptr, "Arial", FXFONT_BOLD, 0, 0, 0, FALSE));
  ASSERT_NE(arialBold, nullptr);
  CFX_Font* device = arialBold->GetDeviceFont();
  EXPECT_EQ(FamilyOf(arialBold.get()), "Liberation Sans");
  EXPECT_TRUE(device->IsBold());
  ASSERT_NE(device->GetSubstFont(), nullptr);
  EXPECT_EQ(device->GetSubstFont()->m_SubstFlags & FXFONT_SUBST_SYSFILE,
            static_cast<DWORD>(FXFONT_SUBST_SYSFILE));
  EXPECT_EQ(device->GetSubstFont()->m_SubstFlags & FXFONT_SUBST_EXACT, 0u);
  // Liberation Sans is metric-compatible: Arial's 'A' is 722 in bold.
  EXPECT_EQ(arialBold->GetCharWidth(arialBold->CharCodeFromUnicode('A'), 0), 722);

  // Weight 700 given apart from the flags means bold too.
  FontPtr byWeight(matcher->MatchFont(nullptr, "Times New Roman", 0, 700, 0, 0, FALSE));
  ASSERT_NE(byWeight, nullptr);
  EXPECT_EQ(FamilyOf(byWeight.get()), "Liberation Serif");
  EXPECT_TRUE(byWeight->GetDeviceFont()->IsBold());

  FontPtr exact(matcher->MatchFont(nullptr, "DejaVu Sans", 0, 0, 0, 0, FALSE));
  ASSERT_NE(exact, nullptr);
  EXPECT_NE(exact->GetDeviceFont()->GetSubstFont()->m_SubstFlags & FXFONT_SUBST_EXACT, 0u);
}

TEST(FontMatch, MatchFont_CJKCharsetsGiveFacesWithTheirGlyphs) {
  std::unique_ptr<IFX_FontMatch> matcher = IFX_FontMatch::Create();
  struct Case {
    const char* family;
    int charset;
    FX_WCHAR sample;
  } cases[] = {
      {"MS Gothic", 128, 0x3042},  // Hiragana A
      {"MS Mincho", 128, 0x65E5},
      {"SimSun", 134, 0x4E2D},
      {"Arial", 134, 0x6C49},      // the charset wins over a Latin family
      {"MingLiU", 136, 0x7E41},
      {"@MS Gothic", 128, 0x3042},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    FontPtr font(matcher->MatchFont(nullptr, c.family, 0, 0, 0, c.charset, FALSE));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(Shows(font.get(), c.sample));
    int code = font->CharCodeFromUnicode(c.sample);
    EXPECT_EQ(font->CharCodeFromGlyph(font->GlyphFromCharCode(code)), code);
    EXPECT_EQ(font->UnicodeFromCharCode(code), CFX_WideString(&c.sample, 1));
    EXPECT_EQ(font->GetDeviceFont()->GetSubstFont()->m_Charset, c.charset);
    EXPECT_EQ(font->IsVertical() != 0, c.family[0] == '@');
  }
}

TEST(FontMatch, MatchFontByChar_FindsFaceForCJKAndArabic) {
  std::unique_ptr<IFX_FontMatch> matcher = IFX_FontMatch::Create();
  for (FX_WCHAR ch : {u'\u4E2D', u'\u0627', u'\uAC00', u'\u05D0'}) {
    FontPtr font(matcher->MatchFontByChar(nullptr, ch, "Arial", 0, FALSE));
    ASSERT_NE(font, nullptr) << std::hex << static_cast<int>(ch);
    EXPECT_TRUE(Shows(font.get(), ch)) << std::hex << static_cast<int>(ch);
  }
  // Characters of the preferred standard family keep its built-in face.
  FontPtr helvetica(matcher->MatchFontByChar(nullptr, 0x20AC, "Helvetica", 0, FALSE));
  ASSERT_NE(helvetica, nullptr);
  EXPECT_EQ(helvetica->CharCodeFromUnicode(0x20AC), 0x80);
  EXPECT_EQ(helvetica->GetDeviceFont()->GetSubstFont()->m_SubstFlags,
            static_cast<DWORD>(FXFONT_SUBST_STANDARD));
  EXPECT_EQ(matcher->MatchFontByChar(nullptr, 0x10FFFD, "", 0, FALSE), nullptr);
}

// A context record whose callbacks the matcher must honour.
struct Callbacks {
  std::string excluded;
  std::string resolveTo;
  int resolverCalls = 0;

  static BOOL Exclude(void* user, const CFX_ByteString& face) {
    return static_cast<Callbacks*>(user)->excluded == face.c_str();
  }
  static BOOL Resolve(void* user, const FXFM_FontRequest* request, FXFM_FontResult* result) {
    auto* self = static_cast<Callbacks*>(user);
    ++self->resolverCalls;
    if (self->resolveTo.empty() || std::strcmp(request->family.c_str(), "House Face") != 0)
      return FALSE;
    std::snprintf(result->faceName, sizeof(result->faceName), "%s", self->resolveTo.c_str());
    return TRUE;
  }
};

TEST(FontMatch, Context_ResolverAndExcludedFacesAreHonoured) {
  std::unique_ptr<IFX_FontMatch> matcher = IFX_FontMatch::Create();
  Callbacks callbacks;
  FXFM_ContextRecord record;
  record.pUserData = &callbacks;
  record.pIsExcludedFace = Callbacks::Exclude;
  record.pResolveSystemFont = Callbacks::Resolve;
  FXFM_HCONTEXT context = matcher->CreateContext(&record);
  ASSERT_NE(context, nullptr);

  callbacks.resolveTo = "DejaVu Serif";
  FontPtr resolved(matcher->MatchFont(context, "House Face", FXFONT_BOLD, 0, 0, 0, FALSE));
  ASSERT_NE(resolved, nullptr);
  EXPECT_EQ(FamilyOf(resolved.get()), "DejaVu Serif");
  EXPECT_TRUE(resolved->GetDeviceFont()->IsBold());
  EXPECT_GT(callbacks.resolverCalls, 0);

  callbacks.excluded = "Liberation Sans";
  FontPtr notExcluded(matcher->MatchFont(context, "Arial", 0, 0, 0, 0, FALSE));
  ASSERT_NE(notExcluded, nullptr);
  EXPECT_NE(FamilyOf(notExcluded.get()), "Liberation Sans");

  callbacks.excluded = "WenQuanYi Micro Hei";
  FontPtr cjk(matcher->MatchFontByChar(context, 0x4E2D, "", 0, FALSE));
  if (cjk) {
    EXPECT_NE(FamilyOf(cjk.get()), "WenQuanYi Micro Hei");
    EXPECT_TRUE(Shows(cjk.get(), 0x4E2D));
  }
  matcher->ReleaseContext(context);
}

TEST(FontMatch, StandardFonts_BuiltInWithoutAnyInstalledFont) {
  // A mapper over a configuration without font folders sees no fonts at all.
  fvtest::ScopedTempDir dir;
  std::string config = dir.Child("fonts.conf");
  FILE* file = std::fopen(config.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", file);
  std::fclose(file);
  CFX_FontMapper empty;
  empty.SetConfigFile(config);
  ASSERT_EQ(empty.GetFaceCount(), 0);
  CFX_FontMatchImpl matcher(&empty);

  struct Case {
    const char* name;
    DWORD flags;
    int charset;
    FX_WCHAR ch;
    int width;  // of ch, thousandths of the em, as in the standard metrics
  } cases[] = {
      {"Helvetica", 0, 0, 'A', 667},
      {"Helvetica-Bold", 0, 1, 'A', 722},
      {"Helvetica", FXFONT_BOLD | FXFONT_ITALIC, 0, 'A', 722},
      {"Times-Roman", 0, 0, 'A', 722},
      {"Times Roman", 0, 0, 'a', 444},
      {"Courier", 0, 0, 'W', 600},
      {"Courier-BoldOblique", 0, 0, 'i', 600},
      {"Symbol", 0, 2, 0x03B1, 631},       // alpha
      {"ZapfDingbats", 0, 1, 0xF06C, 791},  // code 0x6C, a filled circle
      {"Arial", FXFONT_BOLD, 0, 'A', 722},  // no Liberation: built-in Helvetica
      {"Courier New", 0, 1, 'W', 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontPtr font(matcher.MatchFont(nullptr, c.name, c.flags, 0, 0, c.charset, FALSE));
    ASSERT_NE(font, nullptr);
    int code = font->CharCodeFromUnicode(c.ch);
    ASSERT_GT(code, 0);
    EXPECT_GT(font->GlyphFromCharCode(code), 0);
    EXPECT_EQ(font->GetCharWidth(code, 0), c.width);
    EXPECT_EQ(font->GetDeviceFont()->GetSubstFont()->m_SubstFlags,
              static_cast<DWORD>(FXFONT_SUBST_STANDARD));
  }
  // WinAnsi codes both ways on a Latin standard face.
  FontPtr times(matcher.MatchFont(nullptr, "Times-Italic", 0, 0, 0, 0, FALSE));
  ASSERT_NE(times, nullptr);
  EXPECT_EQ(times->CharCodeFromUnicode(0x2014), 0x97);  // em dash
  EXPECT_EQ(times->UnicodeFromCharCode(0x80), CFX_WideString(u"\u20AC"));
  EXPECT_EQ(times->CharCodeFromUnicode(0x4E2D), -1);
  EXPECT_EQ(times->CharCodeFromGlyph(times->GlyphFromCharCode('x')), 'x');
  EXPECT_EQ(times->GetDeviceFont()->GetSubstFont()->m_Family, CFX_ByteString("Times New Roman"));
  // Symbol codes are the font's own bytes, and map back to Unicode.
  FontPtr symbol(matcher.MatchFont(nullptr, "Symbol", 0, 0, 0, 2, FALSE));
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->CharCodeFromUnicode(0x03B1), 'a');
  EXPECT_EQ(symbol->CharCodeFromUnicode(0xF061), 'a');
  EXPECT_EQ(symbol->UnicodeFromCharCode('a'), CFX_WideString(u"\u03B1"));
  EXPECT_EQ(symbol->CharCodeFromGlyph(symbol->GlyphFromCharCode('a')), 'a');
  // CJK text cannot be served by anything here.
  EXPECT_EQ(matcher.MatchFont(nullptr, "SimSun", 0, 0, 0, 134, FALSE), nullptr);
}

TEST(FontCache, SameRequestSharesOneFace) {
  std::unique_ptr<IFX_FontMatch> matcher = IFX_FontMatch::Create();
  FontPtr a(matcher->MatchFont(nullptr, "Arial", 0, 0, 0, 0, FALSE));
  FontPtr b(matcher->MatchFont(nullptr, "Arial", 0, 0, 0, 0, FALSE));
  FontPtr bold(matcher->MatchFont(nullptr, "Arial", FXFONT_BOLD, 0, 0, 0, FALSE));
  FontPtr std1(matcher->MatchFont(nullptr, "Helvetica", 0, 0, 0, 0, FALSE));
  FontPtr std2(matcher->MatchFont(nullptr, "Helvetica", 0, 0, 0, 1, FALSE));
  ASSERT_TRUE(a && b && bold && std1 && std2);
  EXPECT_EQ(a->GetDeviceFont(), b->GetDeviceFont());
  EXPECT_NE(a->GetDeviceFont(), bold->GetDeviceFont());
  EXPECT_EQ(std1->GetDeviceFont(), std2->GetDeviceFont());
  EXPECT_NE(std1->GetDeviceFont(), a->GetDeviceFont());

  // A font stays alive while held, and is dropped once nobody holds it.
  CFX_FontCache* cache = CFX_FontCache::Get();
  cache->Purge();
  size_t before = cache->GetCount();
  a.reset();
  cache->Purge();
  EXPECT_EQ(cache->GetCount(), before);  // b still holds the Arial face
  EXPECT_GT(b->GetCharWidth('A', 0), 0);
  b.reset();
  cache->Purge();
  EXPECT_EQ(cache->GetCount(), before - 1);
}

TEST(FontMatch, WrapFont_UsesUnicodeCodesOfTheCallersFont) {
  std::unique_ptr<IFX_FontMatch> matcher = IFX_FontMatch::Create();
  const FX_SystemFontFace* face =
      CFX_FontMapper::Get()->GetFace(CFX_FontMapper::Get()->FindFamilyFace("DejaVu Sans", 0, 0));
  ASSERT_NE(face, nullptr);
  CFX_Font device;
  ASSERT_TRUE(device.LoadFile(CFX_ByteString(face->filePath), face->faceIndex));
  FontPtr wrapped(matcher->WrapFont(&device));
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(wrapped->GetDeviceFont(), &device);
  EXPECT_EQ(wrapped->CharCodeFromUnicode(0x0416), 0x0416);
  EXPECT_EQ(wrapped->UnicodeFromCharCode(0x0416), CFX_WideString(u"\u0416"));
  EXPECT_EQ(wrapped->CharCodeFromUnicode(0x4E2D), -1);
  wrapped.reset();
  EXPECT_TRUE(device.IsLoaded());  // the caller's font is not released
}

}  // namespace
