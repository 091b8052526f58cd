// ReplyTextFilter: checks and repairs the XML text of a reply as it arrives,
// before the runtime parses it.
//
// The runtime reads malformed markup leniently and in a way of its own, so
// the check takes only well-formed XML 1.0 up to the end of the root
// element (no DTD; only UTF-8, US-ASCII and ISO-8859-1) and refuses the rest
// by name. Where the runtime reads well-formed text otherwise than XML says,
// the check repairs the text or refuses it:
//
// | the runtime                                         | the check                                   | shown by (tests/soap/)                      |
// |-----------------------------------------------------|---------------------------------------------|---------------------------------------------|
// | skips blanks after '<', skips "<%...>", reads "<b/ >"| refuses a tag that is not as XML writes it  | ReplyText.MarkupReadOtherwiseHidesNothing,  |
// | as an open element                                  |                                             | ReplyText.MarkupThatIsNotWellFormedIsRefused|
// | turns a DTD's entity references into U+007F         | refuses a DOCTYPE and undeclared entities   | ReplyText.ForbiddenTextRefusesTheReply      |
// | cuts a text at a NUL and reports success            | refuses a character XML forbids, raw or as  | ReplyText.ForbiddenTextRefusesTheReply      |
// |                                                     | a reference                                 |                                             |
// | reads C3 28 as U+00C3 and the overlong C0 AF as '/' | hands on U+FFFD for each maximal invalid    | ReplyText.InvalidUtf8BecomesReplacement-    |
// |                                                     | UTF-8 subsequence                           | Characters                                  |
// | reads a byte from 0x80 on in US-ASCII as UTF-8      | refuses it, whatever named US-ASCII         | ReplyCharset.AnUnreadableOrMalformedLabel-  |
// |                                                     |                                             | RefusesTheReply                             |
// | reads ISO-8859-1 only where a declaration in its    | hands on UTF-8; after a declaration of      | ReplyCharset.TheLabelDecidesWhereTheText-   |
// | first 64 bytes says so                              | ISO-8859-1, one of UTF-8 that switches it   | DeclaresNoEncoding                          |
// |                                                     | back                                        |                                             |
// | reads at most six characters between '&' and ';'    | rewrites a longer reference: below U+0080 as| ReplyText.CharacterReferencesReadWhole      |
// |                                                     | a short one, else as the character          |                                             |
// | keeps "\r\n", '\r' and, in a value, tabs and line  | hands on line ends as XML reads them        | ReplyText.WellFormedMarkupIsRead            |
// | ends as they came                                   |                                             |                                             |
// | takes "/>" for the end of an element it skips,      | hands on '>' after '/' as "&gt;" (in a CDATA| ReplyText.WellFormedMarkupIsRead            |
// | wherever it stands                                  | section: in a section of its own)           |                                             |
// | ends a processing instruction at the first '>'      | refuses '<' or '>' after a '?' in one       | ReplyText.MarkupThatIsNotWellFormedIsRefused|
// | after its first '?'                                 |                                             |                                             |
// | ends an element's reading at text between its       | refuses text beside child elements, but in  | ReplyText.TextBesideChildElementsIsRefused  |
// | children and drops the rest with success            | a fault's detail and after the Body         |                                             |
// | reads an element inside a value of a simple type as | refuses it once the reader read its start   | ElementContent.AValueOfEverySimpleType-     |
// | part of the value, with success                     | tag as part of the value (ElementBegun)     | ThatHoldsAnElementIsRefused                 |
// | looks each attribute name up in every name the      | refuses more than 64 attributes on one      | ReplyBounds.EachBoundHoldsWhereverThe-      |
// | reply used so far                                   | element or 256 names in one reply           | ReplyIsCut                                  |
// | keeps the first 1023 bytes of an element's name and | refuses a name of an element or attribute   | ReplyBounds.EachBoundHoldsWhereverThe-      |
// | reads it as if that were all (IncludeXYZ as Include)| longer than that                            | ReplyIsCut                                  |
// | finds no envelope in text before the root element   | stops checking; the proxy names the cause   | ReplyText.WhatIsNoEnvelopeGivesTheStatus    |
// |                                                     | under a status of success                   |                                             |
// | (any reply, in any pieces)                          | reads a text cut anywhere as the whole      | TextCheckSplits.*                           |
//
// The grammar is one machine (Scan): each state reads a run of ordinary
// bytes at once (ByteScan.h) and meets each byte of interest in one place,
// whatever the pieces the reply arrives in. A construct of a few bytes that
// a piece ends inside (a multi-byte character, "\r\n", "<!--", "]]>") is
// held back and read whole with the next piece; names, values and texts are
// read on across pieces. The mechanics live apart: the character decoding
// (TextDecoder), the output written back in place (InPlaceOutput), the open
// elements' names (OpenNames), the XML declaration (XmlDeclaration), the
// references (Reference) and the attribute bounds (AttributeSet).
//
// Once the root element has ended, the rest (MIME attachments, DIME
// padding) passes unchanged. One filter serves one reply at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "AttributeSet.h"
#include "FirstChildren.h"
#include "InPlaceOutput.h"
#include "OpenNames.h"
#include "Reference.h"
#include "TextEncoding.h"
#include "XmlDeclaration.h"

namespace kv::wire {

class ReplyTextFilter {
 public:
  /// Attributes (namespace declarations included) of one element.
  static constexpr int kMaxAttributes = xml::AttributeSet::kMaxPerElement;
  /// Different attribute names in one reply.
  static constexpr size_t kMaxAttributeNames = xml::AttributeSet::kMaxNames;
  /// Bytes of an element's or attribute's name, its prefix included: the
  /// runtime keeps no more of an element's name (its tag buffer, less the
  /// NUL); an attribute's is held to it so that no longer prefix is declared.
  static constexpr size_t kMaxName = 1023;

  /// Starts a reply whose text is in `encoding` unless a byte order mark or
  /// the XML declaration says otherwise. The output is UTF-8 either way.
  void Start(TextEncoding encoding);
  /// Filters the `*len` bytes at `buf` in place; up to `maxlen` bytes may be
  /// written back and `*len` says how many were. Output that does not fit,
  /// and the last bytes of a construct the piece ends inside, come with the
  /// next call (also one with `*len` == 0). Returns 0; SOAP_EOM when there
  /// was no memory to check it. A refused text goes on up to the byte
  /// refused, whatever the pieces; the call after that output returns
  /// SOAP_SYNTAX_ERROR, and so does every call after it.
  int Filter(char *buf, size_t *len, size_t maxlen);
  /// Why the reply was refused, once a call returned the refusal; null
  /// before (the reader may have stopped before the byte refused).
  const char *Refusal() const { return delivered_ ? refusal_ : nullptr; }
  /// Whether the check ran out of memory (then Refusal() says so).
  bool OutOfMemory() const { return outOfMemory_; }
  /// Whether the root element is named otherwise than an envelope: the
  /// runtime reads no further than its start tag.
  bool NoEnvelope() const { return noEnvelope_; }
  /// Why the reply's text is no XML (text before the root element, a second
  /// byte order mark among it); null when it is. The check stops there: the
  /// runtime finds no envelope in such a text.
  const char *NotXml() const { return notXml_; }
  /// Whether the root element's start tag has begun (neither text before
  /// it nor a refusal ends the check first).
  bool RootBegun() const { return rootBegun_ || notXml_ || refusal_; }
  /// Whether the root element's end tag has come.
  bool RootEnded() const { return rootEnded_; }
  /// Whether the text read so far ends inside markup (a tag, a comment, a
  /// processing instruction, a reference) or inside the root element: a
  /// text cut short there. Blanks before the root are no markup.
  bool EndsInside() const {
    return (rootBegun_ && !rootEnded_) || (state_ != State::kText && state_ != State::kDone) ||
           (heldSize_ > 0 && held_[0] == '<');
  }
  /// The most bytes of input between a tag and the next markup in the
  /// root element: the longest value the runtime may have read.
  uint64_t LongestText() const { return longestText_; }
  /// Whether a reader that left `unread` bytes of the output unread stands
  /// at the root element's end or past it, however far the check ran ahead.
  bool ReadToRootEnd(uint64_t unread) const { return rootEnded_ && unread + out_.OwedSize() <= afterRoot_; }
  /// The reader, with `unread` bytes of the output unread, has read an
  /// element's start tag; `content`: the element is not empty. Until it
  /// reads the start tag of a child or the element's end tag, or skips the
  /// content (ContentSkipped), the reader reads the content as one value:
  /// a start tag in it that the reader reads past refuses the reply at the
  /// next read (Refusal() says so), whatever the check saw after it.
  void ElementBegun(uint64_t unread, bool content) {
    if (content && !valuesStopped_)
      firstChildren_.Open(out_.Given() - unread);
    else
      firstChildren_.Forget();
  }
  /// The reader read an element's end tag, with `unread` bytes of the
  /// output unread. False when the element was read as one value and
  /// holds an element: that refuses the reply (see ElementBegun).
  bool ElementEnded(uint64_t unread);
  /// The reader skips or keeps as XML the content of the element it began.
  void ContentSkipped() { firstChildren_.Forget(); }
  /// The reader found no memory: its reading (which may go on, its error
  /// lost) no longer shows how it reads the values, which are not held to
  /// their rule for the rest of the reply.
  void StopValues() {
    valuesStopped_ = true;
    firstChildren_.Forget();
  }
  bool ValuesStopped() const { return valuesStopped_; }
  /// Refuses the reply as one whose value holds an element, where the
  /// reader stands (the reader found the element otherwise).
  void RefuseValue();

 private:
  // Where the machine stands between two bytes.
  enum class State : uint8_t {
    kText,           // character data, or what stands around the root element
    kStartName,      // a start tag's name
    kTagSpace,       // a start tag after its name or a value
    kAttributeName,
    kBeforeEquals,   // blanks after an attribute's name
    kBeforeValue,    // blanks after '='
    kValue,          // an attribute's value
    kEndName,        // an end tag's name
    kEndSpace,       // blanks after it
    kComment,
    kCdata,
    kTarget,         // a processing instruction's target
    kInstruction,    // a processing instruction after its target
    kDeclaration,    // the XML declaration after "<?xml "
    kReference,      // a reference after its '&'
    kDone,           // the root has ended, or the text is no XML
  };
  // Where the text stands in the document.
  enum class Place : uint8_t { kStart, kProlog, kContent, kEpilog };
  // Where a name stands: before its first character, after it, right after
  // the ':' of a qualified name, or in its local part.
  enum class NamePart : uint8_t { kFirst, kRest, kAfterColon, kLocal };
  // How reading a name ended: at a byte that goes on no name, at the end
  // of the region, before a character the region ends inside, refused.
  enum class NameStop : uint8_t { kStop, kRegionEnd, kPartial, kRefused };
  // What a processing instruction's target begins.
  enum class Target : uint8_t { kInstruction, kDeclaration, kRefused };

  // The bytes held back at most: the longest construct read whole ("<![CDATA").
  static constexpr size_t kMaxHeld = 16;

  int Run(char *buf, size_t *len, size_t maxlen);
  // After a refusal: the output still owed, else the refusal.
  int RefusedOutput(char *buf, size_t *len, size_t maxlen);
  // The output of a refused region ends at the byte refused (the region
  // read ends at `end`).
  int CutAtRefusal(const char *end);
  // Reads apart_ as the region that follows the last one.
  bool ReadApart();
  // Holds back [stop, end) for the next call.
  bool Hold(const char *stop, const char *end);
  // Reads [p, end) as the region of input that follows the last one;
  // returns where the bytes to hold back begin (end when none).
  const char *Region(const char *p, const char *end);
  // The grammar: reads from p in state_ up to end, a construct the region
  // ends inside, or a refusal; returns where it stopped.
  const char *Scan(const char *p, const char *end);

  // The mechanics every state shares for a byte of interest that is no
  // markup: a blank, a line end (handed on as `lineEnd`), a forbidden
  // control, a character from 0x80 on. Returns where reading goes on; p
  // itself when the region ends inside it; null when it was refused.
  const char *Ordinary(const char *p, const char *end, const char *lineEnd);
  // A byte at `at` where the grammar takes none such: refused as a
  // character XML forbids when it is one, else for `why` (when given).
  // Returns `at` when the region ends inside the character there, else
  // null.
  const char *Unexpected(const char *at, const char *end, const char *why);
  // Blanks from p on, a line end handed on as a line feed: where another
  // byte stands, `end`, or a '\r' the region may end inside.
  const char *Blanks(const char *p, const char *end);
  // A '/' at p: after it, `as` for a '>' that follows; p when the region
  // ends after it.
  const char *Slash(const char *p, const char *end, const char *as);
  // A line end at p handed on as `as`; p when the region may end inside it.
  const char *LineEnd(const char *p, const char *end, const char *as);
  // Name characters from `at` on (a qualified name: NCName, or two joined
  // by ':'; else an NCName), each handed to `sink` as it goes out; `at` is
  // left where reading stopped. A sink that returns false (the name grew
  // past kMaxName) refuses the name there.
  template <class Sink>
  NameStop ReadName(const char *&at, const char *end, bool qualified, Sink &&sink);
  // Refuses a name too long at `at`.
  NameStop LongName(const char *at);
  // The machine stands in `state` at p, where the region ends or a
  // construct begins that the region ends inside.
  // The offset in the input of `p`, in the region being read.
  uint64_t At(const char *p) const { return regionBase_ + static_cast<uint64_t>(p - regionStart_); }
  const char *Wait(const char *p, State state) {
    state_ = state;
    return p;
  }

  // The rules: each changes the machine's place, or refuses.
  bool Words(const char *at);
  bool BeginElement(const char *at);
  void StartNameRead();
  bool AddAttribute(const std::string &name, const char *at);
  void Open(bool empty, const char *last);
  void Close();
  bool EndReference(const char *semicolon);
  void HoldReference(const char *from, const char *end);
  void StartReference(const char *at, State after);
  Target EndTarget(char after, const char *at);
  bool EndDeclaration(const char *after);
  void NoXml(bool secondMark);
  // Whether the open element may hold text beside child elements: the root
  // after its Body (the runtime reads nothing of it there; it fails on text
  // before the Body) and a fault's detail itself (kept as XML text).
  bool MayMix() const { return (names_.Depth() == 1 && bodyEnded_) || names_.Depth() == literal_; }
  // Refuses the text at `at`, in the region being read.
  const char *Refuse(const char *at, const char *why);
  // Where the reference being read begins in the region (its start when it
  // began in an earlier one, whose bytes were held back).
  const char *ReferenceAt() const { return referenceStart_ ? referenceStart_ : regionStart_; }

  State state_ = State::kText;
  State afterReference_ = State::kText;
  Place place_ = Place::kStart;
  NamePart namePart_ = NamePart::kFirst;
  TextEncoding encoding_ = TextEncoding::kUtf8;
  bool marked_ = false;     // the text began with a byte order mark
  bool noEnvelope_ = false;
  bool rootEnded_ = false;
  bool rootBegun_ = false;
  uint64_t afterRoot_ = 0;  // bytes after the root's end handed on or owed
  const char *regionStart_ = nullptr;  // the region being read, whose first byte is
  uint64_t regionBase_ = 0;            // this far into the input
  uint64_t textStart_ = 0;             // where the text after the last tag began
  uint64_t longestText_ = 0;
  bool bodyEnded_ = false;  // the root's Body has ended
  bool outOfMemory_ = false;
  // The open element holds text other than blanks, or a child element.
  bool text_ = false, child_ = false;
  bool firstChild_ = false;  // the start tag being read is its parent's first child
  bool valuesStopped_ = false;  // see StopValues
  bool tagBlank_ = false;   // a blank came since the start tag's name or last value
  bool attributed_ = false;  // the start tag has an attribute
  bool questioned_ = false;  // a '?' came in the processing instruction
  bool slash_ = false;       // a '/' came right before markup: a '>' after it is repaired
  char quote_ = 0;          // the quote of the value being read
  size_t literal_ = 0;      // the depth of a fault's detail, which may hold both; 0 outside one
  size_t matched_ = 0;      // bytes of the end tag's name that matched the open element's
  xml::OpenNames names_;
  xml::AttributeSet attributes_;
  std::string attribute_;   // the attribute name being read
  char target_[4] = {};     // a processing instruction's target: its first bytes, and how many came
  size_t targetSize_ = 0;
  xml::XmlDeclaration declaration_;
  xml::Reference reference_;
  // The reference being read: where its '&' stands in the region (null when
  // it began in an earlier one), and its bytes from earlier regions.
  const char *referenceStart_ = nullptr;
  std::string referenceHeld_;
  xml::InPlaceOutput out_;
  xml::FirstChildren firstChildren_;  // where the start tags of first children end
  char held_[kMaxHeld] = {};  // bytes held back for the next call
  size_t heldSize_ = 0;
  std::string apart_;         // input read apart from the buffer
  const char *refusal_ = nullptr;
  const char *refusedAt_ = nullptr;  // the byte refused, in the region read
  bool delivered_ = false;           // a call returned the refusal
  const char *notXml_ = nullptr;
};

}  // namespace kv::wire
