#include "wrench/XmlCheck.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace WRENCH {
namespace {

// libxml2 compares each attribute of a start tag with every earlier one,
// looks a namespace prefix up through every declaration in scope, and
// keeps names in a table of some 16,000 lists: a start tag of more
// attributes than this, a document of more namespace declarations or of
// more attribute names is read in parts (see CheckCrowded), one of more
// element names with its names renamed (see ParseNames).
constexpr size_t kTagAttributes = 32;
constexpr size_t kDeclarations = 32;
constexpr size_t kAttributeNames = 4096;
constexpr size_t kElementNames = 4096;

// Names seen, for a tag of up to millions of attributes: open addressing
// in one array, no allocation per name.
class NameSet {
 public:
  explicit NameSet(size_t most = 0) { Reset(most); }
  void Reset(size_t most) {
    size_t size = 16;
    while (size < 2 * most) size *= 2;
    slots_.assign(size, Slot{});
  }
  /// False when `name` was there already.
  bool Insert(std::string_view name) {
    const size_t mask = slots_.size() - 1;
    for (size_t at = std::hash<std::string_view>()(name) & mask;; at = (at + 1) & mask) {
      Slot &slot = slots_[at];
      if (!slot.used) {
        slot = {name, true};
        return true;
      }
      if (slot.name == name) return false;
    }
  }

 private:
  struct Slot {
    std::string_view name;
    bool used = false;
  };
  std::vector<Slot> slots_;
};

// A start tag by the offsets of the checked text.
struct Tag {
  size_t begin = 0;    // its '<'
  size_t nameEnd = 0;  // the end of its name
  size_t end = 0;      // its '>', or the '/' of "/>"
  struct Attribute {
    size_t begin, nameEnd, end;  // its name, and past its closing quote
    bool declaration;            // xmlns or xmlns:...
  };
  std::vector<Attribute> attributes;
};

// An element of the second text: attributes [from, to) of `tag`, the last
// one the only namespace declaration among them if any is.
struct Piece {
  const Tag *tag;
  size_t from, to;
};

struct Check {
  xmlParserCtxtPtr parser = nullptr;
  std::string problem;
  size_t at = 0;
  bool wellFormed = true;
  bool atInText = true;  // `at` is a byte of the checked text (else of the second)
  // The second text: the checked text, the tag each element after the
  // first stands for, and the namespaces the elements of one tag bound.
  struct Bound {
    const Tag *tag = nullptr;
    NameSet prefixes;  // in the text, or in `kept`
    std::vector<std::unique_ptr<std::string>> kept;
  };
  const std::string *text = nullptr;
  const std::vector<Piece> *pieces = nullptr;
  size_t started = 0;
  Bound *bound = nullptr;

  // From an error handler libxml2 is not to be stopped (it goes on reading
  // a buffer the stop freed): there the first problem is kept and the
  // parser runs on to the end with no further callbacks, as it does after
  // any fatal error.
  void Stop(const std::string &why, bool formed, bool inErrorHandler = false) {
    if (!problem.empty()) return;
    problem = why;
    wellFormed = formed;
    const long consumed = xmlByteConsumed(parser);
    at = consumed > 0 ? static_cast<size_t>(consumed) : 0;
    atInText = !pieces;
    if (inErrorHandler)
      parser->disableSAX = 1;
    else
      xmlStopParser(parser);
  }
};

Check &Of(void *data) { return *static_cast<Check *>(data); }

void OnError(void *data, xmlErrorPtr error) {
  // The parser reads on after the first problem: each later one is dropped
  // before its message is made.
  if (!Of(data).problem.empty()) return;
  // Errors of the namespaces' rules leave the document well-formed; an
  // entity no declaration read is not.
  if (error->level != XML_ERR_FATAL && error->code != XML_WAR_UNDECLARED_ENTITY) return;
  std::string message = error->message ? error->message : "not well-formed";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  Of(data).Stop(message, false, true);
}

void OnEntity(void *data, const xmlChar *name, int, const xmlChar *, const xmlChar *, xmlChar *) {
  Of(data).Stop(std::string("its document type declares the entity ") + reinterpret_cast<const char *>(name), true);
}

void OnUnparsedEntity(void *data, const xmlChar *name, const xmlChar *, const xmlChar *, const xmlChar *) {
  OnEntity(data, name, 0, nullptr, nullptr, nullptr);
}

void OnAttribute(void *data, const xmlChar *element, const xmlChar *name, int, int, const xmlChar *value,
                 xmlEnumerationPtr tree) {
  xmlFreeEnumeration(tree);
  if (!value) return;
  Of(data).Stop(std::string("its document type gives the attribute ") + reinterpret_cast<const char *>(name) +
                    " of " + reinterpret_cast<const char *>(element) + " a default",
                true);
}

// An element of the second text. A namespace its declaration binds that
// an earlier element of the same tag bound (libxml2 binds none that is
// empty, nor the xml or xmlns namespace) is an attribute given twice,
// named where that declaration ends, as libxml2 names it.
void OnStart(void *data, const xmlChar *, const xmlChar *, const xmlChar *, int declarations,
             const xmlChar **namespaces, int, int, const xmlChar **) {
  Check &check = Of(data);
  const size_t index = check.started++;
  if (index == 0 || index > check.pieces->size() || declarations == 0) return;
  const Piece &piece = (*check.pieces)[index - 1];
  Check::Bound &bound = *check.bound;
  if (piece.tag != bound.tag) {
    bound.tag = piece.tag;
    bound.prefixes.Reset(piece.tag->attributes.size());
    bound.kept.clear();
  }
  const char *prefix = reinterpret_cast<const char *>(namespaces[0]);
  // The prefix as the declaration's name has it, mostly.
  const Tag::Attribute &declaration = piece.tag->attributes[piece.to - 1];
  const size_t colon = std::min(declaration.begin + 6, declaration.nameEnd);
  std::string_view key = std::string_view(*check.text).substr(colon, declaration.nameEnd - colon);
  if (key != (prefix ? prefix : "")) {
    bound.kept.push_back(std::make_unique<std::string>(prefix ? prefix : ""));
    key = *bound.kept.back();
  }
  if (bound.prefixes.Insert(key) || !check.problem.empty()) return;
  check.Stop(prefix ? std::string("Attribute xmlns:") + prefix + " redefined" : "Attribute xmlns redefined", false);
  check.at = declaration.end;
  check.atInText = true;
}

// Runs libxml2's check over `size` bytes at `data`; with `pieces`, those
// of a second text (see CheckCrowded).
void Parse(const char *data, size_t size, Check &check) {
  check.parser = xmlCreateMemoryParserCtxt(data, static_cast<int>(size));
  if (!check.parser) {
    check.problem = "no memory to read it";
    check.at = 0;
    check.wellFormed = false;
    return;
  }
  // Nothing but the checks: no tree, no network, the encoding read already.
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.serror = OnError;
  sax.entityDecl = OnEntity;
  sax.unparsedEntityDecl = OnUnparsedEntity;
  sax.attributeDecl = OnAttribute;
  if (check.pieces) sax.startElementNs = OnStart;
  *check.parser->sax = sax;
  check.parser->userData = &check;
  xmlCtxtUseOptions(check.parser, XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_IGNORE_ENC);
  xmlParseDocument(check.parser);
  if (check.problem.empty() && !check.parser->wellFormed) check.Stop("not well-formed", false);
  // What the parser made of a document type for itself.
  if (check.parser->myDoc) xmlFreeDoc(check.parser->myDoc);
  xmlFreeParserCtxt(check.parser);
  check.parser = nullptr;
}

// Whether some start tag of `text` may hold more than kTagAttributes
// attributes (more '=' between two '<'), or it may have more than
// kAttributeNames attribute names (more '=') or declare more than
// kDeclarations namespaces ("xmlns").
bool MayBeCrowded(const std::string &text) {
  size_t equals = 0, inTag = 0;
  for (const char c : text) {
    if (c == '<')
      inTag = 0;
    else if (c == '=' && (++inTag > kTagAttributes || ++equals > kAttributeNames))
      return true;
  }
  size_t declarations = 0;
  for (size_t at = text.find("xmlns"); at != std::string::npos; at = text.find("xmlns", at + 5))
    if (++declarations > kDeclarations) return true;
  return false;
}

// Calls `visit` for each element under `root`, in document order, without
// recursion (a document may nest a million deep).
template <class Visit>
void EachElement(const pugi::xml_node &root, Visit visit) {
  pugi::xml_node node = root.first_child();
  while (node) {
    if (node.type() == pugi::node_element) visit(node);
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (!node.next_sibling()) {
      node = node.parent();
      if (!node || node == root) return;
    }
    node = node.next_sibling();
  }
}

// The start tags of `text` libxml2 would take more than linear time over,
// found by pugixml's reading; false when pugixml does not read it.
bool CrowdedTags(const std::string &text, std::vector<Tag> &tags, size_t &rootBegin) {
  std::string copy = text;
  pugi::xml_document doc;
  if (!doc.load_buffer_inplace(copy.data(), copy.size(), pugi::parse_minimal, pugi::encoding_utf8) ||
      !doc.document_element())
    return false;
  const char *const base = copy.data();
  rootBegin = static_cast<size_t>(doc.document_element().name() - base) - 1;
  // libxml2 reads "xmlns:" as an attribute of that name.
  auto isDeclaration = [](const char *name) {
    return std::strncmp(name, "xmlns", 5) == 0 && (!name[5] || (name[5] == ':' && name[6]));
  };
  size_t declarations = 0;
  std::unordered_set<std::string_view> names;
  EachElement(doc, [&](const pugi::xml_node &element) {
    for (const pugi::xml_attribute &a : element.attributes()) {
      declarations += isDeclaration(a.name());
      if (names.size() <= kAttributeNames) names.insert(a.name());
    }
  });
  const bool manyNames = names.size() > kAttributeNames;
  EachElement(doc, [&](const pugi::xml_node &element) {
    size_t count = 0;
    bool declares = false;
    for (const pugi::xml_attribute &a : element.attributes()) {
      ++count;
      declares = declares || isDeclaration(a.name());
    }
    if (!count || (count <= kTagAttributes && !manyNames && !(declares && declarations > kDeclarations))) return;
    Tag tag;
    tag.begin = static_cast<size_t>(element.name() - base) - 1;
    tag.nameEnd = tag.begin + 1 + std::strlen(element.name());
    tag.attributes.reserve(count);
    for (const pugi::xml_attribute &a : element.attributes()) {
      const size_t begin = static_cast<size_t>(a.name() - base);
      const size_t value = static_cast<size_t>(a.value() - base);
      tag.attributes.push_back({begin, begin + std::strlen(a.name()), value + std::strlen(a.value()) + 1,
                                isDeclaration(a.name())});
    }
    const size_t close = text.find('>', tag.attributes.back().end);
    if (close == std::string::npos) return;
    tag.end = text[close - 1] == '/' ? close - 1 : close;
    tags.push_back(std::move(tag));
  });
  return true;
}

// Whether `text` may name more than kElementNames elements (more '<'),
// pugixml reads it (so each end tag names the element it ends) and its
// document type gives no attribute types by element.
bool MayRename(const std::string &text) {
  size_t tags = 0;
  for (const char c : text)
    if (c == '<' && ++tags > kElementNames) break;
  if (tags <= kElementNames || text.find("<!ATTLIST") != std::string::npos) return false;
  std::string copy = text;
  pugi::xml_document doc;
  return doc.load_buffer_inplace(copy.data(), copy.size(), pugi::parse_minimal, pugi::encoding_utf8);
}

// `text` with each name right after "<" or "</" that is plain ASCII
// (letters, digits, '_' and '.', one prefix of the same, no part beginning
// with "xml" in any case) and ends the tag's name written as as many
// `letter`: the same length, lines and structure with a few names only.
// Where no tag is (in a comment) letters are changed for letters.
std::string Renamed(std::string text, char letter) {
  auto first = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto more = [&](char c) { return first(c) || (c >= '0' && c <= '9') || c == '.'; };
  const size_t size = text.size();
  for (size_t at = text.find('<'); at != std::string::npos && at + 1 < size; at = text.find('<', at + 1)) {
    const size_t begin = at + 1 + (text[at + 1] == '/');
    size_t end = begin;
    bool plain = true;
    for (int part = 0; part < 2 && plain; ++part) {
      if (end + 3 <= size && (text[end] | 0x20) == 'x' && (text[end + 1] | 0x20) == 'm' && (text[end + 2] | 0x20) == 'l')
        plain = false;
      else if (end >= size || !first(text[end]))
        plain = false;
      while (plain && end < size && more(text[end])) ++end;
      if (!plain || end >= size || text[end] != ':' || part == 1) break;
      ++end;
    }
    if (!plain || end >= size ||
        !(text[end] == ' ' || text[end] == '\t' || text[end] == '\n' || text[end] == '\r' || text[end] == '>' ||
          text[end] == '/'))
      continue;
    for (size_t i = begin; i < end; ++i)
      if (text[i] != ':') text[i] = letter;
  }
  return text;
}

// Runs libxml2's check over `text`; with `rename` (libxml2 2.9 keeps names
// in a table of some 16,000 lists) over its Renamed copy. A problem found
// there is the text's when a copy renamed with another letter has it too
// at the same byte (its reason names no element); else libxml2 reads
// `text` as it stands for its own reason.
void ParseNames(const std::string &text, bool rename, Check &check) {
  if (rename) {
    Check first;
    Parse(Renamed(text, 'e').data(), text.size(), first);
    if (first.problem.empty()) {
      check = first;
      return;
    }
    Check second;
    Parse(Renamed(text, 'f').data(), text.size(), second);
    if (second.problem == first.problem && second.at == first.at && second.wellFormed == first.wellFormed) {
      check = first;
      return;
    }
  }
  Parse(text.data(), text.size(), check);
}

// Checks `text` whose `tags` libxml2 would take more than linear time
// over, by texts of its length at most a few times: the text with those
// tags' attributes made blanks, and texts of some kAttributeNames of their
// attributes each, as they stand: elements that each hold some of one
// tag's attributes (never two of one name, at most kTagAttributes, at most
// one namespace declaration and that one last), each after one blank,
// after the prolog when the document type may give attributes types (which
// change how libxml2 reads their values). Attributes given twice in a tag
// are found here, as libxml2 finds them. Of the problems found, the first
// in the text is the one libxml2 meets first reading it whole.
Check CheckCrowded(const std::string &text, const std::vector<Tag> &tags, size_t rootBegin, bool rename) {
  std::string blanked = text;
  for (const Tag &tag : tags)
    std::fill(blanked.begin() + static_cast<long>(tag.attributes.front().begin),
              blanked.begin() + static_cast<long>(tag.attributes.back().end), ' ');
  Check main;
  ParseNames(blanked, rename, main);
  blanked.clear();
  blanked.shrink_to_fit();

  const std::string prolog = text.substr(0, rootBegin);
  const bool typed = prolog.find("<!ATTLIST") != std::string::npos;
  Check side, twice;  // twice: an attribute given twice, where libxml2 says it
  Check::Bound bound;
  std::string part;
  std::vector<std::pair<size_t, size_t>> runs;  // (in the part, in the text)
  std::vector<Piece> pieces;
  size_t inPart = 0;  // attributes
  auto begin = [&] {
    part = typed ? prolog : std::string();
    part += "<_>";
    runs.assign(1, {0, 0});
    pieces.clear();
    inPart = 0;
  };
  // Reads the part; true when it has a problem.
  auto read = [&] {
    part += "</_>";
    Check check;
    check.pieces = &pieces;
    check.bound = &bound;
    check.text = &text;
    Parse(part.data(), part.size(), check);
    if (check.problem.empty()) return false;
    if (!check.atInText) {
      auto run = std::upper_bound(runs.begin(), runs.end(), std::make_pair(check.at, SIZE_MAX)) - 1;
      check.at = run->second + (check.at - run->first);
    }
    side = check;
    return true;
  };
  begin();
  bool stopped = false;
  for (size_t t = 0; t < tags.size() && !stopped; ++t) {
    const Tag &tag = tags[t];
    const std::string name = typed ? text.substr(tag.begin + 1, tag.nameEnd - tag.begin - 1) : "_";
    NameSet inTag(tag.attributes.size());
    std::vector<std::string_view> inPiece;
    Piece piece{&tag, 0, 0};
    for (size_t a = 0; a <= tag.attributes.size(); ++a) {
      const Tag::Attribute *attribute = a < tag.attributes.size() ? &tag.attributes[a] : nullptr;
      const std::string_view attributeName =
          attribute ? std::string_view(text).substr(attribute->begin, attribute->nameEnd - attribute->begin) : "";
      if (!attribute || piece.to - piece.from == kTagAttributes ||
          std::find(inPiece.begin(), inPiece.end(), attributeName) != inPiece.end() ||
          (piece.to > piece.from && tag.attributes[piece.to - 1].declaration)) {
        if (piece.to > piece.from) {
          part += "<" + name;
          for (size_t p = piece.from; p < piece.to; ++p) {
            const Tag::Attribute &written = tag.attributes[p];
            part += ' ';
            runs.emplace_back(part.size(), written.begin);
            part.append(text, written.begin, written.end - written.begin);
          }
          part += "/>";
          pieces.push_back(piece);
          inPart += piece.to - piece.from;
          if (inPart >= kAttributeNames) {
            if (read()) {
              stopped = true;
              break;
            }
            begin();
          }
        }
        piece.from = piece.to;
        inPiece.clear();
        if (!attribute) break;
      }
      inPiece.push_back(attributeName);
      ++piece.to;
      if (!attribute->declaration && !inTag.Insert(attributeName) && twice.problem.empty()) {
        twice.problem = "Attribute " + std::string(attributeName) + " redefined";
        twice.at = tag.end;
        twice.wellFormed = false;
      }
    }
  }
  if (!stopped && !pieces.empty()) read();
  // On a tie a problem inside the tag comes first, then an attribute
  // given twice, found once its tag has been read.
  Check *first = &main;
  for (Check *c : {&twice, &side})
    if (!c->problem.empty() && (first->problem.empty() || c->at <= first->at)) first = c;
  return *first;
}

}  // namespace

bool CheckXml(const std::string &utf8, std::string &problem, size_t &at, bool &wellFormed) {
  wellFormed = false;
  static std::once_flag init;
  std::call_once(init, [] { xmlInitParser(); });
  if (utf8.size() > INT_MAX) {
    problem = "too large";
    at = 0;
    return false;
  }
  std::vector<Tag> tags;
  size_t rootBegin = 0;
  Check check;
  // The second text of a crowded one stays within libxml2's bound too.
  const bool plain = utf8.size() > INT_MAX / 8 || utf8.find('\0') != std::string::npos;
  const bool rename = !plain && MayRename(utf8);
  if (!plain && MayBeCrowded(utf8) && CrowdedTags(utf8, tags, rootBegin) && !tags.empty())
    check = CheckCrowded(utf8, tags, rootBegin, rename);
  else
    ParseNames(utf8, rename, check);
  problem = check.problem;
  at = check.at;
  wellFormed = problem.empty() || check.wellFormed;
  return problem.empty();
}

}  // namespace WRENCH
