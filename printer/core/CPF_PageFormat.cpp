#include "printer/core/CPF_PageFormat.h"

#include <memory>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"

namespace {

// The dictionary under `key`, made (direct) when missing.
CPDF_Dictionary* GetOrCreateDict(CPDF_Dictionary* parent, const char* key) {
  if (!parent) return nullptr;
  if (CPDF_Dictionary* found = parent->GetDict(key)) return found;
  if (parent->KeyExist(key)) return nullptr;  // something else stands there
  auto* dict = new CPDF_Dictionary();
  parent->SetAt(key, dict);
  return dict;
}

CPDF_Array* GetOrCreateArray(CPDF_Dictionary* parent, const char* key) {
  if (!parent) return nullptr;
  if (CPDF_Array* found = parent->GetArray(key)) return found;
  if (parent->KeyExist(key)) return nullptr;
  auto* array = new CPDF_Array();
  parent->SetAt(key, array);
  return array;
}

CPDF_Dictionary* UsageApplication(const char* event, CPDF_Document* pDoc, DWORD group) {
  auto* application = new CPDF_Dictionary();
  auto* category = new CPDF_Array();
  category->AddName(event);
  application->SetAt("Category", category);
  application->SetAtName("Event", event);
  auto* groups = new CPDF_Array();
  groups->AddReference(pDoc, group);
  application->SetAt("OCGs", groups);
  return application;
}

CPDF_Dictionary* StateEntry(const char* key, const char* value) {
  auto* entry = new CPDF_Dictionary();
  entry->SetAtName(key, value);
  return entry;
}

}  // namespace

CPF_PageFormat::CPF_PageFormat(CPDF_Document* pDoc, const CFX_ByteString& layerName)
    : m_pDocument(pDoc), m_LayerName(layerName) {}

CPF_PageFormat::~CPF_PageFormat() = default;

BOOL CPF_PageFormat::RegisterLayer() {
  if (!m_pDocument) return 0;
  CPDF_Dictionary* catalog = m_pDocument->GetRoot();
  if (!catalog) return 0;

  auto* group = new CPDF_Dictionary();
  group->SetAtName("Type", "OCG");
  group->SetAtString("Name", m_LayerName);
  auto* usage = new CPDF_Dictionary();
  usage->SetAt("Export", StateEntry("ExportState", "ON"));
  usage->SetAt("PageElement", StateEntry("Subtype", GetLayer() == 1 ? "BG" : "FG"));
  usage->SetAt("Print", StateEntry("PrintState", "ON"));
  usage->SetAt("View", StateEntry("ViewState", "ON"));
  group->SetAt("Usage", usage);
  const DWORD groupNum = m_pDocument->AddIndirectObject(group);
  if (!groupNum) return 0;
  m_pLayerGroup = group;

  CPDF_Dictionary* properties = GetOrCreateDict(catalog, "OCProperties");
  CPDF_Dictionary* config = GetOrCreateDict(properties, "D");
  CPDF_Array* groups = GetOrCreateArray(properties, "OCGs");
  if (!config || !groups) return 0;
  groups->AddReference(m_pDocument, groupNum);

  CPDF_Array* applications = GetOrCreateArray(config, "AS");
  CPDF_Array* on = GetOrCreateArray(config, "ON");
  CPDF_Array* order = GetOrCreateArray(config, "Order");
  CPDF_Array* radioGroups = GetOrCreateArray(config, "RBGroups");
  if (!applications || !on || !order || !radioGroups) return 0;
  on->AddReference(m_pDocument, groupNum);
  for (const char* event : {"View", "Print", "Export"})
    applications->Add(UsageApplication(event, m_pDocument, groupNum));
  return 1;
}

CPDF_Dictionary* CPF_PageFormat::CreateMembership() {
  if (!m_pDocument || !m_pLayerGroup || !m_pLayerGroup->GetObjNum()) return nullptr;
  auto* membership = new CPDF_Dictionary();
  membership->SetAtName("Type", "OCMD");
  membership->SetAtReference("OCGs", m_pDocument, m_pLayerGroup->GetObjNum());
  m_dwMembershipObjNum = m_pDocument->AddIndirectObject(membership);
  return m_dwMembershipObjNum ? membership : nullptr;
}

BOOL CPF_PageFormat::StampDocument() {
  if (!RegisterLayer() || !CreateMembership()) return 0;
  const int count = m_pDocument->GetPageCount();
  for (int i = 0; i < count; ++i) StampPage(i);
  return 1;
}

void CPF_PageFormat::StampPage(int index) {
  CPDF_Dictionary* pageDict = m_pDocument->GetPage(index);
  if (!pageDict || !FXC_IsPageInRange(GetPageRange(), index)) return;
  CPDF_Page page;
  if (!page.Load(m_pDocument, pageDict)) return;
  page.ParseContent();

  // The form's stream belongs to this function until the document takes it.
  auto stream = std::make_unique<CPDF_Stream>(new CPDF_Dictionary());
  auto formObj = std::make_unique<CPDF_FormObject>();
  formObj->m_pForm = std::make_unique<CPDF_Form>(m_pDocument, page.GetResources(), stream.get());
  formObj->DefaultStates();
  if (!BuildStamp(formObj.get(), &page)) return;

  CPDF_Dictionary* formDict = stream->GetDict();
  formDict->SetAtName("Type", "XObject");
  formDict->SetAtName("Subtype", "Form");
  if (!m_pDocument->AddIndirectObject(stream.release())) return;
  formObj->CalcBoundingBox();
  if (GetLayer() == 1)
    page.InsertObjectAtHead(formObj.release());
  else
    page.AppendObject(formObj.release());
  CPDF_ContentGenerator(&page).GenerateContent();
}
