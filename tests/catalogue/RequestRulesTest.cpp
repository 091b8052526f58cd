// Rules every conversion shares: repeated writes add to the request,
// kept values stay put, bad text never throws or loses its neighbours,
// received byte blocks are copied whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConvertTestUtil.h"
#include "catalogue/convert/BinaryConvert.h"
#include "catalogue/convert/WideText.h"

namespace kv::test {
namespace {

using namespace KEEL::KVWEBSERVICE;

// Each kept value must stay at the address the request points to; the request holds pointers into
// the keeper, so the keeper must outlive it.
TEST(RequestRules, SecondWriteAddsToTheRequestAndKeepsTheFirst) {
  ConvertEngine engine("CLASHRESULTRELATED");
  CValueKeeper keeper;
  CLASHRESULTRELATED__removeSignClashResultId request;
  WriteRequest(request, keeper,
               StRemoveSignClashResultId{{L"c1"}, boost::make_shared<StClashResultUnique>(StClashResultUnique{1, 2}),
                                         boost::make_shared<StBasicPage>(StBasicPage{0, 10})});
  // Identifier texts live in the request; the first kept value is belongTo.
  const int *firstKept = boost::any_cast<int>(&keeper.front());
  ASSERT_NE(firstKept, nullptr);
  // The request does not copy belongTo: it points at the int the keeper holds, which ties the
  // request's lifetime to the keeper's.
  EXPECT_EQ(request.clashResultUnique->belongTo, firstKept);
  // A second input with null parts leaves the first parts in place and
  // appends its identifiers.
  WriteRequest(request, keeper, StRemoveSignClashResultId{{L"c2"}, nullptr, nullptr});
  // A thousand more values would move stored entries if the keeper reallocated them; the next two
  // checks show the first value keeps its address and its value 1.
  for (int i = 0; i < 1000; ++i) keeper.Add(i);
  EXPECT_EQ(boost::any_cast<int>(&keeper.front()), firstKept);
  EXPECT_EQ(*firstKept, 1);
  // The output lists c1 then c2 in the order they were written, followed by the belongTo 1 and
  // wsid 2 and the page 0/10 from the first call.
  EXPECT_EQ(engine.Write(request, "removeSignClashResultId"),
            kXmlHead + std::string("<CLASHRESULTRELATED:removeSignClashResultId><clashId>c1</clashId>"
                                   "<clashId>c2</clashId><clashResultUnique><belongTo>1</belongTo><wsid>2</wsid>"
                                   "</clashResultUnique><page><currentPage>0</currentPage><pageSize>10</pageSize>"
                                   "</page></CLASHRESULTRELATED:removeSignClashResultId>"));

  // Record lists append; single members take the latest value.
  ConvertEngine holes("HOLERESULT");
  HOLERESULT__changeHoleResultStates states;
  const auto one = boost::make_shared<StHoleResultState>(StHoleResultState{0, 0, L"h1", 1});
  WriteRequest(states, keeper, std::vector<boost::shared_ptr<StHoleResultState>>{one});
  // Writing the same record again gives a second entry, so records in a list are not merged by
  // identity.
  WriteRequest(states, keeper, std::vector<boost::shared_ptr<StHoleResultState>>{one});
  EXPECT_EQ(states.handleStates.size(), 2u);
  ConvertEngine rules("CLASHRULE");
  CLASHRULE__renameClashRule rename;
  WriteRequest(rename, keeper, StRenameClashRule{L"r1", L"a"});
  // Single members are overwritten: r1/a gives way to r2/b, and only the latter appears in the
  // XML.
  WriteRequest(rename, keeper, StRenameClashRule{L"r2", L"b"});
  EXPECT_EQ(rules.Write(rename, "renameClashRule"),
            kXmlHead + std::string("<CLASHRULE:renameClashRule><ruleId>r2</ruleId><newName>b</newName>"
                                   "</CLASHRULE:renameClashRule>"));
  // No request written above is used after this, since each of them points into the keeper being
  // emptied.
  keeper.Clear();
  EXPECT_TRUE(keeper.empty());
}

// A null entry of a record list is no record to send: the request is
// refused, for the first such entry, whatever its neighbours hold.
TEST(RequestRules, ANullRecordInAListRefusesTheRequest) {
  const auto hole = boost::make_shared<StHoleResult>();
  const auto clash = boost::make_shared<StClashResult>();
  const auto state = boost::make_shared<StHoleResultState>(StHoleResultState{0, 0, L"h1", 1});
  const boost::shared_ptr<StHoleResult> noHole;
  const boost::shared_ptr<StClashResult> noClash;
  const boost::shared_ptr<StHoleResultState> noState;
  const struct {
    const char *name;
    std::function<void(CValueKeeper &)> write;
    const char *refusal;  // null: sent
  } kTests[] = {
      {"all null",
       [&](CValueKeeper &k) {
         HOLERESULT__saveAllHoleResults r;
         // Entries are counted from 1 and only the first null is named: of two nulls the refusal
         // reports entry 1.
         WriteRequest(r, k, StSaveAllHoleResults{List({noHole, noHole}), nullptr, nullptr});
       },
       "entry 1 of a list of 2 records is null"},
      {"one in the middle",
       [&](CValueKeeper &k) {
         CLASHRESULTRELATED__saveAllClashResult r;
         // The null at index 1 of three records is reported as entry 2, even though records on
         // both sides of it are valid.
         WriteRequest(r, k, StSaveAllClashResult{List({clash, noClash, clash}), nullptr, nullptr});
       },
       "entry 2 of a list of 3 records is null"},
      {"a list given whole",
       [&](CValueKeeper &k) {
         HOLERESULT__changeHoleResultStates r;
         WriteRequest(r, k, List({state, noState}));
       },
       "entry 2 of a list of 2 records is null"},
      {"none null",
       [&](CValueKeeper &k) {
         HOLERESULT__saveAllHoleResults r;
         WriteRequest(r, k, StSaveAllHoleResults{List({hole}), nullptr, nullptr});
       },
       nullptr},
      {"an empty list",
       [&](CValueKeeper &k) {
         HOLERESULT__changeHoleResultStates r;
         // An empty list has no null entry, so it is sent like a list of valid records.
         WriteRequest(r, k, std::vector<boost::shared_ptr<StHoleResultState>>());
       },
       nullptr},
  };
  for (const auto &t : kTests) {
    SCOPED_TRACE(t.name);
    // Each case gets a fresh keeper, so a refusal from an earlier case cannot make a later one
    // look refused.
    CValueKeeper keeper;
    t.write(keeper);
    if (!t.refusal) {
      EXPECT_EQ(keeper.Refusal(), nullptr);
      continue;
    }
    ASSERT_NE(keeper.Refusal(), nullptr);
    // The refusal is the fixed prefix followed by the case's message, compared in full.
    EXPECT_EQ(keeper.Refusal(), std::string("The request was not sent: ") + t.refusal);
  }
}

TEST(RequestRules, InvalidTextNeverThrowsNorLosesItsNeighbours) {
  // The text expected in place of each undecodable sequence is U+FFFD.
  const std::wstring kReplacement(1, L'\xFFFD');
  const struct {
    const char *name;
    std::string utf8;
  } kCases[] = {
      {"stray continuation bytes", "ab\x80\xbf中"},
      {"invalid lead bytes", "ab\xff\xfe中"},
      {"truncated sequence", "ab\xe4\xb8"},
      {"overlong encoding", "ab\xc0\xaf中"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    std::string text = c.utf8;
    CLASHRULE__addClashRuleResponse response;
    response.return_ = &text;
    std::wstring wide;
    ASSERT_NO_THROW(ReadResponse(response, wide));
    // Bytes before the bad sequence decode unchanged.
    EXPECT_EQ(wide.compare(0, 2, L"ab"), 0);
    EXPECT_NE(wide.find(kReplacement), std::wstring::npos);
    // The truncated case ends on the bad bytes and has no trailing character to check, hence the
    // guard.
    if (c.utf8.find("中") != std::string::npos) EXPECT_EQ(wide.back(), L'中');

    DEVICE__removeDeviceResponse list;
    list.return_ = {c.utf8, "ok"};
    std::vector<std::wstring> texts;
    ASSERT_NO_THROW(ReadResponse(list, texts));
    // The bad text stays one entry: the list neither drops it nor merges it into the following
    // "ok".
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], L"ok");
  }

  // Wide text that is no Unicode goes out as valid UTF-8 around a
  // replacement character.
  for (wchar_t bad : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)}) {
    SCOPED_TRACE(static_cast<unsigned>(bad));
    std::wstring input = L"ab";
    // 0xD800 is a lone surrogate and 0x110000 is above the Unicode range; neither can be encoded
    // as UTF-8.
    input += bad;
    input += L"中";
    CValueKeeper keeper;
    CLASHRULE__removeClashRule request;
    ASSERT_NO_THROW(WriteRequest(request, keeper, input));
    ASSERT_NE(request.ruleId, nullptr);
    // The three bytes between ab and 中 are the UTF-8 form of U+FFFD.
    EXPECT_EQ(*request.ruleId, "ab\xef\xbf\xbd中");
  }
}

TEST(RequestRules, ReceivedBytesAreCopiedWhole) {
  // The zero bytes and 0xff check that copying goes by the size, not up to a terminator.
  unsigned char bytes[] = {0, 'a', 0, 0xff};
  const struct {
    const char *name;
    unsigned char *ptr;
    int size;
    std::string expected;
  } kCases[] = {
      {"embedded zero bytes", bytes, 4, std::string("\0a\0\xff", 4)},
      {"empty", bytes, 0, ""},
      {"negative size", bytes, -3, ""},
      {"no data", nullptr, 4, ""},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    xsd__base64Binary binary;
    binary.__ptr = c.ptr;
    binary.__size = c.size;
    // Bytes are copied into data.bytes; a size of zero or below, or a null pointer, gives an empty
    // copy.
    const StBinaryData data = ToBinaryData(&binary);
    EXPECT_EQ(data.bytes, c.expected);
    // The result never points into the received block, so it stays valid after that block is gone.
    EXPECT_EQ(data.ptr, nullptr);
    EXPECT_EQ(data.size, 0);
    EXPECT_TRUE(data.isOctetStream);
  }
  // Null inputs give empty results rather than failing.
  EXPECT_EQ(ToBinaryData(nullptr).bytes, "");
  EXPECT_EQ(ToWide(nullptr), L"");
}

}  // namespace
}  // namespace kv::test
