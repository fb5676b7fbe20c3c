/*
 * Reads the finished PDF back, lets the plug-ins change it, and replaces it with a newly written
 * file, with security set on the writer when the settings ask for it. Parsing, plug-in steps,
 * security and writing follow in that order, and a failure at one step ends the pass. The same
 * failure has two outcomes: it fails a job that asked for encryption and merely stops the pass for
 * others.
 */
#include "printer/driver/post_processing.h"

#include <memory>
#include <string>

#include "engine/core/IFX_StreamWrite.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_StandardCryptoHandler.h"
#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"
#include "printer/core/CFXC_SecurityModule.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/IFXC_PluginModule.h"
#include "printer/core/security_settings.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/CFXC_OutputFile.h"
#include "printer/driver/security_pass.h"

namespace {

// The writer's bytes into the output's temporary file.
class OutputFileStream : public IFX_StreamWrite {
 public:
  explicit OutputFileStream(CFXC_OutputFile* file) : m_pFile(file) {}
  // Passes a failed write on to the writer, so that it can stop instead of running to the end.
  BOOL WriteBlock(const void* data, size_t size) override {
    m_pFile->Write(data, size);
    return m_pFile->HasFailed() ? FALSE : TRUE;
  }

 private:
  CFXC_OutputFile* m_pFile;
};

CFX_WideString Widen(const std::string& text) {
  return CFX_WideString(std::u16string_view(platform::Utf8ToUtf16(text)));
}

}  // namespace

// The module's IsEnabled gives the encryption type and not just yes or no; other values, or no
// module, count as no encryption.
int FXC_GetRequestedEncryption() {
  CFXC_SecurityModule* security = FXC_FindSecurityModule();
  const int type = security ? security->IsEnabled() : 0;
  return type == FXC_ENCRYPT_PASSWORD || type == FXC_ENCRYPT_CERTIFICATE ? type : 0;
}

FXC_POST_OUTCOME FXC_RunPluginSteps(CFXC_JobContext* job) {
  FXC_POST_OUTCOME outcome;
  IFXC_CoreModule* core = GetCoreModule();
  if (!core) {
    outcome.result = FXC_POST_STOPPED;
    return outcome;
  }
  BOOL anyEnabled = FALSE;
  // Stops at the first plug-in that is switched on; the loop further down starts again from the
  // first position.
  for (int position = core->GetFirstPluginPosition(); position && !anyEnabled;) {
    IFXC_PluginModule* plugin = core->GetNextPlugin(position);
    if (plugin && plugin->IsEnabled()) anyEnabled = TRUE;
  }
  // Asked-for encryption that cannot be applied fails the job; a pass of
  // other steps that cannot run leaves the file as it is.
  const BOOL secure = job->m_nEncryptType != 0 || FXC_GetRequestedEncryption() != 0;
  // With nothing to do the outcome is still FXC_POST_DONE, and the file is not even opened.
  if (!anyEnabled && !secure) return outcome;

  IFXC_DataExchange* settings = core->GetDataExchange();
  const std::string path =
      platform::ToPosixPath(platform::Utf16ToUtf8(job->GetOutputPath().AsStringView()));
  // The exit for failures from here on. For a job that asked for encryption it also clears the
  // stored secrets, which would otherwise stay when the pass ends before they are read. `settings`
  // may be null here; the clearing function checks for that.
  auto stop = [&](const std::string& why) {
    if (secure) {
      FXC_ClearSecuritySettings(settings);
      outcome.result = FXC_POST_FAILED;
      outcome.reason = Widen("The PDF file \"" + path + "\" could not be encrypted as the job "
                             "settings ask: " + why + ". No file was written.");
    } else {
      outcome.result = FXC_POST_STOPPED;
    }
    return outcome;
  };

  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != 0 || !parser.GetDocument())
    return stop("the written file cannot be read back");
  CPDF_Document* doc = parser.GetDocument();
  // Every plug-in is called, switched on or not, so each has to decide for itself whether to act.
  for (int position = core->GetFirstPluginPosition(); position;) {
    if (IFXC_PluginModule* plugin = core->GetNextPlugin(position))
      plugin->ProcessDocument(doc, 1, 0);
  }
  CPDF_Creator creator(doc);
  if (!settings || !settings->FileExists()) return stop("the job settings file is missing");

  FXC_SECURITY_REQUEST request;
  std::string why;
  // Reading also clears the request from the settings, so it can be done once only; `secure` was
  // worked out earlier for that reason.
  if (!FXC_ReadSecurityRequest(settings, &request, &why)) return stop(why);
  // Owns the handler that the writer is given as a plain pointer, so it must live until
  // creator.Create has returned.
  std::unique_ptr<CPDF_StandardCryptoHandler> handler;
  if (!FXC_SetWriterSecurity(doc, &creator, request, &handler, &why)) return stop(why);

  // Written to a new file beside the output, which replaces it only when
  // complete.
  CFXC_OutputFile file;
  if (!file.Create(path)) return stop("the file cannot be replaced: " + file.GetError());
  OutputFileStream stream(&file);
  if (!creator.Create(&stream, 0)) {
    // Gives up the new file; the output at `path` has not been replaced at this point.
    file.Abandon();
    return stop(std::string("the file cannot be written: ") + creator.GetLastError().c_str());
  }
  if (!file.Commit()) return stop("the file cannot be written: " + file.GetError());
  return outcome;
}
