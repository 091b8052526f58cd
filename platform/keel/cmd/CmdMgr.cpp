/*
 * Implements the command manager. Commands come in through AddCommand, one at a time or from the
 * process's GetCommands export, and are found by a linear scan of their names. Each is run,
 * stopped or fed view input inside the CommandCode wrapper, which turns a command's throw into
 * text but lets OwnOutOfMemory through. RunCommand and StopCommand share three members: current_
 * marks the push-pull command that holds input, executing_ refuses a command's re-entry while its
 * Execute runs, and lastFault_ keeps the outcome of the outermost run. Ribbon ids map to names in
 * ids_, and the name is looked up only when the id is used, so ids may be bound before or after
 * the commands load.
 */
#include "keel/cmd/CmdMgr.h"

#include <dlfcn.h>

#include <pugixml.hpp>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>

#include "keel/cmd/RibbonIds.h"
#include "ui/UiThread.h"
#include "wrench/ConfigFile.h"
#include "wrench/ExceptionText.h"
#include "wrench/LogMsg.h"
#include "wrench/OwnOutOfMemory.h"
#include "wrench/TextConvert.h"

namespace KEEL::CMD {
namespace {

using GetCommandsFn = void (*)(std::vector<ICmdObject *> &);

void LogWarn(const std::wstring &text) { WRENCH::CLogMsg::LogMsg(WRENCH::LV_WARN, text.c_str()); }

std::wstring What(const std::exception &e) { return WRENCH::UTF8ToUnicode(WRENCH::ExceptionText(e)); }

// Runs a command's code: true when it returned; false when it threw, with
// `why` the exception's text ("" for a throw that is no std::exception).
// Memory that ran out in the program's own code meanwhile is no fault of
// the command: OwnOutOfMemory goes on.
template <class Fn>
bool CommandCode(Fn fn, std::wstring &why) {
  try {
    fn();
    return true;
  } catch (const OwnOutOfMemory &) {
    // This handler must stay above the std::exception one, or an OwnOutOfMemory derived from
    // std::exception would be swallowed as the command's own fault.
    throw;
  } catch (const std::exception &e) {
    why = What(e);
  } catch (...) {
    // A throw that is no std::exception leaves `why` empty; RunCommand turns that into "unknown
    // exception", and Because adds nothing.
    why.clear();
  }
  return false;
}

// ": WHY" after a failure's words, or nothing when the throw had no text.
std::wstring Because(const std::wstring &why) { return why.empty() ? std::wstring() : L": " + why; }

}  // namespace

// data_ is never deleted here; AddCommand hands it to every command through SetKeelData.
CCmdMgr::CCmdMgr(KEEL::FRAME::IKeelData *data) : CMgrObject(L"AppCommandMgr"), data_(data) {}

CCmdMgr::~CCmdMgr() {
  // The view connections are cut first, so no input signal can reach a command while the commands
  // are being deleted.
  viewConnections_.clear();
  for (auto it = commands_.rbegin(); it != commands_.rend(); ++it) {
    try {
      (*it)->Release();
    } catch (const OwnOutOfMemory &) {
      // No fault of the command: the program, which keeps it, ends for it.
    } catch (const std::exception &e) {
      // Logged when there is memory for the entry (a destructor must not
      // throw).
      try {
        LogWarn(L"command release failed: " + What(e));
      } catch (const std::bad_alloc &) {
      }
    }
    delete *it;
  }
}

// Only commands derived from CCmdObject carry a status; for any other ICmdObject this does
// nothing.
void CCmdMgr::SetStatus(ICmdObject *command, int status) {
  if (auto *base = dynamic_cast<CCmdObject *>(command)) base->SetStatus(status);
}

// AddCommand refuses a second command of the same name, so the first match is the only one.
ICmdObject *CCmdMgr::Find(const std::wstring &name) {
  for (ICmdObject *c : commands_)
    if (c->GetName() == name) return c;
  return nullptr;
}

ICmdObject *CCmdMgr::GetCommand(const std::wstring &name) {
  KVUI::AssertUiThread("CCmdMgr::GetCommand");
  return Find(name);
}

bool CCmdMgr::QueryCmdId(UINT id) {
  KVUI::AssertUiThread("CCmdMgr::QueryCmdId");
  auto it = ids_.find(id);
  // True only when the id is bound and its name still names a held command; an id bound to an
  // unknown name answers false.
  return it != ids_.end() && Find(it->second);
}

std::wstring CCmdMgr::GetCmdName(UINT id) {
  KVUI::AssertUiThread("CCmdMgr::GetCmdName");
  auto it = ids_.find(id);
  return it == ids_.end() ? std::wstring() : it->second;
}

void CCmdMgr::Fault(int code, const std::wstring &text) {
  lastFault_.nCode = code;
  lastFault_.strText = text;
}

bool CCmdMgr::RunCommand(const std::wstring &name, boost::any &param) {
  KVUI::AssertUiThread("CCmdMgr::RunCommand");
  // Cleared first, so an early not-found or busy return leaves only its own fault.
  lastFault_ = CmdFault();
  ICmdObject *command = Find(name);
  if (!command) {
    Fault(CMD_FAULT_NOT_FOUND, L"命令不存在: " + name);
    return false;
  }
  // A command whose Execute runs itself again by name finds itself here and gets CMD_FAULT_BUSY,
  // and current_ is not touched.
  if (executing_.count(command)) {
    Fault(CMD_FAULT_BUSY, L"命令正在执行: " + name);
    return false;
  }
  const bool pushPull = command->GetGroup() == CMD_GROUP_PUSHPULL;
  if (pushPull) {
    // Whatever is current is stopped first, even this same command when it is current but not
    // executing; StopCommand clears current_ before this line sets it.
    if (current_) StopCommand(std::wstring());
    current_ = command;
  }
  bool ok = false;
  std::wstring thrown;
  bool threw = false;
  CmdFault fault;
  // Marked before any command code runs, so a nested run of the same command is refused.
  executing_.insert(command);
  SetStatus(command, CMD_STATUS_EXECUTING);
  try {
    threw = !CommandCode(
        [&] {
          command->SetParam(param);
          ok = command->Execute();
        },
        thrown);
    if (threw && thrown.empty()) thrown = L"unknown exception";
    // Erased right after Execute, so GetFault and later runs are not blocked.
    executing_.erase(command);
    std::wstring ignored;
    // GetFault is read only after an Execute that returned; a throw from it counts as the
    // command's exception.
    if (!threw && !CommandCode([&] { fault = command->GetFault(); }, ignored)) {
      threw = true;
      thrown = L"GetFault threw";
    }
  } catch (const OwnOutOfMemory &) {
    // The program ends for want of memory; the command is left as after a
    // fault.
    executing_.erase(command);
    if (current_ == command) current_ = nullptr;
    SetStatus(command, pushPull ? CMD_STATUS_STOPPED : CMD_STATUS_IDLE);
    throw;
  }
  if (threw) {
    ok = false;
    // Example: command "Zoom" throws std::runtime_error("bad"); the fault is CMD_FAULT_EXCEPTION,
    // its text is the fixed prefix, "Zoom", ": " and "bad", and it is logged.
    fault = CmdFault{CMD_FAULT_EXCEPTION, L"命令异常: " + name + L": " + thrown};
    LogWarn(fault.strText);
  } else if (fault.nCode == 0 && !ok) {
    fault = CmdFault{CMD_FAULT_FAILED, L"命令执行失败: " + name};
  }
  const bool failed = fault.nCode != 0;

  // This holds only for a push-pull command that nothing stopped or replaced during Execute; it
  // stays current and RUNNING. Every other outcome leaves current_ without it and rests it as
  // STOPPED or IDLE, by its group.
  if (current_ == command && !failed) {
    SetStatus(command, CMD_STATUS_RUNNING);
  } else {
    if (current_ == command) current_ = nullptr;
    SetStatus(command, pushPull ? CMD_STATUS_STOPPED : CMD_STATUS_IDLE);
  }
  // Runs nested inside this one set their faults earlier; this run's is
  // the last word.
  lastFault_ = fault;
  return !failed;
}

bool CCmdMgr::RunCommandById(UINT id, boost::any &param) {
  KVUI::AssertUiThread("CCmdMgr::RunCommandById");
  auto it = ids_.find(id);
  if (it == ids_.end()) {
    // Sets lastFault_ itself, since RunCommand, which would reset it, is never reached.
    lastFault_ = CmdFault{CMD_FAULT_NOT_FOUND, L"命令标识不存在: " + std::to_wstring(id)};
    return false;
  }
  return RunCommand(it->second, param);
}

bool CCmdMgr::StopCommand(const std::wstring &name) {
  KVUI::AssertUiThread("CCmdMgr::StopCommand");
  // An empty name stops current_; with nothing current, the result is false.
  ICmdObject *command = name.empty() ? current_ : Find(name);
  if (!command) return false;
  // Cleared before PreStop and Stop run, so code they call does not find this command still
  // current.
  if (current_ == command) current_ = nullptr;
  const int stopped = command->GetGroup() == CMD_GROUP_PUSHPULL ? CMD_STATUS_STOPPED : CMD_STATUS_IDLE;
  std::wstring why;
  bool returned;
  try {
    returned = CommandCode(
        [&] {
          // Stop runs only when PreStop agrees. Either way the status becomes stopped and true is
          // returned; a throw is only logged.
          if (command->PreStop()) command->Stop();
        },
        why);
  } catch (const OwnOutOfMemory &) {
    SetStatus(command, stopped);
    throw;
  }
  if (!returned) LogWarn(L"stopping " + command->GetName() + L" failed" + Because(why));
  SetStatus(command, stopped);
  return true;
}

CmdFault CCmdMgr::GetLastFault() {
  KVUI::AssertUiThread("CCmdMgr::GetLastFault");
  return lastFault_;
}

void CCmdMgr::ReleaseObject() {
  KVUI::AssertUiThread("CCmdMgr::ReleaseObject");
  if (current_) StopCommand(std::wstring());
  viewConnections_.clear();
  view_ = nullptr;
}

// Order: current_, then the command named resting_, then the first idle-group command in load
// order, else null. It is worked out again for each input event, so a resting command loaded later
// is found.
ICmdObject *CCmdMgr::InputTarget() {
  if (current_) return current_;
  if (ICmdObject *resting = Find(resting_)) return resting;
  for (ICmdObject *c : commands_)
    if (c->GetGroup() == CMD_GROUP_IDLE) return c;
  return nullptr;
}

template <class Fn>
void CCmdMgr::Route(const char *what, Fn fn) {
  KVUI::AssertUiThread(what);
  ICmdObject *target = InputTarget();
  if (!target) return;
  std::wstring why;
  // A target's throw is logged here and goes no further into the view's signal.
  if (!CommandCode([&] { fn(target); }, why))
    LogWarn(L"view input to " + target->GetName() + L" failed" + Because(why));
}

void CCmdMgr::SetViewMgr(KEEL::MFC::IMFCViewMgr *view) {
  KVUI::AssertUiThread("CCmdMgr::SetViewMgr");
  // The members are scoped_connections, so clearing them disconnects the old view before the new
  // one is hooked up.
  viewConnections_.clear();
  view_ = view;
  if (!view) return;
  using View = KEEL::MFC::IMFCViewMgr;
  using MouseOp = void (ICmdObject::*)(UINT, CPoint);
  static const std::pair<View::MsgType, MouseOp> kMouse[] = {
      {View::LBUTTONDOWN, &ICmdObject::OnLButtonDown},     {View::LBUTTONUP, &ICmdObject::OnLButtonUp},
      {View::LBUTTONDBLCLK, &ICmdObject::OnLButtonDblClk}, {View::RBUTTONDOWN, &ICmdObject::OnRButtonDown},
      {View::RBUTTONUP, &ICmdObject::OnRButtonUp},         {View::RBUTTONDBLCLK, &ICmdObject::OnRButtonDblClk},
      {View::MBUTTONDOWN, &ICmdObject::OnMButtonDown},     {View::MBUTTONUP, &ICmdObject::OnMButtonUp},
      {View::MBUTTONDBLCLK, &ICmdObject::OnMButtonDblClk}, {View::MOUSEMOVE, &ICmdObject::OnMouseMove},
  };
  for (const auto &entry : kMouse) {
    MouseOp op = entry.second;
    // `op` is captured by value for each table entry, and the connections die with the manager, so
    // `this` stays valid while they can fire.
    viewConnections_.emplace_back(view->ConnectMouseMsg(entry.first, [this, op](UINT flags, CPoint point) {
      Route("CCmdMgr mouse input", [&](ICmdObject *c) { (c->*op)(flags, point); });
    }));
  }
  viewConnections_.emplace_back(view->ConnectKeyMsg(View::KEYDOWN, [this](UINT key, UINT repeat, UINT flags) {
    Route("CCmdMgr key input", [&](ICmdObject *c) { c->OnKeyDown(key, repeat, flags); });
  }));
  viewConnections_.emplace_back(view->ConnectKeyMsg(View::KEYUP, [this](UINT key, UINT repeat, UINT flags) {
    Route("CCmdMgr key input", [&](ICmdObject *c) { c->OnKeyUp(key, repeat, flags); });
  }));
  viewConnections_.emplace_back(view->ConnectMouseMsgWheel([this](UINT flags, short delta, CPoint point) {
    // Stays 0 when no command takes the input or the handler threw, so the wheel event reads as
    // unhandled.
    int handled = 0;
    Route("CCmdMgr wheel input", [&](ICmdObject *c) { handled = c->OnMouseWheel(flags, delta, point); });
    return handled;
  }));
  viewConnections_.emplace_back(view->ConnectPreTranslateMessage([this](MSG *msg) {
    // Likewise 0, "not eaten", when there is no target or the handler threw.
    int eaten = 0;
    Route("CCmdMgr message", [&](ICmdObject *c) { eaten = c->PreTranslateMessage(msg); });
    return eaten;
  }));
}

bool CCmdMgr::LoadCommands(std::string &error) {
  KVUI::AssertUiThread("CCmdMgr::LoadCommands");
  // Looked up across the whole process with RTLD_DEFAULT, so the symbol must be visible in the
  // executable or an already loaded library.
  auto getCommands = reinterpret_cast<GetCommandsFn>(dlsym(RTLD_DEFAULT, "GetCommands"));
  if (!getCommands) {
    error = "the program exports no GetCommands";
    return false;
  }
  std::vector<ICmdObject *> commands;
  try {
    getCommands(commands);
  } catch (const std::bad_alloc &) {
    // A table cut short for want of memory is no table to start with.
    for (ICmdObject *c : commands) delete c;
    throw;
  } catch (const std::exception &e) {
    // Other throws record the error and fall through: the commands pushed so far are still added,
    // and the result is false.
    error = "GetCommands failed: " + WRENCH::ExceptionText(e);
  } catch (...) {
    error = "GetCommands failed";
  }
  // What was handed over before another throw is still ours.
  for (size_t i = 0; i < commands.size(); ++i) {
    try {
      // From this call on, AddCommand owns the pointer; if it throws, only the commands not yet
      // handed over are deleted here.
      AddCommand(commands[i]);
    } catch (...) {
      for (size_t left = i + 1; left < commands.size(); ++left) delete commands[left];
      throw;
    }
  }
  // A command that AddCommand refuses, for example a duplicate name, does not make this false.
  return error.empty();
}

bool CCmdMgr::AddCommand(ICmdObject *command) {
  if (!command) return false;
  // Ours from here: freed when it is not held, also when memory runs out
  // on the way (std::bad_alloc goes on to the caller).
  std::unique_ptr<ICmdObject> owned(command);
  std::wstring name = command->GetName();
  // On this early return, `owned` deletes the command.
  if (Find(name)) {
    LogWarn(L"command \"" + name + L"\" is there already; the second one is dropped");
    return false;
  }
  // Pushed before release, so a std::bad_alloc from push_back leaves the unique_ptr to delete the
  // command.
  commands_.push_back(command);
  owned.release();
  try {
    command->SetKeelData(data_);
    // A false or throwing Initialize is only logged; the command stays held and runnable.
    if (!command->Initialize()) LogWarn(L"command \"" + name + L"\" did not initialise");
  } catch (const OwnOutOfMemory &) {
    throw;
  } catch (const std::exception &e) {
    LogWarn(L"command \"" + name + L"\" did not initialise: " + What(e));
  }
  return true;
}

// A later binding of the same id replaces the earlier name.
void CCmdMgr::BindCmdId(UINT id, const std::wstring &name) { ids_[id] = name; }

bool CCmdMgr::LoadCmdIds(const std::wstring &file) {
  pugi::xml_document doc;
  WRENCH::ConfigForm form;
  if (WRENCH::LoadConfigXml(file, doc, nullptr, pugi::parse_default, &form) != WRENCH::ConfigRead::kLoaded)
    return false;
  for (const auto &[id, cmd] : RibbonRows(file, form, doc.child("KvCmdIds"), "Cmd")) {
    std::wstring name = WRENCH::UTF8ToUnicode(cmd.attribute("name").value());
    // A row with an empty name is dropped without a report; RibbonRows has already reported rows
    // without a usable id. The result is true whenever the file loaded, even with no rows.
    if (!name.empty()) BindCmdId(id, name);
  }
  return true;
}

void CCmdMgr::SetRestingCommand(const std::wstring &name) { resting_ = name; }

ICmdObject *CCmdMgr::GetCurrentCommand() { return current_; }

ICmdObject *CCmdMgr::GetInputCommand(const KEEL::MFC::IMFCViewMgr *view) {
  // Compared by pointer, so only the view last given to SetViewMgr gets a target.
  return view && view == view_ ? InputTarget() : nullptr;
}

std::vector<std::wstring> CCmdMgr::GetCommandNames() {
  std::vector<std::wstring> names;
  for (ICmdObject *c : commands_) names.push_back(c->GetName());
  return names;
}

}  // namespace KEEL::CMD
