// String fields of a few operations, each filled with one text through its
// runner's typed input: a rule name (a record), a device's remarks (a text
// pair), a walk path's name (a record list) and a path id (a text list).
#pragma once

#include <boost/make_shared.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ServClasses.h"
#include "keel/web/ServicePaths.h"

namespace kv::test {

struct RequestTextField {
  const char *name;
  /// A runner whose input holds `text` in the field; it has no session.
  std::function<std::unique_ptr<KEEL::WEB::IWebRunner>(const std::wstring &text)> make;
};

/// The seeded device of the test server, whose remarks a field sets.
inline const wchar_t kSeedDevice[] = L"device-1";

template <class Runner, class In, class Input>
std::unique_ptr<KEEL::WEB::IWebRunner> RunnerGiven(const Input &input) {
  auto runner = std::make_unique<Runner>();
  dynamic_cast<In &>(*runner->GetInput()).SetInput(input);
  runner->SetServPath(KEEL::WEB::DefaultServicePaths().at(runner->GetServName().substr(
      0, runner->GetServName().find(L'_'))));
  return runner;
}

inline std::vector<RequestTextField> RequestTextFields() {
  using namespace KEEL;
  using namespace KEEL::KVWEBSERVICE;
  return {
      {"a rule name", [](const std::wstring &text) {
         auto rule = boost::make_shared<StClashRule4Add>();
         rule->ruleName = text;
         return RunnerGiven<CLASHRULE::CServ_addClashRule, CLASHRULE::IWSIn_addClashRule>(rule);
       }},
      {"a device's remarks",
       [](const std::wstring &text) {
         return RunnerGiven<DEVICE::CServ_editRemarks, DEVICE::IWSIn_editRemarks>(StEditRemarks{kSeedDevice, text});
       }},
      {"a walk path's name",
       [](const std::wstring &text) {
         auto path = boost::make_shared<StPath4Add>();
         path->deviceId = kSeedDevice;
         path->pathName = text;
         return RunnerGiven<WALKPATH::CServ_addPath, WALKPATH::IWSIn_addPath>(
             std::vector<boost::shared_ptr<StPath4Add>>{path});
       }},
      {"a path id after a good one",
       [](const std::wstring &text) {
         return RunnerGiven<WALKPATH::CServ_removePath, WALKPATH::IWSIn_removePath>(
             std::vector<std::wstring>{L"path-1", text});
       }},
  };
}

}  // namespace kv::test
