// The XML configuration, the installation root and the text utilities.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quilltools/QuillTools.h"
#include "wrench/ConfigFile.h"
#include "wrench/LogMsg.h"
#include "wrench/SysRoot.h"
#include "wrench/TextConvert.h"
#include "wrench/XMLConfig.h"

namespace {

namespace fs = std::filesystem;

class XmlConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("kv_xmlconfig_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::wstring Write(const std::string &name, const std::string &text) {
    std::ofstream(dir_ / name) << text;
    return Path(name);
  }
  std::wstring Path(const std::string &name) { return WRENCH::UTF8ToUnicode((dir_ / name).string()); }
  std::string Read(const std::string &name) {
    std::ifstream in(dir_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

TEST_F(XmlConfigTest, ReadsIntegersAndZeroForEverythingElse) {
  struct Case {
    const char *name;
    std::string file;  // empty: no file
    std::wstring key;
    int expected;
  } cases[] = {
      {"value", "<KvConfig><OpenTip>1</OpenTip></KvConfig>", L"/KvConfig/OpenTip", 1},
      {"colour", "<KvConfig><DimClr>16711680</DimClr></KvConfig>", L"/KvConfig/DimClr", 16711680},
      {"negative, blanks", "<KvConfig><OpenTip> -7\n</OpenTip></KvConfig>", L"/KvConfig/OpenTip", -7},
      {"no file", "", L"/KvConfig/OpenTip", 0},
      {"missing key", "<KvConfig><DimClr>5</DimClr></KvConfig>", L"/KvConfig/OpenTip", 0},
      {"missing root", "<Other><OpenTip>5</OpenTip></Other>", L"/KvConfig/OpenTip", 0},
      {"not a number", "<KvConfig><OpenTip>yes</OpenTip></KvConfig>", L"/KvConfig/OpenTip", 0},
      {"trailing text", "<KvConfig><OpenTip>12ab</OpenTip></KvConfig>", L"/KvConfig/OpenTip", 0},
      {"empty element", "<KvConfig><OpenTip/></KvConfig>", L"/KvConfig/OpenTip", 0},
      {"too large", "<KvConfig><OpenTip>99999999999</OpenTip></KvConfig>", L"/KvConfig/OpenTip", 0},
      {"broken XML", "<KvConfig><OpenTip>1</Open", L"/KvConfig/OpenTip", 0},
      {"relative key", "<KvConfig><OpenTip>1</OpenTip></KvConfig>", L"KvConfig/OpenTip", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring path = std::string(c.file).empty() ? Path("absent.xml") : Write("case.xml", c.file);
    EXPECT_EQ(WRENCH::CXMLConfig(path).GetXmlInt(c.key), c.expected);
  }
}

TEST_F(XmlConfigTest, WriteThenReadCreatesWhatIsMissingAndKeepsTheRest) {
  // A file, its directory and the path of elements are made on first write.
  std::wstring path = Path("sub/dir/OpenTip.xml");
  WRENCH::CXMLConfig config(path);
  ASSERT_TRUE(config.WriteXmlInt(1, L"/KvConfig/OpenTip"));
  EXPECT_EQ(config.GetXmlInt(L"/KvConfig/OpenTip"), 1);
  ASSERT_TRUE(config.WriteXmlInt(255, L"/KvConfig/DimClr"));
  ASSERT_TRUE(config.WriteXmlInt(0, L"/KvConfig/OpenTip"));
  EXPECT_EQ(config.GetXmlInt(L"/KvConfig/OpenTip"), 0);
  EXPECT_EQ(config.GetXmlInt(L"/KvConfig/DimClr"), 255);

  // Other content of an existing file stays.
  std::wstring other = Write("other.xml", "<KvConfig><Name>网络</Name><OpenTip>text</OpenTip></KvConfig>");
  ASSERT_TRUE(WRENCH::CXMLConfig(other).WriteXmlInt(-3, L"/KvConfig/OpenTip"));
  EXPECT_EQ(WRENCH::CXMLConfig(other).GetXmlInt(L"/KvConfig/OpenTip"), -3);
  EXPECT_NE(Read("other.xml").find("<Name>网络</Name>"), std::string::npos);
}

TEST_F(XmlConfigTest, AFailedWriteSaysSoAndLosesNothing) {
  const std::string broken = "<KvConfig><OpenTip>1</Open";
  std::wstring path = Write("broken.xml", broken);
  EXPECT_FALSE(WRENCH::CXMLConfig(path).WriteXmlInt(1, L"/KvConfig/OpenTip"));
  EXPECT_EQ(Read("broken.xml"), broken);

  for (const wchar_t *key : {L"/KvConfig//OpenTip", L"", L"/", L"KvConfig/OpenTip", L"/KvConfig/Open Tip",
                             L"/KvConfig/1st", L"/KvConfig/<x>"}) {
    SCOPED_TRACE(WRENCH::ConvertGBKToUtf8(key));
    EXPECT_FALSE(WRENCH::CXMLConfig(Path("bad-key.xml")).WriteXmlInt(1, key));
  }
  EXPECT_FALSE(fs::exists(dir_ / "bad-key.xml"));

  // Another document's root, or an element holding elements, stays whole.
  const std::string other = "<Settings><OpenTip>1</OpenTip></Settings>";
  EXPECT_FALSE(WRENCH::CXMLConfig(Write("other-root.xml", other)).WriteXmlInt(0, L"/KvConfig/OpenTip"));
  EXPECT_EQ(Read("other-root.xml"), other);
  const std::string nested = "<KvConfig><OpenTip><Old>1</Old></OpenTip></KvConfig>";
  EXPECT_FALSE(WRENCH::CXMLConfig(Write("nested.xml", nested)).WriteXmlInt(0, L"/KvConfig/OpenTip"));
  EXPECT_EQ(Read("nested.xml"), nested);

  // A directory where the file should be cannot be written.
  fs::create_directories(dir_ / "adir.xml");
  EXPECT_FALSE(WRENCH::CXMLConfig(Path("adir.xml")).WriteXmlInt(1, L"/KvConfig/OpenTip"));
  EXPECT_EQ(WRENCH::CXMLConfig(Path("adir.xml")).GetXmlInt(L"/KvConfig/OpenTip"), 0);

  // An empty file holds nothing to lose.
  std::wstring empty = Write("empty.xml", "");
  EXPECT_TRUE(WRENCH::CXMLConfig(empty).WriteXmlInt(4, L"/KvConfig/OpenTip"));
  EXPECT_EQ(WRENCH::CXMLConfig(empty).GetXmlInt(L"/KvConfig/OpenTip"), 4);
}

std::string Utf16le(const std::string &ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

std::string Utf16be(const std::string &ascii) {
  std::string out;
  for (char c : ascii) out += std::string{'\0', c};
  return out;
}

// A save changes the number alone: every other byte stays as the user
// wrote it, in the file's own encoding.
TEST_F(XmlConfigTest, ASaveKeepsWhatTheUserWrote) {
  struct Case {
    const char *name;
    std::string before;
    std::string after;  // with OpenTip set to 0
  } cases[] = {
      {"comments, PI, declaration, references, quotes, blanks in tags",
       "<?xml version='1.0'  encoding=\"GBK\" ?>\n<!-- tip -->\n<?app  mode   x ?>\n<KvConfig a = 'single' >\n"
       "  <!-- shown -->\n  <Who a=\"&lt;\">&amp; &#x41;</Who>\n  <Empty />\n  <Pair></Pair>\n"
       "  <OpenTip >1</OpenTip >\n</KvConfig>\n",
       "<?xml version='1.0'  encoding=\"GBK\" ?>\n<!-- tip -->\n<?app  mode   x ?>\n<KvConfig a = 'single' >\n"
       "  <!-- shown -->\n  <Who a=\"&lt;\">&amp; &#x41;</Who>\n  <Empty />\n  <Pair></Pair>\n"
       "  <OpenTip >0</OpenTip >\n</KvConfig>\n"},
      {"line ends, CDATA", "<KvConfig>\r\n\t<OpenTip>\r\n1</OpenTip><![CDATA[<x>]]>\r\n</KvConfig>\r\n",
       "<KvConfig>\r\n\t<OpenTip>\r\n0</OpenTip><![CDATA[<x>]]>\r\n</KvConfig>\r\n"},
      {"a comment before the number", "<KvConfig><OpenTip><!-- on -->1</OpenTip></KvConfig>",
       "<KvConfig><OpenTip><!-- on -->0</OpenTip></KvConfig>"},
      {"a PI and blanks around the number", "<KvConfig><OpenTip>\n <?app x?>\t 1 \n</OpenTip></KvConfig>",
       "<KvConfig><OpenTip>\n <?app x?>\t 0 \n</OpenTip></KvConfig>"},
      {"a comment alone", "<KvConfig><OpenTip> <!-- off --> </OpenTip></KvConfig>",
       "<KvConfig><OpenTip> <!-- off --> 0</OpenTip></KvConfig>"},
      {"blanks alone", "<KvConfig><OpenTip>\n  </OpenTip></KvConfig>", "<KvConfig><OpenTip>\n  0</OpenTip></KvConfig>"},
      {"a CDATA section", "<KvConfig><OpenTip><![CDATA[ 1 ]]></OpenTip></KvConfig>",
       "<KvConfig><OpenTip><![CDATA[ 0 ]]></OpenTip></KvConfig>"},
      {"text in two parts: the part read", "<KvConfig><OpenTip>1<!-- x -->2</OpenTip></KvConfig>",
       "<KvConfig><OpenTip>0<!-- x -->2</OpenTip></KvConfig>"},
      {"a reference", "<KvConfig><OpenTip> &#49; </OpenTip></KvConfig>", "<KvConfig><OpenTip> 0 </OpenTip></KvConfig>"},
      {"byte order mark", "\xEF\xBB\xBF<KvConfig><OpenTip>1</OpenTip></KvConfig>",
       "\xEF\xBB\xBF<KvConfig><OpenTip>0</OpenTip></KvConfig>"},
      {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><KvConfig><N>caf\xE9</N></KvConfig>",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><KvConfig><N>caf\xE9</N><OpenTip>0</OpenTip></KvConfig>"},
      {"GBK", "<?xml version=\"1.0\" encoding=\"GBK\"?><KvConfig><N>\xCD\xF8\xC2\xE7</N><OpenTip>1</OpenTip></KvConfig>",
       "<?xml version=\"1.0\" encoding=\"GBK\"?><KvConfig><N>\xCD\xF8\xC2\xE7</N><OpenTip>0</OpenTip></KvConfig>"},
      {"UTF-16 with its byte order mark", "\xFF\xFE" + Utf16le("<KvConfig>\n<OpenTip>1</OpenTip></KvConfig>"),
       "\xFF\xFE" + Utf16le("<KvConfig>\n<OpenTip>0</OpenTip></KvConfig>")},
      {"empty element", "<KvConfig><OpenTip /></KvConfig>", "<KvConfig><OpenTip >0</OpenTip></KvConfig>"},
      {"empty root", "<KvConfig\n/>", "<KvConfig\n><OpenTip>0</OpenTip></KvConfig>"},
      {"a '>' in a value, an element before", "<KvConfig a=\"x>y\"><Old>2</Old><!-- </KvConfig> --></KvConfig>",
       "<KvConfig a=\"x>y\"><Old>2</Old><!-- </KvConfig> --><OpenTip>0</OpenTip></KvConfig>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = Write("kept.xml", c.before);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(WRENCH::CXMLConfig(path).WriteXmlInt(0, L"/KvConfig/OpenTip"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Read("kept.xml"), c.after);
    WRENCH::CXMLConfig(path).WriteXmlInt(7, L"/KvConfig/OpenTip");
    EXPECT_EQ(WRENCH::CXMLConfig(path).GetXmlInt(L"/KvConfig/OpenTip"), 7);
  }
}

// In an encoding whose bytes depend on a state (escapes, shifts), a save
// writes the escapes its number needs and keeps every other character; a
// change the encoding cannot hold so is refused and the file left as it
// was.
TEST_F(XmlConfigTest, ASaveInAStatefulEncodingKeepsTheText) {
  const std::string jp = "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?>";
  const std::string kr = "<?xml version=\"1.0\" encoding=\"ISO-2022-KR\"?>";
  const std::string hz = "<?xml version=\"1.0\" encoding=\"HZ-GB-2312\"?>";
  const std::string u7 = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>";
  const std::string scsu = "<?xml version=\"1.0\" encoding=\"SCSU\"?>";
  const std::string set = "\x1B$B@_Dj\x1B(B";  // 設定
  struct Case {
    const char *name;
    std::string before;
    std::string after;  // empty: refused
  } cases[] = {
      {"ISO-2022-JP, an empty element before text", jp + "<KvConfig><OpenTip/>" + set + "</KvConfig>",
       jp + "<KvConfig><OpenTip>0</OpenTip>" + set + "</KvConfig>"},
      {"ISO-2022-JP, a number after text", jp + "<KvConfig><N>" + set + "</N><OpenTip>1</OpenTip></KvConfig>",
       jp + "<KvConfig><N>" + set + "</N><OpenTip>0</OpenTip></KvConfig>"},
      {"ISO-2022-JP, text in place of the number", jp + "<KvConfig><OpenTip>" + set + "</OpenTip></KvConfig>",
       jp + "<KvConfig><OpenTip>0</OpenTip></KvConfig>"},
      {"ISO-2022-JP, a new element after text", jp + "<KvConfig><N>" + set + "</N>" + set + "</KvConfig>",
       jp + "<KvConfig><N>" + set + "</N>" + set + "<OpenTip>0</OpenTip></KvConfig>"},
      {"ISO-2022-KR, text after the number", kr + "\x1B$)C<KvConfig><OpenTip>1</OpenTip>\x0E\x30\x21\x0F</KvConfig>",
       kr + "\x1B$)C<KvConfig><OpenTip>0</OpenTip>\x0E\x30\x21\x0F</KvConfig>"},
      {"ISO-2022-KR, a new element", kr + "\x1B$)C<KvConfig>\x0E\x30\x21\x0F</KvConfig>",
       kr + "\x1B$)C<KvConfig>\x0E\x30\x21\x0F<OpenTip>0</OpenTip></KvConfig>"},
      {"HZ-GB-2312, an empty element before text", hz + "<KvConfig><OpenTip/>~{<x<x~}</KvConfig>",
       hz + "<KvConfig><OpenTip>0</OpenTip>~{<x<x~}</KvConfig>"},
      {"UTF-7, text on both sides", u7 + "<KvConfig><N>+itZbmg-</N><OpenTip>1</OpenTip>+itZbmg-</KvConfig>",
       u7 + "<KvConfig><N>+itZbmg-</N><OpenTip>0</OpenTip>+itZbmg-</KvConfig>"},
      {"UTF-7, an empty element before text", u7 + "<KvConfig><OpenTip/>+itZbmg-</KvConfig>",
       u7 + "<KvConfig><OpenTip>0</OpenTip>+itZbmg-</KvConfig>"},
      {"SCSU, markup after a shift to UTF-16",
       scsu + "<KvConfig>\x0F\x8A\x2D\x5B\x9A" + Utf16be("<OpenTip>1</OpenTip></KvConfig>"), ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = Write("state.xml", c.before);
    ::testing::internal::CaptureStderr();
    const bool saved = WRENCH::CXMLConfig(path).WriteXmlInt(0, L"/KvConfig/OpenTip");
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (c.after.empty()) {
      EXPECT_FALSE(saved);
      EXPECT_NE(said.find("cannot hold the change without changing the text beside it; it is left as it was"),
                std::string::npos)
          << said;
      EXPECT_EQ(Read("state.xml"), c.before);
      continue;
    }
    EXPECT_TRUE(saved) << said;
    EXPECT_EQ(Read("state.xml"), c.after);
    EXPECT_EQ(WRENCH::CXMLConfig(path).GetXmlInt(L"/KvConfig/OpenTip"), 0);
  }
}

// A save that fails leaves the file as it was and is named with its reason
// on standard error and in the log, each time.
TEST_F(XmlConfigTest, AFailedSaveIsNamedWithItsReason) {
  const std::string atBound = "<KvConfig><OpenTip></OpenTip></KvConfig>";
  struct Case {
    const char *name;
    std::string file;
    const char *reason;
  } cases[] = {
      {"entity of its DOCTYPE", "<!DOCTYPE KvConfig [<!ENTITY who \"me\">]><KvConfig><OpenTip>&who;</OpenTip></KvConfig>",
       "it cannot be read: its document type declares the entity who at byte "},
      {"broken", "<KvConfig><OpenTip>1</Open", "it is not XML: Start-end tags mismatch"},
      {"two roots", "<KvConfig/><KvConfig/>", "it is not XML: Extra content at the end of the document at byte 11"},
      {"text outside", "<KvConfig/>text", "it is not XML: Extra content at the end of the document at byte 11"},
      {"undeclared entity", "<KvConfig><OpenTip>&who;</OpenTip></KvConfig>", "it is not XML: Entity 'who' not defined"},
      {"NUL after the root", std::string("<KvConfig><OpenTip>1</OpenTip></KvConfig>\0<x/>", 46),
       "it is not XML: the character U+0000, which XML does not allow, at byte 41"},
      {"Latin-1 declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><KvConfig><N>caf\xE9</N></KvConfig>",
       "it is not XML: invalid UTF-8 at byte 54"},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-nowhere\"?><KvConfig/>",
       "it cannot be read: the encoding \"x-nowhere\" it declares is not known"},
      {"other root", "<Settings><OpenTip>1</OpenTip></Settings>", "its root element is Settings, not KvConfig"},
      {"nested", "<KvConfig><OpenTip><Old>1</Old></OpenTip></KvConfig>", "the element /KvConfig/OpenTip holds elements"},
      {"past the size bound",
       atBound.substr(0, 10) + std::string(WRENCH::kMaxConfigBytes - atBound.size(), ' ') + atBound.substr(10),
       "it would grow past 16 MiB (16777216 bytes) and could not be read again"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = Write("kept.xml", c.file);
    for (int time = 0; time < 2; ++time) {
      ::testing::internal::CaptureStderr();
      EXPECT_FALSE(WRENCH::CXMLConfig(path).WriteXmlInt(0, L"/KvConfig/OpenTip"));
      const std::string said = ::testing::internal::GetCapturedStderr();
      const std::string line = WRENCH::ConvertGBKToUtf8(path) + " cannot be saved: " + c.reason;
      EXPECT_NE(said.find(line), std::string::npos) << said;
      EXPECT_NE(said.find("; it is left as it was"), std::string::npos) << said;
      EXPECT_TRUE(Read("kept.xml") == c.file);
    }
    WRENCH::CLogMsg::Flush();
    std::ifstream log(WRENCH::CLogMsg::GetLogPath());
    std::stringstream logged;
    logged << log.rdbuf();
    EXPECT_NE(logged.str().find(WRENCH::ConvertGBKToUtf8(path) + " cannot be saved: " + c.reason), std::string::npos);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "a temporary file is left";
}

// A file reached through a symbolic link is replaced at the link's target;
// the link stays a link, and the file keeps its permission bits.
TEST_F(XmlConfigTest, ASaveThroughALinkReplacesItsTarget) {
  fs::create_directories(dir_ / "real");
  Write("real/OpenTip.xml", "<KvConfig><OpenTip>1</OpenTip></KvConfig>");
  fs::permissions(dir_ / "real/OpenTip.xml", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real/OpenTip.xml", dir_ / "link.xml");
  fs::create_symlink(dir_ / "link.xml", dir_ / "chain.xml");
  ASSERT_TRUE(WRENCH::CXMLConfig(Path("chain.xml")).WriteXmlInt(0, L"/KvConfig/OpenTip"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "chain.xml"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.xml"));
  EXPECT_EQ(Read("real/OpenTip.xml"), "<KvConfig><OpenTip>0</OpenTip></KvConfig>");
  EXPECT_EQ(fs::status(dir_ / "real/OpenTip.xml").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // A link to a file not there yet: the file is made at the target.
  fs::create_symlink("real/new.xml", dir_ / "dangling.xml");
  ASSERT_TRUE(WRENCH::CXMLConfig(Path("dangling.xml")).WriteXmlInt(3, L"/KvConfig/OpenTip"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.xml"));
  EXPECT_EQ(WRENCH::CXMLConfig(Path("real/new.xml")).GetXmlInt(L"/KvConfig/OpenTip"), 3);
}

// A saver that may not give the file back its owner refuses the save and
// says why; the file stays as it was and no temporary file is left.
TEST_F(XmlConfigTest, ASaveThatCannotKeepTheOwnerIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser makes a file of another user";
  const std::string text = "<KvConfig><OpenTip>1</OpenTip></KvConfig>";
  const std::wstring path = Write("theirs.xml", text);
  ASSERT_EQ(chown((dir_ / "theirs.xml").c_str(), 1001, 1001), 0);
  ASSERT_EQ(chmod((dir_ / "theirs.xml").c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  const fs::path said = fs::path(::testing::TempDir()) / ("kv_xmlconfig_said_" + std::to_string(getpid()));
  const pid_t child = fork();
  if (child == 0) {
    const int err = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(err, 2);
    if (setresgid(1000, 1000, 1000) != 0 || setresuid(1000, 1000, 1000) != 0) _exit(2);
    _exit(WRENCH::CXMLConfig(path).WriteXmlInt(0, L"/KvConfig/OpenTip") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save was not refused";
  const std::string line = WRENCH::ConvertGBKToUtf8(path) +
                           " cannot be saved: its owner and group 1001:1001 cannot be kept: Operation not permitted; "
                           "it is left as it was\n";
  std::stringstream err;
  err << std::ifstream(said).rdbuf();
  fs::remove(said);
  EXPECT_NE(err.str().find(line), std::string::npos) << err.str();
  EXPECT_EQ(Read("theirs.xml"), text);
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "theirs.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1001u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "a temporary file is left";
}

// A file is read in the encoding it is written in: a byte order mark, or
// the encoding its declaration names.
TEST_F(XmlConfigTest, AFileIsReadInItsEncoding) {
  struct Case {
    const char *name;
    std::string file;
    const char *text;  // of <N>, as UTF-8
  } cases[] = {
      {"GBK", "<?xml version=\"1.0\" encoding=\"GBK\"?><KvConfig><N>\xBF\xAA\xB9\xD8</N></KvConfig>", "开关"},
      {"gbk, single quotes", "<?xml version='1.0' encoding='gbk'?><KvConfig><N>\xBF\xAA\xB9\xD8</N></KvConfig>", "开关"},
      {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><KvConfig><N>\x80</N></KvConfig>", "€"},
      {"UTF-16 with its byte order mark",
       "\xFF\xFE" + Utf16le("<KvConfig><N>") + "\xAC\x20" + Utf16le("</N></KvConfig>"), "€"},
      {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><KvConfig><N>\xE5\xBC\x80\xE5\x85\xB3</N></KvConfig>",
       "开关"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    pugi::xml_document doc;
    ASSERT_EQ(WRENCH::LoadConfigXml(Write("enc.xml", c.file), doc), WRENCH::ConfigRead::kLoaded);
    EXPECT_EQ(std::string(doc.child("KvConfig").child_value("N")), c.text);
  }
}

// A missing file is no error; one that exists but cannot be read or parsed
// is named with its reason on standard error and in the log, once.
TEST_F(XmlConfigTest, ABrokenFileIsReportedWithItsReasonAMissingOneIsNot) {
  using WRENCH::ConfigRead;
  struct Case {
    const char *name;
    std::function<std::wstring()> make;  // the file's path
    ConfigRead read;
    const wchar_t *reason;  // part of the reason
  } cases[] = {
      {"document", [&] { return Write("ok.xml", "<KvConfig/>"); }, ConfigRead::kLoaded, L""},
      {"missing", [&] { return Path("absent.xml"); }, ConfigRead::kMissing, L""},
      {"under a file", [&] { return Write("file", "x") + L"/a.xml"; }, ConfigRead::kMissing, L""},
      {"directory",
       [&] {
         fs::create_directories(dir_ / "dir.xml");
         return Path("dir.xml");
       },
       ConfigRead::kBroken, L"cannot be read: Is a directory"},
      {"truncated", [&] { return Write("cut.xml", "<KvConfig><OpenTip>1</Op"); }, ConfigRead::kBroken,
       L"is not XML: Start-end tags mismatch at byte 22"},
      {"empty", [&] { return Write("empty.xml", ""); }, ConfigRead::kBroken, L"is not XML: No document element"},
      {"two roots", [&] { return Write("two.xml", "<KvConfig/><KvConfig/>"); }, ConfigRead::kBroken,
       L"is not XML: Extra content at the end of the document at byte 11"},
      {"text after the root", [&] { return Write("text.xml", "<KvConfig/>\ntext"); }, ConfigRead::kBroken,
       L"is not XML: Extra content at the end of the document at byte 12"},
      {"undeclared entity", [&] { return Write("entity.xml", "<KvConfig a=\"&who;\"/>"); }, ConfigRead::kBroken,
       L"is not XML: Entity 'who' not defined at byte "},
      {"NUL after the root", [&] { return Write("nul.xml", std::string("<KvConfig/>\0<x/>", 16)); }, ConfigRead::kBroken,
       L"is not XML: the character U+0000, which XML does not allow, at byte 11"},
      {"entity of an internal DOCTYPE",
       [&] { return Write("dtd.xml", "<!DOCTYPE KvConfig [<!ENTITY a \"1\">]><KvConfig>&a;</KvConfig>"); },
       ConfigRead::kBroken, L"cannot be read: its document type declares the entity a at byte "},
      {"Latin-1 declared UTF-8", [&] { return Write("latin.xml", "<?xml version=\"1.0\"?><KvConfig>\xE9</KvConfig>"); },
       ConfigRead::kBroken, L"is not XML: invalid UTF-8 at byte 31"},
      {"unknown encoding",
       [&] { return Write("unknown.xml", "<?xml version=\"1.0\" encoding=\"x-nowhere\"?><KvConfig/>"); },
       ConfigRead::kBroken, L"cannot be read: the encoding \"x-nowhere\" it declares is not known"},
      {"UTF-16 cut, at the file's byte",
       [&] { return Write("cut16.xml", "\xFF\xFE" + Utf16le("<KvConfig><OpenTip>1</Op")); }, ConfigRead::kBroken,
       L"is not XML: Start-end tags mismatch at byte 46"},
      {"binary", [&] { return Write("binary.xml", std::string("<\0\x01\xff", 4)); }, ConfigRead::kBroken, L"is not XML: "},
      {"at the size bound",
       [&] {
         const std::string ends = "<KvConfig></KvConfig>";
         return Write("largest.xml", "<KvConfig>" + std::string(WRENCH::kMaxConfigBytes - ends.size(), ' ') + "</KvConfig>");
       },
       ConfigRead::kLoaded, L""},
      {"past the size bound",
       [&] {
         const std::wstring path = Write("huge.xml", "<KvConfig>");
         fs::resize_file(dir_ / "huge.xml", WRENCH::kMaxConfigBytes + 1);
         return path;
       },
       ConfigRead::kBroken, L"cannot be read: larger than 16 MiB (16777216 bytes)"},
      {"unreadable",
       [&] {
         std::wstring path = Write("locked.xml", "<KvConfig/>");
         fs::permissions(dir_ / "locked.xml", fs::perms::none);
         return path;
       },
       ConfigRead::kBroken, L"cannot be read: Permission denied"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Reading is not denied to the superuser.
    if (std::string(c.name) == "unreadable" && geteuid() == 0) continue;
    const std::wstring path = c.make();
    ::testing::internal::CaptureStderr();
    pugi::xml_document doc;
    std::wstring reason;
    EXPECT_EQ(WRENCH::LoadConfigXml(path, doc, &reason), c.read);
    EXPECT_EQ(WRENCH::LoadConfigXml(path, doc), c.read);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reason.find(c.reason), std::wstring::npos) << WRENCH::ConvertGBKToUtf8(reason);
    if (c.read != ConfigRead::kBroken) {
      EXPECT_TRUE(said.empty()) << said;
      EXPECT_EQ(bool(doc.document_element()), c.read == ConfigRead::kLoaded);
      continue;
    }
    EXPECT_FALSE(doc.document_element());
    const std::string line = WRENCH::ConvertGBKToUtf8(path + L" " + reason);
    EXPECT_EQ(said.find(line), said.rfind(line)) << said;  // said once
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find("File was not found"), std::string::npos);
    WRENCH::CLogMsg::Flush();
    std::ifstream log(WRENCH::CLogMsg::GetLogPath());
    std::stringstream logged;
    logged << log.rdbuf();
    EXPECT_NE(logged.str().find(line), std::string::npos);
  }
}

TEST(QuillTools, TokenizeKeepsEveryField) {
  struct Case {
    const char *name;
    std::string text;
    std::string sep;
    std::vector<std::string> fields;
  } cases[] = {
      {"five fields", "u$$p$$127.0.0.1:8080$$ev$$file", "$$", {"u", "p", "127.0.0.1:8080", "ev", "file"}},
      {"empty field", "a$$b$$$$c", "$$", {"a", "b", "", "c"}},
      {"leading", "$$a", "$$", {"", "a"}},
      {"trailing", "a$$", "$$", {"a", ""}},
      {"only separators", "$$$$", "$$", {"", "", ""}},
      {"no separator", "abc", "$$", {"abc"}},
      {"single dollar", "a$b", "$$", {"a$b"}},
      {"odd dollars", "a$$$b", "$$", {"a", "$b"}},
      {"empty text", "", "$$", {""}},
      {"empty separator", "a$$b", "", {"a$$b"}},
      {"UTF-8", "用户$$密码", "$$", {"用户", "密码"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuillTools::Tokenize(c.text, c.sep), c.fields);
  }
}

TEST(QuillTools, CString2StringGivesUtf8) {
  EXPECT_EQ(QuillTools::CString2String(L"用户$$p"), "用户$$p");
  EXPECT_EQ(WRENCH::UTF8ToUnicode("事件"), L"事件");
}

TEST(SysRoot, IsTheLogRootWithATrailingSeparator) {
  std::wstring root = WRENCH::GetSysRoot();
  ASSERT_FALSE(root.empty());
  EXPECT_EQ(root.back(), L'/');
  EXPECT_EQ(root.find(L"//"), std::wstring::npos);
}

}  // namespace
