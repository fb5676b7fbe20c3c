#pragma once

// "Select Icon": the user picks an image file and sees it in the sample box,
// scaled down to fit (never enlarged beyond its own height) and centred. OK
// is enabled once a file was chosen; a file that cannot be read leaves the
// sample empty and is still returned.

#include <QRect>
#include <QSize>

#include "api/IPDE_App.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class CPDE_CMDlg_BrowseImagDlg : public platform::CDialogEx {
 public:
  CPDE_CMDlg_BrowseImagDlg(IPDE_App* pApp, QWidget* parent);

  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;

  // Where an image of `image` size is drawn in a box of `box` size.
  static QRect SampleRect(const QSize& image, const QSize& box);
  // The filter of the file dialog: text 6396 without its line breaks.
  CFX_WideString GetImageFilter() const;

  CFX_WideString m_Path;

 private:
  void Browse();

  IPDE_App* m_pApp;
};
