#include "printer/core/CFXC_DocInfoSettings.h"

#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/core_access.h"
#include "printer/core/settings_names.h"
#include "printer/core/settings_store.h"

namespace {

constexpr int kTextCapacity = 261;
constexpr UINT kProducerText = 2231;

CFX_WideString ReadText(const FX_WCHAR* name) {
  FX_WCHAR text[kTextCapacity] = {};
  ReadUserString(name, text, kTextCapacity, u"");
  return CFX_WideString(text);
}

}  // namespace

CFXC_DocInfoSettings::CFXC_DocInfoSettings() : m_Producer(FXC_LoadText(kProducerText, 261)) {}

void CFXC_DocInfoSettings::LoadDefaults() {
  m_bAddDocInfo = static_cast<int>(ReadUserDword(FXC_USER_ADD_DOC_INFO, 0));
  m_Title = ReadText(FXC_USER_DOC_TITLE);
  m_Subject = ReadText(FXC_USER_DOC_SUBJECT);
  m_Author = ReadText(FXC_USER_DOC_AUTHOR);
  m_Keywords = ReadText(FXC_USER_DOC_KEYWORDS);
  m_Creator = ReadText(FXC_USER_DOC_CREATOR);
  WriteJobFile();
}

void CFXC_DocInfoSettings::WriteJobFile() {
  IFXC_DataExchange* job = FXC_GetDataExchange();
  if (!job || !job->FileExists()) return;
  job->WriteInt(FXC_JOB_DOCUMENT_INFO, FXC_JOB_IS_ADD_DOC_INFO, m_bAddDocInfo);
  job->WriteString(FXC_JOB_DOCUMENT_INFO, FXC_JOB_TITLE, m_Title.c_str());
  job->WriteString(FXC_JOB_DOCUMENT_INFO, FXC_JOB_SUBJECT, m_Subject.c_str());
  job->WriteString(FXC_JOB_DOCUMENT_INFO, FXC_JOB_AUTHOR, m_Author.c_str());
  job->WriteString(FXC_JOB_DOCUMENT_INFO, FXC_JOB_KEYWORDS, m_Keywords.c_str());
  job->WriteString(FXC_JOB_DOCUMENT_INFO, FXC_JOB_CREATOR, m_Creator.c_str());
}

void CFXC_DocInfoSettings::StoreDefaults() {
  if (!FXC_IsSavingDefaults()) return;
  WriteUserDword(FXC_USER_ADD_DOC_INFO, m_bAddDocInfo);
  if (m_bAddDocInfo != 1) return;
  WriteUserString(FXC_USER_DOC_TITLE, m_Title.c_str());
  WriteUserString(FXC_USER_DOC_SUBJECT, m_Subject.c_str());
  WriteUserString(FXC_USER_DOC_AUTHOR, m_Author.c_str());
  WriteUserString(FXC_USER_DOC_KEYWORDS, m_Keywords.c_str());
  WriteUserString(FXC_USER_DOC_CREATOR, m_Creator.c_str());
  WriteUserString(FXC_USER_DOC_PRODUCER, m_Producer.c_str());
}
