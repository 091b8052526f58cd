// DIME replies read the same however the connection cuts them: with every
// read of at most 1 to 64 bytes each reply gives the result it gives when
// read whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AttachmentPackage.h"
#include "MemoryReply.h"
#include "Proxies.h"

namespace kv::test {
namespace {

using PictureResponse = DEVICE__getListDevicePicFileResponse;

// The three fields a read yields. Equality compares all three, so the check compares a read done
// in small pieces with the whole read in one EXPECT_EQ, rc, fault detail and every picture at
// once.
struct Reading {
  int rc = -1;
  std::string fault;
  std::vector<std::string> pictures;
  bool operator==(const Reading &other) const {
    return rc == other.rc && fault == other.fault && pictures == other.pictures;
  }
};

// Lets gtest print a Reading when a comparison fails: the code, the fault detail in brackets, then
// each picture in braces, with "-" standing for a record without data.
std::ostream &operator<<(std::ostream &os, const Reading &r) {
  os << "rc " << r.rc << " [" << r.fault << "]";
  for (const std::string &p : r.pictures) os << " {" << p << "}";
  return os;
}

// Serves `reply` from memory with receives of at most `readSize` bytes. The test passes 0 for its
// whole-reply reference.
Reading Read(const std::string &reply, size_t readSize) {
  Reading out;
  MemoryReply memory(reply.data(), reply.size(), readSize);
  out.rc = memory.Call(&VXBeingExtractedDeviceWebServiceSoapBindingProxy::getListDevicePicFile,
                       [](VXBeingExtractedDeviceWebServiceSoapBindingProxy &) {},
                       [&](VXBeingExtractedDeviceWebServiceSoapBindingProxy &proxy, PictureResponse &response, int) {
                         // The fault's detail is kept, not its string.
                         if (const char *text = proxy.soap_fault_detail()) out.fault = text;
                         for (const DEVICE__devicePicFile *record : response.return_) {
                           // A null record and a record without picture data each push "-". The
                           // vector keeps one entry per record in order, so a lost or extra record
                           // changes the comparison.
                           const xsd__base64Binary *p = record ? record->picFile : nullptr;
                           out.pictures.push_back(p && p->__ptr ? std::string(reinterpret_cast<const char *>(p->__ptr),
                                                                              static_cast<size_t>(p->__size))
                                                                : "-");
                         }
                       });
  return out;
}

// A getListDevicePicFile reply with one picture in the DIME record "p",
// whole or in chunks of 5 and 3 bytes; `blanks` in the body set the
// envelope's length modulo 4.
std::string PictureReply(size_t blanks, bool chunked) {
  // One record whose picFile element names the DIME record "p". The blanks before it lengthen the
  // envelope by 0 to 3 bytes.
  const std::string body = PicturesBody(1, [&](size_t) {
    return std::string(blanks, ' ') + BlockElement(Packaging::kDime, "picFile", "p");
  });
  // The chunked form hands "p" to DimeChunkedReply with chunk sizes 5 and 3. The plain form
  // attaches Picture(7) to "p" in one record.
  if (chunked) return DimeChunkedReply(body, "p", {5, 3});
  return PackagedReply(Packaging::kDime, body, {{"p", Picture(7)}});
}

TEST(DimeReadSizes, EveryReadSizeGivesWhatTheWholeReplyGives) {
  // The envelope's length with no blanks. Blanks 0 to 3 then reach all four residues modulo 4:
  // with bare = 401 they give 1, 2, 3 and 0.
  const size_t bare = package_detail::Envelope(PicturesBody(1, [](size_t) {
                        return BlockElement(Packaging::kDime, "picFile", "p");
                      })).size();
  for (bool chunked : {false, true}) {
    for (size_t blanks = 0; blanks < 4; ++blanks) {
      SCOPED_TRACE(std::string(chunked ? "a chunked" : "a plain") + " attachment, an envelope of " +
                   std::to_string((bare + blanks) % 4) + " mod 4 bytes");
      const std::string reply = PictureReply(blanks, chunked);
      // The reference reading, which must itself succeed with exactly one picture before the cut
      // reads are compared with it.
      const Reading whole = Read(reply, 0);
      EXPECT_EQ(whole.rc, SOAP_OK) << whole;
      EXPECT_EQ(whole.pictures.size(), 1u);
      // Every read size from 1 to 64 bytes is tried on each of the 8 replies (plain or chunked, 4
      // blank counts).
      for (size_t readSize = 1; readSize <= 64; ++readSize) {
        SCOPED_TRACE(readSize);
        EXPECT_EQ(Read(reply, readSize), whole);
      }
    }
  }
}

}  // namespace
}  // namespace kv::test
