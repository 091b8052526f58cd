#include "PerByteTextCheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "stdsoap2.h"

namespace kv::test {
namespace {

bool IsXmlChar(uint32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r'; }

bool StartsWith(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

constexpr char kReplacement[] = "\xEF\xBF\xBD";
constexpr size_t kMaxMarkup = 200;

std::string Utf8(uint32_t cp) {
  std::string out;
  if (cp < 0x80) return std::string(1, static_cast<char>(cp));
  if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  return out + static_cast<char>(0x80 | (cp & 0x3F));
}

// The encoding an XML declaration (its bytes after "<?", blanks as ' ')
// names: 0 UTF-8, 1 ISO-8859-1, 2 US-ASCII; -1 when it names none of these.
int DeclaredEncoding(const std::string &pi) {
  if (pi.compare(0, 4, "xml ") != 0) return -1;
  size_t at = pi.find(" encoding");
  if (at == std::string::npos) return -1;
  at = pi.find_first_not_of(' ', at + 9);
  if (at == std::string::npos || pi[at] != '=') return -1;
  at = pi.find_first_not_of(' ', at + 1);
  if (at == std::string::npos || (pi[at] != '"' && pi[at] != '\'')) return -1;
  const size_t close = pi.find(pi[at], at + 1);
  if (close == std::string::npos) return -1;
  std::string name = pi.substr(at + 1, close - at - 1);
  for (char &ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (name == "utf-8" || name == "utf8") return 0;
  if (name == "iso-8859-1" || name == "iso_8859-1" || name == "latin1") return 1;
  if (name == "us-ascii" || name == "ascii") return 2;
  return -1;
}

}  // namespace

void PerByteTextCheck::Start(bool latin) { *this = PerByteTextCheck(); latin_ = latin; }

int PerByteTextCheck::Filter(char *buf, size_t *len, size_t maxlen) {
  if (refusal_) return SOAP_SYNTAX_ERROR;
  const size_t n = *len;
  if (state_ == State::kDone && outStart_ == out_.size()) return SOAP_OK;
  for (size_t i = 0; i < n; ++i) {
    if (state_ == State::kDone) {
      out_.append(buf + i, n - i);
      break;
    }
    Byte(static_cast<unsigned char>(buf[i]));
    if (refusal_) return SOAP_SYNTAX_ERROR;
  }
  const size_t give = std::min(out_.size() - outStart_, maxlen);
  std::memcpy(buf, out_.data() + outStart_, give);
  outStart_ += give;
  *len = give;
  if (outStart_ == out_.size()) {
    out_.clear();
    outStart_ = 0;
  }
  return SOAP_OK;
}

void PerByteTextCheck::Byte(unsigned char byte) {
  const char raw = static_cast<char>(byte);
  static const unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
  if (mark_ >= 0 && need_ == 0) {
    if (byte == kMark[mark_]) {
      out_.push_back(raw);
      if (++mark_ == 3) {
        mark_ = -1;
        latin_ = false;
      }
      return;
    }
    if (mark_ > 0) {
      // Not a byte order mark: text before the root element.
      out_.push_back(raw);
      state_ = State::kDone;
      return;
    }
    mark_ = -1;
  }
  if (latin_) {
    const std::string utf8 = Utf8(byte);
    CodePoint(byte, utf8.data(), utf8.size());
    return;
  }
  if (need_ == 0 && byte < 0x80) {
    CodePoint(byte, &raw, 1);
    return;
  }
  if (need_ == 0) {
    unsigned char low = 0x80, high = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
      need_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      need_ = 2;
      if (byte == 0xE0) low = 0xA0;
      if (byte == 0xED) high = 0x9F;  // no surrogates
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      need_ = 3;
      if (byte == 0xF0) low = 0x90;
      if (byte == 0xF4) high = 0x8F;
    } else {
      CodePoint(0xFFFD, kReplacement, 3);
      return;
    }
    sequence_[0] = raw;
    have_ = 1;
    low_ = low;
    high_ = high;
    return;
  }
  if (byte < low_ || byte > high_) {
    // The sequence so far is one invalid subsequence; the byte starts anew.
    need_ = have_ = 0;
    CodePoint(0xFFFD, kReplacement, 3);
    if (state_ == State::kDone)
      out_.push_back(raw);
    else if (!refusal_)
      Byte(byte);
    return;
  }
  sequence_[have_++] = raw;
  low_ = 0x80;
  high_ = 0xBF;
  if (--need_ > 0) return;
  const auto *s = reinterpret_cast<const unsigned char *>(sequence_);
  uint32_t cp = have_ == 2   ? ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu)
                : have_ == 3 ? ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu)
                             : ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
  const size_t size = have_;
  have_ = 0;
  CodePoint(cp, sequence_, size);
}

void PerByteTextCheck::CodePoint(uint32_t cp, const char *bytes, size_t size) {
  if (!IsXmlChar(cp)) return Refuse("The reply holds a character that XML does not allow");
  const bool afterReturn = afterReturn_;
  afterReturn_ = cp == '\r';
  if (cp == '\n' && afterReturn) return;
  const uint32_t previous = previous_;
  previous_ = cp;
  if (cp == '\r') {
    cp = '\n';
    bytes = "\n";
  }
  if (state_ == State::kReference) {
    reference_.append(bytes, size);
  } else if (state_ == State::kQuoted && (cp == '\t' || cp == '\n')) {
    out_ += ' ';
  } else if (cp == '>' && previous == '/' && (state_ == State::kText || state_ == State::kQuoted)) {
    out_ += "&gt;";
    return;
  } else if (cp == '>' && previous == '/' && state_ == State::kCdata) {
    out_ += "]]><![CDATA[>";
    return;
  } else {
    out_.append(bytes, size);
  }
  if (state_ == State::kText && !rootSeen_ && depth_ <= 0 && cp != '<' && !IsSpace(cp)) {
    // Text before the root element: no XML.
    state_ = State::kDone;
    return;
  }
  Markup(cp, size);
}

void PerByteTextCheck::Markup(uint32_t cp, size_t size) {
  switch (state_) {
    case State::kText:
      if (cp == '<') {
        state_ = State::kLt;
      } else if (cp == '&') {
        out_.pop_back();
        reference_ = "&";
        markup_.clear();
        afterReference_ = State::kText;
        state_ = State::kReference;
      }
      return;
    case State::kLt:
      markup_.clear();
      if (cp == '!') {
        state_ = State::kBang;
      } else if (cp == '?') {
        declaration_.clear();
        questioned_ = false;
        state_ = State::kPi;
      } else {
        endTag_ = cp == '/';
        lastInTag_ = cp;
        state_ = State::kTag;
        if (cp == '>') Markup(cp, size);
      }
      return;
    case State::kBang:
      markup_.push_back(static_cast<char>(cp < 0x80 ? cp : '?'));
      if (markup_ == "--") {
        markup_.clear();
        state_ = State::kComment;
      } else if (markup_ == "[CDATA[") {
        markup_.clear();
        state_ = State::kCdata;
      } else if (!StartsWith("--", markup_.c_str()) && !StartsWith("[CDATA[", markup_.c_str())) {
        Refuse("The reply holds a DOCTYPE or another declaration");
      }
      return;
    case State::kComment:
    case State::kCdata: {
      // The last two characters decide: "--" before ">" ends a comment,
      // "]]" before ">" a CDATA section.
      const char closer = state_ == State::kComment ? '-' : ']';
      if (cp == '>' && markup_.size() == 2) {
        state_ = State::kText;
        markup_.clear();
      } else if (cp == static_cast<uint32_t>(closer)) {
        if (markup_.size() < 2) markup_.push_back(closer);
      } else {
        markup_.clear();
      }
      return;
    }
    case State::kPi:
      if (cp == '?') questioned_ = true;
      if (!questioned_) declaration_ += IsSpace(cp) ? ' ' : static_cast<char>(cp < 0x80 ? cp : '?');
      if (cp == '>' && !markup_.empty() && markup_.back() == '?') {
        markup_.clear();
        state_ = State::kText;
        const int encoding = DeclaredEncoding(declaration_);
        if (encoding == 1) {
          if (rootSeen_) return Refuse("The reply declares ISO-8859-1 text inside its root element");
          out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        }
        if (encoding >= 0) latin_ = encoding == 1;
      } else if (markup_.size() < kMaxMarkup) {
        markup_.push_back(static_cast<char>(cp < 0x80 ? cp : '.'));
      } else {
        markup_.back() = static_cast<char>(cp < 0x80 ? cp : '.');
      }
      return;
    case State::kTag:
      if (cp == '"' || cp == '\'') {
        quote_ = static_cast<char>(cp);
        state_ = State::kQuoted;
      } else if (cp == '>') {
        state_ = State::kText;
        if (endTag_) {
          if (--depth_ <= 0 && rootSeen_) state_ = State::kDone;
        } else if (lastInTag_ == '/') {
          if (depth_ <= 0) state_ = State::kDone;
        } else {
          ++depth_;
          rootSeen_ = true;
        }
      } else if (!IsSpace(cp)) {
        lastInTag_ = cp;
      }
      return;
    case State::kQuoted:
      if (cp == static_cast<uint32_t>(quote_)) {
        lastInTag_ = cp;
        state_ = State::kTag;
      } else if (cp == '&') {
        out_.pop_back();
        reference_ = "&";
        markup_.clear();
        afterReference_ = State::kQuoted;
        state_ = State::kReference;
      }
      return;
    case State::kReference:
      Reference(cp);
      return;
    case State::kDone:
      return;
  }
}

void PerByteTextCheck::Reference(uint32_t cp) {
  if (cp != ';') {
    if (cp >= 0x80 || !(std::isalnum(static_cast<int>(cp)) || cp == '#'))
      return Refuse("The reply holds a malformed character or entity reference");
    markup_.push_back(static_cast<char>(cp));
    // Leading zeros do not count: those before a digit go, a last one stays.
    if (markup_[0] == '#') {
      const size_t digits = markup_.rfind("#x", 0) == 0 ? 2 : 1;
      const size_t end = std::min(markup_.find_first_not_of('0', digits), markup_.size());
      if (end > digits)
        markup_.erase(digits, end - digits - (end < markup_.size() && std::isxdigit(static_cast<unsigned char>(markup_[end])) ? 0 : 1));
    }
    if (markup_.size() > 12) return Refuse("The reply holds a malformed character or entity reference");
    return;
  }
  state_ = afterReference_;
  std::string text = reference_;
  reference_.clear();
  if (markup_ != "lt" && markup_ != "gt" && markup_ != "amp" && markup_ != "quot" && markup_ != "apos") {
    if (markup_.size() < 2 || markup_[0] != '#')
      return Refuse("The reply refers to an entity that is not declared");
    const bool hex = markup_[1] == 'x';
    const std::string digits = markup_.substr(hex ? 2 : 1);
    if (digits.empty() ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
      return Refuse("The reply holds a malformed character reference");
    const unsigned long value = std::stoul(digits, nullptr, hex ? 16 : 10);  // at most 10 digits
    const auto code = static_cast<uint32_t>(std::min<unsigned long>(value, 0x110000));
    if (!IsXmlChar(code)) return Refuse("The reply holds a character that XML does not allow");
    // The runtime reads at most six characters between '&' and ';'.
    if (text.size() > 8) text = code < 0x80 ? "&#" + std::to_string(code) + ";" : Utf8(code);
  }
  out_ += text;
}

void PerByteTextCheck::Refuse(const char *why) {
  if (!refusal_) refusal_ = why;
}

}  // namespace kv::test
