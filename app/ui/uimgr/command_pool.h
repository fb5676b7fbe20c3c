#pragma once

// The process-wide pool of command ids for menu items that modules create:
// ids 46000 to 48000, one bit each in a CBitArray. Used on the UI thread only.

// The lowest free id, now marked as taken; 0 when all 2001 ids are in use.
int TakePoolCommandId();
// Frees an id of the pool; ids outside 46000-48000 are ignored.
void FreePoolCommandId(int nCmdId);
bool IsPoolCommandIdTaken(int nCmdId);
// Frees every id (a fresh process starts so; tests that share a process use it).
void ResetPoolCommandIds();
