// The user's consent to what scripts ask: through the security gate and
// the host's consent service, answered by the scripted modal service.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/IPDE_ConsentService.h"
#include "app/core/CPE_ConsentService.h"
#include "app/core/url_services.h"
#include "js/runtime/CJS_Module.h"
#include "js/tests/js_test_support.h"

using jstest::JSTest;

namespace {

// Runs script requests through app.gate and the host's URL and mail calls, and checks when the
// user is asked, what is remembered and when a token replaces the question. Message box answers
// are queued in modal_ before the call that needs them, and the count from Asked tells a refusal
// by the user from one made without asking. Programs are not started: the replaced launcher
// records their arguments in started_, and the old launcher is put back when the fixture goes.
class ConsentTest : public JSTest {
 protected:
  ConsentTest() : saved_(GetProgramLauncher()) {
    GetProgramLauncher() = [this](const std::vector<std::string>& argv) {
      started_.push_back(argv);
      return TRUE;
    };
  }
  ~ConsentTest() override { GetProgramLauncher() = saved_; }

  // Runs app.gate(kind, target) in the document's runtime: true, false, or
  // -1 when the script failed.
  int Gate(fvtest::CTestJSDocument& doc, int nKind, const char* target) {
    // The target goes between single quotes unescaped, so it must hold no quote or backslash. The
    // throw turns a refusal into a failed run, which leaves its text in info.
    std::string script = "if (!app.gate(" + std::to_string(nKind) + ", '" + target + "')) throw 'refused';";
    CFX_WideString info;
    const int ok = Run(doc.GetJSContext(), script.c_str(), &info);
    if (ok)
      return 1;
    // Only the exact text of the thrown 'refused' counts as a refusal. Another error, such as a
    // failing gate call, gives -1, so it cannot pass for a No.
    return info == u"[ Line: 00000 { Error } ] : refused" ? 0 : -1;
  }
  // Counts from the start of the test and is never reset, so the expected numbers below add up
  // from step to step.
  size_t Asked() const { return modal_.MessageBoxCalls().size(); }

  // Copied before the constructor body replaces the launcher. The replacement holds this fixture's
  // address, so leaving it in place would let a later launch write into a destroyed fixture.
  ProgramLauncher saved_;
  std::vector<std::vector<std::string>> started_;
};

TEST_F(ConsentTest, Gate_AsksWithTheTargetAndRemembersPerDocumentKindAndServer) {
  fvtest::CTestJSDocument docA(host_.get(), u"/docs/a.pdf");
  fvtest::CTestJSDocument docB(host_.get(), u"/docs/b.pdf");
  const int kURL = IPDE_ConsentService::kOpenURL;
  const int kFile = IPDE_ConsentService::kWriteFile;

  // No: refused, with a console line naming the target.
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Gate(docA, kURL, "http://example.org/x"), 0);
  ASSERT_EQ(Asked(), 1u);
  // Refers into the recorded calls, so it is read before the next question can grow that list.
  const auto& box = modal_.MessageBoxCalls()[0];
  EXPECT_NE(box.text.Find(u"\n\nhttp://example.org:80\n/x\n\n"), -1) << box.text;
  EXPECT_EQ(box.checkText, u"Allow for this document");
  // The low four bits of the type hold the button set; icon and default button flags lie above
  // them and are masked off.
  EXPECT_EQ(box.type & 0xF, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(Module()->GetConsoleText(),
            u"Security: the script was not allowed to open http://example.org/x");

  // Yes without the check box: allowed once, asked again next time.
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Gate(docA, kURL, "http://example.org/x"), 1);
  modal_.QueueMessageBoxAnswer(IDYES, TRUE);  // "Allow for this document"
  EXPECT_EQ(Gate(docA, kURL, "http://example.org/y"), 1);
  EXPECT_EQ(Asked(), 3u);
  // Remembered for A, this kind and the server shown only.
  EXPECT_EQ(Gate(docA, kURL, "http://EXAMPLE.org:80/z"), 1);
  // Still 3, so nothing was asked: the host compares without regard to case and :80 is the default
  // port of http, which makes it the server remembered with /y.
  EXPECT_EQ(Asked(), 3u);
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Gate(docA, kFile, "/tmp/out.txt"), 0);
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Gate(docB, kURL, "http://example.org/z"), 0);
  EXPECT_EQ(Asked(), 5u);
  // Each address differs from the remembered server in one respect: port, scheme or host. In the
  // last one example.org is only the user part before the @, and the host is 127.0.0.1.
  for (const char* other : {"http://example.org:8080/y", "https://example.org/y", "http://example.net/y",
                            "http://example.org@127.0.0.1/y"}) {
    modal_.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(Gate(docA, kURL, other), 0) << other;
  }
  // Five questions before the loop and one for each of its four addresses.
  EXPECT_EQ(Asked(), 9u);

  // Closing A forgets its answers.
  host_->GetConsent()->ForgetDocument(&docA);
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Gate(docA, kURL, "http://example.org/z"), 0);
  EXPECT_EQ(Asked(), 10u);
}

TEST_F(ConsentTest, Gate_WithoutAScreenRefusesUnasked) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  host_->GetConsent()->SetInteractive(false);
  // A Yes that would also be remembered is waiting, so a gate that asked after all would return 1
  // and raise the count.
  modal_.QueueMessageBoxAnswer(IDYES, TRUE);
  EXPECT_EQ(Gate(doc, IPDE_ConsentService::kSubmitData, "https://example.org/form"), 0);
  EXPECT_EQ(Asked(), 0u);
  EXPECT_EQ(Module()->GetConsoleText(),
            u"Security: the script was not allowed to send data to https://example.org/form");
}

TEST_F(ConsentTest, OpenURL_AcceptsTheTokenOfAnAllowedRequestOnce) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  const char* address = "https://example.org/page";
  modal_.QueueMessageBoxAnswer(IDYES);
  ASSERT_EQ(Gate(doc, IPDE_ConsentService::kOpenURL, address), 1);
  ASSERT_EQ(Asked(), 1u);
  const CFX_WideString token = CFX_WideString::FromUTF8(jstest::g_LastToken.c_str());
  ASSERT_EQ(token.GetLength(), 32);

  // The trusted path opens it without asking again.
  EXPECT_EQ(host_->OpenURL(CFX_WideString::FromUTF8(address), token), 1);
  EXPECT_EQ(Asked(), 1u);
  ASSERT_EQ(started_.size(), 1u);
  // Program and address are separate arguments, not one command line.
  EXPECT_EQ(started_[0], (std::vector<std::string>{"xdg-open", address}));

  // Used up, forged, or for another address: the user is asked.
  struct Case {
    const char* address;
    CFX_WideString token;
  } cases[] = {
      {address, token},
      {address, CFX_WideString(u"00000000000000000000000000000000")},
      {"https://example.org/other", token},
  };
  // Each row queues its own No and must add exactly one question. A token accepted without asking
  // would leave the count as it was.
  for (const Case& c : cases) {
    const size_t before = Asked();
    modal_.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(host_->OpenURL(CFX_WideString::FromUTF8(c.address), c.token), 0) << c.address;
    EXPECT_EQ(Asked(), before + 1) << c.address;
  }
  EXPECT_EQ(started_.size(), 1u);
}

TEST_F(ConsentTest, EmailDocument_PresentedTokenSkipsTheQuestion) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  modal_.QueueMessageBoxAnswer(IDYES);
  ASSERT_EQ(Gate(doc, IPDE_ConsentService::kSendMail, "ann@example.org"), 1);
  // EmailDocument has no token parameter, so the token is handed to the consent service just
  // before the call that is to use it.
  host_->GetConsentService()->PresentToken(jstest::g_LastToken);
  EXPECT_EQ(host_->EmailDocument(&doc, u"ann@example.org", u"", u"", u"Hi", u"", 0), 1);
  EXPECT_EQ(Asked(), 1u);
  // The token went with that call.
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(host_->EmailDocument(&doc, u"ann@example.org", u"", u"", u"Hi", u"", 0), 0);
  EXPECT_EQ(Asked(), 2u);
}

}  // namespace
