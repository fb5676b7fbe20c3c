#pragma once

// "Convert PDF to JPEG2000 Settings" (6741): the qualities and the tile
// size with its up-down control.

#include "print/export/CExportImageSettingBase.h"

class CExportJPXSettingDlg : public CExportImageSettingBase {
 public:
  static constexpr UINT kTemplate = 6741;
  static constexpr UINT kGrayQuality = 2903;
  static constexpr UINT kColorQuality = 2904;
  static constexpr UINT kTileSize = 20239;
  static constexpr UINT kTileSpin = 2906;
  CExportJPXSettingDlg(IPDE_App* host, QWidget* parent);

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The tile-size edit left: out-of-range values are corrected.
  void OnTileSizeLeft();

 protected:
  void InitOwnControls() override;
  void SaveOwnValues() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CFX_WideString m_TileText;
};
