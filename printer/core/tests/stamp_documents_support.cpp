#include "printer/core/tests/stamp_documents.h"

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_bmp.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/pdf_object_text.h"

namespace stamptest {
namespace {

std::unique_ptr<CPDF_Page> g_Page;

CPDF_Stream* ContentStream(CPDF_Document* doc, const std::string& content) {
  auto* stream = new CPDF_Stream(new CPDF_Dictionary());
  stream->SetData(reinterpret_cast<const BYTE*>(content.data()), static_cast<DWORD>(content.size()));
  doc->AddIndirectObject(stream);
  return stream;
}

std::string StreamText(CPDF_Stream* stream) {
  CPDF_StreamAcc acc;
  if (!stream || !acc.LoadAllData(stream)) return std::string();
  std::vector<BYTE> data = acc.DetachData();
  return std::string(data.begin(), data.end());
}

}  // namespace

std::unique_ptr<CPDF_Document> NewDocument(int pages, const std::string& content, float width,
                                           float height) {
  auto doc = std::make_unique<CPDF_Document>();
  doc->CreateNewDoc();
  for (int i = 0; i < pages; ++i) {
    CPDF_Dictionary* page = doc->CreateNewPage(i);
    page->SetAtRect("MediaBox", CFX_FloatRect(0, 0, width, height));
    page->SetAt("Resources", new CPDF_Dictionary());
    page->SetAtReference("Contents", doc.get(), ContentStream(doc.get(), content)->GetObjNum());
  }
  return doc;
}

std::unique_ptr<CPDF_Document> DocumentWithInheritedResources() {
  auto doc = NewDocument(1);
  CPDF_Dictionary* page = doc->GetPage(0);
  page->RemoveAt("Resources");
  CPDF_Dictionary* parent = page->GetDict("Parent");
  auto* resources = new CPDF_Dictionary();
  auto* fonts = new CPDF_Dictionary();
  auto* font = new CPDF_Dictionary();
  font->SetAtName("Type", "Font");
  font->SetAtName("Subtype", "Type1");
  font->SetAtName("BaseFont", "Helvetica");
  fonts->SetAtReference("Inherited", doc.get(), doc->AddIndirectObject(font));
  resources->SetAt("Font", fonts);
  parent->SetAt("Resources", resources);
  return doc;
}

void AddOtherLayer(CPDF_Document* doc) {
  auto* group = new CPDF_Dictionary();
  group->SetAtName("Type", "OCG");
  group->SetAtString("Name", CFX_ByteString("Notes"));
  const DWORD number = doc->AddIndirectObject(group);
  auto* properties = new CPDF_Dictionary();
  auto* groups = new CPDF_Array();
  groups->AddReference(doc, number);
  properties->SetAt("OCGs", groups);
  auto* config = new CPDF_Dictionary();
  auto* order = new CPDF_Array();
  order->AddReference(doc, number);
  config->SetAt("Order", order);
  auto* radio = new CPDF_Array();
  auto* set = new CPDF_Array();
  set->AddReference(doc, number);
  radio->Add(set);
  config->SetAt("RBGroups", radio);
  auto* applications = new CPDF_Array();
  auto* application = new CPDF_Dictionary();
  application->SetAtName("Event", "View");
  applications->Add(application);
  config->SetAt("AS", applications);
  properties->SetAt("D", config);
  doc->GetRoot()->SetAt("OCProperties", properties);
}

std::vector<FoundForm> StampForms(CPDF_Document* doc, int index, const char* privateName) {
  std::vector<FoundForm> found;
  g_Page = std::make_unique<CPDF_Page>();
  if (!g_Page->Load(doc, doc->GetPage(index))) return found;
  g_Page->ParseContent();
  for (int i = 0; i < g_Page->CountObjects(); ++i) {
    CPDF_PageObject* object = g_Page->GetObjectByIndex(i);
    if (object->GetType() != PDFPAGE_FORM) continue;
    auto* formObject = static_cast<CPDF_FormObject*>(object);
    CPDF_Dictionary* dict = formObject->m_pForm ? formObject->m_pForm->GetFormDict() : nullptr;
    CPDF_Dictionary* info = dict ? dict->GetDict("PieceInfo") : nullptr;
    CPDF_Dictionary* compound = info ? info->GetDict("ADBE_CompoundType") : nullptr;
    if (!compound || compound->GetString("Private") != privateName) continue;
    FoundForm form;
    form.object = formObject;
    form.form = formObject->m_pForm.get();
    form.dict = dict;
    form.settings = StreamText(compound->GetStream("DocSettings"));
    if (form.settings.rfind("\xEF\xBB\xBF", 0) == 0) form.settings.erase(0, 3);
    found.push_back(form);
  }
  return found;
}

std::string PageContent(CPDF_Document* doc, int index) {
  CPDF_Dictionary* page = doc->GetPage(index);
  CPDF_Object* contents = page ? page->GetElementValue("Contents") : nullptr;
  if (!contents) return std::string();
  if (contents->IsStream()) return StreamText(contents->AsStream());
  std::string joined;
  if (CPDF_Array* list = contents->AsArray()) {
    for (DWORD i = 0; i < list->GetCount(); ++i) joined += StreamText(list->GetStream(i));
  }
  return joined;
}

std::string Serialize(const CPDF_Object* object) {
  std::string text;
  if (object) PDF_AppendObjectText(object, &text);
  return text;
}

std::string WriteBmp(const std::string& path, int width, int height, size_t* bytes) {
  CFX_DIBitmap bitmap;
  bitmap.Create(width, height, FXDIB_Rgb);
  bitmap.Clear(0xFFCC2020);
  std::vector<uint8_t> data;
  FXCodec_BmpEncode(&bitmap, nullptr, &data);
  FXCodec_WriteFile(CFX_ByteString(path), data);
  if (bytes) *bytes = data.size();
  return path;
}

Reopened SaveAndReopen(CPDF_Document* doc, const std::string& path) {
  Reopened result;
  if (!CPDF_Creator(doc).Create(path.c_str())) return result;
  result.parser = std::make_unique<CPDF_Parser>();
  if (result.parser->StartParse(path.c_str()) != 0) return Reopened();
  result.doc = result.parser->GetDocument();
  return result;
}

}  // namespace stamptest
