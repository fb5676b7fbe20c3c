#pragma once

// What the five image-format settings dialogs share (they are one family):
// the colour space list 20243 and the resolution combo box 2897 with its
// typed value, read from the settings section of the page export when the
// dialog opens and written back on OK, with the format's own keys.

#include <vector>

#include "app/dialogs/controls/CPDE_DialogEx.h"

class IPDE_App;
class IReader_RegistryManager;
class QComboBox;

class CExportImageSettingBase : public CPDE_DialogEx {
 public:
  static constexpr UINT kColorSpace = 20243;
  static constexpr UINT kResolution = 2897;

  // The keys of the format: its colour space and resolution index.
  CExportImageSettingBase(UINT templateId, IPDE_App* host, QWidget* parent, const FX_WCHAR* colorSpaceKey,
                          const FX_WCHAR* resolutionKey);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The page export's resolution table.
  static int ResolutionFromIndex(int index, const CFX_WideString& userResolution);

 protected:
  // The format's own lists and values, filled after the shared ones.
  virtual void InitOwnControls() {}
  virtual void SaveOwnValues() {}
  IReader_RegistryManager* Registry() const;
  int ReadInt(const FX_WCHAR* key, int defValue) const;
  void WriteInt(const FX_WCHAR* key, int value);
  QComboBox* Combo(UINT id) const;
  // Fills a list with texts (a text of "Quillon" by id with its fallback,
  // after a prefix) and selects the stored entry.
  void FillList(UINT id, const std::vector<CFX_WideString>& entries, int selected);
  CFX_WideString Text(UINT id, const FX_WCHAR* fallback) const;

  IPDE_App* m_pHost;

 private:
  const FX_WCHAR* m_ColorSpaceKey;
  const FX_WCHAR* m_ResolutionKey;
};

// The settings dialog of an image format (1 PNG ... 5 JPEG 2000), run
// modally; IDCANCEL for another format.
int ShowImageFormatSettings(int format, IPDE_App* host, QWidget* parent);
