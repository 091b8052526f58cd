#include "keel/frame/KeelData.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "ui/UiThread.h"
#include "wrench/LogMsg.h"

namespace KEEL::FRAME {

CKeelData::CKeelData() {}

CKeelData::~CKeelData() {
  std::list<IMgrObject *> managers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    managers.swap(managers_);
  }
  for (auto it = managers.rbegin(); it != managers.rend(); ++it) {
    UnregisterManager(*it);
    delete *it;
  }
}

IMgrObject *CKeelData::GetManager(const std::wstring &name) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (IMgrObject *m : managers_)
    if (m->GetName() == name) return m;
  return nullptr;
}

bool CKeelData::AddManager(IMgrObject *manager) {
  KVUI::AssertUiThread("CKeelData::AddManager");
  if (!manager) return false;
  bool held = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held = std::find(managers_.begin(), managers_.end(), manager) != managers_.end();
  }
  if (held) {
    WRENCH::CLogMsg::LogMsg(WRENCH::LV_WARN,
                            (L"manager \"" + manager->GetName() + L"\" is already held; it is kept as it is").c_str());
    return false;
  }
  // Handed over, so ours to free until the list holds it, also when memory
  // runs out on the way (std::bad_alloc goes on to the caller).
  std::unique_ptr<IMgrObject> owned(manager);
  const std::wstring name = manager->GetName();
  bool sameName = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (IMgrObject *m : managers_) sameName = sameName || m->GetName() == name;
    if (!sameName) {
      managers_.push_back(manager);
      owned.release();
    }
  }
  if (sameName) {
    // The one held stays.
    WRENCH::CLogMsg::LogMsg(WRENCH::LV_WARN, (L"manager \"" + name + L"\" is already registered; the new one is dropped").c_str());
    return false;
  }
  RegisterManager(manager);
  return true;
}

bool CKeelData::RemoveManager(const std::wstring &name) {
  KVUI::AssertUiThread("CKeelData::RemoveManager");
  IMgrObject *found = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(managers_.begin(), managers_.end(), [&](IMgrObject *m) { return m->GetName() == name; });
    if (it == managers_.end()) return false;
    found = *it;
    managers_.erase(it);
  }
  UnregisterManager(found);
  found->ReleaseObject();
  delete found;
  return true;
}

bool CKeelData::InitInstance() {
  KVUI::AssertUiThread("CKeelData::InitInstance");
  std::vector<IMgrObject *> managers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    managers.assign(managers_.begin(), managers_.end());
  }
  bool ok = true;
  for (IMgrObject *m : managers) ok = m->InitObject() && ok;
  for (IMgrObject *m : managers) ok = m->ConnectObject() && ok;
  return ok;
}

int CKeelData::ExitInstance() {
  KVUI::AssertUiThread("CKeelData::ExitInstance");
  std::vector<IMgrObject *> managers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    managers.assign(managers_.begin(), managers_.end());
  }
  for (IMgrObject *m : managers) m->ReleaseObject();
  return 0;
}

void CKeelData::CreateMgrs(std::list<IMgrObject *> &) {}

void CKeelData::TakeMgrs() {
  KVUI::AssertUiThread("CKeelData::TakeMgrs");
  std::list<IMgrObject *> managers;
  // A list left part-made by an exception still hands over what it holds,
  // but for want of memory: a list that memory ran out for is no list to
  // start with, so what it holds is freed and std::bad_alloc goes on.
  try {
    CreateMgrs(managers);
    if (auto *mfc = dynamic_cast<CKeelDataForMFC *>(this)) mfc->CreateMFCMgrs(managers);
  } catch (const std::bad_alloc &) {
    for (IMgrObject *m : managers) delete m;
    throw;
  } catch (...) {
    WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, L"making the manager list failed; the managers made so far are kept");
  }
  while (!managers.empty()) {
    IMgrObject *m = managers.front();
    managers.pop_front();
    // AddManager frees a manager it cannot hold; the rest are freed here.
    try {
      if (m) AddManager(m);
    } catch (...) {
      for (IMgrObject *left : managers) delete left;
      throw;
    }
  }
}

std::list<std::wstring> CKeelData::GetManagerNames() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::list<std::wstring> names;
  for (IMgrObject *m : managers_) names.push_back(m->GetName());
  return names;
}

}  // namespace KEEL::FRAME
