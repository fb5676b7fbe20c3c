/*
 * Surrounds field controls with settings a test can steer: a host that builds creation parameters
 * over its own font map and modal service, and a clock that stands still until Set moves it. Both
 * work through process-wide hooks, so they must outlive the input a test sends.
 */
#include "text/controls/tests/field_test_support.h"

#include <gtest/gtest.h>

#include "platform/ui/input_timing.h"
#include "platform/ui/thread_timers.h"
#include "text/engine/CPWL_FontMap.h"

namespace fvtest {

namespace {

DWORD g_ticks = 0;
DWORD Ticks() { return g_ticks; }

// A window handle for clipboard calls; never shown.
HWND FakeWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5EED)); }

}  // namespace

FieldHost::FieldHost() {
  map = app.MakeFontMap();
  EXPECT_EQ(map->AddFontByFXFont(LiberationSans(), "Liberation Sans", 0, 0), 0);
  IPDE_PlatformHandler* pReal = GetPlatformHandler(&app.app());
  EXPECT_NE(pReal, nullptr);
  handler = std::make_unique<FieldTestHandler>(pReal);
  // Kept for the destructor to put back, so nested hosts must end in reverse order.
  old_modal_ = platform::GetModalService();
  platform::SetModalService(&modal);
}

FieldHost::~FieldHost() { platform::SetModalService(old_modal_); }

CPWL_CreateParam FieldHost::Param(const CFX_FloatRect& rect, uint32_t dwFlags,
                                  float fFontSize) const {
  CPWL_CreateParam cp;
  cp.rect = rect;
  cp.flags = dwFlags;
  cp.systemHandler = handler.get();
  cp.fontMap = map.get();
  cp.fontIndex = 0;
  cp.fontSize = fFontSize;
  cp.textColor = PWL_Color(COLORTYPE_GRAY, 0);
  cp.attachedHWnd = FakeWindow();
  return cp;
}

FakeClock::FakeClock() {
  // Every new clock restarts here; Set(100400) is then 400 ms later, inside the 500 ms set below.
  g_ticks = 100000;
  platform::SetTickCountSource(&Ticks);
  platform::SetDoubleClickTime(500);
}

FakeClock::~FakeClock() {
  platform::SetTickCountSource(nullptr);
  platform::SetDoubleClickTime(0);
}

void FakeClock::Set(DWORD ms) { g_ticks = ms; }

}  // namespace fvtest
