#include "annot/markup/CPDE_MarkupAnnotDefAppearance.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fx_number_text.h"
#include "annot/markup/markup_colors.h"
#include "engine/core/fx_pdf_string.h"

namespace {

struct Token {
  size_t start;
  size_t end;
  std::string_view text;
};

bool IsSpace(char c) {
  return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
         c == '/' || c == '%';
}

// The words of a content fragment: names, numbers, operators, strings
// (balanced parentheses with escapes), hex strings and single delimiters.
std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < s.size()) {
    if (IsSpace(s[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    const char c = s[i];
    if (c == '%') {
      while (i < s.size() && s[i] != '\n' && s[i] != '\r')
        ++i;
      continue;
    }
    if (c == '(') {
      int depth = 0;
      while (i < s.size()) {
        if (s[i] == '\\') {
          i += 2;
          continue;
        }
        if (s[i] == '(')
          ++depth;
        else if (s[i] == ')' && --depth == 0) {
          ++i;
          break;
        }
        ++i;
      }
    } else if (c == '<') {
      while (i < s.size() && s[i] != '>')
        ++i;
      i = std::min(s.size(), i + 1);
    } else if (c == '/') {
      ++i;
      while (i < s.size() && !IsSpace(s[i]) && !IsDelimiter(s[i]))
        ++i;
    } else if (IsDelimiter(c)) {
      ++i;
    } else {
      while (i < s.size() && !IsSpace(s[i]) && !IsDelimiter(s[i]))
        ++i;
    }
    i = std::min(i, s.size());
    tokens.push_back({start, i, s.substr(start, i - start)});
  }
  return tokens;
}

// Index of the first token equal to op with at least n tokens before it.
int FindOperator(const std::vector<Token>& tokens, std::string_view op, int n) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].text == op && static_cast<int>(i) >= n)
      return static_cast<int>(i);
  }
  return -1;
}

struct ColorOp {
  const char* fill;
  const char* stroke;
  int operands;
  int type;
};

constexpr ColorOp kColorOps[3] = {{"g", "G", 1, 1}, {"rg", "RG", 3, 2}, {"k", "K", 4, 3}};

// The first colour operator of the kind: its type, token index and span.
bool FindColor(std::string_view da, bool bStroke, int& type, std::vector<Token>& tokens, int& index) {
  tokens = Tokenize(da);
  for (const ColorOp& op : kColorOps) {
    index = FindOperator(tokens, bStroke ? op.stroke : op.fill, op.operands);
    if (index >= 0) {
      type = op.type;
      return true;
    }
  }
  return false;
}

int Channel(float v) {
  return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255);
}

}  // namespace

bool CPDE_MarkupAnnotDefAppearance::HasOperator(const CFX_ByteString& op, int nOperands) const {
  if (m_DA.IsEmpty())
    return false;
  return FindOperator(Tokenize(m_DA.AsStringView()), op.AsStringView(), nOperands) >= 0;
}

CFX_ByteString CPDE_MarkupAnnotDefAppearance::GetOperatorString(const CFX_ByteString& op, int nOperands) const {
  if (m_DA.IsEmpty())
    return CFX_ByteString();
  const std::vector<Token> tokens = Tokenize(m_DA.AsStringView());
  const int i = FindOperator(tokens, op.AsStringView(), nOperands);
  if (i < 0)
    return CFX_ByteString();
  return CFX_ByteString(m_DA.AsStringView().substr(0, tokens[i].end));
}

void CPDE_MarkupAnnotDefAppearance::GetFont(CFX_ByteString& name, float& size) const {
  name = CFX_ByteString();
  size = 0;
  const std::vector<Token> tokens = Tokenize(m_DA.AsStringView());
  const int i = FindOperator(tokens, "Tf", 2);
  if (i < 0)
    return;
  std::string_view font = tokens[i - 2].text;
  if (!font.empty() && font[0] == '/')
    font.remove_prefix(1);
  name = PDF_NameDecode(font);
  size = static_cast<float>(FX_atof(tokens[i - 1].text));
}

void CPDE_MarkupAnnotDefAppearance::SetFont(const CFX_ByteString& name, float size) {
  if (name.IsEmpty())
    return;
  std::string part;
  if (name[0] == '/')
    part = "/" + std::string(PDF_NameEncode(name.AsStringView().substr(1)).AsStringView());
  else
    part = " /" + std::string(PDF_NameEncode(name.AsStringView()).AsStringView());
  part += " " + FX_FloatToText(size) + " Tf";

  CFX_ByteString current = GetOperatorString("Tf", 2);
  if (current.IsEmpty()) {
    m_DA += CFX_ByteString(part);
    return;
  }
  const FX_STRSIZE slash = current.Find('/', 1);
  if (slash > 0)
    current = current.Mid(slash);
  m_DA.Replace(current.AsStringView(), part);
}

bool CPDE_MarkupAnnotDefAppearance::HasColor(bool bStroke) const {
  for (const ColorOp& op : kColorOps) {
    if (HasOperator(bStroke ? op.stroke : op.fill, op.operands))
      return true;
  }
  return false;
}

CFX_ByteString CPDE_MarkupAnnotDefAppearance::GetColorString(bool bStroke) const {
  std::vector<Token> tokens;
  int type = 0;
  int index = -1;
  if (m_DA.IsEmpty() || !FindColor(m_DA.AsStringView(), bStroke, type, tokens, index))
    return CFX_ByteString();
  const int n = kColorOps[type - 1].operands;
  std::string text;
  for (int i = index - n; i <= index; ++i) {
    if (!text.empty())
      text += ' ';
    text += tokens[i].text;
  }
  return CFX_ByteString(text);
}

void CPDE_MarkupAnnotDefAppearance::GetColor(int& nType, COLORREF& color, bool bStroke) const {
  std::vector<Token> tokens;
  int type = 0;
  int index = -1;
  if (m_DA.IsEmpty() || !FindColor(m_DA.AsStringView(), bStroke, type, tokens, index))
    return;
  const int n = kColorOps[type - 1].operands;
  float v[4] = {0, 0, 0, 0};
  for (int i = 0; i < n; ++i)
    v[i] = static_cast<float>(FX_atof(tokens[index - n + i].text));
  nType = type;
  if (type == 1) {
    color = static_cast<COLORREF>(Channel(v[0])) * 0x010101;
  } else if (type == 2) {
    color = MKA_RGB(Channel(v[0]), Channel(v[1]), Channel(v[2]));
  } else {
    color = MKA_RGB(Channel(1 - std::min(1.0f, v[0] + v[3])), Channel(1 - std::min(1.0f, v[1] + v[3])),
                Channel(1 - std::min(1.0f, v[2] + v[3])));
  }
}

void CPDE_MarkupAnnotDefAppearance::SetColor(COLORREF color, int nType, bool bStroke) {
  const float r = MKA_Red(color) / 255.0f;
  const float g = MKA_Green(color) / 255.0f;
  const float b = MKA_Blue(color) / 255.0f;
  std::string part;
  if (nType == 1) {
    part = " " + FX_FloatToText(0.3f * r + 0.59f * g + 0.11f * b) + (bStroke ? " G" : " g");
  } else if (nType == 2) {
    part = " " + FX_FloatToText(r) + " " + FX_FloatToText(g) + " " + FX_FloatToText(b) + (bStroke ? " RG" : " rg");
  } else if (nType == 3) {
    // Under-colour removal: the black part is taken out of c, m and y, so
    // that reading the colour back gives the colour that was set.
    const float c = 1 - r, m = 1 - g, y = 1 - b;
    const float k = std::min({c, m, y});
    part = " " + FX_FloatToText(c - k) + " " + FX_FloatToText(m - k) + " " + FX_FloatToText(y - k) + " " +
           FX_FloatToText(k) + (bStroke ? " K" : " k");
  } else {
    return;
  }
  std::vector<Token> tokens;
  int type = 0;
  int index = -1;
  if (!m_DA.IsEmpty() && FindColor(m_DA.AsStringView(), bStroke, type, tokens, index)) {
    const int n = kColorOps[type - 1].operands;
    const size_t start = tokens[index - n].start;
    const size_t end = tokens[index].end;
    std::string da(m_DA.AsStringView());
    da.replace(start, end - start, part);
    m_DA = CFX_ByteString(da);
    return;
  }
  m_DA += CFX_ByteString(part);
}

float CPDE_MarkupAnnotDefAppearance::GetLineLeading() const {
  const std::vector<Token> tokens = Tokenize(m_DA.AsStringView());
  const int i = FindOperator(tokens, "Tl", 1);
  return i < 0 ? 0.0f : static_cast<float>(FX_atof(tokens[i - 1].text));
}
