/*
 * Writes the configuration page of one printer: its slots, options, memory and font cards.
 * PrinterConfiguration finds the driver name first, because that name decides whether there is a
 * page at all and which parts differ by model. One ReadConfiguration call then fills the records,
 * and the slot, option and font card writers turn their codes into text through the lantern code
 * tables. The page head is written only after the read has succeeded, so a failure can still be
 * answered with a page of its own.
 */
#include <cstring>
#include <initializer_list>
#include <string>

#include "shared/StatusItems.h"
#include "webext/common/ConfigurationPage.h"
#include "webext/common/HtmlPages.h"
#include "webext/common/PageHelpers.h"
#include "webext/common/StatusLists.h"
#include "webext/status/ConfigurationTables.h"
#include "webext/status/Extension.h"
#include "webext/status/PrinterModels.h"

namespace quillon::webext {

namespace {

using status::FeedSlotEntry;
using status::OptionEntry;

constexpr WORD kFeederSlot = 1001;
constexpr WORD kTraySlot = 2001;
constexpr BYTE kLevelPaper = 1;
constexpr BYTE kLevelPaperPresent = 254;
constexpr WORD kDuplexUnit = 1;
constexpr DWORD kNoFontCard = 2773;
constexpr UINT kStandardKind = 301;

// Compares whole names, so "Qor Scribeline 742V" does not match "Qor Scribeline 742VR".
bool DriverIs(const char* driver, std::initializer_list<const char*> models) {
    for (const char* model : models) {
        if (std::strcmp(driver, model) == 0)
            return true;
    }
    return false;
}

bool IsImpactPrinter(const char* driver) {
    return DriverIs(driver, {"Qor QK-T508NV", "Qor Dotrunner 520JV", "Qor Dotrunner 520VV"});
}

// Models whose duplex unit is built in, so that the option stands for nothing installed.
bool HasBuiltInDuplex(const char* driver) {
    return DriverIs(driver, {"Qor Scribeline 742V", "Qor Scribeline 742V2", "Qor Scribeline 761"});
}

void WriteSlots(RequestContext* context, const ConfigurationRecords& records, const char* driver) {
    WriteSlotTableHead(context);
    DWORD count = ListCount(records.slots, sizeof(FeedSlotEntry));
    for (DWORD i = 0; i < count; ++i) {
        FeedSlotEntry slot = ListEntry<FeedSlotEntry>(records.slots, i);
        bool sheetSlot = slot.slotId == kFeederSlot || slot.slotId == kTraySlot;
        std::string kind;
        bool hasKind = true;
        // On this model slots 1 and 2 get a fixed kind text whatever slotKind says, so the test
        // comes before the table lookup. Feeder, tray and unknown kinds pass a null kind to
        // WriteSlotRow.
        if (std::strcmp(driver, "Qor Scribeline 753V") == 0 &&
            (slot.slotId == 1 || slot.slotId == 2))
            kind = LoadPageString(kStandardKind);
        else if (sheetSlot || !HasCode(kLanternSlotKinds, slot.slotKind))
            hasKind = false;
        else
            kind = CodeText(kLanternSlotKinds, slot.slotKind);
        // A feeder or tray shows its paper only while paper is in it.
        bool blank =
            sheetSlot && slot.paperLevel != kLevelPaper && slot.paperLevel != kLevelPaperPresent;
        // Slot 1001 at level 0 gets this text for both size and level; at level 1 or 254 it shows
        // the texts of its codes. Slot 1 at level 0 is not blanked.
        std::string none = LoadPageString(kNoCodeText);
        WriteSlotRow(context, CodeText(kLanternSlotNames, slot.slotId), hasKind ? &kind : nullptr,
                     blank ? none : CodeText(kLanternPaperSizes, slot.paperSize),
                     blank ? none : CodeText(kLanternPaperLevels, slot.paperLevel));
    }
    WriteSlotTableEnd(context);
}

void WriteOptions(RequestContext* context, const ConfigurationRecords& records,
                  const char* driver) {
    WriteOptionsHead(context);
    bool skipDuplex = HasBuiltInDuplex(driver);
    DWORD count = ListCount(records.options, sizeof(OptionEntry));
    // A list that holds only the built-in duplex unit, however often, has nothing installed.
    bool nothing = true;
    // An empty list also leaves nothing true. On a "Qor Scribeline 742V" the list 1, 1 counts as
    // nothing, while on a model without a built-in unit a single 1 counts as installed.
    for (DWORD i = 0; i < count; ++i) {
        if (!skipDuplex || ListEntry<OptionEntry>(records.options, i).code != kDuplexUnit)
            nothing = false;
    }
    if (nothing) {
        WriteNoOptions(context);
    } else {
        // Text comes out in list order; a code listed twice is written twice, and a code with no
        // row in the table writes nothing.
        for (DWORD i = 0; i < count; ++i) {
            OptionEntry option = ListEntry<OptionEntry>(records.options, i);
            for (std::size_t row = 0; row < kLanternOptions.count; ++row) {
                const CodeTextEntry& entry = kLanternOptions.rows[row];
                if (skipDuplex && entry.code == kDuplexUnit)
                    continue;
                if (option.code == entry.code)
                    *context << LoadPageString(entry.text).c_str() << "<BR>\r\n";
            }
        }
    }
    *context << "<BR>\r\n";
}

void WriteFontCards(RequestContext* context, const ConfigurationRecords& records) {
    *context << "<IMG SRC=\"lanternpix.dll?LookoutImg?7\" ALT=\"フォントカード\" "
                "ALIGN=BOTTOM><BR>\n";
    DWORD count = ListCount(records.fonts, sizeof(DWORD));
    // Cards that all say "no card" mean none is installed, however many there are.
    bool nothing = true;
    // With the codes 2773, 2773 nothing stays true; one other code makes it false, and the loop
    // below then passes over the 2773 entries.
    for (DWORD i = 0; i < count; ++i) {
        if (ListEntry<DWORD>(records.fonts, i) != kNoFontCard)
            nothing = false;
    }
    if (nothing) {
        *context << "（装着されているフォントカードはありません）<BR>\r\n";
        return;
    }
    for (DWORD i = 0; i < count; ++i) {
        DWORD code = ListEntry<DWORD>(records.fonts, i);
        for (std::size_t row = 0; row < kLanternFontCards.count; ++row) {
            const CodeTextEntry& entry = kLanternFontCards.rows[row];
            if (code == entry.code && code != kNoFontCard)
                *context << LoadPageString(entry.text).c_str() << "<BR>\r\n";
        }
    }
}

} // namespace

void CVkmExtension::PrinterConfiguration(RequestContext* context, LPSTR printerName) {
    char driver[kNameSize];
    if (!GetDriverName(printerName, driver, sizeof driver)) {
        WriteErrorPage(context, "プリンタとの通信に失敗しました");
        return;
    }
    // These models get the fixed page CFGERR, and their configuration is never read.
    if (IsImpactPrinter(driver)) {
        CallHTML(context, "CFGERR");
        return;
    }
    ConfigurationRecords records;
    // A true result means the answer has already been written, so nothing may follow it.
    if (WriteUnreadAnswer(this, context, ReadConfiguration(printerName, nullptr, true, records)))
        return;
    WriteConfigurationHead(this, context, "<TITLE>Qor Web Quillon - Printer Configration</TITLE>\n",
                           "選択したプリンタの構成情報です");
    // Without slots the page ends here, and options, memory and font cards are left out as well.
    if (ListCount(records.slots, sizeof(FeedSlotEntry)) == 0) {
        WriteNoSlots(context);
        EndHtml(context);
        return;
    }
    WriteSlots(context, records, driver);
    WriteOptions(context, records, driver);
    WriteMemory(context, records.memoryKb);
    *context << "<BR>\r\n";
    if (std::strcmp(driver, "Qor Scribeline 726V") != 0)
        WriteFontCards(context, records);
    *context << "</P></BODY></HTML>\n";
    EndHtml(context);
}

} // namespace quillon::webext
