// libxml2's reading of a SOAP envelope, as a conforming parser reads it: its
// verdict and its tree up to the end of the root element (the bytes after
// the root are no XML, and no parser reads them). No DTD is loaded, no
// entity substituted, nothing read from the network, nothing recovered.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

namespace kv::fuzz {

struct XmlReading {
  /// Well-formed XML 1.0 (libxml2's wellFormed, and a version number as
  /// XML writes it, which libxml2 does not ask). Namespace errors are kept
  /// apart: XML 1.0 does not know prefixes, and a parser binds them only
  /// after it has read the markup, so they say nothing about how it was
  /// read.
  bool wellFormed = false;
  bool namespacesWellFormed = false;
  /// Well-formed up to the end of a Fault element in the body: the runtime
  /// reads a fault and no further.
  bool wellFormedThroughFault = false;
  /// A document type declaration stood before the root.
  bool typeDeclared = false;
  /// The encoding the XML declaration names; empty when it names none.
  std::string encoding;
  /// Invalid UTF-8 in a UTF-8 document became U+FFFD, one for each maximal
  /// ill-formed subsequence (ICU's reading), before libxml2 read it.
  bool utf8Repaired = false;
  /// libxml2's first fatal error (an xmlParserErrors code, 0 for none),
  /// where it stood and what it said.
  int error = 0;
  int line = 0;
  int column = 0;
  std::string message;
  /// The tree up to the end of the root element; null when there is none.
  std::unique_ptr<xmlDoc, void (*)(xmlDoc *)> doc{nullptr, xmlFreeDoc};
};

/// Reads `envelope` with libxml2, after its line ends were made LF. A
/// declared encoding name that libxml2 does not know, and ICU knows for
/// UTF-8, US-ASCII or ISO-8859-1 (as "csUTF8"), is read as ICU names it.
XmlReading ReadXml(const std::string &envelope);
/// `envelope` as XML reads its line ends, before any markup: "\r\n" and a
/// lone '\r' become '\n' (a reference such as "&#13;" stays). libxml2 does
/// so in text, but keeps a '\r' inside a CDATA section. Unchanged where a
/// byte 0x0D need not be CR (UTF-16, UCS-4, EBCDIC).
std::string LineEndsRead(const std::string &envelope);
/// `text` with "\r\n" and a lone '\r' made '\n'.
std::string LfLineEnds(const std::string &text);

/// The element children of `parent` written `name` (prefix and all, as it
/// stands in the text), in order.
std::vector<const xmlNode *> ChildrenNamed(const xmlNode *parent, const char *name);
/// The first element child of `parent`; null when it has none.
const xmlNode *FirstChildElement(const xmlNode *parent);
/// The first element child of `parent` whose local name is `local` and
/// whose namespace is that of `sibling` (the envelope's elements).
const xmlNode *ChildInNamespace(const xmlNode *parent, const char *local, const xmlNode *sibling);
/// The first element child of `parent` whose local name is `local` and
/// whose namespace is `uri`.
const xmlNode *ChildInNamespace(const xmlNode *parent, const char *local, const char *uri);
/// The element's text content (its text and CDATA, as UTF-8).
std::string TextOf(const xmlNode *element);
/// The value of the attribute `local` in namespace `uri` of `element`, or
/// null when it has none.
std::unique_ptr<xmlChar, void (*)(void *)> AttributeOf(const xmlNode *element, const char *local, const char *uri);

}  // namespace kv::fuzz
