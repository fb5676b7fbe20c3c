#pragma once

// The format panel of the content-editing task pane: font, size, text
// colour, bold, italic, underline, strike-out, superscript, subscript, the
// three alignments, line spacing, character spacing and horizontal scaling.
// It keeps no format of its own: a change goes to the application's format
// tools and is then fired as the matching command of the "Format" toolbar,
// which hands it to the active editor; the other way round it shows the
// format tools' values whenever the text format changes. Enabled by the
// first format notification, disabled by the idle update whenever a tool
// other than the two text tools is current (the colour and underline buttons
// are never disabled).

#include <QComboBox>
#include <QImage>
#include <QPushButton>

#include <functional>
#include <vector>

#include "api/IPDE_TextFormatChangedNotify.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class CPDE_ColorButton;
class IPDE_App;
class IPDE_FormatTools;
class QTimer;

// A button of the panel, drawn from the state the format tools report.
class CFormatPanelButton : public QPushButton {
 public:
  CFormatPanelButton(QWidget* parent, bool bLabel) : QPushButton(parent), m_bLabel(bLabel) {}
  void SetIcon(const QImage& icon) { m_Icon = icon; }
  void SetStateQuery(std::function<bool()> query) { m_IsOn = std::move(query); }
  bool IsOn() const { return m_IsOn && m_IsOn(); }
  bool IsLabel() const { return m_bLabel; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool m_bLabel;
  bool m_bHot = false;
  QImage m_Icon;
  std::function<bool()> m_IsOn;
};

class CFormatDlg : public platform::CDialogEx, public IPDE_TextFormatChangedNotify {
 public:
  static constexpr UINT kTemplate = 21400;
  static constexpr UINT kFont = 21404, kSize = 21405, kColor = 21401, kBold = 21402, kItalic = 21403,
                        kUnderline = 21406, kAlignLeft = 21411, kCenter = 21412, kAlignRight = 21407,
                        kStrikeOut = 21408, kSuperscript = 21409, kSubscript = 21410, kLineSpacingLabel = 21413,
                        kLineSpacing = 21415, kCharSpacingLabel = 21416, kCharSpacing = 21417,
                        kHorzScaleLabel = 21414, kHorzScale = 21418;

  // One entry of a list: its text and the value of its own list.
  struct ComboRecord {
    CFX_WideString text;
    float fontSize = 0;
    float lineSpacing = 0;
    float charSpacing = 0;
    int horzScale = 0;
  };

  explicit CFormatDlg(QWidget* parent = nullptr);
  ~CFormatDlg() override;

  void SetApp(IPDE_App* pApp) { m_pApp = pApp; }
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnTextFormatChanged() override;
  // The framework's idle update: disabled unless a text tool is current.
  // It runs with the main frame's command-update pass; a panel in a window
  // without one polls on a timer instead.
  void IdleUpdate();
  bool HasIdlePass() const { return m_pIdlePass != nullptr; }
  void SetControlsEnabled(int bEnabled);
  int AreControlsEnabled() const { return m_bEnabled; }
  QComboBox* Combo(UINT id) const;
  const ComboRecord* RecordAt(UINT id, int index) const;
  CPDE_ColorButton* GetColorButton() const { return m_pColorButton; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void AttachIdlePass();
  IPDE_FormatTools* Tools() const;
  void FireCommand(int nCmdId);
  void FillLists();
  int AddRecord(UINT id, const ComboRecord& record);
  // Selects the entry the predicate finds, else appends one and selects it.
  void SelectOrAppend(UINT id, const std::function<bool(const ComboRecord&)>& match, const ComboRecord& record);

  IPDE_App* m_pApp = nullptr;
  CPDE_ColorButton* m_pColorButton = nullptr;
  int m_bEnabled = 0;
  std::vector<std::vector<ComboRecord>> m_Records;  // per list, by item data
  QTimer* m_pIdle = nullptr;
  QObject* m_pIdlePass = nullptr;
};
