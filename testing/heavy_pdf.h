#pragma once

// PDF files whose single page is heavy to draw although small on disk: a
// content stream that inflates to gigabytes of spaces before one line of
// text, and a page of JBIG2 images of huge pixel size. Made in moments
// (the spaces are never compressed here).

#include <cstdint>
#include <string>

namespace fvtest {

// Zlib data of `megabytes` MiB of spaces followed by `tail`.
std::string DeflatedSpacesThen(uint64_t megabytes, const std::string& tail);
// The same of `unit` repeated (each MiB as many whole units as fit, then
// spaces).
std::string DeflatedRepeatsThen(const std::string& unit, uint64_t megabytes, const std::string& tail);

// A one-page PDF whose content is `megabytes` MiB of spaces (Flate) then
// a line of Helvetica text at 72 700: `text`.
std::string SpacePaddedPagePdf(uint64_t megabytes, const std::string& text);

// A one-page PDF whose content, under two Flate filters, is `megabytes`
// MiB of `unit` repeated then a line of text: a stream of a few KiB whose
// every byte of the file inflates to about a MiB.
std::string DoublyDeflatedPagePdf(const std::string& unit, uint64_t megabytes, const std::string& text);

// `pages` such pages, each with its own content stream, the text followed
// by the page's number.
std::string SpacePaddedPagesPdf(int pages, uint64_t megabytes, const std::string& text);

// A one-page PDF showing `count` JBIG2 images of `pixels` x `pixels` pixels
// (each about 1 inch square on the page), then a line of text: `text`.
std::string Jbig2ImagesPagePdf(int count, uint32_t pixels, const std::string& text);

// A document of `pages` pages that are heavy to keep rather than to draw,
// in turn: a drawing of 3,000 paths (18,000 segments), a page of 1,200
// words set one by one, a picture with a soft mask drawn in a
// transparency group, and a form of 20 fields and 20 notes with popups
// (the document's form lists every field). Every page has objects of its
// own; the pictures share only their bytes. Made in moments.
std::string HeavyDocumentPdf(int pages);

// JBIG2 data (embedded form) of a page of `page` x `page` pixels with
// `regions` generic regions of `region` x `region` pixels each.
std::string Jbig2Data(uint32_t page, uint32_t region, int regions);

// A one-page PDF with a line of text, `text`, and one JBIG2 image declared
// 64 x 64 pixels whose data decodes `regions` regions of `region` x
// `region` pixels: a small file that asks a decoder for gigabytes.
std::string Jbig2OversizedImagePagePdf(int regions, uint32_t region, const std::string& text);

// A one-page PDF (about 123 KB) whose /Contents is an array of four
// streams: a line of Helvetica text, `text`, then three of 40,763 bytes each
// with /Filter /JBIG2Decode, whose data decode as JBIG2 (a page and one
// generic region) into a 100,000 x 100,000 bitmap: content that asks a
// decoder for gigabytes and minutes.
std::string Jbig2ContentBombPdf(const std::string& text);

}  // namespace fvtest
