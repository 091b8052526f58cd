// The Set-Cookie fields read from a head's bytes, against the runtime's
// own reading of the same head: each field the runtime reads is found,
// with the bytes the server wrote, whole and in pieces of 1 and 7 bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "SetCookieFields.h"
#include "stdsoap2.h"

namespace kv::test {
namespace {

// A plain engine reads a head from memory in pieces of `piece` bytes; the
// same pieces go to the fields. Gives the raw bytes found for each
// Set-Cookie field the runtime read ("<none>" when none was found).
class HeadReading {
 public:
  HeadReading(const std::string &head, std::size_t piece) : head_(head), piece_(piece) {
    soap_init(&engine_);
    engine_.user = this;
    engine_.frecv = &Receive;
    engine_.fparsehdr = &Header;
    fields_.Start();
  }
  ~HeadReading() {
    soap_end(&engine_);
    soap_done(&engine_);
  }

  std::vector<std::string> Read() {
    soap_begin_recv(&engine_);
    return found_;
  }

 private:
  static HeadReading &Of(struct soap *engine) { return *static_cast<HeadReading *>(engine->user); }
  static size_t Receive(struct soap *engine, char *buf, size_t size) {
    HeadReading &r = Of(engine);
    const size_t n = std::min({size, r.piece_, r.head_.size() - r.at_});
    std::memcpy(buf, r.head_.data() + r.at_, n);
    r.at_ += n;
    r.fields_.Take(buf, n);
    return n;
  }
  static int Header(struct soap *engine, const char *key, const char *value) {
    HeadReading &r = Of(engine);
    std::string_view raw;
    if (soap_tag_cmp(key, "Set-Cookie") == 0)
      r.found_.push_back(r.fields_.Match(value, raw) ? std::string(raw) : "<none>");
    return SOAP_OK;
  }

  struct soap engine_;
  kv::wire::SetCookieFields fields_;
  std::string head_;
  std::size_t piece_;
  std::size_t at_ = 0;
  std::vector<std::string> found_;
};

TEST(SetCookieFields, EachFieldTheRuntimeReadsIsFoundAsWritten) {
  std::string many;
  std::vector<std::string> manyFound;
  for (int i = 0; i < 300; ++i) {
    many += "Set-Cookie: c" + std::to_string(i) + "=\xe9v\xe9\r\nX-Other: " + std::string(i % 17, 'x') + "\r\n";
    manyFound.push_back(" c" + std::to_string(i) + "=\xe9v\xe9");
  }
  const struct {
    const char *name;
    std::string head;  // after the status line
    std::vector<std::string> found;
  } kTests[] = {
      {"bytes past 0x7F at the ends", "Set-Cookie: JSESSIONID=caf\xc3\xa9\r\nSet-Cookie:\xe9JSESSIONID=evil\r\n",
       {" JSESSIONID=caf\xc3\xa9", "\xe9JSESSIONID=evil"}},
      {"quotes and blanks around the value", "Set-Cookie: \t\"a=b\" \t\r\nSet-Cookie: a=\"b\"\r\n",
       {" \t\"a=b\" \t", " a=\"b\""}},
      {"lines ending in LF alone", "Set-Cookie: a=1\nX: y\nSet-Cookie: b=2\n", {" a=1", " b=2"}},
      {"a folded line", "Set-Cookie: a=1;\r\n\tPath=/x\r\n Max-Age=0\r\nSet-Cookie: b=2\r\n",
       {" a=1;\tPath=/x Max-Age=0", " b=2"}},
      {"names as the runtime compares them", "set-cookie: a=1\r\nSET_COOKIE: b=2\r\nSet-Cookie2: c=3\r\n",
       {" a=1", " b=2"}},
      {"a line without a colon", "Set-Cookie a=1\r\nSet-Cookie: b=2\r\n", {" b=2"}},
      {"a NUL in the value", std::string("Set-Cookie: a=1\0b\r\n", 19), {" a=1"}},
      {"an empty value", "Set-Cookie:\r\nSet-Cookie: a=1\r\n", {"", " a=1"}},
      // Each field the runtime reads alike is found once, in turn.
      {"fields the runtime reads alike", "Set-Cookie: a=1\r\nSet-Cookie: \"a=1\"\r\nSet-Cookie:\xe9a=1 \r\n",
       {" a=1", " \"a=1\"", "\xe9a=1 "}},
      {"many fields", many, manyFound},
      // The runtime reads a lone CR otherwise: that field is not found, the
      // next ones are.
      {"a lone CR", "Set-Cookie: a=1\rb\r\nSet-Cookie: c=1\r\n", {"<none>", " c=1"}},
  };
  for (const auto &t : kTests) {
    SCOPED_TRACE(t.name);
    for (const std::string lead : {"", "\r\n \t"}) {
      const std::string head = lead + "HTTP/1.1 200 OK\r\n" + t.head + "Content-Length: 0\r\n\r\n";
      for (const std::size_t piece : {head.size(), std::size_t{1}, std::size_t{7}}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece) + (lead.empty() ? "" : ", blanks before the head"));
        EXPECT_EQ(HeadReading(head, piece).Read(), t.found);
      }
    }
  }
}

}  // namespace
}  // namespace kv::test
