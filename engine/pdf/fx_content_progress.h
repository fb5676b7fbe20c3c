#pragma once

// How much page content the engine has read so far: a progress figure for
// the tests and benches that stop work for a page heavy to read and check
// how far it went after the stop.

#include <cstdint>

// Content bytes read so far by the process's page recordings and drawings
// (decoded to measure, keep or run a page's or a form's contents, and run
// from content kept in memory) and by the content parser's reads
// (CPDF_Document::ReadStreamPieces). Work that is stopped reads at most a
// MiB or two more before its next check sees the stop.
uint64_t FX_ContentBytesRead();
