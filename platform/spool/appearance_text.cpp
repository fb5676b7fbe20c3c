/*
 * Turns Unicode text and colour arrays into pieces of a PDF content stream. Wrapping measures with
 * the same encoder that yields the codes, so line breaks allow for substituted characters. The
 * wrapped lines are still Unicode: each has to be encoded again for its bytes, which can then be
 * written as a hexadecimal operand. No state is kept between calls.
 */
#include "platform/spool/appearance_text.h"

#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Font.h"

namespace platform {

namespace {

// Spaces of other widths or that do not break (U+00A0, which WinAnsi
// encodes as its space): a font that lacks them shows its space.
bool IsOtherSpace(char16_t c) {
  return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

AppearanceRun EncodeAppearanceRun(CPDF_Font* font, const std::u16string& text) {
  AppearanceRun run;
  for (char16_t c : text) {
    DWORD code = font->CharCodeFromUnicode(c);
    // The order matters: the space is tried before "?", so a missing no-break space doesn't show
    // as a question mark.
    if (code == PDFFONT_NOCODE && IsOtherSpace(c)) code = font->CharCodeFromUnicode(u' ');
    if (code == PDFFONT_NOCODE) code = font->CharCodeFromUnicode(u'?');
    if (code == PDFFONT_NOCODE) continue;
    font->AppendChar(run.codes, code);
    run.width += static_cast<float>(font->GetCharWidthF(code));
  }
  return run;
}

std::vector<std::u16string> WrapAppearanceLines(CPDF_Font* font, const std::u16string& value, float width,
                                                float size) {
  std::vector<std::u16string> lines;
  std::u16string paragraph;
  auto wrap = [&](const std::u16string& text) {
    std::u16string line;
    size_t at = 0;
    while (at <= text.size()) {
      size_t end = text.find(u' ', at);
      if (end == std::u16string::npos) end = text.size();
      const std::u16string word = text.substr(at, end - at);
      const std::u16string candidate = line.empty() ? word : line + u" " + word;
      // Widths are in thousandths of the em, so 6000 at size 12 gives 72 points. The test for an
      // empty line lets an overlong first word through.
      if (!line.empty() && EncodeAppearanceRun(font, candidate).width * size / 1000 > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      at = end + 1;
    }
    // Runs for an empty paragraph too, so blank lines survive as empty strings.
    lines.push_back(line);
  };
  // Goes one step past the end to flush the last paragraph; an empty value thus gives one empty
  // line.
  for (size_t i = 0; i <= value.size(); ++i) {
    if (i == value.size() || value[i] == u'\n' || value[i] == u'\r') {
      wrap(paragraph);
      paragraph.clear();
      if (i + 1 < value.size() && value[i] == u'\r' && value[i + 1] == u'\n') ++i;
      continue;
    }
    paragraph.push_back(value[i]);
  }
  return lines;
}

std::string HexOperand(const CFX_ByteString& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out = "<";
  for (unsigned char c : bytes.AsStringView()) {
    // The unsigned byte keeps both indexes within 0 to 15: 0x4F gives "4F".
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out + ">";
}

std::string ColorOperator(const CPDF_Array* color, bool stroke) {
  if (!color) return std::string();
  std::string values;
  for (DWORD i = 0; i < color->GetCount(); ++i) values += FX_FloatToText(color->GetNumber(i)) + " ";
  switch (color->GetCount()) {
    case 1: return values + (stroke ? "G\n" : "g\n");
    case 3: return values + (stroke ? "RG\n" : "rg\n");
    case 4: return values + (stroke ? "K\n" : "k\n");
    default: return std::string();
  }
}

}  // namespace platform
