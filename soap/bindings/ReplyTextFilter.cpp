#include "ReplyTextFilter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "TextScan.h"
#include "stdsoap2.h"

namespace kv::wire {
namespace {

bool IsXmlChar(uint32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r'; }

bool IsQuote(uint32_t cp) { return cp == '"' || cp == '\''; }

bool IsLetter(uint32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }

bool IsDigit(uint32_t cp) { return cp >= '0' && cp <= '9'; }

// NameStartChar of XML 1.0 but ':', which joins the parts of a qualified
// name.
bool IsNameStart(uint32_t cp) {
  if (cp < 0x80) return IsLetter(cp) || cp == '_';
  return (cp >= 0xC0 && cp <= 0xD6) || (cp >= 0xD8 && cp <= 0xF6) || (cp >= 0xF8 && cp <= 0x2FF) ||
         (cp >= 0x370 && cp <= 0x37D) || (cp >= 0x37F && cp <= 0x1FFF) || (cp >= 0x200C && cp <= 0x200D) ||
         (cp >= 0x2070 && cp <= 0x218F) || (cp >= 0x2C00 && cp <= 0x2FEF) || (cp >= 0x3001 && cp <= 0xD7FF) ||
         (cp >= 0xF900 && cp <= 0xFDCF) || (cp >= 0xFDF0 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0xEFFFF);
}

// NameChar of XML 1.0 but ':'.
bool IsNameCharacter(uint32_t cp) {
  return IsNameStart(cp) || IsDigit(cp) || cp == '-' || cp == '.' || cp == 0xB7 || (cp >= 0x300 && cp <= 0x36F) ||
         (cp >= 0x203F && cp <= 0x2040);
}

bool StartsWith(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

constexpr char kReplacement[] = "\xEF\xBF\xBD";
// The most characters between '&' and ';' that the runtime reads whole.
constexpr size_t kWholeReference = 6;
// What switches the runtime back to UTF-8.
constexpr char kUtf8Declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The runtime keeps this much of an attribute's name; names alike up to
// there are one name to it.
constexpr size_t kMaxNameBytes = sizeof(soap::tmpbuf) - 1;
// Characters of an encoding's name that are kept to tell it.
constexpr size_t kEncodingName = 16;

const char kForbiddenChar[] = "The reply holds a character that XML does not allow";
const char kMalformedTag[] = "The reply holds a malformed tag";
static_assert(ReplyTextFilter::kMaxAttributes == 64 && ReplyTextFilter::kMaxAttributeNames == 256,
              "the refusals below name the limits");
const char kTooManyAttributes[] = "The reply holds an element with more than 64 attributes";
const char kTooManyNames[] = "The reply holds more than 256 different attribute names";
const char kDuplicateAttribute[] = "The reply holds an attribute twice in one element";
const char kMismatchedEnd[] = "The reply holds an end tag that does not match its start tag";
const char kMalformedReference[] = "The reply holds a malformed character or entity reference";
const char kMalformedComment[] = "The reply holds a malformed comment";
const char kMalformedInstruction[] = "The reply holds a malformed processing instruction";
const char kMalformedDeclaration[] = "The reply holds a malformed XML declaration";
const char kTextOutside[] = "The reply holds text after its root element";
const char kSecondRoot[] = "The reply holds a second root element";
// The runtime ends an element's reading at text between its children,
// dropping the children after it, and reads a child in a text as text.
const char kMixed[] = "The reply holds an element with text beside its child elements";

// The encodings a reply may declare, by their names in lower case.
struct EncodingName {
  const char *name;
  int encoding;  // 0 UTF-8, 1 ISO-8859-1, 2 US-ASCII
};
constexpr EncodingName kEncodings[] = {
    {"utf-8", 0}, {"utf8", 0}, {"iso-8859-1", 1}, {"iso_8859-1", 1}, {"latin1", 1}, {"us-ascii", 2}, {"ascii", 2},
};

// The UTF-8 bytes of `cp`; returns how many.
size_t Encode(uint32_t cp, char *out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | cp >> 6);
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | cp >> 12);
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | cp >> 18);
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// What a byte is to the states that skip in bulk.
enum Role : uint8_t {
  kTextStop = 1,   // ends a run of text: "<&>", '\r', another control byte, a UTF-8 byte
  kValueStop = 2,  // ends a run of a value: quotes, "<&>", control and UTF-8 bytes
  kNameStart = 4,  // begins an ASCII name: letters and '_' (scan::NameEnd finds its end)
  kBlank = 8,      // space, tab, line feed ('\r' is repaired first)
};

constexpr uint8_t RoleOf(unsigned b) {
  const bool high = b >= 0x80;
  const bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_';
  uint8_t role = 0;
  if (b == '<' || b == '&' || b == '>' || (b < 0x20 && b != '\t' && b != '\n') || high) role |= kTextStop;
  if (b == '"' || b == '\'' || b == '<' || b == '&' || b == '>' || b < 0x20 || high) role |= kValueStop;
  if (letter) role |= kNameStart;
  if (b == ' ' || b == '\t' || b == '\n') role |= kBlank;
  return role;
}

struct Roles {
  uint8_t of[256];
  constexpr Roles() : of() {
    for (unsigned b = 0; b < 256; ++b) of[b] = RoleOf(b);
  }
};
constexpr Roles kRoles;

inline uint8_t RoleAt(const char *at) { return kRoles.of[static_cast<unsigned char>(*at)]; }

// The end of the qualified name of ASCII bytes at p (an NCName, or two
// joined by ':'), where the first byte that goes on no name stands; null
// when none begins at p.
inline const char *PlainName(const char *p, const char *end) {
  if (p == end || !(RoleAt(p) & kNameStart)) return nullptr;
  p = scan::NameEnd(p + 1, end);
  if (end - p >= 2 && *p == ':' && (RoleAt(p + 1) & kNameStart)) p = scan::NameEnd(p + 2, end);
  return p;
}

// Whether `name` (of the root element) may name an envelope.
bool IsEnvelope(const char *name, size_t size) {
  if (size < 8 || (size > 8 && name[size - 9] != ':')) return false;
  return std::memcmp(name + size - 8, "Envelope", 8) == 0;
}

// Whether `name` (of an element in the root) may name the SOAP Body.
bool IsBody(const char *name, size_t size) {
  if (size < 4 || (size > 4 && name[size - 5] != ':')) return false;
  return std::memcmp(name + size - 4, "Body", 4) == 0;
}

// Whether `name` (of an element) is a fault's detail, whose content the
// runtime keeps as XML text.
bool IsDetail(const char *name, size_t size) {
  if (size < 6 || (size > 6 && name[size - 7] != ':')) return false;
  const char *local = name + size - 6;
  return (local[0] == 'd' || local[0] == 'D') && std::memcmp(local + 1, "etail", 5) == 0;
}

// The length of the valid UTF-8 sequence of an allowed character at p, or 0.
inline __attribute__((always_inline)) size_t ValidSequence(const char *p, const char *end) {
  const auto *s = reinterpret_cast<const unsigned char *>(p);
  const size_t left = static_cast<size_t>(end - p);
  const auto tail = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  if (s[0] >= 0xC2 && s[0] <= 0xDF) return left >= 2 && tail(s[1]) ? 2 : 0;
  if (s[0] >= 0xE0 && s[0] <= 0xEF) {
    if (left < 3 || !tail(s[1]) || !tail(s[2])) return 0;
    if ((s[0] == 0xE0 && s[1] < 0xA0) || (s[0] == 0xED && s[1] > 0x9F)) return 0;
    if (s[0] == 0xEF && s[1] == 0xBF && s[2] >= 0xBE) return 0;  // U+FFFE, U+FFFF
    return 3;
  }
  if (s[0] >= 0xF0 && s[0] <= 0xF4) {
    if (left < 4 || !tail(s[1]) || !tail(s[2]) || !tail(s[3])) return 0;
    if ((s[0] == 0xF0 && s[1] < 0x90) || (s[0] == 0xF4 && s[1] > 0x8F)) return 0;
    return 4;
  }
  return 0;
}

uint32_t Decode(const unsigned char *s, size_t size) {
  return size == 2   ? ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu)
         : size == 3 ? ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu)
                     : ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
}

}  // namespace

void ReplyTextFilter::Start(bool latin) {
  *this = ReplyTextFilter();
  encoding_ = latin ? Encoding::kLatin : Encoding::kUtf8;
}

int ReplyTextFilter::Filter(char *buf, size_t *len, size_t maxlen) {
  if (refusal_) return SOAP_SYNTAX_ERROR;
  const size_t n = *len;
  if (state_ == State::kDone && pending_.empty()) return SOAP_OK;
  base_ = keep_ = buf;
  inPlace_ = 0;
  diverged_ = !pending_.empty();
  side_.clear();
  side_.swap(pending_);  // output still owed comes first
  Scan(buf, buf + n);
  if (refusal_) return SOAP_SYNTAX_ERROR;
  return Give(buf, len, maxlen);
}

// The next byte from p on that may matter to any of the states that skip
// in bulk; the candidates of 64 bytes are found at once and kept.
inline const char *ReplyTextFilter::Candidate(const char *p, const char *end) {
  for (;;) {
    if (!block_ || p < block_ || p - block_ >= 64) {
      if (p >= end) return end;
      block_ = p;
      mask_ = end - p >= 64 ? scan::Candidates64(p) : scan::Candidates(p, static_cast<size_t>(end - p));
    }
    if (const uint64_t bits = mask_ & (~uint64_t{0} << (p - block_))) return block_ + __builtin_ctzll(bits);
    p = block_ + 64;
    if (p >= end) return end;
  }
}

// The next byte from p on that has `role` (every byte from 0x80 on has
// them all).
inline const char *ReplyTextFilter::Next(const char *p, const char *end, uint8_t role) {
  for (;; ++p) {
    p = Candidate(p, end);
    if (p == end) return end;
    if (kRoles.of[static_cast<unsigned char>(*p)] & role) return p;
  }
}

inline void ReplyTextFilter::Append(const char *bytes, size_t size, const char *end) {
  // Room for the name's length too (PushName), and for a copy of 16 bytes.
  if (open_.size() - opened_ < size + 32) open_.resize(std::max(2 * open_.size(), opened_ + size + 64));
  char *to = &open_[opened_];
  if (size <= 16 && end - bytes >= 16)
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)));
  else
    std::memcpy(to, bytes, size);
  opened_ += size;
}

inline bool ReplyTextFilter::Same(const char *a, const char *b, size_t size) {
  if (size > 16) return std::memcmp(a, b, size) == 0;
  for (size_t i = 0; i < size; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

inline void ReplyTextFilter::PushName(size_t from) {
  size_t size = opened_ - from;
  if (size < 0x80) {
    open_[opened_++] = static_cast<char>(size);
    return;
  }
  char groups[10];
  int n = 0;
  do {
    groups[n++] = static_cast<char>(size & 0x7F);
    size >>= 7;
  } while (size);
  for (int i = n - 1; i >= 0; --i) open_[opened_++] = static_cast<char>(groups[i] | (i == n - 1 ? 0 : 0x80));
}

inline void ReplyTextFilter::TopName() {
  size_t at = opened_ - 1;
  auto byte = static_cast<unsigned char>(open_[at]);
  size_t size = byte & 0x7F;
  for (int shift = 7; byte & 0x80; shift += 7) {
    byte = static_cast<unsigned char>(open_[--at]);
    size |= static_cast<size_t>(byte & 0x7F) << shift;
  }
  topSize_ = size;
  topFrom_ = at - size;
}

inline void ReplyTextFilter::Open(bool empty) {
  state_ = State::kText;
  if (text_ && !MayMix()) return Refuse(kMixed);
  if (empty) {
    child_ = depth_ != 0;
    opened_ = nameFrom_;
    if (!depth_) place_ = Place::kEpilog;  // the runtime reads on after an empty root
    return;
  }
  if (!literal_ && IsDetail(open_.data() + nameFrom_, opened_ - nameFrom_)) literal_ = depth_ + 1;
  PushName(nameFrom_);
  ++depth_;
  child_ = text_ = false;
  place_ = Place::kContent;
}

inline void ReplyTextFilter::Close() {
  if (depth_ == 2 && IsBody(open_.data() + topFrom_, topSize_)) bodyEnded_ = true;
  opened_ = topFrom_;
  if (depth_ == literal_) literal_ = 0;
  child_ = true;
  text_ = false;
  // The root's end tag ends the check: the bytes after it (a DIME
  // record's padding, MIME parts) are not text.
  if (--depth_) {
    state_ = State::kText;
  } else {
    state_ = State::kDone;
    rootEnded_ = true;
  }
}

// Text other than blanks in the open element.
inline void ReplyTextFilter::Words() {
  if (text_) return;
  if (child_ && !MayMix()) return Refuse(kMixed);
  text_ = true;
}

// The same when [from, to) holds a byte other than a blank.
void ReplyTextFilter::Words(const char *from, const char *to) {
  for (; from < to; ++from) {
    if (!(RoleAt(from) & kBlank)) return Words();
  }
}

void ReplyTextFilter::EndAttributeName(const char *name, size_t size) {
  size = std::min(size, kMaxNameBytes);
  if (!SameName(name, size)) {
    lastName_.assign(name, size);
    if (names_.insert(lastName_).second && names_.size() > kMaxAttributeNames) Refuse(kTooManyNames);
  }
}

// Text inside the root element of a UTF-8 reply as far as it takes its
// common forms: runs of text and valid multi-byte characters, and whole
// plain tags (Tag). It walks the candidates (scan::Candidates64) of 64 bytes
// at a time and stops, in the text, at the first byte that Char (or
// Sequence, or a repair) must take.
const char *ReplyTextFilter::Fast(const char *p, const char *end) {
  const char *block = p;
  uint64_t bits = 0;
  const char *c = nullptr;
  auto load = [&](const char *at) __attribute__((always_inline)) {
    block = at;
    bits = Classify(at, end);
  };
  // The next candidate in c; false at the end of the piece.
  auto pop = [&]() __attribute__((always_inline)) {
    while (!bits) {
      if (end - block <= 64) return false;
      load(block + 64);
    }
    c = block + static_cast<size_t>(__builtin_ctzll(bits));
    bits &= bits - 1;
    return true;
  };
  // Drops the candidates before `at`.
  auto skip = [&](const char *at) __attribute__((always_inline)) {
    if (at - block < 64) {
      bits &= ~uint64_t{0} << (at - block);
    } else {
      block = at;
      bits = at < end ? Classify(at, end) : 0;
    }
  };
  load(p);
  // The bytes between candidates are text other than blanks.
  const char *taken = p;
  for (;;) {
    if (!pop()) {
      if (end > taken) Words();
      return end;
    }
    if (c > taken) Words();
    const auto byte = static_cast<unsigned char>(*c);
    if (byte == '<') {
      const char *after = Tag(c, end);
      if (!after) return c;
      if (refusal_ || state_ != State::kText || place_ != Place::kContent) return after;
      skip(after);
      taken = after;
    } else if (byte >= 0x80) {
      const char *r = c;
      for (size_t size; r < end && static_cast<unsigned char>(*r) >= 0x80 && (size = ValidSequence(r, end));) r += size;
      if (r == c) return c;
      Words();
      skip(r);
      taken = r;
    } else if (byte == '>') {
      // "/>" is repaired, "]]>" refused.
      const char before = Before(c, 1);
      if (before == '/' || (before == ']' && Before(c, 2) == ']')) return c;
      Words();
      taken = c + 1;
    } else if (kRoles.of[byte] & kTextStop) {
      return c;
    } else {
      if (!(kRoles.of[byte] & kBlank)) Words();
      taken = c + 1;
    }
  }
}

// The candidates of the 64 bytes from `at` (fewer before `end`).
__attribute__((noinline)) uint64_t ReplyTextFilter::Classify(const char *at, const char *end) {
  return end - at >= 64 ? scan::Candidates64(at) : scan::Candidates(at, static_cast<size_t>(end - at));
}

// A whole tag from its '<' at p inside the root element, when the piece
// holds all of it and it is plain: ASCII names, blanks other than '\r',
// values without references, repairs or bytes from 0x80 on. Taken as Char
// would take it byte by byte; returns where it ends, or null to leave it
// to Char. The bounds are held as they are met.
inline const char *ReplyTextFilter::Tag(const char *p, const char *end) {
  const char *q = p + 1;
  if (end - q < 2) return nullptr;
  if (*q == '/') {
    TopName();
    ++q;
    if (static_cast<size_t>(end - q) <= topSize_) return nullptr;
    if (!Same(q, open_.data() + topFrom_, topSize_)) return nullptr;
    for (q += topSize_; q < end && (RoleAt(q) & kBlank); ++q) {
    }
    if (q == end || *q != '>') return nullptr;
    Close();
    return q + 1;
  }
  const char *name = q;
  q = PlainName(q, end);
  if (!q || q == end) return nullptr;
  if (*q != '>') return StartTag(name, q, end);
  nameFrom_ = opened_;
  Append(name, static_cast<size_t>(q - name), end);
  Open(false);
  return q + 1;
}

// The rest of a start tag whose name is [name, nameEnd), as Tag.
const char *ReplyTextFilter::StartTag(const char *name, const char *nameEnd, const char *end) {
  const char *q = nameEnd;
  const char *attributes[kMaxAttributes];
  size_t sizes[kMaxAttributes];
  int count = 0;
  for (;;) {
    const char *blank = q;
    while (q < end && (RoleAt(q) & kBlank)) ++q;
    if (q == end) return nullptr;
    if (*q == '>' || (*q == '/' && end - q >= 2 && q[1] == '>')) {
      const bool empty = *q == '/';
      nameFrom_ = opened_;
      if (!empty) Append(name, static_cast<size_t>(nameEnd - name), end);
      Open(empty);
      return q + (empty ? 2 : 1);
    }
    if (q == blank) return nullptr;
    const char *attribute = q;
    q = PlainName(q, end);
    if (!q) return nullptr;
    const auto size = static_cast<size_t>(q - attribute);
    while (q < end && (RoleAt(q) & kBlank)) ++q;
    if (q == end || *q != '=') return nullptr;
    for (++q; q < end && (RoleAt(q) & kBlank); ++q) {
    }
    if (q == end || !IsQuote(static_cast<unsigned char>(*q))) return nullptr;
    q = Value(q + 1, end, *q);
    if (!q) return nullptr;
    if (count == kMaxAttributes) {
      Refuse(kTooManyAttributes);
      return end;
    }
    for (int i = 0; i < count; ++i) {
      if (sizes[i] == size && std::memcmp(attributes[i], attribute, size) == 0) {
        Refuse(kDuplicateAttribute);
        return end;
      }
    }
    attributes[count] = attribute;
    sizes[count++] = size;
    if (!SameName(attribute, size)) {
      EndAttributeName(attribute, size);
      if (refusal_) return end;
    }
    ++q;
  }
}

// A plain value from just after its opening quote: where its closing quote
// stands, or null.
const char *ReplyTextFilter::Value(const char *p, const char *end, char quote) {
  for (;; ++p) {
    p = Next(p, end, kValueStop);
    if (p == end) return nullptr;
    if (*p == quote) return p;
    if (!(*p == '>' ? p[-1] != '/' : IsQuote(static_cast<unsigned char>(*p)))) return nullptr;
  }
}

// Whether `name` is the last attribute name looked up.
inline bool ReplyTextFilter::SameName(const char *name, size_t size) const {
  if (size != lastName_.size()) return false;
  if (size >= 8 && size <= 16) {
    uint64_t a, b, c, d;
    std::memcpy(&a, name, 8);
    std::memcpy(&b, name + size - 8, 8);
    std::memcpy(&c, lastName_.data(), 8);
    std::memcpy(&d, lastName_.data() + size - 8, 8);
    return a == c && b == d;
  }
  return std::memcmp(name, lastName_.data(), size) == 0;
}

void ReplyTextFilter::Scan(const char *p, const char *end) {
  block_ = nullptr;
  if (have_) p = Continue(p, end);
  if (afterReturn_ && p < end) {
    afterReturn_ = false;
    if (*p == '\n' && state_ != State::kDone) {
      Commit(p);
      keep_ = ++p;
    }
  }
  // Each state skips its ordinary bytes in bulk and takes the common forms
  // (a plain tag, valid multi-byte text) whole; anything else goes one
  // character at a time through Char.
  while (p < end && !refusal_) {
    if (encoding_ == Encoding::kUtf8 && static_cast<unsigned char>(*p) >= 0x80 && Plain()) {
      if (state_ == State::kText) Words();
      p = Run(p, end);
      continue;
    }
    switch (state_) {
      case State::kDone:
        p = end;
        continue;
      case State::kText:
        if (place_ != Place::kContent) break;
        if (encoding_ == Encoding::kUtf8) {
          p = Fast(p, end);
          if (p == end || refusal_ || state_ != State::kText || place_ != Place::kContent) continue;
          break;
        }
        {
          const char *from = p;
          p = Next(p, end, kTextStop);
          Words(from, p);
        }
        if (p < end && *p == '<') {
          if (const char *after = Tag(p, end)) {
            p = after;
            continue;
          }
        }
        break;
      case State::kQuoted:
        p = Next(p, end, kValueStop);
        if (p < end && *p == quote_) {
          state_ = State::kTagSpace;
          blank_ = false;
          ++p;
          continue;
        }
        break;
      case State::kComment:
        if (closers_ == 0) p = scan::Find<true, '-'>(p, end);
        break;
      case State::kCdata:
        if (closers_ == 0) p = scan::Find<true, ']', '>'>(p, end);
        break;
      default:
        break;
    }
    if (p == end) break;
    const auto byte = static_cast<unsigned char>(*p);
    if (place_ == Place::kStart && state_ == State::kText && !marked_ && (mark_ || byte == 0xEF)) {
      p = Mark(p);
    } else if (byte >= 0x80) {
      if (encoding_ == Encoding::kLatin)
        p = Latin(p);
      else if (encoding_ == Encoding::kUtf8)
        p = Sequence(p, end);
      else
        Refuse("The reply declares US-ASCII text but holds a byte from 0x80 on");
    } else if (byte == '\r') {
      p = CarriageReturn(p, end);
    } else if (byte < 0x20 && !IsSpace(byte)) {
      Refuse(kForbiddenChar);
    } else {
      p = Ascii(p, end);
      if (switchBack_) {
        switchBack_ = false;
        Commit(p);
        Emit(kUtf8Declaration, sizeof(kUtf8Declaration) - 1);
      }
    }
  }
  if (refusal_) return;
  if (const auto n = static_cast<size_t>(end - base_)) {
    tail_[0] = n >= 2 ? end[-2] : tail_[1];
    tail_[1] = end[-1];
  }
  if (state_ == State::kReference)
    HoldReference(end);
  else
    Commit(end);
}

char ReplyTextFilter::Before(const char *p, size_t back) const {
  const auto at = static_cast<size_t>(p - base_);
  return at >= back ? *(p - back) : tail_[2 - (back - at)];
}

const char *ReplyTextFilter::Ascii(const char *p, const char *end) {
  const char byte = *p;
  // Writes `text` for the byte.
  const auto write = [&](const char *text, size_t size) {
    Commit(p);
    keep_ = p + 1;
    Emit(text, size);
    return p + 1;
  };
  switch (state_) {
    case State::kText:
      if (byte == '>' && place_ == Place::kContent) {
        const char before = Before(p, 1);
        if (before == ']' && Before(p, 2) == ']') {
          Refuse("The reply holds \"]]>\" in its text");
          return end;
        }
        if (before == '/') {
          Words();
          return write("&gt;", 4);
        }
      }
      break;
    case State::kQuoted:
      if (byte == '\t' || byte == '\n') return write(" ", 1);
      if (byte == '>' && Before(p, 1) == '/') return write("&gt;", 4);
      break;
    case State::kCdata:
      if (byte == '>' && closers_ < 2 && Before(p, 1) == '/') {
        closers_ = 0;
        return write("]]><![CDATA[>", 13);
      }
      break;
    default:
      break;
  }
  Char(static_cast<unsigned char>(byte), p, 1);
  return p + 1;
}

// "\r\n" or a lone '\r' at p, as a line feed (in a value, as a blank).
const char *ReplyTextFilter::CarriageReturn(const char *p, const char *end) {
  if (state_ == State::kReference) {
    Refuse(kMalformedReference);
    return end;
  }
  Commit(p);
  Emit(state_ == State::kQuoted ? " " : "\n", 1);
  if (end - p >= 2) {
    if (p[1] == '\n') ++p;
  } else {
    afterReturn_ = true;
  }
  keep_ = p + 1;
  Char('\n', "\n", 1);
  return p + 1;
}

const char *ReplyTextFilter::Mark(const char *p) {
  static constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
  if (static_cast<unsigned char>(*p) != kMark[mark_]) {
    // Text before the root element: no XML.
    state_ = State::kDone;
    return p;
  }
  if (++mark_ == 3) {
    marked_ = true;
    encoding_ = Encoding::kUtf8;
  }
  return p + 1;
}

const char *ReplyTextFilter::Latin(const char *p) {
  const auto byte = static_cast<unsigned char>(*p);
  char utf8[2];
  Encode(byte, utf8);
  Commit(p);
  keep_ = p + 1;
  Emit(utf8, 2);
  Char(byte, utf8, 2);
  return p + 1;
}

const char *ReplyTextFilter::Replace(const char *p, size_t size) {
  Commit(p);
  keep_ = p + size;
  Emit(kReplacement, 3);
  Char(0xFFFD, kReplacement, 3);
  return p + size;
}

// Whether a valid multi-byte character leaves the state as it is (then
// Run takes a whole run of them).
bool ReplyTextFilter::Plain() const {
  switch (state_) {
    case State::kText:
      return place_ == Place::kContent;
    case State::kQuoted:
      return true;
    case State::kComment:
    case State::kCdata:
      return closers_ == 0;
    case State::kPi:
      return !question_;
    default:
      return false;
  }
}

// Valid UTF-8 sequences from p on; the first that is not (invalid, cut
// off, or U+FFFE and U+FFFF) goes through Sequence.
const char *ReplyTextFilter::Run(const char *p, const char *end) {
  const char *start = p;
  while (p < end && static_cast<unsigned char>(*p) >= 0x80) {
    const size_t size = ValidSequence(p, end);
    if (!size) return p == start ? Sequence(p, end) : p;
    p += size;
  }
  return p;
}

const char *ReplyTextFilter::Continue(const char *p, const char *end) {
  while (have_ && p < end) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < low_ || byte > high_) {
      // The sequence so far is one invalid subsequence; the byte starts anew.
      need_ = have_ = 0;
      keep_ = p;
      Emit(kReplacement, 3);
      Char(0xFFFD, kReplacement, 3);
      return p;
    }
    sequence_[have_++] = static_cast<char>(byte);
    ++p;
    low_ = 0x80;
    high_ = 0xBF;
    if (--need_ == 0) {
      const size_t size = have_;
      have_ = 0;
      const uint32_t cp = Decode(reinterpret_cast<const unsigned char *>(sequence_), size);
      keep_ = p;
      if (!IsXmlChar(cp)) {
        Refuse(kForbiddenChar);
      } else {
        Emit(sequence_, size);
        Char(cp, sequence_, size);
      }
      return p;
    }
  }
  keep_ = p;  // taken into the sequence, which is still not whole
  return p;
}

const char *ReplyTextFilter::Sequence(const char *p, const char *end) {
  const auto *s = reinterpret_cast<const unsigned char *>(p);
  size_t need = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (s[0] >= 0xC2 && s[0] <= 0xDF) {
    need = 1;
  } else if (s[0] >= 0xE0 && s[0] <= 0xEF) {
    need = 2;
    if (s[0] == 0xE0) low = 0xA0;
    if (s[0] == 0xED) high = 0x9F;  // no surrogates
  } else if (s[0] >= 0xF0 && s[0] <= 0xF4) {
    need = 3;
    if (s[0] == 0xF0) low = 0x90;
    if (s[0] == 0xF4) high = 0x8F;
  }
  size_t have = 1;
  for (; need && have <= need; ++have) {
    if (p + have == end) {
      // The piece ends inside the sequence: it waits for the next piece
      // (inside a reference, with the reference).
      if (state_ == State::kReference)
        HoldReference(p);
      else
        Commit(p);
      keep_ = end;
      std::memcpy(sequence_, p, have);
      have_ = have;
      need_ = need + 1 - have;
      low_ = have == 1 ? low : 0x80;
      high_ = have == 1 ? high : 0xBF;
      return end;
    }
    if (s[have] < (have == 1 ? low : 0x80) || s[have] > (have == 1 ? high : 0xBF)) break;
  }
  if (!need || have <= need) return Replace(p, have);  // one invalid subsequence; the byte that broke it starts anew
  const uint32_t cp = Decode(s, need + 1);
  if (!IsXmlChar(cp)) {
    Refuse(kForbiddenChar);
    return end;
  }
  Char(cp, p, need + 1);
  return p + need + 1;
}

void ReplyTextFilter::Char(uint32_t cp, const char *bytes, size_t size) {
  switch (state_) {
    case State::kText:
      if (cp == '<') {
        state_ = State::kLt;
      } else if (place_ == Place::kContent) {
        if (!IsSpace(cp)) Words();
        if (cp == '&') StartReference(bytes, State::kText);
      } else if (IsSpace(cp)) {
        if (place_ == Place::kStart) place_ = Place::kProlog;
      } else if (place_ == Place::kEpilog) {
        Refuse(kTextOutside);
      } else {
        // Text before the root element: no XML.
        state_ = State::kDone;
      }
      return;
    case State::kLt:
      return Lt(cp, bytes, size);
    case State::kBang:
      markup_.push_back(static_cast<char>(cp < 0x80 ? cp : '?'));
      if (markup_ == "--") {
        closers_ = 0;
        state_ = State::kComment;
      } else if (markup_ == "[CDATA[") {
        if (place_ != Place::kContent) return Refuse("The reply holds a CDATA section outside its root element");
        Words();
        closers_ = 0;
        state_ = State::kCdata;
      } else if (!StartsWith("--", markup_.c_str()) && !StartsWith("[CDATA[", markup_.c_str())) {
        Refuse("The reply holds a DOCTYPE or another declaration");
      }
      return;
    case State::kComment:
      // Nothing but '>' may follow "--".
      if (closers_ == 2) {
        if (cp != '>') return Refuse(kMalformedComment);
        closers_ = 0;
        state_ = State::kText;
      } else {
        closers_ = cp == '-' ? closers_ + 1 : 0;
      }
      return;
    case State::kCdata:
      if (cp == '>' && closers_ == 2) {
        closers_ = 0;
        state_ = State::kText;
      } else {
        closers_ = cp == ']' ? std::min(closers_ + 1, 2) : 0;
      }
      return;
    case State::kTarget:
      return Target(cp);
    case State::kPi:
      return ProcessingInstruction(cp);
    case State::kDeclaration:
      return Declaration(cp);
    case State::kTagName:
      return TagName(cp, bytes, size);
    case State::kTagSpace:
      return TagSpace(cp, bytes, size);
    case State::kAttrName:
      return AttributeName(cp, bytes, size);
    case State::kAfterName:
      if (cp == '=')
        state_ = State::kAfterEquals;
      else if (!IsSpace(cp))
        Refuse(kMalformedTag);
      return;
    case State::kAfterEquals:
      if (IsQuote(cp)) {
        quote_ = static_cast<char>(cp);
        state_ = State::kQuoted;
      } else if (!IsSpace(cp)) {
        Refuse(kMalformedTag);
      }
      return;
    case State::kQuoted:
      if (cp == static_cast<uint32_t>(quote_)) {
        state_ = State::kTagSpace;
        blank_ = false;
      } else if (cp == '&') {
        StartReference(bytes, State::kQuoted);
      } else if (cp == '<') {
        Refuse(kMalformedTag);
      }
      return;
    case State::kSlash:
      if (cp != '>') return Refuse(kMalformedTag);
      return Open(true);
    case State::kEndName:
      return EndName(cp, bytes, size);
    case State::kEndSpace:
      if (cp == '>')
        Close();
      else if (!IsSpace(cp))
        Refuse(kMalformedTag);
      return;
    case State::kReference:
      Reference(cp, bytes);
      return;
    case State::kDone:
      return;
  }
}

// The character after '<'.
void ReplyTextFilter::Lt(uint32_t cp, const char *bytes, size_t size) {
  if (cp == '?') {
    markup_.clear();
    targetSize_ = 0;
    state_ = State::kTarget;
    return;
  }
  if (place_ == Place::kStart) place_ = Place::kProlog;
  if (cp == '!') {
    markup_.clear();
    state_ = State::kBang;
    return;
  }
  if (cp == '/') {
    if (!depth_) return Refuse(kMismatchedEnd);
    TopName();
    matched_ = 0;
    state_ = State::kEndName;
    return;
  }
  if (place_ == Place::kEpilog) return Refuse(kSecondRoot);
  nameSize_ = 0;
  colon_ = 0;
  if (!NameChar(cp)) return Refuse(kMalformedTag);
  nameFrom_ = opened_;
  Append(bytes, size, bytes + size);
  attributes_ = 0;
  tagNames_.clear();
  blank_ = false;
  state_ = State::kTagName;
}

bool ReplyTextFilter::NameChar(uint32_t cp) {
  const bool first = nameSize_++ == 0;
  if (cp == ':') {
    if (first || colon_) return false;
    colon_ = 1;
    return true;
  }
  if (first || colon_ == 1) {
    if (!IsNameStart(cp)) return false;
    if (colon_) colon_ = 2;
    return true;
  }
  return IsNameCharacter(cp);
}

void ReplyTextFilter::TagName(uint32_t cp, const char *bytes, size_t size) {
  if (IsSpace(cp) || cp == '>' || cp == '/') {
    if (colon_ == 1) return Refuse(kMalformedTag);
    if (!depth_) noEnvelope_ = !IsEnvelope(open_.data() + nameFrom_, opened_ - nameFrom_);
    if (cp == '>') return Open(false);
    if (cp == '/') {
      state_ = State::kSlash;
    } else {
      blank_ = true;
      state_ = State::kTagSpace;
    }
    return;
  }
  if (!NameChar(cp)) return Refuse(kMalformedTag);
  Append(bytes, size, bytes + size);
}

void ReplyTextFilter::TagSpace(uint32_t cp, const char *bytes, size_t size) {
  if (IsSpace(cp)) {
    blank_ = true;
    return;
  }
  if (cp == '>') return Open(false);
  if (cp == '/') {
    state_ = State::kSlash;
    return;
  }
  nameSize_ = 0;
  colon_ = 0;
  if (!blank_ || !NameChar(cp)) return Refuse(kMalformedTag);
  if (attributes_ == kMaxAttributes) return Refuse(kTooManyAttributes);
  tagName_[attributes_][0] = tagNames_.size();
  tagNames_.append(bytes, size);
  state_ = State::kAttrName;
}

void ReplyTextFilter::AttributeName(uint32_t cp, const char *bytes, size_t size) {
  if (IsSpace(cp) || cp == '=') {
    if (colon_ == 1) return Refuse(kMalformedTag);
    const size_t from = tagName_[attributes_][0];
    if (!AddAttribute(tagNames_.data() + from, tagNames_.size() - from)) return;
    state_ = cp == '=' ? State::kAfterEquals : State::kAfterName;
    return;
  }
  if (!NameChar(cp)) return Refuse(kMalformedTag);
  tagNames_.append(bytes, size);
}

bool ReplyTextFilter::AddAttribute(const char *name, size_t size) {
  for (int i = 0; i < attributes_; ++i) {
    if (tagName_[i][1] == size && std::memcmp(tagNames_.data() + tagName_[i][0], name, size) == 0) {
      Refuse(kDuplicateAttribute);
      return false;
    }
  }
  tagName_[attributes_++][1] = size;
  EndAttributeName(name, size);
  return !refusal_;
}

void ReplyTextFilter::EndName(uint32_t cp, const char *bytes, size_t size) {
  if (IsSpace(cp) || cp == '>') {
    if (matched_ != topSize_) return Refuse(matched_ ? kMismatchedEnd : kMalformedTag);
    if (cp == '>') return Close();
    state_ = State::kEndSpace;
    return;
  }
  if (size > topSize_ - matched_ || !Same(open_.data() + topFrom_ + matched_, bytes, size))
    return Refuse(kMismatchedEnd);
  matched_ += size;
}

// A processing instruction's target: a name without ':', other than "xml"
// in any case but for the XML declaration at the start.
void ReplyTextFilter::Target(uint32_t cp) {
  if (IsSpace(cp) || cp == '?') {
    if (!targetSize_) return Refuse(kMalformedInstruction);
    std::string lower = markup_;
    for (char &ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (targetSize_ == 3 && lower == "xml") {
      if (place_ != Place::kStart) return Refuse("The reply holds an XML declaration after its start");
      if (markup_ != "xml" || cp == '?') return Refuse(kMalformedDeclaration);
      place_ = Place::kProlog;
      decl_ = Decl::kName;
      declared_ = 0;
      markup_.clear();
      state_ = State::kDeclaration;
      return;
    }
    if (place_ == Place::kStart) place_ = Place::kProlog;
    // After the target: a blank, or "?>" at once.
    question_ = cp == '?';
    instruction_ = question_ ? 2 : 0;
    state_ = State::kPi;
    return;
  }
  if (!(targetSize_ ? IsNameCharacter(cp) : IsNameStart(cp))) return Refuse(kMalformedInstruction);
  if (targetSize_++ < 4) markup_.push_back(static_cast<char>(cp < 0x80 ? cp : '?'));
}

// The runtime ends an instruction's first part at its first '?' and then
// reads on to the next '>', counting each '<' as one more '>' to pass: after
// a '?', '<' and '>' may only stand in the "?>" at its end.
void ReplyTextFilter::ProcessingInstruction(uint32_t cp) {
  if (cp == '>' && question_) {
    question_ = false;
    state_ = State::kText;
    return;
  }
  if (instruction_ == 2) return Refuse(kMalformedInstruction);
  if (instruction_ == 1 && (cp == '<' || cp == '>'))
    return Refuse("The reply holds a processing instruction with '<' or '>' after a '?'");
  question_ = cp == '?';
  if (question_) instruction_ = 1;
}

// The XML declaration after "<?xml ": version, encoding and standalone in
// this order, each a name, '=' and a quoted value, then "?>".
void ReplyTextFilter::Declaration(uint32_t cp) {
  switch (decl_) {
    case Decl::kAfterValue:
      if (IsSpace(cp))
        decl_ = Decl::kName;
      else if (cp == '?')
        decl_ = Decl::kQuestion;
      else
        Refuse(kMalformedDeclaration);
      return;
    case Decl::kName:
      if (IsLetter(cp) && markup_.size() < 10) {
        markup_.push_back(static_cast<char>(cp));
        return;
      }
      if (markup_.empty()) {
        if (cp == '?' && declared_)
          decl_ = Decl::kQuestion;
        else if (!IsSpace(cp))
          Refuse(kMalformedDeclaration);
        return;
      }
      if (!IsSpace(cp) && cp != '=') return Refuse(kMalformedDeclaration);
      if (markup_ == "version" && declared_ == 0)
        declared_ = 1;
      else if (markup_ == "encoding" && declared_ == 1)
        declared_ = 2;
      else if (markup_ == "standalone" && (declared_ == 1 || declared_ == 2))
        declared_ = 3;
      else
        return Refuse(kMalformedDeclaration);
      markup_.clear();
      decl_ = cp == '=' ? Decl::kQuote : Decl::kEquals;
      return;
    case Decl::kEquals:
      if (cp == '=')
        decl_ = Decl::kQuote;
      else if (!IsSpace(cp))
        Refuse(kMalformedDeclaration);
      return;
    case Decl::kQuote:
      if (IsQuote(cp)) {
        quote_ = static_cast<char>(cp);
        valueSize_ = 0;
        value_.clear();
        decl_ = Decl::kValue;
      } else if (!IsSpace(cp)) {
        Refuse(kMalformedDeclaration);
      }
      return;
    case Decl::kValue:
      return DeclarationValue(cp);
    case Decl::kQuestion:
      if (cp != '>') return Refuse(kMalformedDeclaration);
      return EndDeclaration();
  }
}

// One character of a value in the XML declaration: version "1." and
// digits, an encoding's name, standalone "yes" or "no".
void ReplyTextFilter::DeclarationValue(uint32_t cp) {
  if (cp == static_cast<uint32_t>(quote_)) {
    decl_ = Decl::kAfterValue;
    if (declared_ == 1 && valueSize_ >= 3) return;
    if (declared_ == 3 && (value_ == "yes" || value_ == "no")) return;
    if (declared_ != 2 || !valueSize_) return Refuse(kMalformedDeclaration);
    for (const EncodingName &known : kEncodings) {
      if (valueSize_ <= kEncodingName && value_ == known.name) {
        named_ = known.encoding;
        return;
      }
    }
    return Refuse("The reply declares an encoding other than UTF-8, US-ASCII or ISO-8859-1");
  }
  bool fits = false;
  switch (declared_) {
    case 1:
      fits = valueSize_ == 0 ? cp == '1' : valueSize_ == 1 ? cp == '.' : IsDigit(cp);
      break;
    case 2:
      fits = IsLetter(cp) || (valueSize_ && (IsDigit(cp) || cp == '.' || cp == '_' || cp == '-'));
      if (fits && valueSize_ < kEncodingName) value_.push_back(static_cast<char>(std::tolower(static_cast<int>(cp))));
      break;
    default:
      fits = IsLetter(cp) && valueSize_ < 3;
      if (fits) value_.push_back(static_cast<char>(cp));
      break;
  }
  ++valueSize_;
  if (!fits) Refuse(kMalformedDeclaration);
}

// The text after the declaration is read in the encoding it names. A
// declaration of ISO-8859-1 is followed by one that switches the runtime
// back to UTF-8.
void ReplyTextFilter::EndDeclaration() {
  state_ = State::kText;
  if (named_ < 0) return;
  if (marked_ && named_ != 0) return Refuse("The reply declares another encoding than its byte order mark");
  encoding_ = named_ == 1 ? Encoding::kLatin : named_ == 2 ? Encoding::kAscii : Encoding::kUtf8;
  switchBack_ = named_ == 1;
}

void ReplyTextFilter::StartReference(const char *at, State after) {
  markup_.clear();
  held_.clear();
  refStart_ = at;
  refLength_ = 0;
  afterReference_ = after;
  state_ = State::kReference;
}

void ReplyTextFilter::Reference(uint32_t cp, const char *at) {
  if (cp != ';') {
    if (markup_.size() >= 12 || cp >= 0x80 || !(std::isalnum(static_cast<int>(cp)) || cp == '#'))
      return Refuse(kMalformedReference);
    // Leading zeros are dropped as they come, so any number of them is read.
    const size_t digits = markup_.rfind("#x", 0) == 0 ? 2 : 1;
    if (markup_.size() == digits + 1 && markup_[0] == '#' && markup_.back() == '0' &&
        std::isxdigit(static_cast<int>(cp)))
      markup_.pop_back();
    markup_.push_back(static_cast<char>(cp));
    refLength_ = std::min(refLength_ + 1, kWholeReference + 1);
    return;
  }
  state_ = afterReference_;
  const char *start = refStart_;
  refStart_ = nullptr;
  uint32_t cp32 = 0;
  if (markup_ != "lt" && markup_ != "gt" && markup_ != "amp" && markup_ != "quot" && markup_ != "apos") {
    if (markup_.size() < 2 || markup_[0] != '#')
      return Refuse("The reply refers to an entity that is not declared");
    const bool hex = markup_[1] == 'x';
    const std::string digits = markup_.substr(hex ? 2 : 1);
    if (digits.empty() ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
      return Refuse("The reply holds a malformed character reference");
    const unsigned long value = std::stoul(digits, nullptr, hex ? 16 : 10);  // at most 10 digits
    cp32 = static_cast<uint32_t>(std::min<unsigned long>(value, 0x110000));
    if (!IsXmlChar(cp32)) return Refuse(kForbiddenChar);
  }
  if (refLength_ <= kWholeReference) {
    // As it stands; the part of it from earlier pieces comes first.
    if (!start) Emit(held_.data(), held_.size());
    return;
  }
  // Too long for the runtime: a short reference or the character itself.
  if (start) Commit(start);
  keep_ = at + 1;
  if (cp32 < 0x80) {
    const std::string reference = "&#" + std::to_string(cp32) + ";";
    Emit(reference.data(), reference.size());
  } else {
    char utf8[4];
    Emit(utf8, Encode(cp32, utf8));
  }
}

void ReplyTextFilter::HoldReference(const char *end) {
  const char *from = refStart_ ? std::max(refStart_, keep_) : keep_;
  Commit(from);
  // A reference that may stay as it stands has at most this many bytes.
  const size_t room = kWholeReference + 1 - std::min(held_.size(), kWholeReference + 1);
  held_.append(from, std::min(static_cast<size_t>(end - from), room));
  keep_ = end;
  refStart_ = nullptr;
}

void ReplyTextFilter::Refuse(const char *why) {
  if (!refusal_) refusal_ = why;
}

void ReplyTextFilter::Commit(const char *upto) {
  if (upto <= keep_) return;
  if (!diverged_ && keep_ == base_ + inPlace_) {
    inPlace_ = static_cast<size_t>(upto - base_);
  } else {
    diverged_ = true;
    side_.append(keep_, static_cast<size_t>(upto - keep_));
  }
  keep_ = upto;
}

void ReplyTextFilter::Emit(const char *bytes, size_t size) {
  diverged_ = true;
  side_.append(bytes, size);
}

int ReplyTextFilter::Give(char *buf, size_t *len, size_t maxlen) {
  pending_.clear();
  if (inPlace_ > maxlen) {
    pending_.assign(buf + maxlen, inPlace_ - maxlen);
    pending_ += side_;
    *len = maxlen;
    return SOAP_OK;
  }
  const size_t give = std::min(maxlen - inPlace_, side_.size());
  std::memcpy(buf + inPlace_, side_.data(), give);
  pending_.append(side_, give, std::string::npos);
  *len = inPlace_ + give;
  return SOAP_OK;
}

}  // namespace kv::wire
