/*
 * Answers a driver's version queries from two process-wide atomics and makes UUIDs from kernel
 * random bytes. UuidCreate fills a record, UuidToStringA prints one into a malloc'd buffer, and
 * RpcStringFreeA takes that buffer back, so the last two must stay paired on malloc and free.
 */
#include "platform/ddi/driver_system.h"

#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::ddi {
namespace {

std::atomic<DWORD> g_major{10};
std::atomic<DWORD> g_minor{0};

}  // namespace

BOOL GetVersionExW(OSVERSIONINFOW* info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) return FALSE;
  info->dwMajorVersion = g_major.load();
  info->dwMinorVersion = g_minor.load();
  info->dwBuildNumber = 0;
  info->dwPlatformId = 2;  // VER_PLATFORM_WIN32_NT
  info->szCSDVersion[0] = 0;
  return TRUE;
}

void SetReportedWindowsVersion(DWORD major, DWORD minor) {
  g_major.store(major);
  g_minor.store(minor);
}

RPC_STATUS UuidCreate(UUID* uuid) {
  if (!uuid) return RPC_S_UUID_NO_ADDRESS;
  uint8_t bytes[16];
  size_t got = 0;
  // getrandom may return fewer bytes than asked for or be interrupted by a signal, so the loop
  // goes on from got until all 16 are there.
  while (got < sizeof(bytes)) {
    const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return RPC_S_UUID_NO_ADDRESS;
    }
    got += static_cast<size_t>(n);
  }
  // The high nibble of byte 6 becomes 4 and the top two bits of byte 8 become 10: 0xAB turns into
  // 0x4B, and 0xFF into 0xBF.
  bytes[6] = (bytes[6] & 0x0F) | 0x40;  // version 4
  bytes[8] = (bytes[8] & 0x3F) | 0x80;  // variant 1
  uuid->Data1 = (static_cast<uint32_t>(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) |
                bytes[3];
  uuid->Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  uuid->Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(uuid->Data4, bytes + 8, 8);
  return RPC_S_OK;
}

RPC_STATUS UuidToStringA(const UUID* uuid, unsigned char** text) {
  if (!uuid || !text) return RPC_S_OUT_OF_MEMORY;
  // 32 hex digits, 4 hyphens and the terminating zero.
  char* out = static_cast<char*>(std::malloc(37));
  if (!out) return RPC_S_OUT_OF_MEMORY;
  std::snprintf(out, 37, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", uuid->Data1,
                uuid->Data2, uuid->Data3, uuid->Data4[0], uuid->Data4[1], uuid->Data4[2],
                uuid->Data4[3], uuid->Data4[4], uuid->Data4[5], uuid->Data4[6], uuid->Data4[7]);
  *text = reinterpret_cast<unsigned char*>(out);
  return RPC_S_OK;
}

RPC_STATUS RpcStringFreeA(unsigned char** text) {
  if (text) {
    std::free(*text);
    *text = nullptr;
  }
  return RPC_S_OK;
}

}  // namespace platform::ddi
