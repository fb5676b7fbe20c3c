#pragma once

// The printer's device mode: the public DEVMODEW layout (220 bytes) followed
// by a private part of 520 bytes that holds the path of the job settings file
// as a NUL-terminated UTF-16 string. Multi-byte fields are little-endian.

#include <cstddef>

#include "engine/core/fx_system.h"
#include "platform/ddi/printer_interface.h"

// dmFields bits the printer uses.
constexpr DWORD FXC_DM_ORIENTATION = 0x00000001;
constexpr DWORD FXC_DM_PAPERSIZE = 0x00000002;
constexpr DWORD FXC_DM_PAPERLENGTH = 0x00000004;
constexpr DWORD FXC_DM_PAPERWIDTH = 0x00000008;
constexpr DWORD FXC_DM_SCALE = 0x00000010;
constexpr DWORD FXC_DM_COPIES = 0x00000100;
constexpr DWORD FXC_DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD FXC_DM_PRINTQUALITY = 0x00000400;
constexpr DWORD FXC_DM_COLOR = 0x00000800;
constexpr DWORD FXC_DM_DUPLEX = 0x00001000;
constexpr DWORD FXC_DM_YRESOLUTION = 0x00002000;
constexpr DWORD FXC_DM_TTOPTION = 0x00004000;
constexpr DWORD FXC_DM_COLLATE = 0x00008000;
constexpr DWORD FXC_DM_FORMNAME = 0x00010000;

// Paper number of a user-defined size.
constexpr short FXC_DMPAPER_USER = 256;

constexpr int FXC_DEVMODE_PUBLIC_SIZE = 220;
constexpr int FXC_DEVMODE_PRIVATE_SIZE = 520;

struct FXC_DEVMODE {
  FX_WCHAR dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;  // tenths of a millimetre
  short dmPaperWidth;   // tenths of a millimetre
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  FX_WCHAR dmFormName[32];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmNup;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
  // Private part: the job settings file path (at most 259 units + NUL).
  FX_WCHAR dmSettingsFilePath[FXC_DEVMODE_PRIVATE_SIZE / 2];
};

static_assert(offsetof(FXC_DEVMODE, dmFields) == 72);
static_assert(offsetof(FXC_DEVMODE, dmOrientation) == 76);
static_assert(offsetof(FXC_DEVMODE, dmPaperSize) == 78);
static_assert(offsetof(FXC_DEVMODE, dmPrintQuality) == 90);
static_assert(offsetof(FXC_DEVMODE, dmFormName) == 102);
static_assert(offsetof(FXC_DEVMODE, dmNup) == 180);
static_assert(offsetof(FXC_DEVMODE, dmDitherType) == 200);
static_assert(offsetof(FXC_DEVMODE, dmSettingsFilePath) == FXC_DEVMODE_PUBLIC_SIZE);
static_assert(sizeof(FXC_DEVMODE) == 740);

// The public part is a DEVMODEW.
static_assert(offsetof(FXC_DEVMODE, dmPanningHeight) == offsetof(DEVMODEW, dmPanningHeight));
inline DEVMODEW* FXC_PublicPart(FXC_DEVMODE* devMode) {
  return reinterpret_cast<DEVMODEW*>(devMode);
}
inline FXC_DEVMODE* FXC_FromPublicPart(DEVMODEW* devMode) {
  return reinterpret_cast<FXC_DEVMODE*>(devMode);
}
