#pragma once

// Test doubles of the windowless controls: a platform handler that records
// what controls ask of it, a provider with a fixed matrix, and a control that
// logs the events and focus changes it receives.

#include <algorithm>
#include <string>
#include <vector>

#include "api/IPDE_PlatformHandler.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_Matrix.h"
#include "text/controls/CPWL_Wnd.h"
#include "text/controls/IPWL_Provider.h"

namespace fvtest {

struct DeviceRect {
  int32_t left, top, right, bottom;
  bool operator==(const DeviceRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

inline std::ostream& operator<<(std::ostream& os, const DeviceRect& r) {
  return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// The pixels of a bitmap that are not white, and their bounds.
struct ImageInk {
  explicit ImageInk(const CFX_DIBitmap& bitmap) {
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
      for (int x = 0; x < bitmap.GetWidth(); ++x) {
        if ((bitmap.GetPixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
        ++count;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
  }
  long count = 0;
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

class FakePlatformHandler : public IPDE_PlatformHandler {
 public:
  void SetCursor(int32_t nCursorType) override { cursors.push_back(nCursorType); }
  int32_t InvalidateRect(HWND hWnd, int32_t left, int32_t top, int32_t right,
                         int32_t bottom) override {
    invalidated.push_back({left, top, right, bottom});
    lastWindow = hWnd;
    return 1;
  }
  int32_t IsShiftKeyDown() override { return shift; }
  int32_t IsCtrlKeyDown() override { return ctrl; }
  int32_t IsAltKeyDown() override { return alt; }
  int32_t IsInsertKeyOn() override { return insert; }

  std::vector<int32_t> cursors;
  std::vector<DeviceRect> invalidated;
  HWND lastWindow = nullptr;
  int32_t shift = 0;
  int32_t ctrl = 0;
  int32_t alt = 0;
  int32_t insert = 0;
};

class FixedProvider : public IPWL_Provider {
 public:
  explicit FixedProvider(const CFX_Matrix& matrix) : matrix_(matrix) {}
  CFX_Matrix GetWindowMatrix(void*) override { return matrix_; }
  CFX_WideString LoadPopupMenuString(CPWL_Wnd*, int32_t) override { return CFX_WideString(); }

 private:
  CFX_Matrix matrix_;
};

// Logs "name:event" for mouse, key and focus events; handled events answer 1.
class ProbeWnd : public CPWL_Wnd {
 public:
  ProbeWnd(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  ~ProbeWnd() override {
    if (log_) log_->push_back(name_ + ":deleted");
  }

  // A mouse event is this control's own when no child took it and the
  // control holds the capture or lies under the point.
  int32_t OnLButtonDown(const CFX_PointF& point) override {
    return CPWL_Wnd::OnLButtonDown(point) || Own(point, "down");
  }
  int32_t OnLButtonUp(const CFX_PointF& point) override {
    return CPWL_Wnd::OnLButtonUp(point) || Own(point, "up");
  }
  int32_t OnMouseMove(const CFX_PointF& point) override {
    return CPWL_Wnd::OnMouseMove(point) || Own(point, "move");
  }
  int32_t OnKeyDown(uint16_t nKeyCode) override {
    if (CPWL_Wnd::OnKeyDown(nKeyCode)) return 1;
    if (!IsFocused()) return 0;
    Log("key");
    return 1;
  }
  int32_t OnChar(uint16_t nChar) override {
    if (CPWL_Wnd::OnChar(nChar)) return 1;
    if (!IsFocused()) return 0;
    Log("char");
    return 1;
  }
  void RePosChildWnd() override {
    Log("repos");
    CPWL_Wnd::RePosChildWnd();
  }

  int32_t Own(const CFX_PointF& point, const char* event) {
    if (!IsValid() || (!IsCapturing() && !WndHitTest(point))) return 0;
    Log(event);
    return 1;
  }

  void Log(const std::string& event) {
    if (log_) log_->push_back(name_ + ":" + event);
  }

 protected:
  void OnSetFocus() override { Log("setfocus"); }
  void OnKillFocus() override { Log("killfocus"); }
  void OnDestroy() override { Log("destroy"); }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

}  // namespace fvtest
