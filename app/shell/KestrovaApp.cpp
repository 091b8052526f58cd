/*
 * Builds and starts the application's single main window. InitInstance runs StartSequence and
 * turns a thrown exception into a failed start. The start goes in a fixed order: controls, visual
 * style and OLE; the hidden frame; the launcher's arguments; log and language paths; the lifetime
 * framework and its managers; the login command; only then loading, showing and populating the
 * frame. Each failure goes through StartFailed, which keeps and logs the reason and returns FALSE.
 * The start-up tip is driven by a file path from the variable manager, the tip command's check
 * mark and the project-status service.
 */
#include "KestrovaApp.h"

#include <json/json.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>

#include "KvCoreData.h"
#include "MainFrame.h"
#include "OutsideCall.h"
#include "glidesb/GlideSb.h"
#include "hearth/Hearth.h"
#include "keel/KeelOutside.h"
#include "keel/cmd/CmdMgr.h"
#include "keel/config/VarConfigMgr.h"
#include "keel/web/AppWebServiceMgr.h"
#include "modula/Modula.h"
#include "moxcommands/Login.h"
#include "moxmanagers/MoxManagers.h"
#include "moxwebservicesmanagers/MoxWebServicesManagers.h"
#include "quilltools/QuillTools.h"
#include "ShellParts.h"
#include "ui/TextEscape.h"
#include "wrench/ExceptionText.h"
#include "wrench/LogMsg.h"
#include "wrench/SysRoot.h"
#include "wrench/TextConvert.h"
#include "wrench/XMLConfig.h"

// Handed to the launcher's start-up object as the mutex name, with multi-instance disabled.
const wchar_t *const kKestrovaMutexName = L"6B1F3C2A-94D7-4E85-A0B3-5C7E21D9F046";

namespace {

using KEEL::FRAME::GetManagerAs;

// The root ends with its separator, since callers append relative paths such as
// L"config/system/UI" directly.
std::wstring Root() { return WRENCH::GetSysRoot(); }

// The core framework lives as long as the process and is never freed;
// the leak check's suppressions name this function, nothing else.
CKvCoreFramework *NewLifetimeFramework(CMainFrame *frame) { return new CKvCoreFramework(frame, nullptr); }

}  // namespace

// The directory given for each of the three pin-image modules in LoadPinImages.
std::wstring GetUIConfigDir() { return Root() + L"config/system/UI"; }

CKestrovaApp::CKestrovaApp() {
  m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_ALL_ASPECTS;
  SetAppID(L"Kestrova.AppID.NoVersion");
}

CKestrovaApp::~CKestrovaApp() {}

// The command line's file-name field carries the launcher's arguments joined by "$$": user,
// password, server address, sync event name and sync file name, as in "u$$p$$host$$ev$$file". An
// empty field clears the credentials. Any field count other than five only clears m_bFromShell and
// leaves earlier values in place.
void CKestrovaApp::ParseShellArgs(CCommandLineInfo &info) {
  const std::wstring text = info.m_strFileName;
  if (text.empty()) {
    m_strUserName.clear();
    m_strPassword.clear();
    m_strServAddr.clear();
    m_bFromShell = false;
    return;
  }
  const std::vector<std::string> fields =
      QuillTools::Tokenize(QuillTools::CString2String(info.m_strFileName), std::string("$$"));
  if (fields.size() != 5) {
    m_bFromShell = false;
    return;
  }
  Sleep(600);
  m_strUserName = fields[0];
  m_strPassword = fields[1];
  m_strServAddr = fields[2];
  m_strSynEventName = fields[3];
  m_strSynFileName = fields[4];
  m_bFromShell = true;
}

// Empty when not started from the launcher. Otherwise the three credentials are written as one
// compact JSON line ending in '\n'. A JSON out-of-memory exception or a failed stream is turned
// into std::bad_alloc, so InitInstance reports it as out of memory.
std::string CKestrovaApp::MakeLoginText() const {
  if (!m_bFromShell) return std::string();
  std::string text;
  try {
    Json::Value login(Json::objectValue);
    login["UserName"] = m_strUserName;
    login["Password"] = m_strPassword;
    login["ServAddr"] = m_strServAddr;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    // The stream keeps a failed write to itself: its state says so.
    std::ostringstream out;
    writer->write(login, &out);
    out << '\n';
    if (!out) throw std::bad_alloc();
    text = out.str();
  } catch (const Json::Exception &e) {
    if (WRENCH::IsJsonOutOfMemory(e)) throw std::bad_alloc();
    throw;
  }
  return text;
}

// Returning FALSE here ends the application before any message loop runs. bad_alloc is reported as
// "out of memory", and any other std::exception by its text.
BOOL CKestrovaApp::InitInstance() {
  try {
    return StartSequence();
  } catch (const std::bad_alloc &) {
    OwnOutOfMemoryTaken();
    return StartFailed(L"out of memory");
  } catch (const std::exception &e) {
    return StartFailed(WRENCH::UTF8ToUnicode(WRENCH::ExceptionText(e)));
  }
}

BOOL CKestrovaApp::StartSequence() {
  INITCOMMONCONTROLSEX controls;
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
  CBCGPWinApp::InitInstance();
  WRENCH::StartCrashReport();
  if (!AfxOleInit()) {
    AfxMessageBox(IDP_OLE_INIT_FAILED, MB_OK);
    return StartFailed(L"OLE could not be started");
  }
  AfxEnableControlContainer();
  LoadStdProfileSettings(4);
  InitContextMenuManager();
  InitKeyboardManager();
  InitTooltipManager();
  EnableTaskBarInteraction(FALSE);
  CBCGPToolTipParams tooltips;
  tooltips.m_bVislManagerTheme = TRUE;
  GetTooltipManager()->SetTooltipParams(BCGP_TOOLTIP_TYPE_ALL, RUNTIME_CLASS(CBCGPToolTipCtrl), &tooltips);
  CBCGPGraphicsManagerD2D::m_bForceSoftwareRendering = TRUE;
  CBCGPVisualManager2013::SetStyle(CBCGPVisualManager2013::Office2013_Gray);
  CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager2013));
  CBCGPDockManager::SetDockMode(BCGP_DT_SMART, BCGP_SDT_DEFAULT);
  m_hResModule = LoadLibraryW(L"BCGCBProResChs.dll");
  BCGCBProSetResourceHandle(m_hResModule);

  // nothrow, so a failed allocation becomes a reported start failure instead of an exception.
  // SW_HIDE keeps the window hidden until the end of the sequence.
  CMainFrame *frame = new (std::nothrow) CMainFrame;
  if (!frame) return StartFailed(L"there is no memory for the main window");
  m_pMainWnd = frame;
  m_nCmdShow = SW_HIDE;

  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  // Must follow ParseCommandLine, which fills m_strFileName.
  ParseShellArgs(cmdInfo);

  const std::wstring root = Root();
  // Log and language paths are set before the framework is created, which the framework needs.
  KEEL::FRAME::CKeelFramework::SetLogSysProperties(root + L"config/system/log.properties");
  KEEL::FRAME::CKeelFramework::SetLogSysLogFile(root + L"log/log.log");
  KEEL::FRAME::CKeelFramework::SetLanguageRes(root + L"config/system/chs.lang");

  // The framework receives the frame before LoadFrame, so the frame object exists but has no
  // window yet.
  m_pFramework = NewLifetimeFramework(frame);
  std::wstring why;
  // The core data and every manager come from here: nothing goes on
  // without them. Memory that runs out for the framework's own lists and
  // tables (not for an outside object, which its row skips) ends the start
  // as out of memory.
  if (!CallOutside([this] { RunOwnCode([this] { m_pFramework->InitLoginInstance(L"config/System/resources.cfg"); }); },
                   why))
    return StartFailed(L"the login framework could not be set up: " + why);
  // A web-service host without its threads runs no request.
  auto *host = GetManagerAs<KEEL::WEB::CAppWebServiceMgr>(m_pFramework->GetCoreData(), L"AppWebServiceMgr");
  if (host && host->ThreadsFailed())
    return StartFailed(L"the login framework could not be set up: " + WRENCH::UTF8ToUnicode(host->GetLoadError()));

  // Single-instance handling and the launcher's synchronisation are the
  // object's own; the start does not depend on them.
  TryOutsideStep(L"the launcher's start-up object", [this] {
    MOXCOMMANDS::LOGIN::CStartUpEve startUp;
    startUp.EnabeMultiInstance(false);
    startUp.SetMutexName(kKestrovaMutexName);
    startUp.SetSynEventName(WRENCH::UTF8ToUnicode(m_strSynEventName));
    startUp.SetSynFileName(WRENCH::UTF8ToUnicode(m_strSynFileName));
    startUp.StartFromShell(m_bFromShell);
  });

  // The login goes through the command manager, so without one the start cannot continue.
  auto *cmdMgr = GetManagerAs<KEEL::CMD::ICmdMgr>(m_pFramework->GetCoreData(), L"AppCommandMgr");
  if (!cmdMgr) return StartFailed(L"there is no command manager, so nobody can log in");
  {
    // The boost::any holds a std::string, which is empty when there are no launcher arguments.
    boost::any login = MakeLoginText();
    cmdMgr->RunCommand(L"APP_LOGINMOX_CMD", login);
  }
  // RunCommand's outcome is read back as the manager's last fault. A nonzero code ends the start,
  // e.g. "...failed with fault 5: TEXT", with no ": TEXT" when the text is empty.
  const KEEL::CMD::CmdFault fault = cmdMgr->GetLastFault();
  if (fault.nCode != 0)
    return StartFailed(L"the login command APP_LOGINMOX_CMD failed with fault " + std::to_wstring(fault.nCode) +
                       (fault.strText.empty() ? L"" : L": " + fault.strText));

  // The window is loaded only after a successful login and stays hidden while the framework starts
  // and the tip runs.
  frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr);
  frame->ShowWindow(SW_HIDE);
  m_pFramework->InitInstance();
  ShowStartupTip();

  KEEL::FRAME::IKeelData *data = m_pFramework->GetCoreData();
  if (auto *push = GetManagerAs<MOXMANAGERS::ORVELNET::IOrvelNetMgr>(data, L"MoxPushDllMgr"))
    push->StartProgramFileUpdateService();

  frame->ShowWindow(SW_SHOW);
  // The frame gets its framework pointer only here, after it is shown.
  frame->m_pFramework = m_pFramework;
  data = m_pFramework->GetCoreData();
  LogFunctionUse(m_pFramework, L"打开软件", L"打开软件");
  KVLOG::Instance().SetKeelData(data);

  frame->InitDimMarkColorButton();
  frame->CreateStatusBar();
  frame->SetUserPane();
  frame->SetVersionPane();

  InitObservers();

  // Balanced by CoUninitialize in ExitInstance.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  AfxEnableControlContainer();
  GlideSbInterface::SetGlobalVisualTheme(20);

  // The start view is parented to the MDI client area, not the frame itself.
  if (auto *start = GetManagerAs<MOXMANAGERS::FRAME::IMoxStartViewMgr>(data, L"Mox_StartView_Mgr")) {
    start->SetParentWnd(CWnd::FromHandle(frame->m_hWndMDIClient));
    start->ShowStartView(TRUE);
  }

  m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
  m_pMainWnd->UpdateWindow();
  m_pMainWnd->SetForegroundWindow();
  m_pMainWnd->SetActiveWindow();
  return TRUE;
}

// Always returns FALSE. If memory runs out while the reason is stored or logged, the reason is
// dropped but the failure still stands.
BOOL CKestrovaApp::StartFailed(const std::wstring &why) {
  try {
    m_strStartFailure = why;
    WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, (L"the start failed: " + why).c_str());
  } catch (const std::bad_alloc &) {
    // Said without its reason.
  }
  return FALSE;
}

// Teardown order is OLE, the resource DLL, the BCG library, the framework's exit and then COM.
// Each guarded step is skipped when the start never reached it.
int CKestrovaApp::ExitInstance() {
  AfxOleTerm(FALSE);
  if (m_hResModule) FreeLibrary(m_hResModule);
  BCGCBProCleanUp();
  if (m_pFramework) m_pFramework->ExitInstance();
  CoUninitialize();
  return CBCGPWinApp::ExitInstance();
}

// The tip file's path is the "OpenTip" variable. It is empty when there is no framework or
// variable manager, which makes the reader and writer below return false.
std::wstring CKestrovaApp::OpenTipFile() {
  KEEL::FRAME::IKeelData *data = m_pFramework ? m_pFramework->GetCoreData() : nullptr;
  auto *vars = GetManagerAs<KEEL::CONFIG::IVarConfigMgr>(data, L"AppVarConfigMgr");
  return vars ? vars->GetVar(L"OpenTip") : std::wstring();
}

// Any nonzero integer at /KvConfig/OpenTip means the tip is shown.
bool CKestrovaApp::GetOpenTipConfig() {
  const std::wstring path = OpenTipFile();
  if (path.empty()) return false;
  WRENCH::CXMLConfig config(path);
  return config.GetXmlInt(L"/KvConfig/OpenTip") != 0;
}

bool CKestrovaApp::WriteOpenTipConfig(bool show) {
  const std::wstring path = OpenTipFile();
  if (path.empty()) return false;
  WRENCH::CXMLConfig config(path);
  return config.WriteXmlInt(show ? 1 : 0, L"/KvConfig/OpenTip");
}

// False when there is no command manager. Otherwise the result of setting the flag on
// APP_STARTUP_TIP_CMD.
bool CKestrovaApp::SetOpenTipCmd(bool show) {
  KEEL::FRAME::IKeelData *data = m_pFramework ? m_pFramework->GetCoreData() : nullptr;
  auto *cmdMgr = GetManagerAs<KEEL::CMD::ICmdMgr>(data, L"AppCommandMgr");
  if (!cmdMgr) return false;
  return KVSHELL::SetOpenTipFlag(cmdMgr->GetCommand(L"APP_STARTUP_TIP_CMD"), show);
}

// Appends to `names` rather than replacing it. False when the service is missing, the holder is
// empty or its state is nonzero. True can still come with no names.
bool CKestrovaApp::GetUpdatedProjects(std::vector<std::wstring> &names, KEEL::FRAME::IKeelData *data) {
  auto *status =
      GetManagerAs<MOXWEBSERVICESMANAGERS::PROJSTATUS::IVxProjStatusServiceMgr>(data, L"MOX_VxProjStatusService_MGR");
  if (!status) return false;
  boost::shared_ptr<MOXAPP::IMOXBaseDataArray<std::wstring>> holder;
  status->ServiceGetProjUpdateLog(holder);
  // An empty holder is no answer: no update.
  if (!holder || holder->GetState()) return false;
  for (holder->First(); !holder->IsDone(); holder->Next()) names.push_back(holder->CurrentItem());
  return true;
}

// A tip switched off, or a check mark that cannot be set, leaves the command unchecked. The dialog
// appears only when at least one project has been updated, and its answer becomes both the file's
// value and the check mark.
void CKestrovaApp::ShowStartupTip() {
  if (!GetOpenTipConfig()) {
    SetOpenTipCmd(false);
    return;
  }
  if (!SetOpenTipCmd(true)) {
    SetOpenTipCmd(false);
    return;
  }
  KEEL::FRAME::IKeelData *data = m_pFramework ? m_pFramework->GetCoreData() : nullptr;
  if (!data) return;
  std::vector<std::wstring> names;
  if (!GetUpdatedProjects(names, data) || names.empty()) return;
  const bool show = KVSHELL::RunOpenTipDialog(names);
  // The check mark follows the file: a save that failed (named) leaves it.
  if (WriteOpenTipConfig(show)) SetOpenTipCmd(show);
}

// Rich-edit support is initialised before the observers are registered.
void CKestrovaApp::InitObservers() {
  AfxInitRichEdit();
  KVSHELL::RegisterObservers(m_pFramework ? m_pFramework->GetCoreData() : nullptr);
  LoadPinImages();
}

// Does nothing without a pin manager. Otherwise one image set under the key "KV" is loaded, with
// Clash, Walker and Hole all read from the UI config directory.
void CKestrovaApp::LoadPinImages() {
  KEEL::FRAME::IKeelData *data = m_pFramework ? m_pFramework->GetCoreData() : nullptr;
  auto *pins = GetManagerAs<KEEL::HOOPS::IHoopsPinMgr>(data, L"AppHoopsPinMgr");
  if (!pins) return;
  KEEL::HOOPS::StPinImage image;
  image.strAppKey = L"KV";
  image.vecModules = {{L"Clash", GetUIConfigDir()}, {L"Walker", GetUIConfigDir()}, {L"Hole", GetUIConfigDir()}};
  pins->LoadPinImage({image});
}
