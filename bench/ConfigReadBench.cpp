// Processor time of reading configuration files of 16 MiB, the most a file
// may hold, of shapes on which an XML parser may do more than linear work
// (many attributes or namespace declarations on one start tag,
// declarations in scope of deep nesting, many names, deep nesting, many
// elements, many element names, also in a file that is no XML), beside a
// plain one of the same size: each file written to a
// temporary directory and read as the program reads it (LoadConfigXml: the
// bytes, their encoding, pugixml and the check by XML's rules).
//   kv_bench_config [NAME-PART]   only the shapes whose name holds NAME-PART
// Prints each shape's size, whether it was read, its best processor time of
// three reads and its ratio to the plain file; the exit code is 1 when a
// shape takes more than kGoal times the plain file.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "wrench/ConfigFile.h"
#include "wrench/TextConvert.h"

namespace {

constexpr double kGoal = 10;

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// `head`, then `item(i)` for i = 0, 1, ... while the file stays within
// 16 MiB with `tail` after.
std::string Fill(const std::string &head, const std::function<std::string(size_t)> &item, const std::string &tail,
                 size_t reserve = 0) {
  std::string text = head;
  for (size_t i = 0;; ++i) {
    const std::string next = item(i);
    if (text.size() + next.size() + tail.size() + reserve > WRENCH::kMaxConfigBytes) break;
    text += next;
  }
  return text + tail;
}

// Deep nesting: as many levels as fit, each with its end tag.
std::string Nested(const std::string &head, const std::string &open, const std::string &close,
                   const std::string &tail) {
  const size_t levels = (WRENCH::kMaxConfigBytes - head.size() - tail.size()) / (open.size() + close.size());
  std::string text = head;
  text.reserve(WRENCH::kMaxConfigBytes);
  for (size_t i = 0; i < levels; ++i) text += open;
  for (size_t i = 0; i < levels; ++i) text += close;
  return text + tail;
}

}  // namespace

int main(int argc, char **argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  auto n = [](size_t i) { return std::to_string(i); };
  const struct Shape {
    const char *name;
    std::function<std::string()> make;
  } kShapes[] = {
      {"plain: one text value", [] { return "<OpenTip>" + std::string(WRENCH::kMaxConfigBytes - 19, 'x') + "</OpenTip>"; }},
      {"many attributes on the root",
       [&] { return Fill("<OpenTip", [&](size_t i) { return " a" + n(i) + "=\"\""; }, ">1</OpenTip>"); }},
      {"many namespace declarations on the root",
       [&] { return Fill("<OpenTip", [&](size_t i) { return " xmlns:p" + n(i) + "=\"u\""; }, ">1</OpenTip>"); }},
      {"declarations nested, a prefix of the root's",
       [] { return Nested("<p:r xmlns:p=\"u\">", "<p:e xmlns:q=\"u\">", "</p:e>", "</p:r>"); }},
      {"many attribute names on many elements",
       [&] { return Fill("<r>", [&](size_t i) { return "<e a" + n(i) + "=\"\"/>"; }, "</r>"); }},
      {"deep nesting", [] { return Nested("", "<a>", "</a>", ""); }},
      {"many elements", [] { return Fill("<r>", [](size_t) { return "<e/>"; }, "</r>"); }},
      {"many element names", [&] { return Fill("<r>", [&](size_t i) { return "<e" + n(i) + "/>"; }, "</r>"); }},
      {"many element names, then no XML",
       [&] { return Fill("<r>", [&](size_t i) { return "<e" + n(i) + "/>"; }, "&undeclared;</r>"); }},
  };
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_bench_config_" + std::to_string(getpid()));
  const char kUsage[] = "usage: kv_bench_config [NAME-PART]   (the plain file and the shapes whose name holds NAME-PART)\n";
  if (argc > 2) kv::bench::UsageError("", kUsage);
  if (!only.empty() && std::none_of(std::begin(kShapes), std::end(kShapes), [&](const Shape &shape) {
        return std::string(shape.name).find(only) != std::string::npos;
      }))
    kv::bench::UsageError("no shape's name holds '" + only + "'", kUsage);
  std::filesystem::create_directories(dir);
  double plain = 0;
  bool missed = false;
  for (const Shape &shape : kShapes) {
    const bool isPlain = shape.name[0] == 'p';
    if (!isPlain && !only.empty() && std::string(shape.name).find(only) == std::string::npos) continue;
    const std::filesystem::path file = dir / "OpenTip.xml";
    const std::string text = shape.make();
    std::ofstream(file, std::ios::binary) << text;
    double best = 1e9;
    bool read = false;
    std::wstring why;
    for (int round = 0; round < 3; ++round) {
      pugi::xml_document doc;
      const double start = ProcessSeconds();
      read = WRENCH::LoadConfigXml(WRENCH::UTF8ToUnicode(file.string()), doc, &why) == WRENCH::ConfigRead::kLoaded;
      best = std::min(best, ProcessSeconds() - start);
    }
    if (isPlain) plain = best;
    const double ratio = plain > 0 ? best / plain : 0;
    const bool over = !isPlain && ratio > kGoal;
    missed = missed || over;
    std::printf("%-45s %9zu bytes  %s  %7.3f s  %5.1f x plain%s\n", shape.name, text.size(),
                read ? "read   " : "refused", best, ratio, over ? "  (goal missed)" : "");
    if (!read) std::printf("  %s\n", WRENCH::ConvertGBKToUtf8(why).c_str());
    std::fflush(stdout);
  }
  std::filesystem::remove_all(dir);
  std::printf("goal: each shape at most %.0f times the plain file\n", kGoal);
  return missed ? 1 : 0;
}
