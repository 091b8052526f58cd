// CServMgrBase: the base of the web-service managers. It files each
// request under its operation object, runs it through the host
// "AppWebServiceMgr", and hands a finished request's result holder to the
// synchronous caller or, for an asynchronous request, to its observer
// binding.
//
// Handles: every request gets a handle (a void*) that no other request of
// the process ever gets, so a handle kept after its request completed names
// nothing and resetting it touches no other caller's request.
//
// Threads: every operation may be called from any thread. Asynchronous
// results are delivered where the host's dispatcher runs them (by default
// the host's completion thread), never on the caller's stack. A delivery
// holds only its own request's lock, so a slow callback delays no other
// request's callback, of this manager or another, beyond what the
// dispatcher itself orders. ReSet is ordered against delivery: once it
// returns, the replaced observer is not called (ReSet of a request whose
// callback runs on another thread waits for that callback). A callback may
// call its manager again on its own thread, but must not wait for another
// thread that resets the same request. Records of asynchronous requests
// are dropped after their callback.
//
// Lifetime: a manager may be destroyed at any time, with requests pending
// and also from one of its own callbacks, but not while one of its
// operations runs on another thread. Its pending requests are detached
// before any part of it is destroyed (each manager's destructor calls
// DetachRequests first): a delivery in progress on another thread finishes
// first, no callback comes once the destructor has returned, and nothing
// touches the manager after the callback that destroyed it has returned.
//
// Memory: but for the constructors and the assignment, no operation lets
// std::bad_alloc out. A manager's call that runs out of memory fails as
// any other call does (SyncServCall, AsyncServCall).
#pragma once

#include <boost/any.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <tuple>

#include "keel/frame/MgrObject.h"
#include "keel/web/IServiceObject.h"
#include "keel/web/IWebServ.h"

namespace KEEL::WEB {

class CServMgrBase : public KEEL::FRAME::CMgrObject, private IWSObserver {
 public:
  using ResponseFn = boost::function<boost::shared_ptr<IServiceObject>(IWebServ *)>;
  /// Makes a holder of one operation's class at its defaults, as a failed
  /// call's holds, for a call that ran out of memory; empty when there is
  /// no memory for it. Never throws.
  using HolderFn = boost::shared_ptr<IServiceObject> (*)();

  /// One pending request.
  struct WebServData {
    boost::shared_ptr<IServiceCB> callback;  // empty for a synchronous request
    ResponseFn response;
    boost::shared_ptr<IWebServ> request;
  };

  explicit CServMgrBase(const std::wstring &name);
  /// Copies the name; pending requests stay with the source.
  CServMgrBase(const CServMgrBase &other);
  CServMgrBase &operator=(const CServMgrBase &other);
  ~CServMgrBase() override;

  /// A new operation object of the host registered as `hostName`, or empty
  /// (also when there is no memory for one).
  boost::shared_ptr<IWebServ> GetWebServ(const std::wstring &servName, const std::wstring &hostName);
  /// The holder the request's response makes, its status set from the
  /// request's outcome; made by the first call, the same holder on every
  /// later one (the output gives its result once); empty when the request
  /// is not filed. When memory runs out while it is made, the holder of a
  /// manager's call says so (SyncServCall); others are empty.
  boost::shared_ptr<IServiceObject> DoServResponse(IWebServ *request);
  void UnRegister(IWebServ *request);
  /// Hands `observer` to the binding of the pending request `handle`;
  /// nothing when no pending request has that handle.
  void ReSet(void *handle, boost::any &observer);
  /// The number of filed requests.
  std::size_t PendingRequests();

  void ReleaseObject() override;

 protected:
  /// The result holder of a finished request; empty here.
  virtual boost::shared_ptr<IServiceObject> ServResponse(IWebServ *request);

  /// A manager's synchronous call whole: runs the operation `servName`
  /// with `input` (none or one value handed to IWSIn::SetInput), waits,
  /// sets `holder` from ServResponse and unregisters the request; returns
  /// its handle (null when nothing ran). Memory that runs out on the way
  /// (std::bad_alloc) fails the call: `holder` is then outOfMemory's, its
  /// status failed, code -1, text "Web-service request failed: out of
  /// memory" (a request that could not be written fails as its input
  /// refuses it, see IWSIn::SetInput).
  template <class IWSIn, class... Input>
  void *SyncServCall(boost::shared_ptr<IServiceObject> &holder, HolderFn outOfMemory, const wchar_t *servName,
                     Input &...input) {
    return SyncCall(holder, TypedCall<IWSIn, Input...>(servName, outOfMemory, input...));
  }

  /// A manager's asynchronous call whole: starts the operation and returns
  /// its handle; a Binding(method, observer) gets the holder made by
  /// ServResponse. Null, and no callback comes, when the host has no such
  /// operation, when memory ran out before the request started, or when
  /// the host has been released, has no dispatcher and its completion
  /// thread has stopped (the request failed at once and nobody would be
  /// told); memory that runs out later gives the callback outOfMemory's
  /// holder, as above.
  template <class IWSIn, class Binding, class Observer, class... Input>
  void *AsyncServCall(typename Binding::Method method, Observer *observer, HolderFn outOfMemory,
                      const wchar_t *servName, Input &...input) {
    boost::shared_ptr<IServiceCB> binding;
    boost::any held;
    try {
      binding.reset(new Binding(method, observer));
      held = observer;
    } catch (const std::bad_alloc &) {
      return nullptr;
    }
    return AsyncCall(binding, held, TypedCall<IWSIn, Input...>(servName, outOfMemory, input...));
  }

  /// ReSet for a request of AsyncServCall: needs no memory.
  template <class Observer>
  void ReSetObserverOf(void *handle, Observer *observer) {
    if (ReSetHeld(handle, &AssignObserver<Observer>, observer)) return;
    // Not a request of AsyncServCall with such an observer.
    try {
      boost::any candidate(observer);
      ReSet(handle, candidate);
    } catch (const std::bad_alloc &) {
    }
  }

  /// Synchronous request: runs it, waits, stores the request in `place` and
  /// returns its handle. Input is none or one value handed to
  /// IWSIn::SetInput. Null, with nothing filed, also when memory runs out.
  template <class IWSIn, class... Input>
  void *DoServRequest(IWebServ *&place, const ResponseFn &response, const std::wstring &servName,
                      Input &...input) {
    bool outOfMemory;
    return Request(&place, TypedCall<IWSIn, Input...>(servName.c_str(), nullptr, input...), &response, nullptr,
                   nullptr, outOfMemory);
  }

  /// Detaches every pending request; no callback reaches this manager once
  /// it returns. Waits for the deliveries in progress on other threads (not
  /// the one on this thread, whose callback may destroy the manager). The
  /// first step of every manager's destructor, so that no delivery meets a
  /// part already destroyed. Needs no memory.
  void DetachRequests();

  /// Asynchronous request: starts it and returns its handle; `binding`
  /// (owned from here on) gets the result with that handle. Null, with
  /// nothing filed, also when memory runs out or no callback would come
  /// (as for AsyncServCall).
  template <class IWSIn, class... Input>
  void *DoServRequest(IServiceCB *binding, const ResponseFn &response, const std::wstring &servName,
                      Input &...input) {
    boost::shared_ptr<IServiceCB> callback;
    try {
      callback.reset(binding);
    } catch (const std::bad_alloc &) {
      return nullptr;
    }
    bool outOfMemory;
    return Request(nullptr, TypedCall<IWSIn, Input...>(servName.c_str(), nullptr, input...), &response, callback,
                   nullptr, outOfMemory);
  }

 private:
  struct Pending;

  // What a call hands to its request: the operation's name, how its input
  // is set (false when the input object is not the operation's), and the
  // holder of a call without memory.
  struct CallParts {
    CallParts(const wchar_t *name, HolderFn holder) : servName(name), outOfMemory(holder) {}
    const wchar_t *servName;
    HolderFn outOfMemory;
    virtual bool SetInput(IInput *in) const = 0;

   protected:
    ~CallParts() = default;
  };
  // Input is none or one value handed to IWSIn::SetInput; the parts live
  // as long as the input.
  template <class IWSIn, class... Input>
  struct TypedCall final : CallParts {
    TypedCall(const wchar_t *name, HolderFn holder, Input &...given) : CallParts(name, holder), input(given...) {}
    bool SetInput(IInput *in) const override {
      IWSIn *typed = dynamic_cast<IWSIn *>(in);
      if (!typed) return false;
      std::apply([typed](Input &...given) { typed->SetInput(given...); }, input);
      return true;
    }
    std::tuple<Input &...> input;
  };
  // Puts `observer` in `held` when that holds an Observer*.
  template <class Observer>
  static bool AssignObserver(boost::any &held, void *observer) {
    Observer **slot = boost::any_cast<Observer *>(&held);
    if (!slot) return false;
    *slot = static_cast<Observer *>(observer);
    return true;
  }

  void *SyncCall(boost::shared_ptr<IServiceObject> &holder, const CallParts &call);
  void *AsyncCall(const boost::shared_ptr<IServiceCB> &binding, boost::any &observer, const CallParts &call);
  // Files and starts a request (a synchronous one, `place` given, also
  // runs). `response` null: this manager's ServResponse. `observer`: the
  // binding's observer, kept so that ReSetHeld needs no memory. Null, with
  // nothing filed, when the host has no such operation or its input object
  // is of another operation, and when memory runs out before the request
  // has started or could report (`outOfMemory` then).
  void *Request(IWebServ **place, const CallParts &call, const ResponseFn *response,
                const boost::shared_ptr<IServiceCB> &callback, boost::any *observer, bool &outOfMemory);
  boost::shared_ptr<IWebServ> FindWebServ(const std::wstring &servName, const std::wstring &hostName);
  boost::shared_ptr<Pending> FindPending(void *handle);
  // False when the request `handle` is pending but its kept observer is
  // not the kind `assign` takes; true when done or nothing is pending.
  bool ReSetHeld(void *handle, bool (*assign)(boost::any &held, void *observer), void *observer);
  // Drops the record of a request whose callback has run (or thrown).
  void Delivered(IWebServ *serv, const boost::shared_ptr<Pending> &data);
  void NotifyWSEvent(IWebServ *serv) override;

  std::recursive_mutex mutex_;
  // Each a Pending.
  std::map<IWebServ *, boost::shared_ptr<WebServData>> requests_;
  std::map<void *, IWebServ *> handles_;
};

}  // namespace KEEL::WEB
