#include "keel/web/WebSession.h"

#include <chrono>
#include <condition_variable>
#include <utility>

namespace KEEL::WEB {

namespace {

class CWebServLock;

// What the calling thread's hold of a lock has done. A run makes all its
// calls between Lock and Unlock on its own thread and holds one lock at a
// time. Plain data: a thread's first use allocates nothing.
struct Hold {
  CWebServLock *lock = nullptr;
  unsigned long long seen = 0;       // the store's take-overs when the hold read its cookies
  unsigned long long seenRoute = 0;  // the session's take-overs of the route then
  bool reading = false;
  bool taking = false;
  bool wrote = false;
  bool wroteRoute = false;
};
thread_local Hold t_hold;

}  // namespace

// Keeps each session cookie and the session's route whole: a hold reads
// them from its Lock to its GetRoute (or its CanUpdate), a take-over
// writes them from CanUpdate to Unlock, and a take-over overlaps no read
// and no other take-over. Both are a few calls in memory. The route is one
// for the session: the take-overs that wrote it are counted here, over all
// addresses.
class CWebSession::PairSections {
 public:
  // Starts a read; gives `takeOvers` and the route's take-overs as they
  // stand while no take-over runs.
  void BeginRead(const unsigned long long &takeOvers, Hold &hold) {
    std::unique_lock<std::mutex> lock(mutex_);
    free_.wait(lock, [this] { return !taking_ && takersWaiting_ == 0; });
    ++reading_;
    hold.seen = takeOvers;
    hold.seenRoute = routeTakeOvers_;
  }
  void EndRead() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --reading_;
    }
    free_.notify_all();
  }
  void BeginTakeOver() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++takersWaiting_;
    free_.wait(lock, [this] { return !taking_ && reading_ == 0; });
    --takersWaiting_;
    taking_ = true;
  }
  // Ends a take-over; one that wrote counts in `takeOvers`, one that wrote
  // the route in the route's count too.
  void EndTakeOver(const Hold &hold, unsigned long long &takeOvers) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (hold.wrote) ++takeOvers;
      if (hold.wroteRoute) ++routeTakeOvers_;
      taking_ = false;
    }
    free_.notify_all();
  }
  // Read by a take-over, which runs alone.
  unsigned long long RouteTakeOvers() const { return routeTakeOvers_; }

 private:
  std::mutex mutex_;
  unsigned long long routeTakeOvers_ = 0;
  std::condition_variable free_;
  int reading_ = 0;
  int takersWaiting_ = 0;
  bool taking_ = false;
};

namespace {

// Until a run took a session cookie, the next run holds the lock alone, so
// that one session is made and taken over before other runs start; once
// one is, every run shares the lock and goes to the server side by side,
// those that waited for the run alone too. A run alone that ends with a
// session cookie in the store (one taken before a redirect) leaves the
// session made; a store marked not valid (after a redirect, or when its
// session cookie ended) is not made until then.
// A hold may write the reply's cookies (CanUpdate) only when no other hold
// wrote them, nor the session's route on any address, since it read them:
// an older reply never overwrites a newer one.
// Neither step allocates: while one run holds the lock alone no other
// holds it, so the lock's own state says which hold an unlock ends.
class CWebServLock : public IWebServLock {
 public:
  explicit CWebServLock(CWebSession::PairSections &sections) : sections_(sections) {}

  void Lock() override { LockUntil(std::chrono::steady_clock::time_point::max()); }

  bool LockUntil(std::chrono::steady_clock::time_point deadline) override {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Whether the session is made is read at every wake-up.
      if (!WaitUntil(lock, deadline, [this] { return !heldAlone_ && (made_ || sharers_ == 0); })) return false;
      if (made_)
        ++sharers_;
      else
        heldAlone_ = true;
    }
    EndRead(t_hold);
    t_hold = Hold();
    t_hold.lock = this;
    sections_.BeginRead(takeOvers_, t_hold);
    t_hold.reading = true;
    return true;
  }

  void Unlock() override {
    if (t_hold.lock == this) {
      EndRead(t_hold);
      if (t_hold.taking) sections_.EndTakeOver(t_hold, takeOvers_);
      t_hold = Hold();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (heldAlone_) {
        heldAlone_ = false;
        if (hasSession_ && !lostInHold_) made_ = true;
        lostInHold_ = false;
      } else if (sharers_ > 0) {
        --sharers_;
      }
    }
    free_.notify_all();
  }

  bool CanUpdate() override {
    if (t_hold.lock != this) return false;
    if (t_hold.taking) return true;
    EndRead(t_hold);
    sections_.BeginTakeOver();
    // Only take-overs change the counts, and this one runs alone now.
    if (takeOvers_ != t_hold.seen || sections_.RouteTakeOvers() != t_hold.seenRoute) {
      sections_.EndTakeOver(Hold(), takeOvers_);
      return false;
    }
    t_hold.taking = true;
    return true;
  }

  // The store was marked valid (a session cookie was taken: the session is
  // made) or not valid (not made until a run makes it again).
  void SetMade(bool made) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      made_ = made;
      if (!made && heldAlone_) lostInHold_ = true;
    }
    if (made) free_.notify_all();
  }
  // Whether the store holds a session cookie.
  void SetHasSession(bool has) {
    std::lock_guard<std::mutex> lock(mutex_);
    hasSession_ = has;
  }

  const CWebSession::PairSections &Sections() const { return sections_; }

  // The calling thread's hold, if it holds one of `sections`, read the
  // cookies it is given (the end of a read) or wrote them.
  static void ReadDone(const CWebSession::PairSections &sections) {
    if (t_hold.lock && &t_hold.lock->sections_ == &sections) EndRead(t_hold);
  }
  static void Wrote(const CWebSession::PairSections &sections, bool route) {
    if (!t_hold.lock || !t_hold.taking || &t_hold.lock->sections_ != &sections) return;
    t_hold.wrote = true;
    if (route) t_hold.wroteRoute = true;
  }

 private:
  // Waits until `ready` holds (true) or `deadline` passed (false); the
  // latest deadline waits without end.
  template <class Ready>
  bool WaitUntil(std::unique_lock<std::mutex> &lock, std::chrono::steady_clock::time_point deadline, Ready ready) {
    if (deadline == std::chrono::steady_clock::time_point::max()) {
      free_.wait(lock, ready);
      return true;
    }
    return free_.wait_until(lock, deadline, ready);
  }

  static void EndRead(Hold &hold) {
    if (!hold.reading) return;
    hold.reading = false;
    hold.lock->sections_.EndRead();
  }

  CWebSession::PairSections &sections_;
  std::mutex mutex_;
  std::condition_variable free_;
  bool made_ = false;         // the session is made: runs share the lock
  bool hasSession_ = false;   // the store holds a session cookie
  bool lostInHold_ = false;   // the run alone marked the store not valid
  bool heldAlone_ = false;
  int sharers_ = 0;
  unsigned long long takeOvers_ = 0;  // written under the sections' lock
};

}  // namespace

class CWebCookieStore : public IWebCookieStore {
 public:
  explicit CWebCookieStore(CWebSession::PairSections &sections)
      : typedLock_(new CWebServLock(sections)), lock_(typedLock_) {}

  void SetValue(const std::string &key, const std::string &value) override {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      values_[key] = value;
      dirty_ = true;
    }
    if (key == "VALUE") typedLock_->SetHasSession(!value.empty());
    CWebServLock::Wrote(typedLock_->Sections(), false);
  }
  std::string GetValue(const std::string &key) override {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
  }
  bool IsDirty() override {
    std::lock_guard<std::mutex> guard(mutex_);
    return dirty_;
  }
  void SetValid(bool valid) override {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      valid_ = valid;
    }
    typedLock_->SetMade(valid);
  }
  void Commit() override {
    std::lock_guard<std::mutex> guard(mutex_);
    dirty_ = false;
  }
  bool IsValid() override {
    std::lock_guard<std::mutex> guard(mutex_);
    return valid_;
  }
  boost::shared_ptr<IWebServLock> GetLock() override { return lock_; }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> values_;
  bool dirty_ = false;
  bool valid_ = false;
  CWebServLock *typedLock_;  // owned by lock_
  boost::shared_ptr<IWebServLock> lock_;
};

CWebSession::CWebSession(std::wstring defaultServAddr)
    : sections_(new PairSections), defaultServAddr_(std::move(defaultServAddr)) {}

CWebSession::~CWebSession() = default;

void CWebSession::SetDefaultServAddr(const std::wstring &addr) {
  std::lock_guard<std::mutex> guard(mutex_);
  defaultServAddr_ = addr;
}

std::wstring CWebSession::GetDefaultServAddr() {
  std::lock_guard<std::mutex> guard(mutex_);
  return defaultServAddr_;
}

std::string CWebSession::GetRoute() {
  std::string route;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    route = route_;
  }
  CWebServLock::ReadDone(*sections_);
  return route;
}

void CWebSession::SetRoute(const std::string &route) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    route_ = route;
  }
  CWebServLock::Wrote(*sections_, true);
}

IWebCookieStore *CWebSession::GetCookieStore(const std::wstring &servAddr) {
  std::lock_guard<std::mutex> guard(mutex_);
  std::unique_ptr<CWebCookieStore> &store = stores_[servAddr];
  if (!store) store.reset(new CWebCookieStore(*sections_));
  return store.get();
}

}  // namespace KEEL::WEB
