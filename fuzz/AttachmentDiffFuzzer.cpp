// The same bytes as the HTTP reply to getListDevicePicFile, read by a proxy
// with small bounds and then, when the proxy read them, by a plain engine
// (the runtime alone, tests/support/RuntimeAlone.h).
// - Every reply the proxy reads holds no more parts than the parts bound,
//   no DIME record or MIME part longer than the value bound, and no other
//   value longer than the value bound and one receive buffer (the runtime
//   bounds a text in characters, the proxy its bytes as they arrive).
// - The runtime alone has no bounds on DIME records: scripts/fuzz.sh sets
//   the fuzzer's allocation limit just above the reply bound, so that an
//   allocation past the bounds while it reads a reply the proxy read is a
//   finding (the two read the bytes otherwise).
// - Where both read a reply that is valid UTF-8 throughout (the proxy's
//   text check repairs no byte of it), they found the same parts and bound
//   the same pictures. The MIME root part's bytes are not compared, nor a
//   picture bound to them: the part holds what follows the envelope, and
//   the proxy reads the envelope with other calls of the parser than the
//   generated client function, which end malformed markup elsewhere.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AttachmentParts.h"
#include "MemoryReply.h"
#include "Proxies.h"
#include "RuntimeAlone.h"

namespace {

constexpr ULONG64 kMaxReply = 1 << 20;
constexpr long kMaxValue = 2048;

using Proxy = VXBeingExtractedDeviceWebServiceSoapBindingProxy;
using Response = DEVICE__getListDevicePicFileResponse;

void Fail(const char *what, size_t a, size_t b) {
  std::fprintf(stderr, "%s (%zu, %zu)\n", what, a, b);
  std::abort();
}

// One part as read: its id and its bytes (none for the MIME root).
struct Attachment {
  std::string id;
  std::string bytes;
  bool operator==(const Attachment &other) const { return id == other.id && bytes == other.bytes; }
};

// The MIME root is the first part without an id or with the id the
// package's start names (the first part when it names none).
const struct soap_multipart *RootOf(struct soap *engine) {
  for (const struct soap_multipart *part = engine->mime.list; part; part = part->next)
    if (!engine->mime.start || !part->id || !soap_match_cid(engine, engine->mime.start, part->id)) return part;
  return nullptr;
}

std::vector<Attachment> AttachmentsOf(struct soap *engine) {
  std::vector<Attachment> parts;
  const struct soap_multipart *root = RootOf(engine);
  for (const struct soap_multipart *part = engine->mime.list; part; part = part->next)
    parts.push_back({part->id ? part->id : "", part == root || !part->ptr ? "" : std::string(part->ptr, part->size)});
  for (const struct soap_multipart *part = engine->dime.list; part; part = part->next)
    parts.push_back({part->id ? part->id : "", part->ptr ? std::string(part->ptr, part->size) : ""});
  return parts;
}

// The pictures as bound; one bound to the MIME root is named so, as its
// bytes are not compared (see above).
std::vector<std::string> Pictures(struct soap *engine, const Response &response) {
  const struct soap_multipart *root = RootOf(engine);
  std::vector<std::string> out;
  for (const DEVICE__devicePicFile *record : response.return_) {
    const xsd__base64Binary *p = record ? record->picFile : nullptr;
    if (root && p && p->__ptr && reinterpret_cast<const char *>(p->__ptr) == root->ptr)
      out.push_back("<root>");
    else
      out.push_back(p && p->__ptr && p->__size >= 0
                        ? std::string(reinterpret_cast<const char *>(p->__ptr), static_cast<size_t>(p->__size))
                        : "-");
  }
  return out;
}

// Whether `data` is UTF-8 without overlong forms, surrogates or code
// points past U+10FFFF.
bool ValidUtf8(const uint8_t *data, size_t size) {
  for (size_t i = 0; i < size;) {
    const uint8_t b = data[i];
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > size) return false;
    uint32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      if ((data[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (data[i + k] & 0x3F);
    }
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

void CheckBounds(const struct soap *engine, const Response &response) {
  const size_t slack = SOAP_BUFLEN;
  size_t parts = 0;
  for (const struct soap_multipart *part = engine->mime.list; part; part = part->next, ++parts)
    if (part->size > static_cast<size_t>(kMaxValue)) Fail("a MIME part over the value bound", part->size, kMaxValue);
  for (const struct soap_multipart *part = engine->dime.list; part; part = part->next, ++parts)
    if (part->size > static_cast<size_t>(kMaxValue)) Fail("a DIME record over the value bound", part->size, kMaxValue);
  if (!engine->mime.list && engine->dime.list) ++parts;  // the envelope record
  if (parts > static_cast<size_t>(kv::wire::AttachmentParts::kMaxParts))
    Fail("more parts than the bound", parts, kv::wire::AttachmentParts::kMaxParts);
  for (const DEVICE__devicePicFile *record : response.return_) {
    if (!record) continue;
    if (record->deviceId && record->deviceId->size() > kMaxValue + slack)
      Fail("a text over the value bound", record->deviceId->size(), kMaxValue);
    if (record->picFile && record->picFile->__size > kMaxValue + static_cast<long>(slack))
      Fail("binary data over the value bound", static_cast<size_t>(record->picFile->__size), kMaxValue);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  bool read = false;
  std::vector<Attachment> parts;
  std::vector<std::string> pictures;
  {
    kv::test::MemoryReply reply(data, size);
    reply.Call(&Proxy::getListDevicePicFile, [](Proxy &proxy) { proxy.SetReplyLimits(kMaxReply, kMaxValue); },
               [&](Proxy &proxy, Response &response, int result) {
                 if (result != SOAP_OK) return;
                 read = true;
                 CheckBounds(&proxy, response);
                 parts = AttachmentsOf(&proxy);
                 pictures = Pictures(&proxy, response);
               });
  }
  if (!read) return 0;
  kv::test::MemoryReply reply(data, size);
  kv::test::RuntimeAlone runtime("DEVICE");
  Response response;
  if (runtime.Call(reply, soap_call___DEVICE__getListDevicePicFile, response) != SOAP_OK || !ValidUtf8(data, size))
    return 0;
  const std::vector<Attachment> alone = AttachmentsOf(runtime.get());
  if (alone.size() != parts.size()) Fail("the runtime alone found other parts", alone.size(), parts.size());
  for (size_t i = 0; i < parts.size(); ++i)
    if (!(alone[i] == parts[i])) Fail("the runtime alone read a part otherwise", i, alone[i].bytes.size());
  if (Pictures(runtime.get(), response) != pictures) Fail("the runtime alone bound other pictures", pictures.size(), 0);
  return 0;
}
