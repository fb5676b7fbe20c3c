#pragma once

// Early work for a page about to be shown.

class CPDF_Page;

// Starts recording the page's content for viewing on a render worker, so
// the first draw of the page finds its recording made or being made (and
// waits for that one instead of starting its own). The worker lets the
// document go to the UI whenever the UI wants it, and stops when the page
// goes or its content changes. Null does nothing.
void FX_RecordPageInBackground(const CPDF_Page* pPage);
