// The same reply read by a proxy and by libxml2, a conforming XML parser.
// The input's first byte chooses the framing (XmlDiffReply.h) and, with
// 0x08, bytes after the envelope that are no XML, with 0x10 a package of
// twelve attachments instead of one; its second the size of the HTTP chunks
// (low six bits) and of each receive (high two); the rest is the SOAP
// envelope of the reply to a listPath call: paths with text fields, or a
// fault.
// 1. A reply the proxy reads is well-formed to libxml2 up to the end of its
//    root element (a fault it hands on: up to the end of the Fault element,
//    where the runtime stops reading), and declares no document type (SOAP
//    allows none).
//    A reply whose value of a simple type holds an element (see 3) is not
//    read with success: the proxy refuses it by name.
// 2. Each text the proxy yields (a path's pathName, deviceId and pathId, the
//    fault string, the message of the fault detail's Exception) is libxml2's
//    text of the element the runtime takes it from, a path's pathdata whose
//    text is base64 holds the bytes it stands for, the proxy reads as many
//    paths, and the attachments of a response arrive unchanged. A text
//    element with elements inside is not compared: the proxy refuses a
//    reply where one is a value (see 3), and the runtime hands on an
//    Exception after text in the fault's detail as XML text.
// 3. A reply that libxml2 finds well-formed (its namespaces too, and no
//    document type), whose body holds an element, with no mixed content
//    inside the envelope, no pathdata that is no base64, no value whose
//    type is simple that holds an element (a path's text or number, a
//    value of the fault, the Exception's message; the runtime alone reads
//    one as part of the value, with success) and no processing
//    instruction with '<' or '>' after a '?', and that the runtime alone
//    (RuntimeAlone.h) reads as libxml2 does (the same texts, data, paths
//    and attachments) the proxy reads too, unless a refusal named in the
//    README refuses it (a bound, or an encoding the runtime does not read):
//    a stricter check must not cost a good reply.
// The proxy hands on invalid UTF-8 in a UTF-8 envelope as U+FFFD; libxml2
// reads such an envelope as ICU repairs it, with its line ends made LF
// (LibxmlReading.h).
// KV_XMLDIFF_IGNORE passes over the kinds of finding it names (a comma-
// separated list of the kinds printed with each finding, or their
// beginnings), for runs that look for further kinds; KV_XMLDIFF_SHOW=1
// prints the three readings of every input.
#include <libxml/encoding.h>
#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "LibxmlReading.h"
#include "MemoryReply.h"
#include "Namespaces.h"
#include "Proxies.h"
#include "RuntimeAlone.h"
#include "XmlDiffReply.h"

namespace {

using kv::fuzz::XmlReading;
using Proxy = VXPathWebServiceSoapBindingProxy;
using Response = WALKPATH__listPathResponse;

constexpr char kSoap11[] = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr size_t kReadSizes[] = {0, 1, 7, 61};

// The text fields of one path, in the order they are compared, and its
// binary field.
constexpr const char *kFields[] = {"pathName", "deviceId", "pathId"};
constexpr char kData[] = "pathdata";
using Texts = std::vector<std::optional<std::string>>;

// What one reading of the reply yields.
struct Reading {
  int result = -1;
  bool hasFault = false;
  std::string fault;                        // the fault string
  std::string detail;                       // the fault detail
  std::optional<std::string> message;       // the message of the detail's Exception
  std::vector<std::optional<Texts>> paths;  // none for a path read as nil
  std::vector<std::optional<std::string>> data;  // each path's pathdata bytes
  std::vector<std::optional<std::string>> attachments;
};

bool Read(int result) {
  return result == SOAP_OK || result == SOAP_CLI_FAULT || result == SOAP_SVR_FAULT || result == SOAP_FAULT ||
         result == SOAP_MUSTUNDERSTAND || result == SOAP_VERSIONMISMATCH;
}

// The refusals the README names beside the bounds: attributes, attribute
// names, the reply's and a value's size, attachment parts, an encoding the
// runtime does not read, and a declared encoding other than the byte order
// mark's.
bool RefusedByName(const Reading &proxy) {
  static const char *const kBounds[] = {"more than 64 attributes", "more than 256 different attribute names",
                                        "a name of more than",
                                        "exceeds the limit of", "attachment parts",
                                        "an encoding other than UTF-8, US-ASCII or ISO-8859-1",
                                        "another encoding than its byte order mark"};
  for (const char *bound : kBounds)
    if (proxy.fault.find(bound) != std::string::npos || proxy.detail.find(bound) != std::string::npos) return true;
  return false;
}

std::string Escaped(const std::string &text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Shown(const std::optional<std::string> &text) { return text ? "\"" + Escaped(*text) + "\"" : "none"; }

std::string Verdict(const XmlReading &xml) {
  if (xml.wellFormed && !xml.typeDeclared) return "well-formed";
  if (xml.wellFormed) return "well-formed, with a document type declaration";
  return "not well-formed: error " + std::to_string(xml.error) + " at " + std::to_string(xml.line) + ":" +
         std::to_string(xml.column) + ": " + xml.message;
}

// A finding's kind names libxml2's error: its code and message, or the
// code alone for an error inside an XML declaration at the start.
std::string ErrorKind(const std::string &input, const XmlReading &xml) {
  const std::string envelope = kv::fuzz::LineEndsRead(input);  // as libxml2 counted its lines
  const size_t start = envelope.compare(0, 3, "\xEF\xBB\xBF") ? 0 : 3;
  size_t at = 0;  // where the error stands, by its line and column
  for (int line = 1; line < xml.line && at != std::string::npos; ++line) at = envelope.find('\n', at + (line > 1));
  at = at == std::string::npos ? envelope.size() : at + (xml.line > 1) + std::max(xml.column - 1, 0);
  if (envelope.compare(start, 5, "<?xml") == 0 && at <= envelope.find("?>", start) + 2)
    return "declaration:" + std::to_string(xml.error);
  return std::to_string(xml.error) + ":" + xml.message;
}

std::string Described(const Reading &reading) {
  std::string out = "result " + std::to_string(reading.result);
  if (reading.hasFault) out += ", fault \"" + Escaped(reading.fault) + "\", detail \"" + Escaped(reading.detail) + "\"";
  out += ", " + std::to_string(reading.paths.size()) + " paths";
  for (size_t i = 0; i < reading.paths.size(); ++i) {
    const std::optional<Texts> &path = reading.paths[i];
    out += path ? " {" : " {nil";
    for (size_t f = 0; path && f < std::size(kFields); ++f)
      if ((*path)[f]) out += std::string(f ? ", " : "") + kFields[f] + " " + Shown((*path)[f]);
    if (path && reading.data[i]) out += std::string(", ") + kData + " " + Shown(reading.data[i]);
    out += "}";
  }
  return out;
}

// The bytes of each attachment the reply carries, in order; none for one
// the engine does not hold.
std::vector<std::optional<std::string>> AttachmentsOf(const struct soap *engine, size_t count) {
  std::vector<std::optional<std::string>> out(count);
  for (size_t i = 0; i < count; ++i) {
    const std::string id = kv::fuzz::AttachmentId(i), cid = "<" + id + ">";
    for (const struct soap_multipart *part = engine->mime.list; part && !out[i]; part = part->next)
      if (part->id && cid == part->id) out[i] = std::string(part->ptr ? part->ptr : "", part->size);
    for (const struct soap_multipart *part = engine->dime.list; part && !out[i]; part = part->next)
      if (part->id && id == part->id) out[i] = std::string(part->ptr ? part->ptr : "", part->size);
  }
  return out;
}

// What `engine` read of the reply into `response`.
Reading ReadingOf(struct soap *engine, const Response &response, int result, size_t attachments) {
  Reading reading;
  reading.result = result;
  if (const char *text = soap_fault_string(engine)) {
    reading.hasFault = true;
    reading.fault = text;
  }
  if (const char *text = soap_fault_detail(engine)) reading.detail = text;
  if (const SOAP_ENV__Fault *fault = engine->fault) {
    const SOAP_ENV__Detail *detail = engine->version == 2 ? fault->SOAP_ENV__Detail : fault->detail;
    if (detail && detail->WALKPATH__Exception_ && detail->WALKPATH__Exception_->message)
      reading.message = *detail->WALKPATH__Exception_->message;
  }
  if (!Read(result)) return reading;
  for (const WALKPATH__path *path : response.return_) {
    if (!path) {
      reading.paths.emplace_back();
      reading.data.emplace_back();
      continue;
    }
    Texts texts;
    for (const std::string *field : {path->pathName, path->deviceId, path->pathId})
      texts.push_back(field ? std::optional<std::string>(*field) : std::nullopt);
    reading.paths.emplace_back(std::move(texts));
    const xsd__base64Binary *data = path->pathdata;
    reading.data.push_back(data ? std::optional<std::string>(std::string(
                                      data->__ptr ? reinterpret_cast<const char *>(data->__ptr) : "",
                                      data->__ptr ? static_cast<size_t>(data->__size) : 0))
                                : std::nullopt);
  }
  reading.attachments = AttachmentsOf(engine, attachments);
  return reading;
}

Reading ReadByProxy(const std::string &reply, size_t readSize, size_t attachments) {
  Reading reading;
  kv::test::MemoryReply memory(reply.data(), reply.size(), readSize);
  memory.Call(
      &Proxy::listPath, [](Proxy &) {},
      [&](Proxy &proxy, Response &response, int result) {
        reading = ReadingOf(&proxy, response, result, attachments);
      });
  return reading;
}

Reading ReadByRuntimeAlone(const std::string &reply, size_t readSize, size_t attachments) {
  kv::test::MemoryReply memory(reply.data(), reply.size(), readSize);
  kv::test::RuntimeAlone runtime("WALKPATH");
  Response response;
  const int result = runtime.Call(memory, soap_call___WALKPATH__listPath, response);
  return ReadingOf(runtime.get(), response, result, attachments);
}

// One input: the envelope and the reply it was framed in.
struct Input {
  std::string envelope;
  kv::fuzz::FramedReply reply;
  size_t readSize;
};

// Prints a finding of `kind`, with the runtime alone's reading beside it,
// and aborts, unless KV_XMLDIFF_IGNORE names it.
void Finding(const std::string &kind, const Input &input, const std::string &what) {
  if (const char *ignore = std::getenv("KV_XMLDIFF_IGNORE")) {
    const std::string list = std::string(",") + ignore + ",";
    for (size_t at = 0; (at = list.find(',', at)) != std::string::npos && at + 1 < list.size(); ++at) {
      const size_t end = list.find(',', at + 1);
      const std::string name = list.substr(at + 1, end - at - 1);
      if (!name.empty() && kind.compare(0, name.size(), name) == 0) return;
    }
  }
  const Reading alone = ReadByRuntimeAlone(input.reply.bytes, input.readSize, input.reply.attachments);
  std::fprintf(stderr, "xmldiff finding [%s]: %s\nthe runtime alone: %s\nenvelope: %s\n", kind.c_str(), what.c_str(),
               Described(alone).c_str(), Escaped(input.envelope).c_str());
  std::abort();
}

// The fault string's element: SOAP 1.1's faultstring, or SOAP 1.2's
// Reason/Text.
const xmlNode *FaultStringElement(const xmlNode *envelope, const xmlNode *fault) {
  if (envelope->ns && xmlStrEqual(envelope->ns->href, BAD_CAST kSoap11)) {
    const auto named = kv::fuzz::ChildrenNamed(fault, "faultstring");
    return named.empty() ? nullptr : named.front();
  }
  return kv::fuzz::ChildInNamespace(kv::fuzz::ChildInNamespace(fault, "Reason", envelope), "Text", envelope);
}

// The first element in the envelope's body, as libxml2 reads it.
const xmlNode *BodyElement(const XmlReading &xml) {
  const xmlNode *root = xmlDocGetRootElement(xml.doc.get());
  return kv::fuzz::FirstChildElement(kv::fuzz::ChildInNamespace(root, "Body", root));
}

// Whether `node` or an element under it holds both elements and text other
// than blanks: a server sends no such mixed content, and the runtime reads
// no further element of the parent after such text.
bool MixedContent(const xmlNode *node) {
  bool elements = false, text = false;
  for (const xmlNode *n = node ? node->children : nullptr; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE) {
      elements = true;
      if (MixedContent(n)) return true;
    } else if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) &&
               kv::fuzz::TextOf(n).find_first_not_of(" \t\r\n") != std::string::npos) {
      text = true;
    }
  }
  return elements && text;
}

// Whether an element inside the envelope (its Header, its Body, what they
// hold) holds mixed content. The envelope itself may: the runtime reads
// nothing of it after the Body, and fails on text before.
bool MixedInside(const XmlReading &xml) {
  const xmlNode *root = xmlDocGetRootElement(xml.doc.get());
  for (const xmlNode *n = root ? root->children : nullptr; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && MixedContent(n)) return true;
  return false;
}

// Whether a processing instruction at or after `node` (in the document or
// an element under it) holds '<' or '>' after a '?': the runtime ends one
// at the first '>' after its first '?' and reads the rest as markup or
// text, which the check refuses by name.
bool InstructionReadOtherwise(const xmlNode *node) {
  for (const xmlNode *n = node; n; n = n->next) {
    if (n->type == XML_PI_NODE && n->content) {
      const std::string content = reinterpret_cast<const char *>(n->content);
      const size_t question = content.find('?');
      if (question != std::string::npos && content.find_first_of("<>", question) != std::string::npos) return true;
    }
    if (n->type == XML_ELEMENT_NODE && InstructionReadOtherwise(n->children)) return true;
  }
  return false;
}

// The bytes of base64Binary text as XML Schema writes it (blanks anywhere,
// whole groups of four, '=' only as the last group's padding; the bits a
// padded group leaves over are not checked); none for other text.
std::optional<std::string> Base64(const std::string &text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') digits += c;
  if (digits.size() % 4) return std::nullopt;
  const size_t padding = digits.size() >= 2 && digits.compare(digits.size() - 2, 2, "==") == 0 ? 2
                         : !digits.empty() && digits.back() == '='                              ? 1
                                                                                                : 0;
  std::string out;
  unsigned long bits = 0;
  for (size_t i = 0; i < digits.size() - padding; ++i) {
    const size_t value = kAlphabet.find(digits[i]);
    if (value == std::string::npos) return std::nullopt;
    bits = (bits << 6) | value;
    if (i % 4 == 3) {
      out += static_cast<char>(bits >> 16);
      out += static_cast<char>(bits >> 8);
      out += static_cast<char>(bits);
      bits = 0;
    }
  }
  if (padding == 2) out += static_cast<char>(bits >> 4);
  if (padding == 1) {
    out += static_cast<char>(bits >> 10);
    out += static_cast<char>(bits >> 2);
  }
  return out;
}

// Whether a text (CDATA too) or an attribute value under `node` holds "/>".
bool SlashGreater(const xmlNode *node) {
  for (const xmlAttr *a = node ? node->properties : nullptr; a; a = a->next)
    if (kv::fuzz::TextOf(reinterpret_cast<const xmlNode *>(a)).find("/>") != std::string::npos) return true;
  for (const xmlNode *n = node ? node->children : nullptr; n; n = n->next)
    if (((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) &&
         kv::fuzz::TextOf(n).find("/>") != std::string::npos) ||
        (n->type == XML_ELEMENT_NODE && SlashGreater(n)))
      return true;
  return false;
}

// Whether `element` is nil (xsi:nil="true" or "1").
bool Nil(const xmlNode *element) {
  const auto nil = kv::fuzz::AttributeOf(element, "nil", "http://www.w3.org/2001/XMLSchema-instance");
  return nil && (xmlStrEqual(nil.get(), BAD_CAST "true") || xmlStrEqual(nil.get(), BAD_CAST "1"));
}

// Whether `element` is an XOP Include: its local name and its namespace.
// The runtime alone takes any Include for one; the proxy refuses the others
// as an element inside the data.
bool XopInclude(const xmlNode *element) {
  return xmlStrEqual(element->name, BAD_CAST "Include") && element->ns &&
         xmlStrEqual(element->ns->href, BAD_CAST "http://www.w3.org/2004/08/xop/include");
}

// Whether the pathdata element `data` names an attachment (href) or is nil.
bool DataElsewhere(const xmlNode *data) {
  for (const xmlAttr *a = data->properties; a; a = a->next)
    if (xmlStrEqual(a->name, BAD_CAST "href")) return true;
  return Nil(data);
}

// The path's pathdata element (the first, which the runtime reads) when it
// holds its data as text: no element inside (an xop:Include), no href, not
// nil.
const xmlNode *InlineData(const xmlNode *path) {
  const auto named = kv::fuzz::ChildrenNamed(path, kData);
  if (named.empty() || kv::fuzz::FirstChildElement(named.front()) || DataElsewhere(named.front())) return nullptr;
  return named.front();
}

// Whether a pathdata element of a path holds text that is no base64, or an
// element other than one Include (of XOP): the runtime reads such data
// otherwise than XML Schema says, or not at all, and counts an empty
// element inside it as open, losing the fields after it.
bool DataNotBase64(const XmlReading &xml) {
  for (const xmlNode *path : kv::fuzz::ChildrenNamed(BodyElement(xml), "return")) {
    for (const xmlNode *data : kv::fuzz::ChildrenNamed(path, kData)) {
      if (DataElsewhere(data)) continue;
      const xmlNode *inside = kv::fuzz::FirstChildElement(data);
      if (!inside) {
        if (!Base64(kv::fuzz::TextOf(data))) return true;
        continue;
      }
      if (!XopInclude(inside) || inside->next) return true;
      for (const xmlNode *n = data->children; n; n = n->next)
        if (n != inside && (n->type != XML_TEXT_NODE ||
                            kv::fuzz::TextOf(n).find_first_not_of(" \t\r\n") != std::string::npos))
          return true;
    }
  }
  return false;
}

// Whether one of `elements` holds an element.
bool AnyHoldsElement(const std::vector<const xmlNode *> &elements) {
  return std::any_of(elements.begin(), elements.end(),
                     [](const xmlNode *e) { return kv::fuzz::FirstChildElement(e) != nullptr; });
}

// A path's numbers; its texts are kFields, its data kData (an element
// inside the data: DataHoldsElement).
constexpr const char *kNumbers[] = {"belongTo", "wsid"};

// Whether one of the elements named `name` under `parent` holds an element.
bool NamedHoldsElement(const xmlNode *parent, const char *name) {
  return AnyHoldsElement(kv::fuzz::ChildrenNamed(parent, name));
}

// Whether a value of the Fault `fault` holds an element: SOAP 1.1's
// faultcode, faultstring and faultactor and SOAP 1.2's Node and Role (the
// Fault's children), the Value of its Code and of each Subcode, the Text
// of its Reason. Elements so named elsewhere are no values of the fault.
bool FaultValueHoldsElement(const xmlNode *fault) {
  if (!fault || std::strcmp(reinterpret_cast<const char *>(fault->name), "Fault")) return false;
  for (const char *value : {"faultcode", "faultstring", "faultactor", "Node", "Role"})
    if (NamedHoldsElement(fault, value)) return true;
  for (const xmlNode *reason : kv::fuzz::ChildrenNamed(fault, "Reason"))
    if (NamedHoldsElement(reason, "Text")) return true;
  for (auto codes = kv::fuzz::ChildrenNamed(fault, "Code"); !codes.empty();) {
    std::vector<const xmlNode *> subcodes;
    for (const xmlNode *code : codes) {
      if (NamedHoldsElement(code, "Value")) return true;
      for (const xmlNode *subcode : kv::fuzz::ChildrenNamed(code, "Subcode")) subcodes.push_back(subcode);
    }
    codes = std::move(subcodes);
  }
  return false;
}

// The first element named `name` under `parent`: the one the runtime reads
// as the value; it skips the others as unknown elements.
const xmlNode *FirstNamed(const xmlNode *parent, const char *name) {
  const auto named = kv::fuzz::ChildrenNamed(parent, name);
  return named.empty() ? nullptr : named.front();
}

// Whether a path's data (its first pathdata) holds an element other than
// one XOP Include, empty and alone: the proxy refuses such a reply by name,
// where the runtime alone reads one Include and skips the rest, or reads no
// data.
bool DataHoldsElement(const XmlReading &xml) {
  for (const xmlNode *path : kv::fuzz::ChildrenNamed(BodyElement(xml), "return")) {
    const xmlNode *data = FirstNamed(path, kData);
    const xmlNode *inside = data ? kv::fuzz::FirstChildElement(data) : nullptr;
    if (!inside) continue;
    if (DataElsewhere(data) || !XopInclude(inside) || kv::fuzz::FirstChildElement(inside)) return true;
    for (const xmlNode *n = inside->next; n; n = n->next)
      if (n->type == XML_ELEMENT_NODE) return true;
  }
  return false;
}

// Whether a value the proxy reads whose type is simple (a path's text or
// number, each the first so named; a value of the fault, the message of a
// fault detail's Exception; a path's data: DataHoldsElement) holds an
// element: the proxy refuses the reply by name, where the runtime alone
// reads the element as part of the value (a number as 0, a text as the
// element's markup). Fault values count wherever they stand: for a fault
// this only excuses a refusal.
bool ElementInSimpleValue(const XmlReading &xml) {
  const xmlNode *first = BodyElement(xml);
  for (const xmlNode *path : kv::fuzz::ChildrenNamed(first, "return")) {
    for (const char *field : kFields)
      if (const xmlNode *value = FirstNamed(path, field); value && kv::fuzz::FirstChildElement(value)) return true;
    for (const char *field : kNumbers)
      if (const xmlNode *value = FirstNamed(path, field); value && kv::fuzz::FirstChildElement(value)) return true;
  }
  if (!first || std::strcmp(reinterpret_cast<const char *>(first->name), "Fault")) return false;
  if (FaultValueHoldsElement(first)) return true;
  for (const char *name : {"detail", "Detail"})
    for (const xmlNode *detail : kv::fuzz::ChildrenNamed(first, name))
      for (const xmlNode *n = detail->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && AnyHoldsElement(kv::fuzz::ChildrenNamed(n, "message"))) return true;
  return false;
}

// What a lost path or text follows, as far as it shows (to name a kind of
// difference): base64 data with a character that is no base64, "/>" in a
// text or an attribute value, or mixed content.
std::string LossCause(const XmlReading &xml) {
  if (DataNotBase64(xml)) return ":after data that is no base64";
  const xmlNode *root = xmlDocGetRootElement(xml.doc.get());
  if (SlashGreater(kv::fuzz::ChildInNamespace(root, "Body", root))) return ":after '/>' in a text or value";
  return MixedInside(xml) ? ":after text between elements" : "";
}

struct Difference {
  std::string kind;
  std::string what;
};

// Where the message of the fault detail's Exception, as `reading` has it,
// differs from libxml2's reading of `fault`.
std::optional<Difference> MessageDiffers(const Reading &reading, const XmlReading &xml, const xmlNode *envelope,
                                         const xmlNode *fault) {
  const auto named = kv::fuzz::ChildrenNamed(fault, "detail");
  const xmlNode *detail = envelope->ns && xmlStrEqual(envelope->ns->href, BAD_CAST kSoap11)
                              ? (named.empty() ? nullptr : named.front())
                              : kv::fuzz::ChildInNamespace(fault, "Detail", envelope);
  const xmlNode *exception = kv::fuzz::ChildInNamespace(detail, "Exception", kv::wire::kPathwalkAreaUri);
  // After text in the detail the runtime keeps the rest of it, the
  // exception too, as XML text (the fault's detail) instead of reading it.
  for (const xmlNode *n = detail ? detail->children : nullptr; n && n != exception; n = n->next)
    if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) &&
        kv::fuzz::TextOf(n).find_first_not_of(" \t\r\n") != std::string::npos)
      return std::nullopt;
  const auto messages = kv::fuzz::ChildrenNamed(exception, "message");
  if (messages.empty() || kv::fuzz::FirstChildElement(messages.front()) || Nil(messages.front())) return std::nullopt;
  const std::string text = kv::fuzz::TextOf(messages.front());
  if (reading.message == text) return std::nullopt;
  std::string kind = "value:message";
  if (!reading.message)
    kind += ":lost" + LossCause(xml);
  else if (kv::fuzz::LfLineEnds(*reading.message) == text)
    kind += ":line ends";
  return Difference{kind, "detail message " + Shown(reading.message) + ", libxml2's " + Shown(text)};
}

// Where `reading` differs from libxml2's reading of a well-formed envelope:
// a text, the number of paths, or (a response read) an attachment.
std::optional<Difference> Differs(const Reading &reading, const XmlReading &xml) {
  const xmlNode *root = xmlDocGetRootElement(xml.doc.get());
  const xmlNode *first = BodyElement(xml);
  if (reading.result != SOAP_OK) {
    const bool fault = first && !std::strcmp(reinterpret_cast<const char *>(first->name), "Fault");
    const xmlNode *element = fault ? FaultStringElement(root, first) : nullptr;
    if (!fault || (element && kv::fuzz::FirstChildElement(element))) return std::nullopt;
    const std::optional<std::string> text =
        element ? std::optional<std::string>(kv::fuzz::TextOf(element)) : std::nullopt;
    const std::optional<std::string> value =
        reading.hasFault ? std::optional<std::string>(reading.fault) : std::nullopt;
    if (text == value) return MessageDiffers(reading, xml, root, first);
    std::string kind = "value:fault";
    if (!value)
      kind += ":lost" + LossCause(xml);
    else if (text && kv::fuzz::LfLineEnds(*value) == *text)
      kind += ":line ends";
    return Difference{kind, "fault string " + Shown(value) + ", libxml2's " + Shown(text)};
  }
  const auto paths = kv::fuzz::ChildrenNamed(first, "return");
  if (paths.size() != reading.paths.size())
    return Difference{"paths" + LossCause(xml),
                      std::to_string(reading.paths.size()) + " paths, libxml2 " + std::to_string(paths.size())};
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!reading.paths[i]) continue;
    for (size_t f = 0; f < std::size(kFields); ++f) {
      const std::optional<std::string> &value = (*reading.paths[i])[f];
      const auto elements = kv::fuzz::ChildrenNamed(paths[i], kFields[f]);
      if (!elements.empty() && kv::fuzz::FirstChildElement(elements.front())) continue;
      const std::optional<std::string> text =
          elements.empty() ? std::nullopt : std::optional<std::string>(kv::fuzz::TextOf(elements.front()));
      if (!value && text && !Nil(elements.front()))
        return Difference{std::string("value:") + kFields[f] + ":lost" + LossCause(xml),
                          "path " + std::to_string(i) + " no " + kFields[f] + ", libxml2's " + Shown(text)};
      if (value && value != text)
        return Difference{
            std::string("value:") + kFields[f] + (text && kv::fuzz::LfLineEnds(*value) == *text ? ":line ends" : ""),
            "path " + std::to_string(i) + " " + kFields[f] + " " + Shown(value) + ", libxml2's " + Shown(text)};
    }
    const xmlNode *data = InlineData(paths[i]);
    const std::optional<std::string> bytes = data ? Base64(kv::fuzz::TextOf(data)) : std::nullopt;
    if (bytes && reading.data[i] != bytes)
      return Difference{std::string("value:") + kData + (reading.data[i] ? "" : ":lost" + LossCause(xml)),
                        "path " + std::to_string(i) + " " + kData + " " + Shown(reading.data[i]) +
                            ", libxml2's text as base64 " + Shown(bytes)};
  }
  for (size_t i = 0; i < reading.attachments.size(); ++i)
    if (reading.attachments[i] != kv::fuzz::kAttachmentBytes)
      return Difference{"attachment", "attachment " + std::to_string(i) + " " + Shown(reading.attachments[i])};
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  Input input;
  input.readSize = kReadSizes[data[1] >> 6];
  input.envelope.assign(reinterpret_cast<const char *>(data + 2), size - 2);
  input.reply = kv::fuzz::FrameInput(std::string(reinterpret_cast<const char *>(data), size));

  const Reading proxy = ReadByProxy(input.reply.bytes, input.readSize, input.reply.attachments);
  const XmlReading xml = kv::fuzz::ReadXml(input.envelope);
  if (std::getenv("KV_XMLDIFF_SHOW"))
    std::fprintf(stderr, "the proxy: %s\nthe runtime alone: %s\nlibxml2: %s\n", Described(proxy).c_str(),
                 Described(ReadByRuntimeAlone(input.reply.bytes, input.readSize, input.reply.attachments)).c_str(),
                 Verdict(xml).c_str());
  // Findings in a document that declares another encoding than UTF-8 and
  // ISO-8859-1 are named so.
  const xmlCharEncoding encoding =
      xml.encoding.empty() ? XML_CHAR_ENCODING_UTF8 : xmlParseCharEncoding(xml.encoding.c_str());
  const std::string other = encoding == XML_CHAR_ENCODING_UTF8 || encoding == XML_CHAR_ENCODING_8859_1 ||
                                    !strcasecmp(xml.encoding.c_str(), "latin1")
                                ? ""
                                : "encoding " + xml.encoding + ":";
  if (Read(proxy.result)) {
    const bool wellFormed = proxy.result == SOAP_OK ? xml.wellFormed : xml.wellFormedThroughFault;
    if (!wellFormed || xml.typeDeclared) {
      const std::string kind = wellFormed ? "type-declared" : "not-well-formed:" + ErrorKind(input.envelope, xml);
      Finding(other + kind, input, "the proxy read the reply (" + Described(proxy) + "); libxml2: " + Verdict(xml));
    } else if (proxy.result == SOAP_OK && (ElementInSimpleValue(xml) || DataHoldsElement(xml))) {
      Finding(other + "element-in-value", input,
              "the proxy read a reply whose value of a simple type holds an element (" + Described(proxy) + ")");
    } else if (const std::optional<Difference> difference = Differs(proxy, xml)) {
      Finding(other + difference->kind, input, "the proxy read " + difference->what + " (" + Described(proxy) + ")");
    }
    return 0;
  }
  // A good reply that the runtime alone reads as libxml2 does. A body
  // without an element is none: the proxy fails it (SOAP_NO_TAG). Nor is
  // one with mixed content inside the envelope, with binary data that is
  // no base64, or with a processing instruction that the runtime ends
  // early: the runtime alone may read them in part with success.
  if (xml.wellFormed && xml.namespacesWellFormed && !xml.typeDeclared && !RefusedByName(proxy) && BodyElement(xml) &&
      !MixedInside(xml) && !DataNotBase64(xml) && !ElementInSimpleValue(xml) && !DataHoldsElement(xml) &&
      !InstructionReadOtherwise(xml.doc->children)) {
    const Reading alone = ReadByRuntimeAlone(input.reply.bytes, input.readSize, input.reply.attachments);
    if (Read(alone.result) && !Differs(alone, xml))
      Finding("refused:" + (proxy.detail.empty() ? proxy.fault : proxy.detail), input,
              "the proxy did not read the reply (" + Described(proxy) +
                  "); libxml2 reads it well-formed and the runtime alone as libxml2");
  }
  return 0;
}
