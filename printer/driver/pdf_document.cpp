// The document's structure: file header and colour space, each page with its
// content stream and resources, then the page tree, catalog, document
// information and (for PDF/A-1b) the XMP metadata.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/fx_number_text.h"
#include "platform/ddi/driver_ui.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/core_access.h"
#include "printer/core/settings_names.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/CFXC_Object.h"
#include "printer/driver/image_writer.h"
#include "printer/driver/map_data.h"
#include "printer/driver/path_writer.h"
#include "printer/driver/pdf_encoders.h"
#include "printer/driver/srgb_profile.h"
#include "printer/driver/text_writer.h"

namespace {

constexpr int kTextCapacity = 260;

// The same five texts go into the information dictionary and, for PDF/A-1b, into the XMP packet,
// so both places agree. They stay empty when the job does not ask for document information.
struct DocumentInfo {
  CFX_WideString title;
  CFX_WideString subject;
  CFX_WideString author;
  CFX_WideString keywords;
  CFX_WideString creator;
};

// Returns five empty texts when the job's flag is zero, and the caller carries on with those.
DocumentInfo ReadDocumentInfo(IFXC_DataExchange* data) {
  DocumentInfo info;
  int add = 0;
  data->ReadInt(FXC_JOB_DOCUMENT_INFO, FXC_JOB_IS_ADD_DOC_INFO, &add, 0);
  if (!add) return info;
  auto read = [&](const FX_WCHAR* key) {
    return FXC_ReadJobText(data, FXC_JOB_DOCUMENT_INFO, key, kTextCapacity);
  };
  info.title = read(FXC_JOB_TITLE);
  info.subject = read(FXC_JOB_SUBJECT);
  info.author = read(FXC_JOB_AUTHOR);
  info.keywords = read(FXC_JOB_KEYWORDS);
  info.creator = read(FXC_JOB_CREATOR);
  return info;
}

// A text for the XMP packet: the whole text as UTF-8 with "&", "<" and ">"
// as entities; characters XML does not allow are left out.
std::string XmlText(const CFX_WideString& text) {
  // Held in a variable because the loop walks a view of its bytes, which a temporary would not
  // outlive.
  const CFX_ByteString utf8 = text.UTF8Encode();
  std::string out;
  // The bytes are taken as unsigned so that those of multi-byte UTF-8 characters, 0x80 and up,
  // pass the control character test below. As signed values they would be negative and be dropped.
  // "é", for example, is C3 A9 and both bytes are copied.
  for (unsigned char c : utf8.AsStringView()) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        // The break leaves the switch, so a control character such as 0x01 adds nothing, while
        // tab, line feed and carriage return are kept.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
        out.push_back(static_cast<char>(c));
        break;
    }
  }
  return out;
}

}  // namespace

// Writes the header, then the ICC colour space that every page's content selects as /CS1. Versions
// outside 13 to 17 get no header lines, but the object numbers are taken and the colour space is
// written all the same.
void CFXC_JobContext::WriteDocumentHead() {
  if (m_nPDFVersion >= 13 && m_nPDFVersion <= 17) {
    std::string header = "%PDF-1.";
    // The version is held as ten times its number: 14 gives '0' + 14 - 10 = '4', so the line reads
    // "%PDF-1.4".
    header.push_back(static_cast<char>('0' + m_nPDFVersion - 10));
    header += "\n";
    if (m_bPDFA1B) header += "%\x81\x82\x83\x84\n";
    // The binary marker line is a comment, so readers parsing from the top
    // meet only PDF syntax.
    header += "%\x8E\x9D\xA3\xB4\xC5\xD6\xE7\xF8\n";
    WriteBytes(header);
  }
  // Reserved here because each page names it as /Parent, though the page tree is written only in
  // WriteDocumentStructure, once all pages are known.
  m_nPagesObjNum = NextObjectNumber();
  m_nColorSpaceObjNum = NextObjectNumber();
  // The profile's number is assumed before it is taken. This holds while NextObjectNumber counts
  // up by one and nothing else takes a number before the call below: with the colour space at 2,
  // the reference says 3 and the next call has to return 3.
  const int profileNum = m_nColorSpaceObjNum + 1;
  // This object's text is written by hand and not through WriteObject, so its offset has to be
  // recorded right before its first byte.
  RecordOffset(m_nColorSpaceObjNum);
  WriteBytes(std::to_string(m_nColorSpaceObjNum) + " 0 obj\n[/ICCBased " +
             std::to_string(profileNum) + " 0 R]\nendobj\n");
  const int objnum = NextObjectNumber();
  CFXC_Stream profile;
  SetNumber(&profile.m_Dict, "/N", 3);
  SetLiteral(&profile.m_Dict, "/Filter", "/FlateDecode");
  profile.m_Data = DeflateBytes(GetSRGBProfile());
  WriteObject(objnum, &profile);
}

// Shows the progress, then sets the page's content and state to their starting values. Clip, fonts
// and graphics cache must not carry over, as each page has a content stream of its own.
void CFXC_JobContext::StartPage() {
  // Progress: "Printing page n" and the position.
  const int finished = GetPageCount();
  CFX_WideString text = FXC_LoadText(3219);
  std::u16string line = text.ToU16String();
  // The first "%d" is replaced as plain text, not through a printf call, so a text without the
  // mark, or with other percent signs, is shown as it is.
  const size_t mark = line.find(u"%d");
  if (mark != std::u16string::npos) {
    const std::string number = std::to_string(finished + 1);
    line.replace(mark, 2, std::u16string(number.begin(), number.end()));
  }
  int position = 0;
  // In map mode the pages take up the range from 70 to 100: with 4 of 10 pages finished, 4 * 30 /
  // 10 + 70 = 82. Without a known total the position is 0. Outside map mode the bar moves by 5 a
  // page and starts again after 105, since 22 * 5 = 110 gives 0.
  if (m_bMapMode)
    position = m_nTotalPages > 0 ? static_cast<int>(static_cast<unsigned>(finished) * 30 /
                                                         static_cast<unsigned>(m_nTotalPages) +
                                                     70)
                                 : 0;
  else
    position = (finished * 5) % 110;
  UpdateProgress(line.c_str(), position);

  m_PageContent.clear();
  m_bPageOpen = TRUE;
  m_ClipText = CFX_ByteString();
  m_nClipId = 0;
  m_PageFonts.clear();
  // A new content stream starts from the default graphics state. Were the values of the page
  // before still cached, operators this page needs would be left out as already written.
  ResetGraphicsCache(this);
  m_PageContent += "/CS1 cs /CS1 CS ";
}

// Returns the resource name of a graphics state with these values and registers it for the page.
// EndPage writes it into the resources. The name is built from the values, so equal requests share
// one entry: 128, 255 and blend 0 give "A128_255" with /ca of about 0.502 and /CA 1.
std::string CFXC_JobContext::UseAlphaState(ULONG fill, ULONG stroke, ULONG blend) {
  fill = std::min<ULONG>(fill, 255);
  stroke = std::min<ULONG>(stroke, 255);
  // An unknown mode becomes 0, which keeps the index into kBlendModeNames in range. With mode 0 no
  // /BM is written.
  if (blend >= BLEND_MODE_COUNT) blend = 0;
  const std::string name = "A" + std::to_string(fill) + "_" + std::to_string(stroke) +
                           (blend ? "_" + std::to_string(blend) : std::string());
  m_PageAlphaStates.emplace(name, "<</Type /ExtGState /ca " + std::string(FormatNumber(fill / 255.0).AsStringView()) +
                                      " /CA " + std::string(FormatNumber(stroke / 255.0).AsStringView()) +
                                      (blend ? std::string(" /BM /") + kBlendModeNames[blend] : std::string()) +
                                      ">>");
  return name;
}

// Opens a transparency group as a new layer of content. After a false result the caller still ends
// the group: EndGroup counts refused groups down before it closes a real one.
bool CFXC_JobContext::BeginGroup(SURFOBJ* pso, ULONG alpha, ULONG blend, ULONG flags, GroupMask* mask) {
  // PDF/A-1b and PDF 1.3 files hold no transparency: the group's objects
  // then go onto the page as they are, as pictures with alpha do.
  if (m_Groups.size() >= GROUP_MAX_DEPTH || m_nGroupsRefused || m_bPDFA1B || m_nPDFVersion < 14) {
    // While one refused group is open, the groups inside it are refused too, so begins and ends
    // keep pairing. Two nested refusals count to 2, the next two ends bring that back to 0, and
    // the end after them closes a layer.
    ++m_nGroupsRefused;
    // The mask was meant for this group. Left in place, it would be taken by a later group that
    // has nothing to do with it.
    m_PendingSoftMask.clear();
    return false;
  }
  // Text, images and areas still held back were drawn before the group, so they have to reach the
  // outer content before OpenLayer swaps it away.
  FlushPendingGraphics(this, pso);
  FlushText(this);
  FlushImageQueue(this);
  // The group's content starts with no clip of the page's open: the
  // bracket of the clip in force closes, and opens again after the group.
  Group group;
  group.alpha = std::min<ULONG>(alpha, 255);
  group.blend = blend < BLEND_MODE_COUNT ? blend : 0;
  group.flags = flags;
  // A mask given directly wins over the one left by EndMask, but only if it holds exactly one
  // value per pixel. Its values are moved out of the caller's object.
  if (mask && mask->width > 0 && mask->height > 0 &&
      mask->values.size() == static_cast<size_t>(mask->width) * mask->height) {
    group.masked = true;
    group.mask = std::move(*mask);
  } else {
    group.softMask = std::move(m_PendingSoftMask);
  }
  // Needed in both cases: a string that was moved from has no specified value, and a pending mask
  // passed over for a direct one must not reach the next group.
  m_PendingSoftMask.clear();
  return OpenLayer(std::move(group));
}

// Saves the surrounding content and clip in the layer and makes the page content empty for the
// layer's own drawing. CloseLayer undoes the stacking, and its caller puts the saved content and
// clip back.
bool CFXC_JobContext::OpenLayer(Group layer) {
  layer.clipId = m_nClipId;
  layer.clipText = m_ClipText;
  // Taken before the layer is pushed, so it is one more than the level around it: a group straight
  // on the page gets 1, a group or mask inside that one gets 2.
  layer.level = ContentLevel() + 1;
  // Has to come before the swap, since the bracket was opened in the outer content and must close
  // there.
  if (m_nClipId != 0) m_PageContent += "Q ";
  m_nClipId = 0;
  m_ClipText = CFX_ByteString();
  layer.outer.swap(m_PageContent);
  m_Groups.push_back(std::move(layer));
  ResetGraphicsCache(this);
  m_PageContent += "/CS1 cs /CS1 CS ";
  return true;
}

// The page in points, the same box as the page's /MediaBox. The forms of groups and masks use it
// because their content is drawn in page points, with no matrix of their own.
CFX_ByteString CFXC_JobContext::PageBox() const {
  return CFX_ByteString("[0 0 " + FX_FormatG(m_nPageWidth * m_dFactor) + " " + FX_FormatG(m_nPageHeight * m_dFactor) +
                        "]");
}

// Ends the top layer; m_Groups must not be empty. On return m_PageContent still holds the layer's
// drawing, so the caller can write it as a form before it swaps the outer content back.
CFXC_JobContext::Group CFXC_JobContext::CloseLayer(SURFOBJ* pso) {
  FlushPendingGraphics(this, pso);
  FlushText(this);
  FlushImageQueue(this);
  if (m_nClipId != 0) m_PageContent += "Q ";
  Group layer = std::move(m_Groups.back());
  m_Groups.pop_back();
  return layer;
}

// Writes the group's content as a form and paints it on the content around it, under a graphics
// state that carries its mask, alpha and blend mode.
void CFXC_JobContext::EndGroup(SURFOBJ* pso) {
  if (m_nGroupsRefused) {
    --m_nGroupsRefused;
    return;
  }
  // An end that does not match, with no layer open or a mask on top, is ignored, so it cannot
  // close a mask as if it were a group.
  if (m_Groups.empty() || m_Groups.back().isMask) return;
  Group group = CloseLayer(pso);

  CFXC_Stream form;
  SetLiteral(&form.m_Dict, "/Type", "/XObject");
  SetLiteral(&form.m_Dict, "/Subtype", "/Form");
  SetLiteral(&form.m_Dict, "/BBox", PageBox());
  std::string groupDict = "<</S /Transparency";
  if (group.flags & GROUP_ISOLATED) groupDict += " /I true";
  if (group.flags & GROUP_KNOCKOUT) groupDict += " /K true";
  SetLiteral(&form.m_Dict, "/Group", CFX_ByteString(groupDict + ">>"));
  SetReference(&form.m_Dict, "/Resources", LevelResources(group.level));
  SetLiteral(&form.m_Dict, "/Filter", "/FlateDecode");
  form.m_Data = DeflateBytes(m_PageContent);
  const int formNum = NextObjectNumber();
  WriteObject(formNum, &form);
  m_PageGroups.push_back(formNum);
  // EndPage uses the level to decide which resource dictionaries may name this form.
  m_PageFormLevels[formNum] = group.level;

  // From here on m_PageContent is the surrounding content again, and the group's own text goes
  // away with the local object. The form's data therefore has to be taken before this swap.
  m_PageContent.swap(group.outer);
  std::string paint = "q ";
  if (group.masked) {
    // The mask's values as a gray image on its rectangle, in a luminosity
    // group of its own (black, so hidden, around it).
    const int image = WriteGrayImageXObject(this, group.mask.width, group.mask.height, group.mask.values);
    // Left and bottom are paired because DeviceToPage turns y over, which makes this the lower
    // left corner. With 0.5 points per pixel and a page 1000 pixels high, a rectangle from (100,
    // 200) to (300, 400) runs from (50, 300) to (150, 400) in points.
    double x = group.mask.dest.left, y = group.mask.dest.bottom, r = group.mask.dest.right, t = group.mask.dest.top;
    DeviceToPage(this, x, y);
    DeviceToPage(this, r, t);
    CFXC_Stream maskForm;
    SetLiteral(&maskForm.m_Dict, "/Type", "/XObject");
    SetLiteral(&maskForm.m_Dict, "/Subtype", "/Form");
    SetLiteral(&maskForm.m_Dict, "/BBox", PageBox());
    SetLiteral(&maskForm.m_Dict, "/Group", "<</S /Transparency /CS /DeviceGray>>");
    SetLiteral(&maskForm.m_Dict, "/Resources",
               CFX_ByteString("<</XObject <</Mk " + std::to_string(image) + " 0 R>> >>"));
    // An image fills the unit square, so the matrix scales it to the rectangle's size and moves it
    // to the lower left corner. The text is stored uncompressed, which is why this form sets no
    // /Filter.
    maskForm.m_Data = "q " + std::string(FormatNumber(r - x).AsStringView()) + " 0 0 " +
                      std::string(FormatNumber(t - y).AsStringView()) + " " +
                      std::string(FormatNumber(x).AsStringView()) + " " + std::string(FormatNumber(y).AsStringView()) +
                      " cm /Mk Do Q";
    const int maskNum = NextObjectNumber();
    WriteObject(maskNum, &maskForm);
    const std::string name = "M" + std::to_string(maskNum);
    // The mask form is not entered in m_PageFormLevels, so EndPage lets this state into resources
    // of every level. No loop can arise from that, as the form's own resources hold just the
    // image.
    m_PageAlphaStates.emplace(
        name, "<</Type /ExtGState /SMask <</Type /Mask /S /Luminosity /G " + std::to_string(maskNum) +
                  " 0 R>> /ca " + std::string(FormatNumber(group.alpha / 255.0).AsStringView()) + " /CA " +
                  std::string(FormatNumber(group.alpha / 255.0).AsStringView()) +
                  (group.blend ? std::string(" /BM /") + kBlendModeNames[group.blend] : std::string()) + ">>");
    paint += "/" + name + " gs ";
  } else if (!group.softMask.empty()) {
    // Named after the group's form, and object numbers are not shared, so the name differs from
    // those of the other masked states.
    const std::string name = "M" + std::to_string(formNum);
    m_PageAlphaStates.emplace(
        name,
        "<</Type /ExtGState /SMask " + group.softMask + " /ca " +
            std::string(FormatNumber(group.alpha / 255.0).AsStringView()) + " /CA " +
            std::string(FormatNumber(group.alpha / 255.0).AsStringView()) +
            (group.blend ? std::string(" /BM /") + kBlendModeNames[group.blend] : std::string()) +
            ">>");
    paint += "/" + name + " gs ";
  } else if (group.alpha < 255 || group.blend) {
    paint += "/" + UseAlphaState(group.alpha, group.alpha, group.blend) + " gs ";
  }
  // The q and Q around the paint keep the mask, alpha and blend mode from reaching what is drawn
  // next.
  m_PageContent += paint + "/Gr" + std::to_string(formNum) + " Do Q\n";
  // The clip of the page in force before the group holds again.
  m_nClipId = group.clipId;
  m_ClipText = group.clipText;
  if (m_nClipId != 0) m_PageContent += "q " + std::string(m_ClipText.AsStringView()) + "\n";
  ResetGraphicsCache(this);
}

// Opens a layer that collects a mask's drawing. EndMask belongs only to a call that returned true,
// because it keeps no count of refused calls as EndGroup does. `transfer` may be null; otherwise
// 256 bytes are read from it.
bool CFXC_JobContext::BeginMask(SURFOBJ* pso, ULONG flags, ULONG backdrop, const BYTE* transfer) {
  // A mask inside a refused group, or in a file without transparency, still
  // takes its drawing (to drop it at its end): it never paints the page.
  if (m_Groups.size() >= 2 * GROUP_MAX_DEPTH) return false;
  FlushPendingGraphics(this, pso);
  FlushText(this);
  FlushImageQueue(this);
  Group mask;
  mask.isMask = true;
  mask.maskFlags = flags;
  mask.backdrop = backdrop & 0xFFFFFF;
  if (transfer) mask.transfer.assign(transfer, transfer + 256);
  return OpenLayer(std::move(mask));
}

// Turns the mask's drawing into a soft mask dictionary kept in m_PendingSoftMask for the next
// BeginGroup; nothing is painted. Returns false when the top layer is not a mask.
bool CFXC_JobContext::EndMask(SURFOBJ* pso) {
  if (m_Groups.empty() || !m_Groups.back().isMask) return false;
  Group mask = CloseLayer(pso);
  // The same conditions under which BeginGroup refuses groups. If they fail, the drawing is
  // dropped by the swap below and no form is written.
  const bool usable = !m_bPDFA1B && m_nPDFVersion >= 14;
  if (usable) {
    // The mask's group: a luminosity mask is composed in RGB over its
    // backdrop colour, an alpha mask in the page's space.
    const bool alpha = (mask.maskFlags & MASK_ALPHA) != 0;
    CFXC_Stream form;
    SetLiteral(&form.m_Dict, "/Type", "/XObject");
    SetLiteral(&form.m_Dict, "/Subtype", "/Form");
    SetLiteral(&form.m_Dict, "/BBox", PageBox());
    SetLiteral(&form.m_Dict, "/Group",
               alpha ? "<</S /Transparency>>" : "<</S /Transparency /CS /DeviceRGB>>");
    SetReference(&form.m_Dict, "/Resources", LevelResources(mask.level));
    SetLiteral(&form.m_Dict, "/Filter", "/FlateDecode");
    form.m_Data = DeflateBytes(m_PageContent);
    const int formNum = NextObjectNumber();
    WriteObject(formNum, &form);
    m_PageFormLevels[formNum] = mask.level;
    std::string softMask = "<</Type /Mask /S " + std::string(alpha ? "/Alpha" : "/Luminosity") +
                           " /G " + std::to_string(formNum) + " 0 R";
    if (!alpha) {
      softMask += " /BC [";
      // Colours are 0x00BBGGRR, so shifts of 0, 8 and 16 give red, green and blue in the order /BC
      // wants: 0xFF8000 becomes 0, about 0.502 and 1.
      for (int shift : {0, 8, 16})
        softMask +=
            (shift ? " " : "") +
            std::string(FormatNumber(((mask.backdrop >> shift) & 0xFF) / 255.0).AsStringView());
      softMask += "]";
    }
    if (mask.transfer.size() == 256) {
      // The transfer table as a sampled function of the mask's value.
      CFXC_Stream function;
      // The inputs from 0 to 1 are spread over the 256 entries, and a byte v stands for v / 255.
      // In a table that inverts, entry 0 holds 255, so a mask value of 0 becomes 1.
      SetNumber(&function.m_Dict, "/FunctionType", 0);
      SetLiteral(&function.m_Dict, "/Domain", "[0 1]");
      SetLiteral(&function.m_Dict, "/Range", "[0 1]");
      SetLiteral(&function.m_Dict, "/Size", "[256]");
      SetNumber(&function.m_Dict, "/BitsPerSample", 8);
      function.m_Data.assign(reinterpret_cast<const char*>(mask.transfer.data()),
                             mask.transfer.size());
      const int functionNum = NextObjectNumber();
      WriteObject(functionNum, &function);
      softMask += " /TR " + std::to_string(functionNum) + " 0 R";
    }
    m_PendingSoftMask = softMask + ">>";
  }
  // Brings back the content from before the mask; what the mask drew never becomes part of it.
  m_PageContent.swap(mask.outer);
  m_nClipId = mask.clipId;
  m_ClipText = mask.clipText;
  if (m_nClipId != 0) m_PageContent += "q " + std::string(m_ClipText.AsStringView()) + "\n";
  ResetGraphicsCache(this);
  return true;
}

// The nesting depth of the content now being written, 0 for the page itself. A pattern cell may
// lie in a group or a group in a cell, so the deeper of the two counts.
int CFXC_JobContext::ContentLevel() const {
  int level = m_Groups.empty() ? 0 : m_Groups.back().level;
  if (m_pPatternCell) level = std::max(level, m_pPatternCell->level);
  return level;
}

// The object number of the resources shared by all forms of one level, reserved on first use;
// EndPage writes the dictionary, when everything the page uses is known. If level 3 is asked for
// first, the list grows to three entries and the first two stay 0.
int CFXC_JobContext::LevelResources(int level) {
  if (level < 1) level = 1;
  if (m_PageLevelResources.size() < static_cast<size_t>(level)) m_PageLevelResources.resize(level, 0);
  int& objnum = m_PageLevelResources[level - 1];
  if (!objnum) objnum = NextObjectNumber();
  return objnum;
}

// Closes whatever is still open, writes the content, then the resources, then the page object, and
// clears what belongs to this page alone.
void CFXC_JobContext::EndPage(SURFOBJ* pso) {
  FlushPendingGraphics(this, pso);
  FlushText(this);
  // Cleared before the loop below, so that EndGroup closes layers there instead of counting down
  // refusals.
  m_nGroupsRefused = 0;
  if (InPatternCell()) EndPattern(pso);
  m_nPendingPattern = 0;
  // Each pass removes the top layer through the end that fits its kind. The drawing of groups left
  // open is thus still painted on the page.
  while (!m_Groups.empty()) {
    if (m_Groups.back().isMask)
      EndMask(pso);
    else
      EndGroup(pso);
  }
  // A mask closed by the loop, or never used by a group, must not be applied to a group on the
  // next page.
  m_PendingSoftMask.clear();
  if (m_nClipId != 0) m_PageContent += "Q ";

  CFXC_Stream content;
  SetLiteral(&content.m_Dict, "/Filter", "/FlateDecode");
  content.m_Data = DeflateBytes(m_PageContent);
  const int contentNum = NextObjectNumber();
  WriteObject(contentNum, &content);

  // The page's resources, and those of its forms at each level of nesting.
  // Where there are forms, what all of them share is written once, as
  // objects the dictionaries refer to.
  const bool shared = std::any_of(m_PageLevelResources.begin(), m_PageLevelResources.end(),
                                  [](int n) { return n != 0; });
  // Returns what stands in the resources for a dictionary: the text itself on a page without
  // forms, or a reference to a new object when several resource dictionaries will repeat it.
  auto once = [&](const std::string& dict) {
    if (!shared) return dict;
    const int objnum = NextObjectNumber();
    CFXC_Literal literal{CFX_ByteString(dict)};
    WriteObject(objnum, &literal);
    return std::to_string(objnum) + " 0 R";
  };
  std::string fonts = "<<";
  for (int n : m_PageFonts) fonts += "/F" + std::to_string(n) + " " + std::to_string(n) + " 0 R ";
  fonts = once(fonts + ">>");
  std::string shadings = "<<";
  for (int n : m_PageShadings) shadings += "/Sh" + std::to_string(n) + " " + std::to_string(n) + " 0 R ";
  shadings = once(shadings + ">>");
  std::string colorSpaces = "<</CS1 " + std::to_string(m_nColorSpaceObjNum) + " 0 R";
  // Uncoloured patterns paint in a colour of the RGB space.
  if (m_bPageUncolouredPatterns)
    colorSpaces += " /CSP [/Pattern " + std::to_string(m_nColorSpaceObjNum) + " 0 R]";
  colorSpaces = once(colorSpaces + ">>");
  struct State {
    std::string name, dict, value;
  };
  std::vector<State> states;
  // The text is kept beside the value because the value may now be a reference to the state's own
  // object, which no longer shows the forms the state refers to.
  for (const auto& [name, dict] : m_PageAlphaStates) states.push_back({name, dict, once(dict)});

  // Whether the form `objnum` may stand in resources seen from content at
  // `level`: only forms of deeper levels may (a form's own resources are
  // those of its level), so that no object reaches itself through them.
  auto deeper = [&](int objnum, int level) {
    // Objects without a recorded level, such as a transfer function, count as deeper and are
    // allowed everywhere.
    const auto found = m_PageFormLevels.find(objnum);
    return found == m_PageFormLevels.end() || found->second > level;
  };
  // The same for a dictionary's text: every form it refers to is deeper.
  auto refersDeeper = [&](const std::string& text, int level) {
    // Finds each " 0 R" and steps back over the digits before it, so "/G 41 0 R" yields 41. If
    // form 41 is of level 2, its state may stand in the resources of levels 0 and 1, but not of
    // level 2. The search relies on references being written with generation 0.
    for (size_t at = text.find(" 0 R"); at != std::string::npos; at = text.find(" 0 R", at + 4)) {
      size_t start = at;
      while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
      if (start < at && !deeper(std::atoi(text.c_str() + start), level)) return false;
    }
    return true;
  };
  // Fonts, shadings, images and colour spaces are listed at every level; groups, patterns and
  // graphics states are filtered by depth. Level 0 is the page.
  auto resourcesAt = [&](int level) {
    std::string resources = "<</Font " + fonts + " /Shading " + shadings + " /XObject <<";
    for (int n : m_PageImages) resources += "/Im" + std::to_string(n) + " " + std::to_string(n) + " 0 R ";
    for (int n : m_PageGroups)
      if (deeper(n, level)) resources += "/Gr" + std::to_string(n) + " " + std::to_string(n) + " 0 R ";
    resources += ">>";
    if (!m_PagePatterns.empty()) {
      resources += " /Pattern <<";
      for (int n : m_PagePatterns)
        if (deeper(n, level)) resources += "/P" + std::to_string(n) + " " + std::to_string(n) + " 0 R ";
      resources += ">>";
    }
    resources += " /ColorSpace " + colorSpaces;
    if (!states.empty()) {
      resources += " /ExtGState <<";
      for (const State& state : states)
        if (refersDeeper(state.dict, level)) resources += "/" + state.name + " " + state.value + " ";
      resources += ">>";
    }
    return resources + " >>";
  };
  const std::string resources = resourcesAt(0);
  // Entry i belongs to level i + 1. The forms already refer to these numbers, so every reserved
  // one has to be written before the list is cleared; entries of 0 were never asked for.
  for (size_t i = 0; i < m_PageLevelResources.size(); ++i) {
    if (!m_PageLevelResources[i]) continue;
    CFXC_Literal levelResources{CFX_ByteString(resourcesAt(static_cast<int>(i) + 1))};
    WriteObject(m_PageLevelResources[i], &levelResources);
  }
  m_PageLevelResources.clear();
  m_PageFormLevels.clear();
  m_PageGroups.clear();
  m_PageAlphaStates.clear();
  m_PageFonts.clear();
  m_PageShadings.clear();
  m_PagePatterns.clear();
  m_PagePatternKeys.clear();
  m_bPageUncolouredPatterns = false;
  m_PageImages.clear();
  m_ExactDests.clear();
  m_PlacedDests.clear();

  CFXC_Dictionary page;
  WriteLinkAnnotations(this, &page);
  SetLiteral(&page, "/Type", "/Page");
  SetReference(&page, "/Parent", m_nPagesObjNum);
  SetReference(&page, "/Contents", contentNum);
  SetLiteral(&page, "/Resources", CFX_ByteString(resources));
  // Counted from one: the page count still leaves out this page, which is added to m_Pages further
  // down.
  SetNumber(&page, "/PageIndex", GetPageCount() + 1);
  SetLiteral(&page, "/MediaBox",
             CFX_ByteString("[0 0 " + FX_FormatG(m_nPageWidth * m_dFactor) + " " +
                            FX_FormatG(m_nPageHeight * m_dFactor) + "]"));
  const int pageNum = NextObjectNumber();
  WriteObject(pageNum, &page);
  m_Pages.push_back(pageNum);
  // Kept in step with m_Pages, one height for each page at the same index.
  m_PageHeightsPt.push_back(m_nPageHeightPt);
  m_PageContent.clear();
  // clear() alone would keep the memory of a large page until the job ends.
  m_PageContent.shrink_to_fit();
  m_bPageOpen = FALSE;
}

// Writes all that follows the last page. Returns 0, with no document information, XMP metadata or
// cross-reference written, when the core module or its data exchange is not available.
BOOL CFXC_JobContext::WriteDocumentStructure(SURFOBJ* pso) {
  int namesNum = 0, outlinesNum = 0;
  WriteNamesAndOutlines(this, &namesNum, &outlinesNum);
  // A job without pages gets one blank page, so the page tree is never empty.
  if (m_Pages.empty()) {
    StartPage();
    EndPage(pso);
  }

  CFXC_Dictionary dict;
  std::string kids = "[";
  for (int n : m_Pages) kids += std::to_string(n) + " 0 R ";
  kids += "]";
  SetLiteral(&dict, "/Type", "/Pages");
  SetLiteral(&dict, "/Kids", CFX_ByteString(kids));
  SetNumber(&dict, "/Count", GetPageCount());
  // Uses the number reserved in WriteDocumentHead, to which the pages already point.
  WriteObject(m_nPagesObjNum, &dict);

  // Runs once the list of pages is final, and before the cross-reference, which has to come after
  // the last object.
  for (const auto& object : m_Deferred) object->WriteDeferred(this);

  // The same dictionary serves the page tree, the catalog and the document information; without
  // clearing it, entries of one would show up in the next.
  ClearDictionary(&dict);
  if (namesNum) SetReference(&dict, "/Names", namesNum);
  if (outlinesNum) SetReference(&dict, "/Outlines", outlinesNum);
  int metadataNum = 0;
  if (m_bPDFA1B) {
    // Only the number is taken here, as the catalog has to name the metadata before the texts for
    // it have been read.
    metadataNum = NextObjectNumber();
    SetReference(&dict, "/Metadata", metadataNum);
  }
  SetLiteral(&dict, "/Type", "/Catalog");
  SetReference(&dict, "/Pages", m_nPagesObjNum);
  const int catalogNum = NextObjectNumber();
  WriteObject(catalogNum, &dict);

  IFXC_CoreModule* core = GetCoreModule();
  IFXC_DataExchange* data = core ? core->GetDataExchange() : nullptr;
  if (!data) return 0;
  const DocumentInfo info = ReadDocumentInfo(data);
  // One moment serves both /CreationDate and the XMP creation date, so the two cannot differ.
  const time_t now = time(nullptr);
  ClearDictionary(&dict);
  SetLiteral(&dict, "/Producer", CFX_ByteString(std::string("(") + FXC_PRODUCER + ")"));
  SetText(&dict, "/Title", info.title);
  SetText(&dict, "/Subject", info.subject);
  SetText(&dict, "/Keywords", info.keywords);
  SetText(&dict, "/Author", info.author);
  SetText(&dict, "/Creator", info.creator);
  SetLiteral(&dict, "/CreationDate", PdfDateString(now));
  const int infoNum = NextObjectNumber();
  WriteObject(infoNum, &dict);

  if (m_bPDFA1B) {
    CFXC_Stream metadata;
    SetLiteral(&metadata.m_Dict, "/Type", "/Metadata");
    SetLiteral(&metadata.m_Dict, "/Subtype", "/XML");
    // Stored as plain text without a /Filter, since PDF/A-1 does not allow metadata streams to be
    // compressed.
    metadata.m_Data = BuildXmpPacket(info.title, info.subject, info.author, info.keywords,
                                     info.creator, now);
    WriteObject(metadataNum, &metadata);
  }
  WriteCrossReference(catalogNum, infoNum, m_bPDFA1B);
  return 1;
}

// Builds the packet from the values that also go into the information dictionary, because PDF/A-1b
// expects the two to match; a change to one has to be made in the other. The five texts pass
// through XmlText, so markup characters in a title cannot break the XML.
std::string CFXC_JobContext::BuildXmpPacket(const CFX_WideString& title,
                                            const CFX_WideString& subject,
                                            const CFX_WideString& author,
                                            const CFX_WideString& keywords,
                                            const CFX_WideString& creator, time_t moment) {
  std::string x;
  x += "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
  x += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n";
  x += "   <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
  x += "      <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n";
  x += "         <pdfaid:part>1</pdfaid:part>\n";
  x += "         <pdfaid:conformance>B</pdfaid:conformance>\n";
  x += "      </rdf:Description>\n";
  x += "      <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
  x += "         <dc:creator>\n            <rdf:Seq>\n               <rdf:li>";
  x += XmlText(author);
  x += "</rdf:li>\n            </rdf:Seq>\n         </dc:creator>\n         <dc:title>\n"
       "            <rdf:Alt>\n               <rdf:li xml:lang=\"x-default\">";
  x += XmlText(title);
  x += "</rdf:li>\n            </rdf:Alt>\n         </dc:title>\n";
  x += "<dc:description>\n               <rdf:Alt>\n                  <rdf:li xml:lang=\"x-default\">";
  x += XmlText(subject);
  x += "</rdf:li>\n          </rdf:Alt>        </dc:description>";
  x += "<dc:subject>\n                <rdf:Bag>\n                    <rdf:li>";
  // All keywords form a single list item, unsplit, and the same text appears again as pdf:Keywords
  // below.
  x += XmlText(keywords);
  x += "</rdf:li>\n                </rdf:Bag>\n             </dc:subject>      </rdf:Description>\n";
  x += "      <rdf:Description rdf:about=\"\" xmlns:xap=\"http://ns.adobe.com/xap/1.0/\">\n";
  x += "         <xap:CreatorTool>";
  x += XmlText(creator);
  x += "</xap:CreatorTool>\n         <xap:CreateDate>";
  // The view points into the temporary date string, which lives until the end of this statement,
  // so it has to be appended right here.
  x += XmpDateString(moment).AsStringView();
  x += "</xap:CreateDate>\n      </rdf:Description>\n";
  x += "      <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n";
  x += "         <pdf:Producer>";
  x += FXC_PRODUCER;
  x += "</pdf:Producer>\n            <pdf:Keywords>";
  x += XmlText(keywords);
  x += "</pdf:Keywords>\n      </rdf:Description>\n   </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
  return x;
}
