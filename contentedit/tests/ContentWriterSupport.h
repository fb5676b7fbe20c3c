#pragma once

// Pages built by code for the content writer's tests: a one-page document
// (MediaBox 0 0 200 200) with given resources, loaded and parsed, and page
// objects made with fresh default states.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "testing/pdf_bytes.h"

namespace writertest {

inline std::string StreamBody(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

struct TestPage {
  std::unique_ptr<CPDF_Parser> parser;
  CPDF_Document* doc = nullptr;
  std::unique_ptr<CPDF_Page> page;

  CPDF_Dictionary* PageDict() const { return doc->GetPage(0); }
  // The stored content stream's bytes.
  std::string Content() const {
    CPDF_Stream* s = PageDict()->GetStream("Contents");
    CPDF_StreamAcc acc;
    if (!s || !acc.LoadAllData(s)) return "";
    return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
  }
  void Reload() {
    page = std::make_unique<CPDF_Page>();
    page->Load(doc, PageDict());
    page->ParseContent();
  }
};

// Objects 1 catalog, 2 pages, 3 page, 4 content, then extra objects 5, ...
inline TestPage MakePage(const std::string& content, const std::string& resources = "<< >>",
                         const std::vector<std::string>& extra = {}) {
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources " + resources + " >>",
      StreamBody("", content)};
  bodies.insert(bodies.end(), extra.begin(), extra.end());
  static std::deque<std::string> keep;  // the parser reads the bytes in place
  keep.push_back(fvtest::MakePdfBytes(bodies));
  TestPage t;
  t.parser = std::make_unique<CPDF_Parser>();
  const std::string& bytes = keep.back();
  if (t.parser->StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) != 0) return t;
  t.doc = t.parser->GetDocument();
  t.Reload();
  return t;
}

// A Helvetica font dictionary added to the document (not to any resources).
inline CPDF_Dictionary* NewFont(CPDF_Document* doc) {
  auto* font = new CPDF_Dictionary;
  font->SetAtName("Type", "Font");
  font->SetAtName("Subtype", "Type1");
  font->SetAtName("BaseFont", "Helvetica");
  doc->AddIndirectObject(font);
  return font;
}

// A text object "text" at (x, y) in the font at the size, with default
// states; ctm scales the text CTM (and with it the text matrix).
inline CPDF_TextObject* NewText(CPDF_Document* doc, CPDF_Dictionary* font, float size, float x, float y,
                                const std::string& text, float ctm = 1) {
  auto* obj = new CPDF_TextObject;
  obj->DefaultStates();
  CPDF_TextStateData* ts = obj->m_TextState.GetModify();
  ts->m_pFontDict = font;
  ts->m_pFont = CPDF_Font::LoadFont(doc, font);
  ts->m_FontSize = size;
  for (float* m : {ts->m_Matrix, ts->m_CTM}) {
    m[0] = m[3] = ctm;
    m[1] = m[2] = 0;
  }
  std::vector<DWORD> codes(text.begin(), text.end());
  obj->SetItems(codes, std::vector<float>(codes.size(), 0));
  obj->SetPosition(x, y);
  return obj;
}

inline CPDF_PathObject* NewRect(float x, float y, float w, float h) {
  auto* obj = new CPDF_PathObject;
  obj->DefaultStates();
  obj->m_Path.MoveTo(x, y);
  obj->m_Path.LineTo(x + w, y);
  obj->m_Path.LineTo(x + w, y + h);
  obj->m_Path.LineTo(x, y + h);
  obj->m_Path.ClosePath();
  obj->m_FillType = PDFFILL_WINDING;
  obj->CalcBoundingBox();
  return obj;
}

}  // namespace writertest
