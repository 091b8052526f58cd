// Writes record fields into request members; every value the request
// points to is a copy kept by the input object's keeper. A text that XML
// cannot carry is written as it is and a null entry of a record list is
// left out; either makes the keeper refuse the request, so that nothing is
// sent cut, replaced or short of a record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "catalogue/convert/BinaryConvert.h"
#include "catalogue/convert/FieldMap.h"
#include "catalogue/convert/ListReserve.h"
#include "catalogue/convert/ValueKeeper.h"
#include "catalogue/convert/WideText.h"
#include "soapH.h"

namespace KEEL::KVWEBSERVICE::detail {

class WireWriter {
 public:
  explicit WireWriter(CValueKeeper &keeper) : keeper_(keeper) {}

  // Texts and numbers are always set, empty texts and zeros included.
  void operator()(std::string *&member, const std::wstring &text) { member = keeper_.Add(Text(text)); }
  void operator()(int *&member, int value) { member = keeper_.Add(value); }
  void operator()(LONG64 *&member, std::int64_t value) { member = keeper_.Add(static_cast<LONG64>(value)); }
  void operator()(bool *&member, bool value) { member = keeper_.Add(value); }
  void operator()(double *&member, double value) { member = keeper_.Add(value); }
  // Required plain members (page numbers, coordinates).
  void operator()(int &member, int value) { member = value; }
  void operator()(double &member, double value) { member = value; }

  void operator()(xsd__base64Binary *&member, const StBinaryData &data) {
    member = keeper_.Add(ToWireBinary(data, keeper_));
  }

  /// An optional part: written only when present.
  template <class Wire, class St>
  void operator()(Wire *&member, const boost::shared_ptr<St> &part) {
    if (part) member = Keep<Wire>(*part);
  }

  /// Appends one wire record per entry, in order; a null entry refuses the
  /// request.
  template <class Wire, class St>
  void operator()(std::vector<Wire *> &list, const std::vector<boost::shared_ptr<St>> &records) {
    for (size_t i = 0; i < records.size(); ++i) {
      if (records[i])
        list.push_back(Keep<Wire>(*records[i]));
      else
        keeper_.Refuse(NullEntryReason(i, records.size()));
    }
  }

  /// Texts of an identifier list live in the request's own list.
  void operator()(std::vector<std::string> &list, const std::vector<std::wstring> &texts) {
    ReserveMore(list, texts.size());
    for (const std::wstring &text : texts) list.push_back(Text(text));
  }

  template <class Wire, class St>
  void Fill(Wire &wire, const St &record) {
    MapFields(*this, wire, record, FieldsOf<St>());
  }

 private:
  std::string Text(const std::wstring &text) {
    const size_t at = FirstUncarried(text);
    if (at != std::wstring::npos) keeper_.Refuse(UncarriedReason(text, at));
    return ToUtf8(text);
  }

  static std::string NullEntryReason(size_t at, size_t count) {
    char reason[96];
    std::snprintf(reason, sizeof reason, "The request was not sent: entry %zu of a list of %zu records is null",
                  at + 1, count);
    return reason;
  }

  template <class Wire, class St>
  Wire *Keep(const St &record) {
    Wire wire;
    Fill(wire, record);
    return keeper_.Add(wire);
  }

  CValueKeeper &keeper_;
};

}  // namespace KEEL::KVWEBSERVICE::detail
