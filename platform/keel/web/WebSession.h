// CWebSession: the in-memory session provider. Stores live as long as the
// session. Until a run on an address took a session cookie (and again
// after its store was marked not valid), the next run holds the store's
// lock alone, so that one session is made; once one is, runs share the
// lock, those that waited meanwhile too. A run makes its calls between
// Lock and Unlock on its own thread; the session cookie and the route it
// reads (up to GetRoute) are those of one take-over, and its CanUpdate is
// true only when no other run wrote them since, nor the route from another
// address: the pair is read and written whole, and an older reply never
// overwrites a newer one.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "keel/web/IWebSession.h"

namespace KEEL::WEB {

class CWebCookieStore;

class CWebSession : public IWebSession {
 public:
  explicit CWebSession(std::wstring defaultServAddr = L"");
  ~CWebSession() override;

  void SetDefaultServAddr(const std::wstring &addr) override;
  std::wstring GetDefaultServAddr() override;
  std::string GetRoute() override;
  void SetRoute(const std::string &route) override;
  IWebCookieStore *GetCookieStore(const std::wstring &servAddr) override;

  class PairSections;

 private:
  std::unique_ptr<PairSections> sections_;
  std::mutex mutex_;
  std::wstring defaultServAddr_;
  std::string route_;
  std::map<std::wstring, std::unique_ptr<CWebCookieStore>> stores_;
};

}  // namespace KEEL::WEB
