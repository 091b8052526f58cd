// Reading a configuration file of any shape: the check by XML's rules
// hands libxml2 only work that grows with the file's size, and reads every
// file as it did (the same verdict, reason and byte).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "wrench/ConfigFile.h"
#include "wrench/TextConvert.h"

// The texts handed to libxml2 while gRecordTexts is set.
bool gRecordTexts = false;
std::vector<std::string> gTexts;

extern "C" void *xmlCreateMemoryParserCtxt(const char *buffer, int size) {
  static const auto real = reinterpret_cast<void *(*)(const char *, int)>(dlsym(RTLD_NEXT, "xmlCreateMemoryParserCtxt"));
  if (gRecordTexts) gTexts.emplace_back(buffer, static_cast<size_t>(size));
  return real(buffer, size);
}

namespace {

// The steps libxml2 2.9 takes over `text` beyond one per byte: it compares
// each attribute of a start tag with every earlier one, looks each prefix
// up through every namespace declaration in scope, and keeps names in a
// table of some 16,384 lists, each name looked up along its list (a step
// that misses the cache: `names` receives how many the text has).
double QuadraticSteps(const std::string &text, size_t &distinct) {
  distinct = 0;
  std::string copy = text;
  pugi::xml_document doc;
  if (!doc.load_buffer_inplace(copy.data(), copy.size(), pugi::parse_minimal, pugi::encoding_utf8)) return 0;
  double steps = 0;
  std::unordered_set<std::string> names;
  std::unordered_map<const void *, size_t> inScope;  // declarations, by element
  pugi::xml_node node = doc.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      size_t attributes = 0, declarations = 0;
      for (const pugi::xml_attribute &a : node.attributes()) {
        ++attributes;
        declarations += std::string(a.name()).rfind("xmlns", 0) == 0;
        names.insert(a.name());
      }
      names.insert(node.name());
      const auto parent = inScope.find(node.parent().internal_object());
      const size_t scope = declarations + (parent == inScope.end() ? 0 : parent->second);
      inScope[node.internal_object()] = scope;
      steps += double(attributes) * double(attributes) + double(scope) * double(attributes + 1);
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
  distinct = names.size();
  return steps + double(names.size()) * double(names.size()) / 16384;
}

std::string Repeat(size_t n, const std::function<std::string(size_t)> &item) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += item(i);
  return text;
}

// Files of some 300 KB to 2 MB of each shape: libxml2 is handed texts of
// a few times the file's size at most, in which its steps beyond one per
// byte stay within a small multiple of the file's size, and of some 65,000
// names at most.
TEST(ConfigRead, LibxmlIsHandedWorkThatGrowsWithTheFile) {
  const size_t n = 30000;
  auto number = [](size_t i) { return std::to_string(i); };
  const struct Case {
    const char *name;
    std::string text;
  } kTests[] = {
      {"attributes of the root", "<OpenTip" + Repeat(n, [&](size_t i) { return " a" + number(i) + "=\"\""; }) + ">1</OpenTip>"},
      {"namespace declarations of the root",
       "<OpenTip" + Repeat(n, [&](size_t i) { return " xmlns:p" + number(i) + "=\"u\""; }) + ">1</OpenTip>"},
      {"declarations nested, a prefix declared at the root",
       "<p:r xmlns:p=\"u\">" + Repeat(n, [](size_t) { return "<p:e xmlns:q=\"u\">"; }) +
           Repeat(n, [](size_t) { return "</p:e>"; }) + "</p:r>"},
      {"declarations of the root, prefixed elements",
       "<r" + Repeat(n / 4, [&](size_t i) { return " xmlns:p" + number(i) + "=\"u\""; }) + ">" +
           Repeat(n, [](size_t) { return "<p0:e/>"; }) + "</r>"},
      {"attribute names of many elements",
       "<r>" + Repeat(4 * n, [&](size_t i) { return "<e a" + number(i) + "=\"\"/>"; }) + "</r>"},
      {"deep nesting", Repeat(4 * n, [](size_t) { return "<a>"; }) + Repeat(4 * n, [](size_t) { return "</a>"; })},
      {"many elements", "<r>" + Repeat(8 * n, [](size_t) { return "<e/>"; }) + "</r>"},
      {"many element names", "<r>" + Repeat(4 * n, [&](size_t i) { return "<e" + number(i) + "></e" + number(i) + ">"; }) +
                                 "</r>"},
  };
  for (const Case &c : kTests) {
    SCOPED_TRACE(c.name);
    gTexts.clear();
    gRecordTexts = true;
    pugi::xml_document doc;
    WRENCH::ConfigText text;
    std::wstring why;
    const bool read = WRENCH::ParseConfigXml(c.text, doc, pugi::parse_default, text, why);
    gRecordTexts = false;
    EXPECT_TRUE(read) << WRENCH::ConvertGBKToUtf8(why);
    double bytes = 0, steps = 0;
    size_t names = 0;
    for (const std::string &handed : gTexts) {
      size_t distinct = 0;
      bytes += double(handed.size());
      steps += QuadraticSteps(handed, distinct);
      names = std::max(names, distinct);
    }
    EXPECT_LE(bytes, 4.0 * double(c.text.size()));
    EXPECT_LE(names, size_t(4 * 16384)) << "names in one text";
    EXPECT_LE(steps, 64.0 * double(c.text.size())) << gTexts.size() << " texts of " << bytes << " bytes";
  }
}

// Start tags of more attributes or namespace declarations than libxml2 is
// handed at once, and more element names, read as they did: the same
// verdict, reason and byte.
TEST(ConfigRead, CrowdedStartTagsReadAsBefore) {
  std::string f, d;  // 40 attributes, 40 declarations
  for (int i = 0; i < 40; ++i) f += " f" + std::to_string(i) + "=\"v\"";
  for (int i = 0; i < 40; ++i) d += " xmlns:n" + std::to_string(i) + "=\"u\"";
  const std::string typed = "<!DOCTYPE r [<!ATTLIST r xmlns:p NMTOKEN #IMPLIED>]>";
  const struct Case {
    const char *name;
    std::string text;
    const char *why;  // empty: read
  } kTests[] = {
      {"an attribute given twice", "<r" + f + " f3=\"again\"/>", "Attribute f3 redefined at byte 323"},
      {"a namespace declared twice", "<r" + d + " xmlns:n3=\"again\" b=\"1\"/>",
       "Attribute xmlns:n3 redefined at byte 569"},
      {"an empty namespace declared twice", "<r" + d + " xmlns:p=\"\" xmlns:p=\"\"/>", ""},
      {"'<' in a value", "<r" + f + " g='<'/>", "Unescaped '<' not allowed in attributes values at byte 316"},
      {"an undeclared entity before an attribute given twice", "<r" + f + " g=\"&foo;\" f1=\"x\"/>",
       "Entity 'foo' not defined at byte 321"},
      {"the first of several crowded tags", "<r><e" + f + " f1=\"x\"/><e" + d + "/><e" + f + " q=\"&amp;\"/></r>",
       "Attribute f1 redefined at byte 322"},
      {"after crowded tags", "<r><e" + f + "/><e" + d + "/><e" + f + " q=\"&amp;\"/>&foo;</r>",
       "Entity 'foo' not defined at byte 1200"},
      {"declarations its document type makes empty", typed + "<r" + d + " xmlns:p=\"  \" xmlns:p=\"  \"/>", ""},
      {"declarations its document type makes alike", typed + "<r" + d + " xmlns:p=\" u\" xmlns:p=\"u \"/>",
       "Attribute xmlns:p redefined at byte 630"},
      {"many element names, then a problem",
       "<r>" + Repeat(5000, [](size_t i) { return "<e" + std::to_string(i) + "/>"; }) + "&foo;</r>",
       "Entity 'foo' not defined at byte 38898"},
      // Long enough that libxml2's buffer is given back to the system when freed.
      {"']]>' after a long text", "<KvConfig><A>5</A><B>" + std::string(8000000, 'x') + "]]></B></KvConfig>",
       "Sequence ']]>' not allowed in content at byte 21"},
      {"a million levels deep under many declarations",
       "<r" + d + ">" + Repeat(1000000, [](size_t) { return "<a>"; }) + Repeat(1000000, [](size_t) { return "</a>"; }) +
           "</r>",
       ""},
  };
  for (const Case &c : kTests) {
    SCOPED_TRACE(c.name);
    pugi::xml_document doc;
    WRENCH::ConfigText text;
    std::wstring why;
    const bool read = WRENCH::ParseConfigXml(c.text, doc, pugi::parse_default, text, why);
    EXPECT_EQ(read, !*c.why);
    if (*c.why) EXPECT_EQ(WRENCH::ConvertGBKToUtf8(why), std::string("is not XML: ") + c.why);
  }
}

}  // namespace
