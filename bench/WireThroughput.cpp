// Writes and reads back, in memory, a findHoleResults response of 10,000
// fully filled hole results; prints MB/s and microseconds per record.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Namespaces.h"
#include "TypeNames.h"
#include "Proxies.h"
#include "BenchArgs.h"
#include "HoleResultFixture.h"
#include "WireIo.h"

namespace {

using kv::bench::Fill;
using kv::bench::HoleData;

// Converts a steady_clock tick count to fractional seconds, so sub-second timings survive the
// min() and divisions below.
double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

const char kUsage[] = "usage: kv_bench_wire [RECORDS [ROUNDS]]   (RECORDS 1..100000, default 10000; ROUNDS 1..1000)\n";

}  // namespace

int main(int argc, char **argv) {
  if (argc > 3) kv::bench::UsageError("", kUsage);
  const int records = argc > 1 ? kv::bench::NumberArg(argv[1], "RECORDS", 1, 100000, kUsage) : 10000;
  const int rounds = argc > 2 ? kv::bench::NumberArg(argv[2], "ROUNDS", 1, 1000, kUsage) : 5;
  // Sized once before the loop so the vector never reallocates; response only stores raw pointers
  // to each element's hole.
  std::vector<HoleData> data(records);
  HOLERESULT__findHoleResultsResponse response;
  response.soap_default(nullptr);
  for (int i = 0; i < records; ++i) {
    Fill(data[i], i);
    response.return_.push_back(&data[i].hole);
  }
  // 1e9 seconds stands in for "no round yet", so the first round's times always win the min().
  double bestWrite = 1e9, bestRead = 1e9;
  size_t bytes = 0;
  for (int round = 0; round < rounds; ++round) {
    // A fresh engine per round, so each round's read-back objects are freed at its end and do not
    // build up.
    struct soap engine;
    soap_init(&engine);
    kv::wire::UseWireTypeNames(&engine);
    soap_set_namespaces(&engine, kv::wire::NamespacesOf("HOLERESULT"));
    engine.imode |= SOAP_C_UTFSTRING;
    engine.omode |= SOAP_C_UTFSTRING;
    auto t0 = std::chrono::steady_clock::now();
    std::string xml = kv::test::WriteElement(&engine, response, "HOLERESULT:findHoleResultsResponse");
    auto t1 = std::chrono::steady_clock::now();
    HOLERESULT__findHoleResultsResponse back;
    auto *read = kv::test::ReadElement(&engine, xml, "HOLERESULT:findHoleResultsResponse", &back);
    auto t2 = std::chrono::steady_clock::now();
    // Checks the record count and compares only the last record's viewport, by value, against the
    // source.
    if (!read || back.return_.size() != static_cast<size_t>(records) ||
        *back.return_.back()->viewport != *response.return_.back()->viewport) {
      std::fprintf(stderr, "round trip failed (error %d)\n", engine.error);
      return 1;
    }
    // Every round writes the same response, so the last round's size stands for all of them.
    bytes = xml.size();
    bestWrite = std::min(bestWrite, Seconds(t1 - t0));
    bestRead = std::min(bestRead, Seconds(t2 - t1));
    // gSOAP order: delete the read objects, free temporary data, then release the engine itself.
    soap_destroy(&engine);
    soap_end(&engine);
    soap_done(&engine);
  }
  // Decimal megabytes: 25,000,000 bytes written in 0.05 s prints 500.0 MB/s, and over 10,000
  // records 5.00 us/record.
  const double mb = bytes / 1e6;
  std::printf("findHoleResultsResponse, %d hole results, %.2f MB of XML (best of %d)\n", records, mb, rounds);
  std::printf("write: %8.1f MB/s  %6.2f us/record\n", mb / bestWrite, bestWrite * 1e6 / records);
  std::printf("read:  %8.1f MB/s  %6.2f us/record\n", mb / bestRead, bestRead * 1e6 / records);
  return 0;
}
