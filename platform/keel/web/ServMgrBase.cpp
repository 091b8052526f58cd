#include "keel/web/ServMgrBase.h"

#include <boost/make_shared.hpp>

#include <atomic>
#include <charconv>
#include <cstdint>
#include <new>

#include "keel/web/IWebMgr.h"

namespace KEEL::WEB {
namespace {

// Arrays, not strings: nothing to allocate when the library is loaded.
constexpr wchar_t kWebHost[] = L"AppWebServiceMgr";
constexpr wchar_t kOutOfMemory[] = L"Web-service request failed: out of memory";
constexpr int kObserverKey = 5;

// The code as decimal text, without the wide printf behind std::to_wstring.
std::wstring CodeText(int code) {
  char digits[16];
  const char *end = std::to_chars(digits, digits + sizeof digits, code).ptr;
  return std::wstring(static_cast<const char *>(digits), end);
}

// The holder's status comes from the request's outcome, so a failed call
// never looks like a success.
void SetStatus(const boost::shared_ptr<IServiceObject> &holder, IWebServ &serv) {
  auto *status = dynamic_cast<IServiceObjectSet *>(holder.get());
  if (!status) return;
  WebServError error;
  serv.GetServError(error);
  status->SetFinished();
  status->SetState(error.code == 0 ? 1 : 0);
  status->SetCode(CodeText(error.code));
  status->SetText(error.faultMessage);
  status->SetFlag(error.isClientFault);
}

// The holder of a call that ran out of memory, made once what the call
// held has gone; it says failed even when its text cannot be had.
boost::shared_ptr<IServiceObject> OutOfMemoryHolder(CServMgrBase::HolderFn make) {
  boost::shared_ptr<IServiceObject> holder;
  if (make) holder = make();
  auto *status = dynamic_cast<IServiceObjectSet *>(holder.get());
  if (!status) return holder;
  status->SetFinished();
  status->SetState(0);
  status->SetFlag(false);
  try {
    status->SetCode(CodeText(-1));
    status->SetText(kOutOfMemory);
  } catch (const std::bad_alloc &) {
  }
  return holder;
}

// Counted for the life of the process, so that no two requests ever share a
// handle (operation objects' addresses are reused once they are freed).
void *NewHandle() {
  static std::atomic<std::uintptr_t> last{0};
  return reinterpret_cast<void *>(++last);
}

}  // namespace

// A request record with its handle, the lock that orders its delivery
// against ReSet, and its holder once made.
struct CServMgrBase::Pending : WebServData {
  void *handle = nullptr;
  std::recursive_mutex delivery;
  bool ownResponse = false;  // the manager's ServResponse makes the holder
  HolderFn outOfMemory = nullptr;
  boost::any observer;  // the binding's, for ReSetHeld
  // Set under the manager's lock when its requests are detached: the
  // manager may be gone once the callback returns.
  std::atomic<bool> detached{false};

  // The output gives its result once: the first take makes the holder,
  // every take gets that one.
  boost::shared_ptr<IServiceObject> Take(IWebServ &serv, CServMgrBase &manager) {
    std::lock_guard<std::mutex> lock(take);
    if (!taken) {
      taken = true;
      try {
        boost::shared_ptr<IServiceObject> made;
        if (ownResponse)
          made = manager.ServResponse(&serv);
        else if (response)
          made = response(&serv);
        SetStatus(made, serv);
        holder = made;
      } catch (const std::bad_alloc &) {
        // The result is gone with what was read of it.
        holder = OutOfMemoryHolder(outOfMemory);
      }
    }
    return holder;
  }

 private:
  std::mutex take;
  bool taken = false;
  boost::shared_ptr<IServiceObject> holder;
};

CServMgrBase::CServMgrBase(const std::wstring &name) : CMgrObject(name) {}

CServMgrBase::CServMgrBase(const CServMgrBase &other) : CMgrObject(other) {}

CServMgrBase &CServMgrBase::operator=(const CServMgrBase &other) {
  CMgrObject::operator=(other);
  return *this;
}

CServMgrBase::~CServMgrBase() { DetachRequests(); }

void CServMgrBase::DetachRequests() {
  // Taken over whole, so that nothing needs memory here.
  std::map<IWebServ *, boost::shared_ptr<WebServData>> pending;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    pending.swap(requests_);
    handles_.clear();
    // A delivery under way leaves the manager alone once its callback
    // returns: that callback may have destroyed it.
    for (auto &entry : pending) static_cast<Pending &>(*entry.second).detached = true;
  }
  // Outside the lock: detaching waits for a delivery in progress on another
  // thread (the one on this thread, when a callback destroys its manager,
  // goes on once that callback returns, without the manager).
  for (auto &entry : pending)
    if (entry.second->request) entry.second->request->SetObserver(nullptr, kObserverKey);
}

boost::shared_ptr<IWebServ> CServMgrBase::GetWebServ(const std::wstring &servName, const std::wstring &hostName) {
  try {
    return FindWebServ(servName, hostName);
  } catch (const std::bad_alloc &) {
    return boost::shared_ptr<IWebServ>();
  }
}

boost::shared_ptr<IWebServ> CServMgrBase::FindWebServ(const std::wstring &servName, const std::wstring &hostName) {
  auto *host = dynamic_cast<IWebMgr *>(KEEL::FRAME::FindManager(hostName));
  if (!host) return boost::shared_ptr<IWebServ>();
  return host->GetWebServ(servName);
}

void *CServMgrBase::SyncCall(boost::shared_ptr<IServiceObject> &holder, const CallParts &call) {
  IWebServ *request = nullptr;
  bool outOfMemory = false;
  void *handle = Request(&request, call, nullptr, nullptr, nullptr, outOfMemory);
  holder = outOfMemory ? OutOfMemoryHolder(call.outOfMemory) : DoServResponse(request);
  UnRegister(request);
  return handle;
}

void *CServMgrBase::AsyncCall(const boost::shared_ptr<IServiceCB> &binding, boost::any &observer,
                              const CallParts &call) {
  bool outOfMemory = false;
  return Request(nullptr, call, nullptr, binding, &observer, outOfMemory);
}

void *CServMgrBase::Request(IWebServ **place, const CallParts &call, const ResponseFn *response,
                            const boost::shared_ptr<IServiceCB> &callback, boost::any *observer, bool &outOfMemory) {
  outOfMemory = false;
  if (place) *place = nullptr;
  boost::shared_ptr<Pending> data;
  try {
    data = boost::make_shared<Pending>();
    data->callback = callback;
    if (response)
      data->response = *response;
    else
      data->ownResponse = true;
    data->outOfMemory = call.outOfMemory;
    if (observer) data->observer.swap(*observer);
    data->request = FindWebServ(call.servName, kWebHost);
    if (!data->request || !call.SetInput(data->request->GetInput())) return nullptr;
    data->handle = NewHandle();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto filed = requests_.emplace(data->request.get(), data).first;
    try {
      handles_.emplace(data->handle, data->request.get());
    } catch (const std::bad_alloc &) {
      requests_.erase(filed);
      throw;
    }
  } catch (const std::bad_alloc &) {
    outOfMemory = true;
    return nullptr;
  }
  IWebServ *raw = data->request.get();
  if (place) *place = raw;
  raw->SetObserver(this, kObserverKey);
  try {
    // A synchronous request runs on this thread where the host offers it:
    // the caller would only block while a worker ran it.
    auto *here = place ? dynamic_cast<IWebServRunHere *>(raw) : nullptr;
    auto *told = place ? nullptr : dynamic_cast<IWebServStartTold *>(raw);
    if (here) {
      here->RunHere();
    } else if (told) {
      // A request that nobody will be told of (its host has stopped) gets
      // no handle.
      if (!told->StartTold()) {
        UnRegister(raw);
        return nullptr;
      }
    } else {
      raw->Start();
      if (place) raw->Wait();
    }
  } catch (const std::bad_alloc &) {
    // Not started, or started without a completion that tells of it.
    UnRegister(raw);
    if (place) *place = nullptr;
    outOfMemory = true;
    return nullptr;
  }
  return data->handle;
}

boost::shared_ptr<IServiceObject> CServMgrBase::DoServResponse(IWebServ *request) {
  boost::shared_ptr<Pending> data;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = requests_.find(request);
    if (it == requests_.end()) return boost::shared_ptr<IServiceObject>();
    data = boost::static_pointer_cast<Pending>(it->second);
  }
  return data->Take(*request, *this);
}

void CServMgrBase::UnRegister(IWebServ *request) {
  boost::shared_ptr<WebServData> dropped;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = requests_.find(request);
    if (it == requests_.end()) return;
    dropped = it->second;
    requests_.erase(it);
    handles_.erase(static_cast<Pending &>(*dropped).handle);
  }
  // The request may still be about to report its completion: detach, so
  // that no report reaches this manager once it is gone.
  if (dropped->request) dropped->request->SetObserver(nullptr, kObserverKey);
}

boost::shared_ptr<CServMgrBase::Pending> CServMgrBase::FindPending(void *handle) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto named = handles_.find(handle);
  if (named == handles_.end()) return boost::shared_ptr<Pending>();
  auto it = requests_.find(named->second);
  if (it == requests_.end()) return boost::shared_ptr<Pending>();
  return boost::static_pointer_cast<Pending>(it->second);
}

void CServMgrBase::ReSet(void *handle, boost::any &observer) {
  boost::shared_ptr<Pending> data = FindPending(handle);
  if (!data || !data->callback) return;
  // Waits for a delivery of this request in progress on another thread.
  std::lock_guard<std::recursive_mutex> delivery(data->delivery);
  data->callback->ReSetObserver(observer);
}

bool CServMgrBase::ReSetHeld(void *handle, bool (*assign)(boost::any &, void *), void *observer) {
  boost::shared_ptr<Pending> data = FindPending(handle);
  if (!data || !data->callback) return true;
  std::lock_guard<std::recursive_mutex> delivery(data->delivery);
  if (!assign(data->observer, observer)) return false;
  data->callback->ReSetObserver(data->observer);
  return true;
}

std::size_t CServMgrBase::PendingRequests() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return requests_.size();
}

void CServMgrBase::ReleaseObject() { CMgrObject::ReleaseObject(); }

boost::shared_ptr<IServiceObject> CServMgrBase::ServResponse(IWebServ *) {
  return boost::shared_ptr<IServiceObject>();
}

void CServMgrBase::NotifyWSEvent(IWebServ *serv) {
  boost::shared_ptr<Pending> data;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = requests_.find(serv);
    // A synchronous request's caller takes its result itself.
    if (it == requests_.end() || !it->second->callback) return;
    data = boost::static_pointer_cast<Pending>(it->second);
  }
  // The record goes once the callback has run, also when it throws; not
  // when the callback destroyed the manager (its requests were detached).
  struct Drop {
    CServMgrBase &manager;
    IWebServ *serv;
    const boost::shared_ptr<Pending> &data;
    ~Drop() {
      if (!data->detached) manager.Delivered(serv, data);
    }
  } drop{*this, serv, data};
  boost::shared_ptr<IServiceObject> holder = data->Take(*serv, *this);
  // Only this request's lock: other requests deliver meanwhile.
  std::lock_guard<std::recursive_mutex> delivery(data->delivery);
  data->callback->CallBack(data->handle, holder);
}

void CServMgrBase::Delivered(IWebServ *serv, const boost::shared_ptr<Pending> &data) {
  bool mine = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = requests_.find(serv);
    mine = it != requests_.end() && it->second == data;
    if (mine) {
      requests_.erase(it);
      handles_.erase(data->handle);
    }
  }
  if (mine) serv->SetObserver(nullptr, kObserverKey);
}

}  // namespace KEEL::WEB
