// A value whose type is simple holds text alone: an element inside a
// number, a Boolean, base64 data, a text or a fault's text refuses the
// reply, at every receive size, once the element's start tag is read (the
// runtime read such an element as part of the value, with success: a
// number as 0, a Boolean as false, base64 data as none). Content that is
// no value (an unknown element, a header element, a fault's detail, an
// the rest of a reply) reads as before.
#include <gtest/gtest.h>

#include <string>

#include "AttachmentPackage.h"
#include "LoopbackServer.h"
#include "MemoryReply.h"
#include "Namespaces.h"
#include "Proxies.h"

namespace kv::test {
namespace {

constexpr size_t kReceiveSizes[] = {0, 1, 2, 3, 7, 13, 64, 4096};  // 0: as many as asked
const char kElementInValue[] = "The reply holds an element inside a value that is text";

struct Reading {
  int rc = -1;
  std::string fault;
  std::string detail;
  bool waited = false;  // a receive asked for more after the reply's last byte
  int records = 0;      // of a call that succeeded
};

// A call of `operation` answered by `reply`, with receives of at most
// `receiveSize` bytes.
template <class Proxy, class Request, class Response>
Reading Read(int (Proxy::*operation)(Request *, Response *), const std::string &reply, size_t receiveSize) {
  MemoryReply memory(reply.data(), reply.size(), receiveSize);
  Reading out;
  out.rc = memory.Call(operation, [](Proxy &) {}, [&](Proxy &proxy, Response &response, int result) {
    if (const char *text = proxy.soap_fault_string()) out.fault = text;
    if (const char *text = proxy.soap_fault_detail()) out.detail = text;
    if (result == SOAP_OK) out.records = static_cast<int>(response.return_.size());
  });
  out.waited = memory.Waited();
  return out;
}

std::string Ns(const char *uri) { return std::string(" xmlns:ns=\"") + uri + "\""; }

// Replies of three services, `value` standing where a record's field is.
std::string ClashResults(const std::string &value) {
  return LoopbackServer::Envelope("<ns:getListClashResultResponse" + Ns(kv::wire::kClashAreaUri) +
                                  "><return><clashId>c1</clashId>" + value +
                                  "<remarks>r</remarks></return></ns:getListClashResultResponse>");
}
std::string HoleResults(const std::string &value) {
  return LoopbackServer::Envelope("<ns:findHoleResultsResponse" + Ns(kv::wire::kHoleAreaUri) +
                                  "><return><elevation>" + value +
                                  "<top>3.5</top></elevation><holeId>h</holeId></return></ns:findHoleResultsResponse>");
}
std::string DevicesBody(const std::string &value) {
  return "<ns:listDeviceResponse" + Ns(kv::wire::kPathwalkAreaUri) + "><return><deviceName>d</deviceName>" + value +
         "<deviceId>after</deviceId></return></ns:listDeviceResponse>";
}
std::string Devices(const std::string &value) { return LoopbackServer::Envelope(DevicesBody(value)); }
// An MTOM package whose attachment "a" an XOP Include in `value` may name.
std::string MtomDevices(const std::string &value) {
  return PackagedReply(Packaging::kMtom, DevicesBody(value), {{"a", "PIC"}});
}
std::string Fault(const std::string &fields) {
  return LoopbackServer::Envelope("<SOAP-ENV:Fault>" + fields + "</SOAP-ENV:Fault>");
}

// The same replies read through one operation each.
struct Operation {
  const char *name;
  std::string (*reply)(const std::string &);
  Reading (*read)(const std::string &reply, size_t receiveSize);
  std::string (*http)(const std::string &) = nullptr;  // the whole HTTP reply, when not a plain 200
};

std::string HttpReply(const Operation &operation, const std::string &value) {
  return operation.http ? operation.http(value) : LoopbackServer::Http(200, operation.reply(value));
}
const Operation kClashResults{"getListClashResult", ClashResults, [](const std::string &reply, size_t size) {
                                return Read(&VXClashResultRelatedWebServiceSoapBindingProxy::getListClashResult,
                                            reply, size);
                              }};
const Operation kHoleResults{"findHoleResults", HoleResults, [](const std::string &reply, size_t size) {
                               return Read(&VXHoleResultWebServiceSoapBindingProxy::findHoleResults, reply, size);
                             }};
const Operation kDevices{"listDevice", Devices, [](const std::string &reply, size_t size) {
                           return Read(&VXBeingExtractedDeviceWebServiceSoapBindingProxy::listDevice, reply, size);
                         }};
const Operation kMtomDevices{"listDevice, MTOM", Devices, kDevices.read, MtomDevices};

TEST(ElementContent, AValueOfEverySimpleTypeThatHoldsAnElementIsRefused) {
  const struct {
    const char *name;
    const Operation &operation;
    std::string value;
    std::string inner;  // the start tag of the element inside
  } kCases[] = {
      {"an integer", kClashResults, "<disposeState><b>7</b></disposeState>", "<b>"},
      {"an integer holding an empty element", kClashResults, "<disposeState><b/></disposeState>", "<b/>"},
      {"an integer's element after blanks, a comment and an instruction", kClashResults,
       "<disposeState>\n <!-- c --><?p x?><b>7</b> </disposeState>", "<b>"},
      {"a long integer", kClashResults, "<picFile><md5>m</md5><size><q:n xmlns:q=\"urn:q\">1</q:n></size></picFile>", "<q:n xmlns:q=\"urn:q\">"},
      {"a double", kHoleResults, "<bottom><v>1.5</v></bottom>", "<v>"},
      {"a Boolean", kDevices, "<isDefaultDevice><b>true</b></isDefaultDevice>", "<b>"},
      {"base64 data", kDevices, "<picFile><b>iVBORw0KGgo=</b></picFile>", "<b>"},
      {"base64 data holding an empty element", kDevices, "<picFile><x/></picFile>", "<x/>"},
      {"a text", kDevices, "<remarks><b>x</b></remarks>", "<b>"},
      {"nested elements in a text", kDevices, "<remarks><b><c>x</c><d/></b></remarks>", "<b>"},
      // The runtime reads one XOP Include and skips what follows it as data.
      {"base64 data whose XOP Include an element follows", kMtomDevices,
       "<picFile><xop:Include href=\"cid:a\"/><b/></picFile>", "<b/>"},
      {"base64 data with two XOP Includes", kMtomDevices,
       "<picFile><xop:Include href=\"cid:a\"/><xop:Include href='cid:a'/></picFile>", "<xop:Include href='cid:a'/>"},
      {"an XOP Include holding an element", kMtomDevices,
       "<picFile><xop:Include href=\"cid:a\"><b>x</b></xop:Include></picFile>", "<b>"},
      {"base64 data whose XOP Include an element precedes", kMtomDevices,
       "<picFile><b/><xop:Include href=\"cid:a\"/></picFile>", "<b/>"},
      // The runtime matches an Include's local name alone.
      {"an Include of another namespace", kMtomDevices,
       "<picFile><y:Include xmlns:y=\"urn:other\" href=\"cid:a\"/></picFile>",
       "<y:Include xmlns:y=\"urn:other\" href=\"cid:a\"/>"},
      {"an Include of no namespace", kMtomDevices, "<picFile><Include href=\"cid:a\"/></picFile>",
       "<Include href=\"cid:a\"/>"},
      {"an Include of an undeclared prefix", kMtomDevices, "<picFile><q:Include href=\"cid:a\"/></picFile>",
       "<q:Include href=\"cid:a\"/>"},
  };
  for (const auto &c : kCases) {
    const std::string reply = HttpReply(c.operation, c.value);
    for (const size_t size : kReceiveSizes) {
      SCOPED_TRACE(std::string(c.name) + " (" + c.operation.name + "), receives of " + std::to_string(size));
      const Reading r = c.operation.read(reply, size);
      EXPECT_EQ(r.rc, SOAP_SYNTAX_ERROR);
      EXPECT_EQ(r.fault, "Broken reply");
      EXPECT_EQ(r.detail, kElementInValue);
      EXPECT_FALSE(r.waited);
    }
    // The reply cut after the inner element's start tag, the rest owed:
    // refused from the bytes read, without a receive after them.
    const std::string owed = reply.substr(0, reply.find(c.inner, reply.find(c.value) + 1) + c.inner.size());
    for (const size_t size : kReceiveSizes) {
      SCOPED_TRACE(std::string(c.name) + ", the rest owed, receives of " + std::to_string(size));
      const Reading r = c.operation.read(owed, size);
      EXPECT_EQ(r.rc, SOAP_SYNTAX_ERROR);
      EXPECT_EQ(r.detail, kElementInValue);
      EXPECT_FALSE(r.waited);
    }
  }
  // A fault's code and string: text values of the runtime's own.
  for (const std::string &fields :
       {std::string("<faultcode><b>SOAP-ENV:Server</b></faultcode><faultstring>f</faultstring>"),
        std::string("<faultcode>SOAP-ENV:Server</faultcode><faultstring><b>f</b></faultstring>")}) {
    const std::string reply = LoopbackServer::Http(500, Fault(fields));
    for (const size_t size : kReceiveSizes) {
      SCOPED_TRACE(fields + ", receives of " + std::to_string(size));
      const Reading r = Read(&VXClashRuleWebServiceSoapBindingProxy::listClashRules, reply, size);
      EXPECT_EQ(r.rc, SOAP_SYNTAX_ERROR);
      EXPECT_EQ(r.fault, "Broken reply");
      EXPECT_EQ(r.detail, kElementInValue);
    }
  }
}

// Elements the runtime reads as elements, skips or keeps as XML are no
// values: replies that hold them read as before.
TEST(ElementContent, ContentThatIsNoValueReadsAsBefore) {
  const struct {
    const char *name;
    const Operation &operation;
    std::string value;
  } kCases[] = {
      {"an unknown element holding elements", kClashResults, "<extra><a><b>1</b></a><c/></extra>"},
      {"values after an unknown element", kHoleResults, "<extra><v>1</v></extra><bottom>1.5</bottom>"},
      {"empty values", kDevices, "<isDefaultDevice/><picFile/><remarks/>"},
      {"markup as text", kDevices, "<remarks>&lt;b&gt;x&lt;/b&gt;<![CDATA[<c/>]]></remarks>"},
      {"a number beside a comment", kClashResults, "<disposeState>2<!--<b/>--></disposeState>"},
      {"an XOP Include", kMtomDevices, "<picFile>\n <!--c--><xop:Include href=\"cid:a\"/> </picFile>"},
      {"an XOP Include in a default namespace", kMtomDevices,
       "<picFile><Include xmlns=\"http://www.w3.org/2004/08/xop/include\" href=\"cid:a\"/></picFile>"},
      {"an XOP Include of another prefix", kMtomDevices,
       "<picFile><x:Include xmlns:x=\"http://www.w3.org/2004/08/xop/include\" href=\"cid:a\"/></picFile>"},
      {"an XOP Include with another attribute", kMtomDevices,
       "<picFile><xop:Include href=\"cid:a\" other=\"1\"/></picFile>"},
      {"an XOP Include with an end tag", kMtomDevices,
       "<picFile><xop:Include href=\"cid:a\"></xop:Include></picFile>"},
  };
  for (const auto &c : kCases) {
    const std::string reply = HttpReply(c.operation, c.value);
    for (const size_t size : kReceiveSizes) {
      SCOPED_TRACE(std::string(c.name) + " (" + c.operation.name + "), receives of " + std::to_string(size));
      const Reading r = c.operation.read(reply, size);
      EXPECT_EQ(r.rc, SOAP_OK) << r.fault << ": " << r.detail;
      EXPECT_EQ(r.records, 1);
    }
  }
  // A header element holding elements, a fault's detail kept as XML.
  std::string headed = Devices("");
  headed.insert(headed.find("<SOAP-ENV:Body"), "<SOAP-ENV:Header><h><a>1</a></h></SOAP-ENV:Header>");
  const std::string detail = Fault("<faultcode>SOAP-ENV:Server</faultcode><faultstring>f</faultstring>"
                                   "<detail><e><f>u</f><g/></e></detail>");
  for (const size_t size : kReceiveSizes) {
    SCOPED_TRACE("receives of " + std::to_string(size));
    const Reading header =
        Read(&VXBeingExtractedDeviceWebServiceSoapBindingProxy::listDevice, LoopbackServer::Http(200, headed), size);
    EXPECT_EQ(header.rc, SOAP_OK) << header.fault << ": " << header.detail;
    EXPECT_EQ(header.records, 1);
    const Reading fault = Read(&VXClashRuleWebServiceSoapBindingProxy::listClashRules,
                               LoopbackServer::Http(500, detail), size);
    EXPECT_EQ(fault.rc, SOAP_SVR_FAULT);
    EXPECT_EQ(fault.fault, "f");
    EXPECT_EQ(fault.detail, "<e><f>u</f><g/></e>");
  }
}

}  // namespace
}  // namespace kv::test
