// The global object shared by every document, and its persistent variables
// kept in the enciphered globals file across a restart of the module.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "api/IReader_RegistryManager.h"
#include "engine/core/fx_crypt.h"
#include "js/runtime/CJS_GlobalData.h"
#include "js/runtime/CJS_Module.h"
#include "js/tests/js_test_support.h"
#include "platform/paths/temp_files.h"

using jstest::JSTest;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

template <typename T>
void Append(std::string& out, T value) {
  for (size_t i = 0; i < sizeof(T); ++i)
    out += static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

// A globals file: header and records as given, enciphered with `key`.
std::string MakeFile(uint16_t version, int32_t count, const std::string& records,
                     const CFX_ByteString& key = CJS_GlobalData::DefaultKey()) {
  std::string file;
  Append<uint16_t>(file, 0x5846);
  Append<uint16_t>(file, version);
  Append<uint32_t>(file, static_cast<uint32_t>(count));
  Append<uint32_t>(file, static_cast<uint32_t>(records.size()));
  file += records;
  CRYPT_ArcFourCryptBlock(reinterpret_cast<BYTE*>(file.data()), file.size(),
                          reinterpret_cast<const BYTE*>(key.c_str()), key.GetLength());
  return file;
}

std::string Record(const std::string& name, uint16_t type, const std::string& payload) {
  std::string record;
  Append<uint32_t>(record, static_cast<uint32_t>(name.size()));
  record += name;
  Append<uint16_t>(record, type);
  return record + payload;
}

class GlobalsTest : public JSTest {
 protected:
  void SetUp() override {
    folder_ = platform::CreateTempDir("", "globals");
    ASSERT_FALSE(folder_.empty());
    host_->m_AppDataFolder = CFX_WideString::FromUTF8(folder_);
    file_ = folder_ + "/Reader_JsGlobal.Data";
  }
  void TearDown() override {
    host_->ReleaseAll();
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(folder_);
  }
  // The module goes (writing the file) and a new one starts on the same
  // application-data folder.
  void Restart() {
    host_->ReleaseAll();
    host_ = std::make_unique<jstest::CRestrictingHost>();
    host_->m_AppDataFolder = CFX_WideString::FromUTF8(folder_);
    host_->LoadModules();
  }

  std::string folder_;
  std::string file_;
};

TEST_F(GlobalsTest, SharedByEveryDocument) {
  fvtest::CTestJSDocument docA(host_.get(), u"/docs/a.pdf");
  fvtest::CTestJSDocument docB(host_.get(), u"/docs/b.pdf");
  IJS_Runtime* pA = docA.GetJSContext();
  IJS_Runtime* pB = docB.GetJSContext();
  EXPECT_EQ(Eval(pA, "(global.shared = {n: 1}, global.shared.n)"), "1");
  struct Case {
    IJS_Runtime* pRuntime;
    const char* expr;
    const char* result;
  } cases[] = {
      {pB, "global.shared.n", "1"},
      {pB, "global.neverSet", "null"},
      {pB, "(global.x = 5, global.x = undefined, ['x' in global, global.x])", "[true,null]"},
      {pA, "(delete global.shared, ['shared' in global, typeof global.shared])", R"([true,"undefined"])"},
      {pA, "global.setPersistent('x', true)",
       "error global.setPersistent: The value entered does not match the format of the field"},
      {pA, "global.setPersistent('nothing', true)",
       "error global.setPersistent: The value entered does not match the format of the field"},
      {pA, "(global.y = 1, global.setPersistent('y'))",
       "error global.setPersistent: The value entered does not match the format of the field"},
      {pA, "global.setPersistent('y', true, 1)",
       "error global.setPersistent: The value entered does not match the format of the field"},
      {pA, "(global.setPersistent('y', true), global.y = 'again', global.y)", R"("again")"},
      {pA, "Object.keys(global)", "[]"},
      {pA, "typeof global.setPersistent", R"("function")"},
      {host_->GetService(), "global.y", R"("again")"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval(c.pRuntime, c.expr), c.result) << c.expr;
  // A new value keeps the flag; the deleted variable left the store.
  CJS_GlobalData* pStore = Module()->GetGlobalStore();
  ASSERT_NE(pStore, nullptr);
  ASSERT_NE(pStore->GetVariable("y"), nullptr);
  EXPECT_EQ(pStore->GetVariable("y")->persistent, 1);
  EXPECT_EQ(pStore->GetVariable("y")->value.text, "again");
  EXPECT_EQ(pStore->GetVariable("x"), nullptr);
}

TEST_F(GlobalsTest, PersistentVariablesSurviveARestart) {
  auto doc = std::make_unique<fvtest::CTestJSDocument>(host_.get(), u"/docs/a.pdf");
  EXPECT_EQ(Eval(doc->GetJSContext(),
                 "(global.a = 0.1, global.b = '\u00fc\u20ac', global.c = 16777217, global.d = 0.123456789,"
                 " global.e = true, global.f = null, global.g = {x: 1}, global.h = 'gone', global.plain = 1,"
                 " ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'].forEach(function (n) { global.setPersistent(n, true); }),"
                 " delete global.h, global[' x '] = 'spaced', global.x = 'plain', global.setPersistent(' x ', true),"
                 " 0)"),
            "0");
  // The run that changed them wrote the file; the object is named as not
  // kept.
  struct stat info = {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(Module()->GetConsoleText().Find(u"global.g is not kept"), -1) << Module()->GetConsoleText();
  // The header counts the seven records written, not the object.
  std::string plain = ReadFile(file_);
  const CFX_ByteString key = CJS_GlobalData::DefaultKey();
  CRYPT_ArcFourCryptBlock(reinterpret_cast<BYTE*>(plain.data()), plain.size(),
                          reinterpret_cast<const BYTE*>(key.c_str()), key.GetLength());
  ASSERT_GE(plain.size(), 12u);
  EXPECT_EQ(plain.substr(0, 8), std::string("FX\x03\x00\x07\x00\x00\x00", 8));
  // Only the temporary file's rename remains in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);

  doc.reset();
  Restart();
  fvtest::CTestJSDocument again(host_.get(), u"/docs/b.pdf");
  EXPECT_EQ(Eval(again.GetJSContext(),
                 "[global.a === 0.1, global.b === '\u00fc\u20ac', global.c === 16777217, global.d === 0.123456789,"
                 " global.e, global.f, global.g, global.h, global.plain, global[' x '], global.x]"),
            R"([true,true,true,true,true,null,null,null,null,"spaced",null])");
  // Still persistent after the restart.
  EXPECT_EQ(Module()->GetGlobalStore()->GetVariable("a")->persistent, 1);
}

TEST_F(GlobalsTest, TheStoreGoesWhenItsHoldersFallBelowZero) {
  CJS_Module* pModule = Module();
  ASSERT_EQ(pModule->GetGlobalStore(), nullptr);
  CJS_GlobalData* pStore = pModule->RetainGlobalStore();
  ASSERT_NE(pStore, nullptr);
  EXPECT_EQ(pModule->RetainGlobalStore(), pStore);
  CJS_GlobalValue flag;
  flag.type = CJS_GlobalValue::kBoolean;
  flag.boolean = true;
  pStore->SetVariable("kept", flag);
  pStore->SetVariablePersistent("kept", 1);
  // Two releases bring the count to zero: the store stays, unwritten.
  pModule->ReleaseGlobalStore();
  pModule->ReleaseGlobalStore();
  EXPECT_EQ(pModule->GetGlobalStore(), pStore);
  EXPECT_FALSE(std::filesystem::exists(file_));
  // The third takes it below zero: the store goes and writes its file.
  pModule->ReleaseGlobalStore();
  EXPECT_EQ(pModule->GetGlobalStore(), nullptr);
  CJS_GlobalData reread(CFX_WideString::FromUTF8(file_), CFX_ByteString());
  ASSERT_NE(reread.GetVariable("kept"), nullptr);
  EXPECT_TRUE(reread.GetVariable("kept")->value.boolean);
  // A later holder gets a new store, which reads that file.
  CJS_GlobalData* pAgain = pModule->RetainGlobalStore();
  ASSERT_NE(pAgain, nullptr);
  EXPECT_NE(pAgain->GetVariable("kept"), nullptr);
}

TEST_F(GlobalsTest, FileReadingRules) {
  // Version 1 numbers are unsigned 32-bit integers.
  WriteFile(file_, MakeFile(1, 2, Record("big", 0, std::string("\x00\x00\x00\x80", 4)) +
                                      Record("flag", 1, std::string("\x01\x00", 2))));
  {
    CJS_GlobalData store(CFX_WideString::FromUTF8(file_), CFX_ByteString());
    ASSERT_EQ(store.GetCount(), 2);
    EXPECT_EQ(store.GetElement(0)->value.number, 2147483648.0);
    EXPECT_TRUE(store.GetElement(1)->value.boolean);
  }
  // What the destructor wrote is version 3 and reads back the same.
  {
    CJS_GlobalData store(CFX_WideString::FromUTF8(file_), CFX_ByteString());
    EXPECT_EQ(store.GetVariable("big")->value.number, 2147483648.0);
  }
  // A changed byte of the magic or of the body length loads nothing; so
  // does another key.
  const std::string good = MakeFile(3, 1, Record("n", 4, ""));
  for (size_t at : {size_t{0}, size_t{9}}) {
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x01);
    CJS_GlobalData store{CFX_WideString(), CFX_ByteString()};
    store.Decode(CFX_ByteString(bad.data(), static_cast<FX_STRSIZE>(bad.size())));
    EXPECT_EQ(store.GetCount(), 0) << at;
  }
  {
    CJS_GlobalData store(CFX_WideString(), CFX_ByteString("another key"));
    store.Decode(CFX_ByteString(good.data(), static_cast<FX_STRSIZE>(good.size())));
    EXPECT_EQ(store.GetCount(), 0);
  }
  // A record that runs past the end ends the reading; those before it stay.
  {
    std::string text;
    Append<uint32_t>(text, 50);
    CJS_GlobalData store{CFX_WideString(), CFX_ByteString()};
    const std::string cut = MakeFile(3, 3, Record("ok", 4, "") + Record("s", 2, text + "ab") + Record("x", 0, "\x01"));
    store.Decode(CFX_ByteString(cut.data(), static_cast<FX_STRSIZE>(cut.size())));
    ASSERT_EQ(store.GetCount(), 1);
    EXPECT_EQ(store.GetElement(0)->name, "ok");
  }
}

TEST_F(GlobalsTest, StoreNamesSizesAndFailedWrites) {
  CJS_GlobalData store(CFX_WideString::FromUTF8(file_), CFX_ByteString());
  // An empty store writes a 12-byte file.
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadFile(file_).size(), 12u);
  // SetVariable takes the name as it is; the flag and deletion trim it.
  CJS_GlobalValue one;
  one.type = CJS_GlobalValue::kNumber;
  one.number = 1;
  store.SetVariable(" x ", one);
  EXPECT_EQ(store.FindVariable(" x "), 0);
  EXPECT_EQ(store.SetVariablePersistent(" x ", 1), 0);
  store.SetVariable("x", one);
  EXPECT_EQ(store.SetVariablePersistent(" x ", 1), 1);
  EXPECT_EQ(store.GetVariable(" x ")->persistent, 0);
  EXPECT_EQ(store.GetVariable("x")->persistent, 1);
  EXPECT_EQ(store.DeleteVariable("\t x\n"), 1);
  EXPECT_EQ(store.GetCount(), 1);
  EXPECT_EQ(store.DeleteVariable("  "), 0);

  // Three persistent 2000-byte texts: two fit the body, the third is named.
  CJS_GlobalValue text;
  text.type = CJS_GlobalValue::kString;
  text.text = CFX_ByteString(std::string(2000, 'z').c_str());
  for (const char* n : {"t1", "t2", "t3"}) {
    store.SetVariable(n, text);
    store.SetVariablePersistent(n, 1);
  }
  std::vector<CFX_ByteString> leftOut;
  ASSERT_TRUE(store.Save(&leftOut));
  EXPECT_EQ(leftOut, std::vector<CFX_ByteString>{"t3"});
  const std::string written = ReadFile(file_);
  EXPECT_LE(written.size(), 4100u);
  {
    CJS_GlobalData reread(CFX_WideString::FromUTF8(file_), CFX_ByteString());
    EXPECT_NE(reread.GetVariable("t2"), nullptr);
    EXPECT_EQ(reread.GetVariable("t3"), nullptr);
    EXPECT_EQ(reread.GetVariable(" x "), nullptr);  // never persistent
  }
  // A write that fails (the disk is full) leaves the old file whole and no
  // temporary file behind.
  ASSERT_TRUE(store.Save());
  const std::string before = ReadFile(file_);
  store.DeleteVariable("t1");
  rlimit saved = {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = saved;
  tiny.rlim_cur = 64;
  ::setrlimit(RLIMIT_FSIZE, &tiny);
  const bool bSaved = store.Save();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(bSaved);
  EXPECT_EQ(ReadFile(file_), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
  // So does a folder that cannot be written (unless the test runs as the
  // superuser, whom permissions do not stop).
  if (::geteuid() != 0) {
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadFile(file_), before);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
  }
}

TEST_F(GlobalsTest, KeyFromTheSettingsAndFullFileLines) {
  jstest::ScopedSettings settings;
  const std::string key(CJS_GlobalData::kKeyLength, '\x5a');
  host_->GetRegistryManager()->WriteBinary(u"JavaScript", CJS_GlobalData::kKeySetting,
                                           reinterpret_cast<const BYTE*>(key.data()), static_cast<int>(key.size()));
  WriteFile(file_, MakeFile(3, 1, Record("fromKey", 2, std::string("\x02\x00\x00\x00ok", 6)),
                            CFX_ByteString(key.data(), static_cast<FX_STRSIZE>(key.size()))));
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  EXPECT_EQ(Eval(doc.GetJSContext(), "global.fromKey"), R"("ok")");
  // Variables beyond the file's body stay for this run, with a line each.
  EXPECT_EQ(Eval(doc.GetJSContext(),
                 "(['t1', 't2', 't3'].forEach(function (n) { global[n] = new Array(2001).join('z');"
                 " global.setPersistent(n, true); }), 0)"),
            "0");
  EXPECT_NE(Module()->GetConsoleText().Find(u"global.t3 is not kept: the globals file is full"), -1);
  EXPECT_EQ(Eval(doc.GetJSContext(), "global.t3.length"), "2000");
}

}  // namespace
