#include "ReplyTextFilter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "ByteClass.h"
#include "ByteScan.h"
#include "TextDecoder.h"
#include "XmlChars.h"
#include "stdsoap2.h"

namespace kv::wire {
namespace {

using xml::ByteClass;
using xml::ClassAt;
using xml::Decoded;

// The most characters between '&' and ';' that the runtime reads whole.
constexpr size_t kWholeReference = 6;
// What switches the runtime back to UTF-8.
constexpr char kUtf8Declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr char kMark[] = "\xEF\xBB\xBF";
// '>' after '/' in text or a value, and in a CDATA section (a section of its
// own).
constexpr char kGtInText[] = "&gt;";
constexpr char kGtInCdata[] = "]]><![CDATA[>";

const char kForbiddenChar[] = "The reply holds a character that XML does not allow";
const char kNotAscii[] = "The reply declares US-ASCII text but holds a byte from 0x80 on";
const char kMalformedTag[] = "The reply holds a malformed tag";
static_assert(ReplyTextFilter::kMaxAttributes == 64 && ReplyTextFilter::kMaxAttributeNames == 256,
              "the refusals below name the limits");
const char kTooManyAttributes[] = "The reply holds an element with more than 64 attributes";
const char kTooManyNames[] = "The reply holds more than 256 different attribute names";
static_assert(ReplyTextFilter::kMaxName == SOAP_TAGLEN - 1 && ReplyTextFilter::kMaxName == 1023,
              "the runtime's tag buffer; the refusal below names the limit");
const char kLongName[] = "The reply holds a name of more than 1023 bytes";
const char kDuplicateAttribute[] = "The reply holds an attribute twice in one element";
const char kMismatchedEnd[] = "The reply holds an end tag that does not match its start tag";
const char kMalformedReference[] = "The reply holds a malformed character or entity reference";
const char kMalformedCharacterReference[] = "The reply holds a malformed character reference";
const char kUndeclaredEntity[] = "The reply refers to an entity that is not declared";
const char kMalformedComment[] = "The reply holds a malformed comment";
const char kMalformedInstruction[] = "The reply holds a malformed processing instruction";
const char kAfterQuestion[] = "The reply holds a processing instruction with '<' or '>' after a '?'";
const char kMalformedDeclaration[] = "The reply holds a malformed XML declaration";
const char kLateDeclaration[] = "The reply holds an XML declaration after its start";
const char kUnknownEncoding[] = "The reply declares an encoding other than UTF-8, US-ASCII or ISO-8859-1";
const char kOtherThanMark[] = "The reply declares another encoding than its byte order mark";
const char kOtherDeclaration[] = "The reply holds a DOCTYPE or another declaration";
const char kCdataOutside[] = "The reply holds a CDATA section outside its root element";
const char kCdataEnd[] = "The reply holds \"]]>\" in its text";
const char kTextOutside[] = "The reply holds text after its root element";
const char kSecondRoot[] = "The reply holds a second root element";
// The runtime ends an element's reading at text between its children,
// dropping the children after it, and reads a child in a text as text.
const char kMixed[] = "The reply holds an element with text beside its child elements";
const char kElementInValue[] = "The reply holds an element inside a value that is text";
const char kNoMemory[] = "There was no memory to check the reply";
const char kTextBeforeRoot[] = "The reply is no XML document: it begins with text, not with its root element";
const char kSecondMark[] = "The reply is no XML document: it begins with a second byte order mark";

// The refusal a character read from 0x80 on stands for; null for one that
// is read.
const char *RefusalOf(const Decoded &d) {
  return d.kind == Decoded::Kind::kForbidden ? kForbiddenChar : d.kind == Decoded::Kind::kNotAscii ? kNotAscii : nullptr;
}

// Whether `name`'s local part is `local` (`size` bytes).
bool LocalNameIs(const char *name, size_t nameSize, const char *local, size_t size) {
  if (nameSize < size || (nameSize > size && name[nameSize - size - 1] != ':')) return false;
  return std::memcmp(name + nameSize - size, local, size) == 0;
}

// Whether `name` (of the root element) may name an envelope.
bool IsEnvelope(const char *name, size_t size) { return LocalNameIs(name, size, "Envelope", 8); }

// Whether `name` (of an element in the root) may name the SOAP Body.
bool IsBody(const char *name, size_t size) { return LocalNameIs(name, size, "Body", 4); }

// Whether `name` (of an element) is a fault's detail, whose content the
// runtime keeps as XML text.
bool IsDetail(const char *name, size_t size) {
  return size >= 6 && name[size - 1] == 'l' &&
         (LocalNameIs(name, size, "detail", 6) || LocalNameIs(name, size, "Detail", 6));
}

}  // namespace

void ReplyTextFilter::Start(TextEncoding encoding) {
  *this = ReplyTextFilter();
  encoding_ = encoding;
}

int ReplyTextFilter::Filter(char *buf, size_t *len, size_t maxlen) {
  // The reader asks for more once it has read all the output before: an
  // element's start tag in a value, read as part of the value, refuses the
  // reply before anything more is read.
  if (firstChildren_.Consumed(out_.Given()) && !delivered_) {
    RefuseValue();
    *len = 0;
    return SOAP_SYNTAX_ERROR;
  }
  if (refusal_) return RefusedOutput(buf, len, maxlen);
  if (state_ == State::kDone && !heldSize_ && !out_.OwedSize()) {
    if (rootEnded_) afterRoot_ += *len;
    return SOAP_OK;
  }
  try {
    const int result = Run(buf, len, maxlen);
    if (refusal_) {
      // What came before the refused byte goes on; the refusal is the next
      // call's answer.
      const size_t before = refusedAt_ ? out_.Give(maxlen) : 0;
      *len = before;
      if (before == 0) return RefusedOutput(buf, len, maxlen);
    }
    return result;
  } catch (const std::bad_alloc &) {
    outOfMemory_ = delivered_ = true;
    refusal_ = kNoMemory;
    return SOAP_EOM;
  }
}

bool ReplyTextFilter::ElementEnded(uint64_t unread) {
  if (!firstChildren_.Close(out_.Given() - unread)) return true;
  RefuseValue();
  return false;
}

// The reader stops here: a refusal the check met further on is not its.
void ReplyTextFilter::RefuseValue() {
  firstChildren_.Forget();
  refusal_ = kElementInValue;
  refusedAt_ = nullptr;
  delivered_ = true;
}

int ReplyTextFilter::RefusedOutput(char *buf, size_t *len, size_t maxlen) {
  if (outOfMemory_) return SOAP_EOM;
  *len = 0;
  if (!delivered_ && out_.OwedSize()) {
    out_.Begin(buf);
    *len = out_.Give(maxlen);
    return SOAP_OK;
  }
  delivered_ = true;
  return SOAP_SYNTAX_ERROR;
}

int ReplyTextFilter::Run(char *buf, size_t *len, size_t maxlen) {
  // What the last call left comes first: the output it owes, then the
  // bytes it held back. Where the buffer has room for both, they go in
  // front of the piece, whose last bytes that no longer fit are read after
  // it, apart; else all of it is read apart.
  const size_t owed = out_.OwedSize();
  const size_t front = owed + heldSize_;
  const size_t n = *len;
  if (front > maxlen) {
    out_.Begin(buf);
    apart_.assign(held_, heldSize_);
    apart_.append(buf, n);
    if (!ReadApart()) return CutAtRefusal(apart_.data() + apart_.size());
  } else {
    const size_t fit = std::min(n, maxlen - front);
    apart_.assign(buf + fit, n - fit);
    std::memmove(buf + front, buf, fit);
    out_.BeginAfterOwed(buf);
    std::memcpy(buf + owed, held_, heldSize_);
    const char *end = buf + front + fit;
    const char *stop = Region(buf + owed, end);
    if (!stop) return CutAtRefusal(end);
    if (apart_.empty()) {
      if (!Hold(stop, end)) return CutAtRefusal(end);
    } else {
      apart_.insert(0, stop, static_cast<size_t>(end - stop));
      out_.Drop(end);
      heldSize_ = 0;
      if (!ReadApart()) return CutAtRefusal(apart_.data() + apart_.size());
    }
  }
  *len = out_.Give(maxlen);
  return SOAP_OK;
}

int ReplyTextFilter::CutAtRefusal(const char *end) {
  heldSize_ = 0;
  if (refusedAt_) {
    out_.Keep(refusedAt_);
    out_.Drop(end);
  }
  return SOAP_OK;
}

bool ReplyTextFilter::ReadApart() {
  heldSize_ = 0;
  out_.Elsewhere(apart_.data());
  const char *end = apart_.data() + apart_.size();
  const char *stop = Region(apart_.data(), end);
  return stop && Hold(stop, end);
}

bool ReplyTextFilter::Hold(const char *stop, const char *end) {
  heldSize_ = static_cast<size_t>(end - stop);
  if (heldSize_ > kMaxHeld) return Refuse(stop, kMalformedTag);  // no construct held back is that long
  std::memcpy(held_, stop, heldSize_);
  out_.Drop(end);
  return true;
}

const char *ReplyTextFilter::Region(const char *p, const char *end) {
  regionStart_ = p;
  const char *stop = Scan(p, end);
  if (!stop) return nullptr;
  regionBase_ += static_cast<uint64_t>(stop - p);
  if (state_ == State::kReference)
    HoldReference(p, end);
  else
    out_.Keep(stop);
  return stop;
}

// Text other than blanks in the open element.
__attribute__((always_inline)) inline bool ReplyTextFilter::Words(const char *at) {
  if (text_) return true;
  if (child_ && !MayMix()) return Refuse(at, kMixed);
  text_ = true;
  return true;
}

// A start tag's '<' and the first byte of its name.
__attribute__((always_inline)) inline bool ReplyTextFilter::BeginElement(const char *at) {
  if (place_ == Place::kEpilog) return Refuse(at, kSecondRoot);
  if (text_ && !MayMix()) return Refuse(at, kMixed);
  firstChild_ = !child_;
  names_.Begin();
  rootBegun_ = true;
  slash_ = false;
  namePart_ = NamePart::kFirst;
  tagBlank_ = false;
  attributed_ = false;
  return true;
}

// The end of a start tag, whose last byte is at `last`.
__attribute__((always_inline)) inline void ReplyTextFilter::Open(bool empty, const char *last) {
  if (firstChild_) firstChildren_.Add(out_.PositionOf(last));
  slash_ = false;  // a '/' in a value pairs with no '>' after the tag
  if (empty) {
    child_ = names_.Depth() != 0;
    if (!names_.Depth()) place_ = Place::kEpilog;  // the runtime reads on after an empty root
    return;
  }
  if (!literal_ && IsDetail(names_.Name(), names_.NameSize())) literal_ = names_.Depth() + 1;
  names_.Push();
  child_ = text_ = false;
  place_ = Place::kContent;
}

// The end of an end tag. The root's ends the check: the bytes after it (a
// DIME record's padding, MIME parts) are not text.
__attribute__((always_inline)) inline void ReplyTextFilter::Close() {
  const size_t depth = names_.Depth();
  if (depth == 2 && IsBody(names_.Top(), names_.TopSize())) bodyEnded_ = true;
  names_.Pop();
  if (depth == literal_) literal_ = 0;
  child_ = true;
  text_ = false;
  if (depth == 1) {
    state_ = State::kDone;
    rootEnded_ = true;
  }
}

inline const char *ReplyTextFilter::Ordinary(const char *p, const char *end, const char *lineEnd) {
  switch (ClassAt(p)) {
    case ByteClass::kReturn:
      return LineEnd(p, end, lineEnd);
    case ByteClass::kControl:
      return Refuse(p, kForbiddenChar);
    case ByteClass::kHigh:
      break;
    default:
      return p + 1;
  }
  if (encoding_ == TextEncoding::kUtf8) {
    const char *run = xml::SkipValidUtf8(p, end);
    if (run != p) return run;
  }
  const Decoded d = xml::DecodeHigh(encoding_, p, end);
  switch (d.kind) {
    case Decoded::Kind::kChar:
      return p + d.size;
    case Decoded::Kind::kRepaired:
      out_.Replace(p, p + d.size, d.out, d.outSize);
      return p + d.size;
    case Decoded::Kind::kPartial:
      return p;
    case Decoded::Kind::kForbidden:
    case Decoded::Kind::kNotAscii:
      break;
  }
  return Refuse(p, RefusalOf(d));
}

__attribute__((always_inline)) inline const char *ReplyTextFilter::Blanks(const char *p, const char *end) {
  while (p < end && xml::IsBlankOrReturn(ClassAt(p))) {
    const char *q = Ordinary(p, end, "\n");
    if (q == p) break;
    p = q;
  }
  return p;
}

// The runtime takes "/>" for the end of an element it skips, wherever it
// stands, also with a comment, a processing instruction or a CDATA
// section's end between them: the '>' goes out as `as`, or as "&gt;" where
// text goes on after such markup.
__attribute__((always_inline)) inline const char *ReplyTextFilter::Slash(const char *p, const char *end, const char *as) {
  if (end - p < 2) return p;
  if (p[1] != '>') {
    slash_ = p[1] == '<' || p[1] == ']';
    return p + 1;
  }
  out_.Replace(p + 1, p + 2, as, std::strlen(as));
  return p + 2;
}

// "\r\n" and a lone '\r' are one line end.
inline const char *ReplyTextFilter::LineEnd(const char *p, const char *end, const char *as) {
  if (end - p < 2) return p;
  const char *after = p + (p[1] == '\n' ? 2 : 1);
  out_.Replace(p, after, as, 1);
  return after;
}

const char *ReplyTextFilter::Scan(const char *p, const char *end) {
  const char *q = nullptr;
  switch (state_) {
    case State::kText:
      goto text;
    case State::kStartName:
      goto start_name;
    case State::kTagSpace:
      goto tag_space;
    case State::kAttributeName:
      goto attribute_name;
    case State::kBeforeEquals:
      goto before_equals;
    case State::kBeforeValue:
      goto before_value;
    case State::kValue:
      goto value;
    case State::kEndName:
      goto end_name;
    case State::kEndSpace:
      goto end_space;
    case State::kComment:
      goto comment;
    case State::kCdata:
      goto cdata;
    case State::kTarget:
      goto target;
    case State::kInstruction:
      goto instruction;
    case State::kDeclaration:
      goto declaration;
    case State::kReference:
      goto reference;
    case State::kDone:
      if (rootEnded_) afterRoot_ += static_cast<uint64_t>(end - p);
      return end;
  }
  return end;

text:
  // After markup that came right after a '/': a '>' is repaired; more
  // markup may come first.
  if (slash_) {
    if (p == end) return Wait(end, State::kText);
    if (*p != '<') {
      slash_ = false;
      if (*p == '>' && place_ == Place::kContent) {
        out_.Replace(p, p + 1, kGtInText, sizeof kGtInText - 1);
        ++p;
      }
    }
  }
  if (place_ != Place::kContent) goto around;
content:
  for (;;) {
    const char *run = p;
    p = xml::scan::FindInText(p, end);
    // Between the bytes of interest the only blank is the space.
    if (p != run && !text_) {
      while (run < p && *run == ' ') ++run;
      if (run < p && !Words(run)) return nullptr;
    }
    if (p == end) return Wait(end, State::kText);
    switch (ClassAt(p)) {
      case ByteClass::kLt:
        goto lt;
      case ByteClass::kAmp:
        if (!Words(p)) return nullptr;
        StartReference(p++, State::kText);
        goto reference;
      case ByteClass::kSlash:
        if (!Words(p)) return nullptr;
        if ((q = Slash(p, end, kGtInText)) == p) return Wait(p, State::kText);
        p = q;
        continue;
      case ByteClass::kBracket:
        if (!Words(p)) return nullptr;
        if (end - p < 2 || (p[1] == ']' && end - p < 3)) return Wait(p, State::kText);
        if (p[1] == ']' && p[2] == '>') return Refuse(p, kCdataEnd);
        // A ']' in text is no section's end: a '/' before it pairs with
        // no later '>'.
        slash_ = false;
        ++p;
        continue;
      default:
        q = Ordinary(p, end, "\n");
        if (!q) return nullptr;
        if (q == p) return Wait(p, State::kText);
        if (ClassAt(p) == ByteClass::kHigh && !Words(p)) return nullptr;
        p = q;
        continue;
    }
  }

around:
  // Around the root element: blanks, comments and processing instructions,
  // and at the start a byte order mark.
  for (;;) {
    if (p == end) return Wait(end, State::kText);
    const ByteClass c = ClassAt(p);
    if (c == ByteClass::kLt) goto lt;
    if (xml::IsBlankOrReturn(c)) {
      q = Ordinary(p, end, "\n");
      if (q == p) return Wait(p, State::kText);
      if (place_ == Place::kStart) place_ = Place::kProlog;
      p = q;
      continue;
    }
    // A byte order mark at the start; a second one is no XML.
    bool mark = false;
    if (place_ == Place::kStart && *p == kMark[0]) {
      const size_t have = std::min<size_t>(static_cast<size_t>(end - p), 3);
      if (std::memcmp(p, kMark, have) == 0) {
        if (have < 3) return Wait(p, State::kText);
        mark = true;
      }
    }
    if (mark && !marked_) {
      marked_ = true;
      encoding_ = TextEncoding::kUtf8;
      p += 3;
      continue;
    }
    // A character XML forbids is refused wherever it stands (the runtime
    // skips a NUL before an envelope). Any other text before the root
    // element is no XML; after an empty root it is text after it.
    if (!mark && (q = Unexpected(p, end, nullptr)) != nullptr) return Wait(q, State::kText);
    if (refusal_) return nullptr;
    if (place_ == Place::kEpilog) return Refuse(p, kTextOutside);
    NoXml(mark);
    return end;
  }

lt:
  // p at '<'.
  if (end - p < 2) return Wait(p, State::kText);
  if (place_ == Place::kContent) longestText_ = std::max(longestText_, At(p) - textStart_);
  if (p[1] == '/') {
    if (!names_.Depth()) return Refuse(p, kMismatchedEnd);
    matched_ = 0;
    slash_ = false;
    p += 2;
    goto end_name;
  }
  if (p[1] == '?') {
    p += 2;
    targetSize_ = 0;
    namePart_ = NamePart::kFirst;
    goto target;
  }
  if (place_ == Place::kStart) place_ = Place::kProlog;
  if (p[1] == '!') {
    const auto have = static_cast<size_t>(end - p);
    if (have >= 4 && std::memcmp(p, "<!--", 4) == 0) {
      p += 4;
      goto comment;
    }
    if (have >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
      if (place_ != Place::kContent) return Refuse(p, kCdataOutside);
      p += 9;
      goto cdata;
    }
    // The first byte that begins neither.
    size_t i = 2;
    while (i < have && ((i < 4 && std::memcmp(p, "<!--", i + 1) == 0) || (i < 9 && std::memcmp(p, "<![CDATA[", i + 1) == 0)))
      ++i;
    if (i == have) return Wait(p, State::kText);
    return Unexpected(p + i, end, kOtherDeclaration) ? Wait(p, State::kText) : nullptr;
  }
  if (!BeginElement(p)) return nullptr;
  ++p;
  goto start_name;

start_name:
  switch (ReadName(p, end, true, [this](const char *bytes, size_t size, bool readable) {
    names_.Append(bytes, size, readable);
    return names_.NameSize() <= kMaxName;
  })) {
    case NameStop::kRefused:
      return nullptr;
    case NameStop::kRegionEnd:
    case NameStop::kPartial:
      return Wait(p, State::kStartName);
    case NameStop::kStop:
      break;
  }
  if (namePart_ == NamePart::kFirst || namePart_ == NamePart::kAfterColon)
    return (q = Unexpected(p, end, kMalformedTag)) ? Wait(q, State::kStartName) : nullptr;
  if (!names_.Depth()) noEnvelope_ = !IsEnvelope(names_.Name(), names_.NameSize());
  goto tag_space;

tag_space:
  // After a start tag's name or a value: blanks, then its end or another
  // attribute.
  for (;;) {
    if (p == end) return Wait(end, State::kTagSpace);
    switch (ClassAt(p)) {
      case ByteClass::kGt:
        Open(false, p);
        ++p;
        textStart_ = At(p);
        goto content;
      case ByteClass::kSlash:
        if (end - p < 2) return Wait(p, State::kTagSpace);
        if (p[1] != '>') return Unexpected(p + 1, end, kMalformedTag) ? Wait(p, State::kTagSpace) : nullptr;
        Open(true, p + 1);
        p += 2;
        goto text;
      case ByteClass::kBlank:
      case ByteClass::kReturn:
        q = Blanks(p, end);
        if (q == p) return Wait(p, State::kTagSpace);
        tagBlank_ = true;
        p = q;
        continue;
      default:
        if (!tagBlank_) return (q = Unexpected(p, end, kMalformedTag)) ? Wait(q, State::kTagSpace) : nullptr;
        if (!attributed_) attributes_.StartElement();
        attributed_ = true;
        attribute_.clear();
        namePart_ = NamePart::kFirst;
        goto attribute_name;
    }
  }

attribute_name:
  switch (ReadName(p, end, true, [this](const char *bytes, size_t size, bool) {
    attribute_.append(bytes, size);
    return attribute_.size() <= kMaxName;
  })) {
    case NameStop::kRefused:
      return nullptr;
    case NameStop::kRegionEnd:
    case NameStop::kPartial:
      return Wait(p, State::kAttributeName);
    case NameStop::kStop:
      break;
  }
  if (namePart_ == NamePart::kFirst || namePart_ == NamePart::kAfterColon ||
      (ClassAt(p) != ByteClass::kEquals && !xml::IsBlankOrReturn(ClassAt(p))))
    return (q = Unexpected(p, end, kMalformedTag)) ? Wait(q, State::kAttributeName) : nullptr;
  if (!AddAttribute(attribute_, p)) return nullptr;
  goto before_equals;

before_equals:
  p = Blanks(p, end);
  if (p == end || *p == '\r') return Wait(p, State::kBeforeEquals);
  if (*p != '=') return (q = Unexpected(p, end, kMalformedTag)) ? Wait(q, State::kBeforeEquals) : nullptr;
  ++p;
  goto before_value;

before_value:
  p = Blanks(p, end);
  if (p == end || *p == '\r') return Wait(p, State::kBeforeValue);
  if (ClassAt(p) != ByteClass::kQuote)
    return (q = Unexpected(p, end, kMalformedTag)) ? Wait(q, State::kBeforeValue) : nullptr;
  quote_ = *p++;
  goto value;

value:
  for (;;) {
    p = xml::scan::FindInValue(p, end);
    if (p == end) return Wait(end, State::kValue);
    switch (ClassAt(p)) {
      case ByteClass::kQuote:
        if (*p++ != quote_) continue;
        tagBlank_ = false;
        goto tag_space;
      case ByteClass::kLt:
        return Refuse(p, kMalformedTag);
      case ByteClass::kAmp:
        StartReference(p++, State::kValue);
        goto reference;
      case ByteClass::kSlash:
        if ((q = Slash(p, end, kGtInText)) == p) return Wait(p, State::kValue);
        p = q;
        continue;
      case ByteClass::kBlank:  // a tab or a line feed, read as a blank
        out_.Replace(p, p + 1, " ", 1);
        ++p;
        continue;
      default:
        q = Ordinary(p, end, " ");
        if (!q) return nullptr;
        if (q == p) return Wait(p, State::kValue);
        p = q;
        continue;
    }
  }

end_name:
  // The end tag's name, held to the open element's as the bytes go out.
  {
    const char *top = names_.Top();
    const size_t topSize = names_.TopSize();
    // Where the whole name is at hand as it came: UTF-8 identical to the
    // open element's name is read as it came.
    if (!matched_ && encoding_ != TextEncoding::kLatin1 && static_cast<size_t>(end - p) > topSize &&
        (topSize <= 16 && end - p >= 16 ? xml::scan::SameStart16(p, top, topSize)
                                        : std::memcmp(p, top, topSize) == 0)) {
      matched_ = topSize;
      p += topSize;
    }
    for (;;) {
      if (p == end) return Wait(end, State::kEndName);
      const ByteClass c = ClassAt(p);
      if (c == ByteClass::kGt || xml::IsBlankOrReturn(c)) {
        if (matched_ != topSize) return Refuse(p, matched_ ? kMismatchedEnd : kMalformedTag);
        goto end_space;
      }
      if (c == ByteClass::kControl) return Refuse(p, kForbiddenChar);
      const char *bytes = p;
      size_t size = 1, taken = 1;
      Decoded d{Decoded::Kind::kChar};
      if (c == ByteClass::kHigh) {
        d = xml::DecodeHigh(encoding_, p, end);
        if (d.kind == Decoded::Kind::kPartial) return Wait(p, State::kEndName);
        if (const char *why = RefusalOf(d)) return Refuse(p, why);
        size = taken = d.size;
        if (d.kind == Decoded::Kind::kRepaired) {
          bytes = d.out;
          size = d.outSize;
        }
      }
      if (size > topSize - matched_ || std::memcmp(top + matched_, bytes, size) != 0) return Refuse(p, kMismatchedEnd);
      if (d.kind == Decoded::Kind::kRepaired) out_.Replace(p, p + taken, bytes, size);
      matched_ += size;
      p += taken;
    }
  }

end_space:
  if (p == end || *p != '>') {
    p = Blanks(p, end);
    if (p == end || *p == '\r') return Wait(p, State::kEndSpace);
    if (*p != '>') return (q = Unexpected(p, end, kMalformedTag)) ? Wait(q, State::kEndSpace) : nullptr;
  }
  Close();
  ++p;
  textStart_ = At(p);
  if (rootEnded_) {
    afterRoot_ = static_cast<uint64_t>(end - p);
    return end;
  }
  goto content;

comment:
  for (;;) {
    p = xml::scan::FindInComment(p, end);
    if (p == end) return Wait(end, State::kComment);
    if (*p == '-') {
      // Nothing but '>' may follow "--".
      if (end - p < 2 || (p[1] == '-' && end - p < 3)) return Wait(p, State::kComment);
      if (p[1] == '-') {
        if (p[2] != '>') return Unexpected(p + 2, end, kMalformedComment) ? Wait(p, State::kComment) : nullptr;
        p += 3;
        goto text;
      }
      ++p;
      continue;
    }
    q = Ordinary(p, end, "\n");
    if (!q) return nullptr;
    if (q == p) return Wait(p, State::kComment);
    p = q;
  }

cdata:
  // An empty or blank section is no text beside child elements.
  for (;;) {
    const char *run = p;
    p = xml::scan::FindInCdata(p, end);
    if (p != run && !text_) {
      while (run < p && *run == ' ') ++run;
      if (run < p && !Words(run)) return nullptr;
    }
    if (p == end) return Wait(end, State::kCdata);
    if (*p == ']') {
      if (end - p < 2 || (p[1] == ']' && end - p < 3)) return Wait(p, State::kCdata);
      if (p[1] == ']' && p[2] == '>') {
        p += 3;
        goto text;
      }
      if (!Words(p)) return nullptr;
      ++p;
      continue;
    }
    if (*p == '/') {
      if (!Words(p)) return nullptr;
      if ((q = Slash(p, end, kGtInCdata)) == p) return Wait(p, State::kCdata);
      p = q;
      continue;
    }
    q = Ordinary(p, end, "\n");
    if (!q) return nullptr;
    if (q == p) return Wait(p, State::kCdata);
    if (ClassAt(p) == ByteClass::kHigh && !Words(p)) return nullptr;
    p = q;
  }

target:
  // A processing instruction's target: a name without ':', other than
  // "xml" in any case but for the XML declaration at the start.
  switch (ReadName(p, end, false, [this](const char *bytes, size_t size, bool) {
    for (size_t i = 0; i < size; ++i, ++targetSize_)
      if (targetSize_ < sizeof target_) target_[targetSize_] = bytes[i];
    return true;
  })) {
    case NameStop::kRefused:
      return nullptr;
    case NameStop::kRegionEnd:
    case NameStop::kPartial:
      return Wait(p, State::kTarget);
    case NameStop::kStop:
      break;
  }
  if (namePart_ == NamePart::kFirst) return (q = Unexpected(p, end, kMalformedInstruction)) ? Wait(q, State::kTarget) : nullptr;
  if (*p == '?') {
    // "?>" at once.
    if (EndTarget('?', p) == Target::kRefused) return nullptr;
    if (end - p < 2) return Wait(p, State::kTarget);
    if (p[1] != '>') return Unexpected(p + 1, end, kMalformedInstruction) ? Wait(p, State::kTarget) : nullptr;
    p += 2;
    goto text;
  }
  if (!xml::IsBlankOrReturn(ClassAt(p)))
    return (q = Unexpected(p, end, kMalformedInstruction)) ? Wait(q, State::kTarget) : nullptr;
  switch (EndTarget(' ', p)) {
    case Target::kRefused:
      return nullptr;
    case Target::kDeclaration:
      declaration_.Start();
      goto declaration;
    case Target::kInstruction:
      questioned_ = false;
      goto instruction;
  }
  return nullptr;

instruction:
  // The runtime ends an instruction's first part at its first '?' and then
  // reads on to the next '>': after a '?', '<' and '>' may only stand in
  // the "?>" at its end.
  for (;;) {
    p = xml::scan::FindInInstruction(p, end);
    if (p == end) return Wait(end, State::kInstruction);
    if (*p == '?') {
      if (end - p < 2) return Wait(p, State::kInstruction);
      if (p[1] == '>') {
        p += 2;
        goto text;
      }
      questioned_ = true;
      ++p;
      continue;
    }
    if (*p == '<' || *p == '>') {
      if (questioned_) return Refuse(p, kAfterQuestion);
      ++p;
      continue;
    }
    q = Ordinary(p, end, "\n");
    if (!q) return nullptr;
    if (q == p) return Wait(p, State::kInstruction);
    p = q;
  }

declaration:
  for (;;) {
    if (p == end) return Wait(end, State::kDeclaration);
    char c = *p;
    q = p + 1;
    switch (ClassAt(p)) {
      case ByteClass::kReturn:
      case ByteClass::kControl:
      case ByteClass::kHigh: {
        // What is no ASCII character fails the declaration, once it is
        // known not to be a forbidden one.
        q = Ordinary(p, end, "\n");
        if (!q) return nullptr;
        if (q == p) return Wait(p, State::kDeclaration);
        if (ClassAt(p) == ByteClass::kHigh) return Refuse(p, kMalformedDeclaration);
        c = '\n';
        break;
      }
      default:
        break;
    }
    switch (declaration_.Read(c)) {
      case xml::XmlDeclaration::Step::kMore:
        p = q;
        continue;
      case xml::XmlDeclaration::Step::kEnd:
        p = q;
        if (!EndDeclaration(p)) return nullptr;
        goto text;
      case xml::XmlDeclaration::Step::kMalformed:
        return Refuse(p, kMalformedDeclaration);
      case xml::XmlDeclaration::Step::kUnknownEncoding:
        return Refuse(p, kUnknownEncoding);
    }
  }

reference:
  for (;;) {
    if (p == end) return Wait(end, State::kReference);
    if (ClassAt(p) == ByteClass::kControl) return Refuse(ReferenceAt(), kForbiddenChar);
    switch (reference_.Read(*p)) {
      case xml::Reference::Step::kMore:
        ++p;
        continue;
      case xml::Reference::Step::kMalformed:
        return Refuse(ReferenceAt(), kMalformedReference);
      case xml::Reference::Step::kEnd:
        if (!EndReference(p)) return nullptr;
        ++p;
        if (afterReference_ == State::kValue) goto value;
        goto text;
    }
  }
}

const char *ReplyTextFilter::Unexpected(const char *at, const char *end, const char *why) {
  if (ClassAt(at) == ByteClass::kControl) return Refuse(at, kForbiddenChar);
  if (ClassAt(at) == ByteClass::kHigh) {
    const Decoded d = xml::DecodeHigh(encoding_, at, end);
    if (d.kind == Decoded::Kind::kPartial) return at;
    if (const char *why = RefusalOf(d)) return Refuse(at, why);
  }
  return why ? Refuse(at, why) : nullptr;
}

template <class Sink>
ReplyTextFilter::NameStop ReplyTextFilter::ReadName(const char *&at, const char *end, bool qualified, Sink &&sink) {
  const char *p = at;
  for (;;) {
    if (p == end) {
      at = p;
      return NameStop::kRegionEnd;
    }
    const bool first = namePart_ == NamePart::kFirst || namePart_ == NamePart::kAfterColon;
    const ByteClass c = ClassAt(p);
    if (first ? c == ByteClass::kNameStart : xml::IsNameByte(c)) {
      const char *run = p;
      p = xml::scan::NameEnd(p + 1, end);
      if (!sink(run, static_cast<size_t>(p - run), end - run >= 16)) return LongName(at = p);
      if (first) namePart_ = namePart_ == NamePart::kFirst ? NamePart::kRest : NamePart::kLocal;
      continue;
    }
    if (c == ByteClass::kColon && qualified && namePart_ == NamePart::kRest) {
      if (!sink(p, 1, false)) return LongName(at = p);
      namePart_ = NamePart::kAfterColon;
      ++p;
      continue;
    }
    at = p;
    if (c != ByteClass::kHigh) return NameStop::kStop;
    const Decoded d = xml::DecodeHigh(encoding_, p, end);
    switch (d.kind) {
      case Decoded::Kind::kPartial:
        return NameStop::kPartial;
      case Decoded::Kind::kForbidden:
      case Decoded::Kind::kNotAscii:
        Refuse(p, RefusalOf(d));
        return NameStop::kRefused;
      case Decoded::Kind::kChar:
      case Decoded::Kind::kRepaired:
        break;
    }
    if (!(first ? xml::IsNameStart(d.cp) : xml::IsNameChar(d.cp))) return NameStop::kStop;
    const NamePart next = namePart_ == NamePart::kFirst   ? NamePart::kRest
                          : namePart_ == NamePart::kAfterColon ? NamePart::kLocal
                                                               : namePart_;
    if (d.kind == Decoded::Kind::kRepaired) out_.Replace(p, p + d.size, d.out, d.outSize);
    const bool kept = d.kind == Decoded::Kind::kRepaired ? sink(d.out, d.outSize, false) : sink(p, d.size, false);
    p += d.size;
    if (!kept) return LongName(at = p);
    namePart_ = next;
  }
}

ReplyTextFilter::NameStop ReplyTextFilter::LongName(const char *at) {
  Refuse(at, kLongName);
  return NameStop::kRefused;
}

bool ReplyTextFilter::AddAttribute(const std::string &name, const char *at) {
  switch (attributes_.Add(name.data(), name.size())) {
    case xml::AttributeSet::Added::kOk:
      return true;
    case xml::AttributeSet::Added::kDuplicate:
      return Refuse(at, kDuplicateAttribute);
    case xml::AttributeSet::Added::kTooMany:
      return Refuse(at, kTooManyAttributes);
    case xml::AttributeSet::Added::kTooManyNames:
      return Refuse(at, kTooManyNames);
  }
  return false;
}

void ReplyTextFilter::StartReference(const char *at, State after) {
  reference_.Start();
  referenceStart_ = at;
  referenceHeld_.clear();
  afterReference_ = after;
}

bool ReplyTextFilter::EndReference(const char *semicolon) {
  switch (reference_.What()) {
    case xml::Reference::Refers::kEntity:
      break;
    case xml::Reference::Refers::kCharacter:
      if (!xml::IsXmlChar(reference_.cp())) return Refuse(ReferenceAt(), kForbiddenChar);
      break;
    case xml::Reference::Refers::kUndeclared:
      return Refuse(ReferenceAt(), kUndeclaredEntity);
    case xml::Reference::Refers::kBadNumber:
      return Refuse(ReferenceAt(), kMalformedCharacterReference);
    case xml::Reference::Refers::kMalformed:
      return Refuse(ReferenceAt(), kMalformedReference);
  }
  const char *start = referenceStart_;
  referenceStart_ = nullptr;
  if (reference_.Length(kWholeReference) <= kWholeReference) {
    // As it came; its part from earlier regions goes first.
    if (!start) out_.Write(referenceHeld_.data(), referenceHeld_.size());
    return true;
  }
  // Too long for the runtime: a short reference (so that '<' and '&' stay
  // text), or the character itself.
  if (start) out_.Keep(start);
  out_.Drop(semicolon + 1);
  const uint32_t cp = reference_.cp();
  char text[16];
  if (cp < 0x80)
    out_.Write(text, static_cast<size_t>(std::snprintf(text, sizeof text, "&#%u;", static_cast<unsigned>(cp))));
  else
    out_.Write(text, xml::EncodeUtf8(cp, text));
  return true;
}

// A reference the region ends in: its bytes wait for its end, those of a
// reference that may stay as it came kept.
void ReplyTextFilter::HoldReference(const char *from, const char *end) {
  if (referenceStart_) from = referenceStart_;
  out_.Keep(from);
  const size_t room = kWholeReference + 1 - std::min(referenceHeld_.size(), kWholeReference + 1);
  referenceHeld_.append(from, std::min(static_cast<size_t>(end - from), room));
  out_.Drop(end);
  referenceStart_ = nullptr;
}

ReplyTextFilter::Target ReplyTextFilter::EndTarget(char after, const char *at) {
  const bool xmlName = targetSize_ == 3 && (target_[0] | 0x20) == 'x' && (target_[1] | 0x20) == 'm' &&
                       (target_[2] | 0x20) == 'l';
  if (!xmlName) {
    if (place_ == Place::kStart) place_ = Place::kProlog;
    return Target::kInstruction;
  }
  if (place_ != Place::kStart) return Refuse(at, kLateDeclaration), Target::kRefused;
  if (std::memcmp(target_, "xml", 3) != 0 || after == '?') return Refuse(at, kMalformedDeclaration), Target::kRefused;
  place_ = Place::kProlog;
  return Target::kDeclaration;
}

// The text after the declaration is read in the encoding it names. A
// declaration of ISO-8859-1 is followed by one that switches the runtime
// back to UTF-8.
bool ReplyTextFilter::EndDeclaration(const char *after) {
  TextEncoding named;
  if (!declaration_.Named(&named)) return true;
  if (marked_ && named != TextEncoding::kUtf8) return Refuse(after, kOtherThanMark);
  encoding_ = named;
  if (named == TextEncoding::kLatin1) {
    out_.Keep(after);
    out_.Write(kUtf8Declaration, sizeof kUtf8Declaration - 1);
  }
  return true;
}

// Text before the root element: no XML. The runtime finds no envelope in
// it, so the check goes no further.
void ReplyTextFilter::NoXml(bool secondMark) {
  notXml_ = secondMark ? kSecondMark : kTextBeforeRoot;
  state_ = State::kDone;
}

const char *ReplyTextFilter::Refuse(const char *at, const char *why) {
  if (!refusal_) {
    refusal_ = why;
    refusedAt_ = at;
  }
  return nullptr;
}

}  // namespace kv::wire
