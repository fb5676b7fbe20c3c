#pragma once

// Cuts a TrueType font program down to the glyphs a document used. Glyphs
// get new consecutive indices in the order they are added (glyph 0 stays 0;
// composite glyphs pull in their components, and one that cannot be
// resolved, whose components lead back to it or out of the font, is
// written empty), and only the tables a PDF
// renderer needs are written, in this order: glyf, head, hhea, hmtx, vhea,
// vmtx, loca, maxp, name, cvt, fpgm and prep (each when the source has it;
// the metrics only when the table flags ask for them). The glyphs keep
// their instructions, and the name table and the hinting tables are copied
// whole. No cmap, post or OS/2.

#include <cstdint>
#include <vector>

#include "printer/driver/font_file_reader.h"

class TrueTypeSubsetter {
 public:
  // Table flags: bit 0 copies hhea/hmtx, bit 1 vhea/vmtx.
  static constexpr uint32_t kHorizontalMetrics = 1;
  static constexpr uint32_t kVerticalMetrics = 2;

  // Reads the table directory of face `faceIndex` (of a "ttcf" collection, or
  // 0 for a single font). 0 when head, glyf, loca and maxp were found and
  // read.
  int Open(int faceIndex, const FXC_FontFileReader& reader);
  // The new index of a source glyph, added on first use; 0 for glyph 0, an
  // index past the font's glyphs, or a parser that did not open.
  uint16_t AddGlyph(uint32_t sourceIndex);
  // fsType of the OS/2 table; 0 when the table is missing or unreadable.
  uint16_t GetEmbeddingFlags() const;
  void SetTableFlags(uint32_t flags) { m_nTableFlags = flags; }
  // Writes the subset; 0 on success, the program is then GetOutput().
  int Build();

  const std::vector<uint8_t>& GetOutput() const { return m_Output; }
  // Glyphs in the subset (glyph 0 included).
  uint32_t GetGlyphCount() const { return m_nCount; }
  // The source glyph of a new index.
  uint32_t GetSourceGlyph(uint32_t newIndex) const {
    return newIndex < m_nCount ? m_Glyphs[newIndex].source : 0;
  }

 private:
  struct TableRecord {
    uint32_t tag = 0;
    uint32_t checksum = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
  };
  struct GlyphRecord {
    uint32_t source = 0;
    uint32_t offset = 0;
  };
  enum class Outcome { kWritten, kAbsent, kFailed };

  const TableRecord* FindTable(uint32_t tag) const;
  bool ReadTable(uint32_t tag, std::vector<uint8_t>* bytes) const;
  bool IsWritable(uint32_t tag) const;
  Outcome WriteTable(uint32_t tag);
  Outcome WriteGlyf();
  Outcome WriteMetrics(uint32_t headerTag, uint32_t metricsTag);
  Outcome WriteLoca();
  Outcome WriteCopy(uint32_t tag);

  void Put16(uint16_t v);
  void Put32(uint32_t v);
  void Set16(size_t at, uint16_t v);
  void Set32(size_t at, uint32_t v);
  uint32_t Checksum(size_t from, size_t to) const;

  FXC_FontFileReader m_Reader{nullptr, 0};
  int m_nOpenResult = -1;
  std::vector<TableRecord> m_Tables;
  int16_t m_nIndexToLocFormat = 0;
  uint16_t m_nNumGlyphs = 0;
  std::vector<GlyphRecord> m_Glyphs;
  std::vector<uint16_t> m_IndexMap;
  uint32_t m_nCount = 0;
  uint32_t m_nTableFlags = kHorizontalMetrics;
  std::vector<uint8_t> m_Output;
  size_t m_nCheckSumAdjustment = 0;
  // What a version 1.0 maxp table gives of the glyphs written (the
  // largest simple and composite glyphs, their components and nesting,
  // the longest instructions): a source with the short version 0.5 table
  // gets a whole one, which readers of TrueType outlines need.
  struct GlyphLimits {
    uint16_t points = 0, contours = 0, compositePoints = 0, compositeContours = 0;
    uint16_t instructions = 0, components = 0, depth = 0;
  };
  GlyphLimits m_Limits;
};
