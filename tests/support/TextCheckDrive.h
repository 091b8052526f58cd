// Drives the reply text check (kv::wire::ReplyTextFilter) as the runtime
// drives its receive filter: the text cut into pieces, each given with room
// for `extra` bytes more than it holds, and the output still owed taken
// before each piece and at the end by calls without input (`extra` + 1
// bytes of room each).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ReplyTextFilter.h"

namespace kv::test {

struct TextCheckRun {
  std::string output;
  std::string refusal;  // empty when the text was taken
  bool rootEnded = false;
  std::string notXml;
};

/// `cuts` ascending, each at most text.size().
inline TextCheckRun Drive(const std::string &text, const std::vector<size_t> &cuts,
                          kv::wire::TextEncoding encoding = kv::wire::TextEncoding::kUtf8, size_t extra = 0) {
  kv::wire::ReplyTextFilter check;
  TextCheckRun run;
  check.Start(encoding);
  std::vector<char> buf;
  const auto refused = [&] {
    run.refusal = check.Refusal() ? check.Refusal() : "(no reason)";
    return run;
  };
  const auto drain = [&] {
    for (;;) {
      buf.assign(extra + 1, '\0');
      size_t len = 0;
      if (check.Filter(buf.data(), &len, buf.size()) != 0) return false;
      if (len == 0) return true;
      run.output.append(buf.data(), len);
    }
  };
  size_t from = 0;
  for (size_t piece = 0; piece <= cuts.size(); ++piece) {
    const size_t to = piece < cuts.size() ? cuts[piece] : text.size();
    if (!drain()) return refused();
    buf.assign(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to));
    buf.resize(to - from + extra);
    size_t len = to - from;
    if (check.Filter(buf.data(), &len, buf.size()) != 0) return refused();
    run.output.append(buf.data(), len);
    from = to;
  }
  if (!drain()) return refused();
  run.rootEnded = check.RootEnded();
  if (check.NotXml()) run.notXml = check.NotXml();
  return run;
}

}  // namespace kv::test
