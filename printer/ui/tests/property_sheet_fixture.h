/*
 * Attaches the library, opens the printer and runs the sheet's entry point against a real host, so
 * that tests work on live Qt widgets. SetUp fills the document header once, and each Open passes
 * it to the entry point with a fresh info block, which Close reuses for the destroy call. Controls
 * are found by page index and control id, and finding one activates its page. Results are read
 * back through the job's data exchange, the user's stored values or the output DEVMODE buffer.
 */
#pragma once

// The printer's document property sheet, hosted in the common property-sheet
// host as a printing application's Properties button hosts it, with the
// library attached in this process and scripted answers for its modal
// requests.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/ddi/printer_spooler.h"
#include "platform/ui/ComPropSheetHost.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/window_functions.h"
#include "printer/core/FXC_DEVMODE.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/settings_store.h"
#include "printer/ui/spoolix_ui_entry.h"

namespace printer_ui_test {

// A made-up handle. Attach and detach have to pass the same value.
inline HANDLE Instance() { return reinterpret_cast<HANDLE>(0x9191); }

// The values are passed to the host as page positions, so their order must match the order in
// which the sheet adds its pages.
enum PageIndex { kGeneral, kLayout, kFonts, kDocInfo, kWatermark, kHeadFoot, kSecurity, kAbout };

// The document property sheet of the printer, hosted as a printing
// application's Properties button hosts it.
class PropertySheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed first, so that a modal request made during attach or while the sheet opens is
    // already answered by the script.
    platform::SetModalService(&m_Modal);
    ASSERT_TRUE(FXC_DllMain(Instance(), DLL_PROCESS_ATTACH, nullptr));
    ASSERT_TRUE(platform::spooler::OpenPrinterW(u"Quillon Printer", &m_hPrinter));
    // Filled with a pattern other than zero, so bytes that were never written do not look like
    // cleared ones. The size must agree with cbOut below.
    m_DevMode.assign(740, 0xEE);
    m_Header.cbSize = sizeof(m_Header);
    m_Header.hPrinter = m_hPrinter;
    m_Header.pszPrinterName = m_Name.data();
    m_Header.pdmOut = reinterpret_cast<DEVMODEW*>(m_DevMode.data());
    m_Header.cbOut = 740;
    m_Header.fMode = DM_OUT_BUFFER | DM_IN_PROMPT;
    Open();
  }
  void TearDown() override {
    // The sheet is closed while the printer and the library are still there. The modal service is
    // removed last, before m_Modal itself goes away.
    Close();
    platform::spooler::ClosePrinter(m_hPrinter);
    FXC_DllMain(Instance(), DLL_PROCESS_DETACH, nullptr);
    platform::SetModalService(nullptr);
  }

  void Open() {
    m_pHost = std::make_unique<platform::ComPropSheetHost>(CFX_WideString(u"Preferences"));
    m_Info = {};
    m_Info.cbSize = sizeof(m_Info);
    m_Info.Reason = PROPSHEETUI_REASON_INIT;
    m_Info.hComPropSheet = m_pHost->GetComPropSheet();
    m_Info.pfnComPropSheet = &platform::ComPropSheetHost::ComPropSheetCallback;
    m_Info.lParamInit = reinterpret_cast<LPARAM>(&m_Header);
    ASSERT_EQ(FXC_DrvDocumentPropertySheets(&m_Info, 0), 1);
    m_pHost->Start();
  }
  void Close() {
    // Makes a second call harmless, and lets TearDown run when no host was created.
    if (!m_pHost) return;
    // The pages go before the entry point is told to clean up, and the host goes last because
    // m_Info still holds its handle.
    m_pHost->DestroyPages();
    m_Info.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(FXC_DrvDocumentPropertySheets(&m_Info, 0), 1);
    m_pHost.reset();
  }
  void Reopen() {
    Close();
    Open();
  }

  HWND Page(PageIndex index) {
    m_pHost->SetActivePage(index);
    return m_pHost->GetPageWindow(index);
  }
  template <typename W>
  W* Item(PageIndex index, int id) {
    return qobject_cast<W*>(platform::WidgetFromWindow(platform::GetDlgItem(Page(index), id)));
  }
  void Click(PageIndex index, int id) { Item<QAbstractButton>(index, id)->click(); }
  void Choose(QComboBox* combo, int row) {
    combo->setCurrentIndex(row);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is raised by
    // hand.
    emit combo->activated(row);
  }
  void Type(QLineEdit* edit, const char* text) {
    edit->clear();
    // Real key events pass through the field's input checks one character at a time, which setText
    // does not do.
    QTest::keyClicks(edit, text);
  }
  void LeaveField(QWidget* edit) {
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit, &out);
  }

  const FXC_DEVMODE& DevMode() { return *reinterpret_cast<FXC_DEVMODE*>(m_DevMode.data()); }
  IFXC_DataExchange* Job() { return GetCoreModule()->GetDataExchange(); }
  int JobInt(const FX_WCHAR* section, const FX_WCHAR* key) {
    // A missing key reads as -1, so it cannot be mistaken for a stored 0.
    int value = -1;
    Job()->ReadInt(section, key, &value, -1);
    return value;
  }
  std::u16string JobText(const FX_WCHAR* section, const FX_WCHAR* key) {
    FX_WCHAR text[300] = {};
    Job()->ReadString(section, key, text, u"", 300);
    return text;
  }
  DWORD UserDword(const FX_WCHAR* name) { return ReadUserDword(name, 12345); }

  platform::ScriptedModalService m_Modal;
  HANDLE m_hPrinter = nullptr;
  std::u16string m_Name = u"Quillon Printer";
  std::vector<BYTE> m_DevMode;
  DOCUMENTPROPERTYHEADER m_Header = {};
  PROPSHEETUI_INFO m_Info = {};
  std::unique_ptr<platform::ComPropSheetHost> m_pHost;
};

}  // namespace printer_ui_test
