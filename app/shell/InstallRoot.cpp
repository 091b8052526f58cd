#include "InstallRoot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ui/TextEscape.h"
#include "wrench/SysRoot.h"
#include "wrench/TextConvert.h"

namespace KVSHELL {
namespace {

// Why `dir` is no directory; empty when it is one.
std::string DirectoryProblem(const std::string &dir) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(dir, error);
  if (status.type() == std::filesystem::file_type::not_found) return "no such directory";
  if (error) return error.message();
  return std::filesystem::is_directory(status) ? std::string() : "not a directory";
}

}  // namespace

bool CheckInstallRoot(const std::string &program, const std::vector<std::string> &needed, std::ostream &err) {
  std::string root = WRENCH::WideToPath(WRENCH::GetSysRoot());
  // Without its separator, so that a file is not taken for a missing directory.
  if (root.size() > 1) root.pop_back();
  const char *env = std::getenv("KV_INSTALL_ROOT");
  // The root may come from the environment: shown escaped.
  const std::string where = program + ": installation root " + KVUI::EscapeText(root, 200) +
                            (env && *env ? " (KV_INSTALL_ROOT)" : " (the program's directory; KV_INSTALL_ROOT names another)");
  std::string why = DirectoryProblem(root);
  if (!why.empty()) {
    err << (where + ": " + why + "\n");
    return false;
  }
  for (const std::string &dir : needed) {
    why = DirectoryProblem(root + "/" + dir);
    if (!why.empty()) {
      err << (where + " has no " + dir + ": " + why + "\n");
      return false;
    }
  }
  return true;
}

}  // namespace KVSHELL
