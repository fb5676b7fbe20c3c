// The PDEV, the surface, the document hooks and the hooks that answer
// questions (escapes, brush realization, glyph mode, device support).

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/ddi/engine_objects.h"
#include "platform/ddi/engine_services.h"
#include "printer/core/CFXC_FontSettings.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/core_access.h"
#include "printer/core/paper_forms.h"
#include "printer/core/settings_names.h"
#include "printer/core/settings_store.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/PDEV.h"
#include "printer/driver/driver_messages.h"
#include "printer/driver/job_settings_check.h"
#include "printer/driver/spoolix_drv_entry.h"

namespace {

// Private codes that DrvEscape answers with 1 at its very end, doing nothing else for them and
// without looking at the surface or the buffers.
constexpr ULONG kPrivateEscapes[] = {6001, 6002, 6003};

// Copies the caller's device mode: the public part within dmSize, the
// private part (the job settings file path) only within dmDriverExtra bytes
// after it and only when it ends with a NUL within 260 units.
void CopyDevMode(PDEV* pdev, const DEVMODEW* pdm) {
  // The copy starts zeroed, so a null device mode leaves a quality and scale of 0. Later steps
  // turn these into 300 dpi (ClampResolution) and 100 % (FillGdiInfo).
  FXC_DEVMODE& dm = pdev->m_DevMode;
  std::memset(&dm, 0, sizeof(dm));
  if (!pdm) return;
  // The caller's structure may be shorter or longer than DEVMODEW: a shorter one leaves the
  // remaining fields zero, a longer one is cut. A dmSize of 0 is read as a full DEVMODEW.
  const size_t publicSize = std::min<size_t>(pdm->dmSize ? pdm->dmSize : sizeof(DEVMODEW),
                                             sizeof(DEVMODEW));
  std::memcpy(&dm, pdm, publicSize);
  // The sizes now describe this copy's own layout, not the caller's, whose public part may have
  // had another length.
  dm.dmSize = static_cast<WORD>(sizeof(DEVMODEW));
  const size_t extra = std::min<size_t>(pdm->dmDriverExtra, FXC_DEVMODE_PRIVATE_SIZE);
  dm.dmDriverExtra = static_cast<WORD>(FXC_DEVMODE_PRIVATE_SIZE);
  // The private part begins dmSize bytes into the caller's block, so without a dmSize it cannot be
  // located and the path stays empty.
  if (pdm->dmSize == 0) return;
  const auto* privatePart = reinterpret_cast<const BYTE*>(pdm) + pdm->dmSize;
  const size_t units = extra / sizeof(FX_WCHAR);
  // The path is copied only once its NUL has been found, so an unterminated one is never taken in
  // part. With 10 extra bytes there are 5 units to search; a NUL at index 3 copies 3 units and
  // terminates at index 3. Each unit is read with memcpy because an odd dmSize would leave the
  // private part unaligned.
  for (size_t i = 0; i < units; ++i) {
    FX_WCHAR c;
    std::memcpy(&c, privatePart + i * sizeof(FX_WCHAR), sizeof(c));
    if (c == 0) {
      std::memcpy(dm.dmSettingsFilePath, privatePart, i * sizeof(FX_WCHAR));
      dm.dmSettingsFilePath[i] = 0;
      return;
    }
  }
  dm.dmSettingsFilePath[0] = 0;  // no terminator within the part: no path
}

// Must run before the resolution is clamped and the surface is made, as both depend on m_nGDIPunt.
// DrvGetGlyphMode reads m_nPDFA1B and m_nFontEmbed: there 2 means outlines for every restricted
// TrueType font, 1 only for the listed faces.
void ReadSettings(PDEV* pdev) {
  pdev->m_nGDIPunt = static_cast<int>(ReadUserDword(FXC_USER_GDI_PUNT, 1));
  pdev->m_nIgnoreBackground = static_cast<int>(ReadUserDword(FXC_USER_IGNORE_BACKGROUND, 0));
  pdev->m_nImageCompress = static_cast<int>(ReadUserDword(FXC_USER_IMAGE_COMPRESS, 1));
  pdev->m_nMergeImages = static_cast<int>(ReadUserDword(FXC_USER_MERGE_IMAGES, 1));
  pdev->m_nPDFA1B = static_cast<int>(ReadUserDword(FXC_USER_PDFA1B, 0));
  pdev->m_nPDFVersion = static_cast<int>(ReadUserDword(FXC_USER_PDF_VERSION, 14));
  pdev->m_nShowDialog = static_cast<int>(ReadUserDword(FXC_USER_SHOW_DIALOG, 1));
  pdev->m_nFontEmbed = static_cast<int>(ReadUserDword(FXC_USER_FONT_EMBED, 2));
  pdev->m_nFontWarnMsg = static_cast<int>(ReadUserDword(FXC_USER_FONT_WARN_MSG, 1));
  pdev->m_nOpenFile = static_cast<int>(ReadUserDword(FXC_USER_OPEN_FILE, 1));
}

// The palette is created even when the caller passes no DEVINFO or one that is too small. The PDEV
// owns it, and DrvDisablePDEV deletes it.
void FillDevInfo(PDEV* pdev, ULONG cjDevInfo, DEVINFO* pdi) {
  pdev->m_hPalette = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  if (!pdi || cjDevInfo < sizeof(DEVINFO)) return;
  std::memset(pdi, 0, sizeof(DEVINFO));
  pdi->flGraphicsCaps = FXC_GRAPHICS_CAPS;
  pdi->iDitherFormat = BMF_24BPP;
  pdi->flGraphicsCaps2 = FXC_GRAPHICS_CAPS2;
  pdi->hpalDefault = pdev->m_hPalette;
}

// Needs the page size from ComputePageSize and a clamped dmPrintQuality, which is a divisor here
// and must not be 0. A missing or short buffer is left untouched.
void FillGdiInfo(PDEV* pdev, ULONG cjCaps, ULONG* pdevcaps) {
  if (!pdevcaps || cjCaps < sizeof(GDIINFO)) return;
  GDIINFO* info = reinterpret_cast<GDIINFO*>(pdevcaps);
  std::memset(info, 0, sizeof(GDIINFO));
  const FXC_DEVMODE& dm = pdev->m_DevMode;
  const double quality = dm.dmPrintQuality;
  // A device mode without a scale counts as 100 %.
  const double scale = dm.dmScale > 0 ? dm.dmScale : 100;
  info->ulVersion = GDI_DRIVER_VERSION;
  info->ulTechnology = DT_RASPRINTER;
  // The scale changes the reported paper and dpi but not the pixel count. An A4 width of 2480
  // pixels at 300 dpi gives 209 mm at 100 %; at 50 % it gives 419 mm, and ulLogPixelsX drops to
  // 150. Callers then lay out a larger page on the same pixels.
  info->ulHorzSize = static_cast<ULONG>(pdev->m_nPageWidth / quality * 25.4 * 100 / scale);
  info->ulVertSize = static_cast<ULONG>(pdev->m_nPageHeight / quality * 25.4 * 100 / scale);
  info->ulHorzRes = static_cast<ULONG>(pdev->m_nPageWidth);
  info->ulVertRes = static_cast<ULONG>(pdev->m_nPageHeight);
  info->cBitsPixel = 24;
  info->cPlanes = 1;
  info->ulNumColors = 512;
  info->flRaster = 0;
  info->ulLogPixelsX = static_cast<ULONG>(scale * dm.dmPrintQuality / 100);
  info->ulLogPixelsY = info->ulLogPixelsX;
  info->ulAspectX = static_cast<ULONG>(dm.dmPrintQuality);
  info->ulAspectY = static_cast<ULONG>(dm.dmPrintQuality);
  // The diagonal of one horizontal and one vertical aspect step: 300 dpi gives the square root of
  // 180000, rounded to 424.
  info->ulAspectXY = static_cast<ULONG>(std::lround(std::sqrt(2.0 * quality * quality)));
  info->xStyleStep = 1;
  info->yStyleStep = 1;
  info->denStyleStep = dm.dmPrintQuality / 12;
  info->ptlPhysOffset = POINTL{0, 0};
  info->szlPhysSize = SIZEL{pdev->m_nPageWidth, pdev->m_nPageHeight};
  info->ulDevicePelsDPI = static_cast<ULONG>(dm.dmPrintQuality);
}

// Turns the paper of the device mode into the page size in pixels and writes the resolved paper
// back into the device mode. It needs m_hPrinter set and dmPrintQuality already clamped.
void ComputePageSize(PDEV* pdev) {
  FXC_DEVMODE& dm = pdev->m_DevMode;
  short length = 0, width = 0;
  ResolvePaperDimensions(pdev->m_hPrinter, &dm, &length, &width);
  // A paper of no size (a custom size of zero or less) is the default
  // paper: a page needs an area.
  if (length <= 0 || width <= 0) {
    const FXC_DEVMODE none = {};
    ResolvePaperDimensions(pdev->m_hPrinter, &none, &length, &width);
  }
  dm.dmPaperLength = length;
  dm.dmPaperWidth = width;
  // Paper sizes are in tenths of a millimetre. A4 is 2100 by 2970, which at 300 dpi makes 2480 by
  // 3507 pixels, the fractions being cut off.
  LONG w = static_cast<LONG>(width / 10.0 / 25.4 * dm.dmPrintQuality);
  LONG h = static_cast<LONG>(length / 10.0 / 25.4 * dm.dmPrintQuality);
  // The page is first turned upright whatever way round the paper was given, and only then laid on
  // its side for landscape (2). Swapping on the orientation alone would turn a paper defined wider
  // than tall into portrait when landscape is asked for.
  if (h < w) std::swap(w, h);
  if (dm.dmOrientation == 2) std::swap(w, h);
  pdev->m_nPageWidth = w;
  pdev->m_nPageHeight = h;
}

// Values below 72 become 300, including 0 and the negative quality codes a DEVMODE may carry
// instead of a dpi. With punting on, 300 is also the ceiling, because the surface is then a bitmap
// of the whole page: 600 dpi would need four times the memory. So 600 stays 600 only when gdiPunt
// is 0.
short ClampResolution(short value, int gdiPunt) {
  if (value < 72) return 300;
  if (gdiPunt && value > 300) return 300;
  return value;
}

// The glyph mode of a restricted TrueType font, by the job's settings.
bool ListedFace(const std::vector<CFX_WideString>& faces, const IFIMETRICS* ifi) {
  if (!ifi || !ifi->dpwszFamilyName) return false;
  // dpwszFamilyName is a byte offset from the start of the IFIMETRICS, not a pointer; an offset of
  // 0 was taken above as a font without a family name.
  const auto* family = reinterpret_cast<const FX_WCHAR*>(
      reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName);
  CFX_WideString name(family);
  return std::find(faces.begin(), faces.end(), name) != faces.end();
}

}  // namespace

// Builds the PDEV in steps that rely on each other: settings before clamping, the copied device
// mode before anything that reads it, clamping and the printer handle before the page size, and
// the page size before GDIINFO. The unique_ptr frees the PDEV if a step throws; after release it
// belongs to the engine's handle until DrvDisablePDEV deletes it.
DHPDEV DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns,
                     ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                     LPWSTR pwszDeviceName, HANDLE hDriver) {
  return FXC_GuardHook<DHPDEV>(nullptr, [&]() -> DHPDEV {
    auto pdev = std::make_unique<PDEV>();
    ReadSettings(pdev.get());
    CopyDevMode(pdev.get(), pdm);
    // The job settings file is handed to the core only when it may be used.
    pdev->m_bJobFileAccepted =
        FXC_IsAcceptableJobSettingsFile(pdev->m_DevMode.dmSettingsFilePath, nullptr);
    if (IFXC_CoreModule* core = GetCoreModule()) {
      if (IFXC_DataExchange* job = core->GetDataExchange())
        job->SetFilePath(pdev->m_bJobFileAccepted ? pdev->m_DevMode.dmSettingsFilePath : u"");
    }
    FXC_DEVMODE& dm = pdev->m_DevMode;
    dm.dmPrintQuality = ClampResolution(dm.dmPrintQuality, pdev->m_nGDIPunt);
    // The vertical resolution is held to the same limits, but the page size and GDIINFO are worked
    // out from dmPrintQuality on both axes.
    dm.dmYResolution = ClampResolution(dm.dmYResolution, pdev->m_nGDIPunt);
    pdev->m_hDev = hdev;
    pdev->m_hPrinter = hDriver;
    ComputePageSize(pdev.get());
    pdev->m_Faces = CFXC_FontSettings::ReadFaces(hDriver);
    FillDevInfo(pdev.get(), cjDevInfo, pdi);
    FillGdiInfo(pdev.get(), cjCaps, pdevcaps);
    return reinterpret_cast<DHPDEV>(pdev.release());
  });
}

// Replaces the handle stored by DrvEnablePDEV; DrvEnableSurface later associates the surface with
// the one kept here.
void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  if (PDEV* pdev = PdevOf(dhpdev)) pdev->m_hDev = hdev;
}

// Moves a running job from the old PDEV to the new one, so that a document goes on under a changed
// device mode. Without a job there is nothing to carry over and the call still succeeds.
BOOL DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* oldPdev = PdevOf(dhpdevOld);
    PDEV* newPdev = PdevOf(dhpdevNew);
    if (!oldPdev || !newPdev || !oldPdev->m_pJob) return TRUE;
    delete newPdev->m_pJob;
    newPdev->m_pJob = oldPdev->m_pJob;
    newPdev->m_hSurface = oldPdev->m_hSurface;
    // The job was set up from the old PDEV, so it has to load its settings again from the new one.
    newPdev->m_pJob->LoadSettings(newPdev);
    // The job has one owner at a time. If the old PDEV kept the pointer, its DrvDisablePDEV would
    // delete the job the new one is using.
    oldPdev->m_pJob = nullptr;
    return TRUE;
  });
}

// Ends the life of what the PDEV owns: the job, the palette from FillDevInfo, then the PDEV
// itself. The surface is released separately, by DrvDisableSurface.
void DrvDisablePDEV(DHPDEV dhpdev) {
  FXC_GuardHook<int>(0, [&]() {
    PDEV* pdev = PdevOf(dhpdev);
    if (!pdev) return 0;
    delete pdev->m_pJob;
    pdev->m_pJob = nullptr;
    if (pdev->m_hPalette) EngDeletePalette(pdev->m_hPalette);
    delete pdev;
    return 0;
  });
}

// Chooses between two kinds of surface. With punting on it is a page-sized 24-bit bitmap that the
// engine can draw into; otherwise, or when that bitmap cannot be created, it is a device surface
// that carries only the PDEV pointer as its handle.
HSURF DrvEnableSurface(DHPDEV dhpdev) {
  return FXC_GuardHook<HSURF>(nullptr, [&]() -> HSURF {
    PDEV* pdev = PdevOf(dhpdev);
    if (!pdev) return nullptr;
    const SIZEL size{pdev->m_nPageWidth, pdev->m_nPageHeight};
    HSURF hsurf = nullptr;
    if (pdev->m_nGDIPunt) {
      // Bitmap rows are padded to a multiple of 4 bytes: 2480 pixels take 7440 bytes as they are,
      // 2481 take 7443 and are padded to 7444.
      const LONG stride = (pdev->m_nPageWidth * 3 + 3) & ~3;
      HBITMAP bitmap = EngCreateBitmap(size, stride, BMF_24BPP, BMF_TOPDOWN, nullptr);
      if (bitmap) {
        hsurf = reinterpret_cast<HSURF>(bitmap);
      } else {
        // Too large for a bitmap: no punting to the engine for this device.
        ShowDriverMessage(nullptr, FXC_LoadText(3210).c_str(), 0x10000);
        // Stays off for the life of this PDEV, so a later call goes straight to the device
        // surface.
        pdev->m_nGDIPunt = 0;
      }
    }
    if (!hsurf) hsurf = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, BMF_24BPP);
    if (!hsurf) return nullptr;
    EngAssociateSurface(hsurf, pdev->m_hDev, FXC_SURFACE_HOOKS);
    pdev->m_hSurface = hsurf;
    return hsurf;
  });
}

void DrvDisableSurface(DHPDEV dhpdev) {
  PDEV* pdev = PdevOf(dhpdev);
  if (!pdev || !pdev->m_hSurface) return;
  EngDeleteSurface(pdev->m_hSurface);
  // Clearing the handle makes a second call return early instead of deleting the surface twice.
  pdev->m_hSurface = nullptr;
}

void DrvDisableDriver() {}

// The first document creates the job; a later one reuses it after a reset. When a job exists and
// the job id is 0, the call succeeds and leaves the job and its settings as they are. Otherwise
// the settings are loaded before the document is started.
BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = PdevOf(pso);
    if (!pdev) return TRUE;
    if (!pdev->m_pJob) {
      pdev->m_pJob = new CFXC_JobContext(pdev);
    } else {
      if (dwJobId == 0) return TRUE;
      pdev->m_pJob->ResetJob();
    }
    pdev->m_pJob->LoadSettings(pdev);
    return pdev->m_pJob->StartDocument(pdev);
  });
}

// The job object outlives the document: DrvStartDoc finds and resets it for the next one, and
// DrvDisablePDEV deletes it.
BOOL DrvEndDoc(SURFOBJ* pso, FLONG fl) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = PdevOf(pso);
    if (!pdev || !pdev->m_pJob) return TRUE;
    return pdev->m_pJob->EndDocument(pso);
  });
}

BOOL DrvStartPage(SURFOBJ* pso) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = PdevOf(pso);
    if (!pdev || !pdev->m_pJob) return TRUE;
    // The punt surface is whitened before the engine first uses it on the
    // page (also on the first page: a page of vectors alone never touches
    // the page-sized bitmap, whose clearing would cost more than the page).
    if (pdev->m_pJob->m_bGDIPunt && pso->iType == STYPE_BITMAP && pso->pvBits) {
      pdev->m_bSurfaceStale = true;
      pdev->m_hStaleSurface = pso->hsurf;
    }
    // ESCAPE_NO_BACKDROP sets this flag, so its effect reaches no further than the page it was
    // sent on.
    pdev->m_bNoBackdrop = FALSE;
    pdev->m_pJob->StartPage();
    return TRUE;
  });
}

BOOL DrvSendPage(SURFOBJ* pso) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = PdevOf(pso);
    if (!pdev || !pdev->m_pJob) return TRUE;
    pdev->m_pJob->EndPage(pso);
    return TRUE;
  });
}

// Many of these escapes draw nothing: they check the caller's data and leave it on the PDEV with a
// pending flag. They check before they store, so a refused call (0) keeps what an earlier one
// left, and an accepted one replaces it. Group, mask and pattern escapes act on the job at once
// and need an open page.
ULONG DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  if (iEsc == QUERYESCSUPPORT) {
    if (!pvIn || cjIn < sizeof(ULONG)) return 0;
    ULONG asked;
    std::memcpy(&asked, pvIn, sizeof(asked));
    // A new escape needs an entry in this list as well as its own branch below, or callers that
    // ask first will be told it is not supported.
    return asked == 6001 || asked == 6002 || asked == ESCAPE_TEXT_RENDER ||
                   asked == ESCAPE_GLYPH_TEXT || asked == ESCAPE_GLYPH_WIDTHS ||
                   asked == ESCAPE_CONSTANT_ALPHA || asked == ESCAPE_NO_BACKDROP ||
                   asked == ESCAPE_GLYPH_CODES || asked == ESCAPE_GLYPH_OFFSETS ||
                   asked == ESCAPE_PICTURE_OFFSETS || asked == ESCAPE_SHADING ||
                   asked == ESCAPE_PICTURE_CORNERS || asked == ESCAPE_PICTURE_ALPHA ||
                   asked == ESCAPE_TRANSPARENCY_GROUP || asked == ESCAPE_GROUP_MASK ||
                   asked == ESCAPE_MASK_GROUP ||
                   asked == ESCAPE_TILING_PATTERN ||
                   asked == ESCAPE_TYPE3_GLYPHS
               ? 1
               : 0;
  }
  if (iEsc == ESCAPE_NO_BACKDROP) {
    PDEV* pdev = PdevOf(pso);
    if (!pdev) return 0;
    pdev->m_bNoBackdrop = TRUE;
    return 1;
  }
  if (iEsc == ESCAPE_CONSTANT_ALPHA) {
    PDEV* pdev = PdevOf(pso);
    CONSTANTALPHA alpha = {};
    if (!pdev || !pvIn || cjIn < sizeof(alpha)) return 0;
    std::memcpy(&alpha, pvIn, sizeof(alpha));
    // A larger cjSize is accepted, and only the part known here is read. The group, mask and
    // pattern escapes insist on the exact size instead.
    if (alpha.cjSize < sizeof(alpha) || alpha.iFill > 255 || alpha.iStroke > 255 ||
        alpha.iBlend >= BLEND_MODE_COUNT)
      return 0;
    pdev->m_Alpha = alpha;
    pdev->m_bAlphaPending = TRUE;
    return 1;
  }
  if (iEsc == ESCAPE_GLYPH_WIDTHS) {
    PDEV* pdev = PdevOf(pso);
    // The size must be a whole number of LONGs. A length of 0 passes and leaves an empty list
    // pending.
    if (!pdev || !pvIn || cjIn % sizeof(LONG) != 0) return 0;
    pdev->m_GlyphWidths.assign(cjIn / sizeof(LONG), -1);
    std::memcpy(pdev->m_GlyphWidths.data(), pvIn, cjIn);
    pdev->m_bGlyphWidthsPending = TRUE;
    return 1;
  }
  if (iEsc == ESCAPE_TRANSPARENCY_GROUP) {
    PDEV* pdev = PdevOf(pso);
    TRANSPARENCYGROUP group = {};
    if (!pdev || !pvIn || cjIn != sizeof(group)) return 0;
    std::memcpy(&group, pvIn, sizeof(group));
    if (group.cjSize != sizeof(group) || group.iAction > GROUP_BEGIN || group.iAlpha > 255 ||
        group.iBlend >= BLEND_MODE_COUNT || group.fFlags > (GROUP_ISOLATED | GROUP_KNOCKOUT))
      return 0;
    CFXC_JobContext* job = pdev->m_pJob;
    if (!job || !job->m_bPageOpen) return 0;
    if (group.iAction == GROUP_BEGIN) {
      // A mask left by ESCAPE_GROUP_MASK belongs to the next group begun. Its values are moved out
      // and the flag is cleared before BeginGroup runs, so the mask serves one group even if that
      // group is refused. A begin turned down earlier, for instance with no page open, leaves the
      // mask pending.
      CFXC_JobContext::GroupMask mask;
      if (pdev->m_bGroupMaskPending) {
        mask.dest = pdev->m_GroupMaskDest;
        mask.width = pdev->m_GroupMaskWidth;
        mask.height = pdev->m_GroupMaskHeight;
        mask.values = std::move(pdev->m_GroupMask);
        pdev->m_GroupMask.clear();
      }
      const bool masked = pdev->m_bGroupMaskPending != FALSE;
      pdev->m_bGroupMaskPending = FALSE;
      return job->BeginGroup(pso, group.iAlpha, group.iBlend, group.fFlags, masked ? &mask : nullptr) ? 1 : 0;
    }
    job->EndGroup(pso);
    return 1;
  }
  if (iEsc == ESCAPE_MASK_GROUP) {
    PDEV* pdev = PdevOf(pso);
    MASKGROUP mask = {};
    if (!pdev || !pvIn || cjIn != sizeof(mask)) return 0;
    std::memcpy(&mask, pvIn, sizeof(mask));
    if (mask.cjSize != sizeof(mask) || mask.iAction > MASK_BEGIN ||
        mask.fFlags > (MASK_ALPHA | MASK_TRANSFER) || mask.iBackdrop > 0xFFFFFF)
      return 0;
    CFXC_JobContext* job = pdev->m_pJob;
    if (!job || !job->m_bPageOpen) return 0;
    if (mask.iAction == MASK_BEGIN)
      return job->BeginMask(pso, mask.fFlags, mask.iBackdrop,
                            (mask.fFlags & MASK_TRANSFER) ? mask.abTransfer : nullptr)
                 ? 1
                 : 0;
    return job->EndMask(pso) ? 1 : 0;
  }
  if (iEsc == ESCAPE_TILING_PATTERN) {
    PDEV* pdev = PdevOf(pso);
    TILINGPATTERN pattern = {};
    if (!pdev || !pvIn || cjIn != sizeof(pattern)) return 0;
    std::memcpy(&pattern, pvIn, sizeof(pattern));
    CFXC_JobContext* job = pdev->m_pJob;
    if (pattern.cjSize != sizeof(pattern) || pattern.iAction > PATTERN_BEGIN || !job || !job->m_bPageOpen)
      return 0;
    // An end is handled before the geometry is checked, so its other fields may hold anything. It
    // is refused when no pattern cell is open.
    if (pattern.iAction == PATTERN_END) {
      if (!job->InPatternCell()) return 0;
      job->EndPattern(pso);
      return 1;
    }
    // Finiteness is tested first because comparisons with NaN are false: a NaN edge would pass the
    // box test below. Steps may be negative but not 0, and the box must have an area. The paint
    // and tiling types are held to the values PDF defines for them.
    bool finite = true;
    for (double v : pattern.bbox) finite = finite && std::isfinite(v);
    for (double v : pattern.step) finite = finite && std::isfinite(v) && v != 0;
    for (double v : pattern.matrix) finite = finite && std::isfinite(v);
    for (double v : pattern.cellMatrix) finite = finite && std::isfinite(v);
    if (!finite || (pattern.iPaintType != 1 && pattern.iPaintType != 2) || pattern.iTilingType < 1 ||
        pattern.iTilingType > 3 || pattern.bbox[2] <= pattern.bbox[0] || pattern.bbox[3] <= pattern.bbox[1])
      return 0;
    return job->BeginPattern(pso, pattern) ? 1 : 0;
  }
  if (iEsc == ESCAPE_GROUP_MASK) {
    PDEV* pdev = PdevOf(pso);
    LONG head[6] = {};
    if (!pdev || !pvIn || cjIn < sizeof(head)) return 0;
    std::memcpy(head, pvIn, sizeof(head));
    // The data is a destination rectangle, a width and a height, then one byte per sample. With
    // 4-byte LONGs a 2 by 3 mask takes 24 + 6 = 30 bytes, and any other length is refused. Both
    // sides are bounded before they are multiplied, which keeps the product small.
    if (head[2] <= head[0] || head[3] <= head[1] || head[4] <= 0 || head[5] <= 0 ||
        head[4] > PICTURE_ALPHA_MAX_SIDE || head[5] > PICTURE_ALPHA_MAX_SIDE ||
        cjIn != sizeof(head) + static_cast<size_t>(head[4]) * static_cast<size_t>(head[5]))
      return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(pvIn) + sizeof(head);
    pdev->m_GroupMask.assign(bytes, bytes + (cjIn - sizeof(head)));
    pdev->m_GroupMaskDest = RECTL{head[0], head[1], head[2], head[3]};
    pdev->m_GroupMaskWidth = head[4];
    pdev->m_GroupMaskHeight = head[5];
    pdev->m_bGroupMaskPending = TRUE;
    return 1;
  }
  if (iEsc == ESCAPE_PICTURE_CORNERS) {
    PDEV* pdev = PdevOf(pso);
    if (!pdev || !pvIn || cjIn != sizeof(pdev->m_PictureCorners)) return 0;
    std::memcpy(pdev->m_PictureCorners, pvIn, sizeof(pdev->m_PictureCorners));
    pdev->m_bPictureCornersPending = TRUE;
    return 1;
  }
  if (iEsc == ESCAPE_PICTURE_ALPHA) {
    PDEV* pdev = PdevOf(pso);
    LONG size[3] = {};
    if (!pdev || !pvIn || cjIn < sizeof(size)) return 0;
    std::memcpy(size, pvIn, sizeof(size));
    if (size[0] <= 0 || size[1] <= 0 || size[0] > PICTURE_ALPHA_MAX_SIDE || size[1] > PICTURE_ALPHA_MAX_SIDE ||
        size[2] < 0 || size[2] > 4)
      return 0;
    // The three leading LONGs are width, height and the number of matte values (0 to 4); the matte
    // values follow, then one alpha byte per pixel. A 10 by 4 picture with 3 matte values takes 12
    // + 12 + 40 = 64 bytes.
    const size_t head = sizeof(size) + sizeof(LONG) * static_cast<size_t>(size[2]);
    if (cjIn != head + static_cast<size_t>(size[0]) * static_cast<size_t>(size[1])) return 0;
    std::vector<LONG> matte(static_cast<size_t>(size[2]));
    if (size[2]) std::memcpy(matte.data(), static_cast<const uint8_t*>(pvIn) + sizeof(size), sizeof(LONG) * matte.size());
    pdev->m_PictureMatte.clear();
    // Matte values arrive as 16.16 fixed point and are held to 0 to 1: 32768 becomes 0.5, and
    // 70000 becomes 1.
    for (LONG v : matte) pdev->m_PictureMatte.push_back(std::clamp(v / 65536.0, 0.0, 1.0));
    const uint8_t* bytes = static_cast<const uint8_t*>(pvIn) + head;
    pdev->m_PictureAlpha.assign(bytes, bytes + (cjIn - head));
    pdev->m_PictureAlphaWidth = size[0];
    pdev->m_PictureAlphaHeight = size[1];
    pdev->m_bPictureAlphaPending = TRUE;
    return 1;
  }
  if (iEsc == ESCAPE_SHADING) {
    PDEV* pdev = PdevOf(pso);
    SHADINGDATA data = {};
    if (!pdev || !pvIn || cjIn < sizeof(data)) return 0;
    std::memcpy(&data, pvIn, sizeof(data));
    // The colour count is bounded before it is used to compute the size, so 4 * cColors cannot
    // overflow. The colours follow the structure at 4 bytes each, and cjSize and cjIn must both
    // equal the total.
    if ((data.iType != SHADING_AXIAL && data.iType != SHADING_RADIAL &&
         data.iType != SHADING_FUNCTION) ||
        data.cColors < 2 || data.cColors > SHADING_MAX_COLORS ||
        data.cjSize != sizeof(data) + 4 * data.cColors || cjIn != data.cjSize)
      return 0;
    // For a function-based shading coords[4] and coords[5] are the sides of its colour grid, held
    // as doubles: 16 by 8 needs a cColors of exactly 128.
    for (double v : data.coords)
      if (!std::isfinite(v)) return 0;
    // A function-based shading's grid holds its colours exactly.
    if (data.iType == SHADING_FUNCTION &&
        !(data.coords[4] >= 1 && data.coords[5] >= 1 && data.coords[4] <= SHADING_MAX_COLORS &&
          data.coords[5] <= SHADING_MAX_COLORS && data.coords[4] == std::floor(data.coords[4]) &&
          data.coords[5] == std::floor(data.coords[5]) &&
          data.coords[4] * data.coords[5] == data.cColors))
      return 0;
    for (double v : data.matrix)
      if (!std::isfinite(v)) return 0;
    pdev->m_Shading = data;
    pdev->m_ShadingColors.resize(data.cColors);
    std::memcpy(pdev->m_ShadingColors.data(), static_cast<const uint8_t*>(pvIn) + sizeof(data),
                4 * data.cColors);
    pdev->m_bShadingPending = TRUE;
    return 1;
  }
  if (iEsc == ESCAPE_PICTURE_OFFSETS) {
    PDEV* pdev = PdevOf(pso);
    LONG offsets[4] = {};
    if (!pdev || !pvIn || cjIn != sizeof(offsets)) return 0;
    std::memcpy(offsets, pvIn, sizeof(offsets));
    for (LONG v : offsets)
      if (std::abs(v) > GLYPH_OFFSET_UNITS) return 0;
    std::memcpy(pdev->m_PictureOffsets, offsets, sizeof(offsets));
    pdev->m_bPictureOffsetsPending = TRUE;
    return 1;
  }
  if (iEsc == ESCAPE_GLYPH_OFFSETS) {
    PDEV* pdev = PdevOf(pso);
    if (!pdev || !pvIn || cjIn % (2 * sizeof(LONG)) != 0) return 0;
    std::vector<LONG> values(cjIn / sizeof(LONG));
    std::memcpy(values.data(), pvIn, cjIn);
    std::vector<std::pair<LONG, LONG>> offsets;
    // The values are taken in pairs, one per offset, and collected in a local list, so one value
    // out of range refuses the whole call and leaves the stored offsets alone.
    for (size_t at = 0; at + 1 < values.size(); at += 2) {
      if (std::abs(values[at]) > GLYPH_OFFSET_UNITS || std::abs(values[at + 1]) > GLYPH_OFFSET_UNITS) return 0;
      offsets.emplace_back(values[at], values[at + 1]);
    }
    pdev->m_GlyphOffsets = std::move(offsets);
    pdev->m_bGlyphOffsetsPending = TRUE;
    return 1;
  }
  if (iEsc == ESCAPE_GLYPH_CODES) {
    PDEV* pdev = PdevOf(pso);
    if (!pdev || !pvIn || cjIn % (2 * sizeof(ULONG)) != 0) return 0;
    std::vector<ULONG> values(cjIn / sizeof(ULONG));
    std::memcpy(values.data(), pvIn, cjIn);
    std::vector<std::pair<ULONG, int>> codes;
    for (size_t at = 0; at + 1 < values.size(); at += 2) {
      // The second value of each pair is a code that must fit in 16 bits; the first is kept as it
      // came.
      if (values[at + 1] > 0xFFFF) return 0;
      codes.emplace_back(values[at], static_cast<int>(values[at + 1]));
    }
    pdev->m_GlyphCodes = std::move(codes);
    pdev->m_bGlyphCodesPending = TRUE;
    return 1;
  }
  if (iEsc == ESCAPE_TYPE3_GLYPHS) {
    PDEV* pdev = PdevOf(pso);
    FXC_Type3Glyphs glyphs;
    if (!pdev || !pvIn || !FXC_ReadType3Glyphs(pvIn, cjIn, &glyphs)) return 0;
    pdev->m_Type3Glyphs = std::move(glyphs);
    pdev->m_bType3GlyphsPending = TRUE;
    return 1;
  }
  if (iEsc == ESCAPE_GLYPH_TEXT) {
    PDEV* pdev = PdevOf(pso);
    if (!pdev || !pvIn || cjIn % sizeof(WCHAR) != 0) return 0;
    std::vector<WCHAR> units(cjIn / sizeof(WCHAR));
    std::memcpy(units.data(), pvIn, cjIn);
    std::vector<std::pair<ULONG, std::u16string>> texts;
    // Records of varying length: an index, a count, then that many UTF-16 units. The units 5, 2,
    // 'f', 'i' give glyph text "fi" for index 5. A count of 0, one above the limit, or one running
    // past the end refuses the whole call; a single unit left over at the end is ignored.
    for (size_t at = 0; at + 2 <= units.size();) {
      const ULONG index = units[at];
      const size_t count = units[at + 1];
      at += 2;
      if (count < 1 || count > GLYPH_TEXT_MAX_CHARS || at + count > units.size()) return 0;
      texts.emplace_back(index, std::u16string(units.begin() + static_cast<ptrdiff_t>(at),
                                               units.begin() + static_cast<ptrdiff_t>(at + count)));
      at += count;
    }
    pdev->m_GlyphTexts = std::move(texts);
    pdev->m_bGlyphTextPending = TRUE;
    return 1;
  }
  if (iEsc == ESCAPE_TEXT_RENDER) {
    PDEV* pdev = PdevOf(pso);
    TEXTRENDER how = {};
    if (!pdev || !pvIn || cjIn < sizeof(how)) return 0;
    std::memcpy(&how, pvIn, sizeof(how));
    if (how.cjSize < sizeof(how) || how.iMode > TEXT_RENDER_INVISIBLE) return 0;
    pdev->m_TextRender = how;
    pdev->m_bTextRenderPending = TRUE;
    return 1;
  }
  for (ULONG code : kPrivateEscapes) {
    if (iEsc == code) return 1;
  }
  return 0;
}

BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                     XLATEOBJ* pxlo, ULONG iHatch) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    // A pattern brush gets a 4-byte realization that is not filled in here; other brushes get
    // none. Both cases report success.
    if (psoPattern) BRUSHOBJ_pvAllocRbrush(pbo, 4);
    return TRUE;
  });
}

// Decides whether the engine hands a font's glyphs over as handles or as outlines. Fonts with no
// type flags always come as outlines. Beyond that only TrueType fonts whose fsType is exactly 2
// (restricted embedding) can become outlines, depending on the settings; everything else stays
// with handles.
ULONG DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo) {
  return FXC_GuardHook<ULONG>(FO_HGLYPHS, [&]() -> ULONG {
    if (!pfo) return FO_HGLYPHS;
    if (pfo->flFontType == 0) return FO_PATHOBJ;
    const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    if (!(pfo->flFontType & FO_TYPE_TRUETYPE) || !ifi || ifi->fsType != 2) return FO_HGLYPHS;
    PDEV* pdev = PdevOf(dhpdev);
    if (!pdev) return FO_HGLYPHS;
    // PDF/A-1b output or embedding mode 2 turns every restricted font into outlines, without
    // looking at the face list.
    if (pdev->m_nPDFA1B || pdev->m_nFontEmbed == 2) return FO_PATHOBJ;
    if (pdev->m_nFontEmbed == 1) {
      // Before the first document the list read with the PDEV stands in for
      // the job's.
      const std::vector<CFX_WideString>& faces =
          pdev->m_pJob ? pdev->m_pJob->m_SelectedFonts : pdev->m_Faces;
      return ListedFace(faces, ifi) ? FO_PATHOBJ : FO_HGLYPHS;
    }
    return FO_HGLYPHS;
  });
}

BOOL DrvQueryDeviceSupport(SURFOBJ* pso, XLATEOBJ* pxlo, XFORMOBJ* pxo, ULONG iType, ULONG cjIn,
                           PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  // Every query is answered the same way, and the output buffer is left untouched.
  return FALSE;
}
