/*
 * Drives a render context step by step until the drawing is finished or the pause asks to stop.
 * Start checks its inputs, resets the step state and settles who fills a lent target; Run then
 * repeats DoStep on this thread, or polls the background drawing. Progress sits in m_State, so
 * Continue picks up where the last call returned, and the status leaves ToBeContinued once no step
 * is left.
 */
#include "engine/pdf/CPDF_ProgressiveRenderer.h"

#include "engine/graphics/CFX_RenderDevice.h"

CPDF_ProgressiveRenderer::CPDF_ProgressiveRenderer(CPDF_RenderContext* pContext, CFX_RenderDevice* pDevice,
                                                   const CPDF_RenderOptions* pOptions)
    : m_pContext(pContext), m_pDevice(pDevice), m_pOptions(pOptions) {}

void CPDF_ProgressiveRenderer::Start(CPDF_RenderContext* pContext, CFX_RenderDevice* pDevice,
                                     const CPDF_RenderOptions* pOptions, IFX_Pause* pPause, BOOL) {
  m_pContext = pContext;
  m_pDevice = pDevice;
  m_pOptions = pOptions;
  m_Status = Ready;
  Start(pPause);
}

void CPDF_ProgressiveRenderer::Start(IFX_Pause* pPause) {
  if (m_Status != Ready) return;
  if (!m_pContext || !m_pDevice || !m_pDevice->GetBitmap()) {
    m_Status = Failed;
    return;
  }
  // Assigning a fresh state also cancels a background drawing that the old state still held, so
  // this comes before the new settings.
  m_State = CPDF_RenderContext::StepState();
  // Without a pause nothing is gained by bands: each layer in one step.
  m_State.wholeLayers = pPause == nullptr;
  m_State.sharedTarget = m_pSharedTarget;
  if (m_bFillTarget && m_pSharedTarget) {
    // The worker fills the target only when it draws straight into it.
    const bool byWorker = m_bBackground && CPDF_RenderContext::CanDrawInBackground(m_pDevice) &&
                          m_pSharedTarget.get() == m_pDevice->GetBitmap();
    if (byWorker) {
      m_State.fillTarget = true;
      m_State.fillColor = m_FillColor;
    } else {
      m_pSharedTarget->Fill(m_FillColor);
    }
  }
  m_bFailed = FALSE;
  m_Status = ToBeContinued;
  Run(pPause);
}

void CPDF_ProgressiveRenderer::Continue(IFX_Pause* pPause) {
  if (m_Status != ToBeContinued) return;
  Run(pPause);
}

void CPDF_ProgressiveRenderer::Run(IFX_Pause* pPause) {
  if (m_bBackground && CPDF_RenderContext::CanDrawInBackground(m_pDevice)) {
    RunBackground(pPause);
    return;
  }
  // The pause is asked after a step, so a call makes progress even when the pause always says yes.
  // A failed layer sets m_bFailed without ending the loop.
  while (m_pContext->DoStep(m_pDevice, m_pOptions, &m_State, &m_bFailed)) {
    if (pPause && pPause->NeedToPauseNow()) return;
  }
  m_Status = m_bFailed ? Failed : Done;
}

void CPDF_ProgressiveRenderer::RunBackground(IFX_Pause* pPause) {
  // Waits in short slices, so that the pause is asked often while the
  // workers do the work.
  constexpr int kWaitMs = 2;
  for (;;) {
    bool waiting = false;
    if (!m_pContext->DoBackgroundStep(m_pDevice, m_pOptions, &m_State, &m_bFailed, &waiting)) break;
    if (pPause && pPause->NeedToPauseNow()) return;
    if (waiting) m_pContext->WaitBackground(&m_State, kWaitMs);
  }
  m_Status = m_bFailed ? Failed : Done;
}

int CPDF_ProgressiveRenderer::EstimateProgress() const {
  if (m_Status == Done || m_Status == Failed) return 100;
  if (!m_pContext || !m_pDevice || m_pContext->CountLayers() == 0) return 0;
  const FX_RECT clip = m_pDevice->GetClipBox();
  int rows = clip.Height() > 0 ? clip.Height() : 1;
  int inLayer = m_State.nextRow < 0 ? 0 : (m_State.nextRow - clip.top) * 100 / rows;
  // On layer 1 of 2 (counted from 0) and half-way down, (100 + 50) / 2 gives 75. The cap of 99
  // leaves 100 to a settled status.
  return std::min(99, (m_State.layer * 100 + std::min(100, inLayer)) / m_pContext->CountLayers());
}
