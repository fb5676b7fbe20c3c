#pragma once

// The "Signature Preview" control of the sign document dialog and the
// style dialogs: a widget over the template control of that class that
// shows the appearance a signature will get. It paints only in its paint
// event: a white client area with a one-pixel black frame and the preview
// drawn upward from the bottom edge.

#include <QWidget>

#include <memory>

#include "engine/core/CFX_WideString.h"
#include "security/sign/CSG_SignaturePreview.h"

class CSG_Module;
struct SigAppearanceStyle;

// The template class name of the control.
inline constexpr char16_t kSignaturePreviewClass[] = u"Signature Preview";

class CSG_SignatureCtrl : public QWidget, public ISG_PreviewOwner {
 public:
  CSG_SignatureCtrl(CSG_Module* pModule, const CFX_WideString& fontFace, QWidget* parent = nullptr);
  ~CSG_SignatureCtrl() override;

  // Attaches the control (a dialog's template item): makes the preview
  // over [1, width - 1, 0, height - 2]; 0 when its font cannot be loaded.
  int SubclassControl();
  // The style's settings, without repaints in between, then one repaint.
  void ApplyStyle(const SigAppearanceStyle& style);
  CSG_SignaturePreview* GetPreview() const { return m_pPreview.get(); }
  CSG_Module* GetModule() const { return m_pModule; }

  // ISG_PreviewOwner:
  HWND GetWindow() override;
  void Invalidate(float left, float right, float bottom, float top) override;

  // Enters the class in the dialogs' class-name registry: template items of
  // that class become signature controls (a module given here serves
  // them). TRUE also when it is registered already.
  static BOOL RegisterPreviewClass(CSG_Module* pModule);
  static BOOL UnregisterPreviewClass();

  // The number of paint events the control handled (painting only happens
  // there).
  int GetPaintCount() const { return m_nPaints; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  CFX_WideString m_FontFace;
  std::unique_ptr<CSG_SignaturePreview> m_pPreview;
  CSG_Module* m_pModule;
  int m_nPaints = 0;
};
