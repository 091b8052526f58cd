/*
 * Parses and checks the id attribute of ribbon-id rows, and reports each rejected row through
 * ReportConfigFile with its element name and file byte. IdProblem decides whether the text is an
 * id, and why not. RibbonIdOf turns that answer into the id, or into 0 plus a report. RibbonRows
 * runs RibbonIdOf over a parent's rows and also drops any row whose id an earlier row already
 * took, keeping the first.
 */
#include "keel/cmd/RibbonIds.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <string_view>
#include <system_error>

#include "wrench/ConfigFile.h"
#include "wrench/TextConvert.h"

namespace KEEL::CMD {
namespace {

// Digits of an id shown in a report; a longer one is cut.
constexpr size_t kShownDigits = 20;

// Why `text` is no ribbon id, as the end of "has a <Cmd> ... "; empty
// when it is one (then in `id`).
std::wstring IdProblem(std::string_view text, UINT &id) {
  if (text.empty()) return L"without an id";
  // A leading '-' passes the syntax check, so "-5" is reported as outside the ribbon's ids, not as
  // no whole number.
  const bool negative = text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return L"whose id is no whole number";
  // Example: a 25-digit id is shown as its first 20 characters followed by "...".
  const std::wstring shown = WRENCH::UTF8ToUnicode(
      std::string(text.substr(0, kShownDigits)) + (text.size() > kShownDigits ? "..." : ""));
  std::uint32_t value = 0;
  if (!negative) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsed into uint32_t: "99999999999" gives result_out_of_range and is reported as not
    // fitting.
    if (error == std::errc::result_out_of_range) return L"whose id " + shown + L" does not fit";
    if (error != std::errc() || end != digits.data() + digits.size()) return L"whose id is no whole number";
  }
  // Example: "5898" and "-6000" get the outside-the-ribbon message; "5899" and "8899" are both
  // accepted.
  if (negative || value < kFirstRibbonId || value > kLastRibbonId)
    return L"whose id " + shown + L" is outside the ribbon's ids " + std::to_wstring(kFirstRibbonId) + L" to " +
           std::to_wstring(kLastRibbonId);
  id = value;
  return {};
}

// The row by its element and the byte its '<' stands at: "<Cmd> at byte 10".
std::wstring RowName(const WRENCH::ConfigForm &form, const pugi::xml_node &row) {
  const ptrdiff_t at = row.offset_debug();
  // `at - 1` steps back from pugixml's recorded node offset to its '<'. FileByte maps that
  // parsed-text position to a byte of the file as stored. An offset of 0 or less names the row
  // without a byte.
  const std::wstring where =
      at > 0 ? L" at byte " + std::to_wstring(form.FileByte(static_cast<size_t>(at - 1))) : std::wstring();
  return L"<" + WRENCH::UTF8ToUnicode(row.name()) + L">" + where;
}

void ReportSkipped(const std::wstring &file, const WRENCH::ConfigForm &form, const pugi::xml_node &row,
                   const std::wstring &problem) {
  WRENCH::ReportConfigFile(file, L"has a " + RowName(form, row) + L" " + problem + L"; it is skipped");
}

}  // namespace

UINT RibbonIdOf(const std::wstring &file, const WRENCH::ConfigForm &form, const pugi::xml_node &row) {
  UINT id = 0;
  const std::wstring problem = IdProblem(row.attribute("id").value(), id);
  if (problem.empty()) return id;
  ReportSkipped(file, form, row, problem);
  return 0;
}

std::vector<std::pair<UINT, pugi::xml_node>> RibbonRows(const std::wstring &file, const WRENCH::ConfigForm &form,
                                                         const pugi::xml_node &parent, const char *element) {
  std::vector<std::pair<UINT, pugi::xml_node>> rows;
  std::map<UINT, pugi::xml_node> first;
  for (pugi::xml_node row : parent.children(element)) {
    const UINT id = RibbonIdOf(file, form, row);
    // 0 means RibbonIdOf has already reported the row.
    if (!id) continue;
    // `first` keeps the earliest row for each id. A later row with that id is reported with the
    // earlier row's byte and left out of the result.
    const auto [held, added] = first.emplace(id, row);
    if (added)
      rows.emplace_back(id, row);
    else
      ReportSkipped(file, form, row,
                    L"whose id " + std::to_wstring(id) + L" is that of the " + RowName(form, held->second));
  }
  return rows;
}

}  // namespace KEEL::CMD
