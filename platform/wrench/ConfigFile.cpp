#include "wrench/ConfigFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "wrench/LogMsg.h"
#include "wrench/StandardError.h"
#include "wrench/TextConvert.h"
#include "wrench/XmlCheck.h"

namespace WRENCH {
namespace {

std::wstring ErrnoText(int error) { return UTF8ToUnicode(std::strerror(error)); }

}  // namespace

bool ReadConfigBytes(int fd, std::string &bytes, std::wstring &why) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = ErrnoText(errno);
      return false;
    }
    if (n == 0) return true;
    if (bytes.size() + static_cast<size_t>(n) > kMaxConfigBytes) {
      why = L"larger than 16 MiB (" + std::to_wstring(kMaxConfigBytes) + L" bytes)";
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

bool ParseConfigXml(const std::string &bytes, pugi::xml_document &doc, unsigned options, ConfigText &text,
                    std::wstring &why) {
  doc.reset();
  if (!DecodeConfig(bytes, text, why)) return false;
  const pugi::xml_parse_result parsed = doc.load_buffer(text.utf8.data(), text.utf8.size(), options, pugi::encoding_utf8);
  std::string problem = parsed ? "" : parsed.description();
  size_t at = parsed ? 0 : static_cast<size_t>(parsed.offset);
  bool wellFormed = false;
  if (parsed) CheckXml(text.utf8, problem, at, wellFormed);
  if (problem.empty()) return true;
  doc.reset();
  why = (wellFormed ? L"cannot be read: " : L"is not XML: ") + UTF8ToUnicode(problem) + L" at byte " +
        std::to_wstring(text.form.FileByte(std::min(at, text.utf8.size()))) +
        (wellFormed ? L", which this program does not read" : L"");
  return false;
}

void ReportConfigFile(const std::wstring &path, const std::wstring &problem, bool everyTime) {
  static std::mutex mutex;
  static std::set<std::pair<std::wstring, std::wstring>> reported;
  if (!everyTime) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!reported.emplace(path, problem).second) return;
  }
  const std::wstring text = L"configuration file " + path + L" " + problem;
  CLogMsg::LogMsg(LV_ERROR, text.c_str());
  SayOnStandardError(ConvertGBKToUtf8(CLogMsg::OneLine(text)));
}

ConfigRead LoadConfigXml(const std::wstring &path, pugi::xml_document &doc, std::wstring *reason, unsigned options,
                         ConfigForm *form) {
  doc.reset();
  const std::string file = WideToPath(path);
  // Never waits: a FIFO is refused, not read.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  // Also a path through something that is no directory.
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return ConfigRead::kMissing;
  std::wstring why;
  std::string bytes;
  struct stat st {};
  if (fd < 0)
    why = ErrnoText(errno);
  else if (::fstat(fd, &st) != 0)
    why = ErrnoText(errno);
  else if (S_ISDIR(st.st_mode))
    why = ErrnoText(EISDIR);
  else if (!S_ISREG(st.st_mode))
    why = L"not a regular file";
  else
    ReadConfigBytes(fd, bytes, why);
  if (fd >= 0) ::close(fd);
  if (!why.empty()) {
    why = L"cannot be read: " + why;
  } else {
    ConfigText text;
    if (ParseConfigXml(bytes, doc, options, text, why)) {
      if (form) *form = std::move(text.form);
      return ConfigRead::kLoaded;
    }
  }
  ReportConfigFile(path, why + L"; its values are read as for a missing file");
  if (reason) *reason = why;
  return ConfigRead::kBroken;
}

}  // namespace WRENCH
