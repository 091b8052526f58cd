// The ribbon-id file "config/system/CmdIds.xml" under the installation
// root: <KvCmdIds><Cmd id="5899" name="..."/>...</KvCmdIds>, a <Cmd> with
// <Sub id="..." .../> rows for a split button's sub-items. The command
// manager binds the <Cmd> ids to their commands; the ribbon shows the rows.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

#include "ui/WinTypes.h"
#include "wrench/ConfigText.h"

namespace KEEL::CMD {

/// The ribbon's command ids, first and last.
constexpr UINT kFirstRibbonId = 5899;
constexpr UINT kLastRibbonId = 8899;

/// The "id" of a <Cmd> or <Sub> row of the ribbon-id file `file` (its text
/// stored as `form` tells): decimal digits alone, from kFirstRibbonId to
/// kLastRibbonId. Otherwise 0: the row is to be skipped, and it is named
/// with its file, the file's byte it starts at and why (no id, no whole
/// number, does not fit, outside the ribbon's ids) on standard error and in
/// the log, once per file and row.
UINT RibbonIdOf(const std::wstring &file, const WRENCH::ConfigForm &form, const pugi::xml_node &row);

/// The <`element`> rows under `parent` in the ribbon-id file `file` that
/// hold a ribbon id, in order, each with its id. A row without one (see
/// RibbonIdOf) or with the id of an earlier such row is skipped and named
/// as RibbonIdOf names it (a repeated id with the byte of the row that
/// holds it).
std::vector<std::pair<UINT, pugi::xml_node>> RibbonRows(const std::wstring &file, const WRENCH::ConfigForm &form,
                                                         const pugi::xml_node &parent, const char *element);

}  // namespace KEEL::CMD
