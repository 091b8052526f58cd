// The installation root a program of the tree runs under: $KV_INSTALL_ROOT,
// else the program's directory (WRENCH::GetSysRoot).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace KVSHELL {

/// Whether the installation root and each of `needed` under it ("config/system")
/// are directories; when not, one line on `err`, "PROGRAM: installation
/// root ROOT (KV_INSTALL_ROOT): no such directory" or "... has no
/// config/system: not a directory". Creates nothing.
bool CheckInstallRoot(const std::string &program, const std::vector<std::string> &needed, std::ostream &err);

}  // namespace KVSHELL
