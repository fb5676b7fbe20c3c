#pragma once

// The embedded part of a CFXC_CIDEmbedFont: glyph entries in the order of
// first use (CIDs are the glyph indices of the embedded program, codes the
// CIDs high byte first; a glyph without text keeps the document's code as
// its CID where it can, mapped to its glyph by /CIDToGIDMap, so that
// readers read it as in the document, and a TrueType glyph drawn for
// several characters has a CID for each, mapped likewise), and the Type 0
// font(s), CID font
// with its /W array, descriptor, ToUnicode CMap and font file written at
// the end of the document. Four kinds differ in the program they embed; a Type 1 program,
// which no CID font may carry, is written as simple Type 1 fonts instead.

#include <cstdint>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "platform/ddi/driver_interface.h"

class CFXC_CIDEmbedFont;
class CFXC_JobContext;
struct FXC_Type3Glyphs;
class TrueTypeSubsetter;
class Type1Subsetter;

// A ToUnicode CMap of codes of `byteCount` bytes (1 or 2) and the
// characters they stand for, in the order given (0: none, left out). Runs
// whose codes and characters both go up by one become ranges; a ligature
// (U+FB00 to U+FB06) maps to its letters, as text search expects them.
// What is no text (U+FFFD, control characters) is left out: a reader then
// finds nothing there, as in the document that was printed.
std::string FXC_BuildToUnicodeCMap(const std::vector<std::pair<int, FX_WCHAR>>& codes,
                                   int byteCount);
// The same where a code may stand for several characters (a glyph drawn
// for "tt"); a text of one character is as above. With `controls`,
// control characters stay (codes kept as the document's, which the
// document maps to them).
std::string FXC_BuildToUnicodeCMap(const std::vector<std::pair<int, std::u16string>>& codes,
                                   int byteCount, bool controls = false);

// /FontFile, /FontFile2 and /FontFile3 kinds of GetFontFileKind.
constexpr int FXC_FONTFILE = 1;
constexpr int FXC_FONTFILE2 = 2;
constexpr int FXC_FONTFILE3 = 3;

class CFXC_CIDEmbedSubFont {
 public:
  struct Entry {
    int32_t glyph = 0;
    int32_t cid = 0;
    int32_t unicode = 0;
    int32_t width = 0;
    // All its characters when the glyph stands for more than one.
    std::u16string text;
    // Its glyph in the embedded program when that is not its CID (the CID
    // is then the document's code of a glyph without text); -1 otherwise.
    int32_t gid = -1;
    // The characters ToUnicode gives the entry.
    std::u16string Text() const {
      return !text.empty() ? text : unicode ? std::u16string(1, static_cast<char16_t>(unicode))
                                            : std::u16string();
    }
  };

  // Takes the horizontal Type 0, vertical Type 0 and font file object
  // numbers, in that order.
  CFXC_CIDEmbedSubFont(CFXC_CIDEmbedFont* owner, CFXC_JobContext* job, const char* subtype);
  virtual ~CFXC_CIDEmbedSubFont() = default;
  CFXC_CIDEmbedSubFont(const CFXC_CIDEmbedSubFont&) = delete;
  CFXC_CIDEmbedSubFont& operator=(const CFXC_CIDEmbedSubFont&) = delete;

  // The code of a character's glyph (2 bytes), -1 when it has no glyph.
  virtual int AddGlyph(FX_WCHAR unicode, HGLYPH glyph, int* byteCount, int* width);
  virtual int GetObjectNumber(BOOL vertical);
  virtual void WriteFont();
  virtual int GetFontFileObjectNumber() { return m_nFontFileObjNum; }
  virtual int GetFontFileKind() = 0;
  // The CID of a glyph in the embedded program; 0 when it has none.
  virtual int SubsetGlyph(HGLYPH glyph) = 0;
  virtual void WriteFontFile() = 0;
  virtual void WriteToUnicode(int objnum);
  // Makes the program WriteFontFile writes; false when it cannot be made
  // (the font is then written without one, and nothing refers to it).
  virtual bool BuildFontFile() { return true; }

  const std::vector<Entry>& GetEntries() const { return m_Entries; }
  // The /W value of the entries.
  std::string BuildWidths() const;
  // The ToUnicode CMap text of the entries.
  std::string BuildToUnicode() const;
  // Six upper-case letters derived from the face and the glyphs used, none
  // that another program of the job has (the tag is taken for this one).
  CFX_ByteString ComputeTag() const;

 protected:
  // Width-array form and the glyph's width, as AddGlyph begins.
  int PrepareGlyph(HGLYPH glyph);
  void AddEntry(const Entry& entry);
  // Writes CMap text as stream object `objnum`, Flate-compressed.
  void WriteCMap(int objnum, const std::string& text);
  // Writes a font program as stream object `objnum`, Flate-compressed, with
  // the extra dictionary entries (lengths, subtype).
  void WriteProgram(const std::vector<uint8_t>& program,
                    const std::vector<std::pair<const char*, std::string>>& entries);

  CFXC_CIDEmbedFont* m_pOwner;
  CFXC_JobContext* m_pJob;
  int m_nHorzObjNum;
  int m_nVertObjNum;
  int m_nFontFileObjNum;
  bool m_bHorizontalUsed = false;
  bool m_bVerticalUsed = false;
  std::vector<Entry> m_Entries;
  std::unordered_map<FX_WCHAR, size_t> m_ByUnicode;
  // Entries of glyphs without text by glyph and the document's code (-1).
  std::map<std::pair<HGLYPH, int>, size_t> m_WithoutText;
  // The CIDs given out, with the entry that first took each.
  std::map<int32_t, size_t> m_Cids;
  bool m_bRangeWidths = false;
  // CID 0 (the missing glyph) was drawn: its width is settled.
  bool m_bMissingGlyphDrawn = false;
  std::string m_Subtype;
};

// A TrueType subset as /FontFile2 of a CIDFontType2.
class CFXC_CIDEmbedTTFont : public CFXC_CIDEmbedSubFont {
 public:
  CFXC_CIDEmbedTTFont(CFXC_CIDEmbedFont* owner, CFXC_JobContext* job, TrueTypeSubsetter* parser);
  int GetFontFileKind() override { return FXC_FONTFILE2; }
  int SubsetGlyph(HGLYPH glyph) override;
  void WriteFontFile() override;
  bool BuildFontFile() override;

 private:
  TrueTypeSubsetter* m_pParser;
};

// A Type 1 subset as /FontFile of simple Type 1 fonts: codes are single
// bytes handed out in the order of first use, 255 glyphs to a font; each
// font names its glyphs in /Differences and has its own widths and
// ToUnicode map, and all of them share the descriptor and the program.
// A glyph that stands for no character keeps the code the document gave it
// (ESCAPE_GLYPH_CODES), in fonts of such glyphs without ToUnicode, so that
// readers take the same for its text as in the document.
class CFXC_CIDEmbedT1Font : public CFXC_CIDEmbedSubFont {
 public:
  CFXC_CIDEmbedT1Font(CFXC_CIDEmbedFont* owner, CFXC_JobContext* job, Type1Subsetter* parser);
  int AddGlyph(FX_WCHAR unicode, HGLYPH glyph, int* byteCount, int* width) override;
  // The font of the glyph last added (simple fonts have no vertical form).
  int GetObjectNumber(BOOL vertical) override { return m_nLastObjNum; }
  void WriteFont() override;
  int GetFontFileKind() override { return FXC_FONTFILE; }
  int SubsetGlyph(HGLYPH glyph) override;
  void WriteFontFile() override;
  bool BuildFontFile() override;
  // The name /Differences gives a glyph.
  virtual std::string GlyphName(HGLYPH glyph);

  static constexpr size_t kCodesPerFont = 255;

 protected:
  struct Placed {
    int objnum = 0;
    int code = 0;
    size_t entry = 0;
  };
  struct SimpleFont {
    int objnum = 0;
    // Its codes are the document's, of glyphs without characters.
    bool documentCodes = false;
    std::map<int, size_t> entries;  // by code
  };
  // A new simple font; the first one is the horizontal font object.
  SimpleFont& AddSimpleFont(bool documentCodes);
  // The /Differences encoding of a simple font's codes, their widths
  // (1/1000 em) and their texts for ToUnicode (empty: the font needs none).
  std::string Differences(const SimpleFont& font, std::array<int, 256>* widths,
                          std::vector<std::pair<int, std::u16string>>* codes);

  Type1Subsetter* m_pParser;
  std::vector<SimpleFont> m_Fonts;
  // By glyph and the characters it stands for when several.
  std::map<std::pair<HGLYPH, std::u16string>, Placed> m_ByGlyph;
  // Glyphs without characters by glyph and the document's code.
  std::map<std::pair<HGLYPH, int>, Placed> m_ByDocumentCode;
  int m_nLastObjNum = 0;
};

// A bare CFF program that is not CID-keyed (as PDF files embed Type 1
// fonts in compact form): a subset of the glyphs drawn, keeping their names
// (the whole program when it cannot be subset), as /FontFile3 of subtype
// /Type1C under simple Type 1 fonts, which name their glyphs as the Type 1
// subsets do (a CID font may only hold a CID-keyed program).
class CFXC_CIDEmbedType1CFont : public CFXC_CIDEmbedT1Font {
 public:
  CFXC_CIDEmbedType1CFont(CFXC_CIDEmbedFont* owner, CFXC_JobContext* job, std::vector<uint8_t> program);
  int GetFontFileKind() override { return FXC_FONTFILE3; }
  int SubsetGlyph(HGLYPH glyph) override { return static_cast<int>(glyph); }
  void WriteFontFile() override;
  bool BuildFontFile() override;
  std::string GlyphName(HGLYPH glyph) override;

 private:
  std::vector<uint8_t> m_Program;
  std::vector<uint8_t> m_Subset;
};

// A font that stands in for a PDF Type 3 font (its glyphs empty, their
// procedures given with the strings): simple Type 3 fonts of those
// procedures, coded and named as the Type 1 subsets are, each with its
// widths and ToUnicode map; a glyph's procedure is one stream that all of
// them share. A glyph given no procedure draws nothing.
class CFXC_CIDEmbedType3Font : public CFXC_CIDEmbedT1Font {
 public:
  CFXC_CIDEmbedType3Font(CFXC_CIDEmbedFont* owner, CFXC_JobContext* job, const FXC_Type3Glyphs& glyphs);
  // Keeps the procedures of glyphs not given before.
  void AddProcedures(const FXC_Type3Glyphs& glyphs);
  void WriteFont() override;
  int GetFontFileKind() override { return 0; }
  int GetFontFileObjectNumber() override { return 0; }
  int SubsetGlyph(HGLYPH glyph) override { return static_cast<int>(glyph); }
  void WriteFontFile() override {}
  bool BuildFontFile() override { return true; }
  std::string GlyphName(HGLYPH glyph) override;

 private:
  double m_Matrix[6];
  double m_Box[4];
  std::map<HGLYPH, std::string> m_Procs;
  // The names given out, by glyph, and those taken.
  std::map<HGLYPH, std::string> m_Names;
  std::set<std::string> m_Taken;
};

// A CFF font as /FontFile3 of a CIDFontType0: a CID-keyed subset of the
// glyphs drawn (/CIDFontType0C) whose CIDs are the codes written, the
// glyph indices (CIDs of a CID-keyed program); the whole program (an
// OpenType file, /OpenType, or a bare CFF program, /Type1C or
// /CIDFontType0C) when it cannot be subset.
class CFXC_CIDEmbedOTFont : public CFXC_CIDEmbedSubFont {
 public:
  CFXC_CIDEmbedOTFont(CFXC_CIDEmbedFont* owner, CFXC_JobContext* job,
                      std::vector<uint8_t> program, const char* programSubtype = "/OpenType");
  int AddGlyph(FX_WCHAR unicode, HGLYPH glyph, int* byteCount, int* width) override;
  void WriteFont() override;
  int GetFontFileKind() override { return FXC_FONTFILE3; }
  int SubsetGlyph(HGLYPH glyph) override { return static_cast<int>(glyph); }
  void WriteFontFile() override;
  bool BuildFontFile() override;

 private:
  std::vector<uint8_t> m_Program;
  std::string m_ProgramSubtype;
  std::vector<uint8_t> m_Subset;
  // The glyphs drawn and their characters (0: none given; they name the
  // glyph in ToUnicode).
  std::unordered_map<HGLYPH, FX_WCHAR> m_Drawn;
  std::unordered_map<HGLYPH, std::u16string> m_DrawnText;
  // The width each glyph was first drawn with.
  std::unordered_map<HGLYPH, int> m_DrawnWidths;
};

// A standard face in mode 3: WinAnsi characters whose widths are the
// standard font's through the standard Type 1 font (not embedded), the
// others through an inner TrueType subset.
class CFXC_CIDEmbedStandardFont : public CFXC_CIDEmbedSubFont {
 public:
  CFXC_CIDEmbedStandardFont(CFXC_CIDEmbedFont* owner, CFXC_JobContext* job,
                            TrueTypeSubsetter* parser, const CFX_ByteString& standardName);
  ~CFXC_CIDEmbedStandardFont() override;
  int AddGlyph(FX_WCHAR unicode, HGLYPH glyph, int* byteCount, int* width) override;
  int GetObjectNumber(BOOL vertical) override { return m_nLastObjNum; }
  void WriteFont() override;
  int GetFontFileObjectNumber() override;
  int GetFontFileKind() override;
  int SubsetGlyph(HGLYPH glyph) override { return 0; }
  void WriteFontFile() override {}

 private:
  struct Code {
    int code;
    int width;
    int objnum;
  };
  CFX_ByteString m_StandardName;
  int m_nType1ObjNum;
  int m_nLastObjNum = 0;
  bool m_bType1Used = false;
  std::unique_ptr<CFXC_CIDEmbedTTFont> m_pInner;
  std::unordered_map<FX_WCHAR, Code> m_Codes;
  TrueTypeSubsetter* m_pParser;
};
