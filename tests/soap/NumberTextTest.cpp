// Numbers are read as the runtime reads them: the same value (a double to
// the bit), the same failure, for plain numbers and for every other text.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "soapH.h"

namespace kv::test {
namespace {

// What one read left behind: whether the reader returned a pointer, the engine's error code after
// it, and the raw bytes of the value. Comparing bytes rather than values keeps cases like "NaN"
// comparable, since a NaN never equals itself as a double, and tells "-0" (sign bit set) from "0".
struct Outcome {
  bool read;
  int error;
  unsigned long long bits;
};

// Reads "<x>TEXT</x>" with `in` into a T.
template <class T = double, class In>
Outcome ReadX(const std::string &text, In in) {
  // Each read gets its own engine, so nothing one reader leaves in the engine can change what the
  // other reader sees.
  struct soap engine;
  soap_init(&engine);
  // The text sits inside an element named x, the tag both readers are asked for.
  std::istringstream xml("<x>" + text + "</x>");
  engine.is = &xml;
  Outcome outcome{false, 0, 0};
  // If the receive cannot start, the outcome stays {false, 0, 0} for both readers, and the two are
  // still compared equal.
  if (soap_begin_recv(&engine) == SOAP_OK) {
    // A known start value of -1 means bytes a reader never wrote are the same on both sides.
    T value = -1;
    outcome.read = in(&engine, &value) != nullptr;
    outcome.error = engine.error;
    // For an int only sizeof(int) bytes are copied; the rest of bits keeps the 0 it was given at
    // 446, so the comparison still covers exactly the int.
    std::memcpy(&outcome.bits, &value, sizeof value);
  }
  // soap_end releases what the read allocated, and only then does soap_done close the engine
  // itself.
  soap_end(&engine);
  soap_done(&engine);
  return outcome;
}

TEST(NumberText, DoublesReadAsTheRuntimeReadsThem) {
  const char *kTexts[] = {"0",       "-0",        "1",        "0.1",       "3.141592653589793", "1e3",   "1E-3",
                          "1e+5",    "-2.5e-7",   "1.",       ".5",        "-.5",                "007",   "1e308",
                          "1.7976931348623157e308", "1e309",  "4.9e-324",  "2e-324",             "1e-400",
                          "2.2250738585072011e-308", "9007199254740993", "0.30000000000000004",
                          "123456789012345678901234567890", "+1", " 1.5", "1.5 ", "1,5", "1e", "e5", "--1", "1-",
                          "INF",     "-INF",      "NaN",      "inf",       "infinity",          "0x1p3", "abc", "",
                          " "};
  for (const char *text : kTexts) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    const Outcome ours = ReadX(text, [](struct soap *e, double *v) { return soap_in_xsd__double(e, "x", v, ""); });
    // The runtime's reader, with an element without text read as 0.
    const Outcome runtime = ReadX(text, [](struct soap *e, double *v) -> double * {
      double *got = soap_indouble(e, "x", v, "", SOAP_TYPE_xsd__double);
      // Only an empty-element failure is turned into 0; any other failure or a successful read is
      // passed on as the runtime gave it.
      if (got || e->error != SOAP_EMPTY) return got;
      e->error = SOAP_OK;
      *v = 0.0;
      return v;
    });
    EXPECT_EQ(ours.read, runtime.read);
    EXPECT_EQ(ours.error, runtime.error);
    // Bytes are compared only when both sides read a value, because a failed read may leave the
    // value undefined.
    if (ours.read && runtime.read) EXPECT_EQ(ours.bits, runtime.bits);
  }
}

// The runtime's reader `read`, with an element without text read as 0.
template <class T, class Read>
T *RuntimeReading(struct soap *engine, T *value, Read read) {
  // The same empty-element rule as the double reader at 470, written once for any number type so
  // the int and LONG64 checks share it.
  T *got = read(engine, value);
  if (got || engine->error != SOAP_EMPTY) return got;
  engine->error = SOAP_OK;
  *value = 0;
  return value;
}

TEST(NumberText, IntegersReadAsTheRuntimeReadsThem) {
  // The texts straddle each type's limits: 2147483647 is the largest int and 2147483648 is one
  // past it; the same holds for the 64-bit pair 9223372036854775807 and 9223372036854775808.
  const char *kTexts[] = {"0", "-0", "1", "-1", "007", "2147483647", "2147483648", "-2147483648", "-2147483649",
                          "9223372036854775807", "9223372036854775808", "-9223372036854775808",
                          "-9223372036854775809", "99999999999999999999", "+1", " 1", "1 ", "1.0", "1e3", "0x10",
                          "", " ", "abc", "-", "--1", "1-", "1 2"};
  for (const char *text : kTexts) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    const Outcome ours = ReadX<int>(text, [](struct soap *e, int *v) { return soap_in_xsd__int(e, "x", v, ""); });
    const Outcome runtime = ReadX<int>(text, [](struct soap *e, int *v) {
      return RuntimeReading(e, v, [](struct soap *e, int *v) { return soap_inint(e, "x", v, "", SOAP_TYPE_xsd__int); });
    });
    EXPECT_EQ(ours.read, runtime.read);
    EXPECT_EQ(ours.error, runtime.error);
    if (ours.read && runtime.read) EXPECT_EQ(ours.bits, runtime.bits);
    // Each text is also read as a 64-bit integer, where the 32-bit overflow cases become valid
    // values.
    const Outcome oursLong =
        ReadX<LONG64>(text, [](struct soap *e, LONG64 *v) { return soap_in_xsd__long(e, "x", v, ""); });
    const Outcome runtimeLong = ReadX<LONG64>(text, [](struct soap *e, LONG64 *v) {
      return RuntimeReading(
          e, v, [](struct soap *e, LONG64 *v) { return soap_inLONG64(e, "x", v, "", SOAP_TYPE_xsd__long); });
    });
    EXPECT_EQ(oursLong.read, runtimeLong.read);
    EXPECT_EQ(oursLong.error, runtimeLong.error);
    if (oursLong.read && runtimeLong.read) EXPECT_EQ(oursLong.bits, runtimeLong.bits);
  }
}

}  // namespace
}  // namespace kv::test
