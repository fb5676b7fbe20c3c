// Feeds recorded print jobs down the whole printing road in one process: the
// job parser, the replay of its calls into the printer's driver (its hooks,
// fonts and their subsetters, images, PDF writer and the job settings steps
// at the end) and the engine's own rendering of the calls the driver leaves
// to it.
//
// An input is a job's text, optionally followed by side files, each after a
// line "%%file NAME"; the job names them as files beside it. Other names
// resolve in a fixed folder, which holds a folder "d" and nothing else. A
// side file "@map" is handed to the printer as a converter's map data
// (links, outline, destinations) with the output path made private.

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ddi/driver_ui.h"
#include "platform/filemap/map_data_format.h"
#include "platform/spool/PrinterDriverLibrary.h"
#include "platform/spool/PrinterInterfaceLibrary.h"
#include "platform/spool/bmp_files.h"
#include "platform/spool/document_links.h"
#include "platform/spool/driver_sinks.h"
#include "platform/spool/job_replay.h"
#include "platform/spool/recorded_job.h"
#include "platform/spool/spool_commands.h"
#include "printer/driver/tests/test_fonts.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

constexpr char kFileMarker[] = "\n%%file ";
constexpr size_t kMaxInput = 256 * 1024;

struct Session {
  // Silent, unless FV_FUZZ_VERBOSE asks for the replay's messages.
  std::ostream quiet{std::getenv("FV_FUZZ_VERBOSE") ? std::cerr.rdbuf() : nullptr};
  platform::ConsoleDriverSink sink{quiet, std::getenv("FV_FUZZ_VERBOSE") == nullptr};
  platform::PrinterInterfaceLibrary library;
  platform::PrinterDriverLibrary driver;
  platform::PreparedJob prepared;
  std::string folder;
};

Session& GetSession() {
  static Session* session = [] {
    fvfuzz::UsePrivateEnvironment();
    auto* s = new Session;
    std::string error;
    if (!s->library.Load(FV_SPOOLIX_UI_LIBRARY, &error) ||
        !s->driver.Load(FV_SPOOLIX_DRV_LIBRARY, &error))
      std::abort();
    platform::ddi::SetDriverUiSink(&s->sink);
    platform::SpoolOptions options;
    options.quiet = true;
    options.outputPath = fvfuzz::WorkFolder() + "/out.pdf";
    if (platform::PrepareJobDevice(s->library, nullptr, options, &s->prepared, s->quiet,
                                   s->quiet) != 0)
      std::abort();
    s->folder = fvfuzz::WorkFolder() + "/job";
    mkdir(s->folder.c_str(), 0700);
    mkdir((s->folder + "/d").c_str(), 0700);
    return s;
  }();
  return *session;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  GetSession();
  fvfuzz::RunSeedsOnce();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  Session& s = GetSession();
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t end = input.find(kFileMarker);
  platform::RecordedJob job;
  std::string why;
  if (!platform::ParseRecordedJob(input.substr(0, end), s.folder, &job, &why)) {
    s.quiet << "ERROR: " << why << "\n";
    return 0;
  }
  while (end != std::string::npos) {
    const size_t nameStart = end + sizeof(kFileMarker) - 1;
    const size_t nameEnd = input.find('\n', nameStart);
    if (nameEnd == std::string::npos) break;
    end = input.find(kFileMarker, nameEnd);
    const std::string body =
        input.substr(nameEnd + 1, end == std::string::npos ? std::string::npos : end - nameEnd - 1);
    job.files[input.substr(nameStart, nameEnd - nameStart)].assign(body.begin(), body.end());
  }
  // The application's wishes, as the printer's interface library merges
  // them, go straight into the device mode: the driver takes any device
  // mode a job resets to.
  std::vector<BYTE> devMode = s.prepared.devMode;
  for (const platform::RecordedCall& call : job.calls) {
    if (call.name == "devmode" &&
        !platform::ApplyDevModeFields(call, reinterpret_cast<DEVMODEW*>(devMode.data()), &why)) {
      s.quiet << "ERROR: " << why << "\n";
      return 0;
    }
  }
  platform::PublishedMapData published;
  auto map = job.files.find("@map");
  if (map != job.files.end()) {
    platform::MapData data;
    if (platform::ParseMapData(map->second.data(), map->second.size(), &data, &why)) {
      const std::string output = fvfuzz::WorkFolder() + "/map.pdf";
      data.outputPath = std::u16string(output.begin(), output.end());
      published.Publish(data, &why);
    }
  }
  platform::ReplayRecordedJob(s.driver, job, devMode, s.prepared.printer, u"Quillon Printer",
                              s.quiet);
  return 0;
}

// Seeds: a job of every call with bitmaps of each depth, a TrueType and a
// Type 1 font, a device font; a page reset to another paper; a bare job.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  using W = platform::RecordedJobWriter;
  auto bmp = [](int bits, std::vector<uint32_t> palette) {
    const int width = 8, height = 8;
    const int stride = ((width * bits + 31) / 32) * 4;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * height);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 37);
    return Text(platform::EncodeBmp(width, height, bits, rows, stride, palette));
  };
  font_test::TrueTypeSpec ttf;
  ttf.glyphs = 4;
  ttf.composites = {{3, 1, 2}};
  ttf.cmap = true;
  ttf.fsType = 0;
  font_test::Type1Spec t1;
  t1.glyphs = font_test::StandardTestGlyphs(0);
  t1.hexEexec = false;
  t1.binarySegments = true;

  W w;
  w.Call("devmode").Field("paper", 9).Field("quality", 72);
  w.Call("font").Field("id", 1).Field("file", "f.ttf").Field("cmap", "65,0;66,1;67,2;68,3");
  w.Call("font").Field("id", 2).Text("family", "Printer Sans").Text("chars", "Hi");
  w.Call("font").Field("id", 3).Field("file", "f.pfb");
  w.Call("Escape").Field("code", 8).Field("in", 6001);
  w.Call("StartDoc").Text("name", "All calls").Field("job", 7);
  w.Call("StartPage");
  w.Call("BitBlt").Field("dest", W::Rect(10, 10, 18, 18)).Field("src", "c.bmp")
      .Field("clip", "rect:0,0,500,500");
  w.Call("BitBlt").Field("dest", W::Rect(20, 10, 28, 18)).Field("src", "i.bmp")
      .Field("mask", "m.bmp").Field("rop", "0xAACC");
  w.Call("BitBlt").Field("dest", W::Rect(30, 10, 60, 40)).Field("brush", "pattern:c.bmp")
      .Field("rop", "0xF0F0").Field("brush-origin", W::Point(3, 4));
  w.Call("CopyBits").Field("dest", W::Rect(70, 10, 78, 18)).Field("src", "c.bmp")
      .Field("clip", "region:70,10,74,14;75,15,78,18").Field("clip-uniq", 4);
  w.Call("StretchBlt").Field("dest", W::Rect(80, 10, 120, 50)).Field("src", "p.bmp");
  w.Call("StretchBltROP").Field("dest", W::Rect(130, 10, 150, 30)).Field("src", "c.bmp")
      .Field("rop", "0x6666").Field("mask", "m.bmp");
  w.Call("AlphaBlend").Field("dest", W::Rect(160, 10, 180, 30)).Field("src", "a.bmp")
      .Field("alpha", 200).Field("alpha-format", 1);
  w.Call("TransparentBlt").Field("dest", W::Rect(190, 10, 206, 26)).Field("src", "i.bmp")
      .Field("trans-color", 0);
  w.Call("PlgBlt").Field("points", "3200,800;3200,400;3600,800").Field("src", "c.bmp");
  w.Call("GradientFill").Field("vertices", "10,100,65280,0,0,0;100,140,0,0,65280,0")
      .Field("mesh", "0,1").Field("gradient", "rect-h");
  w.Call("GradientFill")
      .Field("vertices", "110,100,65280,0,0,0;200,100,0,65280,0,0;150,160,0,0,65280,0")
      .Field("mesh", "0,1,2");
  w.Call("SendPage");
  w.Call("StartPage");
  w.Call("LineTo").Field("from", W::Point(10, 200)).Field("to", W::Point(300, 210))
      .Field("brush", "0xFF0000").Field("mix", "0x0707");
  w.Call("StrokePath").Field("path", "0x1:1600,3200;4800,3200|0x1A:5600,3200;6400,4000;7200,2400")
      .Field("line", "geometric").Field("width", 3).Field("join", "miter").Field("cap", "square")
      .Field("xform", "1,0,0,1,0,0").Field("brush", "0x00FF00").Field("style", "3,1");
  w.Call("StrokePath").Field("path", "0x3:1600,4000;8000,4000").Field("line", "cosmetic")
      .Field("style", "3,1").Field("brush", "0x0000FF").Field("mix", "0x0707");
  w.Call("FillPath").Field("path", "0x3:1600,4800;4800,4800;4800,8000;1600,8000")
      .Field("brush", "pattern:c.bmp").Field("options", 2).Field("mix", "0x0606")
      .Field("clip", "region:0,0,200,400;250,0,300,400");
  w.Call("StrokeAndFillPath").Field("path", "0x3:6000,4800;8000,4800;7000,8000")
      .Field("stroke", "0x000000").Field("fill", "0x00FFFF").Field("line", "geometric")
      .Field("width", 2);
  w.Call("TextOut").Field("font", 1).Field("font-xform", "0.02,0,0,0.02")
      .Field("glyphs", "0,100,400;1,120,400;3,140,400").Text("text", "ABD")
      .Field("fore", "0x000000").Field("opaque", W::Rect(90, 380, 160, 410))
      .Field("opaque-brush", "0xEEEEEE");
  w.Call("TextOut").Field("font", 2).Field("glyphs", "72,100,450;105,120,450")
      .Field("type", "0x2").Field("style-size", 12).Field("cx-max", 40);
  w.Call("TextOut").Field("font", 3).Field("glyphs", "1,100,500;2,120,500;4,140,500")
      .Text("text", "Aeé").Field("style-size", 12).Field("background", W::Rect(0, 0, 10, 10));
  w.Call("SendPage");
  w.Call("ResetPDEV").Field("paper", 11).Field("orientation", 2).Field("quality", 72);
  w.Call("StartPage");
  w.Call("FillPath").Field("path", "0x3:160,160;1600,160;1600,1600").Field("brush", "0x123456");
  w.Call("SendPage");
  w.Call("EndDoc");
  std::string all = w.GetText();
  auto attach = [&all](const std::string& name, const std::string& bytes) {
    all += std::string(kFileMarker) + name + "\n" + bytes;
  };
  attach("c.bmp", bmp(24, {}));
  attach("i.bmp", bmp(8, {0x000000, 0x00FF00, 0xFF0000, 0x0000FF}));
  attach("a.bmp", bmp(32, {}));
  attach("m.bmp", bmp(1, {0, 0xFFFFFF}));
  attach("p.bmp", bmp(16, {}));
  attach("f.ttf", Text(font_test::MakeTrueType(ttf)));
  attach("f.pfb", Text(font_test::MakeType1(t1)));

  // The same job handed a converter's map data: links on both pages, an
  // outline and named destinations.
  platform::MapData map;
  map.dests[u"second"] = {2, 40};
  platform::MapOutline root, item;
  root.first = root.last = 1;
  item.title = u"Second page";
  item.dest = u"second";
  map.outlines = {root, item};
  map.links.emplace(1, platform::MapLink{u"second", 0, 10, 10, 60, 30, 1});
  map.links.emplace(2, platform::MapLink{u"https://example.org/", 2, 10, 10, 60, 30, 2});
  map.totalPages = 3;
  const std::vector<uint8_t> mapBytes = platform::SerializeMapData(map);
  std::string withMap = all;
  withMap += std::string(kFileMarker) + "@map\n" + Text(mapBytes);

  W bare;
  bare.Call("StartDoc").Field("job", 1);
  bare.Call("StartPage");
  bare.Call("LineTo").Field("from", W::Point(0, 0)).Field("to", W::Point(40, 30));
  bare.Call("SendPage");
  bare.Call("EndDoc");
  return {{"every-call.spxj", all}, {"every-call-with-links.spxj", withMap},
          {"bare.spxj", bare.GetText()}};
}
