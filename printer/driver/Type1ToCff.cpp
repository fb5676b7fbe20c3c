#include "printer/driver/Type1ToCff.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "printer/driver/cff_writing.h"

namespace {

using cff::PutIndex;
using cff::PutOp;
using cff::Put16;

// Bounds a charstring may not pass: operands, subroutine nesting, operators
// run for one glyph (subroutines that call each other in a loop).
constexpr size_t kMaxStack = 48;
constexpr int kMaxDepth = 10;
constexpr size_t kMaxSteps = 1 << 16;
// Type 2 operands one path operator takes at most before it is written.
constexpr size_t kMaxArgs = 42;

// Type 2 charstring operators.
constexpr uint8_t kRMoveTo = 21, kRLineTo = 5, kRRCurveTo = 8, kEndChar = 14;

void PutNumber(std::vector<uint8_t>& out, long v) {
  if (v >= -107 && v <= 107) {
    out.push_back(static_cast<uint8_t>(v + 139));
  } else if (v >= 108 && v <= 1131) {
    v -= 108;
    out.push_back(static_cast<uint8_t>(247 + (v >> 8)));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
  } else if (v >= -1131 && v <= -108) {
    v = -v - 108;
    out.push_back(static_cast<uint8_t>(251 + (v >> 8)));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
  } else {
    v = std::max(-32768L, std::min(32767L, v));
    out.push_back(28);
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
  }
}

// One glyph's Type 2 charstring, written as the Type 1 one is run.
class GlyphWriter {
 public:
  explicit GlyphWriter(const Type1Outlines& font) : font_(font) {}

  bool Convert(const std::vector<uint8_t>& charstring, std::vector<uint8_t>* out) {
    // A first run gathers the stems and the hint sets the glyph replaces
    // them with; the second writes them all first, each set as a hint mask
    // where it takes over.
    GlyphWriter probe(font_);
    probe.collecting_ = true;
    probe.sets_.emplace_back();
    if (!probe.Run(charstring, 0, true)) return false;
    TakeStems(probe);
    if (!Run(charstring, 0, true)) return false;
    Flush();
    if (!started_) PutWidth();
    out_.push_back(kEndChar);
    *out = std::move(out_);
    return true;
  }

 private:
  bool Run(const std::vector<uint8_t>& cs, int depth, bool top) {
    if (depth > kMaxDepth) return false;
    size_t at = 0;
    while (at < cs.size() && !ended_) {
      if (++steps_ > kMaxSteps) return false;
      const int b = cs[at++];
      if (b >= 32) {
        double v = 0;
        if (b <= 246) {
          v = b - 139;
        } else if (b <= 250) {
          if (at >= cs.size()) return false;
          v = (b - 247) * 256 + cs[at++] + 108;
        } else if (b <= 254) {
          if (at >= cs.size()) return false;
          v = -(b - 251) * 256 - cs[at++] - 108;
        } else {
          if (at + 4 > cs.size()) return false;
          v = static_cast<int32_t>((uint32_t{cs[at]} << 24) | (uint32_t{cs[at + 1]} << 16) |
                                   (uint32_t{cs[at + 2]} << 8) | cs[at + 3]);
          at += 4;
        }
        if (stack_.size() >= kMaxStack) return false;
        stack_.push_back(v);
        continue;
      }
      int op = b;
      if (op == 12) {
        if (at >= cs.size()) return false;
        op = 1200 + cs[at++];
      }
      if (op == 11) return true;  // return
      if (!Operator(op, depth, top)) return false;
    }
    return true;
  }

  double Arg(size_t i) const { return i < stack_.size() ? stack_[i] : 0; }

  bool Operator(int op, int depth, bool top) {
    const size_t n = stack_.size();
    switch (op) {
      case 13:  // hsbw
      case 1207: {  // sbw
        const bool sbw = op == 1207;
        cx_ = ox_ + Arg(0);
        cy_ = oy_ + (sbw ? Arg(1) : 0);
        if (top && !part_) {
          width_ = Arg(sbw ? 2 : 1);
          sideBearing_ = Arg(0);
          sideBearingY_ = sbw ? Arg(1) : 0;
        }
        break;
      }
      case 21: MoveBy(Arg(0), Arg(1)); break;
      case 22: MoveBy(Arg(0), 0); break;
      case 4: MoveBy(0, Arg(0)); break;
      case 5: LineTo(cx_ + Arg(0), cy_ + Arg(1)); break;
      case 6: LineTo(cx_ + Arg(0), cy_); break;
      case 7: LineTo(cx_, cy_ + Arg(0)); break;
      case 8: CurveBy(Arg(0), Arg(1), Arg(2), Arg(3), Arg(4), Arg(5)); break;
      case 30: CurveBy(0, Arg(0), Arg(1), Arg(2), Arg(3), 0); break;  // vhcurveto
      case 31: CurveBy(Arg(0), 0, Arg(1), Arg(2), 0, Arg(3)); break;  // hvcurveto
      case 9: open_ = false; break;  // closepath: the next drawing starts anew
      case 1:  // hstem
      case 3:  // vstem
        Stem(op == 1, Arg(0), Arg(1));
        break;
      case 1202:  // hstem3
      case 1201:  // vstem3
        for (size_t i = 0; i + 1 < 6; i += 2) Stem(op == 1202, Arg(i), Arg(i + 1));
        break;
      case 1200: break;  // dotsection
      case 14: ended_ = true; break;  // endchar
      case 10: {  // callsubr
        if (n == 0) return false;
        const double number = stack_.back();
        stack_.pop_back();
        if (number < 0 || number >= static_cast<double>(font_.subrs.size())) return false;
        const std::vector<uint8_t>& subr = font_.subrs[static_cast<size_t>(number)];
        // The subroutine works on the caller's operands.
        return Run(subr, depth + 1, top);
      }
      case 1212: {  // div
        if (n < 2) return false;
        const double divisor = stack_[n - 1];
        stack_[n - 2] = divisor != 0 ? stack_[n - 2] / divisor : 0;
        stack_.pop_back();
        return true;
      }
      case 1216: {  // callothersubr
        if (n < 2) return false;
        const int number = static_cast<int>(stack_[n - 1]);
        const int count = static_cast<int>(stack_[n - 2]);
        if (count < 0 || static_cast<size_t>(count) + 2 > n) return false;
        std::vector<double> args(stack_.end() - 2 - count, stack_.end() - 2);
        stack_.resize(n - 2 - static_cast<size_t>(count));
        OtherSubr(number, args);
        return true;
      }
      case 1217:  // pop: what the other subroutine left
        if (stack_.size() >= kMaxStack) return false;
        stack_.push_back(results_.empty() ? 0 : results_.back());
        if (!results_.empty()) results_.pop_back();
        return true;
      case 1233:  // setcurrentpoint
        cx_ = ox_ + Arg(0);
        cy_ = oy_ + Arg(1);
        break;
      case 1206: {  // seac
        if (!top || part_) return false;
        const double asb = Arg(0), adx = Arg(1), ady = Arg(2);
        const char* baseName = font_.standardName ? font_.standardName(static_cast<int>(Arg(3))) : nullptr;
        const char* accentName = font_.standardName ? font_.standardName(static_cast<int>(Arg(4))) : nullptr;
        const std::vector<uint8_t>* base = baseName && font_.glyphByName ? font_.glyphByName(baseName) : nullptr;
        const std::vector<uint8_t>* accent =
            accentName && font_.glyphByName ? font_.glyphByName(accentName) : nullptr;
        if (!base || !accent) return false;
        const double sideBearing = sideBearing_;
        stack_.clear();
        part_ = true;
        ox_ = oy_ = 0;
        if (!Run(*base, depth + 1, true)) return false;
        ended_ = false;
        stack_.clear();
        ox_ = sideBearing + adx - asb;
        oy_ = ady;
        if (!Run(*accent, depth + 1, true)) return false;
        ended_ = true;
        break;
      }
      default:
        return false;
    }
    stack_.clear();
    return true;
  }

  void OtherSubr(int number, const std::vector<double>& args) {
    results_.clear();
    switch (number) {
      case 1:  // flex starts: the next moves are its points
        flex_ = true;
        flexPoints_.clear();
        flexStart_ = {cx_, cy_};
        return;
      case 2:
        return;
      case 0: {  // flex ends: its two curves, from the point before it
        flex_ = false;
        cx_ = flexStart_.first;
        cy_ = flexStart_.second;
        if (flexPoints_.size() >= 7) {
          const auto& p = flexPoints_;
          CurveTo(p[1].first, p[1].second, p[2].first, p[2].second, p[3].first, p[3].second);
          CurveTo(p[4].first, p[4].second, p[5].first, p[5].second, p[6].first, p[6].second);
          cx_ = p[6].first;
          cy_ = p[6].second;
        }
        // setcurrentpoint takes the end point from the two pops.
        results_ = {cy_ - oy_, cx_ - ox_};
        return;
      }
      default:
        // Hint replacement (3): the stems that follow are a new set. It and
        // the others: the pops give back the arguments, the first one first.
        if (number == 3 && !part_) {
          ++set_;
          if (collecting_) sets_.emplace_back();
        }
        results_.assign(args.rbegin(), args.rend());
        return;
    }
  }

  // A stem of the glyph (relative to its side bearing point), into the
  // current hint set; a seac glyph's parts keep none.
  void Stem(bool horizontal, double at, double width) {
    if (!collecting_ || part_) return;
    const StemHint stem{!horizontal, std::lround(at + (horizontal ? sideBearingY_ : sideBearing_)),
                        std::lround(width)};
    auto it = std::find(stems_.begin(), stems_.end(), stem);
    const int index = static_cast<int>(it - stems_.begin());
    if (it == stems_.end()) stems_.push_back(stem);
    std::vector<int>& set = sets_.back();
    if (std::find(set.begin(), set.end(), index) == set.end()) set.push_back(index);
  }

  // The stems in their written order (horizontal first, each kind by its
  // edge) and the sets as masks over that order; none past Type 2's bounds.
  void TakeStems(const GlyphWriter& probe) {
    std::vector<int> order(probe.stems_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int x, int y) { return probe.stems_[x] < probe.stems_[y]; });
    std::vector<int> position(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
      stems_.push_back(probe.stems_[order[i]]);
      position[order[i]] = static_cast<int>(i);
    }
    size_t horizontal = 0;
    for (const StemHint& stem : stems_) horizontal += stem.vertical ? 0 : 1;
    if (stems_.empty() || stems_.size() > 96 || horizontal > kMaxArgs / 2 ||
        stems_.size() - horizontal > kMaxArgs / 2) {
      stems_.clear();
      return;
    }
    for (const std::vector<int>& set : probe.sets_) {
      std::vector<uint8_t> mask((stems_.size() + 7) / 8, 0);
      for (int index : set) mask[position[index] / 8] |= static_cast<uint8_t>(0x80 >> (position[index] % 8));
      masks_.push_back(std::move(mask));
    }
  }

  // The hint mask of the set in force before the next drawing, when the
  // glyph replaces its hints and the set changed.
  void PutMask() {
    if (masks_.size() < 2) return;
    const size_t set = std::min(static_cast<size_t>(set_), masks_.size() - 1);
    if (static_cast<int>(set) == maskShown_) return;
    Flush();
    out_.push_back(19);  // hintmask
    out_.insert(out_.end(), masks_[set].begin(), masks_[set].end());
    maskShown_ = static_cast<int>(set);
  }

  void MoveBy(double dx, double dy) {
    cx_ += dx;
    cy_ += dy;
    if (flex_) {
      flexPoints_.emplace_back(cx_, cy_);
      return;
    }
    open_ = false;
  }

  // Starts the subpath where the pen is when drawing follows a move (or a
  // closepath, or nothing).
  void Open() {
    if (open_) return;
    Put(kRMoveTo, {cx_, cy_});
    open_ = true;
  }

  void LineTo(double x, double y) {
    Open();
    Put(kRLineTo, {x, y});
    cx_ = x;
    cy_ = y;
  }

  void CurveBy(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) {
    const double x1 = cx_ + dx1, y1 = cy_ + dy1, x2 = x1 + dx2, y2 = y1 + dy2;
    CurveTo(x1, y1, x2, y2, x2 + dx3, y2 + dy3);
  }

  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    Open();
    Put(kRRCurveTo, {x1, y1, x2, y2, x3, y3});
    cx_ = x3;
    cy_ = y3;
  }

  // The width, then the stems (each edge from the last of its kind), before
  // the first operator that draws.
  void PutWidth() {
    started_ = true;
    const long width = std::lround(width_);
    if (width != 0) PutNumber(out_, width);
    const bool masked = masks_.size() > 1;
    for (bool vertical : {false, true}) {
      long last = 0;
      bool any = false;
      for (const StemHint& stem : stems_) {
        if (stem.vertical != vertical) continue;
        PutNumber(out_, stem.edge - last);
        PutNumber(out_, stem.width);
        last = stem.edge + stem.width;
        any = true;
      }
      // hstem, vstem; hstemhm, vstemhm when masks follow.
      if (any) out_.push_back(vertical ? (masked ? 23 : 3) : (masked ? 18 : 1));
    }
  }

  // Points as deltas from the last point written (rounded to font units),
  // runs of one operator joined into one call.
  void Put(uint8_t op, std::initializer_list<double> points) {
    if (op != pendingOp_ || pendingArgs_ + points.size() > kMaxArgs || op == kRMoveTo) Flush();
    if (!started_) PutWidth();
    PutMask();
    const double* p = points.begin();
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
      const long x = std::lround(p[i]), y = std::lround(p[i + 1]);
      PutNumber(out_, x - ex_);
      PutNumber(out_, y - ey_);
      ex_ = x;
      ey_ = y;
    }
    pendingOp_ = op;
    pendingArgs_ += points.size();
  }

  void Flush() {
    if (pendingOp_ != 0) out_.push_back(pendingOp_);
    pendingOp_ = 0;
    pendingArgs_ = 0;
  }

  const Type1Outlines& font_;
  std::vector<uint8_t> out_;
  std::vector<double> stack_, results_;
  std::vector<std::pair<double, double>> flexPoints_;
  std::pair<double, double> flexStart_;
  double cx_ = 0, cy_ = 0, ox_ = 0, oy_ = 0;
  double width_ = 0, sideBearing_ = 0, sideBearingY_ = 0;
  struct StemHint {
    bool vertical = false;
    long edge = 0, width = 0;
    bool operator==(const StemHint& o) const { return vertical == o.vertical && edge == o.edge && width == o.width; }
    bool operator<(const StemHint& o) const {
      return vertical != o.vertical ? !vertical : edge != o.edge ? edge < o.edge : width < o.width;
    }
  };
  // Gathering (the first run): the stems and, per hint set, its stems.
  bool collecting_ = false;
  std::vector<StemHint> stems_;
  std::vector<std::vector<int>> sets_;
  // Writing: the masks of the sets and the one written last.
  std::vector<std::vector<uint8_t>> masks_;
  int set_ = 0, maskShown_ = -1;
  long ex_ = 0, ey_ = 0;
  uint8_t pendingOp_ = 0;
  size_t pendingArgs_ = 0;
  size_t steps_ = 0;
  bool started_ = false, open_ = false, flex_ = false, ended_ = false, part_ = false;
};



// DICT operands: integers in their five-byte form (offsets are known only
// once the sizes are), reals as nibbles.
void PutDictInt(std::vector<uint8_t>& out, long v) {
  out.push_back(29);
  for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
}

void PutDictReal(std::vector<uint8_t>& out, double v) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.9g", v);
  std::vector<uint8_t> nibbles;
  for (const char* c = text; *c; ++c) {
    if (*c >= '0' && *c <= '9') {
      nibbles.push_back(static_cast<uint8_t>(*c - '0'));
    } else if (*c == '.') {
      nibbles.push_back(0xA);
    } else if (*c == '-') {
      nibbles.push_back(0xE);
    } else if (*c == 'e' || *c == 'E') {
      if (c[1] == '-') {
        nibbles.push_back(0xC);
        ++c;
      } else {
        nibbles.push_back(0xB);
        if (c[1] == '+') ++c;
      }
    }
  }
  nibbles.push_back(0xF);
  if (nibbles.size() % 2) nibbles.push_back(0xF);
  out.push_back(30);
  for (size_t i = 0; i < nibbles.size(); i += 2) out.push_back(static_cast<uint8_t>(nibbles[i] << 4 | nibbles[i + 1]));
}


}  // namespace

bool Type1ToCff(const Type1Outlines& font, std::vector<uint8_t>* out) {
  out->clear();
  if (font.glyphs.empty() || font.glyphs.size() > 65535 || font.fontName.empty()) return false;
  std::vector<std::vector<uint8_t>> charstrings;
  for (const auto& [name, charstring] : font.glyphs) {
    GlyphWriter writer(font);
    std::vector<uint8_t> converted;
    if (!writer.Convert(charstring, &converted)) return false;
    charstrings.push_back(std::move(converted));
  }
  // Every glyph name is a string of the font's own (SIDs from 391 on).
  std::vector<std::vector<uint8_t>> strings;
  for (size_t g = 1; g < font.glyphs.size(); ++g)
    strings.emplace_back(font.glyphs[g].first.begin(), font.glyphs[g].first.end());
  std::vector<uint8_t> charset = {0};
  for (size_t g = 1; g < font.glyphs.size(); ++g) Put16(charset, static_cast<uint32_t>(390 + g));
  std::vector<uint8_t> privateDict;
  for (const auto& [op, values] : font.privateValues) {
    // Zones and stem snaps are deltas, each from the one before.
    const bool deltas = op <= 9 || op == 1212 || op == 1213;
    double last = 0;
    for (double v : values) {
      const double written = deltas ? v - last : v;
      if (written == std::floor(written) && std::fabs(written) < 1e6)
        PutDictInt(privateDict, std::lround(written));
      else
        PutDictReal(privateDict, written);
      last = v;
    }
    PutOp(privateDict, op);
  }
  PutNumber(privateDict, 0);  // the same one-byte form as in a charstring
  PutOp(privateDict, 20);     // defaultWidthX
  PutNumber(privateDict, 0);
  PutOp(privateDict, 21);     // nominalWidthX

  const bool standardMatrix = font.matrix[0] == 0.001 && font.matrix[1] == 0 && font.matrix[2] == 0 &&
                              font.matrix[3] == 0.001 && font.matrix[4] == 0 && font.matrix[5] == 0;
  auto topDict = [&](long charsetAt, long charStringsAt, long privateAt) {
    std::vector<uint8_t> top;
    if (!standardMatrix) {
      for (double v : font.matrix) PutDictReal(top, v);
      PutOp(top, 1207);
    }
    for (double v : font.box) PutDictInt(top, std::lround(v));
    PutOp(top, 5);
    PutDictInt(top, charsetAt);
    PutOp(top, 15);
    PutDictInt(top, charStringsAt);
    PutOp(top, 17);
    PutDictInt(top, static_cast<long>(privateDict.size()));
    PutDictInt(top, privateAt);
    PutOp(top, 18);
    return top;
  };
  std::vector<uint8_t> head = {1, 0, 4, 4};
  PutIndex(head, {std::vector<uint8_t>(font.fontName.begin(), font.fontName.end())});
  std::vector<uint8_t> rest;
  PutIndex(rest, strings);
  PutIndex(rest, {});  // no global subroutines
  std::vector<uint8_t> charStringsIndex;
  PutIndex(charStringsIndex, charstrings);
  // The top DICT's size does not depend on the offsets it holds.
  std::vector<uint8_t> topIndex;
  PutIndex(topIndex, {topDict(0, 0, 0)});
  const long charsetAt = static_cast<long>(head.size() + topIndex.size() + rest.size());
  const long charStringsAt = charsetAt + static_cast<long>(charset.size());
  const long privateAt = charStringsAt + static_cast<long>(charStringsIndex.size());
  topIndex.clear();
  PutIndex(topIndex, {topDict(charsetAt, charStringsAt, privateAt)});
  for (const std::vector<uint8_t>* part : {&head, &topIndex, &rest, &charset, &charStringsIndex, &privateDict})
    out->insert(out->end(), part->begin(), part->end());
  return true;
}
