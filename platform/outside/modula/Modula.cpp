/*
 * Builds window pieces over the framework's classes: a ribbon bar filled from the CmdIds.xml rows
 * under the system root, a status bar and tab-page managers that record each call through their
 * recording base before acting on it, and a view whose window messages are handed to the view
 * manager found for it. The ribbon is made on first request, and only once a live main window
 * exists; each named <Cmd> row becomes a color button, a split button or a plain button. The two
 * segment-command factories differ only in the factory text they pass to the recording base.
 */
#include "modula/Modula.h"

#include <pugixml.hpp>

#include <utility>

#include "keel/cmd/RibbonIds.h"
#include "keel/mfc/MFCViewMgr.h"
#include "ui/App.h"
#include "ui/Dialog.h"
#include "wrench/ConfigFile.h"
#include "wrench/SysRoot.h"
#include "wrench/TextConvert.h"

namespace MODKIT::MFC {

namespace {

// A <Cmd> with <Sub id name data tip desc small large/> children: a split
// button of the maker's kind with those sub-items, in order.
CMOXRibbonButton *MakeSplitButton(const std::wstring &file, const WRENCH::ConfigForm &form, const pugi::xml_node &cmd,
                                  UINT id, const std::wstring &name) {
  // The split button itself takes the <Cmd>'s id and name; each sub-item takes its id from
  // RibbonRows and its icon indices from small and large, -1 when either is absent.
  auto *button = new CMOXRibbonButton(id, name.c_str());
  for (const auto &[subId, sub] : KEEL::CMD::RibbonRows(file, form, cmd, "Sub")) {
    auto *item = new CMOXRibbonButton(subId,
                                      WRENCH::UTF8ToUnicode(sub.attribute("name").value()).c_str(),
                                      sub.attribute("small").as_int(-1), sub.attribute("large").as_int(-1));
    // The name is set besides the caption; data is read as an unsigned 64-bit number, 0 when
    // absent, and converted to DWORD_PTR.
    item->SetName(WRENCH::UTF8ToUnicode(sub.attribute("name").value()));
    item->SetData(DWORD_PTR(sub.attribute("data").as_ullong(0)));
    item->SetToolTipText(WRENCH::UTF8ToUnicode(sub.attribute("tip").value()).c_str());
    item->SetDescription(WRENCH::UTF8ToUnicode(sub.attribute("desc").value()).c_str());
    // Sub-items are added in the order RibbonRows yields them.
    button->AddSubItem(item);
  }
  return button;
}

}  // namespace

class CRibbonMenuMgr::CRibbon : public GUI::IGUIRibbon {
 public:
  explicit CRibbon(CWnd *frame) {
    // The bar is created before the file is read, so a file that does not load still leaves an
    // existing, empty bar.
    bar_.Create(frame);
    bar_.SetOwner(frame);
    pugi::xml_document doc;
    const std::wstring file = WRENCH::GetSysRoot() + L"config/system/CmdIds.xml";
    WRENCH::ConfigForm form;
    // Any result other than kLoaded stops here, with no buttons added.
    if (WRENCH::LoadConfigXml(file, doc, nullptr, pugi::parse_default, &form) != WRENCH::ConfigRead::kLoaded) return;
    for (const auto &[id, cmd] : KEEL::CMD::RibbonRows(file, form, doc.child("KvCmdIds"), "Cmd")) {
      const std::wstring name = WRENCH::UTF8ToUnicode(cmd.attribute("name").value());
      // A row without a name gets no button, since FindElementByName looks elements up by name
      // only.
      if (name.empty()) continue;
      CBCGPRibbonButton *button = nullptr;
      // Only this one command name becomes a color button; a row with any <Sub> child becomes a
      // split button, and every other row a plain button.
      if (name == L"AppCmd_DimMarkColor")
        button = new CBCGPRibbonColorButton(id, name.c_str());
      else if (cmd.child("Sub"))
        button = MakeSplitButton(file, form, cmd, id, name);
      else
        button = new CBCGPRibbonButton(id, name.c_str());
      button->SetName(name);
      bar_.AddElement(button);
    }
  }
  CBCGPBaseRibbonElement *FindElementByName(const CString &name, BOOL) override {
    // The BOOL argument is ignored; the CString name is converted and matched as is.
    return bar_.FindByName(std::wstring(name));
  }
  CBCGPRibbonBar *GetRibbonWnd() override { return &bar_; }

 private:
  CBCGPRibbonBar bar_;
};

CRibbonMenuMgr::CRibbonMenuMgr(bool flag, const std::wstring &name)
    : CRecordingMgr(L"MODKIT::MFC::CRibbonMenuMgr", name, ::KVOUTSIDE::JournalArgs(flag)) {}

CRibbonMenuMgr::~CRibbonMenuMgr() {}

GUI::IGUIRibbon *CRibbonMenuMgr::GetRibbonMenu() {
  // Built once; while there is no main window, or it is not a window, null is returned and a later
  // call tries again.
  if (!ribbon_) {
    CWnd *frame = AfxGetMainWnd();
    if (!frame || !frame->IsWindow()) return nullptr;
    ribbon_ = std::make_unique<CRibbon>(frame);
  }
  return ribbon_.get();
}

void CRibbonMenuMgr::OnUpdateCmdUI(CBCGPRibbonCmdUI *cmdUI) {
  // An update with no element has no name to report and is dropped; observers are told by the
  // element's name.
  if (!cmdUI || !cmdUI->m_pUpdated) return;
  const std::wstring name = cmdUI->m_pUpdated->GetName();
  Notify(5, [&](IRibbonMenuObserver *observer) { observer->UpdateCmdUI(name, cmdUI); });
}

namespace {

class CStatusBarMgrStandIn : public IStatusBarMgr, public ::KVOUTSIDE::CRecordingMgr {
 public:
  explicit CStatusBarMgrStandIn(const std::wstring &name) : CRecordingMgr(L"MODKIT::MFC::CreateStatusBarMgr", name) {}
  BOOL CreateStatusBar(CFrameWnd *frame, const UINT *indicators, int count) override {
    // The call is recorded before any check; a null frame or a bar already created gives FALSE, so
    // the bar is created at most once.
    Record(L"CreateStatusBar", ::KVOUTSIDE::JournalArgs(count));
    if (!frame || bar_.IsWindow()) return FALSE;
    return bar_.Create(frame) && bar_.SetIndicators(indicators, count);
  }
  void SetPaneInfo(int index, const CString &text, int width) override {
    Record(L"SetPaneInfo", ::KVOUTSIDE::JournalArgs(index, std::wstring(text), width));
    bar_.SetPaneText(index, text);
    bar_.SetPaneWidth(index, width);
  }
  // Null until CreateStatusBar has made the bar.
  CBCGPStatusBar *GetStatusBar() override { return bar_.IsWindow() ? &bar_ : nullptr; }

 private:
  CBCGPStatusBar bar_;
};

}  // namespace

IStatusBarMgr *CreateStatusBarMgr(const std::wstring &name) { return new CStatusBarMgrStandIn(name); }

IMPLEMENT_DYNCREATE(CMsgView, CView)

CMsgView::CMsgView() { ::KVOUTSIDE::FailCreateIfAnswered(L"MODKIT::MFC::CMsgView"); }

namespace {

// The messages the view always hands to its view manager's input signals.
bool IsViewInput(UINT message) {
  // The range from WM_MOUSEMOVE to WM_MOUSEWHEEL takes in the button messages between them, so
  // every mouse message WindowProc dispatches counts as view input.
  return (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) || message == WM_KEYDOWN || message == WM_KEYUP ||
         message == WM_PAINT || message == WM_SIZE;
}

}  // namespace

BOOL CMsgView::PreTranslateMessage(MSG *msg) {
  KEEL::MFC::CMFCViewMgr *view = KEEL::MFC::CMFCViewMgr::FromView(this);
  if (!view || !msg || msg->hwnd != m_hWnd) return FALSE;
  const bool eaten = view->FirePreTranslateMessage(msg) != 0;
  // A message the manager ate counts as handled only when it is not view input; view input always
  // goes on to WindowProc, which fires it to the manager again.
  return eaten && !IsViewInput(msg->message) ? TRUE : FALSE;
}

LRESULT CMsgView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  using View = KEEL::MFC::IMFCViewMgr;
  static const std::pair<UINT, View::MsgType> kMouse[] = {
      {WM_LBUTTONDOWN, View::LBUTTONDOWN}, {WM_LBUTTONUP, View::LBUTTONUP},
      {WM_LBUTTONDBLCLK, View::LBUTTONDBLCLK}, {WM_RBUTTONDOWN, View::RBUTTONDOWN},
      {WM_RBUTTONUP, View::RBUTTONUP},     {WM_RBUTTONDBLCLK, View::RBUTTONDBLCLK},
      {WM_MBUTTONDOWN, View::MBUTTONDOWN}, {WM_MBUTTONUP, View::MBUTTONUP},
      {WM_MBUTTONDBLCLK, View::MBUTTONDBLCLK}, {WM_MOUSEMOVE, View::MOUSEMOVE},
  };
  KEEL::MFC::CMFCViewMgr *view = KEEL::MFC::CMFCViewMgr::FromView(this);
  // A view with no manager gets the framework's default handling for every message.
  if (!view) return CView::WindowProc(message, wParam, lParam);
  for (const auto &row : kMouse) {
    if (row.first == message) {
      // Mouse messages are consumed here: the default handling never sees them. lParam packs the
      // client-area point.
      view->FireMouseMsg(row.second, UINT(wParam), CPoint(lParam));
      return 0;
    }
  }
  switch (message) {
    case WM_MOUSEWHEEL:
      // The high word of wParam is the signed wheel delta, hence the cast to short; the low word
      // holds the key-state flags.
      return view->FireMouseWheel(LOWORD(wParam), short(HIWORD(wParam)), CPoint(lParam));
    case WM_KEYDOWN:
    case WM_KEYUP:
      // The low word of lParam is the repeat count and the high word the key flags.
      view->FireKeyMsg(message == WM_KEYDOWN ? View::KEYDOWN : View::KEYUP, UINT(wParam), LOWORD(lParam),
                       HIWORD(lParam));
      return 0;
    case WM_PAINT:
      view->FirePaint(this);
      return 0;
    case WM_SIZE:
      // Unlike the other messages, size is fired and then still passed to the default handling.
      view->FireSize(this, UINT(wParam), LOWORD(lParam), HIWORD(lParam));
      break;
  }
  return CView::WindowProc(message, wParam, lParam);
}

IMPLEMENT_DYNAMIC(CMOXRibbonButton, CBCGPRibbonButton)

CTabPageMgr::CTabPageMgr(CWnd *parent, const std::wstring &name)
    : CRecordingMgr(L"MODKIT::MFC::CTabPageMgr", name, ::KVOUTSIDE::JournalArgs(parent)), host_(new CWnd) {
  // The child style is used only with a parent; a parent that is not a live window is not passed,
  // so the host becomes a top-level window at 300 by 600.
  host_->Create(nullptr, L"TabView", parent ? WS_CHILD | WS_VISIBLE : WS_VISIBLE, CRect(0, 0, 300, 600),
                parent && parent->IsWindow() ? parent : nullptr, 0);
}

CTabPageMgr::~CTabPageMgr() {
  if (host_->IsWindow()) host_->DestroyWindow();
}

CWnd *CTabPageMgr::GetTabView() { return host_.get(); }

bool CTabPageMgr::AddTabPage(CDialog *page, const CString &title, UINT id, int flag) {
  Record(L"AddTabPage", {::KVOUTSIDE::JournalPtr(page), title, ::KVOUTSIDE::JournalArg(id), ::KVOUTSIDE::JournalArg(flag)});
  // The call is recorded before the page is checked; a page is kept only once it has been created
  // as a child of the host window.
  if (!page || !page->Create(id, host_.get())) return false;
  pages_.push_back(page);
  return true;
}

CMDITabPage::CMDITabPage(CBCGPMDIFrameWnd *frame, const std::wstring &name)
    : CRecordingMgr(L"MODKIT::MFC::CMDITabPage", name, ::KVOUTSIDE::JournalArgs(frame)), frame_(frame) {}

CMDITabPage::~CMDITabPage() {}

int CMDITabPage::GetTabNum() { return int(tabs_.size()); }

int CMDITabPage::AddTabPage(const CRuntimeClass *viewClass, const CString &title) {
  Record(L"AddTabPage", {viewClass ? ::KVOUTSIDE::JournalArg(viewClass->m_lpszClassName) : L"null", title});
  // Without a live frame or a view class, no object is made and -1 is returned.
  CWnd *client = frame_ && frame_->IsWindow() ? CWnd::FromHandle(frame_->m_hWndMDIClient) : nullptr;
  CObject *object = client && viewClass ? viewClass->CreateObject() : nullptr;
  // A created object that is not a CWnd is deleted here; deleting a null object does nothing.
  std::unique_ptr<CWnd> wnd(dynamic_cast<CWnd *>(object));
  if (!wnd) {
    delete object;
    return -1;
  }
  CRect area;
  client->GetClientRect(&area);
  // The view fills the MDI client's area; on failure the unique_ptr destroys it and no id is used
  // up.
  if (!wnd->Create(nullptr, title.c_str(), WS_CHILD | WS_VISIBLE, area, client, 0)) return -1;
  tabs_.push_back(Tab{nextId_, std::move(wnd)});
  // Each added tab takes the next id; ids are never reused, even after CloseAllTabs.
  return nextId_++;
}

CWnd *CMDITabPage::FindTab(int id) {
  for (const Tab &tab : tabs_)
    if (tab.id == id) return tab.wnd.get();
  return nullptr;
}

// The most recently added tab counts as active; -1 when there is none.
int CMDITabPage::GetActiveTab() { return tabs_.empty() ? -1 : tabs_.back().id; }

void CMDITabPage::CloseAllTabs() {
  Record(L"CloseAllTabs");
  // Clearing the list destroys every tab's window object with it.
  tabs_.clear();
}

}  // namespace MODKIT::MFC

namespace MODKIT::HOOPS {
namespace {

class CSegCmdStandIn : public IHoopsSegCmd, public ::KVOUTSIDE::CRecordingCmd {
 public:
  CSegCmdStandIn(const wchar_t *factory, const std::wstring &name) : CRecordingCmd(factory, name) {}
};

}  // namespace

IHoopsSegCmd *CreateHoopsSegCmd(const std::wstring &name) {
  return new CSegCmdStandIn(L"MODKIT::HOOPS::CreateHoopsSegCmd", name);
}

IHoopsSegCmd *CreateHoopsBoundingBoxSegCmd(const std::wstring &name) {
  return new CSegCmdStandIn(L"MODKIT::HOOPS::CreateHoopsBoundingBoxSegCmd", name);
}

}  // namespace MODKIT::HOOPS
