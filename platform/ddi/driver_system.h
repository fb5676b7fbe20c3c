#pragma once

// System services a printer driver asks for besides drawing: the Windows
// version it believes it runs on, and unique identifiers.

#include <cstdint>

#include "engine/core/fx_system.h"
#include "platform/win_types.h"

namespace platform::ddi {

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};

// Reports the version set below (10.0 unless changed). FALSE when the
// record's size field is wrong.
BOOL GetVersionExW(OSVERSIONINFOW* info);
// For tests: the version GetVersionExW reports from now on.
void SetReportedWindowsVersion(DWORD major, DWORD minor);

struct UUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

using RPC_STATUS = LONG;
constexpr RPC_STATUS RPC_S_OK = 0;
constexpr RPC_STATUS RPC_S_OUT_OF_MEMORY = 14;
constexpr RPC_STATUS RPC_S_UUID_LOCAL_ONLY = 1824;
constexpr RPC_STATUS RPC_S_UUID_NO_ADDRESS = 1739;

// A random (version 4) identifier from the kernel's random source;
// RPC_S_UUID_NO_ADDRESS when no random bytes could be had.
RPC_STATUS UuidCreate(UUID* uuid);
// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower case, to be freed with
// RpcStringFreeA.
RPC_STATUS UuidToStringA(const UUID* uuid, unsigned char** text);
RPC_STATUS RpcStringFreeA(unsigned char** text);

}  // namespace platform::ddi
