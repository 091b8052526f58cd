#include "wrench/XmlCheck.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace WRENCH {
namespace {

struct Check {
  xmlParserCtxtPtr parser = nullptr;
  std::string problem;
  size_t at = 0;
  bool wellFormed = true;

  void Stop(const std::string &why, bool formed) {
    if (!problem.empty()) return;
    problem = why;
    wellFormed = formed;
    const long consumed = xmlByteConsumed(parser);
    at = consumed > 0 ? static_cast<size_t>(consumed) : 0;
    xmlStopParser(parser);
  }
};

Check &Of(void *data) { return *static_cast<Check *>(data); }

void OnError(void *data, xmlErrorPtr error) {
  // Errors of the namespaces' rules leave the document well-formed; an
  // entity no declaration read is not.
  if (error->level != XML_ERR_FATAL && error->code != XML_WAR_UNDECLARED_ENTITY) return;
  std::string message = error->message ? error->message : "not well-formed";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  Of(data).Stop(message, false);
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
  Check check;
  check.parser = xmlCreateMemoryParserCtxt(utf8.data(), static_cast<int>(utf8.size()));
  if (!check.parser) {
    problem = "no memory to read it";
    at = 0;
    return false;
  }
  // Nothing but the checks: no tree, no network, the encoding read already.
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.serror = OnError;
  sax.entityDecl = OnEntity;
  sax.unparsedEntityDecl = OnUnparsedEntity;
  sax.attributeDecl = OnAttribute;
  *check.parser->sax = sax;
  check.parser->userData = &check;
  xmlCtxtUseOptions(check.parser, XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_IGNORE_ENC);
  xmlParseDocument(check.parser);
  if (check.problem.empty() && !check.parser->wellFormed) check.Stop("not well-formed", false);
  // What the parser made of a document type for itself.
  if (check.parser->myDoc) xmlFreeDoc(check.parser->myDoc);
  xmlFreeParserCtxt(check.parser);
  problem = check.problem;
  at = check.at;
  wellFormed = check.wellFormed;
  return problem.empty();
}

}  // namespace WRENCH
