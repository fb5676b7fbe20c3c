// Pairs of real files combined and saved, then read back by outside tools:
// qpdf finds no fault, every destination, bookmark and named destination
// leads to a page of the output (or nowhere), annotations name their own
// page, widgets belong to the form's fields, and each file's first page
// reads as it did.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/combine/PDFCombinerImpl.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

// Files with bookmarks, links, named destinations, forms, page labels and
// attachments between them.
const char* const kSubset[] = {"bug2009627.pdf", "issue18823.pdf", "bug1669099.pdf",
                               "issue15367.pdf", "extract_link.pdf", "160F-2019.pdf"};

// The objects of qpdf's JSON ("N 0 R" -> the value, a stream as its
// dictionary) with the pages of the page tree.
class QpdfObjects {
 public:
  explicit QpdfObjects(const std::string& json) {
    const QJsonObject top = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    for (const QJsonValue& page : top["pages"].toArray())
      pages_.push_back(page.toObject()["object"].toString().toStdString());
    const QJsonObject objects = top["qpdf"].toArray().at(1).toObject();
    for (auto it = objects.begin(); it != objects.end(); ++it) {
      const QJsonObject entry = it.value().toObject();
      const std::string key = it.key().toStdString();
      if (key.rfind("obj:", 0) != 0)
        continue;
      objects_[key.substr(4)] = entry.contains("stream") ? entry["stream"].toObject()["dict"] : entry["value"];
    }
    trailer_ = objects["trailer"].toObject()["value"];
  }

  const std::vector<std::string>& Pages() const { return pages_; }
  bool IsPage(const QJsonValue& value) const {
    return value.isString() && std::find(pages_.begin(), pages_.end(), value.toString().toStdString()) != pages_.end();
  }
  // A reference followed (once more for each hop), anything else itself.
  QJsonValue Resolve(QJsonValue value) const {
    for (int hops = 0; hops < 32 && value.isString() && value.toString().endsWith(" R"); ++hops) {
      auto it = objects_.find(value.toString().toStdString());
      value = it == objects_.end() ? QJsonValue() : it->second;
    }
    return value;
  }
  QJsonObject Dict(const QJsonValue& value) const { return Resolve(value).toObject(); }
  QJsonObject Catalog() const { return Dict(trailer_.toObject()["/Root"]); }
  const std::map<std::string, QJsonValue>& Objects() const { return objects_; }

 private:
  std::vector<std::string> pages_;
  std::map<std::string, QJsonValue> objects_;
  QJsonValue trailer_;
};

// Every pair (key, value) of a name tree.
void WalkNameTree(const QpdfObjects& pdf, const QJsonObject& node, int depth,
                  const std::function<void(const QString&, const QJsonValue&)>& visit) {
  if (depth > 32)
    return;
  const QJsonArray names = pdf.Resolve(node["/Names"]).toArray();
  for (int i = 0; i + 1 < names.size(); i += 2)
    visit(names[i].toString(), names[i + 1]);
  for (const QJsonValue& kid : pdf.Resolve(node["/Kids"]).toArray())
    WalkNameTree(pdf, pdf.Dict(kid), depth + 1, visit);
}

// What is wrong with the output's destinations, annotations and fields.
std::vector<std::string> Faults(const QpdfObjects& pdf) {
  std::vector<std::string> faults;
  const QJsonObject catalog = pdf.Catalog();
  std::map<QString, QJsonValue> named;
  const QJsonObject names = pdf.Dict(catalog["/Names"]);
  WalkNameTree(pdf, pdf.Dict(names["/Dests"]), 0, [&](const QString& key, const QJsonValue& value) {
    QJsonValue dest = pdf.Resolve(value);
    if (dest.isObject())
      dest = pdf.Resolve(dest.toObject()["/D"]);
    named[key] = dest;
  });
  // An explicit destination names a page of the tree (or nothing); a named
  // one is in the tree and does so in turn.
  auto checkDest = [&](const std::string& where, const QJsonValue& value) {
    QJsonValue dest = pdf.Resolve(value);
    if (dest.isNull() || dest.isUndefined())
      return;
    if (dest.isString()) {
      auto it = named.find(dest.toString());
      if (it == named.end()) {
        faults.push_back(where + ": named destination not in the tree: " + dest.toString().toStdString());
        return;
      }
      dest = it->second;
    }
    const QJsonValue target = dest.toArray().isEmpty() ? QJsonValue() : dest.toArray().at(0);
    if (target.isNull() || pdf.IsPage(target))
      return;
    if (target.isDouble() && target.toInt() >= 0 && target.toInt() < static_cast<int>(pdf.Pages().size()))
      return;
    faults.push_back(where + ": destination leads to no page");
  };
  for (const auto& [key, value] : named)
    checkDest("named " + key.toStdString(), value);
  for (const auto& [num, value] : pdf.Objects()) {
    const QJsonObject dict = value.toObject();
    if (dict.contains("/Dest"))
      checkDest(num + " /Dest", dict["/Dest"]);
    const QString action = dict["/S"].toString();
    if ((action == "/GoTo") && dict.contains("/D"))
      checkDest(num + " /D", dict["/D"]);
  }
  // Outline items are objects of their own: covered above.
  for (const std::string& page : pdf.Pages()) {
    for (const QJsonValue& annot : pdf.Resolve(pdf.Dict(QJsonValue(QString::fromStdString(page)))["/Annots"]).toArray()) {
      const QJsonObject dict = pdf.Dict(annot);
      if (dict.contains("/P") && dict["/P"].toString().toStdString() != page)
        faults.push_back(annot.toString().toStdString() + ": /P is not its page " + page);
    }
  }
  // Widgets belong to fields reachable from the form's Fields.
  std::set<std::string> reachable;
  std::function<void(const QJsonValue&, int)> walk = [&](const QJsonValue& field, int depth) {
    if (depth > 32 || !field.isString() || !reachable.insert(field.toString().toStdString()).second)
      return;
    for (const QJsonValue& kid : pdf.Resolve(pdf.Dict(field)["/Kids"]).toArray())
      walk(kid, depth + 1);
  };
  for (const QJsonValue& field : pdf.Resolve(pdf.Dict(catalog["/AcroForm"])["/Fields"]).toArray())
    walk(field, 0);
  for (const auto& [num, value] : pdf.Objects()) {
    const QJsonObject dict = value.toObject();
    if (dict["/Subtype"].toString() == "/Widget" && (dict.contains("/T") || dict.contains("/Parent")) &&
        !reachable.count(num))
      faults.push_back(num + ": widget outside the form's fields");
  }
  return faults;
}

// The words of a page in reading order. Spacing is left out: a form whose
// field appearances are drawn again (NeedAppearances, set when any file asks
// for it) may shift a button's caption by a line.
std::string PageText(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  const std::string text = fvtest::RunTool({"pdftotext", "-f", n, "-l", n, "-layout", pdf, "-"}).output;
  std::string words;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\f' || c == '\r' || c == '\t';
    if (!space)
      words += c;
    else if (!words.empty() && words.back() != ' ')
      words += ' ';
  }
  return words;
}

}  // namespace

TEST(CombineCorpus, EveryPairCombinesIntoASoundDocument) {
  const std::string corpus = fvtest::CorpusDir() + "/pdfjs/";
  if (!std::filesystem::exists(corpus + kSubset[0]))
    GTEST_SKIP() << "no corpus";
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  fvtest::ScopedTempDir dir;
  std::map<std::string, int> pageCount;
  for (const char* name : kSubset) {
    std::unique_ptr<CPDF_Document> doc;
    const std::string count = fvtest::RunTool({"qpdf", "--show-npages", corpus + name}).output;
    pageCount[name] = std::atoi(count.c_str());
  }
  for (const char* first : kSubset) {
    for (const char* second : kSubset) {
      if (std::string(first) >= second)
        continue;
      SCOPED_TRACE(std::string(first) + " + " + second);
      PDFCombinerImpl combiner;
      ASSERT_EQ(combiner.AppendFile(CFX_WideString::FromUTF8(corpus + first), CFX_ByteString()), 1);
      ASSERT_EQ(combiner.AppendFile(CFX_WideString::FromUTF8(corpus + second), CFX_ByteString()), 1);
      const std::vector<int> starts = combiner.GetFileStarts();
      ASSERT_EQ(combiner.Finish(CFX_WideString(), {}, CombineDocInfo(), 0, 0), 1);
      std::unique_ptr<CPDF_Document> out(combiner.TakeDocument());
      const std::string path = dir.Child("pair.pdf");
      ASSERT_TRUE(CPDF_Creator(out.get()).Create(path.c_str()));

      const fvtest::ToolResult check = fvtest::QpdfCheck(path);
      EXPECT_EQ(check.status, 0) << check.output;
      const QpdfObjects pdf(fvtest::RunTool({"qpdf", "--json", path}).output);
      EXPECT_EQ(static_cast<int>(pdf.Pages().size()), pageCount[first] + pageCount[second]);
      EXPECT_EQ(Faults(pdf), std::vector<std::string>());
      EXPECT_EQ(PageText(path, starts[0] + 1), PageText(corpus + first, 1));
      EXPECT_EQ(PageText(path, starts[1] + 1), PageText(corpus + second, 1));
    }
  }
}
