// XLS: a minimal BIFF8 workbook (one sheet per page, texts in the shared
// string table) in a compound file.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ocrengine/CCompoundFileWriter.h"
#include "platform/ocrengine/ocr_export.h"

namespace ocrengine {
namespace {

constexpr size_t kMaxRecordData = 8224;
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr uint16_t kCellXf = 15;

void Put16(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string* out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void Record(std::string* out, uint16_t type, const std::string& data) {
  Put16(out, type);
  Put16(out, static_cast<uint32_t>(data.size()));
  *out += data;
}

std::string Bof(uint16_t kind) {
  std::string d;
  Put16(&d, 0x0600);  // BIFF8
  Put16(&d, kind);
  Put16(&d, 0x0DBB);  // build
  Put16(&d, 0x07CC);  // year
  Put32(&d, 0);
  Put32(&d, 0x06);
  return d;
}

std::string FontRecord() {
  std::string d;
  Put16(&d, 200);     // 10 pt in twentieths
  Put16(&d, 0);       // attributes
  Put16(&d, 0x7FFF);  // colour: automatic
  Put16(&d, 400);     // weight
  Put16(&d, 0);       // escapement
  d.push_back('\0');  // underline
  d.push_back('\0');  // family
  d.push_back('\0');  // charset
  d.push_back('\0');
  const std::u16string name = u"Arial";
  d.push_back(static_cast<char>(name.size()));
  d.push_back('\x01');
  for (char16_t c : name) Put16(&d, c);
  return d;
}

std::string XfRecord(bool style) {
  std::string d;
  Put16(&d, 0);  // font
  Put16(&d, 0);  // number format: General
  Put16(&d, style ? 0xFFF5 : 0x0001);  // style XF (parent none) or cell XF locked
  Put16(&d, 0x0020);  // alignment: bottom
  Put16(&d, 0);
  Put32(&d, 0);
  Put32(&d, 0x20C00000u);  // default pattern colours
  Put16(&d, 0x20C0);
  return d;
}

// The shared string table, split into CONTINUE records where it outgrows a
// record; a string cut in two goes on after a fresh option byte.
void SstRecords(std::string* out, const std::vector<std::u16string>& strings, uint32_t total) {
  std::string data;
  Put32(&data, total);
  Put32(&data, static_cast<uint32_t>(strings.size()));
  uint16_t type = 0x00FC;
  auto flush = [&]() {
    Record(out, type, data);
    data.clear();
    type = 0x003C;
  };
  for (const std::u16string& s : strings) {
    // Header (length and option byte) plus at least one character.
    if (data.size() + 5 > kMaxRecordData) flush();
    Put16(&data, static_cast<uint32_t>(s.size()));
    data.push_back('\x01');
    for (char16_t c : s) {
      if (data.size() + 2 > kMaxRecordData) {
        flush();
        data.push_back('\x01');
      }
      Put16(&data, c);
    }
  }
  flush();
}

struct Cell {
  int row, column;
  bool number;
  double value;
  uint32_t stringIndex;
};

std::u16string FlowingText(const ParagraphInfo& paragraph) {
  std::u16string text;
  for (const std::u16string& line : ParagraphLines(paragraph)) {
    if (!text.empty()) text += u' ';
    text += line;
  }
  return text;
}

}  // namespace

HRESULT WriteXlsFile(const ExportRequest& request, std::string* bytes) {
  std::vector<std::u16string> strings;
  uint32_t stringUses = 0;
  auto intern = [&](const std::u16string& text) {
    ++stringUses;
    for (size_t i = 0; i < strings.size(); ++i)
      if (strings[i] == text) return static_cast<uint32_t>(i);
    strings.push_back(text);
    return static_cast<uint32_t>(strings.size() - 1);
  };
  // One sheet per page: a row per paragraph, the lines of table cells row by
  // row.
  std::vector<std::vector<Cell>> sheets;
  for (const ExportPage& page : request.pages) {
    std::vector<Cell> cells;
    int row = 0;
    for (const ParagraphInfo* p : page.result->Paragraphs()) {
      if (row >= kMaxRows) break;
      cells.push_back({row++, 0, false, 0, intern(FlowingText(*p))});
    }
    sheets.push_back(std::move(cells));
  }

  std::string globals;
  Record(&globals, 0x0809, Bof(0x0005));
  std::string codepage;
  Put16(&codepage, 1200);
  Record(&globals, 0x0042, codepage);
  std::string window;
  Put16(&window, 0);
  Put16(&window, 0);
  Put16(&window, 0x3000);
  Put16(&window, 0x2000);
  Put16(&window, 0x0038);
  Put16(&window, 0);
  Put16(&window, 0);
  Put16(&window, 1);
  Put16(&window, 600);
  Record(&globals, 0x003D, window);
  for (int i = 0; i < 4; ++i) Record(&globals, 0x0031, FontRecord());
  for (int i = 0; i < 15; ++i) Record(&globals, 0x00E0, XfRecord(true));
  Record(&globals, 0x00E0, XfRecord(false));
  std::string style;
  Put16(&style, 0x8000);  // built-in style on XF 0
  style.push_back('\0');  // "Normal"
  style.push_back('\xFF');
  Record(&globals, 0x0293, style);
  std::vector<size_t> sheetOffsetFields;
  for (size_t i = 0; i < sheets.size(); ++i) {
    std::string sheet;
    Put32(&sheet, 0);  // stream offset of the sheet, filled in below
    Put16(&sheet, 0);  // visible worksheet
    const std::string name = "Page " + std::to_string(i + 1);
    sheet.push_back(static_cast<char>(name.size()));
    sheet.push_back('\0');  // 8-bit characters
    sheet += name;
    sheetOffsetFields.push_back(globals.size() + 4);
    Record(&globals, 0x0085, sheet);
  }
  SstRecords(&globals, strings, stringUses);
  Record(&globals, 0x000A, std::string());

  std::string stream = globals;
  for (size_t i = 0; i < sheets.size(); ++i) {
    const uint32_t offset = static_cast<uint32_t>(stream.size());
    for (int b = 0; b < 4; ++b) stream[sheetOffsetFields[i] + static_cast<size_t>(b)] = static_cast<char>((offset >> (8 * b)) & 0xFF);
    const std::vector<Cell>& cells = sheets[i];
    Record(&stream, 0x0809, Bof(0x0010));
    int lastRow = 0, lastColumn = 0;
    for (const Cell& c : cells) {
      lastRow = std::max(lastRow, c.row + 1);
      lastColumn = std::max(lastColumn, c.column + 1);
    }
    std::string dimensions;
    Put32(&dimensions, 0);
    Put32(&dimensions, static_cast<uint32_t>(lastRow));
    Put16(&dimensions, 0);
    Put16(&dimensions, static_cast<uint32_t>(std::min(lastColumn, kMaxColumns)));
    Put16(&dimensions, 0);
    Record(&stream, 0x0200, dimensions);
    std::string window2;
    Put16(&window2, 0x06B6);
    Put16(&window2, 0);
    Put16(&window2, 0);
    Put32(&window2, 64);
    Put16(&window2, 0);
    Put16(&window2, 0);
    Put32(&window2, 0);
    Record(&stream, 0x023E, window2);
    for (const Cell& c : cells) {
      std::string cell;
      Put16(&cell, static_cast<uint32_t>(c.row));
      Put16(&cell, static_cast<uint32_t>(c.column));
      Put16(&cell, kCellXf);
      if (c.number) {
        char raw[8];
        std::memcpy(raw, &c.value, 8);
        cell.append(raw, 8);
        Record(&stream, 0x0203, cell);
      } else {
        Put32(&cell, c.stringIndex);
        Record(&stream, 0x00FD, cell);
      }
    }
    Record(&stream, 0x000A, std::string());
  }
  *bytes = CCompoundFileWriter::Build("Workbook", std::move(stream));
  if (bytes->empty()) return platform::ReportError(E_OUTOFMEMORY, u"The workbook is too large for the XLS format.");
  return S_OK;
}

}  // namespace ocrengine
