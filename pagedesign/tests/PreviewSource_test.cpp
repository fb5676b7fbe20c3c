// The preview source of the settings dialogs, offscreen: images and PDF
// pages as bitmaps, the password loop, and the refusals with their
// messages.

#include <gtest/gtest.h>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/fx_codec_png.h"
#include "pagedesign/source/PreviewSource.h"
#include "pagedesign/tests/source_fixtures.h"
#include "pagedesign/tests/source_host.h"
#include "platform/win_window_types.h"
#include "testing/ScopedTempDir.h"

namespace {

const std::string kBluePage = pdtest::OnePagePdf("/MediaBox [0 0 612 792]", "0 0 1 rg 100 100 50 50 re f");

class PreviewSourceTest : public testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.Child(name);
    EXPECT_TRUE(pdtest::WriteFile(path, bytes));
    return path;
  }
  // The texts and icons of the message boxes shown so far.
  std::vector<std::pair<std::string, UINT>> Boxes() const {
    std::vector<std::pair<std::string, UINT>> out;
    for (const auto& call : env_.modal.MessageBoxCalls())
      out.emplace_back(call.text.UTF8Encode().c_str(), call.type & (MB_ICONERROR | MB_ICONINFORMATION));
    return out;
  }
  static CFX_WideString W(const std::string& path) { return CFX_WideString::FromUTF8(path); }

  fvtest::ScopedTempDir dir_;
  pdtest::SourceEnvironment env_;
  PreviewSource source_;
};

TEST_F(PreviewSourceTest, RefusedPdfFilesSayWhy) {
  const std::string restricted = dir_.Child("restricted.pdf");
  // Opened with the empty user password; copying (0x10) is not allowed.
  ASSERT_TRUE(pdtest::WriteEncrypted(restricted, kBluePage, "", "owner", 0xFFFFFFFC & ~0x10u));
  const std::string id = "/ID [<0123456789ABCDEF0123456789ABCDEF> <0123456789ABCDEF0123456789ABCDEF>]";
  auto encryptedWith = [&](const std::string& filter) {
    return fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] >>",
                                 "<< /Filter /" + filter + " /V 4 /R 4 /SubFilter /adbe.pkcs7.s5 /Recipients [<00>] >>"},
                                "/Encrypt 4 0 R " + id);
  };
  struct Case {
    const char* name;
    std::string path;
    UINT text, icon;
  };
  const Case cases[] = {
      {"permissions lack copying", restricted, 4458, MB_ICONINFORMATION},
      {"rights-managed wrapper",
       File("wrapped.pdf", fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>",
                                                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] >>"},
                                                "/Wrapper << /Type /TessalMSRMS >>")),
       4487, MB_ICONERROR},
      {"certificate security", File("cert.pdf", encryptedWith("Adobe.PubSec")), 4535, MB_ICONERROR},
      {"unsupported security handler", File("other.pdf", encryptedWith("Other.Handler")), 4464, MB_ICONERROR},
      {"missing file", dir_.Child("missing.pdf"), 4461, MB_ICONERROR},
      {"not a PDF", File("text.pdf", "just some text, no PDF at all\n"), 4465, MB_ICONERROR},
      {"damaged beyond repair", File("cut.pdf", "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R\n"), 4465,
       MB_ICONERROR},
      {"no page", File("nopage.pdf", fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>",
                                                            "<< /Type /Pages /Kids [] /Count 0 >>"})),
       4523, MB_ICONERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pdtest::SourceEnvironment env;
    PreviewSource source;
    EXPECT_EQ(source.OpenPdfSource(W(c.path), &env.module), 0);
    EXPECT_EQ(source.GetSourceKind(), -1);
    EXPECT_FALSE(source.GetBitmap());
    ASSERT_EQ(env.modal.MessageBoxCalls().size(), 1u);
    EXPECT_EQ(env.modal.MessageBoxCalls()[0].text.UTF8Encode().c_str(), env.Text(c.text));
    EXPECT_EQ(env.modal.MessageBoxCalls()[0].type & (MB_ICONERROR | MB_ICONINFORMATION), c.icon);
  }
  // The rights-management text is the program's own.
  EXPECT_EQ(env_.Text(4487), "This file is protected by rights management and cannot be used as a source.");
}

TEST_F(PreviewSourceTest, PasswordIsAskedUntilRightOrCancelled) {
  const std::string path = dir_.Child("locked.pdf");
  ASSERT_TRUE(pdtest::WriteEncrypted(path, kBluePage, "right", "owner"));
  {
    pdtest::PasswordAnswers answers({u"wrong", u"again", u"right"});
    EXPECT_EQ(source_.LoadSourceFile(W(path), &env_.module), 2);
    EXPECT_EQ(answers.Prompts().size(), 3u);
    // No file name: the template's prompt.
    EXPECT_EQ(answers.Prompts()[0], "This file is password protected. Please enter a password to open this Document.");
  }
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, UINT>>(2, {env_.Text(4460), MB_ICONERROR})));
  EXPECT_EQ(source_.GetSourcePassword(), "right");
  {
    pdtest::SourceEnvironment env;
    PreviewSource source;
    pdtest::PasswordAnswers answers({u"wrong"});  // then Cancel
    EXPECT_EQ(source.LoadSourceFile(W(path), &env.module), -1);
    EXPECT_EQ(answers.Prompts().size(), 2u);
    EXPECT_EQ(env.modal.MessageBoxCalls().size(), 1u);  // the one wrong password, nothing after Cancel
    EXPECT_EQ(source.GetSourceKind(), -1);
  }
}

TEST_F(PreviewSourceTest, PdfPagesAndImagesBecomeBitmaps) {
  const std::string twoPages = File(
      "two.pdf", fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                                       pdtest::Stream("", "0 0 1 rg 100 100 50 50 re f"),
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>"}));
  ASSERT_EQ(source_.LoadSourceFile(W(twoPages), &env_.module), 2);
  EXPECT_EQ(source_.GetSourcePageCount(), 2);
  ASSERT_EQ(source_.GetBitmapWidth(), 612);
  ASSERT_EQ(source_.GetBitmapHeight(), 792);
  EXPECT_EQ(source_.GetBitmap()->GetPixel(10, 10) >> 24, 0u);  // transparent where the page is empty
  EXPECT_EQ(source_.GetBitmap()->GetPixel(125, 792 - 125), 0xFF0000FFu);
  source_.RenderSourcePage(1);
  EXPECT_EQ(source_.GetBitmapWidth(), 200);
  source_.RenderSourcePage(7);  // no such page: the bitmap stays
  EXPECT_EQ(source_.GetBitmapWidth(), 200);

  std::vector<uint8_t> png;
  auto red = std::make_unique<CFX_DIBitmap>();
  red->Create(4, 2, FXDIB_Rgb);
  red->Clear(0xFFFF0000);
  ASSERT_TRUE(FXCodec_PngEncode(red.get(), FALSE, nullptr, &png));
  EXPECT_EQ(source_.LoadSourceFile(W(File("r.png", std::string(png.begin(), png.end()))), &env_.module), 1);
  EXPECT_EQ(source_.GetSourceKind(), 1);
  EXPECT_EQ(source_.GetSourcePageCount(), 0);
  EXPECT_TRUE(source_.GetSourcePassword().IsEmpty());
  EXPECT_EQ(source_.GetBitmapWidth(), 4);

  // Refusals without a message, and the missing file's message.
  EXPECT_EQ(source_.LoadSourceFile(W(File("notes.txt", "x")), &env_.module), -1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(source_.LoadSourceFile(W(dir_.Child("gone.png")), &env_.module), -1);
  EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, UINT>>{{env_.Text(4523), MB_ICONINFORMATION}}));
}

TEST_F(PreviewSourceTest, BitmapIsDrawnIntoItsBoxWithItsOpacity) {
  auto picture = std::make_unique<CFX_DIBitmap>();
  picture->Create(10, 10, FXDIB_Argb);
  picture->Clear(0xFF0000FF);
  source_.AdoptBitmap(std::move(picture));
  EXPECT_EQ(source_.GetSourceKind(), 1);
  source_.SetSourceBox(CFX_FloatRect(0, 0, 10, 10));
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(100, 100, FXDIB_Argb));
  device.GetBitmap()->Clear(0xFFFFFFFF);
  // Page space (y up) twice as large, placed at (20, 30) from the top.
  source_.DrawSourceBitmap(CFX_Matrix(2, 0, 0, -2, 20, 50), 0.5f, &device);
  const FX_ARGB inside = device.GetBitmap()->GetPixel(30, 40);
  EXPECT_NEAR(static_cast<int>(inside & 0xFF), 255, 2);
  EXPECT_NEAR(static_cast<int>((inside >> 16) & 0xFF), 127, 3);  // half blue over white
  EXPECT_EQ(device.GetBitmap()->GetPixel(15, 40), 0xFFFFFFFFu);
  EXPECT_EQ(device.GetBitmap()->GetPixel(30, 55), 0xFFFFFFFFu);
}

}  // namespace
