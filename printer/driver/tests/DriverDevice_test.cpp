// The driver's entry points, its device and surface, and how the hooks route
// drawing calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <cmath>
#include <cstring>

#include "platform/ddi/engine_objects.h"
#include "platform/ddi/engine_services.h"
#include "platform/ddi/last_error.h"
#include "printer/core/CFXC_FontSettings.h"
#include "printer/core/settings_names.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/PDEV.h"
#include "printer/driver/spoolix_drv_entry.h"
#include "printer/driver/tests/driver_session.h"

namespace {

using driver_test::DriverSession;
using platform::ddi::BrushObject;
using platform::ddi::ClipObject;

TEST(DriverEntry, EnableDriverAndQuery) {
  DRVENABLEDATA data = {};
  // Cleared first, so that the error read after the refusal can only come from that call.
  platform::SetLastError(0);
  EXPECT_FALSE(FXC_DrvEnableDriver(DDI_DRIVER_VERSION_NT5, 15, &data));
  EXPECT_EQ(platform::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ASSERT_TRUE(FXC_DrvEnableDriver(DDI_DRIVER_VERSION_NT5, sizeof(data), &data));
  EXPECT_EQ(data.iDriverVersion, 0x30000u);
  ASSERT_EQ(data.c, 28u);
  // The table is compared position by position, so an entry that only moves fails the test too,
  // although the engine finds each function by its iFunc.
  const ULONG order[] = {8,  0,  7,  1,  2,  3,  4,  24, 31, 14, 16, 15, 19, 12,
                         70, 18, 20, 69, 71, 68, 74, 37, 23, 32, 33, 35, 34, 76};
  for (ULONG i = 0; i < 28; ++i) {
    EXPECT_EQ(data.pdrvfn[i].iFunc, order[i]) << i;
    EXPECT_NE(data.pdrvfn[i].pfn, nullptr) << i;
  }

  DWORD answer = 0, needed = 0;
  EXPECT_TRUE(FXC_DrvQueryDriverInfo(DRVQUERY_USERMODE, &answer, sizeof(answer), &needed));
  EXPECT_EQ(answer, 1u);
  // A mode other than DRVQUERY_USERMODE is refused but still reports the size wanted. Zeroing
  // needed in each round proves that the refused call itself wrote the 4.
  for (DWORD mode : {0u, 2u}) {
    needed = 0;
    EXPECT_FALSE(FXC_DrvQueryDriverInfo(mode, &answer, sizeof(answer), &needed));
    EXPECT_EQ(needed, 4u);
  }
  // Three bytes cannot hold the DWORD answer, so even the supported mode fails.
  EXPECT_FALSE(FXC_DrvQueryDriverInfo(DRVQUERY_USERMODE, &answer, 3, &needed));
}

// Resolution, page size and the device capabilities by device mode and GDI
// punt mode.
TEST(DriverDevice, PdevAndGdiInfoTable) {
  struct Case {
    short quality;
    DWORD punt;
    short paper;
    short orientation;
    short expectedQuality;
    LONG width;
    LONG height;
  };
  // Page sizes are cut to whole pixels, not rounded: A4 (paper 9) at 300 dpi is 297 / 25.4 * 300 =
  // 3507.9, expected as 3507. Qualities 0 and 60 end up as 300, and 600 holds only with punt off.
  // Orientation 2 swaps the sides of Letter (paper 1), from 2550 x 3300 to 3300 x 2550.
  const std::vector<Case> cases = {
      {0, 1, 9, 1, 300, 2480, 3507},    {60, 0, 9, 1, 300, 2480, 3507},
      {600, 0, 9, 1, 600, 4960, 7015},  {600, 1, 9, 1, 300, 2480, 3507},
      {300, 1, 1, 2, 300, 3300, 2550},  {300, 1, 1, 1, 300, 2550, 3300},
  };
  for (const Case& c : cases) {
    DriverSession session;
    // Written before Enable, because the punt mode decides both the resolution and the kind of
    // surface the device gets.
    DriverSession::SetUserDword(FXC_USER_GDI_PUNT, c.punt);
    FXC_DEVMODE dm = session.MakeDevMode();
    dm.dmPrintQuality = c.quality;
    dm.dmPaperSize = c.paper;
    dm.dmOrientation = c.orientation;
    ASSERT_TRUE(session.Enable(dm));
    const PDEV* pdev = reinterpret_cast<const PDEV*>(session.Pdev());
    // Names the case in each failure message below, as the checks themselves print only the
    // values.
    SCOPED_TRACE(testing::Message() << "quality " << c.quality << " punt " << c.punt << " paper "
                                    << c.paper << " orientation " << c.orientation);
    // The PDEV keeps the corrected quality, not the one asked for, and the GDIINFO values below
    // are derived from it.
    EXPECT_EQ(pdev->m_DevMode.dmPrintQuality, c.expectedQuality);
    EXPECT_EQ(pdev->m_nPageWidth, c.width);
    EXPECT_EQ(pdev->m_nPageHeight, c.height);
    const GDIINFO& gdi = session.GdiInfo();
    EXPECT_EQ(gdi.ulVersion, 0x5001u);
    EXPECT_EQ(gdi.ulTechnology, 2u);
    EXPECT_EQ(gdi.ulHorzRes, static_cast<ULONG>(c.width));
    EXPECT_EQ(gdi.ulVertRes, static_cast<ULONG>(c.height));
    // Whole millimetres, cut off by the cast: 2480 / 300 * 25.4 = 209.97 gives 209.
    EXPECT_EQ(gdi.ulHorzSize,
              static_cast<ULONG>(c.width / double(c.expectedQuality) * 25.4 * 100 / 100));
    EXPECT_EQ(gdi.cBitsPixel, 24u);
    EXPECT_EQ(gdi.ulNumColors, 512u);
    EXPECT_EQ(gdi.ulLogPixelsX, static_cast<ULONG>(c.expectedQuality));
    // The diagonal resolution is rounded to nearest: 300 gives 424.26 and so 424, while 600 gives
    // 848.53 and so 849.
    EXPECT_EQ(gdi.ulAspectXY, static_cast<ULONG>(std::lround(c.expectedQuality * std::sqrt(2.0))));
    // An integer division: 25 at 300 dpi and 50 at 600 dpi.
    EXPECT_EQ(gdi.denStyleStep, c.expectedQuality / 12);
    EXPECT_EQ(gdi.szlPhysSize.cx, c.width);
    EXPECT_EQ(gdi.ulDevicePelsDPI, static_cast<ULONG>(c.expectedQuality));
    const DEVINFO& info = session.DevInfo();
    EXPECT_EQ(info.flGraphicsCaps, 0x5120A73Fu);
    EXPECT_EQ(info.iDitherFormat, static_cast<ULONG>(BMF_24BPP));
    EXPECT_EQ(info.flGraphicsCaps2, 8u);
    EXPECT_NE(info.hpalDefault, nullptr);
    // Surface: a bitmap in GDI punt mode (whitened once the engine draws on
    // a page), a device surface otherwise.
    SURFOBJ* so = session.Surface();
    EXPECT_EQ(so->dhpdev, session.Pdev());
    // The hooks are the same for both kinds of surface, so drawing calls reach the driver in punt
    // mode as well.
    EXPECT_EQ(platform::ddi::GetSurfaceHooks(so->hsurf), FXC_SURFACE_HOOKS);
    if (c.punt) {
      ASSERT_EQ(so->iType, STYPE_BITMAP);
      // Rows of 24-bit pixels are padded to four bytes: 2550 pixels take 7650 bytes and get a
      // pitch of 7652, while 2480 pixels take 7440 and need no padding.
      EXPECT_EQ(so->lDelta, (c.width * 3 + 3) & ~3);
    } else {
      EXPECT_EQ(so->iType, STYPE_DEVICE);
    }
  }
}

TEST(DriverDevice, DeviceModePrivatePartIsReadWithinItsSize) {
  DriverSession session;
  FXC_DEVMODE dm = session.MakeDevMode();
  // The driver extra is too small for the path: no path is taken.
  dm.dmDriverExtra = 20;
  // A private part that is cut short does not make the device fail: Enable succeeds, and only the
  // job file is left out.
  ASSERT_TRUE(session.Enable(dm));
  EXPECT_FALSE(reinterpret_cast<PDEV*>(session.Pdev())->m_bJobFileAccepted);
  EXPECT_EQ(reinterpret_cast<PDEV*>(session.Pdev())->m_DevMode.dmSettingsFilePath[0], 0);
  // No terminator within 260 units.
  dm = session.MakeDevMode();
  // Every unit of the array is filled, the last one included, so a reader that trusted a
  // terminator would run past the field.
  std::fill(std::begin(dm.dmSettingsFilePath), std::end(dm.dmSettingsFilePath), u'a');
  ASSERT_TRUE(session.Enable(dm));
  EXPECT_FALSE(reinterpret_cast<PDEV*>(session.Pdev())->m_bJobFileAccepted);
  // The real private part of a complete device mode.
  ASSERT_TRUE(session.Enable());
  EXPECT_TRUE(reinterpret_cast<PDEV*>(session.Pdev())->m_bJobFileAccepted);
  // The path must arrive whole, not merely be accepted.
  EXPECT_EQ(std::u16string(reinterpret_cast<PDEV*>(session.Pdev())->m_DevMode.dmSettingsFilePath),
            session.JobFile());
}

TEST(DriverDevice, Escapes) {
  struct Case {
    ULONG escape;
    bool withInput;
    ULONG input;
    ULONG answer;
  };
  // QUERYESCSUPPORT (8) reads the escape number asked about from the input and answers 0 when
  // there is none. It reports 6001 and 6002 but neither 6003 nor itself, although 6003 called
  // directly answers 1. Unknown escapes, 6004 and 0 here, answer 0.
  for (const Case& c : std::vector<Case>{{QUERYESCSUPPORT, true, 6001, 1},
                                         {QUERYESCSUPPORT, true, 6002, 1},
                                         {QUERYESCSUPPORT, true, 6003, 0},
                                         {QUERYESCSUPPORT, true, 8, 0},
                                         {QUERYESCSUPPORT, false, 0, 0},
                                         {6001, false, 0, 1},
                                         {6002, false, 0, 1},
                                         {6003, false, 0, 1},
                                         {6004, false, 0, 0},
                                         {0, false, 0, 0}}) {
    ULONG input = c.input;
    // Size and pointer are dropped together for cases without input. The surface is null
    // throughout, so these escapes have to answer without a device.
    EXPECT_EQ(DrvEscape(nullptr, c.escape, c.withInput ? sizeof(input) : 0,
                        c.withInput ? &input : nullptr, 0, nullptr),
              c.answer)
        << c.escape << " " << c.input;
  }
}

TEST(DriverDevice, GlyphModeTable) {
  DriverSession session;
  // Built from names and metrics alone, without a font file. The family name matters, because the
  // listed cases put the same name in the face list.
  auto face = platform::ddi::FontFace::FromMetrics({u"Restricted", u"", u"Restricted", u"R"},
                                                   IFIMETRICS{}, {}, u"A");
  struct Case {
    FLONG type;
    int fsType;
    DWORD embed;
    DWORD pdfa;
    bool listed;
    ULONG mode;
  };
  // FO_PATHOBJ asks the engine for outlines, FO_HGLYPHS for glyph handles. With TrueType, fsType 0
  // and 8 keep handles under embed 2, while 2 (restricted licence) turns to outlines in three
  // cases: embed 2, PDF/A on, or embed 1 with the face listed. Embed 0 and 3 without PDF/A keep
  // handles even for the restricted face. Type 0 gets outlines and a device font handles, whatever
  // the fsType of 2 says.
  const std::vector<Case> cases = {
      {0, 2, 2, 0, false, FO_PATHOBJ},
      {FO_TYPE_DEVICE, 2, 2, 0, false, FO_HGLYPHS},
      {FO_TYPE_TRUETYPE, 0, 2, 0, false, FO_HGLYPHS},
      {FO_TYPE_TRUETYPE, 8, 2, 0, false, FO_HGLYPHS},
      {FO_TYPE_TRUETYPE, 2, 2, 0, false, FO_PATHOBJ},
      {FO_TYPE_TRUETYPE, 2, 0, 1, false, FO_PATHOBJ},
      {FO_TYPE_TRUETYPE, 2, 1, 0, true, FO_PATHOBJ},
      {FO_TYPE_TRUETYPE, 2, 1, 0, false, FO_HGLYPHS},
      {FO_TYPE_TRUETYPE, 2, 3, 0, false, FO_HGLYPHS},
      {FO_TYPE_TRUETYPE, 2, 0, 0, false, FO_HGLYPHS},
  };
  for (const Case& c : cases) {
    // Settings and face list are written before Enable in each round, so the new device starts
    // with this case's values.
    DriverSession::SetUserDword(FXC_USER_FONT_EMBED, c.embed);
    DriverSession::SetUserDword(FXC_USER_PDFA1B, c.pdfa);
    CFXC_FontSettings::WriteFaces(
        session.Printer(), CFXC_FontSettings::BuildFacesValue(
                               c.listed ? std::vector<CFX_WideString>{CFX_WideString(u"Other"),
                                                                      CFX_WideString(u"Restricted")}
                                        : std::vector<CFX_WideString>{CFX_WideString(u"Other")}));
    // Before the first document the list read with the PDEV counts.
    ASSERT_TRUE(session.Enable());
    platform::ddi::FontFace::Overrides overrides;
    overrides.fsType = c.fsType;
    // The one face serves all cases, so its fsType is replaced each time before the font object is
    // made from it.
    face->Override(overrides);
    platform::ddi::FontObject font(face);
    font.flFontType = c.type;
    EXPECT_EQ(DrvGetGlyphMode(session.Pdev(), &font), c.mode)
        << "type " << c.type << " fsType " << c.fsType << " embed " << c.embed << " pdfa "
        << c.pdfa << " listed " << c.listed;
  }
}

// With IgnoreBackground on, calls that depend on the destination are dropped.
TEST(DriverRouting, IgnoreBackgroundDropsDestinationDependentCalls) {
  DriverSession session;
  DriverSession::SetOutputPath(session.dir.Child("routing.pdf"));
  // Has to be set before Enable, like the output path, so that the device and its job start with
  // it.
  DriverSession::SetUserDword(FXC_USER_IGNORE_BACKGROUND, 1);
  ASSERT_TRUE(session.Enable());
  SURFOBJ* so = session.Surface();
  WCHAR name[] = u"Test";
  ASSERT_TRUE(DrvStartDoc(so, name, 1));
  ASSERT_TRUE(DrvStartPage(so));
  // A grey 4 x 4 source: every operation that reaches the page changes it
  // (the engine whitens the page before it first draws on it).
  std::vector<BYTE> grey(4 * 12, 0x80);
  // Four pixels of three bytes make 12, already a multiple of four, so the rows need no padding.
  HSURF src = platform::ddi::CreateSurfaceFromRows(4, 4, BMF_24BPP, grey.data(), 12);
  SURFOBJ* srcObj = EngLockSurface(src);
  ClipObject clip;
  // Reads one colour byte of a 24-bit pixel, which is enough because the source and the brush are
  // grey. Going through pvScan0 and lDelta finds the row whichever way the bitmap is stored.
  auto pixel = [&](LONG x, LONG y) {
    return static_cast<const BYTE*>(so->pvScan0)[y * so->lDelta + x * 3];
  };
  struct Case {
    const char* call;
    ROP4 rop;
    LONG x;
    bool drawn;
  };
  CFXC_JobContext* job = reinterpret_cast<PDEV*>(session.Pdev())->m_pJob;
  // The targets are 4 wide and 10 apart, so no case sees another's pixels. 0xCCCC copies the
  // source, while 0x6666 (XOR) and 0x8888 (AND) read the destination. For paths, mix 0x0D0D is
  // R2_COPYPEN in both bytes and 0x0707 is R2_XORPEN, which reads the destination.
  for (const Case& c : std::vector<Case>{{"BitBlt", 0xCCCC, 10, true},
                                         {"BitBlt", 0x6666, 20, false},
                                         {"BitBlt", 0x8888, 30, false},
                                         {"AlphaBlend", 0, 40, false},
                                         {"FillPath", 0x0D0D, 50, true},
                                         {"FillPath", 0x0707, 60, false}}) {
    RECTL dest{c.x, 10, c.x + 4, 14};
    // Taken before the call, since the checks below look for a change and not for a fixed value.
    const size_t dirtyBefore = job->m_DirtyRects.size();
    const BYTE before = pixel(c.x + 1, 11);
    if (std::string(c.call) == "BitBlt") {
      POINTL origin{0, 0};
      EXPECT_TRUE(DrvBitBlt(so, srcObj, nullptr, &clip, nullptr, &dest, &origin, nullptr, nullptr,
                            nullptr, c.rop));
    } else if (std::string(c.call) == "AlphaBlend") {
      RECTL srcRect{0, 0, 4, 4};
      // Constant alpha 255 without per-pixel alpha would look just like a copy, yet the call is
      // still dropped: an alpha blend counts as dependent on the destination whatever its alpha.
      BLENDOBJ blend = {{AC_SRC_OVER, 0, 255, 0}};
      EXPECT_TRUE(DrvAlphaBlend(so, srcObj, &clip, nullptr, &dest, &srcRect, &blend));
    } else {
      platform::ddi::PathObject path;
      path.AddRectangle(dest);
      BrushObject brush(0x808080);
      POINTL origin{0, 0};
      EXPECT_TRUE(DrvFillPath(so, &path, &clip, &brush, &origin, c.rop, FP_ALTERNATEMODE));
    }
    if (std::string(c.call) == "BitBlt" && c.rop == 0xCCCC) {
      // A source copy is a picture of its own even in GDI punt mode: written
      // as it came, neither drawn by the engine nor captured.
      EXPECT_NE(job->GetPageContent().find(" Do Q\n"), std::string::npos);
      EXPECT_EQ(job->m_DirtyRects.size(), dirtyBefore);
      continue;
    }
    // A pixel that turned 0xFF was only whitened, so it does not count as drawn. A drawing call
    // that was dropped still returned TRUE above, so the engine does not take it for a failure.
    EXPECT_EQ(pixel(c.x + 1, 11) != before && pixel(c.x + 1, 11) != 0xFF, c.drawn)
        << c.call << " " << std::hex << c.rop;
    // Source copies have left the loop by now, so only the two dropped operations get here, and
    // neither may have added a dirty rectangle.
    if (std::string(c.call) == "BitBlt") {
      EXPECT_EQ(job->m_DirtyRects.size() > dirtyBefore, c.drawn) << std::hex << c.rop;
    }
  }
  // The lock is given back before the surface it belongs to is deleted.
  EngUnlockSurface(srcObj);
  EngDeleteSurface(src);
  ASSERT_TRUE(DrvSendPage(so));
  ASSERT_TRUE(DrvEndDoc(so, 0));
}

// What the engine draws on each page lies on white: the first page finds
// the punt surface as it was made, later pages find it whitened (before the
// engine first draws) after the engine drew on the one before.
TEST(DriverRouting, EveryPageStartsOnAWhiteSurface) {
  DriverSession session;
  DriverSession::SetOutputPath(session.dir.Child("white.pdf"));
  ASSERT_TRUE(session.Enable());
  SURFOBJ* so = session.Surface();
  // The checks below read pvBits directly, which needs a bitmap surface, so the test stops here if
  // the session is not in punt mode.
  ASSERT_EQ(so->iType, STYPE_BITMAP);
  // Looks at all cjBits bytes, any row padding included.
  auto allWhite = [&]() {
    const BYTE* bits = static_cast<const BYTE*>(so->pvBits);
    return std::all_of(bits, bits + so->cjBits, [](BYTE b) { return b == 0xFF; });
  };
  WCHAR name[] = u"Test";
  ASSERT_TRUE(DrvStartDoc(so, name, 1));
  ClipObject clip;
  std::vector<BYTE> first;
  for (int page = 0; page < 3; ++page) {
    ASSERT_TRUE(DrvStartPage(so));
    platform::ddi::PathObject path;
    path.AddRectangle(RECTL{10, 10, 20, 20});
    BrushObject brush(0x808080);
    POINTL origin{0, 0};
    // An XOR fill depends on what is under it, so the engine draws it: over
    // the last page's fill it would give white again.
    EXPECT_TRUE(DrvFillPath(so, &path, &clip, &brush, &origin, 0x0606, FP_ALTERNATEMODE));
    // Mix 6 is R2_NOT, which inverts: 0xFF under the fill becomes 0x00. If the last page's fill
    // were still there, a second inversion would bring back 0xFF and the whole surface would look
    // white.
    EXPECT_FALSE(allWhite()) << "page " << page;
    const BYTE* bits = static_cast<const BYTE*>(so->pvBits);
    // Around the fill the page is white, the first one too.
    EXPECT_EQ(bits[0], 0xFF) << "page " << page;
    EXPECT_EQ(bits[so->cjBits - 1], 0xFF) << "page " << page;
    // The first page is the model, and later pages must match it byte for byte. This also catches
    // leftovers away from the two corners checked above.
    if (page == 0) first.assign(bits, bits + so->cjBits);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), bits)) << "page " << page;
    ASSERT_TRUE(DrvSendPage(so));
  }
  ASSERT_TRUE(DrvEndDoc(so, 0));
}

TEST(DriverRouting, DestinationDependence) {
  // In a ROP3 code, neighbouring bits differ only in the destination, so a code ignores the
  // destination when both bits of each pair are equal. 0xCC is 11 00 11 00 and ignores it; 0x66 is
  // 01 10 01 10 and depends on it.
  EXPECT_FALSE(FXC_IsDestinationDependentRop(0xCC));
  EXPECT_FALSE(FXC_IsDestinationDependentRop(0xF0));
  EXPECT_FALSE(FXC_IsDestinationDependentRop(0x33));
  EXPECT_TRUE(FXC_IsDestinationDependentRop(0x66));
  EXPECT_TRUE(FXC_IsDestinationDependentRop(0xAA));
  // A mix holds the foreground operation in its low byte and the background one in the next, so
  // both are set here. R2_NOP below counts as dependent because it leaves the destination as it
  // is.
  for (ULONG mix : {R2_BLACK, R2_NOTCOPYPEN, R2_COPYPEN, R2_WHITE})
    EXPECT_FALSE(FXC_IsDestinationDependentMix(mix | (mix << 8))) << mix;
  for (ULONG mix : {R2_XORPEN, R2_NOT, R2_NOP, R2_MASKPEN, R2_MERGEPEN})
    EXPECT_TRUE(FXC_IsDestinationDependentMix(mix)) << mix;
}

TEST(DriverRouting, StartDocWithJobIdZeroKeepsTheRunningDocument) {
  DriverSession session;
  DriverSession::SetOutputPath(session.dir.Child("zero.pdf"));
  ASSERT_TRUE(session.Enable());
  SURFOBJ* so = session.Surface();
  WCHAR name[] = u"Test";
  ASSERT_TRUE(DrvStartDoc(so, name, 5));
  CFXC_JobContext* job = reinterpret_cast<PDEV*>(session.Pdev())->m_pJob;
  ASSERT_TRUE(DrvStartPage(so));
  ASSERT_TRUE(DrvSendPage(so));
  // Taken after a full page, so a document started afresh would show up in the counts.
  const int objects = job->m_nObjectCount;
  EXPECT_TRUE(DrvStartDoc(so, name, 0));
  // The pointer alone would not prove much, because a new context could land at the same address.
  // The object and page counts show that the contents survived too.
  EXPECT_EQ(reinterpret_cast<PDEV*>(session.Pdev())->m_pJob, job);
  EXPECT_EQ(job->m_nObjectCount, objects);
  EXPECT_EQ(job->GetPageCount(), 1);
  ASSERT_TRUE(DrvEndDoc(so, 0));
}

TEST(DriverRouting, ResetPdevMovesTheJob) {
  DriverSession session;
  DriverSession::SetOutputPath(session.dir.Child("reset.pdf"));
  ASSERT_TRUE(session.Enable());
  WCHAR name[] = u"Test";
  ASSERT_TRUE(DrvStartDoc(session.Surface(), name, 1));
  // Both the old PDEV and its job are kept at hand, to see after the reset which device holds the
  // job.
  PDEV* oldPdev = reinterpret_cast<PDEV*>(session.Pdev());
  CFXC_JobContext* job = oldPdev->m_pJob;
  FXC_DEVMODE dm = session.MakeDevMode();
  dm.dmOrientation = 2;
  HDEV hdev = platform::ddi::CreateDevice();
  GDIINFO gdi = {};
  DEVINFO info = {};
  // A second device on the same printer, made directly through the entry point as the engine does
  // when the device mode changes within a document.
  DHPDEV fresh = DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(&dm), nullptr, 0, nullptr, sizeof(gdi),
                               reinterpret_cast<ULONG*>(&gdi), sizeof(info), &info, hdev, nullptr,
                               session.Printer());
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(DrvResetPDEV(session.Pdev(), fresh));
  // The old device must let go of the job, or two PDEVs would refer to the same one.
  EXPECT_EQ(oldPdev->m_pJob, nullptr);
  EXPECT_EQ(reinterpret_cast<PDEV*>(fresh)->m_pJob, job);
  EXPECT_EQ(job->m_nPageWidth, 3507);  // the new device's landscape page
  EXPECT_TRUE(DrvResetPDEV(session.Pdev(), fresh));  // nothing to move: still TRUE
  // This device was made outside the session, so the test itself disables it, and only then
  // deletes the HDEV it was made with.
  DrvDisablePDEV(fresh);
  platform::ddi::DeleteDevice(hdev);
}

TEST(DriverProgress, FivePerPageModuloHundredTen) {
  DriverSession session;
  DriverSession::SetOutputPath(session.dir.Child("progress.pdf"));
  ASSERT_TRUE(session.Enable());
  ASSERT_TRUE(session.PrintPages(24));
  EXPECT_EQ(session.sink.dialogsOpened, 1);
  // Page n stands at (n - 1) * 5 modulo 110. Pages 2 to 21 give 5 to 100, and page 24 gives 115 -
  // 110 = 5. Nothing is expected for page 1 (0), page 22 (105) or page 23 (110, so 0).
  std::vector<int> expected;
  for (int page = 2; page <= 21; ++page) expected.push_back((page - 1) * 5);
  expected.push_back(5);    // page 24
  expected.push_back(100);  // the end
  EXPECT_EQ(session.sink.Positions(), expected);
  std::vector<std::u16string> texts;
  for (const auto& s : session.sink.sent) {
    if (s.message == WM_SETTEXT) {
      EXPECT_EQ(s.control, 3001);
      texts.push_back(s.text);
    }
  }
  // One text for each of the 24 pages and a closing one. The test stops here on a wrong count,
  // because the lines below index into the list.
  ASSERT_EQ(texts.size(), 25u);
  EXPECT_EQ(texts.front(), u"Printing page 1");
  EXPECT_EQ(texts[23], u"Printing page 24");
  EXPECT_EQ(texts.back(), u"Finish...");
  // This message must be the very last, after the closing text and the final position.
  EXPECT_EQ(session.sink.sent.back().message, 0x464u);
}

TEST(DriverProgress, ShowDialogOffSendsNothing) {
  DriverSession session;
  DriverSession::SetOutputPath(session.dir.Child("quiet.pdf"));
  DriverSession::SetUserDword(FXC_USER_SHOW_DIALOG, 0);
  ASSERT_TRUE(session.Enable());
  // The pages still have to print without the dialog, so an empty sink cannot come from a job that
  // failed.
  ASSERT_TRUE(session.PrintPages(3));
  EXPECT_EQ(session.sink.dialogsOpened, 0);
  EXPECT_TRUE(session.sink.sent.empty());
}

}  // namespace
