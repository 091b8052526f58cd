// MakeHolder: the result holder of a finished request, fetched from its
// output through the operation's IWSOut_<op> by the holder's kind. An
// output that is not an IWSOut, or whose result was already taken (the
// getter returns false), gives no holder. DefaultHolder: a holder of the
// kind at its defaults, as a failed call's, for a call without memory.
#pragma once

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "holders/MOXData.h"
#include "holders/MOXDataArray.h"
#include "keel/web/IServiceObject.h"
#include "keel/web/IWebServ.h"

namespace KVWEBSERVICEMANAGER {

template <class Holder>
struct HolderFetch;

/// Flag: the value is whether the call succeeded, so that a failed call
/// never reads as done.
template <>
struct HolderFetch<MOXAPP::CMOXBaseData<bool>> {
  template <class Out>
  static boost::shared_ptr<KEEL::WEB::IServiceObject> Make(Out &out, bool succeeded) {
    if (!out.GetResult()) return {};
    return boost::make_shared<MOXAPP::CMOXBaseData<bool>>(succeeded);
  }
  static boost::shared_ptr<KEEL::WEB::IServiceObject> Default() {
    return boost::make_shared<MOXAPP::CMOXBaseData<bool>>(false);
  }
};

template <class T>
struct HolderFetch<MOXAPP::CMOXBaseData<T>> {
  template <class Out>
  static boost::shared_ptr<KEEL::WEB::IServiceObject> Make(Out &out, bool) {
    T value{};
    if (!out.GetResult(value)) return {};
    return boost::make_shared<MOXAPP::CMOXBaseData<T>>(value);
  }
  static boost::shared_ptr<KEEL::WEB::IServiceObject> Default() {
    return boost::make_shared<MOXAPP::CMOXBaseData<T>>(T{});
  }
};

template <class T>
struct HolderFetch<MOXAPP::CMOXBaseDataArray<T>> {
  template <class Out>
  static boost::shared_ptr<KEEL::WEB::IServiceObject> Make(Out &out, bool) {
    std::vector<T> values;
    if (!out.GetResult(values)) return {};
    return boost::make_shared<MOXAPP::CMOXBaseDataArray<T>>(std::move(values));
  }
  static boost::shared_ptr<KEEL::WEB::IServiceObject> Default() {
    return boost::make_shared<MOXAPP::CMOXBaseDataArray<T>>(std::vector<T>());
  }
};

/// Record: the getter is handed a new default record and the holder
/// shares whatever record it leaves in the pointer.
template <class T>
struct HolderFetch<MOXAPP::CMOXUserData<T>> {
  template <class Out>
  static boost::shared_ptr<KEEL::WEB::IServiceObject> Make(Out &out, bool) {
    boost::shared_ptr<T> record = boost::make_shared<T>();
    if (!out.GetResult(record)) return {};
    return boost::make_shared<MOXAPP::CMOXUserData<T>>(record);
  }
  static boost::shared_ptr<KEEL::WEB::IServiceObject> Default() {
    return boost::make_shared<MOXAPP::CMOXUserData<T>>(boost::make_shared<T>());
  }
};

template <class T>
struct HolderFetch<MOXAPP::CMOXUserDataArray<T>> {
  template <class Out>
  static boost::shared_ptr<KEEL::WEB::IServiceObject> Make(Out &out, bool) {
    std::vector<boost::shared_ptr<T>> records;
    if (!out.GetResult(records)) return {};
    return boost::make_shared<MOXAPP::CMOXUserDataArray<T>>(std::move(records));
  }
  static boost::shared_ptr<KEEL::WEB::IServiceObject> Default() {
    return boost::make_shared<MOXAPP::CMOXUserDataArray<T>>(std::vector<boost::shared_ptr<T>>());
  }
};

template <class IWSOut, class Holder>
boost::shared_ptr<KEEL::WEB::IServiceObject> MakeHolder(KEEL::WEB::IWebServ &request) {
  IWSOut *out = dynamic_cast<IWSOut *>(request.GetOutput());
  if (!out) return boost::shared_ptr<KEEL::WEB::IServiceObject>();
  KEEL::WEB::WebServError error;
  request.GetServError(error);
  return HolderFetch<Holder>::Make(*out, error.code == 0);
}

/// A CServMgrBase::HolderFn: empty when there is no memory for the holder.
template <class Holder>
boost::shared_ptr<KEEL::WEB::IServiceObject> DefaultHolder() {
  try {
    return HolderFetch<Holder>::Default();
  } catch (const std::bad_alloc &) {
    return boost::shared_ptr<KEEL::WEB::IServiceObject>();
  }
}

}  // namespace KVWEBSERVICEMANAGER
