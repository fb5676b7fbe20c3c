/*
 * Turns the bytes of a text or RTF file into styled paragraphs for the layout. Plain text is
 * decoded to UTF-16 as a whole and then cut into one paragraph per line. RTF is read in a single
 * pass: plain bytes collect in a buffer, are decoded when a brace or control word arrives, and
 * join the last paragraph in the style of the innermost open group. Buffered text must therefore
 * be flushed before any change of group, style or code page, or it would take on the new state.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "creator/text_documents.h"
#include "platform/sysinfo/code_page.h"
#include "platform/paths/utf16_conversion.h"

namespace {

// Strict check that decides between UTF-8 and code page 1252, so near misses must fail. The lead
// byte gives the number of continuation bytes; 0xC0 and 0xC1 are refused because they could only
// start overlong forms. Empty and pure ASCII input pass.
bool IsValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    if (c < 0x80) extra = 0;
    else if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3;
    else return false;
    // i + extra is the index of the sequence's last byte, so a character cut off by the end of the
    // file fails here, before the loop below reads past it.
    if (extra > 0 && i + static_cast<size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    if (extra == 2) {
      const unsigned char d = static_cast<unsigned char>(s[i + 1]);
      // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one from 0xA0 up
      // would encode a surrogate.
      if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0)) return false;
    }
    if (extra == 3) {
      const unsigned char d = static_cast<unsigned char>(s[i + 1]);
      // The same for four bytes: F0 80 is overlong, and F4 90 would lie above U+10FFFF.
      if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90)) return false;
    }
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// The order matters: a byte-order mark settles the encoding, and only unmarked bytes are tested. A
// lone 0xE9 between ASCII letters lacks its two continuation bytes, fails the test and is read as
// code page 1252.
std::u16string DecodeText(const std::string& bytes) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
    return platform::Utf8ToUtf16(bytes.substr(3));
  if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
    const bool little = byte(0) == 0xFF;
    std::u16string text;
    // Starts behind the mark; an odd last byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(little ? (byte(i) | (byte(i + 1) << 8))
                                                  : ((byte(i) << 8) | byte(i + 1))));
    return text;
  }
  if (IsValidUtf8(bytes)) return platform::Utf8ToUtf16(bytes);
  return platform::CodePageToWide(bytes, 1252);
}

// ---- RTF ----------------------------------------------------------------------

struct FontEntry {
  int family = 1;
  std::u16string name;
};

// The formatting that a brace saves and restores: "{" pushes a copy and "}" drops it, so a change
// made inside a group ends with the group. Paragraph and page properties are kept in the reader
// instead and outlive the group.
struct GroupState {
  TextStyle style;
  // Number in the font table, -1 until \f selects one; style.family then stands.
  int font = -1;
  int uc = 1;
  bool skip = false;       // a destination whose text is not shown
  int table = 0;           // 1 font table, 2 colour table
};

// The name decides before the declared family, and the order of the tests counts: "Sans Mono" must
// be found monospaced before "sans" matches, and "Sans Serif" must be found sans before "serif"
// does. Only ASCII letters are lowered.
int FamilyOfFont(const FontEntry& font) {
  std::u16string lower;
  for (char16_t c : font.name) lower.push_back(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
  auto has = [&](const char16_t* word) { return lower.find(word) != std::u16string::npos; };
  if (has(u"courier") || has(u"mono") || has(u"consol")) return 0;
  if (has(u"arial") || has(u"helvetica") || has(u"sans") || has(u"verdana") || has(u"calibri") || has(u"tahoma"))
    return 2;
  if (has(u"times") || has(u"serif") || has(u"georgia") || has(u"cambria")) return 1;
  return font.family;
}

class RtfReader {
 public:
  // Keeps a reference, so the bytes must outlive the reader.
  explicit RtfReader(const std::string& bytes) : in_(bytes) {}

  bool Read(TextDocument* out) {
    // Input shorter than five bytes fails here too.
    if (in_.compare(0, 5, "{\\rtf") != 0) return false;
    stack_.push_back(GroupState());
    stack_.back().style.family = 1;
    stack_.back().style.size = 12;
    // From here on doc_ holds at least one paragraph, which the many doc_.back() calls and
    // doc_.size() - 1 rely on.
    NewParagraph();
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        FlushBytes();
        // Bounds the nesting; a file that goes deeper is refused as a whole and *out stays as it
        // was.
        if (stack_.size() > 1000) return false;
        // The copy also hands down skip and table, so groups nested in a skipped destination are
        // skipped as well.
        stack_.push_back(stack_.back());
        pendingDestination_ = true;
      } else if (c == '}') {
        ++pos_;
        // Before the pop, so that the text gets the style of the group it stands in.
        FlushBytes();
        if (stack_.back().table == 1 && !fontName_.empty()) EndFontEntry();
        // The bottom state stays even when there are more closing than opening braces, since
        // State() needs one.
        if (stack_.size() > 1) stack_.pop_back();
        pendingDestination_ = false;
      } else if (c == '\\') {
        ++pos_;
        ControlWord();
        pendingDestination_ = false;
      } else if (c == '\r' || c == '\n') {
        // Raw line ends only wrap the file; paragraphs come from \par or from a backslash before
        // the line end.
        ++pos_;
      } else {
        ++pos_;
        pendingDestination_ = false;
        Byte(static_cast<unsigned char>(c));
      }
    }
    FlushBytes();
    // A last paragraph without \par still counts.
    if (!doc_.empty() && doc_.back().runs.empty() && doc_.size() > 1) doc_.pop_back();
    *out = std::move(doc_);
    return true;
  }

 private:
  GroupState& State() { return stack_.back(); }

  // Opens the next paragraph with the current properties, as \par keeps alignment, indents and
  // spacing until they are changed or \pard resets them. The page break is used up by this one
  // paragraph.
  void NewParagraph() {
    TextParagraph p = para_;
    p.runs.clear();
    p.pageBreakBefore = pendingPage_;
    p.page = CurrentPage();
    pendingPage_ = false;
    doc_.push_back(p);
  }

  // The section's page: its own values where it gives them, else the
  // document's.
  PageSetup CurrentPage() const {
    PageSetup p = docPage_;
    if (sectPage_.width > 0) p.width = sectPage_.width;
    if (sectPage_.height > 0) p.height = sectPage_.height;
    for (auto side : {&PageSetup::left, &PageSetup::right, &PageSetup::top, &PageSetup::bottom})
      if (sectPage_.*side >= 0) p.*side = sectPage_.*side;
    // Either level turns landscape on. Width and height stay as given; the layout swaps them if
    // the page is still taller than wide.
    p.landscape = docPage_.landscape || sectPage_.landscape;
    return p;
  }

  // Page words that come after the paragraph began still apply to it (they
  // stand at the head of the document or of the section).
  void ApplyPage() {
    if (!doc_.empty()) doc_.back().page = CurrentPage();
  }

  // Document or section page words; true when `w` is one. Those inside
  // text that is not shown change nothing.
  bool PageWord(const std::string& w, bool hasNumber, long n) {
    static const struct {
      const char* doc;
      const char* section;
      double PageSetup::*side;
      bool isPaper;
    } kSides[] = {
        {"paperw", "pgwsxn", &PageSetup::width, true},   {"paperh", "pghsxn", &PageSetup::height, true},
        {"margl", "marglsxn", &PageSetup::left, false},  {"margr", "margrsxn", &PageSetup::right, false},
        {"margt", "margtsxn", &PageSetup::top, false},   {"margb", "margbsxn", &PageSetup::bottom, false},
    };
    static const char* const kOthers[] = {"landscape", "lndscpsxn", "sectd", "sbknone", "sect"};
    const auto side = std::find_if(std::begin(kSides), std::end(kSides),
                                   [&](const auto& k) { return w == k.doc || w == k.section; });
    if (side == std::end(kSides) &&
        std::none_of(std::begin(kOthers), std::end(kOthers), [&](const char* o) { return w == o; }))
      return false;
    if (State().skip) return true;
    if (side != std::end(kSides)) {
      // Paper sides up to what a device mode holds (3276.7 mm), margins up
      // to a metre; zero and negative values are no sizes.
      PageSetup& page = w == side->doc ? docPage_ : sectPage_;
      // Twips to points: \margl1440 gives 72.
      const double points = static_cast<double>(n) / 20.0;
      if (hasNumber && side->isPaper && n > 0) page.*(side->side) = std::clamp(points, 36.0, 32767 * 72.0 / 254.0);
      if (hasNumber && !side->isPaper && n >= 0) page.*(side->side) = std::min(points, 2835.0);
    } else if (w == "landscape") {
      docPage_.landscape = true;
    } else if (w == "lndscpsxn") {
      sectPage_.landscape = true;
    } else if (w == "sectd") {
      // Back to "not given", so CurrentPage falls through to the document's values. Without \sectd
      // a new section keeps those of the section before.
      sectPage_ = PageSetup();
    } else if (w == "sbknone") {
      // A continuous section goes on on the same page.
      if (doc_.size() - 1 == sectionStart_ && doc_.back().runs.empty()) doc_.back().pageBreakBefore = false;
      return true;
    } else {  // \sect: the next section starts a new page unless it says \sbknone.
      EndParagraph();
      // Remembered so that a later \sbknone can tell that it still stands at the head of this
      // section and may take back the break set below. The layout starts a new page all the same
      // when the paper or margins differ.
      sectionStart_ = doc_.size() - 1;
      doc_.back().pageBreakBefore = true;
      return true;
    }
    ApplyPage();
    return true;
  }

  // Sends decoded text where the group's state says: nowhere when skipped, to the font name inside
  // the font table, otherwise to the paragraph.
  void Emit(const std::u16string& text) {
    if (State().skip || text.empty()) return;
    if (State().table == 1) {
      fontName_ += text;
      return;
    }
    if (State().table == 2) return;
    if (skipUnits_ > 0) {
      // The fallback characters after \uN.
      size_t skipped = std::min(text.size(), static_cast<size_t>(skipUnits_));
      skipUnits_ -= static_cast<int>(skipped);
      if (skipped == text.size()) return;
      AppendRun(text.substr(skipped));
      return;
    }
    AppendRun(text);
  }

  // The family is looked up as text arrives, so the font table has to come before the text using
  // it; a number it lacks leaves the style's family. Neighbouring text in an equal style extends
  // the last run.
  void AppendRun(const std::u16string& text) {
    TextStyle style = State().style;
    if (State().font >= 0) {
      auto f = fonts_.find(State().font);
      if (f != fonts_.end()) style.family = FamilyOfFont(f->second);
    }
    TextParagraph& p = doc_.back();
    if (!p.runs.empty() && p.runs.back().style == style)
      p.runs.back().text += text;
    else
      p.runs.push_back(TextRun{text, style});
  }

  void Byte(unsigned char c) {
    if (State().table == 1 && c == ';') {
      // The name is still undecoded in the buffer and has to reach fontName_ before the entry is
      // stored.
      FlushBytes();
      EndFontEntry();
      return;
    }
    if (State().table == 2 && c == ';') {
      // An entry without components is stored as 0, black, which keeps the later indexes right for
      // \cf.
      colors_.push_back(color_);
      color_ = 0;
      return;
    }
    if (skipUnits_ > 0 && bytes_.empty()) {
      --skipUnits_;
      return;
    }
    bytes_.push_back(static_cast<char>(c));
  }

  // Decodes the whole stretch at once, because a character of a double-byte code page can be
  // spread over two \'hh escapes.
  void FlushBytes() {
    if (bytes_.empty()) return;
    Emit(platform::CodePageToWide(bytes_, codePage_));
    bytes_.clear();
  }

  void EndFontEntry() {
    std::u16string name = fontName_;
    while (!name.empty() && (name.back() == u';' || name.back() == u' ')) name.pop_back();
    fonts_[currentFont_] = FontEntry{fontFamily_, name};
    fontName_.clear();
  }

  void ControlWord() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      switch (c) {
        case '\'': {
          // An escape cut off by the end of the file is dropped.
          if (pos_ + 2 > in_.size()) return;
          const int value = static_cast<int>(std::strtol(in_.substr(pos_, 2).c_str(), nullptr, 16));
          pos_ += 2;
          if (skipUnits_ > 0 && bytes_.empty()) {
            --skipUnits_;
            return;
          }
          Byte(static_cast<unsigned char>(value));
          return;
        }
        case '*':
          // Lasts until the group closes and the state before it returns.
          State().skip = true;
          return;
        case '~':
          FlushBytes();
          // The layout treats only U+0020 and tabs as blanks, so no line is broken after this one.
          Emit(u"\u00A0");
          return;
        case '_':
          FlushBytes();
          Emit(u"-");
          return;
        case '-':
          // An optional hyphen prints nothing, since the layout does not hyphenate.
          return;
        case '\\': case '{': case '}':
          Byte(static_cast<unsigned char>(c));
          return;
        case '\r': case '\n':
          FlushBytes();
          EndParagraph();
          return;
        default:
          return;
      }
    }
    size_t start = pos_;
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
    const std::string word = in_.substr(start, pos_ - start);
    bool hasNumber = false;
    long number = 0;
    size_t numStart = pos_;
    // A minus sign belongs to the number; the number is cut at ten characters.
    if (pos_ < in_.size() && (in_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(in_[pos_])))) {
      ++pos_;
      while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_])) && pos_ - numStart < 10) ++pos_;
      number = std::strtol(in_.substr(numStart, pos_ - numStart).c_str(), nullptr, 10);
      hasNumber = true;
    }
    // One space ends the control word and is not text; a second one would be printed.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    // Text before the word must be decoded and styled before the word changes the state.
    FlushBytes();
    Word(word, hasNumber, number);
  }

  void EndParagraph() {
    NewParagraph();
  }

  void Word(const std::string& w, bool hasNumber, long n) {
    GroupState& s = State();
    static const char* const kSkipped[] = {
        "pict", "info", "stylesheet", "header", "footer", "headerl", "headerr", "headerf",
        "footerl", "footerr", "footerf", "fldinst", "themedata", "colorschememapping",
        "latentstyles", "datastore", "xmlnstbl", "listtable", "listoverridetable", "rsidtbl",
        "generator", "object", "nonshppict", "shppict", "footnote", "annotation", "bkmkstart",
        "bkmkend", "filetbl", "revtbl", "pgdsctbl", "mmathPr", "listtext", "pntext", "pntxta",
        "pntxtb", "falt", "panose", "fname", "sp", "sv", "shpinst", "objdata", "blipuid"};
    // Tested ahead of the tables, so a font's alternative name or \panose bytes do not run into
    // its name.
    for (const char* name : kSkipped)
      if (w == name) {
        s.skip = true;
        return;
      }
    // Already in points, whatever the name says: \li720 gives 36.
    const double twips = static_cast<double>(n) / 20.0;
    if (w == "fonttbl") { s.table = 1; return; }
    if (w == "colortbl") { s.table = 2; color_ = 0; return; }
    if (s.table == 1) {
      if (w == "f") { currentFont_ = static_cast<int>(n); fontName_.clear(); fontFamily_ = 1; }
      else if (w == "fmodern") fontFamily_ = 0;
      else if (w == "froman") fontFamily_ = 1;
      else if (w == "fswiss") fontFamily_ = 2;
      return;
    }
    if (s.table == 2) {
      // Each component replaces its own byte: \red255\green128\blue0 gives 0x0080FF, in the
      // 0x00BBGGRR order of TextStyle.
      if (w == "red") color_ = (color_ & 0xFFFF00) | static_cast<uint32_t>(n & 0xFF);
      else if (w == "green") color_ = (color_ & 0xFF00FF) | (static_cast<uint32_t>(n & 0xFF) << 8);
      else if (w == "blue") color_ = (color_ & 0x00FFFF) | (static_cast<uint32_t>(n & 0xFF) << 16);
      return;
    }
    // Text that is not shown (headers, footnotes, ...) breaks no paragraph
    // or page.
    if (s.skip && (w == "par" || w == "row" || w == "page")) return;
    if (PageWord(w, hasNumber, n)) return;
    if (w == "ansicpg" && hasNumber) {
      // An unsupported number leaves the former code page in place.
      if (platform::IsCodePageSupported(static_cast<UINT>(n))) codePage_ = static_cast<UINT>(n);
    } else if (w == "b") s.style.bold = !hasNumber || n != 0;
    else if (w == "i") s.style.italic = !hasNumber || n != 0;
    else if (w == "ul") s.style.underline = !hasNumber || n != 0;
    else if (w == "ulnone") s.style.underline = false;
    else if (w == "fs" && hasNumber && n > 0) s.style.size = std::min(n, 1000L) / 2.0;
    else if (w == "f" && hasNumber) s.font = static_cast<int>(n);
    else if (w == "cf" && hasNumber)
      s.style.color = n >= 0 && static_cast<size_t>(n) < colors_.size() ? colors_[static_cast<size_t>(n)] : 0;
    else if (w == "plain") { const int font = s.font; s.style = TextStyle(); s.style.family = 1; s.style.size = 12; s.font = font; }
    else if (w == "par" || w == "row") EndParagraph();
    else if (w == "line") Emit(u"\n");
    else if (w == "tab" || w == "cell") Emit(u"\t");
    else if (w == "page") {
      // The text after the break starts the next page.
      if (doc_.back().runs.empty()) doc_.back().pageBreakBefore = true;
      else { pendingPage_ = true; EndParagraph(); }
    }
    else if (w == "pard") { para_ = TextParagraph(); lineSpacing_ = 0; lineMultiple_ = false; ApplyParagraph(); }
    else if (w == "ql") { para_.align = 0; ApplyParagraph(); }
    else if (w == "qc") { para_.align = 1; ApplyParagraph(); }
    else if (w == "qr") { para_.align = 2; ApplyParagraph(); }
    else if (w == "qj") { para_.align = 3; ApplyParagraph(); }
    else if (w == "li") { para_.leftIndent = twips; ApplyParagraph(); }
    else if (w == "ri") { para_.rightIndent = twips; ApplyParagraph(); }
    else if (w == "fi") { para_.firstIndent = twips; ApplyParagraph(); }
    else if (w == "sb") { para_.spaceBefore = twips; ApplyParagraph(); }
    else if (w == "sa") { para_.spaceAfter = twips; ApplyParagraph(); }
    else if (w == "sl") { lineSpacing_ = std::clamp(n, -32767L, 32767L); LineSpacing(); }
    else if (w == "slmult") { lineMultiple_ = !hasNumber || n != 0; LineSpacing(); }
    else if (w == "uc" && hasNumber) s.uc = static_cast<int>(std::clamp(n, 0L, 10L));
    else if (w == "u" && hasNumber) {
      // The argument is a signed 16-bit number, so units from 0x8000 up are written negative:
      // -3913 becomes 61623 (0xF0B7).
      long unit = n < 0 ? n + 65536 : n;
      Emit(std::u16string(1, static_cast<char16_t>(unit & 0xFFFF)));
      // Set after Emit, which would otherwise count the character itself as fallback.
      skipUnits_ = s.uc;
    } else if (w == "lquote") Emit(u"\u2018");
    else if (w == "rquote") Emit(u"\u2019");
    else if (w == "ldblquote") Emit(u"\u201C");
    else if (w == "rdblquote") Emit(u"\u201D");
    else if (w == "bullet") Emit(u"\u2022");
    else if (w == "endash") Emit(u"\u2013");
    else if (w == "emdash") Emit(u"\u2014");
    else if (pendingDestination_ && s.skip == false && w != "fldrslt" && w != "field") {
      // An unknown word at a group's start that begins a destination is
      // only skipped when marked with \*; others are formatting.
    }
  }

  // \slN: 0 single, N twips at least, -N twips exactly, or with \slmult1
  // N/240 lines.
  void LineSpacing() {
    // Worked out anew from both words, as \sl and \slmult arrive separately. \sl360 is first at
    // least 18 points and turns into 1.5 lines with \slmult1; \sl-240 is exactly 12 points either
    // way.
    para_.lineMultiple = 1;
    para_.lineExact = para_.lineAtLeast = 0;
    if (lineSpacing_ > 0 && lineMultiple_) para_.lineMultiple = lineSpacing_ / 240.0;
    else if (lineSpacing_ > 0) para_.lineAtLeast = lineSpacing_ / 20.0;
    else if (lineSpacing_ < 0) para_.lineExact = -lineSpacing_ / 20.0;
    ApplyParagraph();
  }

  // The paragraph being written takes the properties as they change.
  void ApplyParagraph() {
    if (doc_.empty()) return;
    TextParagraph& p = doc_.back();
    // Break, page and runs belong to this paragraph and not to para_; without saving them, a \pard
    // after \page would lose the page break.
    const bool pageBreak = p.pageBreakBefore;
    const PageSetup page = p.page;
    std::vector<TextRun> runs = std::move(p.runs);
    p = para_;
    p.runs = std::move(runs);
    p.pageBreakBefore = pageBreak;
    p.page = page;
  }

  const std::string& in_;
  size_t pos_ = 0;
  std::vector<GroupState> stack_;
  TextDocument doc_;
  // Template for the coming paragraphs; its runs stay empty.
  TextParagraph para_;
  PageSetup docPage_, sectPage_;
  long lineSpacing_ = 0;  // \sl
  bool lineMultiple_ = false;  // \slmult
  size_t sectionStart_ = 0;  // the first paragraph of the current section
  bool pendingPage_ = false;
  bool pendingDestination_ = false;
  std::string bytes_;
  UINT codePage_ = 1252;
  int skipUnits_ = 0;
  std::map<int, FontEntry> fonts_;
  int currentFont_ = 0;
  int fontFamily_ = 1;
  std::u16string fontName_;
  std::vector<uint32_t> colors_;
  uint32_t color_ = 0;
};

}  // namespace

TextDocument ReadPlainText(const std::string& bytes) {
  const std::u16string text = DecodeText(bytes);
  TextDocument doc;
  TextParagraph para;
  bool pageBreak = false;
  std::u16string line;
  int column = 0;
  auto finish = [&]() {
    TextParagraph p;
    p.lineMultiple = 1.15;
    p.pageBreakBefore = pageBreak;
    pageBreak = false;
    // A blank line gets no run; the layout then takes its height from the monospaced face at 10
    // points.
    if (!line.empty()) p.runs.push_back(TextRun{line, TextStyle()});
    doc.push_back(std::move(p));
    line.clear();
    column = 0;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      // CR LF ends one line, not two; a lone CR ends one as well.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      finish();
    } else if (c == u'\n') {
      finish();
    } else if (c == u'\f') {
      // Text before the form feed stays on the old page. The break itself waits for the next
      // finished line.
      if (!line.empty()) finish();
      pageBreak = true;
    } else if (c == u'\t') {
      // Between 1 and 8 blanks: at column 3 it takes 5, at column 8 a full 8.
      const int spaces = 8 - column % 8;
      line.append(static_cast<size_t>(spaces), u' ');
      column += spaces;
    } else if (c < 0x20) {
      // Other control characters have no glyph.
    } else {
      line.push_back(c);
      ++column;
    }
  }
  // A last line without a line end still counts, and a final form feed yields an empty paragraph
  // on a new page. A closing line end adds nothing, and an empty file gives an empty document,
  // which the layout accepts.
  if (!line.empty() || pageBreak) finish();
  return doc;
}

// On false *document is left untouched, as the reader hands over its paragraphs only at the end.
bool ReadRichText(const std::string& bytes, TextDocument* document) {
  RtfReader reader(bytes);
  return reader.Read(document);
}
