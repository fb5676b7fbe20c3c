#pragma once

// Cuts a PostScript Type 1 font program (binary segments or text form) down
// to the glyphs a document used, plus the glyphs accented characters are
// built from. Kept glyphs are renumbered in the order they are added
// (`.notdef` is 0); the new encoding maps code k to the k-th kept glyph. The
// font is written again in three parts whose lengths are Length1, Length2
// and Length3 of a PDF font file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "printer/driver/font_file_reader.h"

class Type1Subsetter {
 public:
  // Output forms: binary segments with the private part encrypted; text
  // form with the private part encrypted as lower-case hexadecimal and the
  // parts separated by line feeds; the parts concatenated, unencrypted.
  static constexpr int kBinarySegments = 0;
  static constexpr int kTextForm = 1;
  static constexpr int kPlain = 2;

  // Parses the font; 0 when it can be subset.
  int Open(const FXC_FontFileReader& reader);
  void SetOutputForm(int form) { m_nOutputForm = form; }
  // The new index of a record (the record's glyph plus those its seac
  // builds on); 0 for indices outside 1 .. record count - 1.
  uint32_t AddGlyph(uint32_t recordIndex);
  // Writes the subset; 0 on success, the program and the three lengths are
  // then valid. The private part before the charstrings (the Subrs array
  // among it) is written as the source has it.
  int Build();

  const std::vector<uint8_t>& GetOutput() const { return m_Output; }
  uint32_t GetLength1() const { return m_nLength1; }
  uint32_t GetLength2() const { return m_nLength2; }
  uint32_t GetLength3() const { return m_nLength3; }
  uint32_t GetRecordCount() const { return static_cast<uint32_t>(m_Records.size()); }
  uint32_t GetKeptCount() const { return static_cast<uint32_t>(m_Kept.size()); }
  // Name of a record; empty for an index outside the records.
  std::string GetRecordName(uint32_t recordIndex) const {
    return recordIndex < m_Records.size() ? m_Records[recordIndex].name : std::string();
  }

 private:
  struct Record {
    uint32_t newIndex = 0;  // 0: not kept (record 0 is always kept as 0)
    std::string name;
    size_t start = 0;  // the encrypted charstring in the decrypted text
    size_t end = 0;
    std::string own;   // a charstring made here (the added .notdef)
    bool walking = false;  // its seac parts are being added
  };

  size_t FindToken(const std::vector<uint8_t>& text, size_t from, size_t to,
                   const std::string& token) const;
  void AddClosure(const Record& record);
  void PutEncrypted(const uint8_t* data, size_t length);
  void PutEncrypted(const std::string& text) {
    PutEncrypted(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  void PutPlain(const std::string& text) { m_Output.insert(m_Output.end(), text.begin(), text.end()); }
  void PutSegmentHeader(uint8_t type);
  void FillSegmentLength(size_t header);

  int m_nOpenResult = -1;
  std::vector<uint8_t> m_Source;
  size_t m_nClearStart = 0, m_nClearEnd = 0;
  size_t m_nEncryptedStart = 0, m_nEncryptedEnd = 0;
  size_t m_nFontEnd = 0;
  bool m_bHex = false;
  std::vector<uint8_t> m_Plain;
  std::string m_RD, m_ND;
  size_t m_nCharStrings = 0;    // "/CharStrings" in the decrypted text
  size_t m_nAfterCount = 0;     // after the declared count
  size_t m_nFirstEntry = 0;     // the first "/" of the entries
  size_t m_nAfterEntries = 0;   // after the last entry
  size_t m_nCloseFileEnd = 0;   // just after "closefile"
  size_t m_nClearToMark = 0;    // "cleartomark" in the source; SIZE_MAX when absent
  std::vector<Record> m_Records;
  std::map<std::string, uint32_t> m_ByName;
  std::vector<uint32_t> m_Kept;  // new index -> record index

  int m_nOutputForm = kBinarySegments;
  uint16_t m_nOutputKey = 55665;
  std::vector<uint8_t> m_Output;
  uint32_t m_nLength1 = 0, m_nLength2 = 0, m_nLength3 = 0;
};
