/*
 * Answers the screen's resolution, a font's cell size and the work area, and converts dialog units
 * to pixels. The DPI comes from the environment, then the screen, then a fixed value; font
 * measurement and ScaleFrom96 both build on it. MapDialogRect gets its units from the caller, who
 * measures the font first.
 */
#include "platform/ui/DpiProvider.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::atomic<DpiProvider*> g_provider{nullptr};

// Returns 0 for "not given". The three-character limit keeps the sum far from overflow; "120"
// builds up as 1, 12, 120, while "1000", "96a" and "20" all give 0.
int DpiFromEnvironment() {
  const char* value = std::getenv("FOLIVANE_DPI");
  if (!value || !*value || std::strlen(value) > 3) return 0;
  int dpi = 0;
  for (const char* p = value; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    dpi = dpi * 10 + (*p - '0');
  }
  return dpi >= 24 && dpi <= 960 ? dpi : 0;
}

}  // namespace

int DpiProvider::GetLogicalDpi() const {
  if (int dpi = DpiFromEnvironment()) return dpi;
  // Without a GUI application there is no screen to ask, so the cast fails and the fallback
  // applies.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const int dpi = static_cast<int>(screen->logicalDotsPerInchX() + 0.5);
      if (dpi > 0) return dpi;
    }
  }
  return 96;
}

DialogBaseUnits DpiProvider::GetDialogBaseUnits(const QFont& font) const {
  // Measure at the provider's DPI, not the paint device's, so that a pinned
  // DPI gives pinned metrics.
  QFont scaled(font);
  // A font sized in pixels reports a point size of -1 and keeps its size. 9 points at 96 DPI
  // become 12 pixels.
  if (font.pointSizeF() > 0) {
    const double pixels = font.pointSizeF() * GetLogicalDpi() / 72.0;
    scaled.setPixelSize(std::max(1, static_cast<int>(pixels + 0.5)));
  }
  QFontMetrics metrics(scaled);
  const int width =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  DialogBaseUnits units;
  // This is width / 52 rounded, in integer steps: 338 gives 13, then 14 / 2 = 7.
  units.cx = (width / 26 + 1) / 2;
  units.cy = metrics.ascent() + metrics.descent();
  if (units.cx <= 0) units.cx = 1;
  if (units.cy <= 0) units.cy = 1;
  return units;
}

QRect DpiProvider::GetWorkArea() const {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
  }
  return QRect(0, 0, 1024, 768);
}

DpiProvider* GetDpiProvider() {
  static DpiProvider default_provider;
  DpiProvider* provider = g_provider.load();
  return provider ? provider : &default_provider;
}

void SetDpiProvider(DpiProvider* provider) { g_provider = provider; }

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The product needs 64 bits. With -7 * 1 / 2 the quotient is -3 and the remainder -1, so the
  // rounding step moves it to -4.
  const long long product = static_cast<long long>(a) * b;
  long long quotient = product / c;
  const long long remainder = product % c;
  // Round half away from zero.
  if (2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -c : c))
    quotient += ((product < 0) != (c < 0)) ? -1 : 1;
  return static_cast<int>(quotient);
}

QRect MapDialogRect(const QRect& du, const DialogBaseUnits& units) {
  // Edges are converted, not sizes, so rectangles that touch in dialog units still touch in
  // pixels. With cx = 6, x = 1 and width 1 give edges 2 and 3, a width of 1, though 1 unit alone
  // would round to 2.
  const int left = MulDiv(du.x(), units.cx, 4);
  const int top = MulDiv(du.y(), units.cy, 8);
  const int right = MulDiv(du.x() + du.width(), units.cx, 4);
  const int bottom = MulDiv(du.y() + du.height(), units.cy, 8);
  return QRect(left, top, right - left, bottom - top);
}

int ScaleFrom96(int pixels) {
  return static_cast<int>(pixels * (GetDpiProvider()->GetLogicalDpi() / 96.0));
}

}  // namespace platform
