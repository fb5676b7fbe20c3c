// The shared text-format state and the property tools: what the setters
// store, the control flags, the commands the toolbar handler turns into
// notifications, and the lookups through the module named "Toolbar".

#include <gtest/gtest.h>

#include "api/IPDE_PropertyTools.h"
#include "api/IPDE_SysFont.h"
#include "app/dialogs/format/CPDE_FormatToolbarHandler.h"
#include "app/dialogs/format/CPDE_PropertyToolImpl.h"
#include "app/dialogs/format/CPDE_PropertyToolbarHandler.h"
#include "app/dialogs/format/format_controls.h"
#include "app/dialogs/tests/format_test_support.h"
#include "engine/graphics/CFX_DIBitmap.h"

namespace fvtest {
namespace {

using Calls = std::vector<std::string>;

// Each test starts with the recording notify attached to the tools, so a change made through the
// handler leaves a line in notify_.calls. The tests of the other path detach it with
// SetNotify(nullptr).
class FormatTools : public FormatTestBase {
 protected:
  CPDE_FormatToolbarHandler* Handler() const { return Module()->GetFormatHandler(); }
  // Runs a control's command as the toolbar does and returns what the
  // notify heard.
  Calls Command(int nCmd) {
    // Cleared so that the result holds only what this one command caused. The tools' own state is
    // not reset, so commands in a row build on each other.
    notify_.calls.clear();
    // A non-fatal check, because the fatal ASSERT_ macros return without a value and would not
    // compile in a function that returns Calls.
    EXPECT_EQ(Handler()->OnCommand(nCmd), 1) << nCmd;
    return notify_.calls;
  }
  void SetUp() override {
    // The base set-up runs first, since Tools() is used right after it.
    FormatTestBase::SetUp();
    Tools()->SetNotify(&notify_);
  }
};

TEST_F(FormatTools, SettersNormaliseSizesAndStandardNames) {
  // Sizes near zero count as zero and become 9: 0.004 and -0.005 are replaced, while 0.01 is kept.
  // The rule is nearness to zero and not a lower limit, because -3 is stored as it is.
  struct {
    float in;
    float stored;
  } sizes[] = {{0.0f, 9.0f}, {0.004f, 9.0f}, {-0.005f, 9.0f}, {0.01f, 0.01f}, {-3.0f, -3.0f}, {10.5f, 10.5f}};
  for (const auto& row : sizes) {
    Tools()->SetFontSize(row.in);
    EXPECT_FLOAT_EQ(Tools()->GetFontSize(), row.stored) << row.in;
  }
  // Names are matched whole and by case. "ArialMT" turns into "Arial", but "Arial MT" with a blank
  // and "times" in small letters match nothing and are stored unchanged. An empty name stays
  // empty.
  struct {
    const char16_t* in;
    const char* stored;
  } names[] = {{u"Times-Roman", "Times Roman"}, {u"Times", "Times Roman"}, {u"times", "times"},
               {u"ArialMT", "Arial"},           {u"Arial MT", "Arial MT"}, {u"", ""}};
  for (const auto& row : names) {
    Tools()->SetFontName(row.in);
    EXPECT_EQ(U8(Tools()->GetFontName()), row.stored);
  }
}

TEST_F(FormatTools, ControlFlagsStartAsTheToolbarExpectsAndEnableSetsAll) {
  // Border colour (4), the indents (18, 19) and word spacing (20) start off.
  for (int i = 1; i <= 20; ++i) {
    const bool off = i == 4 || i == 18 || i == 19 || i == 20;
    EXPECT_EQ(Tools()->IsControlEnabled(i), off ? 0 : 1) << i;
  }
  // The overall flag is separate from the control flags: it is still 0 here, although 16 of the 20
  // controls are on.
  EXPECT_EQ(Tools()->IsEnabled(), 0);
  Tools()->Enable(1);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(Tools()->IsControlEnabled(i), 1) << i;
  EXPECT_EQ(Tools()->IsEnabled(), 1);
  // Clearing one flag after Enable(1) must leave the other 19 alone, which the loop checks one by
  // one.
  Tools()->EnableControl(4, 0);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(Tools()->IsControlEnabled(i), i == 4 ? 0 : 1) << i;
  // Out-of-range indexes are ignored and answer 1.
  for (int i : {0, -1, 21, 22, 1000}) {
    // The 0 written here is dropped, so an answer of 1 does not prove that an index names a
    // control.
    Tools()->EnableControl(i, 0);
    EXPECT_EQ(Tools()->IsControlEnabled(i), 1) << i;
  }
  Tools()->Enable(0);
  EXPECT_EQ(Tools()->IsControlEnabled(7), 0);
  EXPECT_EQ(Tools()->IsEnabled(), 0);
}

TEST_F(FormatTools, StatesAnswerOnlyWhenValidAndColoursKeepTheirFlags) {
  // The second argument says whether the state is valid. With 0 there, the getter answers 0
  // although the value passed was 1.
  Tools()->SetBold(1, 0);
  Tools()->SetItalic(1, 0);
  EXPECT_EQ(Tools()->IsBold(), 0);
  EXPECT_EQ(Tools()->IsItalic(), 0);
  Tools()->SetBold(1, 1);
  EXPECT_EQ(Tools()->IsBold(), 1);
  // Starts at a value that none of the getters below gives back, so each comparison shows that the
  // getter wrote the colour.
  COLORREF color = 1;
  // The result is the flag kept with the colour and not a sign of success: it is 0 here, yet the
  // colour is filled in. COLORREF has blue in the high byte, so 0x00FF0000 is blue and the
  // border's 0x000000FF is red.
  EXPECT_EQ(Tools()->GetTextColor(color), 0);
  EXPECT_EQ(color, 0x00FF0000u);
  EXPECT_EQ(Tools()->GetBorderColor(color), 0);
  EXPECT_EQ(color, 0x000000FFu);
  EXPECT_EQ(Tools()->GetFillColor(color), 1);
  EXPECT_EQ(color, 0u);
  // The fill flag was 1 above. Storing a colour with 0 as second argument must change both the
  // colour and the flag.
  Tools()->SetFillColor(0x123456, 0);
  EXPECT_EQ(Tools()->GetFillColor(color), 0);
  EXPECT_EQ(color, 0x123456u);
  // Unlike the colour getters, this one leaves its argument untouched when it answers 0, so a
  // caller has to look at the result before using the value.
  int untouched = 5;
  EXPECT_EQ(Tools()->GetPanelValue(untouched), 0);
  EXPECT_EQ(untouched, 5);
  EXPECT_EQ(Tools()->GetHorzScale(), 100);
}

TEST_F(FormatTools, CommandsStoreTheChangeAndTellTheNotifyOnce) {
  // The rows run in order on the same tools, and the order matters. The second kBold reports 0
  // because the first switched bold on, and the second kAlignCenter is silent because the first
  // already made 1 the current alignment. A new row can change what later rows hear.
  struct {
    int cmd;
    Calls heard;
  } rows[] = {
      {format::kBold, {"bold 1 1"}},
      {format::kBold, {"bold 0 1"}},
      {format::kItalic, {"italic 1 1"}},
      {format::kAlignCenter, {"align 1"}},
      {format::kAlignCenter, {}},  // the alignment that is already current tells nothing
      {format::kAlignRight, {"align 2"}},
      {format::kUnderline, {"underline 1"}},
      {format::kStrikeout, {"strikeout 1"}},
      {format::kCharSpace, {"char space 0"}},
      {format::kHorzScale, {"scale 100"}},
      {format::kLineLeading, {"leading 0"}},
      {format::kIncreaseIndent, {"increase indent"}},
      {format::kDecreaseIndent, {"decrease indent"}},
      {format::kWordSpacing, {"word spacing 0"}},
      {format::kBorderColor, {"border 0"}},
      {format::kFillColor, {"fill 1"}},
  };
  for (const auto& row : rows) EXPECT_EQ(Command(row.cmd), row.heard) << row.cmd;
  // Alignment went from 1 to 2 in the rows above, and the last one stands.
  EXPECT_EQ(Tools()->GetAlign(), 2);
  EXPECT_EQ(Tools()->IsUnderline(), 1);
  // Other commands are not the handler's.
  for (int cmd : {3337, 3358, 0, 48001}) EXPECT_EQ(Handler()->OnCommand(cmd), 0) << cmd;
}

TEST_F(FormatTools, SuperscriptAndSubscriptClearEachOtherSilently) {
  // Set directly and not by a command, so that superscript is switched on while subscript is
  // already on.
  Tools()->SetSubscript(1);
  // Two states change here but one line is heard: the clearing of subscript is stored without a
  // notification of its own.
  EXPECT_EQ(Command(format::kSuperscript), Calls({"superscript 1"}));
  EXPECT_EQ(Tools()->IsSuperscript(), 1);
  EXPECT_EQ(Tools()->IsSubscript(), 0);
  EXPECT_EQ(Command(format::kSubscript), Calls({"subscript 1"}));
  EXPECT_EQ(Tools()->IsSubscript(), 1);
  EXPECT_EQ(Tools()->IsSuperscript(), 0);
  // Turning one off leaves the other alone.
  EXPECT_EQ(Command(format::kSubscript), Calls({"subscript 0"}));
  // The pair may both be off. Switching subscript off must not bring superscript back.
  EXPECT_EQ(Tools()->IsSuperscript(), 0);
}

TEST_F(FormatTools, WithoutNotifyUserChangesAreStillStored) {
  // The commands below must still answer 1 and store their change with nobody to tell, so the
  // handler may not count on a notify being there.
  Tools()->SetNotify(nullptr);
  EXPECT_EQ(Handler()->OnCommand(format::kBold), 1);
  EXPECT_EQ(Handler()->OnCommand(format::kAlignRight), 1);
  EXPECT_EQ(Tools()->IsBold(), 1);
  EXPECT_EQ(Tools()->GetAlign(), 2);
}

TEST_F(FormatTools, WithoutToolbarTheListQueriesAnswerTheirDefaults) {
  EXPECT_EQ(Tools()->GetToolbar(), nullptr);
  // The answer is -1 and not 0, so a caller can tell a missing toolbar from an empty font list. A
  // loop bound or an allocation must allow for it.
  EXPECT_EQ(Tools()->GetFontCount(), -1);
  EXPECT_EQ(Tools()->SelectFontName(u"Courier"), 0);
  EXPECT_EQ(U8(Tools()->GetFontNameAt(0)), "");
  EXPECT_EQ(Tools()->IsFormatBarShown(), 0);
  EXPECT_EQ(Tools()->ShowFormatToolbar(1, 0), 0);
  // The setters still store.
  Tools()->SetTextColor(0x0000FF);
  COLORREF color = 0;
  // Only the colour is of interest here; the result would be the flag stored with it.
  Tools()->GetTextColor(color);
  EXPECT_EQ(color, 0x0000FFu);
}

TEST_F(FormatTools, ArrangeRequestsGoToTheNotifyWhenThereIsOne) {
  int enabled = 0;
  Tools()->IsArrangeEnabled(2, &enabled);
  Tools()->AlignObjects(4);
  EXPECT_EQ(notify_.calls, Calls({"arrange enabled 2", "align objects 4"}));
  // The 7 is written through the pointer by the notify: the same request without a notify leaves
  // the variable at 0, as the end of the test shows.
  EXPECT_EQ(enabled, 7);
  Tools()->SetNotify(nullptr);
  // Reset so that the 7 of the first request cannot be taken for an answer to the second.
  enabled = 0;
  Tools()->IsArrangeEnabled(2, &enabled);
  EXPECT_EQ(enabled, 0);
}

TEST_F(FormatTools, LookupsGoThroughTheModuleNamedToolbar) {
  EXPECT_EQ(GetFormatTools(host_.get()), Tools());
  EXPECT_EQ(Tools()->GetToolbarModule(), Module());
  EXPECT_EQ(Tools()->GetOwnerModule(), Module());
  EXPECT_EQ(Tools()->GetToolbarHandler(), Handler());
  IPDE_PropertyTools* property = GetPropertyTools(host_.get());
  ASSERT_NE(property, nullptr);
  IPDE_Toolbar* service = GetToolbarService(host_.get());
  ASSERT_NE(service, nullptr);
  // A second request gives the same object, so the service is not built anew for each caller and
  // the pointer may be compared.
  EXPECT_EQ(GetToolbarService(host_.get()), service);
  // Fatal, because the next line goes through this pointer.
  ASSERT_NE(service->GetSysFont(), nullptr);
  EXPECT_TRUE(service->GetSysFont()->IsKnownFont(u"Times New Roman"));
  CFX_WideString name(u"TimesNewRomanPSMT");
  // The name is rewritten in place: the PostScript name goes in and the family name comes out of
  // the same string.
  EXPECT_EQ(Tools()->NormalizeFontName(name), 1);
  EXPECT_EQ(U8(name), "Times New Roman");
  // An application without the module has to give null from each lookup, and so must a null
  // application for the format tools. Callers test the pointer and need no check beforehand.
  IPDE_App none;
  EXPECT_EQ(GetFormatTools(&none), nullptr);
  EXPECT_EQ(GetPropertyTools(&none), nullptr);
  EXPECT_EQ(GetToolbarService(&none), nullptr);
  EXPECT_EQ(GetFormatTools(nullptr), nullptr);
}

TEST_F(FormatTools, PropertyToolsHoldColourAndOpacityAndGateTheirToolbar) {
  IPDE_PropertyTools* property = GetPropertyTools(host_.get());
  EXPECT_EQ(property->GetOpacity(), 100);
  EXPECT_EQ(property->IsEnabled(), 0);
  COLORREF color = 0;
  EXPECT_EQ(property->GetColor(color), 0);
  // The colour is written although the call answers 0. Read as a COLORREF it is red 173, green
  // 255, blue 0.
  EXPECT_EQ(color, 0x0000FFADu);
  // Set through the format tools and read through the property tools as well: both show one
  // opacity, so a change on either side has to keep them in step.
  Tools()->SetOpacity(40);
  EXPECT_EQ(property->GetOpacity(), 40);
  EXPECT_EQ(Tools()->GetOpacity(), 40);
  // Never attached to a toolbar; no "Property" toolbar to show.
  EXPECT_EQ(property->IsToolbarShown(), 0);
  // Nothing is compared after this call. It only has to return when there is no toolbar to show.
  property->ShowPropertyPanel(1, 0);
  CPDE_PropertyToolbarHandler* handler = Module()->GetPropertyHandler();
  // Each update gets its own recorder, so the values read after Enable(1) cannot be left over from
  // the disabled round.
  RecordingCmdUI off(1);
  EXPECT_EQ(handler->OnUpdateCommand(1, &off), 0);
  EXPECT_EQ(off.enabled, 0);
  EXPECT_EQ(off.checked, 0);
  // This flag alone turns the handler's answer from 0 to 1; no toolbar is attached in between.
  property->Enable(1);
  RecordingCmdUI on(1);
  EXPECT_EQ(handler->OnUpdateCommand(1, &on), 1);
  EXPECT_EQ(on.enabled, -1);
  EXPECT_EQ(on.checked, 0);
}

TEST(FormatIcons, OnlyPixelsOfTheKeyColourTakeTheNewColourAndKeepTheirAlpha) {
  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(4, 1, FXDIB_Argb));
  // ARGB: the key colour RGB(0, 153, 255) opaque and half transparent, a
  // near miss, and a transparent pixel.
  const uint32_t pixels[] = {0xFF0099FF, 0x800099FF, 0xFF0099FE, 0x00000000};
  for (int x = 0; x < 4; ++x) bitmap.SetPixel(x, 0, pixels[x]);
  // The new colour is a COLORREF with red in the low byte, while the pixels are ARGB with red
  // above green. So 0x000000FF has to arrive as 0xFFFF0000, and copying the number unconverted
  // would paint blue.
  format::RecolorIconPixels(&bitmap, format::kTextKeyColor, 0x000000FF /* red */);
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFFFF0000u);
  // Only the three colour bytes are replaced: 0x800099FF becomes 0x80FF0000 and stays half
  // transparent, which keeps the soft edges of an icon.
  EXPECT_EQ(bitmap.GetPixel(1, 0), 0x80FF0000u);
  // Blue is off by one, and that is enough to leave the pixel alone: the match is exact, with no
  // tolerance.
  EXPECT_EQ(bitmap.GetPixel(2, 0), 0xFF0099FEu);
  EXPECT_EQ(bitmap.GetPixel(3, 0), 0x00000000u);
}

}  // namespace
}  // namespace fvtest
