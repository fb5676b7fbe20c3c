/*
 * Copies text between the engine's strings and QString, with UTF-16 taken as it is and UTF-8
 * converted by Qt.
 */
#include "platform/ui/qt_string.h"

namespace platform {

// The length is passed along with the pointer, so the view needs no terminating zero.
QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

QString ToQString(const CFX_WideString& text) { return ToQString(text.AsStringView()); }

CFX_WideString FromQString(const QString& text) {
  return CFX_WideString(reinterpret_cast<const FX_WCHAR*>(text.utf16()),
                        static_cast<FX_STRSIZE>(text.size()));
}

QString Utf8ToQString(const CFX_ByteString& utf8) {
  return QString::fromUtf8(utf8.c_str(), utf8.GetLength());
}

CFX_ByteString QStringToUtf8(const QString& text) {
  QByteArray bytes = text.toUtf8();
  return CFX_ByteString(bytes.constData(), static_cast<FX_STRSIZE>(bytes.size()));
}

}  // namespace platform
