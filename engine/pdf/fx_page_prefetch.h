#pragma once

// Early work for a page about to be shown.

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

class CPDF_Page;

// Starts recording the page's content for viewing on a render worker, so
// the first draw of the page finds its recording made or being made (and
// waits for that one instead of starting its own). The worker lets the
// document go to the UI whenever the UI wants it, and stops when the page
// goes or its content changes. Null does nothing.
void FX_RecordPageInBackground(const CPDF_Page* pPage);

// Records the pages' content for viewing on one render worker, one after
// the other in the order given (the page needed soonest first), so the
// document's lock, which every recording holds, serves the pages in the
// order they are needed and keeps busy while the view waits for a drawing.
// A page recorded or being recorded already is waited for, not recorded
// again. Setting *pStop ends the job before its next page (the recording
// under way ends as usual and serves whoever asks for it). MuPDF's heap is
// kept within heapLimit meanwhile (0: no limit), as when a renderer records.
// Null pages are left out.
void FX_RecordPagesInBackground(const std::vector<const CPDF_Page*>& pages, size_t heapLimit,
                                std::shared_ptr<std::atomic<bool>> pStop);

