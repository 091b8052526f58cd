// ReplyTextFilter: checks and repairs the XML text of a reply as it arrives,
// before the runtime parses it.
//
// The runtime reads malformed markup leniently and in its own way (it skips
// blanks after '<', skips "<%...>", reads "<b/ >" as an open element when it
// skips an unknown element). So the check takes only well-formed XML 1.0 up
// to the end of the root element, and refuses the rest by name; then the
// runtime reads the markup as any conforming parser does:
// - Tags as XML writes them: a qualified name right after '<' or "</",
//   blanks only between attributes, around '=' and before '>' or "/>",
//   every attribute a name, '=' and a quoted value, no attribute twice in
//   one element, and each end tag the name of the element it ends.
// - A value without '<', text without "]]>", '&' only in a reference to a
//   predefined entity or to a character XML allows.
// - Comments without "--", CDATA sections inside the root element only, and
//   processing instructions named other than "xml", with no '<' or '>' after
//   a '?' but in their "?>" (the runtime ends one at the first '>' after its
//   first '?').
// - An XML declaration only at the start (after a UTF-8 byte order mark),
//   with version, encoding and standalone in that order. The encoding is
//   UTF-8, US-ASCII or ISO-8859-1 (also named UTF8, ASCII, ISO_8859-1 or
//   latin1, in any case); any other name, or another than UTF-8 after a
//   byte order mark, is refused.
// - No document type declaration: replies carry no DTD, and the runtime
//   would silently turn entity references into U+007F.
// - Only blanks, comments and processing instructions around the root. Text
//   before it is no XML at all: the runtime finds no envelope there and the
//   call fails with the HTTP status, so the check stops. Nor does the
//   runtime read past the start tag of a root element named otherwise than
//   an envelope (NoEnvelope: the proxy then gives the HTTP status, whatever
//   the check refused). After an empty root element the runtime reads on,
//   so the check does too.
// - No text (a CDATA section, a reference) beside child elements: the
//   runtime ends an element's reading at text between its children and
//   drops the children after it, with success, and reads a child inside a
//   text as part of the text. A fault's detail, which the runtime keeps as
//   XML text, may hold both itself, and so may the root element after its
//   Body: the runtime reads nothing of it there (and fails on text
//   before the Body).
// - A character XML forbids is refused, raw (a NUL byte, other control
//   characters, U+FFFE, U+FFFF) or as a reference (&#0;); the runtime would
//   cut a text at a NUL and report success.
// The runtime reads some well-formed text otherwise than XML says; the
// check repairs it so that it reads what XML says:
// - Line ends: "\r\n" and a lone '\r' become '\n' ("&#13;" stays a CR); in
//   an attribute's value a tab, a line end or '\r' becomes a blank.
// - '>' after '/' in text or in a value becomes "&gt;", in a CDATA section
//   it moves to a section of its own: the runtime takes "/>" for the end of
//   an element when it skips one, wherever it stands.
// - A character reference is read whole, with any number of leading zeros:
//   the runtime reads at most six characters between '&' and ';', so a
//   longer one is rewritten, below U+0080 as a short reference (so that '<'
//   and '&' stay text), else as the character's UTF-8 bytes.
// - Invalid UTF-8 becomes U+FFFD, one per maximal invalid subsequence, and
//   the text around it is kept (the runtime would read C3 28 as U+00C3 and
//   the overlong C0 AF as "/"). A byte from 0x80 on in US-ASCII is refused
//   (the runtime would read it as UTF-8).
// - The output is UTF-8 throughout. ISO-8859-1 text (declared so, or from
//   the start) is handed on as UTF-8, and a declaration of ISO-8859-1 is
//   followed by one that switches the runtime back to UTF-8 (no reference
//   it reads whole reaches past U+FFFF).
// The work the runtime spends on a reply stays linear in its size: an
// element with more than kMaxAttributes attributes or a reply with more
// than kMaxAttributeNames different attribute names is refused (the runtime
// looks each attribute name up in the list of every name the reply used so
// far). Attachment references are bound through an index of their own
// (AttachmentReferences), so any number of them is read.
// Ordinary text and plain tags are scanned in bulk and left where they lie;
// only a repair writes. The names of the open elements are kept in one
// buffer, as long as they came. Once the root element has ended, the rest
// (MIME attachments, DIME padding) passes unchanged. One filter serves one
// reply at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace kv::wire {

class ReplyTextFilter {
 public:
  /// Attributes (namespace declarations included) of one element.
  static constexpr int kMaxAttributes = 64;
  /// Different attribute names in one reply.
  static constexpr size_t kMaxAttributeNames = 256;

  /// Starts a reply; `latin` when its text is ISO-8859-1 from the start
  /// (unless a byte order mark or the XML declaration says otherwise).
  /// The output is UTF-8 either way, to be read as UTF-8.
  void Start(bool latin);
  /// Filters the `*len` bytes at `buf` in place; up to `maxlen` bytes may
  /// be written back and `*len` says how many were. Output that does not fit
  /// is kept and given out by the next call (also one with `*len` == 0).
  /// Returns 0, or SOAP_SYNTAX_ERROR once the text was refused.
  int Filter(char *buf, size_t *len, size_t maxlen);
  /// Why the reply was refused; null while it was not.
  const char *Refusal() const { return refusal_; }
  /// Whether the root element is named otherwise than an envelope: the
  /// runtime reads no further than its start tag.
  bool NoEnvelope() const { return noEnvelope_; }
  /// Whether the root element's end tag has come.
  bool RootEnded() const { return rootEnded_; }

 private:
  enum class State {
    kText,         // character data, or blanks around the root element
    kLt,           // after '<'
    kBang,         // after "<!"
    kComment,
    kCdata,
    kTarget,       // a processing instruction's target
    kPi,           // a processing instruction after its target
    kDeclaration,  // the XML declaration after "<?xml"
    kTagName,      // a start tag's name
    kTagSpace,     // a start tag after its name or after a value
    kAttrName,
    kAfterName,    // blanks after an attribute's name
    kAfterEquals,
    kQuoted,       // an attribute's value
    kSlash,        // after '/' in a start tag
    kEndName,      // an end tag's name
    kEndSpace,     // blanks after an end tag's name
    kReference,
    kDone,
  };
  // Where the text stands in the document.
  enum class Place { kStart, kProlog, kContent, kEpilog };
  enum class Encoding { kUtf8, kLatin, kAscii };
  // What the XML declaration expects next.
  enum class Decl { kName, kEquals, kQuote, kValue, kAfterValue, kQuestion };

  void Scan(const char *p, const char *end);
  const char *Candidate(const char *p, const char *end);
  const char *Next(const char *p, const char *end, uint8_t role);
  const char *Fast(const char *p, const char *end);
  static uint64_t Classify(const char *at, const char *end);
  bool Plain() const;
  const char *Run(const char *p, const char *end);
  const char *Tag(const char *p, const char *end);
  const char *StartTag(const char *name, const char *nameEnd, const char *end);
  const char *Value(const char *p, const char *end, char quote);
  // One ASCII byte that is no control character; the repairs that depend
  // on the bytes before it are made here.
  const char *Ascii(const char *p, const char *end);
  const char *CarriageReturn(const char *p, const char *end);
  // The byte `back` bytes before p, also from the pieces before.
  char Before(const char *p, size_t back) const;
  // A byte order mark at the start.
  const char *Mark(const char *p);
  // The rest of a UTF-8 sequence that the previous piece ended in.
  const char *Continue(const char *p, const char *end);
  // One UTF-8 sequence at p; returns where scanning goes on.
  const char *Sequence(const char *p, const char *end);
  // One character of interest, with the bytes it is written as.
  void Char(uint32_t cp, const char *bytes, size_t size);
  // One ISO-8859-1 character at p, handed on as UTF-8.
  const char *Latin(const char *p);
  // An invalid UTF-8 sequence of `size` bytes, as U+FFFD.
  const char *Replace(const char *p, size_t size);
  void Lt(uint32_t cp, const char *bytes, size_t size);
  void Target(uint32_t cp);
  void ProcessingInstruction(uint32_t cp);
  void Declaration(uint32_t cp);
  void DeclarationValue(uint32_t cp);
  void EndDeclaration();
  void TagName(uint32_t cp, const char *bytes, size_t size);
  void TagSpace(uint32_t cp, const char *bytes, size_t size);
  void AttributeName(uint32_t cp, const char *bytes, size_t size);
  void EndName(uint32_t cp, const char *bytes, size_t size);
  // One character of a qualified name (NCName, or two joined by ':');
  // false when it may not stand there.
  bool NameChar(uint32_t cp);
  // The end of a start tag.
  void Open(bool empty);
  void Close();
  // Whether the open element may hold text beside child elements: the root
  // after its Body (the runtime reads nothing of it there; it fails on text
  // before the Body) and a fault's detail itself (kept as XML text).
  bool MayMix() const { return (depth_ == 1 && bodyEnded_) || depth_ == literal_; }
  // Text other than blanks in the open element (in [from, to)): refused
  // beside its child elements but where MayMix.
  void Words();
  void Words(const char *from, const char *to);
  // The open elements' names: each followed by its length, seven bits to a
  // byte from the last (whose high bit says that another byte comes before).
  // Adds to the name being read; `end` is how far `bytes` may be read.
  void Append(const char *bytes, size_t size, const char *end);
  static bool Same(const char *a, const char *b, size_t size);
  void PushName(size_t from);
  // Finds the innermost open element's name (topFrom_, topSize_).
  void TopName();
  // An attribute's name, ended: the bounds, and no name twice in a tag.
  bool AddAttribute(const char *name, size_t size);
  void EndAttributeName(const char *name, size_t size);
  bool SameName(const char *name, size_t size) const;
  // A reference whose '&' is at `at` in the piece being filtered.
  void StartReference(const char *at, State after);
  // One character of a reference; `at` is where it stands in the piece.
  void Reference(uint32_t cp, const char *at);
  // Keeps the part of a reference that the piece ends in.
  void HoldReference(const char *end);
  void Refuse(const char *why);

  // The output of a piece is its input, kept in place, up to the first
  // repair; from there it is built in side_.
  void Commit(const char *upto);
  void Emit(const char *bytes, size_t size);
  int Give(char *buf, size_t *len, size_t maxlen);

  State state_ = State::kText;
  State afterReference_ = State::kText;
  Place place_ = Place::kStart;
  Encoding encoding_ = Encoding::kUtf8;
  int mark_ = 0;            // bytes of a byte order mark at the start
  bool marked_ = false;     // the reply began with one
  bool noEnvelope_ = false;
  bool switchBack_ = false;  // a declaration switching the runtime back to UTF-8 is owed
  bool afterReturn_ = false;  // the last piece ended in '\r'
  bool blank_ = false;      // a blank came since the element's name or the last value
  bool question_ = false;   // the last character of a processing instruction was '?'
  int instruction_ = 0;     // 1 once a '?' came in it; 2 when its target ended in '?'
  char quote_ = 0;
  char tail_[2] = {};       // the last two bytes of the pieces before
  int closers_ = 0;         // '-' or ']' just before a possible end of a comment or CDATA
  size_t depth_ = 0;
  // The open element holds text other than blanks, or a child element; the
  // depth of a fault's detail, whose own content may hold both (0 outside
  // one).
  bool text_ = false, child_ = false;
  size_t literal_ = 0;
  bool bodyEnded_ = false;  // the root's Body has ended
  bool rootEnded_ = false;
  int attributes_ = 0;
  // "<!" keyword, reference, a target's first characters, or a name in the
  // XML declaration.
  std::string markup_;
  size_t targetSize_ = 0;   // characters of a processing instruction's target
  // The XML declaration: what it expects, the pseudo-attribute being read
  // (its name in markup_, the characters of its value, the value's first
  // characters in value_), and which came.
  Decl decl_ = Decl::kName;
  int declared_ = 0;        // 1 version, 2 encoding, 3 standalone: the last one read
  int named_ = -1;          // the encoding it names: 0 UTF-8, 1 ISO-8859-1, 2 US-ASCII
  size_t valueSize_ = 0;
  std::string value_;
  // The name being read: characters so far and whether (and how long ago)
  // a ':' came.
  size_t nameSize_ = 0;
  int colon_ = 0;           // 0 none, 1 just now, 2 before a character
  std::string open_;        // the names of the open elements (see PushName), in its first opened_ bytes
  size_t opened_ = 0;
  size_t nameFrom_ = 0;     // where the start tag's name begins in open_
  size_t topFrom_ = 0, topSize_ = 0, matched_ = 0;  // the name an end tag must match
  // The attribute names of the start tag being read by Char, one after the
  // other in tagNames_, each as offset and size.
  std::string tagNames_;
  size_t tagName_[kMaxAttributes][2] = {};
  // The reference being read: where its '&' stands in this piece (null when
  // it began in an earlier one), its first bytes from earlier pieces, and
  // how many characters follow its '&' (counted to one past a whole one).
  const char *refStart_ = nullptr;
  std::string held_;
  size_t refLength_ = 0;
  std::unordered_set<std::string> names_;
  std::string lastName_;    // the last attribute name, looked up no further when repeated
  // UTF-8 decoding across pieces: bytes of the sequence so far and what the
  // next may be.
  char sequence_[4] = {};
  size_t have_ = 0, need_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;
  // The piece being filtered.
  const char *block_ = nullptr;  // 64 bytes whose candidates (scan::Candidates64) are in mask_
  uint64_t mask_ = 0;
  const char *base_ = nullptr;
  const char *keep_ = nullptr;  // input not yet committed to the output
  size_t inPlace_ = 0;          // output bytes that stand where they arrived
  bool diverged_ = false;
  std::string side_;
  std::string pending_;         // output not yet given out
  const char *refusal_ = nullptr;
};

}  // namespace kv::wire
