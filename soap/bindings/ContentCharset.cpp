#include "ContentCharset.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace kv::wire {
namespace {

// Longer than any charset name the text can be read in; a longer value is
// kept only in part and read as unknown.
constexpr size_t kMaxName = 40;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsTchar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

// qdtext and the character of a quoted-pair: HTAB, SP, the visible
// characters and obs-text; a quoted-pair also takes '"' and '\'.
bool IsQuotable(unsigned char c, bool escaped) {
  if (c == '\t' || c == ' ' || c >= 0x80) return true;
  if (c < 0x21 || c == 0x7F) return false;
  return escaped || (c != '"' && c != '\\');
}

// One parameter value, unescaped; at most kMaxName bytes are kept.
struct Value {
  char text[kMaxName];
  size_t size = 0;
  bool cut = false;

  void Add(char c) {
    if (size < kMaxName)
      text[size++] = c;
    else
      cut = true;
  }
  bool Same(const Value &other) const {
    return !cut && !other.cut && size == other.size && strncasecmp(text, other.text, size) == 0;
  }
};

class Parser {
 public:
  Parser(const char *begin, const char *end) : p_(begin), end_(end) {}

  bool AtEnd() const { return p_ == end_; }
  bool Take(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  void SkipBlanks() {
    while (p_ != end_ && IsBlank(*p_)) ++p_;
  }
  // A token; returns its first character, or null when there is none.
  const char *Token() {
    const char *start = p_;
    while (p_ != end_ && IsTchar(*p_)) ++p_;
    return p_ != start ? start : nullptr;
  }
  const char *At() const { return p_; }
  // A token or a quoted string; false when it is neither.
  bool ParameterValue(Value &value) {
    if (!Take('"')) {
      const char *start = Token();
      if (!start) return false;
      for (const char *c = start; c != p_; ++c) value.Add(*c);
      return true;
    }
    for (;;) {
      if (p_ == end_) return false;
      char c = *p_++;
      if (c == '"') return true;
      const bool escaped = c == '\\';
      if (escaped) {
        if (p_ == end_) return false;
        c = *p_++;
      }
      if (!IsQuotable(static_cast<unsigned char>(c), escaped)) return false;
      value.Add(c);
    }
  }

 private:
  const char *p_;
  const char *end_;
};

}  // namespace

bool ContentCharset::Read(const char *value, const char *subject) {
  encoding_ = TextEncoding::kUtf8;
  named_ = refused_ = false;
  if (!value) return true;
  const char *begin = value;
  const char *end = value + std::strlen(value);
  while (begin != end && IsBlank(*begin)) ++begin;
  while (end != begin && IsBlank(end[-1])) --end;
  if (begin == end) return true;

  static const char kMalformed[] = "does not follow the media-type grammar";
  Parser in(begin, end);
  if (!in.Token() || !in.Take('/') || !in.Token()) return Refuse(subject, kMalformed);
  Value charset;
  bool found = false;
  // parameters = *( OWS ";" OWS [ parameter ] )
  for (;;) {
    in.SkipBlanks();
    if (in.AtEnd()) break;
    if (!in.Take(';')) return Refuse(subject, kMalformed);
    in.SkipBlanks();
    if (in.AtEnd() || *in.At() == ';') continue;
    const char *name = in.Token();
    if (!name) return Refuse(subject, kMalformed);
    const size_t nameSize = static_cast<size_t>(in.At() - name);
    Value parameter;
    if (!in.Take('=') || !in.ParameterValue(parameter)) return Refuse(subject, kMalformed);
    if (nameSize != 7 || strncasecmp(name, "charset", 7) != 0) continue;
    if (found && !parameter.Same(charset)) return Refuse(subject, "names two different charsets");
    charset = parameter;
    found = true;
  }
  if (!found) return true;
  if (!charset.cut && FindTextEncoding(charset.text, charset.size, &encoding_)) {
    named_ = true;
    return true;
  }
  return Unreadable(subject, charset.text, charset.cut ? 0 : charset.size);
}

bool ContentCharset::Refuse(const char *subject, const char *why) {
  std::snprintf(refusal_, sizeof refusal_, "%s %s", subject, why);
  refused_ = true;
  return false;
}

// The name is shown when it is short, printable ASCII text.
bool ContentCharset::Unreadable(const char *subject, const char *name, size_t size) {
  bool printable = size > 0;
  for (size_t i = 0; i < size; ++i)
    if (name[i] < 0x21 || name[i] > 0x7E || name[i] == '"' || name[i] == '\\') printable = false;
  static const char kReads[] = "which the client cannot read (it reads UTF-8, US-ASCII and ISO-8859-1)";
  if (printable)
    std::snprintf(refusal_, sizeof refusal_, "%s names the charset \"%.*s\", %s", subject, static_cast<int>(size),
                  name, kReads);
  else
    std::snprintf(refusal_, sizeof refusal_, "%s names a charset %s", subject, kReads);
  refused_ = true;
  return false;
}

}  // namespace kv::wire
