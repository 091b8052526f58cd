/*
 * Builds the framework's core data once and stocks it. The web-service host, the variable
 * configuration manager and the command manager are added in that order, ahead of the program's
 * own managers, then ribbon ids and commands are loaded. InitInstance and ExitInstance only
 * forward to the core data. The log and language paths are process-wide strings guarded by one
 * mutex, so their setters and getters may be called from any thread.
 */
#include "keel/frame/KeelFramework.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "keel/cmd/CmdMgr.h"
#include "keel/config/VarConfigMgr.h"
#include "keel/web/AppWebServiceMgr.h"
#include "ui/UiThread.h"
#include "wrench/LogMsg.h"
#include "wrench/SysRoot.h"
#include "wrench/TextConvert.h"

namespace KEEL::FRAME {
namespace {

std::mutex g_pathsMutex;
std::wstring g_logProperties, g_logFile, g_languageRes;

void Log(WRENCH::loglv level, const std::wstring &text) { WRENCH::CLogMsg::LogMsg(level, text.c_str()); }

// The library is KV_WEBSERVICE_LIBRARY when that is set and not empty; else libKvWebService.so in
// the system root, if it is there; else the bare name, which the dynamic loader searches for. A
// filesystem error counts as not there, without throwing.
std::string WebServiceLibrary() {
  const char *env = std::getenv("KV_WEBSERVICE_LIBRARY");
  if (env && *env) return env;
  std::string inRoot = WRENCH::WideToPath(WRENCH::GetSysRoot()) + "libKvWebService.so";
  std::error_code error;
  if (std::filesystem::exists(inRoot, error)) return inRoot;
  return "libKvWebService.so";
}

}  // namespace

CKeelFramework::CKeelFramework() {}

// The framework owns the core data, and deleting it deletes every manager it holds.
CKeelFramework::~CKeelFramework() { delete data_; }

IKeelData *CKeelFramework::GetCoreData() { return data_; }

bool CKeelFramework::InitInstance() {
  KVUI::AssertUiThread("CKeelFramework::InitInstance");
  return data_ && data_->InitInstance();
}

int CKeelFramework::ExitInstance() {
  KVUI::AssertUiThread("CKeelFramework::ExitInstance");
  return data_ ? data_->ExitInstance() : 0;
}

int CKeelFramework::Run() { return 0; }

void CKeelFramework::InitLoginInstance(const std::wstring &resFile) {
  KVUI::AssertUiThread("CKeelFramework::InitLoginInstance");
  // Once core data exists, a second call does nothing. A failed CreateCoreData leaves data_ null,
  // so a later call tries again.
  if (data_) return;
  resFile_ = resFile;
  data_ = CreateCoreData();
  if (!data_) {
    Log(WRENCH::LV_ERROR, L"the program made no core data");
    return;
  }

  auto *host = new KEEL::WEB::CAppWebServiceMgr();
  KEEL::WEB::WebHostConfig config;
  config.library = WebServiceLibrary();
  // Completions and web errors reach the program on its user-interface
  // thread, after the call that started the request has returned.
  config.dispatcher = KVUI::UiDispatcher();
  std::string error;
  // A host that fails to load is still added, so a manager of that name exists; only the error is
  // logged.
  if (!host->Load(config, error)) Log(WRENCH::LV_ERROR, WRENCH::UTF8ToUnicode(error));
  data_->AddManager(host);
  data_->AddManager(new KEEL::CONFIG::CVarConfigMgr());
  // The command manager gets data_ so its commands can find the other managers.
  auto *commands = new KEEL::CMD::CCmdMgr(data_);
  data_->AddManager(commands);

  // The program's managers come after the three built-in ones; AddManager refuses one that has a
  // built-in's name.
  if (auto *keelData = dynamic_cast<CKeelData *>(data_)) keelData->TakeMgrs();

  // A file that cannot be read is reported by its reader; a missing one
  // binds no ids.
  commands->LoadCmdIds(WRENCH::GetSysRoot() + L"config/system/CmdIds.xml");
  // The string was already used for the host's load error, so it is cleared before LoadCommands
  // fills it.
  error.clear();
  if (!commands->LoadCommands(error)) Log(WRENCH::LV_ERROR, WRENCH::UTF8ToUnicode(error));
}

void CKeelFramework::SetLogSysProperties(const std::wstring &path) {
  std::lock_guard<std::mutex> lock(g_pathsMutex);
  g_logProperties = path;
}

void CKeelFramework::SetLogSysLogFile(const std::wstring &path) {
  std::lock_guard<std::mutex> lock(g_pathsMutex);
  g_logFile = path;
}

void CKeelFramework::SetLanguageRes(const std::wstring &path) {
  std::lock_guard<std::mutex> lock(g_pathsMutex);
  g_languageRes = path;
}

std::wstring CKeelFramework::GetLogSysProperties() {
  std::lock_guard<std::mutex> lock(g_pathsMutex);
  return g_logProperties;
}

std::wstring CKeelFramework::GetLogSysLogFile() {
  std::lock_guard<std::mutex> lock(g_pathsMutex);
  return g_logFile;
}

std::wstring CKeelFramework::GetLanguageRes() {
  std::lock_guard<std::mutex> lock(g_pathsMutex);
  return g_languageRes;
}

}  // namespace KEEL::FRAME
