#pragma once

// One print job of the driver: created at the first DrvStartDoc of a PDEV,
// kept across its documents, destroyed with it. It owns the output file, the
// object writer's state (object numbers, byte offsets, deferred objects,
// pages) and the page being drawn, and runs the job's end in its fixed
// order: finish the file, hand the path over, post-process, start the
// companion program, open the result.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ddi/driver_interface.h"
#include "platform/win_window_types.h"
#include "printer/driver/CFXC_OutputFile.h"
#include "printer/driver/path_points.h"
#include "printer/driver/text_writer.h"

class CFXC_Object;
class CFXC_Font;
class CFXC_JobContext;
struct ImageRecord;
struct PDEV;
namespace platform {
struct MapData;
class NamedFileMapping;
}  // namespace platform

// An object that writes itself at the end of the document (the fonts).
class IFXC_DeferredObject {
 public:
  virtual ~IFXC_DeferredObject() = default;
  virtual void WriteDeferred(CFXC_JobContext* job) = 0;
};

// The producer the document information and the XMP packet name.
inline constexpr char FXC_PRODUCER[] = "Quillon Creator Version 1.0.0.0725";
// The output path when the registry gives none.
inline constexpr FX_WCHAR FXC_DEFAULT_OUTPUT_PATH[] = u"D:\\xxxxx.pdf";
// The registry key of the output hand-off (HKEY_CURRENT_USER).
inline constexpr FX_WCHAR FXC_HANDOFF_KEY[] = u"Software\\Tessal\\Docweaver";
// Where a spooler hands one job its own output path: the sub-key named after
// the job settings file of the job's device mode ("FileName" in it, as in
// the user's key). A job that has one never uses the user's key.
inline constexpr FX_WCHAR FXC_JOB_HANDOFF_FOLDER[] = u"Software\\Tessal\\Docweaver\\Print Jobs\\";
// The companion program beside the driver.
inline constexpr char FXC_COMPANION_PROGRAM[] = "TessalPrinter_Proxy";
// Offsets in the cross-reference table are 32-bit: a file must stay below
// this many bytes.
constexpr uint64_t FXC_MAX_FILE_SIZE = 0x7FFFFFFF;

class CFXC_JobContext {
 public:
  explicit CFXC_JobContext(PDEV* pdev);
  ~CFXC_JobContext();
  CFXC_JobContext(const CFXC_JobContext&) = delete;
  CFXC_JobContext& operator=(const CFXC_JobContext&) = delete;

  // ---- Job (print job and output file) ------------------------------------
  // Copies the PDEV's values and reads the selected-font list.
  void LoadSettings(PDEV* pdev);
  // Output selection, then the document head. 0 when the print core is
  // missing or the output cannot be had (the reason was shown).
  BOOL StartDocument(PDEV* pdev);
  // The end sequence. 0 when the print core or its job settings object is
  // missing, when the file could not be written (nothing is left at the
  // path then, and nothing is handed over), or when it could not be
  // encrypted as asked (nothing is left at the path).
  BOOL EndDocument(SURFOBJ* pso);
  // Forgets the document: deferred objects, pages, offsets, map data,
  // progress window, selected fonts.
  void ResetJob();
  // Progress text of control 3001 (when given) and position of 3002 (1..100).
  void UpdateProgress(const FX_WCHAR* text, int percent);

  // ---- Writer (PDF object model and file writer) --------------------------
  int NextObjectNumber() { return ++m_nObjectCount; }
  // Writes "n 0 obj\n", the object and "endobj\n" in one piece; the caller
  // keeps the object.
  void WriteObject(int objnum, CFXC_Object* object);
  // Writes bytes that are not an object (header, cross-reference table).
  void WriteBytes(const std::string& bytes);
  // Records that object `objnum` starts at the current offset.
  void RecordOffset(int objnum);
  void AddDeferredObject(std::unique_ptr<IFXC_DeferredObject> object) {
    m_Deferred.push_back(std::move(object));
  }
  // The cross-reference table and the trailer; the identifier only with
  // PDF/A-1b.
  void WriteCrossReference(int catalogNum, int infoNum, BOOL bPDFA1B);

  // ---- Document structure (pages, resources, catalog, metadata) -----------
  void WriteDocumentHead();
  void StartPage();
  void EndPage(SURFOBJ* pso);
  // 0 when the print core or its job settings object is missing (nothing
  // after the catalog is written then).
  BOOL WriteDocumentStructure(SURFOBJ* pso);
  // The XMP packet of a PDF/A-1b document.
  static std::string BuildXmpPacket(const CFX_WideString& title, const CFX_WideString& subject,
                                    const CFX_WideString& author, const CFX_WideString& keywords,
                                    const CFX_WideString& creator, time_t moment);

  // The output path as handed over (UTF-16).
  const CFX_WideString& GetOutputPath() const { return m_OutputPath; }
  int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
  std::string& GetPageContent() { return m_PageContent; }
  // A transparency group of the page: what is drawn until its end goes into
  // a form of its own, painted then with the group's opacity and blend
  // mode. False when groups nest too deep or the file holds no
  // transparency (the group's drawing then goes onto the page as it is).
  // A soft mask a group is painted through: its values on a device
  // rectangle.
  struct GroupMask {
    RECTL dest = {0, 0, 0, 0};
    int width = 0, height = 0;
    std::vector<uint8_t> values;
  };
  bool BeginGroup(SURFOBJ* pso, ULONG alpha, ULONG blend, ULONG flags, GroupMask* mask = nullptr);
  void EndGroup(SURFOBJ* pso);
  // A soft mask drawn as content: what is drawn until its end goes into a
  // form of its own, the group of the soft mask the next group is painted
  // through (MASK_ALPHA: its alpha, else its luminosity over `backdrop`,
  // 0x00BBGGRR; `transfer`: 256 values it maps the mask's values to, or
  // null). A mask that cannot be used (no transparency in the file) still
  // takes its drawing, which is then dropped. False for a mask nested too
  // deep, or an end without a begin.
  bool BeginMask(SURFOBJ* pso, ULONG flags, ULONG backdrop, const BYTE* transfer);
  bool EndMask(SURFOBJ* pso);
  bool InGroup() const { return !m_Groups.empty(); }
  // The cell of a tiling pattern (pattern_writer.cpp): what is drawn until
  // its end is the cell's content; the next path fill paints with the
  // pattern. False inside a cell (cells do not nest).
  bool BeginPattern(SURFOBJ* pso, const TILINGPATTERN& pattern);
  void EndPattern(SURFOBJ* pso);
  bool InPatternCell() const { return m_pPatternCell != nullptr; }
  BOOL HasOutputFailed() const { return m_File.HasFailed(); }

  // ---- Fields ---------------------------------------------------------------
  HANDLE m_hPrinter = nullptr;
  CFXC_OutputFile m_File;
  CFX_WideString m_OutputPath;
  // The hand-off key this job reads its path from and reports it to.
  std::u16string m_HandOffKey = FXC_HANDOFF_KEY;

  // Writer state.
  int m_nObjectCount = 0;
  uint64_t m_nOffset = 0;
  std::vector<uint32_t> m_Offsets;  // entry n - 1 for object n; 0: never written
  std::vector<std::unique_ptr<IFXC_DeferredObject>> m_Deferred;
  std::vector<int> m_Pages;

  // Page state.
  int m_nPagesObjNum = 0;
  int m_nColorSpaceObjNum = 0;
  std::string m_PageContent;
  BOOL m_bPageOpen = FALSE;
  std::vector<int> m_PageFonts;
  std::vector<int> m_PageShadings;
  std::vector<int> m_PageImages;
  // Open transparency groups: the content they interrupted and how they are
  // painted; the page's group forms.
  struct Group {
    std::string outer;
    int level = 0;  // the nesting level of its content
    ULONG alpha = 255, blend = 0, flags = 0;
    int clipId = 0;
    CFX_ByteString clipText;
    bool masked = false;
    GroupMask mask;
    // A mask's drawing (not a group), or the soft mask dictionary a group
    // is painted through.
    bool isMask = false;
    ULONG maskFlags = 0, backdrop = 0;
    std::vector<BYTE> transfer;
    std::string softMask;
  };
  std::vector<Group> m_Groups;
  // Opens `layer` (a group or a mask) over the page's content: the clip in
  // force closes and is kept with it, and the layer's content starts.
  bool OpenLayer(Group layer);
  // Ends the innermost layer's content (what is pending is written first)
  // and hands the layer back.
  Group CloseLayer(SURFOBJ* pso);
  // The page's box in the file's units, as an array's text (a group's or
  // mask's form covers the page).
  CFX_ByteString PageBox() const;
  // The soft mask dictionary the last mask made, for the next group.
  std::string m_PendingSoftMask;
  size_t m_nGroupsRefused = 0;
  std::vector<int> m_PageGroups;
  // The resources of the page's group, mask and pattern forms: one object
  // per nesting level of their content (index 0: level 1), written at the
  // page's end, and the level each form's content lies at. A level's
  // resources hold only forms of deeper levels, so that no object reaches
  // itself through its resources.
  std::vector<int> m_PageLevelResources;
  std::map<int, int> m_PageFormLevels;
  // The nesting level of what is drawn now: 0 on the page, one deeper for
  // each open group, mask or pattern cell.
  int ContentLevel() const;
  // The resources object of the forms whose content lies at `level` (1 or
  // more), made on first use.
  int LevelResources(int level);
  // The tiling pattern cell being drawn (null: none), the page's patterns,
  // whether one of them is uncoloured (the page then has a pattern colour
  // space over its RGB space), and the pattern the next path fill paints
  // with (0: none).
  struct PatternCell {
    TILINGPATTERN pattern = {};
    std::string outer;  // the content the cell interrupted
    int level = 0;      // the nesting level of its content
    int clipId = 0;
    CFX_ByteString clipText;
  };
  std::unique_ptr<PatternCell> m_pPatternCell;
  std::vector<int> m_PagePatterns;
  std::map<std::string, int> m_PagePatternKeys;  // dictionary and data -> object
  bool m_bPageUncolouredPatterns = false;
  int m_nPendingPattern = 0;
  bool m_bPendingPatternUncoloured = false;
  // The page's graphics states of constant opacity: name -> dictionary.
  std::map<std::string, std::string> m_PageAlphaStates;
  // The name of the page's graphics state that paints with these opacities
  // (0..255) in this blend mode (an index into kBlendModeNames), made on
  // first use.
  std::string UseAlphaState(ULONG fill, ULONG stroke, ULONG blend = 0);
  // Image XObjects written in this job, by their dictionary and a digest of
  // their data: a picture drawn again (on every page, say) is stored once.
  std::unordered_map<std::string, int> m_WrittenImages;
  // Shadings and their colour functions written in this job, by their
  // dictionary (and a function's data): one drawn again is stored once.
  std::unordered_map<std::string, int> m_WrittenShadings;
  int m_nClipId = 0;
  CFX_ByteString m_ClipText;
  // The last clip turned into content and the text it gave: a clip given
  // again with every call (a form of thousands of shapes inside an outline
  // of thousands more) is compared point for point, not written out anew.
  struct ClipSource {
    RECTL bounds = {0, 0, 0, 0};
    ULONG mode = 0;
    FLONG options = 0;
    double factor = 0;
    LONG pageHeight = 0;
    PathPoints path;
  };
  ClipSource m_LastClipSource;
  CFX_ByteString m_LastClipSourceText;
  // Areas the engine drew in GDI punt mode, waiting to be captured.
  std::vector<RECTL> m_DirtyRects;
  // Where the page's pictures lie within pixels: by their whole-pixel
  // destination (left, top, right, bottom), the exact one in pixels.
  std::map<std::array<LONG, 4>, std::array<double, 4>> m_ExactDests;
  // Pictures placed on a parallelogram, by their destination rectangle: the
  // device points of their upper-left, upper-right and lower-left corners.
  std::map<std::array<LONG, 4>, std::array<double, 6>> m_PlacedDests;

  // Graphics-state cache of the page content: what was written since the
  // last reset (page start, or a "Q" that restored an earlier state).
  BOOL m_bStrokeColorKnown = FALSE;
  uint32_t m_nStrokeColor = 0;
  BOOL m_bFillColorKnown = FALSE;
  uint32_t m_nFillColor = 0;
  BOOL m_bLineWidthKnown = FALSE;
  double m_dLineWidth = 0;
  CFX_ByteString m_LastDash;

  // Text: the pending text object and the document's fonts in creation
  // order (owned as deferred objects, written at the document's end).
  TextState m_TextState;
  std::vector<CFXC_Font*> m_Fonts;
  // The subset tags the embedded programs were given.
  std::set<std::string> m_SubsetTags;
  // The glyph procedures of the string being drawn when its font stands in
  // for a Type 3 font (a new font is then made a Type 3 font); null
  // otherwise.
  const FXC_Type3Glyphs* m_pType3Glyphs = nullptr;

  // RGB images waiting to be written (GDI punt mode off), with their source
  // and destination rectangles.
  std::vector<std::unique_ptr<ImageRecord>> m_ImageQueue;
  std::vector<RECTL> m_QueueSrcRects;
  std::vector<RECTL> m_QueueDestRects;

  // Settings.
  BOOL m_bShowProgress = TRUE;
  BOOL m_bOpenFile = TRUE;
  LONG m_nPageWidth = 0;   // pixels
  LONG m_nPageHeight = 0;  // pixels
  double m_dFactor = 0.24; // points per pixel (72 / resolution)
  BOOL m_bImageCompress = TRUE;
  int m_nFontEmbed = 2;
  BOOL m_bFontWarnMsg = TRUE;
  BOOL m_bGDIPunt = TRUE;
  BYTE m_bMergeImages = 1;
  BYTE m_bPDFA1B = 0;
  int m_nPDFVersion = 14;
  int m_nPageWidthPt = 0;   // points, from the paper size
  int m_nPageHeightPt = 0;
  std::vector<CFX_WideString> m_SelectedFonts;

  // The encryption the job settings asked for at the document's start (1
  // passwords, 2 certificates, else 0).
  int m_nEncryptType = 0;

  // Map data of a converter (links, outlines, named destinations), the
  // mapping it came from (open until the document reset), and the height in
  // points of every page written, which turns the converter's top-down
  // coordinates into PDF's.
  BOOL m_bMapMode = FALSE;
  int m_nTotalPages = 0;
  std::shared_ptr<platform::MapData> m_pMapData;
  std::shared_ptr<platform::NamedFileMapping> m_pMapping;
  std::vector<int> m_PageHeightsPt;

  HWND m_hProgress = nullptr;

 private:
  // Output selection of the document start; FALSE when the job must stop.
  BOOL SelectOutput();
  // Shows a failure of the job to the user.
  void ReportFailure(const CFX_WideString& text);
  // Post-processing of the finished file, then the companion program. 0
  // when the job asked for encryption that could not be applied (the file
  // is removed and the reason shown).
  BOOL RunPostProcessing();
  void RunCompanionProgram();
};

// The companion program's command line for an output path (the path quoted
// so that it stays one argument).
std::u16string FXC_BuildCompanionCommandLine(const std::u16string& program,
                                             const std::u16string& outputPath);
