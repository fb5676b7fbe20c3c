#pragma once

// Fixtures of the OCR adapter tests: a PDF page of known text drawn at a
// chosen resolution into a GDI bitmap handle, image files of it, and small
// helpers for words and the exception log.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ddi/gdi_bitmap.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

class CFX_DIBitmap;

namespace ocrtest {

// The known text: paragraphs in 12 pt Liberation Serif and 10 pt Liberation
// Sans.
struct TextParagraph {
  const char* face;
  float size;
  const char* text;
};
const std::vector<TextParagraph>& PageParagraphs();
// One short line in 12 pt Liberation Serif.
const std::vector<TextParagraph>& SnippetParagraphs();

// Writes a PDF page (width x height points) holding the paragraphs; with a
// password the file is encrypted (AES-256) and needs it to open.
std::string WriteTextPdf(const std::string& path, const std::vector<TextParagraph>& paragraphs, float width,
                         float height, const std::string& password = std::string());

// Draws page 1 of a PDF at `dpi` (white background, 24-bit colour).
std::unique_ptr<CFX_DIBitmap> RenderPdfPage(const std::string& path, int dpi);

// A GDI bitmap handle that deletes itself.
class ScopedBitmapHandle {
 public:
  explicit ScopedBitmapHandle(std::unique_ptr<CFX_DIBitmap> bitmap);
  ~ScopedBitmapHandle();
  ScopedBitmapHandle(const ScopedBitmapHandle&) = delete;
  ScopedBitmapHandle& operator=(const ScopedBitmapHandle&) = delete;
  platform::HBITMAP get() const { return m_Handle; }

 private:
  platform::HBITMAP m_Handle = 0;
};

// The standard fixtures: the text page (5 x 3.5 in) and the snippet
// (3.5 x 0.7 in), drawn at 300 dpi.
std::unique_ptr<CFX_DIBitmap> TextPageBitmap(const std::string& folder, int dpi = 300);
std::unique_ptr<CFX_DIBitmap> SnippetBitmap(const std::string& folder, int dpi = 300);

// The bitmap turned by `degrees` (clockwise) by Leptonica, white brought in.
std::unique_ptr<CFX_DIBitmap> RotateBitmap(const CFX_DIBitmap& bitmap, double degrees);
// The bitmap turned by quarter turns clockwise.
std::unique_ptr<CFX_DIBitmap> TurnBitmap(const CFX_DIBitmap& bitmap, int quarterTurns);
// The bitmap scaled by the factors.
std::unique_ptr<CFX_DIBitmap> ScaleBitmap(const CFX_DIBitmap& bitmap, double sx, double sy);

// Writes PNG (with its resolution) or a TIFF with several pages.
void WritePng(const CFX_DIBitmap& bitmap, int dpi, const std::string& path);
void WriteTiff(const std::vector<const CFX_DIBitmap*>& pages, int dpi, const std::string& path);
// Writes the bitmap in gray, as a scanner set to that mode would, with its
// resolution: an 8-bit PNG, a 1-bit PNG (black below half brightness) or a
// JPEG file.
enum class GrayForm { kPng8, kPng1, kJpeg };
void WriteGrayImage(const CFX_DIBitmap& bitmap, GrayForm form, int dpi, const std::string& path);

// Words (split at white space) of UTF-8 or UTF-16 text.
std::vector<std::string> Words(const std::string& text);
std::vector<std::string> Words(const std::u16string& text);
// The share of the expected words found among the recognised ones (each
// recognised word counts once).
double WordAccuracy(const std::vector<std::string>& expected, const std::vector<std::string>& recognised);
// Every word of the paragraphs.
std::vector<std::string> ExpectedWords(const std::vector<TextParagraph>& paragraphs);

std::string ReadFile(const std::string& path);
std::string Utf8(const std::u16string& text);

// A recognition data folder (TESSDATA_PREFIX) for the object's lifetime:
// the system's English and orientation data and, as empty stand-ins, the
// codes given ("deu"). The stand-ins pass the engine's language checks but
// cannot recognise anything.
class ScopedRecognitionData {
 public:
  explicit ScopedRecognitionData(const std::vector<std::string>& standIns = {});
  const std::string& path() const { return m_Dir.path(); }

 private:
  fvtest::ScopedTempDir m_Dir;
  std::unique_ptr<fvtest::ScopedEnv> m_Env;
};

// The exception log's text (empty when there is none) and its entry count.
std::string ReadExceptionLog();
int CountLogEntries(const std::string& log);

// Records the progress values and events an engine run reports; answers
// `answer` to each progress report.
struct Recorder {
  std::vector<double> progress;
  std::vector<int32_t> events;
  int32_t answer = 1;
  static int32_t OnProgress(void* self, double value) {
    auto* r = static_cast<Recorder*>(self);
    r->progress.push_back(value);
    return r->answer;
  }
  static void OnEvent(void* self, int32_t value) { static_cast<Recorder*>(self)->events.push_back(value); }
};

}  // namespace ocrtest
