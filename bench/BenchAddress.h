// The server address on a benchmark's command line, read as the
// web-service host reads it.
#pragma once

#include <string>

#include "BenchArgs.h"
#include "keel/web/HttpUrl.h"
#include "wrench/TextConvert.h"

namespace kv::bench {

/// `text`, a server address HOST[:PORT] as the web-service host takes it,
/// written "host:port"; else a UsageError that says why.
inline std::string AddressArg(const char *text, const char *usage) {
  KEEL::WEB::HttpUrl url;
  std::string why;
  if (!KEEL::WEB::ParseServAddr(WRENCH::AnsiToUnicode(text), url, &why))
    UsageError("HOST:PORT is no server address: '" + std::string(text) + "'" + (why.empty() ? "" : " (" + why + ")"),
               usage);
  return url.Authority();
}

}  // namespace kv::bench
