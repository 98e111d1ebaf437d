/*
 * Builds the configuration page from one read of the printer's slots, options and memory.
 * PrinterConfiguration first settles failed reads, then writes the head, the slot table, the
 * options and the memory in page order. Codes become texts through this model's tables, with
 * special rules for the tray and the duplex unit.
 */
#include <string>

#include "shared/StatusItems.h"
#include "webext/common/ConfigurationPage.h"
#include "webext/common/HtmlPages.h"
#include "webext/common/PageHelpers.h"
#include "webext/common/StatusLists.h"
#include "webext/model/ConfigurationTables.h"
#include "webext/model/Extension.h"

namespace quillon::webext {

namespace {

using status::FeedSlotEntry;
using status::OptionEntry;

// The tray's slot code; its row shows no kind and follows its own paper rule.
constexpr WORD kTraySlot = 2001;
constexpr BYTE kLevelPaperPresent = 254;
// The model's duplex unit is built in, so it is never listed as an option.
constexpr WORD kDuplexUnit = 1;

constexpr char kConfigurationRefreshList[] = "PrinterBinConfig;PrinterOptConfig;PrinterMemory";

// Writes one row for each slot record. Slot 2001 at level 0 with paper size 9 shows the "none"
// text for both size and level, while slot 1 with the same values shows the texts of codes 9 and
// 0.
void WriteSlots(RequestContext* context, const ConfigurationRecords& records) {
    WriteSlotTableHead(context);
    DWORD count = ListCount(records.slots, sizeof(FeedSlotEntry));
    std::string none = LoadPageString(kNoCodeText);
    for (DWORD i = 0; i < count; ++i) {
        FeedSlotEntry slot = ListEntry<FeedSlotEntry>(records.slots, i);
        bool tray = slot.slotId == kTraySlot;
        std::string kind = CodeText(kLanternxSlotKinds, slot.slotKind);
        // The tray passes no kind although the table has a row for 2001; a kind code without a row
        // is also passed as null.
        bool hasKind = !tray && HasCode(kLanternxSlotKinds, slot.slotKind);
        // The tray shows its paper only while paper is in it.
        bool blank = tray && slot.paperLevel != kLevelPaperPresent;
        WriteSlotRow(context, CodeText(kLanternxSlotNames, slot.slotId), hasKind ? &kind : nullptr,
                     blank ? none : CodeText(kLanternxPaperSizes, slot.paperSize),
                     blank ? none : CodeText(kLanternxPaperLevels, slot.paperLevel));
    }
    WriteSlotTableEnd(context);
}

// Goes through the list twice, because whether anything is installed must be known before the
// first line is written. Codes 1, 1001 print only the text of 1001; codes 1, 1 or an empty list
// give the "no options" text.
void WriteOptions(RequestContext* context, const ConfigurationRecords& records) {
    WriteOptionsHead(context);
    DWORD count = ListCount(records.options, sizeof(OptionEntry));
    // A list that holds only the built-in duplex unit, however often, has nothing installed.
    bool nothing = true;
    for (DWORD i = 0; i < count; ++i) {
        if (ListEntry<OptionEntry>(records.options, i).code != kDuplexUnit)
            nothing = false;
    }
    if (nothing) {
        WriteNoOptions(context);
    } else {
        for (DWORD i = 0; i < count; ++i) {
            WORD code = ListEntry<OptionEntry>(records.options, i).code;
            if (code != kDuplexUnit && HasCode(kLanternxOptions, code))
                *context << CodeText(kLanternxOptions, code).c_str() << "<BR>\r\n";
        }
    }
    *context << "<BR>\r\n";
}

} // namespace

void CVkmExtension::PrinterConfiguration(RequestContext* context, LPSTR printerName) {
    ConfigurationRecords records;
    // True means the answer is already written, so nothing may be added to it.
    if (WriteUnreadAnswer(
            this, context,
            ReadConfiguration(printerName, kConfigurationRefreshList, false, records)))
        return;
    WriteConfigurationHead(this, context,
                           "<TITLE>Qor Web Quillon - Printer Configuration(SX761N)</TITLE>\n",
                           "構成情報");
    // Without slots the page ends here, with neither options nor memory, but it still needs its
    // closing tags.
    if (ListCount(records.slots, sizeof(FeedSlotEntry)) == 0) {
        WriteNoSlots(context);
        EndHtml(context);
        return;
    }
    WriteSlots(context, records);
    WriteOptions(context, records);
    WriteMemory(context, records.memoryKb);
    EndHtml(context);
}

} // namespace quillon::webext
