#include "KvProxy.h"

#include "HttpStatus.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "EngineArena.h"
#include "EngineCookies.h"
#include "FreedHeapMemory.h"
#include "SetCookie.h"
#include "Timeouts.h"
#include "TypeNames.h"

namespace kv::wire {
namespace {

// The runtime read the reply out of step with its markup (EndTagRead).
// The runtime's bound on the entries of one list (maxoccurs): it refuses
// an entry once the list holds more.
static_assert(SOAP_MAXOCCURS == 100000, "the text below names the bound");
const char kTooManyEntries[] =
    "The reply holds a list of more than 100001 entries, or an element fewer or more times than its type allows";

const char kReadInPart[] =
    "The reply holds a value that cannot be read whole, such as base64 data with a character that is no base64";

// The runtime refuses base64 data longer than maxlength (SOAP_LENGTH) and
// keeps the length it read; with MTOM on it then loses that error while it
// looks for an XOP Include after the data, and reads on out of step.
// Walks every object of the reply: for a failed one only.
bool BinaryPastBound(const struct soap *engine) {
  if (engine->maxlength <= 0) return false;
  for (const struct soap_clist *cp = engine->clist; cp; cp = cp->next) {
    if (cp->type != SOAP_TYPE_xsd__base64Binary || cp->size >= 0 || !cp->ptr) continue;
    const auto *data = static_cast<const xsd__base64Binary *>(cp->ptr);
    if (!data->__ptr && data->__size > engine->maxlength) return true;
  }
  return false;
}

// Engines given back are kept mapped, up to a bound, and handed out again:
// a new engine then costs neither a mapping nor page faults, and munmap
// (which interrupts every thread of the process) happens only beyond the
// bound. Under AddressSanitizer engines live on the checked heap instead,
// so that a use after destruction is reported and what the engines kept
// for reuse hold is seen by the leak check.
class EnginePages {
 public:
  static EnginePages &Instance() {
    static EnginePages *pages = new EnginePages();  // never destroyed: used until exit
    return *pages;
  }

  void *Take(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    return ::operator new(size);
#endif
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (std::size_t i = count_; i-- > 0;)
        if (kept_[i].size == size) {
          void *p = kept_[i].pages;
          kept_[i] = kept_[--count_];
          return p;
        }
    }
    void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
  }

  void Give(void *p, std::size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ::operator delete(p);
    return;
#else
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (count_ < kKept) {
        kept_[count_++] = {p, size};
        return;
      }
    }
#endif
    munmap(p, size);
  }

 private:
  static constexpr std::size_t kKept = 8;  // about 1.3 MB
  struct Block {
    void *pages;
    std::size_t size;
  };
  std::mutex mutex_;
  Block kept_[kKept] = {};
  std::size_t count_ = 0;
};

// The TLS library is set up before the first engine: the runtime's own
// set-up (soap_ssl_init, which the first soap_init calls) checks nothing,
// and after a set-up step that found no memory OpenSSL keeps a half-made
// state whose next use crashes the process. The library's context and
// initialisation run once per process, so their failure lasts; the random
// generator's is tried again.
bool TlsLibraryReady() {
  static std::atomic<bool> ready{false};
  static std::mutex mutex;
  if (ready.load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> lock(mutex);
  if (ready.load(std::memory_order_relaxed)) return true;
  if (!OSSL_LIB_CTX_get0_global_default() ||
      OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr) != 1 ||
      RAND_status() != 1)
    return false;
  soap_ssl_init();
  ready.store(true, std::memory_order_release);
  return true;
}

// `mode`, once the process is ready for engines: the TLS library set up and
// the heap keeping what a reply frees; else no engine is made
// (std::bad_alloc).
soap_mode WithTls(soap_mode mode) {
  if (!TlsLibraryReady()) throw std::bad_alloc();
  KeepFreedHeapMemory();
  return mode;
}

}  // namespace

KvProxyBase::KvProxyBase(soap_mode imode, soap_mode omode, const Namespace *table,
                         const char *defaultEndpoint)
    : soap(WithTls(imode), omode), table_(table), defaultEndpoint_(defaultEndpoint), madeIMode_(imode), madeOMode_(omode) {
  InitEngine(imode, omode);
  SetReplyLimits(kDefaultMaxReplyBytes, kDefaultMaxValueBytes);
  KeepSettings();
}

void KvProxyBase::KeepSettings() {
#define KV_KEEP(field) settings_.field = this->field;
  KV_ENGINE_SETTINGS(KV_KEEP)
#undef KV_KEEP
}

bool KvProxyBase::Renew() {
  soap_destroy(this);
  soap_end(this);
  // An open connection or TLS state would carry over to the next call.
  if (soap_valid_socket(socket) || soap_valid_socket(master) || bio || ssl || ctx || session) return false;
  soap_free_cookies(this);
  replyRefusal_ = nullptr;
  // Drops the namespace bindings of the last reply (and the SOAP version it
  // switched to).
  soap_set_namespaces(this, table_);
#define KV_RESTORE(field) this->field = settings_.field;
  KV_ENGINE_SETTINGS(KV_RESTORE)
#undef KV_RESTORE
  std::memset(endpoint, 0, sizeof endpoint);
  std::memset(path, 0, sizeof path);
  std::memset(host, 0, sizeof host);
  std::memset(session_host, 0, sizeof session_host);
  std::memset(ip6, 0, sizeof ip6);
  std::memset(&peer, 0, sizeof peer);
  std::memset(limitText_, 0, sizeof limitText_);
  std::memset(statusText_, 0, sizeof statusText_);
  soap_endpoint = nullptr;
  ForgetConnection();
  return true;
}

void KvProxyBase::SetReplyLimits(ULONG64 maxReplyBytes, long maxValueBytes) {
  recv_maxlength = maxReplyBytes;
  maxlength = maxValueBytes;
}

void *KvProxyBase::operator new(std::size_t size) { return EnginePages::Instance().Take(size); }

void KvProxyBase::operator delete(void *p, std::size_t size) noexcept {
  if (p) EnginePages::Instance().Give(p, size);
}

KvProxyBase::~KvProxyBase() {
  ForgetCookiesBefore();
  soap_destroy(this);
  soap_end(this);
}

void KvProxyBase::InitEngine(soap_mode imode, soap_mode omode) {
  soap_imode(this, imode);
  soap_omode(this, omode);
  mode = omode;
  soap_endpoint = nullptr;
  soap_set_namespaces(this, table_);
  UseWireTypeNames(this);
  AttachEngineArena(this);  // without it, the engine's objects come from the heap
  recv_ = frecv;
  frecv = &RecvNow;
  close_ = fclosesocket;
  fclosesocket = &CloseNow;
  fmimewriteopen = &OpenMimePart;
  fdimewriteopen = &OpenDimeRecord;
  fdimewrite = &WriteDimeChunk;
  fdimewriteclose = &CloseDimeRecord;
  fpreparefinalrecv = &ResolveReferences;
  fprepareinitrecv = &SetFaultRecord;
  feltendin = &EndTagRead;
  feltbegin = &StartTagRead;
  parseHeader_ = fparsehdr;
  fparsehdr = &SetCookieHook;
  frame_.Attach(this);
  frame_.ShowHeadTo(&cookieFields_);
  send_ = fsend;
  fsend = &SendNow;
  open_ = fopen;
  fopen = &OpenNow;
}

namespace {

timeval TimeoutValue(int timeout) {
  const long long us = TimeoutMicros(timeout);
  return timeval{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
}

// Sets what the runtime sets on a client socket before it connects; on a
// failure, the runtime's text for it.
const char *SetClientOptions(struct soap *engine, int sk) {
  const int on = 1;
  if (engine->sndbuf > 0 && setsockopt(sk, SOL_SOCKET, SO_SNDBUF, &engine->sndbuf, sizeof(int)))
    return "setsockopt SO_SNDBUF failed in tcp_connect()";
  if (engine->rcvbuf > 0 && setsockopt(sk, SOL_SOCKET, SO_RCVBUF, &engine->rcvbuf, sizeof(int)))
    return "setsockopt SO_RCVBUF failed in tcp_connect()";
  if (setsockopt(sk, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on)) return "setsockopt TCP_NODELAY failed in tcp_connect()";
  const timeval bound = TimeoutValue(engine->connect_timeout);
  if (setsockopt(sk, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound)) return "setsockopt failed in tcp_connect()";
  return nullptr;
}

// Ends a connect as the runtime's does: the error with the system's text
// for `err` (kept in the engine, as the runtime keeps it), or "Timeout".
SOAP_SOCKET ConnectFailed(struct soap *engine, int err, bool timedOut, const char *detail) {
  engine->errnum = timedOut ? 0 : err;
  const char *text = timedOut ? "Timeout" : strerror_r(err, engine->msgbuf, sizeof engine->msgbuf);
  soap_set_receiver_error(engine, text, detail, SOAP_TCP_ERROR);
  return SOAP_INVALID_SOCKET;
}

}  // namespace

SOAP_SOCKET KvProxyBase::OpenNow(struct soap *engine, const char *endpoint, const char *host, int port) {
  auto *proxy = static_cast<KvProxyBase *>(engine);
  proxy->blockingSocket_ = SOAP_INVALID_SOCKET;
  if (proxy->addedDontWait_) engine->socket_flags &= ~MSG_DONTWAIT;
  proxy->addedDontWait_ = false;
  // The connect ends by the call's deadline too.
  CallDeadline &deadline = proxy->frame_.Deadline();
  const int connectTimeout = engine->connect_timeout;
  bool passed = false;
  engine->connect_timeout = deadline.Bound(connectTimeout, passed);
  SOAP_SOCKET sk = SOAP_INVALID_SOCKET;
  if (passed) {
    ConnectFailed(engine, 0, true, "connect failed in tcp_connect()");
  } else {
    const bool plain = engine->connect_timeout != 0 && !soap_valid_socket(engine->socket) && !engine->proxy_host &&
                       !(endpoint && soap_tag_cmp(endpoint, "https:*") == 0) &&
                       !((engine->imode | engine->omode) & (SOAP_IO_UDP | SOAP_IO_KEEPALIVE)) &&
                       !engine->connect_flags && !engine->client_addr && !engine->client_addr_ipv6 &&
                       engine->client_port < 0 && !engine->client_interface && !engine->tcp_keep_alive && host && *host;
    sk = plain ? proxy->ConnectPlain(host, port, connectTimeout) : proxy->open_(engine, endpoint, host, port);
  }
  engine->connect_timeout = connectTimeout;
  proxy->connection_ = soap_valid_socket(sk) ? Connection::kMade : Connection::kFailed;
  if (!soap_valid_socket(sk) && deadline.Set() && (passed || deadline.Left() <= 0))
    deadline.Ended(CallDeadline::Wait::kConnect);
  return sk;
}

// One resolution and one attempt per address, as the runtime's connect
// makes them; a failure ends with the runtime's code and texts.
SOAP_SOCKET KvProxyBase::ConnectPlain(const char *host, int port, int connectTimeout) {
  struct soap *engine = this;
  engine->errmode = 0;
  engine->errnum = 0;
  // A numeric IPv4 address names itself; anything else is resolved.
  sockaddr_in numeric{};
  addrinfo single{};
  std::unique_ptr<addrinfo, void (*)(addrinfo *)> resolved(nullptr, freeaddrinfo);
  const addrinfo *found = &single;
  if (inet_pton(AF_INET, host, &numeric.sin_addr) == 1 && port > 0 && port <= 0xFFFF) {
    numeric.sin_family = AF_INET;
    numeric.sin_port = htons(static_cast<uint16_t>(port));
    single.ai_family = AF_INET;
    single.ai_socktype = SOCK_STREAM;
    single.ai_protocol = IPPROTO_TCP;
    single.ai_addr = reinterpret_cast<sockaddr *>(&numeric);
    single.ai_addrlen = sizeof numeric;
  } else {
    addrinfo hints{};
    hints.ai_family = PF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    char service[16];
    *std::to_chars(service, service + sizeof service - 1, port).ptr = '\0';
    addrinfo *list = nullptr;
    engine->errmode = 2;
    const int rc = getaddrinfo(host, service, &hints, &list);
    resolved.reset(list);
    if (rc != 0 || !list) {
      soap_set_receiver_error(engine, gai_strerror(rc != 0 ? rc : EAI_NONAME), "getaddrinfo failed in tcp_connect()",
                              SOAP_TCP_ERROR);
      return SOAP_INVALID_SOCKET;
    }
    found = list;
  }
  // As the runtime does, an address that fails gives way to the next; the
  // last one's failure is reported. Each waits its connect time-out, and
  // none past the call's deadline, counted after the resolution (which may
  // have taken long): once it passed, no address is tried.
  for (const addrinfo *at = found;; at = at->ai_next) {
    bool passed = false;
    engine->connect_timeout = frame_.Deadline().Bound(connectTimeout, passed);
    if (passed) return ConnectFailed(engine, 0, true, "connect failed in tcp_connect()");
    const int sk = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
    engine->errmode = 0;
    if (sk < 0) {
      if (at->ai_next) continue;
      return ConnectFailed(engine, errno, false, "socket failed in tcp_connect()");
    }
    if (const char *why = SetClientOptions(engine, sk)) {
      const int err = errno;
      ::close(sk);
      return ConnectFailed(engine, err, false, why);
    }
    if (::connect(sk, at->ai_addr, at->ai_addrlen) == 0) {
      // With send or receive time-outs (or a deadline) the runtime would
      // make the socket non-blocking and wait by select. It stays blocking
      // for RecvNow; the runtime's own sends and receives on it are
      // non-blocking by flag.
      if (engine->recv_timeout || engine->send_timeout || frame_.Deadline().Set()) {
        if (!(engine->socket_flags & MSG_DONTWAIT)) {
          engine->socket_flags |= MSG_DONTWAIT;
          addedDontWait_ = true;
        }
        blockingSocket_ = sk;
        socketRecvTimeout_ = 0;
      } else {
        const timeval none{};
        setsockopt(sk, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
      }
      engine->peerlen = 0;
      engine->imode &= ~SOAP_ENC_SSL;
      engine->omode &= ~SOAP_ENC_SSL;
      return sk;
    }
    const int err = errno;
    ::close(sk);
    // A blocking connect whose bound was spent ends as in progress.
    const bool timedOut = err == EINPROGRESS || err == EAGAIN;
    if (at->ai_next) continue;
    return ConnectFailed(engine, err, timedOut, "connect failed in tcp_connect()");
  }
}

int KvProxyBase::SendNow(struct soap *engine, const char *data, size_t size) {
  auto *proxy = static_cast<KvProxyBase *>(engine);
  if (soap_valid_socket(engine->socket) && !engine->ssl && !engine->os && !(engine->omode & SOAP_IO_UDP)) {
    while (size > 0) {
      ssize_t sent = ::send(engine->socket, data, size, engine->socket_flags | MSG_DONTWAIT | MSG_NOSIGNAL);
      if (sent <= 0) break;
      data += sent;
      size -= static_cast<size_t>(sent);
    }
    if (size == 0) return SOAP_OK;
  }
  // Each wait to send ends by the send time-out or the call's deadline,
  // whichever comes first.
  CallDeadline &deadline = proxy->frame_.Deadline();
  const int sendTimeout = engine->send_timeout;
  bool passed = false;
  engine->send_timeout = deadline.Bound(sendTimeout, passed);
  engine->errnum = 0;
  const int result = passed ? SOAP_EOF : proxy->send_(engine, data, size);
  engine->send_timeout = sendTimeout;
  // The runtime's send ends a wait that timed out as the end of the input,
  // without an error number.
  if (result == SOAP_EOF && engine->errnum == 0) {
    if (deadline.Set() && (passed || deadline.Left() <= 0))
      deadline.Ended(CallDeadline::Wait::kSend);
    else if (sendTimeout != 0)
      proxy->sendTimedOut_ = true;
  }
  return result;
}

size_t KvProxyBase::RecvNow(struct soap *engine, char *data, size_t size) {
  auto *proxy = static_cast<KvProxyBase *>(engine);
  const int timeout = engine->recv_timeout;
  if (timeout == 0 || !soap_valid_socket(engine->socket) || engine->socket != proxy->blockingSocket_ ||
      soap_valid_socket(engine->recvsk) || engine->ssl || engine->is || (engine->omode & SOAP_IO_UDP))
    return proxy->recv_(engine, data, size);
  if (timeout != proxy->socketRecvTimeout_) {
    const timeval bound = TimeoutValue(timeout);
    if (setsockopt(engine->socket, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound) != 0)
      return proxy->recv_(engine, data, size);
    proxy->socketRecvTimeout_ = timeout;
  }
  engine->errnum = 0;
  for (;;) {
    const ssize_t n = ::recv(engine->socket, data, size, engine->socket_flags & ~MSG_DONTWAIT);
    if (n >= 0) return static_cast<size_t>(n);
    const int err = errno;
    if (err == EINTR) continue;
    if (err == EAGAIN || err == EWOULDBLOCK) break;
    engine->errnum = err;
    return 0;
  }
  // The bound was spent: the runtime's receive reports it, with no wait of
  // its own.
  engine->recv_timeout = -1;
  const size_t n = proxy->recv_(engine, data, size);
  engine->recv_timeout = timeout;
  return n;
}

// The runtime lets go of the engine's fault at the start of a receive:
// the record is set again before anything of the reply is read.
int KvProxyBase::SetFaultRecord(struct soap *engine) {
  auto *proxy = static_cast<KvProxyBase *>(engine);
  proxy->faultRecord_.SetOn(engine);
  return SOAP_OK;
}

int KvProxyBase::CloseNow(struct soap *engine, SOAP_SOCKET socket) {
  auto *proxy = static_cast<KvProxyBase *>(engine);
  if (socket == proxy->blockingSocket_) proxy->blockingSocket_ = SOAP_INVALID_SOCKET;
  return proxy->close_(engine, socket);
}

HttpFrame &FrameOf(struct soap *engine) { return static_cast<KvProxyBase *>(engine)->frame_; }

int KvProxyBase::SetCookieHook(struct soap *engine, const char *key, const char *value) {
  auto *proxy = static_cast<KvProxyBase *>(engine);
  if (!key || !value) return proxy->parseHeader_(engine, key, value);
  // The runtime's cookie store does not check its allocations: none of
  // these reaches it.
  if (soap_tag_cmp(key, "Cookie") == 0 || soap_tag_cmp(key, "Cookie2") == 0 || soap_tag_cmp(key, "Set-Cookie2") == 0)
    return SOAP_OK;
  if (soap_tag_cmp(key, "Set-Cookie") != 0) return proxy->parseHeader_(engine, key, value);
  std::string_view raw;
  SetCookie cookie;
  // The list is kept as it was until the reply is taken.
  if (!proxy->cookiesCopied_ && !proxy->cookiesOutOfMemory_) {
    if (CopyEngineCookies(engine, proxy->cookiesBefore_))
      proxy->cookiesCopied_ = true;
    else
      proxy->cookiesOutOfMemory_ = true;
  }
  if (!proxy->cookiesOutOfMemory_ && proxy->cookieFields_.Match(value, raw) && ParseSetCookie(raw, cookie) &&
      (!proxy->setCookies_.Take(raw) || !KeepEngineCookie(engine, cookie)))
    proxy->cookiesOutOfMemory_ = true;
  if (proxy->cookieFields_.OutOfMemory()) proxy->cookiesOutOfMemory_ = true;
  return proxy->cookiesOutOfMemory_ ? (engine->error = SOAP_EOM) : SOAP_OK;
}

void KvProxyBase::soap_noheader() { header = nullptr; }

const SOAP_ENV__Fault *KvProxyBase::soap_fault() { return fault; }

const char *KvProxyBase::soap_fault_string() { return ::soap_fault_string(this); }

const char *KvProxyBase::soap_fault_detail() { return ::soap_fault_detail(this); }

int KvProxyBase::soap_close_socket() { return soap_closesock(this); }

void KvProxyBase::soap_print_fault(FILE *fd) { ::soap_print_fault(this, fd); }

void KvProxyBase::soap_stream_fault(std::ostream &os) { ::soap_stream_fault(this, os); }

char *KvProxyBase::soap_sprint_fault(char *buf, size_t len) {
  return ::soap_sprint_fault(this, buf, len);
}

int KvProxyBase::FailPastDeadline(CallDeadline::Wait wait) {
  frame_.Deadline().Start(transfer_timeout, callStart_);
  frame_.Deadline().Ended(wait);
  return frame_.ReportDeadline(this);
}

int KvProxyBase::RequestFailed() {
  if (frame_.DeadlineReached()) return frame_.ReportDeadline(this);
  if (sendTimedOut_) return frame_.Deadline().ReportSendTimeout(this, send_timeout);
  return error;
}

int KvProxyBase::BeginReply() {
  // Replies are plain trees: id and href attributes are not multi-reference
  // links, so an element nobody asked for is skipped, never read by its name.
  imode |= SOAP_XML_TREE;
  textFilter_.Start(TextEncoding::kUtf8);
  outOfStep_ = false;
  charset_ = ContentCharset();
  parts_.Start(MaxRecordData());
  chunks_.Reset();
  StartValues(this);
  const int begun = soap_begin_recv(this);
  // The runtime lets go of the fault record at its start and can end for
  // want of memory before it asks for the record again (SetFaultRecord):
  // the call's error is written into the record all the same.
  if (!fault) faultRecord_.SetOn(this);
  if (begun) return error;
  // The runtime goes on without its copy of the namespace table when it
  // has no memory for it, and would then take no element for its own.
  if (namespaces && !local_namespaces) return error = SOAP_EOM;
  if (StartTextFilter()) return error;
  // The runtime would take another document for a body without envelope.
  const int peeked = soap_peek_element(this);
  if (peeked || soap_match_tag(this, tag, "SOAP-ENV:Envelope")) {
    // A successful status whose compressed body cannot be inflated says so.
    const bool broken = error && status >= 200 && status < 300 && frame_.CompressionBroken(this);
    if (frame_.Short() || error == SOAP_EOM || broken) return error;
    // A body that ended inside the root's start tag, or inside markup
    // before it, was cut as one that ends after the tag is.
    if (peeked == SOAP_EOF && textFilter_.EndsInside() && !textFilter_.Refusal()) return error = SOAP_EOF;
    return NotAnEnvelope(this, frame_, !textFilter_.RootBegun(), statusText_);
  }
  return soap_envelope_begin_in(this) || soap_recv_header(this) || soap_body_begin_in(this);
}

// From here on every byte the runtime receives passes the filter; the part
// of the body already in the buffer is filtered now.
int KvProxyBase::StartTextFilter() {
  // The runtime reads on after a MIME part before the root was refused. An
  // envelope in DIME chunks is refused at its head.
  if (!parts_.MimeData(this, false)) return error = parts_.Error();
  if ((mode & SOAP_ENC_DIME) && !parts_.DimeEnvelope((dime.flags & SOAP_DIME_CF) != 0)) return error = parts_.Error();
  // The text's encoding: a declaration that names one (the filter heeds
  // it), else a byte-order mark, else the charset of the Content-Type that
  // labels the text, else UTF-8. That Content-Type is a MIME package's root
  // part's (the package's own has no charset); a DIME envelope has none. A
  // label refused costs no reading of the body.
  const char *contentType = nullptr;
  const char *subject = "The reply's Content-Type";
  if (mode & SOAP_ENC_MIME) {
    contentType = mime.last ? mime.last->type : nullptr;
    subject = "The Content-Type of the reply's root part";
  } else if (!(mode & SOAP_ENC_DIME)) {
    contentType = http_content;
  }
  if (!charset_.Read(contentType, subject)) return error = SOAP_SYNTAX_ERROR;
  if (!room_.Start(this, MaxRecordData())) return error;
  // A byte-order mark overrides the label (the filter sees it).
  textFilter_.Start((mode & SOAP_ENC_LATIN) ? TextEncoding::kLatin1 : charset_.Encoding());
  mode &= ~SOAP_ENC_LATIN;  // the filter hands on UTF-8
  ffilterrecv = FilterText;
  size_t len = buflen - bufidx;
  if (FilterText(this, buf + bufidx, &len, sizeof(buf) - bufidx) != SOAP_OK) len = 0;
  buflen = bufidx + len;
  return SOAP_OK;
}

uint64_t KvProxyBase::MaxRecordData() const {
  return maxlength > 0 ? static_cast<uint64_t>(maxlength) : recv_maxlength;
}

void *KvProxyBase::OpenMimePart(struct soap *engine, void *, const char *, const char *, const char *,
                                enum soap_mime_encoding) {
  auto *proxy = static_cast<KvProxyBase *>(engine);
  struct soap_multipart *part = engine->mime.last;
  if (!proxy->references_.Take(engine, part)) return nullptr;
  // A part read before (the last one before a broken header that ended the
  // search for the root) is opened again for the bytes after the envelope;
  // without the hook the runtime keeps its data and drops those bytes.
  if (part && part->ptr) return const_cast<char *>(part->ptr);
  if (!proxy->parts_.MimeData(engine, false) || !proxy->parts_.MimePart()) engine->error = proxy->parts_.Error();
  return nullptr;
}

void *KvProxyBase::OpenDimeRecord(struct soap *engine, const char *, const char *, const char *) {
  auto *proxy = static_cast<KvProxyBase *>(engine);
  // A DIME message as a MIME root part: after its records the runtime reads
  // the root's rest, then the parts after it.
  if (!proxy->references_.Take(engine, (engine->mode & SOAP_ENC_MIME) ? engine->mime.last : nullptr)) {
    engine->mode &= ~SOAP_ENC_DIME;
    return nullptr;
  }
  proxy->chunks_.Settle(engine->dime.last);
  if (!proxy->parts_.Record(engine->dime.size)) {
    RefuseDime(engine);
    return nullptr;
  }
  return proxy->chunks_.Open((engine->dime.flags & SOAP_DIME_CF) != 0);
}

int KvProxyBase::WriteDimeChunk(struct soap *engine, void *, const char *data, size_t size) {
  auto *proxy = static_cast<KvProxyBase *>(engine);
  DimeChunks &chunks = proxy->chunks_;
  if (chunks.AtChunkStart() && !chunks.FirstChunk() &&
      !proxy->parts_.Chunk(engine->dime.size, engine->dime.options || engine->dime.id || engine->dime.type))
    return RefuseDime(engine);
  const int result = chunks.Write(engine->dime.size, data, size);
  if (result) engine->mode &= ~SOAP_ENC_DIME;
  return result;
}

void KvProxyBase::CloseDimeRecord(struct soap *engine, void *) {
  static_cast<KvProxyBase *>(engine)->chunks_.Close(engine);
}

// The runtime reads the rest of a record after its streaming hook failed
// and then the next head; without the DIME mode it reads no further head.
int KvProxyBase::RefuseDime(struct soap *engine) {
  engine->mode &= ~SOAP_ENC_DIME;
  return engine->error = static_cast<KvProxyBase *>(engine)->parts_.Error();
}

int KvProxyBase::ResolveReferences(struct soap *engine) {
  auto *proxy = static_cast<KvProxyBase *>(engine);
  proxy->chunks_.Settle(engine->dime.list);
  if (!proxy->parts_.MimeData(engine, true)) return proxy->parts_.Error();
  return proxy->references_.Resolve(engine);
}

int KvProxyBase::FilterText(struct soap *engine, char *buf, size_t *len, size_t maxlen) {
  auto *proxy = static_cast<KvProxyBase *>(engine);
  // The runtime has parsed what the filter gave before.
  if (!proxy->room_.Check(engine)) return SOAP_LENGTH;
  if (engine->error == SOAP_EOM) proxy->textFilter_.StopValues();
  const int result = proxy->textFilter_.Filter(buf, len, maxlen);
  // The runtime receives next: after a gzip member, the next one.
  if (result == SOAP_OK && *len == 0 && proxy->frame_.MemberEnded()) proxy->frame_.NextMember(engine);
  return result;
}

namespace {

// What the engine's buffer holds unread, and a character the runtime put
// back: the reader stands that far before the end of the check's output.
uint64_t Unread(const struct soap *engine) {
  return static_cast<uint64_t>(engine->buflen - engine->bufidx) + (engine->ahead ? 1 : 0);
}

}  // namespace

ReplyTextFilter *KvProxyBase::CheckOf(struct soap *engine) {
  if (engine->ffilterrecv != &FilterText) return nullptr;
  ReplyTextFilter &check = static_cast<KvProxyBase *>(engine)->textFilter_;
  if (engine->error == SOAP_EOM) check.StopValues();  // the runtime found no memory
  return &check;
}

int KvProxyBase::StartTagRead(struct soap *engine, const char *) {
  if (ReplyTextFilter *check = CheckOf(engine)) {
    if (static_cast<KvProxyBase *>(engine)->skipping_)
      check->ContentSkipped();
    else
      check->ElementBegun(Unread(engine), engine->body != 0);
  }
  return SOAP_OK;
}

// Each reads content that is no value: what the runtime reads there is
// not held to the values' rule.
int SkipContent(struct soap *engine) {
  ReplyTextFilter *check = KvProxyBase::CheckOf(engine);
  if (!check) return soap_ignore(engine);
  check->ContentSkipped();
  auto *proxy = static_cast<KvProxyBase *>(engine);
  proxy->skipping_ = true;
  const int result = soap_ignore(engine);
  proxy->skipping_ = false;
  return result;
}

char **ReadLiteral(struct soap *engine, const char *tag, char **text) {
  ReplyTextFilter *check = KvProxyBase::CheckOf(engine);
  if (!check) return soap_inliteral(engine, tag, text);
  check->ContentSkipped();
  auto *proxy = static_cast<KvProxyBase *>(engine);
  proxy->skipping_ = true;
  char **result = soap_inliteral(engine, tag, text);
  proxy->skipping_ = false;
  return result;
}

// The runtime looks for an XOP Include after the data (with MTOM) and reads
// one at most. Its start tag begins a value (StartTagRead): an element
// inside it refuses the reply. Another element than an Include stays
// peeked; the runtime would skip it, and anything after an Include, as
// part of the data: a start tag there refuses the reply too.
namespace {

constexpr char kXopNamespace[] = "http://www.w3.org/2004/08/xop/include";

// Whether the element the engine peeked is one the runtime would take for
// an XOP Include (its local name) without being one (its namespace): the
// runtime matches the local name alone where the prefix is not in its
// table.
bool IncludeOfAnotherNamespace(struct soap *engine) {
  const char *tag = engine->tag;
  const char *colon = std::strchr(tag, ':');
  if (std::strcmp(colon ? colon + 1 : tag, "Include") != 0) return false;
  const struct soap_nlist *bound = soap_lookup_ns(engine, tag, colon ? static_cast<size_t>(colon - tag) : 0);
  if (!bound) return true;
  const char *uri = bound->index >= 0 && engine->local_namespaces ? engine->local_namespaces[bound->index].ns : bound->ns;
  return !uri || std::strcmp(uri, kXopNamespace) != 0;
}

}  // namespace

int ForwardXop(struct soap *engine, unsigned char **data, int *size, char **id, char **type, char **options) {
  ReplyTextFilter *check = KvProxyBase::CheckOf(engine);
  if (!check) return soap_xop_forward(engine, data, size, id, type, options);
  // Only an Include of its own namespace stands for the data.
  if (!check->ValuesStopped()) {
    const int peeked = soap_peek_element(engine);
    if (engine->error == SOAP_EOM) check->StopValues();
    if (peeked == SOAP_OK && !check->ValuesStopped() && IncludeOfAnotherNamespace(engine)) {
      check->RefuseValue();
      return engine->error = SOAP_SYNTAX_ERROR;
    }
  }
  const int result = soap_xop_forward(engine, data, size, id, type, options);
  if (engine->error == SOAP_EOM) check->StopValues();
  if (result != SOAP_OK || check->ValuesStopped()) return result;
  // (An element read whole: the runtime's error is none or that it is not
  // an Include.)
  const int before = engine->error;
  if (before != SOAP_OK && before != SOAP_TAG_MISMATCH && before != SOAP_NO_TAG) return result;
  bool element = engine->peeked && *engine->tag;
  if (!engine->peeked) {
    const int peeked = soap_peek_element(engine);
    if (peeked != SOAP_OK && peeked != SOAP_NO_TAG) return peeked;
    if (engine->error == SOAP_EOM) check->StopValues();
    element = peeked == SOAP_OK && !check->ValuesStopped();
    if (!element) engine->error = before;
  }
  if (!element) return result;
  check->RefuseValue();
  return engine->error = SOAP_SYNTAX_ERROR;
}

// The local names are compared, as the runtime matches a start tag's; an
// end tag read while skipping an element (no name expected) ends what the
// runtime skipped.
int KvProxyBase::EndTagRead(struct soap *engine, const char *name, const char *expected) {
  if (ReplyTextFilter *check = CheckOf(engine); check && !check->ElementEnded(Unread(engine)))
    return SOAP_SYNTAX_ERROR;
  // The same qualified name (nearly every end tag) has the same local name.
  if (!expected || std::strcmp(name, expected) == 0) return SOAP_OK;
  const char *local = std::strchr(expected, ':');
  local = local ? local + 1 : expected;
  if (!*local) return SOAP_OK;  // any element of a namespace
  const char *read = std::strchr(name, ':');
  if (std::strcmp(read ? read + 1 : name, local) == 0) return SOAP_OK;
  static_cast<KvProxyBase *>(engine)->outOfStep_ = true;
  return SOAP_SYNTAX_ERROR;
}

// A call that found no memory says so, whatever text a step before it
// left (an HTTP status, a compressed body cut short).
int KvProxyBase::ReplyDone(int result) {
  EndValues(this);
  result = ReplyVerdict(result);
  if (result == SOAP_EOM) soap_set_receiver_error(this, "Out of memory", nullptr, SOAP_EOM);
  // Bytes of a reply not read to its frame's end may still come: a kept
  // connection would hand them to the next call as its reply.
  if (soap_valid_socket(socket) && !frame_.ReadWhole()) {
    const int kept = error;
    soap_force_closesock(this);
    error = kept;
  }
  SettleCookies(result);
  return result;
}

// A reply sets cookies when the call takes it: a result, a SOAP fault or
// an HTTP status. One refused anywhere (its head, its framing, its text),
// cut short, past the deadline or without memory to read sets none, so
// that what it leaves never depends on where the bytes came apart.
void KvProxyBase::SettleCookies(int result) {
  const bool taken = result == SOAP_OK || result == SOAP_CLI_FAULT || result == SOAP_SVR_FAULT ||
                     result == SOAP_FAULT || result == SOAP_MUSTUNDERSTAND || result == SOAP_VERSIONMISMATCH ||
                     result == SOAP_NO_DATA || IsHttpStatus(result);
  if (!taken) {
    setCookies_.Clear();
    if (cookiesCopied_) {
      RestoreEngineCookies(this, cookiesBefore_);
      cookiesBefore_ = nullptr;
      cookiesCopied_ = false;
    }
  }
  ForgetCookiesBefore();
}

void KvProxyBase::ForgetCookiesBefore() {
  FreeEngineCookies(cookiesBefore_);
  cookiesBefore_ = nullptr;
  cookiesCopied_ = false;
}

// A refused text is the reply's error, whatever the parser made of the
// input that stopped there.
int KvProxyBase::ReplyVerdict(int result) {
  ffilterrecv = nullptr;
  // A value that passed the bound in the reply's last bytes, which no
  // receive checked: the reply's error, and the cause of a reading out of
  // step after it.
  bool overLimit = false;
  if (result == SOAP_OK || outOfStep_) {
    const bool tooLong = !room_.Check(this);
    overLimit = (tooLong || outOfStep_) && OverLimit();
    if (overLimit) result = error;
  }
  room_.Stop();
  references_.GiveBack(this);
  chunks_.Reset();
  // The check, the inflation or the cookies had no memory, or the runtime
  // found none and read on (its error lost, its values no longer held to
  // their rule): the call fails as any without memory does, whatever the
  // reading made of it.
  if (textFilter_.OutOfMemory() || textFilter_.ValuesStopped() || frame_.OutOfMemory() || cookiesOutOfMemory_ ||
      cookieFields_.OutOfMemory()) {
    parts_.Stop();
    return soap_set_receiver_error(this, "Out of memory", nullptr, SOAP_EOM);
  }
  // A root other than an envelope is no reply to check: the call fails with
  // the HTTP status (an error page). So does text that is no XML, but for a
  // status of success, where the text is the fault.
  // Compressed bytes that cannot be inflated whole are the cause of
  // whatever the check made of what came out of them.
  frame_.SeeCutBetweenMembers(result);
  if (result != SOAP_OK && status >= 200 && status < 300 && !frame_.DeadlineReached() && frame_.CompressionBroken(this) &&
      !frame_.BodyEmpty(this)) {
    parts_.Stop();
    frame_.ReportCompression(this);
    NameFaultSide(this);
    return error;
  }
  const char *why = textFilter_.NoEnvelope() ? nullptr : textFilter_.Refusal();
  if (!why && textFilter_.NotXml() && result == status && status >= 200 && status < 300) why = textFilter_.NotXml();
  if (!why) why = charset_.Refusal();
  if (!why) why = parts_.Refusal();
  if (!why && outOfStep_ && !overLimit) why = kReadInPart;
  parts_.Stop();
  if (why) {
    replyRefusal_ = why;
    soap_set_receiver_error(this, "Broken reply", why, SOAP_SYNTAX_ERROR);
    NameFaultSide(this);
    return error;
  }
  if (result == SOAP_OCCURS) return ServerFault(this, kTooManyEntries, SOAP_OCCURS);
  if (result != SOAP_OK) GiveReason(this);
  return result;
}

// Ends a reply that failed to read; a body cut short of its frame is a
// broken reply whatever the parser made of it.
int KvProxyBase::Abandon() {
  if (frame_.HeadRefused())
    frame_.ReportHead(this);
  else if (frame_.LengthRefused())
    frame_.ReportLengthRefused(this);
  else if (frame_.HeadOnly())
    frame_.ReportHeadOnly(this);
  else if (frame_.InflateRefused())
    frame_.ReportInflate(this);
  else if (frame_.Short())
    frame_.ReportShort(this);
  else if (frame_.DeadlineReached())
    frame_.ReportDeadline(this);
  else if (chunks_.Cut())
    ServerFault(this, "The reply ended inside a DIME record", SOAP_EOF);
  else if (!OverLimit()) {
    if (!IsHttpStatus(error) && frame_.CompressionBroken(this) && !frame_.BodyEmpty(this)) {
      frame_.ReportCompression(this);
    } else {
      // The runtime's own error for a chunked record it would not read.
      if (chunks_.Error()) error = chunks_.Error();
      StatusFault(this, frame_);
    }
  }
  NameFaultSide(this);
  return soap_closesock(this);
}

// The runtime ends a reply over recv_maxlength as if the input had ended,
// and one over maxlength with SOAP_LENGTH; both say which limit it was.
bool KvProxyBase::OverLimit() {
  // The runtime loses its error for base64 data past the bound (with MTOM
  // on) and reads on out of step.
  const bool textTooLong = outOfStep_ && maxlength > 0 && textFilter_.LongestText() > static_cast<uint64_t>(maxlength);
  const bool valueTooLong = parts_.ValueTooLong() || room_.TooLong() || BinaryPastBound(this) || textTooLong;
  if ((recv_maxlength && count > recv_maxlength) || (valueTooLong && maxlength <= 0)) {
    std::snprintf(limitText_, sizeof limitText_, "The reply exceeds the limit of %llu bytes",
                  static_cast<unsigned long long>(recv_maxlength));
  } else if ((error == SOAP_LENGTH && maxlength > 0) || frame_.ValueTooLong() || valueTooLong) {
    std::snprintf(limitText_, sizeof limitText_, "A value of the reply exceeds the limit of %ld bytes", maxlength);
  } else {
    return false;
  }
  ServerFault(this, limitText_, SOAP_LENGTH);
  return true;
}

// Reads the rest of the reply once the response element was tried. Another
// element than the response in the body is a fault or a tag mismatch; an
// empty body is SOAP_NO_TAG.
int KvProxyBase::EndReply() {
  if (error) {
    if (error != SOAP_TAG_MISMATCH || level != 2) return Abandon();
    const int result = ReadFault();
    if (frame_.Short()) return frame_.ReportShort(this);
    if (frame_.DeadlineReached()) return frame_.ReportDeadline(this);
    if (frame_.InflateRefused()) return frame_.ReportInflate(this);
    if (frame_.LengthRefused()) return frame_.ReportLengthRefused(this);
    if (OverLimit()) return error;
    // A compressed fault is read as a response is: broken data is the
    // reply's error, whatever came out of it.
    if (result != SOAP_EOM && frame_.CompressionBroken(this) && !frame_.BodyEmpty(this)) {
      frame_.ReportCompression(this);
      soap_closesock(this);
      return error;
    }
    if (result == SOAP_CLI_FAULT || result == SOAP_SVR_FAULT || result == SOAP_MUSTUNDERSTAND ||
        result == SOAP_VERSIONMISMATCH || result == SOAP_FAULT)
      return result;
    if (result == SOAP_EOM) {
      soap_set_receiver_error(this, "Out of memory", nullptr, SOAP_EOM);
      soap_closesock(this);
      return error = SOAP_EOM;
    }
    // No fault: the runtime stopped at the element; nothing after it is read.
    soap_set_sender_error(this, "Unexpected element in the SOAP body", nullptr, SOAP_TAG_MISMATCH);
    soap_closesock(this);
    return error = SOAP_TAG_MISMATCH;
  }
  // Whether or not the ends read cleanly, closing returns the engine's error.
  if (soap_body_end_in(this) || soap_envelope_end_in(this)) return Abandon();
  // The runtime's end of the envelope is the root's end the text check saw:
  // then the check has seen the whole envelope.
  if (!textFilter_.ReadToRootEnd(buflen - bufidx)) {
    outOfStep_ = true;
    error = SOAP_SYNTAX_ERROR;
    return Abandon();
  }
  if (InflateRest() || soap_end_recv(this)) return Abandon();
  frame_.Finish(this);
  return soap_closesock(this);
}

// Reads the fault in the body as the runtime's soap_recv_fault does, but
// keeps what makes a fault that cannot be read tell its cause: the
// runtime gives the HTTP status in place of its error then (memory that
// ran out among them), and writes that error into a record it makes anew,
// unchecked. Here the proxy's record comes back, and the error read is
// the result.
int KvProxyBase::ReadFault() {
  error = SOAP_OK;
  if (soap_getfault(this)) {
    faultRecord_.Restore(this);
    return error;
  }
  faultRecord_.Lend(fault);
  const int result = ClassifyFault(SOAP_FAULT);
  error = SOAP_OK;
  if (!soap_body_end_in(this)) soap_envelope_end_in(this);
  // A compressed fault is whole only at its stream's end, and the reply at
  // its frame's.
  const bool broken = (InflateRest() || soap_end_recv(this)) && frame_.CompressionBroken(this);
  if (broken)
    error = SOAP_ZLIB_ERROR;
  else if (frame_.Finish(this) == SOAP_OK)
    error = result;
  return soap_closesock(this);
}

// A compressed body is whole only where zlib ended its stream, with its
// checksum; the runtime stops inflating at the envelope's end. The rest of
// a plain body is inflated here (the parts of a package after the envelope
// are the runtime's to read).
int KvProxyBase::InflateRest() {
  if (!(mode & SOAP_ENC_ZLIB) || !d_stream || (mode & (SOAP_ENC_MIME | SOAP_ENC_DIME))) return SOAP_OK;
  while (soap_recv(this) == SOAP_OK) {
  }
  if (error == SOAP_EOF || error == SOAP_OK) return error = SOAP_OK;
  return error;
}

// A standard fault code gives the fault's class; the code read is mapped
// to our prefix, "SOAP-ENV", whatever prefix it had on the wire. Any other
// code is SOAP_FAULT.
int KvProxyBase::ClassifyFault(int result) {
  if (result != SOAP_FAULT || !fault) return result;
  const char **code = soap_faultcode(this);
  if (!code || !*code) return result;
  struct Mapping {
    const char *code;
    int result;
  };
  static const Mapping kStandardCodes[] = {
      {"SOAP-ENV:Client", SOAP_CLI_FAULT},          {"SOAP-ENV:Sender", SOAP_CLI_FAULT},
      {"SOAP-ENV:Server", SOAP_SVR_FAULT},          {"SOAP-ENV:Receiver", SOAP_SVR_FAULT},
      {"SOAP-ENV:MustUnderstand", SOAP_MUSTUNDERSTAND}, {"SOAP-ENV:VersionMismatch", SOAP_VERSIONMISMATCH},
  };
  for (const Mapping &m : kStandardCodes)
    if (std::strcmp(*code, m.code) == 0) return error = m.result;
  return result;
}

}  // namespace kv::wire
