#pragma once
// The configuration page of a printer: the pieces lantern and lanternx write alike, and the
// code tables that turn statmon's codes into texts.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "webext/common/ExtensionServer.h"
#include "webext/common/StatusRead.h"

namespace quillon::webext {

// One row of a code table: a code statmon reports and the string resource of its text.
struct CodeTextEntry {
    DWORD code;
    DWORD text;
};

struct CodeTable {
    const CodeTextEntry* rows;
    std::size_t count;
};

template <std::size_t N> constexpr CodeTable MakeCodeTable(const CodeTextEntry (&rows)[N]) {
    return {rows, N};
}

// String 9999: the text of a code no row has, one blank.
inline constexpr UINT kNoCodeText = 9999;

// The string id of the first row with the code; kNoCodeText when none has it.
UINT CodeTextId(const CodeTable& table, DWORD code);
// That string's text.
std::string CodeText(const CodeTable& table, DWORD code);
// True when a row has the code.
bool HasCode(const CodeTable& table, DWORD code);

struct ConfigurationRecords {
    std::vector<BYTE> slots;   // "PrinterBinConfig"
    std::vector<BYTE> options; // "PrinterOptConfig"
    DWORD memoryKb = 0;        // "PrinterMemory"
    std::vector<BYTE> fonts;   // "PrinterFontInfo", when read
};

// Opens the session, makes the network-port test and reads the configuration items. refreshList:
// the items statmon is asked to refresh first, or NULL.
StatusRead ReadConfiguration(LPCSTR printerName, LPCSTR refreshList, bool withFonts,
                             ConfigurationRecords& records);

// From the headers to the feed-slot heading picture.
void WriteConfigurationHead(ExtensionServer* server, RequestContext* context, LPCSTR titleLine,
                            LPCSTR pictureAlt);
// The line that stands for a printer that reported no slots.
void WriteNoSlots(RequestContext* context);
void WriteSlotTableHead(RequestContext* context);
// One slot row; a kind of NULL writes the blank that stands for none.
void WriteSlotRow(RequestContext* context, const std::string& name, const std::string* kind,
                  const std::string& paper, const std::string& level);
void WriteSlotTableEnd(RequestContext* context);
void WriteOptionsHead(RequestContext* context);
// The text of a section that has nothing installed.
void WriteNoOptions(RequestContext* context);
// The memory line, in whole MB.
void WriteMemory(RequestContext* context, DWORD memoryKb);

} // namespace quillon::webext
