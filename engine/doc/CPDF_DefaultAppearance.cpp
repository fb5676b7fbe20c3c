/*
 * Splits a default-appearance string into operators with their operands, answers questions about
 * font, colour and leading from that list, and writes the list back as text. Parse fills m_Ops and
 * m_Trailing, which the getters and setters share. Getters search from the end, because the last
 * setting of a value is the one in force. Setters build one Op and hand it to Replace, which
 * leaves a single operator of that kind. GetStr then joins the tokens, so operators without an
 * accessor pass through.
 */
#include "engine/doc/CPDF_DefaultAppearance.h"

#include <cmath>

#include "engine/core/fx_number_text.h"
#include "engine/core/fx_pdf_string.h"

namespace {

bool IsWhite(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' || ch == '\0';
}

bool IsDelimiter(char ch) {
  return ch == '(' || ch == ')' || ch == '<' || ch == '>' || ch == '[' || ch == ']' || ch == '{' || ch == '}' ||
         ch == '/' || ch == '%';
}

// Splits a DA string into tokens: numbers, names (with "/"), strings and
// arrays kept whole, operators.
std::vector<CFX_ByteString> Tokenize(std::string_view text) {
  std::vector<CFX_ByteString> tokens;
  size_t i = 0;
  while (i < text.size()) {
    char ch = text[i];
    if (IsWhite(ch)) {
      ++i;
      continue;
    }
    // A comment runs to the end of its line and yields no token, so GetStr does not write it back.
    if (ch == '%') {
      while (i < text.size() && text[i] != '\r' && text[i] != '\n')
        ++i;
      continue;
    }
    size_t start = i;
    // Nested parentheses are counted, so "(a(b)c)" stays one token. The character after a
    // backslash is skipped, so an escaped parenthesis does not change the depth.
    if (ch == '(') {
      int depth = 0;
      for (; i < text.size(); ++i) {
        if (text[i] == '\\') {
          ++i;
          continue;
        }
        if (text[i] == '(')
          ++depth;
        else if (text[i] == ')' && --depth == 0) {
          ++i;
          break;
        }
      }
    } else if (ch == '<' || ch == '[') {
      char close = ch == '<' ? '>' : ']';
      while (i < text.size() && text[i] != close)
        ++i;
      if (i < text.size())
        ++i;
    } else {
      // Taking one character unconditionally keeps the outer loop moving: a stray ")" would stop
      // the loop below at once and i would never advance.
      ++i;  // "/" or the first character
      while (i < text.size() && !IsWhite(text[i]) && !IsDelimiter(text[i]))
        ++i;
    }
    // A backslash at the very end of an unclosed string pushes i past the text: with 4 characters
    // i reaches 5, so the end is cut back to 4.
    tokens.emplace_back(text.substr(start, std::min(i, text.size()) - start));
  }
  return tokens;
}

// Decides by the first character, apart from the three keywords. Whatever fails the test is an
// operator and closes the operand list in Parse.
bool IsOperand(const CFX_ByteString& token) {
  if (token.IsEmpty())
    return false;
  char ch = static_cast<char>(token.GetAt(0));
  return ch == '/' || ch == '(' || ch == '<' || ch == '[' || ch == '+' || ch == '-' || ch == '.' ||
         (ch >= '0' && ch <= '9') || token == "true" || token == "false" || token == "null";
}

CFX_ByteString Number(float value) {
  return CFX_ByteString(FX_FloatToText(value));
}

// Each list holds the rival operators for one colour, so setting an RGB fill also removes an
// earlier grey or CMYK fill.
const std::initializer_list<const char*> kFill = {"g", "rg", "k"};
const std::initializer_list<const char*> kStroke = {"G", "RG", "K"};

// The negated test also sends NaN to 0, which a plain "value <= 0" would let through.
float Clamp01(float value) {
  if (!(value > 0))
    return 0;
  return value > 1 ? 1 : value;
}

}  // namespace

// Operands gather until an operator takes them: "0 g /Helv 12 Tf" gives g with one operand and Tf
// with two.
void CPDF_DefaultAppearance::Parse(const CFX_ByteString& csDA) {
  m_Ops.clear();
  m_Trailing.clear();
  std::vector<CFX_ByteString> operands;
  for (CFX_ByteString& token : Tokenize(csDA.AsStringView())) {
    if (IsOperand(token)) {
      operands.push_back(std::move(token));
      continue;
    }
    m_Ops.push_back({std::move(token), std::move(operands)});
    // The content of a moved-from vector is unspecified, so it is emptied before the next operator
    // collects its own.
    operands.clear();
  }
  m_Trailing = std::move(operands);
}

CFX_ByteString CPDF_DefaultAppearance::GetStr() const {
  CFX_ByteString out;
  auto append = [&out](const CFX_ByteString& token) {
    if (!out.IsEmpty())
      out += ' ';
    out += token;
  };
  for (const Op& op : m_Ops) {
    for (const CFX_ByteString& operand : op.operands)
      append(operand);
    append(op.op);
  }
  for (const CFX_ByteString& operand : m_Trailing)
    append(operand);
  return out;
}

// The result points into m_Ops and must not be kept across Replace, which erases and inserts
// there.
const CPDF_DefaultAppearance::Op* CPDF_DefaultAppearance::FindLast(std::initializer_list<const char*> names) const {
  for (auto it = m_Ops.rbegin(); it != m_Ops.rend(); ++it) {
    for (const char* name : names) {
      if (it->op == name)
        return &*it;
    }
  }
  return nullptr;
}

// For the operators g, Tf, g and a new rg, indexes 2 and 0 are erased, at ends as 0, and the list
// becomes rg, Tf. An Op without an operator name only removes.
void CPDF_DefaultAppearance::Replace(std::initializer_list<const char*> names, Op op) {
  // The new operator takes the place of the first old one; the others go.
  size_t at = m_Ops.size();
  // Going backwards keeps the indexes still to be visited valid after an erase and leaves at on
  // the lowest match.
  for (size_t i = m_Ops.size(); i-- > 0;) {
    bool match = false;
    for (const char* name : names)
      match = match || m_Ops[i].op == name;
    if (match) {
      m_Ops.erase(m_Ops.begin() + static_cast<long>(i));
      at = i;
    }
  }
  if (op.op.IsEmpty())
    return;
  if (at > m_Ops.size())
    at = m_Ops.size();
  m_Ops.insert(m_Ops.begin() + static_cast<long>(at), std::move(op));
}

BOOL CPDF_DefaultAppearance::HasFont() const {
  const Op* pOp = FindLast({"Tf"});
  return pOp && pOp->operands.size() >= 2;
}

// The last two operands count, so "5 /Helv 12 Tf" gives "/Helv 12 Tf". The name stays encoded,
// unlike the one from GetFont.
CFX_ByteString CPDF_DefaultAppearance::GetFontString() const {
  const Op* pOp = FindLast({"Tf"});
  if (!pOp || pOp->operands.size() < 2)
    return CFX_ByteString();
  return pOp->operands[pOp->operands.size() - 2] + " " + pOp->operands.back() + " Tf";
}

// A missing Tf, or one with fewer than two operands, leaves an empty name and size 0. If the
// operand before the size is not a name, the size is still read.
void CPDF_DefaultAppearance::GetFont(CFX_ByteString& csFontNameTag, float& fFontSize) const {
  csFontNameTag = CFX_ByteString();
  fFontSize = 0;
  const Op* pOp = FindLast({"Tf"});
  if (!pOp || pOp->operands.size() < 2)
    return;
  const CFX_ByteString& name = pOp->operands[pOp->operands.size() - 2];
  if (!name.IsEmpty() && name.GetAt(0) == '/')
    csFontNameTag = PDF_NameDecode(name.Mid(1).AsStringView());
  fFontSize = static_cast<float>(FX_atof(pOp->operands.back().AsStringView()));
}

void CPDF_DefaultAppearance::SetFont(const CFX_ByteString& csFontNameTag, float fFontSize) {
  Op op;
  op.op = "Tf";
  op.operands.push_back("/" + PDF_NameEncode(csFontNameTag.AsStringView()));
  op.operands.push_back(Number(fFontSize));
  Replace({"Tf"}, std::move(op));
}

BOOL CPDF_DefaultAppearance::HasColor(BOOL bStrokingOperation) const {
  return FindLast(bStrokingOperation ? kStroke : kFill) != nullptr;
}

CFX_ByteString CPDF_DefaultAppearance::GetColorString(BOOL bStrokingOperation) const {
  const Op* pOp = FindLast(bStrokingOperation ? kStroke : kFill);
  if (!pOp)
    return CFX_ByteString();
  CFX_ByteString out;
  for (const CFX_ByteString& operand : pOp->operands)
    out += operand + " ";
  return out + pOp->op;
}

// An operator with too few operands reads as transparent, although HasColor is true for it.
void CPDF_DefaultAppearance::GetColor(int& iColorType, float fc[4], BOOL bStrokingOperation) const {
  iColorType = COLORTYPE_TRANSPARENT;
  for (int i = 0; i < 4; ++i)
    fc[i] = 0;
  const Op* pOp = FindLast(bStrokingOperation ? kStroke : kFill);
  if (!pOp)
    return;
  CFX_ByteString lower = pOp->op;
  lower.MakeLower();
  size_t need = lower == "g" ? 1 : lower == "rg" ? 3 : 4;
  if (pOp->operands.size() < need)
    return;
  // Operands are taken from the end: for "0.9 1 0 0 rg" base is 1 and the colour is 1, 0, 0.
  size_t base = pOp->operands.size() - need;
  for (size_t i = 0; i < need; ++i)
    fc[i] = Clamp01(static_cast<float>(FX_atof(pOp->operands[base + i].AsStringView())));
  iColorType = need == 1 ? COLORTYPE_GRAY : need == 3 ? COLORTYPE_RGB : COLORTYPE_CMYK;
}

void CPDF_DefaultAppearance::GetColor(FX_ARGB& color, int& iColorType, BOOL bStrokingOperation) const {
  float fc[4];
  GetColor(iColorType, fc, bStrokingOperation);
  // Components are already clamped to 0..1, so the result fits a byte; 0.5 gives 127.5, which
  // rounds to 128.
  auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  switch (iColorType) {
    case COLORTYPE_GRAY:
      color = 0xff000000u | (byte(fc[0]) << 16) | (byte(fc[0]) << 8) | byte(fc[0]);
      break;
    case COLORTYPE_RGB:
      color = 0xff000000u | (byte(fc[0]) << 16) | (byte(fc[1]) << 8) | byte(fc[2]);
      break;
    case COLORTYPE_CMYK: {
      // Black scales down what each ink leaves: 0, 1, 1, 0 gives red 1, green 0, blue 0, which is
      // 0xffff0000.
      float r = (1 - fc[0]) * (1 - fc[3]);
      float g = (1 - fc[1]) * (1 - fc[3]);
      float b = (1 - fc[2]) * (1 - fc[3]);
      color = 0xff000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
      break;
    }
    default:
      color = 0;
      break;
  }
}

// A transparent type leaves op empty, so Replace removes the old colour and adds nothing.
// Otherwise fc must hold as many values as the type has components.
void CPDF_DefaultAppearance::SetColor(int iColorType, const float fc[4], BOOL bStrokingOperation) {
  Op op;
  int count = 0;
  switch (iColorType) {
    case COLORTYPE_GRAY:
      op.op = bStrokingOperation ? "G" : "g";
      count = 1;
      break;
    case COLORTYPE_RGB:
      op.op = bStrokingOperation ? "RG" : "rg";
      count = 3;
      break;
    case COLORTYPE_CMYK:
      op.op = bStrokingOperation ? "K" : "k";
      count = 4;
      break;
    default:
      break;  // transparent: no colour operator
  }
  for (int i = 0; i < count; ++i)
    op.operands.push_back(Number(Clamp01(fc[i])));
  Replace(bStrokingOperation ? kStroke : kFill, std::move(op));
}

// Alpha is dropped: 0x80ff0000 is stored as 1, 0, 0.
void CPDF_DefaultAppearance::SetColor(FX_ARGB color, BOOL bStrokingOperation) {
  float fc[4] = {((color >> 16) & 0xff) / 255.0f, ((color >> 8) & 0xff) / 255.0f, (color & 0xff) / 255.0f, 0};
  SetColor(COLORTYPE_RGB, fc, bStrokingOperation);
}

void CPDF_DefaultAppearance::RemoveColor(BOOL bStrokingOperation) {
  Replace(bStrokingOperation ? kStroke : kFill, Op());
}

BOOL CPDF_DefaultAppearance::HasTextLeading() const {
  const Op* pOp = FindLast({"Tl"});
  return pOp && !pOp->operands.empty();
}

float CPDF_DefaultAppearance::GetTextLeading() const {
  const Op* pOp = FindLast({"Tl"});
  return pOp && !pOp->operands.empty() ? static_cast<float>(FX_atof(pOp->operands.back().AsStringView())) : 0;
}

void CPDF_DefaultAppearance::SetTextLeading(float leading) {
  Op op;
  op.op = "Tl";
  op.operands.push_back(Number(leading));
  Replace({"Tl"}, std::move(op));
}
