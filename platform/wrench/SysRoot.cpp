/*
 * Gives the log's installation root as wide text ending in '/', and keeps in a process-wide flag
 * whether crash reporting was started.
 */
#include "wrench/SysRoot.h"

#include <atomic>

#include "wrench/LogMsg.h"
#include "wrench/TextConvert.h"

namespace WRENCH {
namespace {

std::atomic<bool> g_crashReport{false};

}  // namespace

std::wstring GetSysRoot() {
  std::wstring root = PathToWide(CLogMsg::GetInstallRoot());
  // An empty root becomes "/".
  if (root.empty() || root.back() != L'/') root += L'/';
  return root;
}

void StartCrashReport() {
  g_crashReport = true;
  CLogMsg::LogMsg(LV_INFO, L"crash report started");
}

bool IsCrashReportStarted() { return g_crashReport; }

}  // namespace WRENCH
