// Opening files through the document source: passwords from the caller, the
// document's callback and the prompt, and the one message of every failure.

#include <gtest/gtest.h>

#include <fstream>

#include "api/IReader_AppEventHandler.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/tests/document_test_env.h"
#include "engine/core/IFX_FileRead.h"

namespace fvtest {
namespace {

// Shown once for each wrong password that may be followed by another try; cancelling a prompt
// shows nothing.
const char kInvalid[] = "Invalid password. Enter password again.";

// The callbacks a document can have.
int g_callbackCalls = 0;
// Returning 1 says that a password was supplied. The last parameter is left as it came, so this
// callback does not touch the prompts.
int GiveRightPassword(IPDE_PEDocument*, CFX_ByteString& password, int&) {
  ++g_callbackCalls;
  password = "user-pw";
  return 1;
}
// Clearing bPromptAllowed does not suppress the first prompt. In the table one prompt still
// appears, its answer "bad" fails, and the open ends without a message or a second prompt.
int RefuseAndStopPrompts(IPDE_PEDocument*, CFX_ByteString&, int& bPromptAllowed) {
  ++g_callbackCalls;
  bPromptAllowed = 0;
  return 0;
}
int KeepGivingWrongPassword(IPDE_PEDocument*, CFX_ByteString& password, int&) {
  ++g_callbackCalls;
  password = "nope";
  return 1;
}

class ContentProviderTest : public DocumentTest {};

TEST_F(ContentProviderTest, PasswordsComeFromCallerCallbackOrPromptInThatOrder) {
  const std::string locked = WritePdf(Path("locked.pdf"), 2, {}, "user-pw");
  ASSERT_FALSE(locked.empty());
  // One row holds the inputs of an open and all that can be seen of it. For "prompt: wrong, then
  // right" the answer "bad" brings one message and a second prompt, which "user-pw" satisfies: two
  // prompts, one message, opened.
  struct Case {
    const char* name;
    const char* callerPassword;
    PDE_PasswordCallback callback;
    std::vector<const char*> typed;  // prompt answers; null cancels
    int opened;
    std::vector<std::string> messages;
    int prompts;
    int callbacks;
  };
  const Case cases[] = {
      {"right password from the caller", "user-pw", nullptr, {}, 1, {}, 0, 0},
      {"wrong password from the caller", "wrong", nullptr, {nullptr}, 0, {kInvalid}, 1, 0},
      {"prompt: wrong, then right", "", nullptr, {"bad", "user-pw"}, 1, {kInvalid}, 2, 0},
      {"prompt cancelled", "", nullptr, {nullptr}, 0, {}, 1, 0},
      {"callback with the password", "", &GiveRightPassword, {}, 1, {}, 0, 1},
      {"callback stops later prompts", "", &RefuseAndStopPrompts, {"bad"}, 0, {}, 1, 1},
      // A callback that keeps giving a wrong password is asked once per
      // open; the prompt takes over.
      {"callback with a wrong password", "", &KeepGivingWrongPassword, {nullptr}, 0, {kInvalid}, 1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScriptedModalService modal;
    // Each case gets its own scripted service, so its answers and recorded calls cannot mix with
    // those of another case.
    platform::SetModalService(&modal);
    for (const char* answer : c.typed) {
      if (answer)
        modal.QueuePassword(CFX_WideString::FromUTF8(answer));
      else
        modal.QueuePasswordCancel();
    }
    g_callbackCalls = 0;
    app_->SetOpenNotCancelled(1);
    // The document object is made before the file is opened because the password callback has to
    // be in place when OpenFile runs. A null callback is stored as 0 and means that there is none.
    TestDocSource source;
    CPE_DocumentImpl* pDoc = source.CreateDocumentObject();
    pDoc->SetPasswordCallback(reinterpret_cast<PDE_Value>(c.callback));
    EXPECT_EQ(source.OpenFile(locked, CFX_WideString::FromUTF8(c.callerPassword)), c.opened);
    std::vector<std::string> messages;
    for (const auto& call : modal.MessageBoxCalls())
      messages.push_back(call.text.UTF8Encode().c_str());
    EXPECT_EQ(messages, c.messages);
    ASSERT_EQ(static_cast<int>(modal.PasswordCalls().size()), c.prompts);
    for (const CFX_WideString& shown : modal.PasswordCalls())
      EXPECT_EQ(shown, CFX_WideString::FromUTF8(locked));  // the prompt names the file
    EXPECT_EQ(g_callbackCalls, c.callbacks);
    // A cancelled prompt clears the host's open flag; everything else sets it.
    const bool cancelled = !c.typed.empty() && c.typed.back() == nullptr;
    EXPECT_EQ(app_->IsOpenNotCancelled(), cancelled ? 0 : 1);
    if (c.opened) {
      EXPECT_EQ(pDoc->GetPageCount(), 2);
      CFX_WideString used;
      // The document remembers the password that worked, whether it came from the caller, the
      // callback or the prompt.
      EXPECT_EQ(pDoc->GetOpenPassword(used), CFX_WideString(u"user-pw"));
    }
    app_->RemoveDocument(pDoc);
    // The fixture's service is put back before the local one goes out of scope.
    platform::SetModalService(&modal_);
  }
}

class AddonWatcher : public IReader_AppEventHandler {
 public:
  // Records the name passed with each notice, so a test can check both how many came and what they
  // said.
  void OnFileOpening(CFX_WideString name) override { names.push_back(name.UTF8Encode().c_str()); }
  std::vector<std::string> names;
};

// A reader that claims bytes it cannot deliver.
class BrokenReader : public IFX_FileRead {
 public:
  // The size looks plausible while each read fails, which leads to the file message and not to the
  // format message.
  FX_FILESIZE GetSize() override { return 1000; }
  BOOL ReadBlock(void*, FX_FILESIZE, size_t) override { return FALSE; }
  using IFX_FileRead::ReadBlock;
};

// The three failures share one message list and one watcher, so the counts build up: one message
// after the damaged file, still one after the protected file, two after the failing reader.
TEST_F(ContentProviderTest, FailuresShowExactlyOneMessageOrTellTheHost) {
  AddonWatcher watcher;
  app_->RegisterAppEventHandler(&watcher);

  // Damaged: one format message.
  {
    const std::string damaged = Path("damaged.pdf");
    std::ofstream(damaged) << "%PDF-1.4\nthis is no PDF body at all\n";
    TestDocSource source;
    EXPECT_EQ(source.OpenFile(damaged), 0);
  }
  EXPECT_EQ(Messages(), std::vector<std::string>({Path("damaged.pdf") + "\nFormat Error: Not a PDF or corrupted."}));

  // Protected by the "FOPN_foweb" handler: the host is told, nothing shown.
  {
    const std::string foweb = Path("foweb.pdf");
    std::string body = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    const char* objects[] = {"<< /Type /Catalog /Pages 2 0 R >>",
                             "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                             "<< /Filter /FOPN_foweb /V 1 /Length 40 >>"};
    // The offset is taken before the object is appended, since the cross-reference table must give
    // the byte where "1 0 obj" and its followers begin.
    for (int i = 0; i < 4; ++i) {
      offsets.push_back(body.size());
      body += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = body.size();
    body += "xref\n0 5\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
      char line[32];
      // A cross-reference entry is exactly 20 bytes: 10 digits, a space, 5 digits, a space, the
      // letter, a space and the newline. Dropping the space at the end would shift the entries
      // after it.
      std::snprintf(line, sizeof(line), "%010zu 00000 n \n", offset);
      body += line;
    }
    body += "trailer\n<< /Size 5 /Root 1 0 R /Encrypt 4 0 R /ID [<00112233445566778899aabbccddeeff> "
            "<00112233445566778899aabbccddeeff>] >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    // Binary mode keeps each newline one byte long; a translated newline would make the recorded
    // offsets wrong.
    std::ofstream(foweb, std::ios::binary) << body;
    TestDocSource source;
    EXPECT_EQ(source.OpenFile(foweb), 0);
  }
  EXPECT_EQ(Messages().size(), 1u);
  // A single name also shows that the damaged file before it sent no notice.
  EXPECT_EQ(watcher.names, std::vector<std::string>({"FileOpen"}));

  // A reader that fails: the file message.
  {
    IReader_ContentProviderEx provider;
    BrokenReader reader;
    EXPECT_EQ(provider.OpenFile(&reader, CFX_WideString(), 0), 0);
    EXPECT_EQ(provider.GetDocument(), nullptr);
  }
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[1], "file error: not found or could not be opened.");
  // None of the three failures may ask for a password, not even the encrypted file, whose handler
  // is not a password one here.
  EXPECT_TRUE(modal_.PasswordCalls().empty());
  // The watcher is a local object, so it has to leave the host before the test returns.
  app_->UnregisterAppEventHandler(&watcher);
}

}  // namespace
}  // namespace fvtest
