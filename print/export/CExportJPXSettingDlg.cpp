/*
 * Handles the JPEG 2000 qualities and a tile size that can be typed or stepped with the up-down
 * control. The tile size lives as text in the edit, with m_TileText as its copy. Leaving the edit
 * corrects the number, a step replaces it, and saving reads the edit again before writing. The
 * qualities are stored as list indexes.
 */
#include "print/export/CExportJPXSettingDlg.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"
#include "print/export/export_formats.h"

CExportJPXSettingDlg::CExportJPXSettingDlg(IPDE_App* host, QWidget* parent)
    : CExportImageSettingBase(kTemplate, host, parent, u"Jpx_Colorspace", u"Jpx_Resolution") {}

void CExportJPXSettingDlg::InitOwnControls() {
  // The lossless entry first, then from the lowest quality to the highest.
  const UINT words[] = {33442, 33441, 33443, 33444, 33445, 33446};
  // Lossless takes index 0, so medium is 3 here, which is the default used below.
  const FX_WCHAR* fallbacks[] = {u"(Quality: Lossless)", u"(Quality: Minimum)", u"(Quality: Low)",
                                 u"(Quality: Medium)", u"(Quality: High)", u"(Quality: Maxium)"};
  std::vector<CFX_WideString> entries;
  for (int i = 0; i < 6; ++i)
    entries.push_back(u"JPEG2000 " + Text(words[i], fallbacks[i]));
  FillList(kGrayQuality, entries, ReadInt(u"Jpx_Quality_GRAY", 3));
  FillList(kColorQuality, entries, ReadInt(u"Jpx_Quality_Color", 3));
  m_TileText = CFX_WideString::FormatInteger(ReadInt(u"Jpx_TileSize", 256));
  if (auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(kTileSize))) {
    pEdit->setMaxLength(4);
    pEdit->setText(platform::ToQString(m_TileText));
    pEdit->installEventFilter(this);
  }
  if (auto* pSpin = dynamic_cast<platform::UpDownControl*>(GetDlgItem(kTileSpin))) {
    pSpin->SetRange(128, 2048);
    pSpin->SetPos(256);
  }
}

bool CExportJPXSettingDlg::eventFilter(QObject* watched, QEvent* event) {
  // The event still goes on to the base class, so the edit gets its own focus handling as well.
  if (event->type() == QEvent::FocusOut && watched == GetDlgItem(kTileSize))
    OnTileSizeLeft();
  return CExportImageSettingBase::eventFilter(watched, event);
}

void CExportJPXSettingDlg::OnTileSizeLeft() {
  auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(kTileSize));
  if (!pEdit)
    return;
  const int value = LeadingNumber(platform::FromQString(pEdit->text()));
  const int corrected = TileSizeOnLeave(value);
  // A corrected number is selected and the focus is put back into the edit, so the user sees the
  // change and can type over it. A valid text is left as typed.
  if (corrected != value) {
    pEdit->setText(QString::number(corrected));
    pEdit->selectAll();
    pEdit->setFocus();
  }
  m_TileText = platform::FromQString(pEdit->text());
}

LRESULT CExportJPXSettingDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && LOWORD(wParam) == kTileSpin) {
    const auto* pChange = reinterpret_cast<const NMUPDOWN*>(lParam);
    auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(kTileSize));
    if (pChange && pChange->hdr.code == UDN_DELTAPOS && pEdit) {
      const int value = LeadingNumber(platform::FromQString(pEdit->text()));
      // Only the direction of the step counts, not its size: an iDelta of 3 is passed on as 1, and
      // one of -3 as -1.
      pEdit->setText(QString::number(TileSizeStep(value, pChange->iDelta > 0 ? 1 : -1)));
      m_TileText = platform::FromQString(pEdit->text());
      // A non-zero answer to UDN_DELTAPOS keeps the control from changing its own position, so the
      // edit alone holds the value.
      return 1;
    }
  }
  return CExportImageSettingBase::OnMessage(message, wParam, lParam);
}

void CExportJPXSettingDlg::SaveOwnValues() {
  // The dialog can be confirmed while the edit still has the focus, so the text is read afresh and
  // corrected again on its way to the store.
  if (auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(kTileSize)))
    m_TileText = platform::FromQString(pEdit->text());
  WriteInt(u"Jpx_TileSize", TileSizeOnLeave(LeadingNumber(m_TileText)));
  WriteInt(u"Jpx_Colorspace", Combo(kColorSpace) ? std::max(0, Combo(kColorSpace)->currentIndex()) : 0);
  WriteInt(u"Jpx_Quality_Color", Combo(kColorQuality) ? std::max(0, Combo(kColorQuality)->currentIndex()) : 3);
  WriteInt(u"Jpx_Quality_GRAY", Combo(kGrayQuality) ? std::max(0, Combo(kGrayQuality)->currentIndex()) : 3);
}
