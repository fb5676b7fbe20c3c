#include "printer/core/CFXC_GeneralSettings.h"

#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/core_access.h"
#include "printer/core/settings_names.h"
#include "printer/core/settings_store.h"

namespace {

constexpr int kFolderCapacity = 261;

int ReadFlag(const FX_WCHAR* name, DWORD defaultValue) {
  return static_cast<int>(ReadUserDword(name, defaultValue));
}

}  // namespace

void CFXC_GeneralSettings::LoadDefaults() {
  if (!FXC_GetPrinterContext()) return;
  m_bOverwrite = ReadFlag(FXC_USER_OVERWRITE, 1);
  m_bUseDefFileName = ReadFlag(FXC_USER_USE_DEF_FILE_NAME, 1);
  m_bOpenFile = ReadFlag(FXC_USER_OPEN_FILE, 1);
  m_bGDIPunt = ReadFlag(FXC_USER_GDI_PUNT, 1);
  m_bImageCompress = ReadFlag(FXC_USER_IMAGE_COMPRESS, 1);
  m_bIgnoreBackground = ReadFlag(FXC_USER_IGNORE_BACKGROUND, 0);
  m_bMergeImages = ReadFlag(FXC_USER_MERGE_IMAGES, 1);
  m_bPDFA1B = ReadFlag(FXC_USER_PDFA1B, 0);
  m_nPDFVersion = ReadFlag(FXC_USER_PDF_VERSION, 17);
  FX_WCHAR folder[kFolderCapacity] = {};
  ReadUserString(FXC_USER_FOLDER, folder, kFolderCapacity, u"");
  m_Folder = folder;
  m_bShowDialog = ReadFlag(FXC_USER_SHOW_DIALOG, 1);
  m_bIgnoreBackground = 0;
  IFXC_DataExchange* job = FXC_GetDataExchange();
  if (job && job->FileExists()) WriteJobFile();
}

void CFXC_GeneralSettings::WriteJobFile() {
  IFXC_DataExchange* job = FXC_GetDataExchange();
  if (!job || !job->FileExists()) return;
  job->WriteString(FXC_JOB_GENERAL, FXC_JOB_FOLDER, m_Folder.c_str());
  job->WriteInt(FXC_JOB_GENERAL, FXC_JOB_OVERWRITE, m_bOverwrite);
  job->WriteInt(FXC_JOB_GENERAL, FXC_JOB_USE_DEFAULT_FILE, m_bUseDefFileName);
  job->WriteInt(FXC_JOB_GENERAL, FXC_JOB_OPEN_FILE, m_bOpenFile);
  job->WriteInt(FXC_JOB_GENERAL, FXC_JOB_GDI_PUNT, m_bGDIPunt);
  job->WriteInt(FXC_JOB_GENERAL, FXC_JOB_IMAGE_COMPRESS, m_bImageCompress);
  job->WriteInt(FXC_JOB_GENERAL, FXC_JOB_IGNORE_BACKGROUND, m_bIgnoreBackground);
  job->WriteInt(FXC_JOB_GENERAL, FXC_JOB_MERGE_IMAGE, m_bMergeImages);
  job->WriteInt(FXC_JOB_GENERAL, FXC_JOB_PDFA1B, m_bPDFA1B);
  job->WriteInt(FXC_JOB_GENERAL, FXC_JOB_PDF_VERSION, m_nPDFVersion);
  job->WriteInt(FXC_JOB_GENERAL, FXC_JOB_SHOW_DIALOG, m_bShowDialog);
}

void CFXC_GeneralSettings::StoreDefaults() {
  if (!FXC_IsSavingDefaults()) return;
  WriteUserDword(FXC_USER_OVERWRITE, m_bOverwrite);
  WriteUserDword(FXC_USER_USE_DEF_FILE_NAME, m_bUseDefFileName);
  WriteUserDword(FXC_USER_OPEN_FILE, m_bOpenFile);
  WriteUserDword(FXC_USER_GDI_PUNT, m_bGDIPunt);
  WriteUserDword(FXC_USER_IMAGE_COMPRESS, m_bImageCompress);
  WriteUserDword(FXC_USER_IGNORE_BACKGROUND, m_bIgnoreBackground);
  WriteUserDword(FXC_USER_MERGE_IMAGES, m_bMergeImages);
  WriteUserDword(FXC_USER_PDFA1B, m_bPDFA1B);
  WriteUserDword(FXC_USER_PDF_VERSION, m_nPDFVersion);
  WriteUserString(FXC_USER_FOLDER, m_Folder.c_str());
  WriteUserDword(FXC_USER_DPI, m_nDPI);
  WriteUserDword(FXC_USER_SHOW_DIALOG, m_bShowDialog);
}

CFX_WideString CFXC_GeneralSettings::NormalizeFolder(const CFX_WideString& folder) {
  CFX_WideString result = folder.Left(260);
  if (result.IsEmpty()) return result;
  const FX_WCHAR last = result.GetAt(result.GetLength() - 1);
  if (last == u'\\' || last == u'/') return result;
  result += result.GetAt(0) == u'/' ? u'/' : u'\\';
  return result;
}
