#pragma once

// The one place where the engine's strings and Qt's meet. CFX_WideString and
// QString both hold UTF-16, so conversion is a copy of code units.

#include <QString>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

namespace platform {

QString ToQString(const CFX_WideString& text);
QString ToQString(std::u16string_view text);
CFX_WideString FromQString(const QString& text);
// UTF-8 byte string to and from QString.
QString Utf8ToQString(const CFX_ByteString& utf8);
CFX_ByteString QStringToUtf8(const QString& text);

}  // namespace platform
