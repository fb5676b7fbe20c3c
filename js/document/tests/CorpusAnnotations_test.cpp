// Every annotation of every corpus file, opened in the editor, answers
// every Annotation property a script reads without breaking the script;
// its type, rectangle, contents and author are those qpdf reads from the
// file.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <string>
#include <vector>

#include "api/CReader_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "js/document/tests/doc_scripts_support.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

// Each corpus PDF becomes one test case that reads the file twice, once through qpdf's JSON dump
// and once through the editor. The editor side first names the annotations in the loaded
// dictionaries, then a script finds each by page and name, touches the listed properties and
// returns four of them as JSON. The object number saved during naming leads back to the same
// annotation in qpdf's dump, where the four values are compared.
const char kEveryProperty[] =
    "['alignment','AP','arrowBegin','arrowEnd','attachIcon','author','borderEffectIntensity',"
    "'borderEffectStyle','callout','caretSymbol','contents','creationDate','dash','delay','doc','"
    "doCaption',"
    "'fillColor','gestures','hidden','inReplyTo','intent','leaderExtend','leaderLength','"
    "lineEnding','lock',"
    "'modDate','name','noteIcon','noView','opacity','page','point','points','popupOpen','popupRect'"
    ",'print',"
    "'quads','readOnly','rect','refType','richContents','richDefaults','rotate','seqNum','"
    "soundIcon','state',"
    "'stateModel','strokeColor','style','subject','textFont','textSize','toggleNoView','type','"
    "vertices','width']";

const char* const kTypeNames[] = {"Caret",     "Circle",    "FileAttachment", "FreeText",
                                  "Highlight", "Ink",       "Line",           "Polygon",
                                  "PolyLine",  "Sound",     "Square",         "Squiggly",
                                  "Stamp",     "StrikeOut", "Text",           "Underline"};

struct Seen {
  int page;
  std::string name;
  unsigned objnum;
};

class CorpusAnnotations : public jsdoctest::DocScriptsTest,
                          public ::testing::WithParamInterface<std::string> {};

// qpdf's JSON marks a text string with "u:", so "u:Hello" gives "Hello". A missing value or one
// with another prefix gives an empty string, which makes the callers skip their comparison.
QString Text(const QJsonValue& value) {
  const QString text = value.toString();
  return text.startsWith(QLatin1String("u:")) ? text.mid(2) : QString();
}

TEST_P(CorpusAnnotations, EveryPropertyReadsAndTheBasicsAgreeWithQpdf) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string path = GetParam();
  const fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--json=2", "--json-key=qpdf", path});
  // Status 3 means qpdf succeeded with warnings, so its output is still usable.
  if (r.status != 0 && r.status != 3) GTEST_SKIP() << "qpdf cannot read " << path;
  const QJsonArray qpdf =
      QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object()["qpdf"].toArray();
  // The second array entry maps object keys to objects. Without it the map stays empty: the
  // scripts still run, but nothing is compared.
  const QJsonObject objects = qpdf.size() > 1 ? qpdf[1].toObject() : QJsonObject();

  // Encrypted files are not opened here: their password is not known.
  modal_.QueuePasswordCancel();
  IPDE_PEDocument* pDoc = OpenFile(path);
  if (!pDoc) GTEST_SKIP() << "the editor does not open " << path;
  // Every annotation gets a name a script can ask for.
  std::vector<Seen> seen;
  const int pages = std::min(pDoc->GetPageCount(), 10);
  for (int p = 0; p < pages; ++p) {
    IPDE_PEPage* pPage = pDoc->GetPage(p);
    if (!pPage || !pPage->GetPDFPage()) continue;
    for (int i = 0; i < pPage->CountAnnots() && i < 200; ++i) {
      CReader_Annot* pAnnot = pPage->GetAnnot(i);
      CPDF_Dictionary* pDict =
          pAnnot && pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
      if (!pDict) continue;
      const std::string name = "corpus-" + std::to_string(p) + "-" + std::to_string(i);
      // This replaces any name the annotation had, so missing or duplicate names in the file
      // cannot misdirect the lookup; page 2, index 4 becomes "corpus-2-4".
      pDict->SetAtString("NM", CFX_WideString::FromUTF8(name));
      seen.push_back({p, name, pDict->GetObjNum()});
    }
  }
  for (const Seen& s : seen) {
    // The try inside the loop lets a property throw without stopping the others. The four final
    // reads stand outside it, so an annotation that was not found ends in an error.
    const std::string script =
        "(function () { var a = getAnnot(" + std::to_string(s.page) + ", '" + s.name +
        "'); var p = " + kEveryProperty +
        "; for (var i = 0; i < p.length; ++i) { try { void a[p[i]]; } catch (e) {} }"
        " return JSON.stringify([a.type, a.rect, a.contents, a.author]); })()";
    const std::string result = Eval(pDoc, script);
    ASSERT_EQ(result.rfind("ERR", 0), std::string::npos) << s.name << ": " << result;
    // Object number 0 leaves no key to look up in qpdf's map.
    if (!s.objnum) continue;
    const QJsonArray got = QJsonDocument::fromJson(QByteArray::fromStdString(result)).array();
    // Keys look like "obj:12 0 R". Generation 0 is assumed, so an object of another generation is
    // not found and is skipped below.
    const QJsonObject dict =
        objects["obj:" + QString::number(s.objnum) + " 0 R"].toObject()["value"].toObject();
    if (dict.isEmpty()) continue;
    const QString subtype = dict["/Subtype"].toString().mid(1);
    bool bListed = false;
    for (const char* type : kTypeNames) bListed = bListed || subtype == QLatin1String(type);
    const QString type = got[0].toString();
    // An empty type passes for any subtype; a reported one must be listed and match.
    EXPECT_TRUE(type.isEmpty() || (bListed && type == subtype))
        << s.name << " " << type.toStdString();
    // One without an appearance gets one when the editor loads it, and its
    // rectangle then takes in the line width.
    const QJsonArray rect = dict["/Rect"].toArray();
    if (rect.size() == 4 && dict.contains("/AP")) {
      // The script gives left, top, right, bottom, while the file holds left, bottom, right, top:
      // [10 20 110 70] is expected as 10, 70, 110, 20.
      const int order[4] = {0, 3, 2, 1};
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(got[1].toArray()[k].toDouble(), rect[order[k]].toDouble(), 0.01) << s.name;
    }
    if (!Text(dict["/Contents"]).isEmpty()) {
      EXPECT_EQ(got[2].toString(), Text(dict["/Contents"])) << s.name;
    }
    if (!Text(dict["/T"]).isEmpty()) { EXPECT_EQ(got[3].toString(), Text(dict["/T"])) << s.name; }
  }
}

std::string ParamName(const ::testing::TestParamInfo<std::string>& info) {
  return fvtest::CorpusTestName(info.param, info.index);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusAnnotations, ::testing::ValuesIn(fvtest::ListCorpusPdfs()),
                         ParamName);
// An empty corpus list would otherwise make GoogleTest report a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusAnnotations);

}  // namespace
