/*
 * Maps a colour to what the current mode draws, working on its three colour bytes and putting the
 * alpha byte back unchanged.
 */
#include "engine/pdf/CPDF_RenderOptions.h"

FX_ARGB CPDF_RenderOptions::TranslateColor(FX_ARGB argb) const {
  if (m_ColorMode == RENDER_COLOR_NORMAL) return argb;
  int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  // The weights add up to 100, so gray stays within 0..255: pure red gives 255 * 30 / 100 = 76.
  int gray = (r * 30 + g * 59 + b * 11) / 100;
  FX_ARGB alpha = argb & 0xFF000000;
  if (m_ColorMode == RENDER_COLOR_GRAY) return alpha | (gray << 16) | (gray << 8) | gray;
  auto mix = [gray](int fore, int back) { return fore + (back - fore) * gray / 255; };
  int fr = (m_ForeColor >> 16) & 0xFF, fg = (m_ForeColor >> 8) & 0xFF, fb = m_ForeColor & 0xFF;
  int br = (m_BackColor >> 16) & 0xFF, bg = (m_BackColor >> 8) & 0xFF, bb = m_BackColor & 0xFF;
  return alpha | (mix(fr, br) << 16) | (mix(fg, bg) << 8) | mix(fb, bb);
}
