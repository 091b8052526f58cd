// Whether a configuration file's text is an XML document by XML's rules,
// read by a conforming parser (libxml2): one root element, nothing but
// comments, processing instructions and blanks around it, every entity
// reference declared. What a document type declares (entities, attribute
// defaults) this program does not read: such a document is refused too.
// Start tags of many attributes or namespace declarations, and many
// attribute or element names, are checked in time linear in the text's
// size (libxml2 2.9 alone takes quadratic time), with libxml2's verdict,
// reason and byte; a text of very many element names whose reason names an
// element is read again as it stands, for libxml2's own reason.
#pragma once

#include <string>

namespace WRENCH {

/// Checks the UTF-8 text `utf8` (its encoding declaration is not read
/// again); false with the problem ("Extra content at the end of the
/// document", "its document type declares the entity who"), the text's
/// byte where it was found, and whether the text is well-formed (then it
/// declares what is not read) or not.
bool CheckXml(const std::string &utf8, std::string &problem, size_t &at, bool &wellFormed);

}  // namespace WRENCH
