#include "moxcommands/Login.h"

#include <json/json.h>

#include <boost/any.hpp>
#include <memory>
#include <new>

#include "journal/Answers.h"
#include "keel/web/AppWebServiceMgr.h"
#include "wrench/ExceptionText.h"
#include "wrench/TextConvert.h"
#include "journal/Journal.h"

namespace MOXCOMMANDS::LOGIN {
namespace {

const wchar_t kStartUp[] = L"MOXCOMMANDS::LOGIN::CStartUpEve";
const wchar_t kReStart[] = L"MOXCOMMANDS::LOGIN::CReStartUp";

void Record(const wchar_t *cls, const std::wstring &op, std::vector<std::wstring> args = {}) {
  ::KVOUTSIDE::CJournal::Instance().Record(cls, L"", op, std::move(args));
}

// The user and server of a login text; both empty when the text is empty
// or no JSON object, and either when its field is no string. Memory that
// runs out while the text is read throws std::bad_alloc: a text that was
// given is never taken for an empty one.
void ReadLogin(const std::string &text, std::wstring &user, std::wstring &server) {
  if (text.empty()) return;
  try {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value login;
    std::string errors;
    // Read from the text itself: a stream would keep a failed read to itself.
    if (!reader->parse(text.data(), text.data() + text.size(), &login, &errors) || !login.isObject()) return;
    const Json::Value &read = login;  // looks up without adding members
    const Json::Value &userName = read["UserName"];
    const Json::Value &servAddr = read["ServAddr"];
    if (userName.isString()) user = WRENCH::UTF8ToUnicode(userName.asString());
    if (servAddr.isString()) server = WRENCH::UTF8ToUnicode(servAddr.asString());
  } catch (const Json::Exception &e) {
    if (WRENCH::IsJsonOutOfMemory(e)) throw std::bad_alloc();
    throw;
  }
}

}  // namespace

bool CReStartUp::m_bEnableStart = true;

CStartUpEve::CStartUpEve() {
  ::KVOUTSIDE::FailCreateIfAnswered(kStartUp);
  Record(kStartUp, L"create");
}
CStartUpEve::~CStartUpEve() {}
void CStartUpEve::EnabeMultiInstance(bool enable) {
  Record(kStartUp, L"EnabeMultiInstance", {::KVOUTSIDE::JournalArg(enable)});
}
void CStartUpEve::SetMutexName(const std::wstring &name) { Record(kStartUp, L"SetMutexName", {name}); }
void CStartUpEve::SetSynEventName(const std::wstring &name) { Record(kStartUp, L"SetSynEventName", {name}); }
void CStartUpEve::SetSynFileName(const std::wstring &name) { Record(kStartUp, L"SetSynFileName", {name}); }
void CStartUpEve::StartFromShell(bool fromShell) {
  Record(kStartUp, L"StartFromShell", {::KVOUTSIDE::JournalArg(fromShell)});
}
bool CStartUpEve::IsChangeingUser() {
  return ::KVOUTSIDE::CAnswers::Instance().Bool(kStartUp, L"IsChangeingUser", false);
}

CReStartUp::CReStartUp(KEEL::FRAME::IKeelData *data) : data_(data) {
  ::KVOUTSIDE::FailCreateIfAnswered(kReStart);
  Record(kReStart, L"create", {::KVOUTSIDE::JournalPtr(data)});
}
void CReStartUp::StartUp() { Record(kReStart, L"StartUp", {::KVOUTSIDE::JournalArg(m_bEnableStart)}); }

CLoginMoxCmd::CLoginMoxCmd() : CCmdObject(KEEL::CMD::CMD_GROUP_PUSH) {}

std::wstring CLoginMoxCmd::GetName() { return L"APP_LOGINMOX_CMD"; }

bool CLoginMoxCmd::Executing() {
  std::wstring user, server;
  if (const auto *given = boost::any_cast<std::string>(&GetParam())) ReadLogin(*given, user, server);
  ::KVOUTSIDE::CJournal::Instance().Record(L"MOXCOMMANDS::LOGIN::CLoginMoxCmd", GetName(), L"Execute",
                                           {user, server});
  if (!server.empty()) {
    if (auto *host = KEEL::FRAME::GetManagerAs<KEEL::WEB::CAppWebServiceMgr>(GetKeelData(), L"AppWebServiceMgr"))
      host->Session().SetDefaultServAddr(server);
  }
  const long long fault = ::KVOUTSIDE::CAnswers::Instance().Int(GetName(), L"Fault", 0);
  if (fault != 0) {
    SetFault(int(fault), L"登录失败");
    return false;
  }
  return true;
}

}  // namespace MOXCOMMANDS::LOGIN
