#pragma once

// Recorded print jobs (.spxj): what an application asked the printer to draw,
// one driver call per line, replayed by spoolix-spool. The format is ours:
// UTF-8 text, a versioned first line, then one line per call or definition:
//
//   spoolix-job 1
//   # a comment
//   devmode paper=9 orientation=1 quality=300
//   font id=1 file=fonts/sans.ttf
//   StartDoc name="Report" job=7
//   StartPage
//   FillPath path=0x3:1600,3200;3200,3200;3200,4800 brush=0x0000FF mix=0x0D0D options=1
//   SendPage
//   EndDoc
//
// A line is a word (the call) followed by key=value fields separated by
// blanks. Values are numbers (decimal, or hexadecimal with 0x), lists of
// numbers separated by commas, lists of those separated by semicolons, or
// quoted strings ("..." with \\, \", \n, \t and \uXXXX escapes). Side files
// (bitmaps, fonts) are named relative to the job file's folder and must stay
// inside it. A value written ^ is the text its key was given last, held once
// by the calls that share it (the outline of a clip thousands of calls are
// drawn in).
//
// Fields by kind of object (all coordinates in device pixels, paths and
// parallelogram corners in 28.4 fixed point):
//   rectangles        dest=, src-rect=, extents=, bounds=, opaque=, background= as L,T,R,B
//   points            src-point=, mask-point=, brush-origin=, from=, to=, origin= as X,Y
//   path              path=FLAGS:X,Y;X,Y;...|FLAGS:... (PD_* flags per record)
//   clip              clip=trivial | rect:L,T,R,B | region:L,T,R,B;L,T,R,B;...  clip-uniq=N
//                     | outline:L,T,R,B (outline-eo: even-odd) with clip-path=PATH: the
//                     outline within the bounds, which drivers that read clip paths keep
//   brushes           brush=, stroke=, fill=, fore=, opaque-brush= as a colour 0x00BBGGRR
//                     or pattern:FILE.bmp; brush-cmyk=, stroke-cmyk=, fill-cmyk= the
//                     CMYK 0xCCMMYYKK the colour was given in
//   mix and rop       mix=0x0D0D, rop=0xCCCC
//   line attributes   line=geometric|cosmetic width=W join=round|bevel|miter
//                     cap=round|square|butt miter=M style=A,B,...
//   transform         xform=M11,M12,M21,M22,DX,DY
//   bitmaps           src=FILE (.bmp of 1, 4, 8, 16, 24 or 32 bits, .jpg, .png, .jpx
//                     JPEG 2000), mask=FILE.bmp
//   blits             mode=N (stretching), alpha=N alpha-format=N, trans-color=N,
//                     points=X,Y;X,Y;X,Y (parallelogram corners)
//   gradients         vertices=X,Y,R,G,B,A;... mesh=I,J;... or I,J,K;... gradient=rect-h|rect-v|triangle
//                     shading=K,E shading-coords=N,... shading-matrix=A,B,C,D,E,F
//                     shading-colors=C,C,...: the axial (K 2: x0,y0,x1,y1) or radial (K 3:
//                     x0,y0,r0,x1,y1,r1) shading the mesh stands for, extended before its
//                     start (E bit 1) and after its end (E bit 2), its space mapped onto the
//                     device by the matrix, its colours (0x00BBGGRR, 2..4096) evenly spaced
//                     from start to end; or the function-based one (K 1: the domain
//                     x0,x1,y0,y1 and a grid's columns and rows), its colours the grid's,
//                     row by row from y0; handed over by ESCAPE_SHADING before the call
//   text              font=ID glyphs=H,X,Y;... text="..." accel=N type=N (FONTOBJ flags)
//                     style-size=N cx-max=N font-xform=M11,M12,M21,M22 uniq=N
//                     render=N (0 filled, the default; 1 stroked, 2 filled and stroked,
//                     3 invisible) with stroke=COLOUR and the line attributes of the pen
//                     for 1 and 2, and vertical=1 for vertical writing (the positions
//                     are the glyphs' vertical origins): handed to the driver by its
//                     text-render escape (ESCAPE_TEXT_RENDER) before the call. A driver
//                     that does not take the escape gets 1 and 2 filled and no call for
//                     3. Jobs without these fields read as before. glyph-text=I,C,C,...;...
//                     gives the characters (UTF-16 units) of glyph I when it stands for
//                     several (its "text" character is the first), or the control
//                     characters a glyph of glyph-code stands for in the document, handed over by the
//                     glyph-text escape (ESCAPE_GLYPH_TEXT); advances=W,W,... the
//                     document's widths of the glyphs in thousandths of the em (-1:
//                     none), handed over by ESCAPE_GLYPH_WIDTHS; glyph-code=I,C;... the
//                     document's code (0..255, 0..65535 for a CID) of glyph I when it stands for no
//                     character, handed over by ESCAPE_GLYPH_CODES; subpixel=X,Y;... where
//                     each glyph lies within its pixel (1/64 pixel, -64..64), handed over
//                     by ESCAPE_GLYPH_OFFSETS.
//   picture place     subpixel-dest=L,T,R,B on blits: where the destination's edges lie
//                     within their pixels (1/64 pixel, -64..64), handed over by
//                     ESCAPE_PICTURE_OFFSETS before the call
//   groups            BeginGroup alpha=N blend=N isolated=0|1 knockout=0|1 ... EndGroup: the
//                     calls between drawn as one transparency group, painted with the
//                     opacity (0..255) in the blend mode (ESCAPE_TRANSPARENCY_GROUP)
//                     mask=FILE.png mask-dest=L,T,R,B: through a soft mask, its values as a
//                     gray picture on the device rectangle (ESCAPE_GROUP_MASK before it)
//   soft masks        BeginMask alpha=0|1 backdrop=COLOUR transfer=V,... (256 values 0..255)
//                     ... EndMask: the calls between are not painted but are the soft mask
//                     of the BeginGroup that follows: their luminosity over the backdrop
//                     colour (alpha=1: their alpha), mapped through the transfer table
//                     when given (ESCAPE_MASK_GROUP)
//   tiling patterns   BeginPattern paint=1|2 tiling=1..3 bbox=L,B,R,T step=X,Y
//                     matrix=A,B,C,D,E,F cell-matrix=A,B,C,D,E,F ... EndPattern: the calls
//                     between drawn as the cell of a tiling pattern (through cell-matrix,
//                     from the cell's space to device pixels), which the next FillPath
//                     fills with, its cells placed by matrix, uncoloured ones (paint=2) in
//                     the brush colour (ESCAPE_TILING_PATTERN)
//   picture corners   picture-corners=X,Y;X,Y;X,Y on blits: the picture's upper-left,
//                     upper-right and lower-left corners (28.4 fixed point) when it is
//                     turned or mirrored (dest is then their bounding box), handed over by
//                     ESCAPE_PICTURE_CORNERS before the call
//   picture alpha     picture-alpha=FILE.png on AlphaBlend of a JPEG picture: its alpha
//                     as a gray picture, handed over by ESCAPE_PICTURE_ALPHA before the call
//                     (the JPEG data stays as it is, the alpha becomes its mask);
//                     picture-matte=C,... the colour (0..1 a component) its colours were
//                     blended with, kept with the mask
//   opacity           opacity=F,S[,B] on paths, strings and pictures: the fill's and the stroke's
//                     constant opacity (0..255) over what lies below, and the blend mode
//                     (an index into kBlendModeNames, 0 Normal), handed over by
//                     ESCAPE_CONSTANT_ALPHA before the call
//   pages             StartPage backdrop=0: no call of the page reads what lies below it
//                     (ESCAPE_NO_BACKDROP after the driver's page start)
//   escapes           code=N in=N
//   device mode       paper=N orientation=N quality=N yresolution=N scale=N length=N width=N
//                     form="NAME" (on "devmode" and "ResetPDEV" lines)
//   fonts             id=N file=FILE index=N family="" style="" face="" unique="" fstype=N
//                     charset=N pitch=N cmap=U,H;U,H;... (the glyph set: characters and
//                     their glyph indices, in place of the file's own map); without a
//                     file: units=N ascender=N descender=N chars="..." (each character
//                     its own glyph handle). A font line may also stand between the
//                     calls, before the first call that uses it. type3=FILE
//                     type3-matrix=A,B,C,D,E,F type3-box=L,B,R,T: the glyph procedures
//                     of a font of empty glyphs standing for a PDF Type 3 font (FILE:
//                     records of a 32-bit glyph handle, a 32-bit length and that many
//                     bytes of content, least significant byte first), its glyph space
//                     mapped onto its em, and its box; handed over by
//                     ESCAPE_TYPE3_GLYPHS before each text call that uses a glyph not
//                     handed over yet.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

constexpr int kRecordedJobVersion = 1;

// A field's value: its own text, or a text many calls share (the outline
// of a clip that each of thousands of calls is drawn in), which calls
// handed over without text hold once.
class FieldText {
 public:
  FieldText() = default;
  FieldText(std::string text) : own_(std::move(text)) {}
  FieldText(const char* text) : own_(text) {}
  explicit FieldText(std::shared_ptr<const std::string> shared) : shared_(std::move(shared)) {}
  const std::string& str() const { return shared_ ? *shared_ : own_; }
  // The shared text; null for a value of its own.
  const std::shared_ptr<const std::string>& shared() const { return shared_; }
  operator const std::string&() const { return str(); }
  bool operator==(const FieldText& other) const { return str() == other.str(); }

 private:
  std::string own_;
  std::shared_ptr<const std::string> shared_;
};

// One line after the header: its word and its fields in order.
struct RecordedCall {
  std::string name;
  std::vector<std::pair<std::string, FieldText>> fields;
  int line = 0;

  // The value of a field (the last one of that key); null when absent.
  const std::string* Find(const std::string& key) const;
  const FieldText* FindField(const std::string& key) const;
  bool Has(const std::string& key) const { return Find(key) != nullptr; }
};

struct RecordedJob {
  int version = kRecordedJobVersion;
  std::string folder;  // side files are looked up here
  std::vector<RecordedCall> calls;
  // Side files the job carries in memory (a job made while printing a
  // document), by name; names not found here are files in `folder`.
  std::map<std::string, std::vector<uint8_t>> files;
};

// Reads a job file. FALSE with a message ("line N: ...") in *error for a
// file that cannot be read, a missing or unknown header, or a malformed line.
bool ReadRecordedJob(const std::string& path, RecordedJob* job, std::string* error);
// The same from text (side files then resolve against `folder`).
bool ParseRecordedJob(const std::string& text, const std::string& folder, RecordedJob* job,
                      std::string* error);

// Builds job text line by line; or, made with kCalls, the calls that
// reading that text back gives (values, quoted strings and line numbers as
// ParseRecordedJob reads them), for a job played at once and not kept.
class RecordedJobWriter {
 public:
  enum Mode { kText, kCalls };
  RecordedJobWriter();
  explicit RecordedJobWriter(Mode mode);
  // Starts a line with the call's word.
  RecordedJobWriter& Call(const std::string& name);
  // Adds a field with its value as given (numbers, lists).
  RecordedJobWriter& Field(const std::string& key, const std::string& value);
  // The same with a value other calls may share: calls without text then
  // hold it once, and the text writes it once and then ^ while the key's
  // value stays that one.
  RecordedJobWriter& Field(const std::string& key, const std::shared_ptr<const std::string>& value);
  RecordedJobWriter& Field(const std::string& key, long long value);
  // Adds a field whose value is a quoted string (UTF-8).
  RecordedJobWriter& Text(const std::string& key, const std::string& value);
  RecordedJobWriter& Comment(const std::string& text);
  const std::string& GetText() const { return text_; }
  // The calls written in kCalls mode, numbered as the lines of a job text
  // would be whose header is line `firstLine` - 1; they are taken out.
  std::vector<RecordedCall> TakeCalls(int firstLine = 2);
  // The lines written after the header (calls and comments).
  int LineCount() const { return lines_; }
  bool WriteTo(const std::string& path, std::string* error) const;

  static std::string Rect(long left, long top, long right, long bottom);
  static std::string Point(long x, long y);
  static std::string Hex(unsigned long value);

 private:
  Mode mode_ = kText;
  std::string text_;
  std::vector<RecordedCall> calls_;
  std::vector<int> callLines_;  // the line of each call after the header, from 0
  int lines_ = 0;
  // The shared values written last, by key (text mode): given again, they
  // are written ^.
  std::vector<std::pair<std::string, std::shared_ptr<const std::string>>> lastShared_;
};

// Value parsers; each answers false for a malformed value.
bool ParseInteger(const std::string& text, long long* value);
bool ParseNumberList(const std::string& text, std::vector<double>* values);
bool ParseIntegerList(const std::string& text, std::vector<long long>* values);
// "A,B;C,D;..." as groups of integers.
bool ParseIntegerGroups(const std::string& text, std::vector<std::vector<long long>>* groups);
// The same into one list: group i is values[ends[i-1] .. ends[i]) (from 0
// for the first), for lists of many small groups.
bool ParseIntegerGroups(const std::string& text, std::vector<long long>* values, std::vector<size_t>* ends);
// A side file's path inside `folder`; false for an absolute path or one
// that climbs out with "..".
bool ResolveSideFile(const std::string& folder, const std::string& name, std::string* path);

}  // namespace platform
