#pragma once

// A read-only PDF document that can count and render its pages: the thinnest
// road from a file to pixels, used by the first viewer window.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A rendered page: 32-bit pixels, byte order B, G, R, A in memory, opaque.
struct RenderedPage {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row
  std::vector<uint8_t> pixels;
};

class PreviewDocument {
 public:
  ~PreviewDocument();
  PreviewDocument(const PreviewDocument&) = delete;
  PreviewDocument& operator=(const PreviewDocument&) = delete;

  // Opens a PDF file (damaged files are repaired where possible). Returns null
  // and a readable reason in *error when the file cannot be opened.
  static std::unique_ptr<PreviewDocument> Open(const std::string& path,
                                               const std::string& password,
                                               std::string* error);

  int CountPages() const;

  // Page size in points after the page's rotation; false for a bad index or an
  // unreadable page.
  bool GetPageSize(int index, float* width, float* height, std::string* error) const;

  // Renders a page at the given resolution on white.
  bool RenderPage(int index, float dpi, RenderedPage* out, std::string* error) const;

 private:
  struct Impl;
  explicit PreviewDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
