#pragma once

// Draws a render context onto a device in steps: Start and Continue do
// parts of the work (a layer's recording, then bands of rows) and return
// when the pause asks for it.

#include <memory>

#include "engine/core/IFX_Pause.h"
#include "engine/pdf/CPDF_RenderContext.h"

class CFX_RenderDevice;
class CPDF_RenderOptions;

class CPDF_ProgressiveRenderer {
 public:
  enum RenderStatus { Ready = 0, ToBeContinued = 1, Done = 2, Failed = 3 };

  CPDF_ProgressiveRenderer(CPDF_RenderContext* pContext, CFX_RenderDevice* pDevice,
                           const CPDF_RenderOptions* pOptions);
  CPDF_ProgressiveRenderer() = default;

  // The engine's older form: all in Start.
  void Start(CPDF_RenderContext* pContext, CFX_RenderDevice* pDevice, const CPDF_RenderOptions* pOptions,
             IFX_Pause* pPause, BOOL bDropObjects = FALSE);
  void Start(IFX_Pause* pPause);
  void Continue(IFX_Pause* pPause);
  RenderStatus GetStatus() const { return m_Status; }
  // TRUE when some content failed part-way: the page is Done with what came
  // before the fault drawn, the rest is missing.
  BOOL HadErrors() const { return m_State.hadErrors ? TRUE : FALSE; }
  // Rough percentage of the work done.
  int EstimateProgress() const;

  // Draws in the background (set before Start): the page recordings are
  // made and the layers drawn on the engine's render workers, so neither a
  // page whose content takes long to read nor a heavy image holds up the
  // caller; Start and Continue wait for them only until the pause asks to
  // stop (without a pause, until done). The drawing appears on the device
  // at once when complete, then the annotation lists are drawn. Destroying
  // the renderer stops its drawing. Devices with a clip that is not a
  // rectangle are drawn as without this.
  void SetBackground(BOOL bBackground) { m_bBackground = bBackground; }
  BOOL IsBackground() const { return m_bBackground; }
  // In the background, the worker draws straight into the device's bitmap
  // when its owner lends it this way (no copy of it is made or copied
  // back): the owner leaves it alone until the renderer is done, and the
  // worker keeps it alive should the owner let go of it before. Set before
  // Start.
  void SetSharedTarget(std::shared_ptr<CFX_DIBitmap> pBitmap) { m_pSharedTarget = std::move(pBitmap); }
  // The shared target starts as this colour (Fill): the worker fills it
  // before it draws, so an owner can lend a bitmap made without a fill
  // (CreateUnfilled) and leave the filling to the worker; a target drawn
  // here, or a copy of it, is filled at Start. Set before Start.
  void SetSharedTargetFill(FX_ARGB argb) {
    m_bFillTarget = TRUE;
    m_FillColor = argb;
  }

 private:
  void Run(IFX_Pause* pPause);
  void RunBackground(IFX_Pause* pPause);
  RenderStatus m_Status = Ready;
  CPDF_RenderContext* m_pContext = nullptr;
  CFX_RenderDevice* m_pDevice = nullptr;
  const CPDF_RenderOptions* m_pOptions = nullptr;
  CPDF_RenderContext::StepState m_State;
  BOOL m_bFailed = FALSE;
  BOOL m_bBackground = FALSE;
  std::shared_ptr<CFX_DIBitmap> m_pSharedTarget;
  BOOL m_bFillTarget = FALSE;
  FX_ARGB m_FillColor = 0;
};
