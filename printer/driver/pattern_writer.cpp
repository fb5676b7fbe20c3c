// Tiling patterns: a cell drawn once between its begin and end becomes a
// pattern of the file (its content in the cell's own space, with its box,
// steps and matrix), and the path fill that follows paints with it.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/CFXC_Object.h"
#include "printer/driver/image_writer.h"
#include "printer/driver/path_writer.h"
#include "printer/driver/pdf_encoders.h"
#include "printer/driver/text_writer.h"

namespace {

std::string Number(double v) { return FormatStreamNumber(v); }

// a b c d e f of the product: first m, then n.
void Multiply(const double m[6], const double n[6], double out[6]) {
  const double r[6] = {m[0] * n[0] + m[1] * n[2],        m[0] * n[1] + m[1] * n[3],
                       m[2] * n[0] + m[3] * n[2],        m[2] * n[1] + m[3] * n[3],
                       m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
  for (int i = 0; i < 6; ++i) out[i] = r[i];
}

bool Invert(const double m[6], double out[6]) {
  const double det = m[0] * m[3] - m[1] * m[2];
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  out[0] = m[3] / det;
  out[1] = -m[1] / det;
  out[2] = -m[2] / det;
  out[3] = m[0] / det;
  out[4] = -(m[4] * out[0] + m[5] * out[2]);
  out[5] = -(m[4] * out[1] + m[5] * out[3]);
  return true;
}

std::string MatrixText(const double m[6]) {
  std::string text;
  for (int i = 0; i < 6; ++i) text += (i ? " " : "") + Number(m[i]);
  return text;
}

// The content without its colour operators (and their operands): the
// drawing of an uncoloured cell paints in the colour given with the pattern.
std::string WithoutColours(const std::string& content) {
  static const char* const kColourOperators[] = {"sc", "SC", "scn", "SCN", "rg", "RG", "g", "G",
                                                 "k",  "K",  "cs",  "CS"};
  std::string out;
  out.reserve(content.size());
  std::string operands;  // since the last operator
  size_t at = 0;
  const size_t n = content.size();
  auto delimiter = [](char c) { return std::strchr(" \t\r\n\f()<>[]{}/%", c) != nullptr || c == 0; };
  while (at < n) {
    const char c = content[at];
    size_t end = at + 1;
    bool operand = true;
    if (c == '(') {
      // A literal string with its escapes and nested parentheses.
      int depth = 1;
      while (end < n && depth > 0) {
        if (content[end] == '\\') ++end;
        else if (content[end] == '(') ++depth;
        else if (content[end] == ')') --depth;
        ++end;
      }
    } else if (c == '<' && end < n && content[end] == '<') {
      end = end + 1;
    } else if (c == '<') {
      while (end < n && content[end] != '>') ++end;
      end = std::min(n, end + 1);
    } else if (c == '/') {
      while (end < n && !delimiter(content[end])) ++end;
    } else if (std::strchr(" \t\r\n\f[]{}>", c)) {
      // Whitespace and brackets between tokens.
    } else {
      while (end < n && !delimiter(content[end])) ++end;
      const std::string word = content.substr(at, end - at);
      const bool number = word.find_first_not_of("0123456789.+-") == std::string::npos;
      if (!number) {
        operand = false;
        bool colour = false;
        for (const char* op : kColourOperators) colour = colour || word == op;
        if (!colour) out += operands + word;
        operands.clear();
      }
    }
    if (operand) operands.append(content, at, end - at);
    at = end;
  }
  out += operands;
  return out;
}

}  // namespace

bool CFXC_JobContext::BeginPattern(SURFOBJ* pso, const TILINGPATTERN& pattern) {
  if (m_pPatternCell) return false;
  FlushPendingGraphics(this, pso);
  FlushText(this);
  FlushImageQueue(this);
  // The cell's content starts with no clip of the page's open: the clip
  // in force closes, and opens again after the cell.
  auto cell = std::make_unique<PatternCell>();
  cell->pattern = pattern;
  cell->clipId = m_nClipId;
  cell->clipText = m_ClipText;
  cell->level = ContentLevel() + 1;
  if (m_nClipId != 0) m_PageContent += "Q ";
  m_nClipId = 0;
  m_ClipText = CFX_ByteString();
  cell->outer.swap(m_PageContent);
  m_pPatternCell = std::move(cell);
  m_nPendingPattern = 0;
  ResetGraphicsCache(this);
  return true;
}

void CFXC_JobContext::EndPattern(SURFOBJ* pso) {
  if (!m_pPatternCell) return;
  FlushText(this);
  FlushImageQueue(this);
  // What the cell's drawing left for capture lay at no place of the page.
  m_DirtyRects.clear();
  (void)pso;
  if (m_nClipId != 0) m_PageContent += "Q ";
  std::unique_ptr<PatternCell> cell = std::move(m_pPatternCell);
  const TILINGPATTERN& p = cell->pattern;
  const bool uncoloured = p.iPaintType == 2;
  // Device pixels to the page's points; the cell's drawing came in page
  // points through cellMatrix, so its content goes back into cell space.
  const double toPage[6] = {m_dFactor, 0, 0, -m_dFactor, 0, m_nPageHeight * m_dFactor};
  double cellToPage[6], pageToCell[6], matrix[6];
  Multiply(p.cellMatrix, toPage, cellToPage);
  Multiply(p.matrix, toPage, matrix);
  const bool placed = Invert(cellToPage, pageToCell);
  std::string content = uncoloured ? WithoutColours(m_PageContent) : "/CS1 cs /CS1 CS " + m_PageContent;
  m_PageContent.swap(cell->outer);
  m_nClipId = cell->clipId;
  m_ClipText = cell->clipText;
  if (m_nClipId != 0) m_PageContent += "q " + std::string(m_ClipText.AsStringView()) + "\n";
  ResetGraphicsCache(this);
  if (!placed) return;

  CFXC_Stream stream;
  SetLiteral(&stream.m_Dict, "/Type", "/Pattern");
  SetNumber(&stream.m_Dict, "/PatternType", 1);
  SetNumber(&stream.m_Dict, "/PaintType", uncoloured ? 2 : 1);
  SetNumber(&stream.m_Dict, "/TilingType", static_cast<int>(p.iTilingType));
  SetLiteral(&stream.m_Dict, "/BBox",
             CFX_ByteString("[" + Number(p.bbox[0]) + " " + Number(p.bbox[1]) + " " + Number(p.bbox[2]) + " " +
                            Number(p.bbox[3]) + "]"));
  SetLiteral(&stream.m_Dict, "/XStep", CFX_ByteString(Number(p.step[0])));
  SetLiteral(&stream.m_Dict, "/YStep", CFX_ByteString(Number(p.step[1])));
  SetLiteral(&stream.m_Dict, "/Matrix", CFX_ByteString("[" + MatrixText(matrix) + "]"));
  SetReference(&stream.m_Dict, "/Resources", LevelResources(cell->level));
  SetLiteral(&stream.m_Dict, "/Filter", "/FlateDecode");
  stream.m_Data = DeflateBytes("q " + MatrixText(pageToCell) + " cm " + content + " Q");
  // A pattern filled with again on the page is written once.
  std::string key;
  SerializeObject(key, &stream.m_Dict);
  key += stream.m_Data;
  int& objnum = m_PagePatternKeys[key];
  if (!objnum) {
    objnum = NextObjectNumber();
    WriteObject(objnum, &stream);
    m_PagePatterns.push_back(objnum);
    m_PageFormLevels[objnum] = cell->level;
  }
  m_bPageUncolouredPatterns = m_bPageUncolouredPatterns || uncoloured;
  m_nPendingPattern = objnum;
  m_bPendingPatternUncoloured = uncoloured;
}
