/*
 * Fills the colour space and resolution lists of an image settings dialog from stored indexes and
 * writes the choice back on OK. Opening reads the indexes under the keys given to the constructor,
 * fills the shared lists and then calls InitOwnControls; OK stores the shared values, calls
 * SaveOwnValues and closes the dialog. A resolution is kept as a list index, or as -1 together
 * with its text under "UserResolution". ShowImageFormatSettings picks the dialog class for a
 * format number and returns its modal result.
 */
#include "print/export/CExportImageSettingBase.h"

#include <QComboBox>
#include <QLineEdit>

#include "api/IPDE_App.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "platform/ui/qt_string.h"
#include "print/export/CExportBMPSetting.h"
#include "print/export/CExportJPEGSettingDlg.h"
#include "print/export/CExportJPXSettingDlg.h"
#include "print/export/CExportPNGSettingDlg.h"
#include "print/export/CExportTIFFSettingDlg.h"
#include "print/export/export_formats.h"

// The two keys are kept as bare pointers, so the strings passed in must outlive the dialog; string
// literals do.
CExportImageSettingBase::CExportImageSettingBase(UINT templateId, IPDE_App* host, QWidget* parent,
                                                 const FX_WCHAR* colorSpaceKey, const FX_WCHAR* resolutionKey)
    : CPDE_DialogEx(templateId, parent, host, nullptr, "Quillon", TRUE, FALSE, TRUE),
      m_pHost(host),
      m_ColorSpaceKey(colorSpaceKey),
      m_ResolutionKey(resolutionKey) {}

// The leading :: selects the free function; without it the call would resolve to this method and
// recurse without end.
int CExportImageSettingBase::ResolutionFromIndex(int index, const CFX_WideString& userResolution) {
  return ::ResolutionFromIndex(index, userResolution);
}

IReader_RegistryManager* CExportImageSettingBase::Registry() const {
  IPDE_App* pHost = m_pHost ? m_pHost : static_cast<IPDE_App*>(GetHostApp());
  return pHost ? pHost->GetRegistryManager() : nullptr;
}

// With no registry manager the default comes back, so the dialog still opens.
int CExportImageSettingBase::ReadInt(const FX_WCHAR* key, int defValue) const {
  IReader_RegistryManager* pRegistry = Registry();
  return pRegistry ? pRegistry->GetInt(kPage2ImageSection, key, defValue) : defValue;
}

void CExportImageSettingBase::WriteInt(const FX_WCHAR* key, int value) {
  if (IReader_RegistryManager* pRegistry = Registry())
    pRegistry->WriteInt(kPage2ImageSection, key, value);
}

QComboBox* CExportImageSettingBase::Combo(UINT id) const { return qobject_cast<QComboBox*>(GetDlgItem(id)); }

// The fallback serves both a missing host and an id that yields no text.
CFX_WideString CExportImageSettingBase::Text(UINT id, const FX_WCHAR* fallback) const {
  CFX_WideString text;
  IPDE_App* pHost = m_pHost ? m_pHost : static_cast<IPDE_App*>(GetHostApp());
  if (pHost)
    pHost->LoadLangString(text, "Quillon", id);
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}

void CExportImageSettingBase::FillList(UINT id, const std::vector<CFX_WideString>& entries, int selected) {
  QComboBox* pCombo = Combo(id);
  if (!pCombo)
    return;
  // Clearing first keeps a second call from doubling the entries.
  pCombo->clear();
  for (const CFX_WideString& entry : entries)
    pCombo->addItem(platform::ToQString(entry));
  // An index outside the list, such as -1 for a typed resolution, selects nothing here;
  // OnInitDialog deals with that case itself.
  if (selected >= 0 && selected < pCombo->count())
    pCombo->setCurrentIndex(selected);
}

BOOL CExportImageSettingBase::OnInitDialog() {
  CPDE_DialogEx::OnInitDialog();
  const CFX_WideString automatic = Text(33439, u"Determine Automatically");
  FillList(kColorSpace, {automatic, Text(33440, u"Grayscale")}, ReadInt(m_ColorSpaceKey, 0));
  const CFX_WideString unit = Text(33438, u"pixels/inch");
  std::vector<CFX_WideString> resolutions = {automatic};
  for (const char16_t* value : {u"72 ", u"96 ", u"150 ", u"300 ", u"600 ", u"1200 ", u"2400 "})
    resolutions.push_back(CFX_WideString(value) + unit);
  // Index 0 is the automatic entry, 1 is 72, 3 is 150 and 7 is 2400 pixels/inch. Stored values
  // depend on this order, so a new entry belongs at the end.
  const int index = ReadInt(m_ResolutionKey, 0);
  FillList(kResolution, resolutions, index);
  if (QComboBox* pCombo = Combo(kResolution)) {
    pCombo->setEditable(true);
    pCombo->setInsertPolicy(QComboBox::NoInsert);
    if (index == -1 || index >= pCombo->count()) {
      // A typed resolution: its text, shared by the five dialogs.
      CFX_WideString typed;
      if (IReader_RegistryManager* pRegistry = Registry())
        pRegistry->GetString(typed, kPage2ImageSection, u"UserResolution", u"");
      // The selection is dropped before the text is set, because changing the current index of an
      // editable combo box also replaces its edit text.
      pCombo->setCurrentIndex(-1);
      pCombo->setEditText(platform::ToQString(typed));
    }
  }
  InitOwnControls();
  return TRUE;
}

void CExportImageSettingBase::OnOK() {
  QComboBox* pCombo = Combo(kResolution);
  IReader_RegistryManager* pRegistry = Registry();
  CFX_WideString text = pCombo ? platform::FromQString(pCombo->currentText()) : CFX_WideString();
  if (pRegistry)
    pRegistry->WriteString(kPage2ImageSection, u"UserResolution", text.c_str());
  // The automatic entry holds no number and is kept as it is. The comparison needs the same id and
  // fallback as in OnInitDialog.
  if (text != Text(33439, u"Determine Automatically"))
    text = NormalizeTypedResolution(text, Text(33438, u"pixels/inch"));
  // An entry chosen from the list, else a typed value (-1).
  int index = -1;
  // Typing over an entry can leave currentIndex where it was, so the texts are compared too. With
  // entry 3 selected and "200" typed over it, the index is still 3 but the texts differ, and -1 is
  // stored.
  if (pCombo && pCombo->currentIndex() >= 0 && pCombo->currentText() == pCombo->itemText(pCombo->currentIndex()))
    index = pCombo->currentIndex();
  QComboBox* pColor = Combo(kColorSpace);
  // A list without a selection reports -1, which is stored as 0, the automatic entry.
  WriteInt(m_ColorSpaceKey, pColor ? std::max(0, pColor->currentIndex()) : 0);
  WriteInt(m_ResolutionKey, index);
  if (pRegistry)
    pRegistry->WriteString(kPage2ImageSection, u"UserResolution", text.c_str());
  SaveOwnValues();
  EndDialog(IDOK);
}

int ShowImageFormatSettings(int format, IPDE_App* host, QWidget* parent) {
  switch (format) {
    case kExportPng: {
      CExportPNGSettingDlg dialog(host, parent);
      return dialog.DoModal();
    }
    case kExportJpeg: {
      CExportJPEGSettingDlg dialog(host, parent);
      return dialog.DoModal();
    }
    case kExportTiff: {
      CExportTIFFSettingDlg dialog(host, parent);
      return dialog.DoModal();
    }
    case kExportBmp: {
      CExportBMPSetting dialog(host, parent);
      return dialog.DoModal();
    }
    case kExportJpx: {
      CExportJPXSettingDlg dialog(host, parent);
      return dialog.DoModal();
    }
    default:
      return IDCANCEL;
  }
}
