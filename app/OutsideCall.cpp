#include "OutsideCall.h"

#include <atomic>
#include <exception>

#include "wrench/ExceptionText.h"
#include "wrench/LogMsg.h"
#include "wrench/TextConvert.h"

namespace {

std::atomic<bool> g_ranOut{false};

}  // namespace

void RunOwnCode(const std::function<void()> &call) {
  if (g_ranOut) throw OwnOutOfMemory();
  try {
    call();
  } catch (const OwnOutOfMemory &) {
    g_ranOut = true;
    throw;
  } catch (const std::bad_alloc &) {
    g_ranOut = true;
    throw OwnOutOfMemory();
  }
}

bool OwnMemoryRanOut() { return g_ranOut; }

void OwnOutOfMemoryTaken() { g_ranOut = false; }

bool CallOutside(const std::function<void()> &call, std::wstring &why) {
  try {
    call();
    return true;
  } catch (const OwnOutOfMemory &) {
    throw;
  } catch (const std::exception &e) {
    why = WRENCH::UTF8ToUnicode(WRENCH::ExceptionText(e));
  } catch (...) {
    why = L"an unknown exception";
  }
  return false;
}

bool TryOutsideStep(const std::wstring &step, const std::function<void()> &call) {
  std::wstring why;
  if (CallOutside(call, why)) return true;
  WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, (step + L" was skipped: " + why).c_str());
  return false;
}
