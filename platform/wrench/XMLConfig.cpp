#include "wrench/XMLConfig.h"

#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "wrench/ConfigFile.h"
#include "wrench/TextConvert.h"

namespace WRENCH {
namespace {

// Whether `name` can be written as an element name (ASCII letters, digits,
// '_', '-', '.', not first a digit, '-' or '.'; other characters beyond
// ASCII pass).
bool IsElementName(const std::string &name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    bool letter = std::isalpha(c) || c == '_' || c >= 0x80;
    bool later = std::isdigit(c) || c == '-' || c == '.';
    if (!(letter || (i > 0 && later))) return false;
  }
  return true;
}

// The element names of an absolute path; empty when the path is not one
// ("", "/", "a/b", "/a//b", "/a b").
std::vector<std::string> SplitKey(const std::wstring &key) {
  std::vector<std::string> parts;
  if (key.size() < 2 || key[0] != L'/') return {};
  size_t start = 1;
  while (start <= key.size()) {
    size_t end = key.find(L'/', start);
    if (end == std::wstring::npos) end = key.size();
    if (end == start) return {};
    parts.push_back(ConvertGBKToUtf8(key.substr(start, end - start)));
    if (!IsElementName(parts.back())) return {};
    start = end + 1;
  }
  return parts;
}

bool ParseInt(const char *text, int &value) {
  while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
  if (!*text) return false;
  char *end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || v < INT_MIN || v > INT_MAX) return false;
  while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
  if (*end) return false;
  value = static_cast<int>(v);
  return true;
}

// Read as written, so that a write gives back what the user wrote:
// comments, processing instructions, the declaration, blanks and line ends
// between elements, and entity and character references as they stand.
constexpr unsigned kKeepAll = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                              pugi::parse_doctype | pugi::parse_ws_pcdata | pugi::parse_fragment;
// Written back as read: references are in the text already.
constexpr unsigned kAsRead = pugi::format_raw | pugi::format_no_escapes | pugi::format_no_declaration;

// Whether an attribute value holds a '"', which the writer's quotes would end.
struct QuoteFinder : pugi::xml_tree_walker {
  bool found = false;
  bool Check(pugi::xml_node node) {
    for (pugi::xml_attribute a : node.attributes())
      if (std::strchr(a.value(), '"')) found = true;
    return !found;
  }
  bool for_each(pugi::xml_node &node) override { return Check(node); }
};

// Why `doc`, read with kKeepAll, cannot be written back as it was or is no
// document of one root element; empty when neither.
std::wstring CannotKeep(pugi::xml_document &doc) {
  int elements = 0;
  for (pugi::xml_node node : doc.children()) {
    if (node.type() == pugi::node_doctype)
      return L"it has a document type declaration, which would not be written back as it is";
    if (node.type() == pugi::node_element) ++elements;
    const bool blank = std::strspn(node.value(), " \t\r\n") == std::strlen(node.value());
    if ((node.type() == pugi::node_pcdata && !blank) || node.type() == pugi::node_cdata)
      return L"it is not XML: text outside the root element";
  }
  if (elements > 1) return L"it is not XML: more than one root element";
  QuoteFinder quotes;
  doc.traverse(quotes);
  if (quotes.found) return L"an attribute value holds '\"', which would not be written back as it is";
  return L"";
}

// The file a path names, through its symbolic links: a file written in
// its place replaces the link's target, never the link.
std::filesystem::path Target(std::filesystem::path file) {
  std::error_code error;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(file, error); ++hops) {
    std::filesystem::path to = std::filesystem::read_symlink(file, error);
    if (error) break;
    file = to.is_absolute() ? to : file.parent_path() / to;
  }
  return file;
}

std::wstring ErrnoText(int error) { return UTF8ToUnicode(std::strerror(error)); }

// Writes `text` to `file` whole through a temporary file beside it, which
// then takes its place; the file's permission bits are kept.
bool Replace(const std::filesystem::path &file, const std::string &text, std::wstring &why) {
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  std::filesystem::path temp = file;
  temp += ".tmp";
  struct stat old {};
  const bool existed = ::stat(file.c_str(), &old) == 0;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    why = L"cannot be written: " + ErrnoText(errno);
    return false;
  }
  int error = existed && ::fchmod(fd, old.st_mode & 07777) != 0 ? errno : 0;
  for (size_t done = 0; !error && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n == 0 || errno != EINTR)
      error = n == 0 ? EIO : errno;
  }
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (!error) return true;
  why = L"cannot be written: " + ErrnoText(error);
  ::unlink(temp.c_str());
  return false;
}

// Sets the element at `parts` of the file `path` to `value`; false with
// the reason when the file is left as it was.
bool Store(const std::wstring &path, int value, const std::wstring &key, std::wstring &why) {
  std::vector<std::string> parts = SplitKey(key);
  if (parts.empty()) {
    why = L"the key " + key + L" is no element path";
    return false;
  }
  pugi::xml_document doc;
  ConfigForm form;
  if (LoadConfigXml(path, doc, &why, kKeepAll, &form) == ConfigRead::kBroken) {
    why = L"it " + why;
    return false;
  }
  why = CannotKeep(doc);
  if (!why.empty()) return false;
  // A new (or empty) file is laid out as one; another keeps its layout.
  const bool fresh = !doc.first_child();
  // A document of another root element is not ours to extend.
  pugi::xml_node root = doc.document_element();
  if (root && parts[0] != root.name()) {
    why = L"its root element is " + UTF8ToUnicode(root.name()) + L", not " + UTF8ToUnicode(parts[0]);
    return false;
  }
  pugi::xml_node node = doc;
  for (const std::string &part : parts) {
    pugi::xml_node child = node.child(part.c_str());
    if (!child) child = node.append_child(part.c_str());
    if (!child) {
      why = L"out of memory";
      return false;
    }
    node = child;
  }
  // The element holds the number alone; one that holds elements is left
  // whole.
  if (node.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })) {
    why = L"the element " + key + L" holds elements";
    return false;
  }
  while (node.first_child()) node.remove_child(node.first_child());
  if (!node.append_child(pugi::node_pcdata).set_value(std::to_string(value).c_str())) {
    why = L"out of memory";
    return false;
  }

  std::ostringstream text;
  if (fresh)
    doc.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  else
    doc.save(text, "", kAsRead | (form.bom ? pugi::format_write_bom : 0u), form.encoding);
  return Replace(Target(WideToPath(path)), text.str(), why);
}

}  // namespace

CXMLConfig::CXMLConfig(const std::wstring &path) : path_(path) {}

int CXMLConfig::GetXmlInt(const std::wstring &key) {
  std::vector<std::string> parts = SplitKey(key);
  if (parts.empty()) return 0;
  pugi::xml_document doc;
  if (LoadConfigXml(path_, doc) != ConfigRead::kLoaded) return 0;
  pugi::xml_node node = doc;
  for (const std::string &part : parts) {
    node = node.child(part.c_str());
    if (!node) return 0;
  }
  int value = 0;
  return ParseInt(node.child_value(), value) ? value : 0;
}

bool CXMLConfig::WriteXmlInt(int value, const std::wstring &key) {
  std::wstring why;
  if (Store(path_, value, key, why)) return true;
  ReportConfigFile(path_, L"cannot be saved: " + why + L"; it is left as it was", true);
  return false;
}

}  // namespace WRENCH
