#include "LibxmlReading.h"

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <strings.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace kv::fuzz {
namespace {

// What the SAX callbacks learn beside the tree libxml2 builds.
struct Progress {
  int depth = 0;
  bool rootEnded = false;
  bool faultEnded = false;
  bool typeDeclared = false;
  int error = 0;
  int line = 0;
  int column = 0;
  std::string message;
};

Progress &ProgressOf(void *ctx) { return *static_cast<Progress *>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

void StartElement(void *ctx, const xmlChar *local, const xmlChar *prefix, const xmlChar *uri, int namespaces,
                  const xmlChar **declared, int attributes, int defaulted, const xmlChar **values) {
  ++ProgressOf(ctx).depth;
  xmlSAX2StartElementNs(ctx, local, prefix, uri, namespaces, declared, attributes, defaulted, values);
}

// The document ends with its root element: libxml2 stops there, as the
// runtime does.
void EndElement(void *ctx, const xmlChar *local, const xmlChar *prefix, const xmlChar *uri) {
  xmlSAX2EndElementNs(ctx, local, prefix, uri);
  Progress &progress = ProgressOf(ctx);
  if (--progress.depth == 2 && xmlStrEqual(local, BAD_CAST "Fault") && static_cast<xmlParserCtxtPtr>(ctx)->wellFormed)
    progress.faultEnded = true;
  if (progress.depth == 0) {
    progress.rootEnded = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
  }
}

void InternalSubset(void *ctx, const xmlChar *name, const xmlChar *publicId, const xmlChar *systemId) {
  ProgressOf(ctx).typeDeclared = true;
  xmlSAX2InternalSubset(ctx, name, publicId, systemId);
}

// Keeps the first fatal error: warnings and namespace errors leave the
// document well-formed.
void Error(void *ctx, xmlErrorPtr error) {
  Progress &progress = ProgressOf(ctx);
  if (progress.error || !error || error->level != XML_ERR_FATAL) return;
  progress.error = error->code;
  progress.line = error->line;
  progress.column = error->int2;
  progress.message = error->message ? error->message : "";
  while (!progress.message.empty() && progress.message.back() == '\n') progress.message.pop_back();
}

// libxml2 reports a failed encoding conversion on its generic channel too.
void Quiet(void *, const char *, ...) {}

// Whether `version` is XML's VersionNum, "1." and digits (null: no
// declaration). libxml2 takes "1." too, with a warning.
bool VersionNum(const xmlChar *version) {
  if (!version) return true;
  const char *v = reinterpret_cast<const char *>(version);
  if (std::strncmp(v, "1.", 2) != 0 || !v[2]) return false;
  for (v += 2; *v; ++v)
    if (*v < '0' || *v > '9') return false;
  return true;
}

XmlReading Parse(const std::string &input) {
  const std::string text = LineEndsRead(input);
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, Quiet);
  });
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  xmlSAXVersion(&sax, 2);
  sax.startElementNs = StartElement;
  sax.endElementNs = EndElement;
  sax.internalSubset = InternalSubset;
  sax.serror = Error;
  XmlReading reading;
  Progress progress;
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
  if (!ctxt) return reading;
  ctxt->_private = &progress;
  // No limits of libxml2's own (depth, name and text lengths): they are no
  // part of well-formedness.
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  const size_t kPiece = 1 << 16;
  for (size_t at = 0; at < text.size() && !progress.rootEnded; at += kPiece)
    xmlParseChunk(ctxt, text.data() + at, static_cast<int>(std::min(kPiece, text.size() - at)), 0);
  if (!progress.rootEnded) xmlParseChunk(ctxt, nullptr, 0, 1);
  const bool version = VersionNum(ctxt->version);
  if (!version && !progress.error) {
    progress.error = XML_ERR_VERSION_MISSING;
    progress.line = progress.column = 1;
    progress.message = "Malformed version number";
  }
  reading.wellFormed = ctxt->wellFormed && progress.rootEnded && version;
  reading.namespacesWellFormed = ctxt->nsWellFormed;
  reading.wellFormedThroughFault = reading.wellFormed || (progress.faultEnded && version);
  reading.typeDeclared = progress.typeDeclared;
  reading.error = progress.error;
  reading.line = progress.line;
  reading.column = progress.column;
  reading.message = progress.message;
  if (ctxt->encoding) reading.encoding = reinterpret_cast<const char *>(ctxt->encoding);
  reading.doc.reset(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(ctxt);
  return reading;
}

// `text` with each maximal ill-formed UTF-8 subsequence replaced by U+FFFD,
// as ICU converts; empty when `text` is well-formed UTF-8 or the
// conversion fails.
std::string RepairedUtf8(const std::string &text) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  if (status != U_INVALID_CHAR_FOUND) return {};
  status = U_ZERO_ERROR;
  UConverter *utf8 = ucnv_open("UTF-8", &status);
  if (U_FAILURE(status)) return {};
  std::u16string wide(text.size() + 1, u'\0');
  length = ucnv_toUChars(utf8, wide.data(), static_cast<int32_t>(wide.size()), text.data(),
                         static_cast<int32_t>(text.size()), &status);
  ucnv_close(utf8);
  if (U_FAILURE(status)) return {};
  std::string out(static_cast<size_t>(length) * 3, '\0');
  int32_t written = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &written, wide.data(), length, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<size_t>(written));
  return out;
}

// The XML declaration at the start of `text` with the encoding name it
// declares replaced by ICU's name for it, where ICU knows that name for
// UTF-8, US-ASCII or ISO-8859-1 and libxml2 does not; empty otherwise.
// IANA's alias csUTF8, which neither knows, is UTF-8.
std::string WithIcuEncodingName(const std::string &text) {
  if (text.compare(0, 6, "<?xml ") != 0) return {};
  const size_t end = text.find("?>");
  const size_t key = text.find("encoding", 0);
  if (end == std::string::npos || key == std::string::npos || key > end) return {};
  const size_t open = text.find_first_of("\"'", key);
  if (open == std::string::npos || open > end) return {};
  const size_t close = text.find(text[open], open + 1);
  if (close == std::string::npos || close > end) return {};
  const std::string name = text.substr(open + 1, close - open - 1);
  if (!strcasecmp(name.c_str(), "csUTF8")) return text.substr(0, open + 1) + "UTF-8" + text.substr(close);
  UErrorCode status = U_ZERO_ERROR;
  UConverter *converter = ucnv_open(name.c_str(), &status);
  if (U_FAILURE(status)) return {};
  const std::string icu = ucnv_getName(converter, &status);
  ucnv_close(converter);
  if (U_FAILURE(status) || (icu != "UTF-8" && icu != "US-ASCII" && icu != "ISO-8859-1")) return {};
  return text.substr(0, open + 1) + icu + text.substr(close);
}

// `text` with the leading zeros of each hexadecimal character reference
// dropped (one digit kept); empty when there are none. libxml2 counts a
// reference's digits twice and refuses a letter after the tenth digit
// ("&#x0000000000D1;"), which XML allows.
std::string WithShortHexReferences(const std::string &text) {
  std::string out;
  size_t copied = 0;
  for (size_t at = text.find("&#x"); at != std::string::npos; at = text.find("&#x", at + 3)) {
    const size_t digits = at + 3;
    const size_t end = text.find_first_not_of("0123456789abcdefABCDEF", digits);
    if (end == std::string::npos || end == digits || text[end] != ';') continue;
    size_t first = digits;
    while (first + 1 < end && text[first] == '0') ++first;
    if (first == digits) continue;
    out.append(text, copied, digits - copied);
    copied = first;
  }
  if (copied == 0) return {};
  out.append(text, copied, std::string::npos);
  return out;
}

}  // namespace

std::string LineEndsRead(const std::string &envelope) {
  const xmlCharEncoding detected =
      envelope.size() >= 4 ? xmlDetectCharEncoding(reinterpret_cast<const unsigned char *>(envelope.data()), 4)
                           : XML_CHAR_ENCODING_NONE;
  if (detected != XML_CHAR_ENCODING_NONE && detected != XML_CHAR_ENCODING_UTF8) return envelope;
  return LfLineEnds(envelope);
}

std::string LfLineEnds(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

XmlReading ReadXml(const std::string &envelope) {
  // The text read: the envelope, or the envelope with its encoding renamed,
  // then its invalid UTF-8 repaired.
  std::string text = envelope;
  XmlReading reading = Parse(text);
  if (reading.error == XML_ERR_UNSUPPORTED_ENCODING) {
    std::string renamed = WithIcuEncodingName(text);
    if (!renamed.empty()) {
      text = std::move(renamed);
      reading = Parse(text);
    }
  }
  const std::string &encoding = reading.encoding;
  if (encoding.empty() || !strcasecmp(encoding.c_str(), "UTF-8") || !strcasecmp(encoding.c_str(), "UTF8")) {
    std::string repaired = RepairedUtf8(text);
    if (!repaired.empty()) {
      text = std::move(repaired);
      reading = Parse(text);
      reading.utf8Repaired = true;
    }
  }
  if (reading.error == XML_ERR_INVALID_HEX_CHARREF) {
    const std::string shortened = WithShortHexReferences(text);
    if (!shortened.empty()) {
      const bool utf8Repaired = reading.utf8Repaired;
      reading = Parse(shortened);
      reading.utf8Repaired = utf8Repaired;
    }
  }
  return reading;
}

std::vector<const xmlNode *> ChildrenNamed(const xmlNode *parent, const char *name) {
  std::vector<const xmlNode *> out;
  const size_t colon = std::strchr(name, ':') ? std::strchr(name, ':') - name : 0;
  for (const xmlNode *n = parent ? parent->children : nullptr; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    const char *local = reinterpret_cast<const char *>(n->name);
    const char *prefix = n->ns && n->ns->prefix ? reinterpret_cast<const char *>(n->ns->prefix) : nullptr;
    // An undeclared prefix stays part of the name.
    const bool same = prefix ? colon && std::strlen(prefix) == colon && !std::strncmp(prefix, name, colon) &&
                                   !std::strcmp(local, name + colon + 1)
                             : !std::strcmp(local, name);
    if (same) out.push_back(n);
  }
  return out;
}

const xmlNode *FirstChildElement(const xmlNode *parent) {
  for (const xmlNode *n = parent ? parent->children : nullptr; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) return n;
  return nullptr;
}

const xmlNode *ChildInNamespace(const xmlNode *parent, const char *local, const char *uri) {
  for (const xmlNode *n = parent ? parent->children : nullptr; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char *>(n->name), local)) continue;
    const char *own = n->ns ? reinterpret_cast<const char *>(n->ns->href) : nullptr;
    if (own == uri || (own && uri && !std::strcmp(own, uri))) return n;
  }
  return nullptr;
}

const xmlNode *ChildInNamespace(const xmlNode *parent, const char *local, const xmlNode *sibling) {
  return ChildInNamespace(parent, local,
                          sibling && sibling->ns ? reinterpret_cast<const char *>(sibling->ns->href) : nullptr);
}

std::string TextOf(const xmlNode *element) {
  xmlChar *content = xmlNodeGetContent(element);
  std::string text = content ? reinterpret_cast<const char *>(content) : "";
  xmlFree(content);
  return text;
}

std::unique_ptr<xmlChar, void (*)(void *)> AttributeOf(const xmlNode *element, const char *local, const char *uri) {
  return {xmlGetNsProp(element, reinterpret_cast<const xmlChar *>(local), reinterpret_cast<const xmlChar *>(uri)),
          xmlFree};
}

}  // namespace kv::fuzz
