/*
 * Compares the form fields that CPDF_InterForm finds in each corpus PDF with those that the qpdf
 * tool lists for the same file. The tool's JSON is read by a few small text scanners rather than a
 * full parser, and they rely on its key order and indentation. Names are compared in both
 * directions and values where the field type has one; differences are gathered per file and
 * reported together at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/core/fx_pdf_string.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"
#include "testing/needs.h"

namespace {

// Files where our field list and qpdf's differ for a reason of the file.
const std::map<std::string, std::string>& KnownDifferences() {
  // Keyed by bare file name. A listed file is still parsed and compared, but none of its
  // differences are reported.
  static const std::map<std::string, std::string> known = {
      {"prefilled_f1040.pdf",
       "check-box groups keep V on their widgets, not on the field; qpdf reports each widget's own V"},
      {"signed_verified.pdf", "the signature field has no widget on any page, and qpdf lists fields by page widgets"},
  };
  return known;
}

std::string Name(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// Reads one JSON string starting at text[pos] == '"'; UTF-8 out.
std::string ReadJsonString(const std::string& text, size_t& pos) {
  std::u16string units;
  std::string out;
  auto flush = [&]() {
    if (!units.empty()) {
      out += CFX_WideString(units.c_str(), static_cast<FX_STRSIZE>(units.size())).UTF8Encode().ToStdString();
      units.clear();
    }
  };
  // Starts behind the opening quote; on return pos is behind the closing one, so the caller can go
  // on searching from there.
  for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
    char ch = text[pos];
    if (ch != '\\') {
      flush();
      out += ch;
      continue;
    }
    char esc = text[++pos];
    if (esc == 'u') {
      units += static_cast<char16_t>(std::stoi(text.substr(pos + 1, 4), nullptr, 16));
      // Leaves pos on the last hex digit, and the loop's own step then moves past it.
      pos += 4;
      continue;
    }
    flush();
    switch (esc) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      // A quote, a backslash and a slash stand for themselves.
      default: out += esc; break;
    }
  }
  flush();
  ++pos;
  return out;
}

// A qpdf value as our field reports it: "u:text" is text, "b:hex" bytes
// decoded as a PDF text string, "/Name" a name, null nothing; an array
// gives its first element.
std::string QpdfValueText(const std::string& json, size_t pos) {
  // Skipping the bracket is what makes an array give its first element. Anything that does not
  // then start with a quote, such as null, gives an empty string.
  while (pos < json.size() && (json[pos] == ' ' || json[pos] == '[' || json[pos] == '\n'))
    ++pos;
  if (pos >= json.size() || json[pos] != '"')
    return std::string();
  std::string value = ReadJsonString(json, pos);
  if (value.rfind("u:", 0) == 0)
    return value.substr(2);
  if (value.rfind("b:", 0) == 0) {
    // Two hex digits make one byte, so "b:4142" becomes the bytes of "AB" before they are decoded
    // as PDF text.
    std::string bytes;
    for (size_t i = 2; i + 1 < value.size(); i += 2)
      bytes += static_cast<char>(std::stoi(value.substr(i, 2), nullptr, 16));
    return PDF_DecodeText(bytes).UTF8Encode().ToStdString();
  }
  if (!value.empty() && value[0] == '/')
    return PDF_NameDecode(value.substr(1)).ToStdString();
  return value;
}

// fullname -> value of every widget qpdf lists (its JSON puts each key on
// a line of its own; "fullname" comes before "value" in every field).
std::map<std::string, std::string> QpdfFields(const std::string& json) {
  std::map<std::string, std::string> fields;
  const std::string nameKey = "\"fullname\": ";
  // The line break and the exact indentation tie the key to the field's own level, so a "value"
  // key at another depth does not match.
  const std::string valueKey = "\n        \"value\": ";
  size_t pos = 0;
  while ((pos = json.find(nameKey, pos)) != std::string::npos) {
    pos += nameKey.size();
    std::string name = ReadJsonString(json, pos);
    size_t valuePos = json.find(valueKey, pos);
    if (valuePos == std::string::npos)
      break;
    // emplace keeps the first entry, so when several widgets share one full name, the value of the
    // first one counts.
    fields.emplace(name, QpdfValueText(json, valuePos + valueKey.size()));
    pos = valuePos;
  }
  return fields;
}

TEST(CorpusForms, EveryFieldMatchesQpdf) {
  std::vector<std::string> pdfs = fvtest::ListCorpusPdfs();
  // Checked before the corpus, so a false result here fails the test even when there are no files.
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  if (pdfs.empty()) GTEST_SKIP() << "no corpus";
  int forms = 0;
  std::vector<std::string> failures;
  for (const std::string& path : pdfs) {
    CPDF_Parser parser;
    // A file that does not parse is passed over and not counted; the minimum at the end keeps the
    // test from passing if that happens to too many.
    if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS)
      continue;
    CPDF_Document* pDoc = parser.GetDocument();
    CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
    CPDF_Dictionary* pAcroForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
    if (!pAcroForm || !pAcroForm->GetArray("Fields"))
      continue;
    ++forms;
    CPDF_InterForm form(pDoc);
    fvtest::ToolResult qpdf = fvtest::RunTool({"qpdf", "--json", "--json-key=acroform", path});
    std::map<std::string, std::string> expected = QpdfFields(qpdf.output);

    std::vector<std::string> problems;
    std::set<std::string> ours;
    for (DWORD i = 0; i < form.CountFields(); ++i) {
      CPDF_FormField* pField = form.GetField(i);
      std::string name = pField->GetFullName().UTF8Encode().ToStdString();
      ours.insert(name);
      auto it = expected.find(name);
      if (it == expected.end()) {
        problems.push_back("extra field '" + name + "'");
        continue;
      }
      CPDF_FormField::Type type = pField->GetType();
      if (type == CPDF_FormField::PushButton || type == CPDF_FormField::Sign)
        continue;  // no value of ours; qpdf shows V as it stands
      std::string value = pField->GetValue().UTF8Encode().ToStdString();
      if (value != it->second)
        problems.push_back("'" + name + "' = '" + value + "', qpdf '" + it->second + "'");
    }
    // The loop above finds only extra fields and wrong values; this one finds the fields that qpdf
    // lists and the form lacks.
    for (const auto& [name, value] : expected) {
      if (!ours.count(name))
        problems.push_back("missing field '" + name + "'");
    }
    if (problems.empty())
      continue;
    // Looked up only once a difference exists, so a listed file that matches passes without
    // notice.
    auto known = KnownDifferences().find(Name(path));
    if (known != KnownDifferences().end())
      continue;
    std::string line = Name(path) + ":";
    // At most five problems per file are written, to keep the message readable.
    for (size_t i = 0; i < problems.size() && i < 5; ++i)
      line += " " + problems[i] + ";";
    failures.push_back(line);
  }
  EXPECT_GE(forms, 20);  // the corpus holds about 25 forms
  for (const std::string& failure : failures)
    ADD_FAILURE() << failure;
}

}  // namespace
