#pragma once

// The application's tooltips: Qt's tooltip window with the title in bold
// and the description below it (with the command's key after the title).
// Over a ribbon it would show the element's tooltip image in its icon area;
// there is no ribbon here, so the icon area stays empty. The main frame
// installs one for the application.

#include <QObject>
#include <QSize>
#include <QString>

class CPE_RibnToolTipCtrl : public QObject {
  Q_OBJECT

 public:
  explicit CPE_RibnToolTipCtrl(QObject* pParent = nullptr);

  // The rich text of a tooltip: the title in bold, the command's
  // accelerator in brackets after it (when nCmdId has one), and the
  // description on a line below; empty when both texts are.
  static QString FormatToolTip(const QString& title, const QString& description, int nCmdId = 0);
  // The icon area: the remembered ribbon element's image size, 0 x 0
  // without one.
  QSize GetIconSize() const { return QSize(0, 0); }

  // Installs the tooltip handling for the whole application (once).
  static void Install();
  static bool IsInstalled();

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
};
