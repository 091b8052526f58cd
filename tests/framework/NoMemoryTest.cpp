// Where no std::bad_alloc may go on: a destructor and the log's writing,
// which its flusher thread and its destructor use. This program's operator
// new fails every allocation, on every thread, while `g_noMemory` is set;
// a bad_alloc that got out of a destructor would end it in std::terminate.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "keel/cmd/CmdMgr.h"
#include "keel/cmd/CmdObject.h"
#include "keel/frame/KeelData.h"
#include "keel/frame/MgrObject.h"
#include "keel/web/IWebMgr.h"
#include "keel/web/ServMgrBase.h"
#include "moxcommands/SharedUi.h"
#include "wrench/LogMsg.h"

namespace {
std::atomic<bool> g_noMemory{false};
}  // namespace

void *operator new(std::size_t size) {
  if (g_noMemory.load()) throw std::bad_alloc();
  if (void *block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void *block) noexcept { std::free(block); }
void operator delete(void *block, std::size_t) noexcept { std::free(block); }

namespace {

// No memory from here to the end of the scope.
struct NoMemory {
  NoMemory() { g_noMemory = true; }
  ~NoMemory() { g_noMemory = false; }
};

std::vector<std::string> Texts(const std::string &path) {
  std::ifstream in(path);
  std::vector<std::string> texts;
  for (std::string line; std::getline(in, line);) texts.push_back(line.substr(line.find(" [") + 5));
  return texts;
}

// Entries collected when the file cannot be opened for want of memory are
// dropped, whichever thread writes them (Flush here, or the flusher); a
// later entry opens the file.
TEST(NoMemory, TheLogDropsWhatItHasNoMemoryToOpenItsFileFor) {
  const std::string root = ::testing::TempDir() + "kv_no_memory_log";
  const std::string path = root + "/log/log.log";
  std::remove(path.c_str());
  WRENCH::CLogMsg::SetInstallRoot(root);
  WRENCH::CLogMsg::LogMsg(WRENCH::LV_TRACE, L"collected");
  {
    NoMemory none;
    WRENCH::CLogMsg::Flush();
  }
  WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, L"after");
  EXPECT_EQ(Texts(path), std::vector<std::string>{"after"});
}

// A command whose Release throws: the manager's destructor logs that, when
// it has memory for the entry.
class ThrowingCmd : public KEEL::CMD::CCmdObject {
 public:
  explicit ThrowingCmd(const std::runtime_error &failure) : failure_(failure) {}
  std::wstring GetName() override { return L"THROWS"; }
  // Throws a copy: no allocation.
  void Release() override { throw failure_; }

 private:
  std::runtime_error failure_;
};

TEST(NoMemory, TheCommandManagerGoesWithoutLoggingAFailedRelease) {
  KEEL::FRAME::CKeelData data;
  auto *manager = new KEEL::CMD::CCmdMgr(&data);
  ASSERT_TRUE(manager->AddCommand(new ThrowingCmd(std::runtime_error("release failed"))));
  NoMemory none;
  delete manager;
}

TEST(NoMemory, TheDisplayTreeStandInGoesWithoutItsJournalEntry) {
  auto *tree = new MOXCOMMANDS::SHARED_UI::CHoopsDisplayTree(nullptr);
  NoMemory none;
  delete tree;
}

// A host whose requests never complete.
class PendingServ : public KEEL::WEB::IWebServ {
 public:
  struct In : KEEL::WEB::IInput {
    void SetInput() {}
  };
  void SetObserver(KEEL::WEB::IWSObserver *observer, int) override { observer_ = observer; }
  KEEL::WEB::WebServError &GetServError(KEEL::WEB::WebServError &out) override { return out; }
  bool IsFinished() override { return false; }
  std::wstring GetServName() override { return L"Pending_op"; }
  KEEL::WEB::IInput *GetInput() override { return &in_; }
  KEEL::WEB::IOutput *GetOutput() override { return nullptr; }
  void Start() override {}
  void Wait() override {}
  KEEL::WEB::IWSObserver *observer_ = nullptr;

 private:
  In in_;
};

class PendingHost : public KEEL::FRAME::CMgrObject, public KEEL::WEB::IWebMgr {
 public:
  PendingHost() : CMgrObject(L"AppWebServiceMgr") { KEEL::FRAME::RegisterManager(this); }
  ~PendingHost() override { KEEL::FRAME::UnregisterManager(this); }
  boost::shared_ptr<KEEL::WEB::IWebServ> GetWebServ(const std::wstring &) override { return serv; }
  void SetWebErrorObserver(KEEL::WEB::IWebErrorObserver *) override {}
  boost::shared_ptr<PendingServ> serv = boost::shared_ptr<PendingServ>(new PendingServ);
};

class NoCallback : public KEEL::WEB::IServiceCB {
 public:
  void CallBack(void *, boost::shared_ptr<KEEL::WEB::IServiceObject> &) override {}
  bool IsNull(boost::any &) override { return true; }
  void ReSetObserver(boost::any &) override {}
};

class PendingMgr : public KEEL::WEB::CServMgrBase {
 public:
  PendingMgr() : CServMgrBase(L"PendingMgr") {}
  void *Ask() { return DoServRequest<PendingServ::In>(new NoCallback, ResponseFn(), L"Pending_op"); }
};

// A manager destroyed with a request still pending detaches from it.
TEST(NoMemory, AWebServiceManagerGoesWithARequestPending) {
  PendingHost host;
  auto *manager = new PendingMgr;
  ASSERT_NE(manager->Ask(), nullptr);
  ASSERT_NE(host.serv->observer_, nullptr);
  {
    NoMemory none;
    delete manager;
  }
  EXPECT_EQ(host.serv->observer_, nullptr);
}

}  // namespace
