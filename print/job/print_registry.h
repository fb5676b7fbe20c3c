#pragma once

// The settings store printing reads and writes (section "printer"): the
// host's, or the one a test installs.

class IReader_RegistryManager;

// Null when there is neither a host nor an installed store.
IReader_RegistryManager* GetPrintRegistry();
// Replaces the host's store (tests); null restores it.
void SetPrintRegistry(IReader_RegistryManager* pRegistry);
