#pragma once

// Two controls with one twist each:
// - CPDE_SliderCtrl: a track bar that paints only its channel and thumb, so
//   the parent's background (skinned or coloured) shows around them. It
//   paints over the parent's live background on every paint, so a slider
//   that moves or a parent that repaints differently always shows what lies
//   beneath it now.
// - CPDE_ToolTipCtrl: keeps a list of tool windows with their texts and
//   relays the owner's mouse moves to the tool under the cursor, so that
//   children that get no mouse events of their own (disabled controls) still
//   show their tips.

#include <QObject>
#include <QPen>
#include <QPointer>
#include <QSlider>
#include <QString>

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "platform/ui/CDialog.h"

class CPDE_SliderCtrl : public QSlider {
  Q_OBJECT

 public:
  explicit CPDE_SliderCtrl(QWidget* parent = nullptr);
  CPDE_SliderCtrl(Qt::Orientation orientation, QWidget* parent);

  static platform::CDialog::ControlFactory Factory(CPDE_SliderCtrl** created = nullptr);

  // Pens for derived sliders' own drawing (empty until they set them).
  QPen m_Pens[5];

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CPDE_ToolTipCtrl : public QObject {
  Q_OBJECT

 public:
  explicit CPDE_ToolTipCtrl(QObject* parent = nullptr);
  ~CPDE_ToolTipCtrl() override;

  // Remembers the owner and starts watching its mouse moves. FALSE without
  // an owner.
  BOOL Create(QWidget* owner, DWORD style = 0);
  QWidget* GetOwner() const { return m_pOwner; }

  // Registers a tool window with its text; a window registered before is
  // replaced (one tool per window, the latest text).
  void SetTool(QWidget* tool, const CFX_WideString& text, const QRect* rect = nullptr, UINT_PTR id = 0);
  int GetToolCount() const { return static_cast<int>(m_Tools.size()); }
  CFX_WideString GetToolText(QWidget* tool) const;

  // The tool window under a point of the owner's client area (null when
  // none), and what the relay shows there.
  QWidget* ToolAt(const QPoint& ownerPoint) const;
  // Handles one mouse move of the owner: shows the tip of the tool under the
  // point; TRUE when a tool was found.
  BOOL RelayMouseMove(const QPoint& ownerPoint);
  // The text shown last (empty after the tip was hidden).
  const QString& GetShownText() const { return m_Shown; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Tool {
    QPointer<QWidget> window;
    QString text;
    QRect rect;
    UINT_PTR id = 0;
  };

  QPointer<QWidget> m_pOwner;
  std::vector<Tool> m_Tools;
  QString m_Shown;
};
