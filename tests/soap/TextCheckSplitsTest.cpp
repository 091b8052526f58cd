// The reply text check read in pieces gives what it gives whole: the same
// output, the same refusal and the same end of the root, wherever the
// pieces are cut and whatever room each call has for its output. On the
// fuzz corpora and on replies that exercise every rule: cut in two at every
// byte, in three at every byte with a middle piece of up to 16 bytes (every
// construct a cut can fall into), and on random plans of small pieces.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "TextCheckDrive.h"

namespace kv::test {
namespace {

const std::string kInvalidUtf8 =
    "a\xC3(b\xC0\xAF" "c\xE4\xB8z\xED\xA0\x80\x80\xFF\xF4\x90\x80\x80\xF0\x9F\x98 \xE0\x80\x80 \xE0\xA0 "
    "\xF0\x80\x80\x80 \xF0\x90\x80 \xF4\x8F\xBF\xBF \xC0\xC1\xF5\xF8 \xED\x9F\xBF \xEE\x80\x80 \xDF\xBF";

// Markup after which the state of the check shows: each, in an element of
// its own, is followed by a NUL reference, refused only where the check
// reads text.
const char *const kProbed[] = {
    "<!-- a - b -->", "<!--->-->", "<!---->", "<![CDATA[ ] ]] ]]]>", "<![CDATA[&#0;]]>", "<?pi é?>", "<?x é>",
    "<?x é?>", "<r a='&amp;' b=\"'\" c='\"'/>", "<r\xC3\xA9 \xC3\xA9=\"1\"/>", "<a\n\tb = 'x' />", "<a b='&#0;'/>",
    "<a b='x>y'/>", "<!-- &#0; --> x", "<a/><b>&lt;</b >", "a/>b", "<a b='/>'/>", "<![CDATA[/>]]>",
    "<a b='x\ty\r\nz\r'/>", "x\r\ny\rz", "]>]]&gt;",
};

// Replies that touch every rule of the check, each a whole document.
std::vector<std::pair<std::string, std::string>> Documents() {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string envelope =
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>";
  const std::string end = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  auto doc = [&](const std::string &inside) { return head + envelope + inside + end; };
  return {
      {"multi-byte text", doc("<ns:r xmlns:ns=\"urn:x\"><t>巡视路线 😀 é ü</t><t>主体构件-1</t></ns:r>")},
      {"invalid UTF-8", doc("<r><t>" + kInvalidUtf8 + "</t></r>")},
      {"invalid UTF-8 in names and values", doc("<r\xC3 a\xFF=\"\xE4\xB8\">x</r\xC3>")},
      {"references", doc("<r a=\"&lt;&#x4E2D;&quot;\">&#x4E2D;&#25991;&amp;&lt;&gt;&quot;&apos;</r>")},
      {"comment, CDATA and PI", doc("<!-- c - d --><r><![CDATA[<x> ]] ]]]></r><?pi é x?>")},
      {"latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9 \x80\xFF</r>"},
      {"attributes", doc("<r xsi:type=\"ns:t\" id='a' href=\"#b\" x = \"1\"><s href=\"cid:p\"/><u/></r>")},
      {"blanks", doc("\r\n <r >\n\t<s\t a=\"1\"\n/>\r\n</r >\n")},
      {"MIME tail", doc("<r/>") + "\r\n--B\r\nContent-Type: application/octet-stream\r\n\r\n\x01\x00\xFF\xC3(\r\n--B--"},
      {"NUL reference", doc("<r>a&#0;b</r>")},
      {"raw control byte", doc("<r>a\x01" "b</r>")},
      {"U+FFFF", doc("<r>a\xEF\xBF\xBF" "b</r>")},
      {"'/' before a ']' in text and in a value, then '>'", doc("<r><t>a/]b>c</t><s v=\"/]\">>d</s></r>")},
      {"undeclared entity", doc("<r>&e;</r>")},
      {"malformed reference", doc("<r>&#xZ;</r>")},
      {"DOCTYPE", head + "<!DOCTYPE x [<!ENTITY e \"v\">]>" + envelope + end},
      {"text after the root", "<r></r>&#0;\xFF"},
      {"DIME padding after the root", doc("<r/>") + std::string("\0\0\0", 3)},
      {"latin-1 after a UTF-8 text", "<?xml version='1.0' encoding='latin1'?><r>\xE9&#0;</r>"},
      {"long references",
       doc("<r a=\"&#x0001F600;&#0000060;\">&#x1F600;&#128512;&#x0041;&#x00041;&#0000000000065;&#x10FFFF;"
           "&#x0000003C;&amp;&#x000000000000000000026;&#x0000000000000000000000;&#00x41;</r>")},
      {"long references, latin-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a='\xE9&#x0001F600;'>caf\xE9&#x10FFFF;&#0000060;</r>"},
      {"latin-1 declared beyond the bytes read",
       "<?xml version=\"1.0\"                                   encoding=\"ISO-8859-1\"?><r>\xC3\xA9</r>"},
      {"declaration with blanks, single quotes and standalone",
       "<?xml  version = '1.0'\r\n encoding = 'ISO_8859-1'  standalone = 'yes' ?><r>caf\xE9</r>"},
      {"US-ASCII declared", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r>caf&#xE9; &#x4E2D;</r>"},
      {"byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><r>\xC3\xA9</r>"},
      {"line ends", doc("\r\n<r a='x\r\ny\tz\n' b=\"\r\">a\r\nb\rc\n<![CDATA[d\r\ne\r]]><!--\r\n--></r>\r\n")},
      {"'/>' in text, values and CDATA", doc("<r a='/>' b=\"//>>\">a/>b<![CDATA[c/>d]]></r>")},
      {"text before the root", "junk <r>&#0;</r>"},
      {"a second byte order mark", "\xEF\xBB\xBF\xEF\xBB\xBF<r>&#0;</r>"},
      {"a forbidden character before the root", "\xEF\xBF\xBF<r/>"},
      {"a multi-byte character inside a reference", doc("<r a=\"&#x0\xDF" "01F600;\">&#x1\xC3\xA9;</r>")},
  };
}

std::vector<std::pair<std::string, std::string>> Probes() {
  std::vector<std::pair<std::string, std::string>> probes;
  for (const char *markup : kProbed)
    probes.emplace_back(markup, "<r><q>" + std::string(markup) + "</q><p>&#0;</p></r>");
  return probes;
}

bool HasHeader(const std::string &head, const char *header) {
  std::string lower = head;
  for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(header) != std::string::npos;
}

std::string Unchunk(const std::string &body) {
  std::string text;
  for (size_t at = 0;;) {
    const size_t line = body.find("\r\n", at);
    if (line == std::string::npos) return text;
    const size_t size = std::strtoul(body.c_str() + at, nullptr, 16);
    if (size == 0) return text;
    text += body.substr(line + 2, size);
    at = line + 2 + size + 2;
  }
}

std::string Gunzip(const std::string &data) {
  z_stream zs{};
  inflateInit2(&zs, 15 + 32);
  std::string text;
  char out[4096];
  zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef *>(out);
    zs.avail_out = sizeof out;
    rc = inflate(&zs, Z_NO_FLUSH);
    text.append(out, sizeof out - zs.avail_out);
  }
  inflateEnd(&zs);
  return text;
}

// The text of each reply in the corpora as the check sees it: its body,
// unchunked and inflated.
std::vector<std::pair<std::string, std::string>> CorpusTexts() {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto &dir : std::filesystem::directory_iterator(KV_FUZZ_CORPUS))
    for (const auto &file : std::filesystem::directory_iterator(dir.path())) {
      std::ifstream in(file.path(), std::ios::binary);
      const std::string reply((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The xmldiff target's seeds are two bytes that choose the framing,
      // then the envelope.
      if (dir.path().filename() == "xmldiff") {
        texts.emplace_back(file.path().string(), reply.substr(std::min<size_t>(2, reply.size())));
        continue;
      }
      const size_t headEnd = reply.find("\r\n\r\n");
      if (headEnd == std::string::npos) {
        texts.emplace_back(file.path().string(), reply);
        continue;
      }
      const std::string head = reply.substr(0, headEnd);
      std::string text = reply.substr(headEnd + 4);
      if (HasHeader(head, "transfer-encoding: chunked")) text = Unchunk(text);
      if (HasHeader(head, "content-encoding: gzip")) text = Gunzip(text);
      texts.emplace_back(file.path().string(), text);
    }
  return texts;
}

using kv::wire::TextEncoding;

std::string Show(const TextCheckRun &run) {
  return "refusal [" + run.refusal + "], root " + (run.rootEnded ? "ended" : "open") + ", no XML [" + run.notXml +
         "], output " + std::to_string(run.output.size()) + " bytes";
}

// What the text gives in the pieces `cuts` is what it gives whole (`whole`);
// the output of a refused text is never read.
void ExpectAsWhole(const std::string &text, const TextCheckRun &whole, const std::vector<size_t> &cuts,
                   TextEncoding encoding, size_t extra) {
  const TextCheckRun run = Drive(text, cuts, encoding, extra);
  std::string at;
  for (size_t cut : cuts) at += " " + std::to_string(cut);
  ASSERT_EQ(run.refusal, whole.refusal) << "cuts" << at << ", room " << extra;
  ASSERT_EQ(run.rootEnded, whole.rootEnded) << "cuts" << at << ", room " << extra;
  ASSERT_EQ(run.notXml, whole.notXml) << "cuts" << at << ", room " << extra;
  if (whole.refusal.empty()) ASSERT_TRUE(run.output == whole.output) << "cuts" << at << ", room " << extra;
}

void ExpectSplitInvariant(const std::string &text, TextEncoding encoding = TextEncoding::kUtf8) {
  const TextCheckRun whole = Drive(text, {}, encoding, 64);
  SCOPED_TRACE(Show(whole));
  ASSERT_NO_FATAL_FAILURE(ExpectAsWhole(text, whole, {}, encoding, 0));
  for (size_t extra : {size_t{0}, size_t{1}, size_t{3}, size_t{64}})
    for (size_t i = 0; i <= text.size(); ++i) ASSERT_NO_FATAL_FAILURE(ExpectAsWhole(text, whole, {i}, encoding, extra));
  for (size_t i = 1; i < text.size(); ++i)
    for (size_t j = i + 1; j < text.size() && j <= i + 16; ++j)
      ASSERT_NO_FATAL_FAILURE(ExpectAsWhole(text, whole, {i, j}, encoding, 0));
  // Random plans of pieces of 1 to 9 bytes (fixed seeds: a failure shows
  // again).
  std::mt19937 random(static_cast<unsigned>(text.size()));
  for (int plan = 0; plan < 20; ++plan) {
    std::vector<size_t> cuts;
    for (size_t at = 1 + random() % 9; at < text.size(); at += 1 + random() % 9) cuts.push_back(at);
    ASSERT_NO_FATAL_FAILURE(ExpectAsWhole(text, whole, cuts, encoding, random() % 4));
  }
}

TEST(TextCheckSplits, EveryCorpusTextReadsAsWhole) {
  const auto texts = CorpusTexts();
  ASSERT_FALSE(texts.empty());
  for (const auto &[name, text] : texts) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(ExpectSplitInvariant(text));
  }
}

TEST(TextCheckSplits, EveryRuleReadsAsWhole) {
  for (const auto &[name, text] : Documents()) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(ExpectSplitInvariant(text));
    // Read as ISO-8859-1, the bytes of a UTF-8 name are other names; as
    // US-ASCII, a byte from 0x80 on is refused.
    ASSERT_NO_FATAL_FAILURE(ExpectSplitInvariant(text, TextEncoding::kLatin1));
    ASSERT_NO_FATAL_FAILURE(ExpectSplitInvariant(text, TextEncoding::kUsAscii));
  }
  for (const auto &[name, text] : Probes()) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(ExpectSplitInvariant(text));
  }
}

// What is not well-formed XML, and the bounds: each refused by its own
// reason, wherever the text is cut.
TEST(TextCheckSplits, EachRefusalNamesItsCause) {
  const char kMixed[] = "The reply holds an element with text beside its child elements";
  std::string attributes;
  for (int i = 0; i < 65; ++i) attributes += " a" + std::to_string(i) + "=''";
  const struct {
    const char *text;
    std::string reply;
    const char *refusal;
  } kCases[] = {
      {"65 attributes", "<r" + attributes + "/>", "The reply holds an element with more than 64 attributes"},
      {"a quote that opens no value", "<r a=x\" b c\">", "The reply holds a malformed tag"},
      {"a value without quotes", "<r a=x>", "The reply holds a malformed tag"},
      {"an attribute without a value", "<r a>", "The reply holds a malformed tag"},
      {"'<' in a value", "<r a=\"<!--\">", "The reply holds a malformed tag"},
      {"'/' inside a start tag", "<r / a=\"1\">", "The reply holds a malformed tag"},
      {"no blank between attributes", "<r a='1'b='2'/>", "The reply holds a malformed tag"},
      {"a name ending in ':'", "<r a:='1'/>", "The reply holds a malformed tag"},
      {"two ':' in a name", "<a:b:c/>", "The reply holds a malformed tag"},
      {"a NUL after a name", std::string("<r\0/>", 5), "The reply holds a character that XML does not allow"},
      {"a NUL before the root", std::string("\0\0<r/>", 6), "The reply holds a character that XML does not allow"},
      {"U+FFFF at the start", "\xEF\xBF\xBF<r/>", "The reply holds a character that XML does not allow"},
      {"U+FFFF after a name", "<r\xEF\xBF\xBF/>", "The reply holds a character that XML does not allow"},
      {"\"--\" inside a comment", "<r><!-- a -- > <e> --></r>", "The reply holds a malformed comment"},
      {"a comment ending in '-'", "<r><!-- a ---></r>", "The reply holds a malformed comment"},
      {"'?' inside a processing instruction", "<?pi a ? > <e> ?><r/>",
       "The reply holds a processing instruction with '<' or '>' after a '?'"},
      {"a target followed by '?' and more", "<?pi?x?><r/>", "The reply holds a malformed processing instruction"},
      {"a target with ':'", "<?p:i x?><r/>", "The reply holds a malformed processing instruction"},
      {"an element after an empty root", "<r/><e>&#0;</e>", "The reply holds a second root element"},
      {"text after an empty root", "<r/>x", "The reply holds text after its root element"},
      {"a second declaration",
       "<?xml version='1.0' encoding='latin1'?><?xml version='1.0' encoding='utf-8'?><r>\xC3\xA9</r>",
       "The reply holds an XML declaration after its start"},
      {"a declaration after a blank", " <?xml version='1.0'?><r/>", "The reply holds an XML declaration after its start"},
      {"a declaration named in capitals", "<?XML version='1.0'?><r/>", "The reply holds a malformed XML declaration"},
      {"a declaration without a blank", "<?xml?><r/>", "The reply holds a malformed XML declaration"},
      {"a declaration without a version", "<?xml encoding='utf-8'?><r/>", "The reply holds a malformed XML declaration"},
      {"a declaration of UTF-16", "<?xml version='1.0' encoding='UTF-16'?><r/>",
       "The reply declares an encoding other than UTF-8, US-ASCII or ISO-8859-1"},
      {"a byte order mark and ISO-8859-1", "\xEF\xBB\xBF<?xml version='1.0' encoding='latin1'?><r/>",
       "The reply declares another encoding than its byte order mark"},
      {"latin-1 declared inside the root", "<r><?xml version='1.0' encoding='ISO-8859-1'?>\xE9</r>",
       "The reply holds an XML declaration after its start"},
      {"an end tag of another element", "<r><a></a/><p>&#0;</p></r>",
       "The reply holds an end tag that does not match its start tag"},
      {"a tag without a name", "<r><>x</></r>", "The reply holds a malformed tag"},
      {"an end tag without a name", "<r></></r>", "The reply holds a malformed tag"},
      {"an end tag of no open element", "<r></a><p>&#0;</p></r>",
       "The reply holds an end tag that does not match its start tag"},
      {"a duplicate attribute", "<r a='1' b='2' a='3'>", "The reply holds an attribute twice in one element"},
      {"\"]]>\" in text", "<r>a]]>b", "The reply holds \"]]>\" in its text"},
      {"a CDATA section before the root", "<![CDATA[x]]><r/>", "The reply holds a CDATA section outside its root element"},
      {"a DOCTYPE", "<!DOCTYPE r><r/>", "The reply holds a DOCTYPE or another declaration"},
      {"an undeclared entity", "<r>&nbsp;</r>", "The reply refers to an entity that is not declared"},
      {"a reference to no number", "<r>&#x;</r>", "The reply holds a malformed character reference"},
      {"a reference with a blank", "<r>&a b;</r>", "The reply holds a malformed character or entity reference"},
      {"text beside a child element", "<r><a/>x&#0;</r>", kMixed},
      {"a child element beside text", "<r>\xC3\xA9<a/></r>", kMixed},
      {"a byte from 0x80 on in US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r>caf\xC3\xA9</r>",
       "The reply declares US-ASCII text but holds a byte from 0x80 on"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(Drive(c.reply, {}).refusal, c.refusal);
    ASSERT_NO_FATAL_FAILURE(ExpectSplitInvariant(c.reply));
  }
}

}  // namespace
}  // namespace kv::test
