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
#include "wrench/FileReplace.h"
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

// The end of the tag that begins at `lt` in a well-formed text: the offset
// of its '>' (a '>' within quotes is an attribute's).
size_t TagEnd(const std::string &text, size_t lt) {
  char quote = 0;
  size_t at = lt + 1;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      break;
    }
  }
  return at;
}

// Where the content of the element whose start tag ends at `gt` ends in a
// well-formed text: the offset of its end tag's '<'.
size_t ContentEnd(const std::string &text, size_t gt) {
  int depth = 0;
  for (size_t at = text.find('<', gt + 1); at != std::string::npos; at = text.find('<', at + 1)) {
    if (text.compare(at, 4, "<!--") == 0) {
      at = text.find("-->", at + 4) + 2;
    } else if (text.compare(at, 9, "<![CDATA[") == 0) {
      at = text.find("]]>", at + 9) + 2;
    } else if (text.compare(at, 2, "<?") == 0) {
      at = text.find("?>", at + 2) + 1;
    } else if (text.compare(at, 2, "</") == 0) {
      if (depth-- == 0) return at;
      at = TagEnd(text, at);
    } else {
      const size_t end = TagEnd(text, at);
      if (text[end - 1] != '/') ++depth;
      at = end;
    }
  }
  return text.size();
}

// "<a><b>N</b></a>" for the elements names[from...], N the number.
std::string Markup(const std::vector<std::string> &names, size_t from, const std::string &number) {
  std::string open, close;
  for (size_t i = from; i < names.size(); ++i) {
    open += "<" + names[i] + ">";
    close = "</" + names[i] + ">" + close;
  }
  return open + number + close;
}

// A new document holding the number at `parts`.
std::string NewDocument(const std::vector<std::string> &parts, const std::string &number) {
  pugi::xml_document doc;
  pugi::xml_node node = doc;
  for (const std::string &part : parts) node = node.append_child(part.c_str());
  node.append_child(pugi::node_pcdata).set_value(number.c_str());
  std::ostringstream text;
  doc.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  return text.str();
}

// Where the characters of the number that `node` holds are in `text`:
// [from, to) of the first text (or CDATA section) in it, the one a reader
// reads, without its blanks. False when it holds no text.
bool NumberAt(const std::string &text, pugi::xml_node node, size_t &from, size_t &to) {
  const pugi::xml_node value =
      node.find_child([](pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; });
  if (!value || value.offset_debug() < 0) return false;
  from = static_cast<size_t>(value.offset_debug());
  to = value.type() == pugi::node_pcdata ? text.find('<', from) : text.find("]]>", from);
  if (to == std::string::npos) to = text.size();
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (from < to && blank(text[from])) ++from;
  while (to > from && blank(text[to - 1])) --to;
  return true;
}

// Sets the element at `parts` of the file's `bytes` to `number`,
// changing the characters of its number alone (or adding the number and
// the missing elements); false with the reason when it cannot.
bool Splice(std::string &bytes, const std::vector<std::string> &parts, const std::wstring &key,
            const std::string &number, std::wstring &why) {
  pugi::xml_document doc;
  ConfigText text;
  // Read as GetXmlInt reads it, so that the number saved is the one read.
  if (!ParseConfigXml(bytes, doc, pugi::parse_default, text, why)) {
    why = L"it " + why;
    return false;
  }
  // A document of another root element is not ours to extend.
  pugi::xml_node node = doc.document_element();
  if (parts[0] != node.name()) {
    why = L"its root element is " + UTF8ToUnicode(node.name()) + L", not " + UTF8ToUnicode(parts[0]);
    return false;
  }
  size_t depth = 1;
  for (; depth < parts.size(); ++depth) {
    pugi::xml_node child = node.child(parts[depth].c_str());
    if (!child) break;
    node = child;
  }
  const bool found = depth == parts.size();
  // The element holds the number alone; one that holds elements is left
  // whole.
  if (found && node.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })) {
    why = L"the element " + key + L" holds elements";
    return false;
  }
  const std::string &utf8 = text.utf8;
  const size_t gt = TagEnd(utf8, static_cast<size_t>(node.offset_debug()) - 1);
  const bool empty = utf8[gt - 1] == '/';
  const std::string inner = found ? number : Markup(parts, depth, number);
  // "<a/>" gets its content and end tag; "<a>...</a>" the number in place
  // of its number's characters, else before its end tag (after what it
  // holds: comments, PIs, blanks); a missing element goes before its
  // parent's end tag.
  size_t from = 0, to = 0;
  std::string put = inner;
  if (empty) {
    from = gt - 1;
    to = gt + 1;
    put = ">" + inner + "</" + node.name() + ">";
  } else if (!found || !NumberAt(utf8, node, from, to)) {
    from = to = ContentEnd(utf8, gt);
  }
  std::string encoded;
  if (!EncodeLike(text.form, put, encoded)) {
    why = L"the element's name cannot be written in its encoding " + UTF8ToUnicode(text.form.encoding);
    return false;
  }
  std::string next;
  if (!SpliceLike(text, bytes, from, to, put, encoded, next, why)) return false;
  if (next.size() > kMaxConfigBytes) {
    why = L"it would grow past 16 MiB (" + std::to_wstring(kMaxConfigBytes) + L" bytes) and could not be read again";
    return false;
  }
  bytes = std::move(next);
  return true;
}

// Sets the element at `key` of the file `path` to `value`; false with
// the reason, and `replaced` whether the file was replaced all the same.
bool Store(const std::wstring &path, int value, const std::wstring &key, bool &replaced, std::wstring &why) {
  replaced = false;
  const std::vector<std::string> parts = SplitKey(key);
  if (parts.empty()) {
    why = L"the key " + key + L" is no element path";
    return false;
  }
  const std::filesystem::path file = Target(WideToPath(path));
  if (file.has_parent_path()) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
  }
  // From the read to the rename: another save's rename in between would
  // be lost.
  SaveTurn turn;
  if (!turn.Take(file, why)) return false;
  FileKeep keep;
  std::string bytes;
  // Never waits: a FIFO is refused, not read.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0 && errno != ENOENT) {
    why = L"it cannot be read: " + ErrnoText(errno);
    return false;
  }
  if (fd >= 0) {
    struct stat st {};
    bool read = ::fstat(fd, &st) == 0;
    if (!read)
      why = ErrnoText(errno);
    else if (!S_ISREG(st.st_mode))
      why = S_ISDIR(st.st_mode) ? ErrnoText(EISDIR) : L"not a regular file";
    read = read && S_ISREG(st.st_mode) && ReadFileKeep(fd, keep, why) && ReadConfigBytes(fd, bytes, why);
    ::close(fd);
    if (!read) {
      why = L"it cannot be read: " + why;
      return false;
    }
  }
  const std::string number = std::to_string(value);
  // A new (or empty) file is laid out as one; another keeps its bytes.
  if (bytes.empty())
    bytes = NewDocument(parts, number);
  else if (!Splice(bytes, parts, key, number, why))
    return false;
  return ReplaceFile(turn, keep, bytes, replaced, why);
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
  replaced_ = false;
  if (Store(path_, value, key, replaced_, why)) return true;
  ReportConfigFile(path_, L"cannot be saved: " + why + (replaced_ ? L"" : L"; it is left as it was"), true);
  return false;
}

bool CXMLConfig::Replaced() const { return replaced_; }

}  // namespace WRENCH
