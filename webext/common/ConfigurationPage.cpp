/*
 * Reads a printer's paper slots, options, memory and, on request, fonts through a status session,
 * and writes the HTML fragments that show them. ReadConfiguration fills the records, and its
 * result tells the caller whether they can be shown. The code tables then turn numeric codes into
 * page texts. The writers keep no state and do not check their order: the head comes first because
 * it begins the page, and slot rows belong between the table's head and end. The closing BODY and
 * HTML tags are left to the caller.
 */
#include "webext/common/ConfigurationPage.h"

#include "platform/text/Text.h"
#include "shared/StatusItems.h"
#include "webext/common/HtmlPages.h"
#include "webext/common/PageHelpers.h"
#include "webext/common/StatusLists.h"
#include "webext/common/StatusSession.h"

namespace quillon::webext {

// The first row with the code wins. A code that is not in the table gives kNoCodeText, so the
// result can always be passed to LoadPageString.
UINT CodeTextId(const CodeTable& table, DWORD code) {
    for (std::size_t i = 0; i < table.count; ++i) {
        if (table.rows[i].code == code)
            return table.rows[i].text;
    }
    return kNoCodeText;
}

std::string CodeText(const CodeTable& table, DWORD code) {
    return LoadPageString(CodeTextId(table, code));
}

// Lets a caller tell an unknown code from a known one whose row happens to hold kNoCodeText.
bool HasCode(const CodeTable& table, DWORD code) {
    for (std::size_t i = 0; i < table.count; ++i) {
        if (table.rows[i].code == code)
            return true;
    }
    return false;
}

// The records are filled only when the result is Read; the earlier returns leave them untouched.
// The session is opened before the port is looked at, so a session that cannot be opened is
// reported as such even for a network port.
StatusRead ReadConfiguration(LPCSTR printerName, LPCSTR refreshList, bool withFonts,
                             ConfigurationRecords& records) {
    CStatusSession session;
    if (session.OpenSession(printerName, kWebSessionMode) != 0)
        return StatusRead::SessionFailed;
    if (IsNetworkPort(printerName))
        return StatusRead::NetworkPort;
    // The refresh is requested before the items are read, so that they can reflect it; a null list
    // skips it. The length passed leaves out the terminating zero.
    if (refreshList)
        session.SetItemDirect(status::kRefreshStatus, refreshList,
                              static_cast<DWORD>(lstrlenA(refreshList)));
    records.slots = ReadListItem(session, status::kPrinterBinConfig);
    records.options = ReadListItem(session, status::kPrinterOptConfig);
    DWORD needed = 0;
    session.GetItem(status::kPrinterMemory, &records.memoryKb, sizeof records.memoryKb, &needed);
    if (withFonts)
        records.fonts = ReadListItem(session, status::kPrinterFontInfo);
    session.CloseSession();
    return StatusRead::Read;
}

void WriteConfigurationHead(ExtensionServer* server, RequestContext* context, LPCSTR titleLine,
                            LPCSTR pictureAlt) {
    // Must come before any output of the page. titleLine has to bring its own line end, as the
    // closing HEAD tag follows it directly.
    BeginPage(server, context);
    *context << "<HTML>\n<HEAD>\n"
             << titleLine << "</HEAD>\n\n"
             << "<BODY  BGCOLOR=\"#ffffff\"><P>\n"
             << "<IMG SRC=\"lanternpix.dll?LookoutImg?3\" ALT=\"" << pictureAlt << "\""
             << " ALIGN=BOTTOM><BR><BR>\n"
             << "<IMG SRC=\"lanternpix.dll?LookoutImg?4\" ALT=\"給紙構成\" ALIGN=BOTTOM><BR>\n";
}

void WriteNoSlots(RequestContext* context) {
    *context << "※給紙構成情報は取得できませんでした。<BR>\n";
}

// Opens a table of three columns, matching the three cells of WriteSlotRow. WriteSlotTableEnd must
// close it.
void WriteSlotTableHead(RequestContext* context) {
    *context << "<TABLE><TR>\n"
             << "<TD BGCOLOR=\"#000080\" WIDTH=180><FONT COLOR=\"#ffffff\">給紙タイプ</FONT>\n"
             << "</TD>\n"
             << "<TD BGCOLOR=\"#000080\" TEXT=\"#ffffff\" WIDTH=120><FONT "
                "COLOR=\"#ffffff\">用紙サイズ</FONT>\n"
             << "</TD>\n"
             << "<TD BGCOLOR=\"#000080\" TEXT=\"#ffffff\" WIDTH=120><FONT "
                "COLOR=\"#ffffff\">状態</FONT>\n"
             << "</TD></TR>\n";
}

void WriteSlotRow(RequestContext* context, const std::string& name, const std::string* kind,
                  const std::string& paper, const std::string& level) {
    *context << "<TR>\n<TD BGCOLOR=\"#ffff80\">" << name.c_str();
    // kind may be null: the cell then gets the kNoCodeText text without the brackets.
    if (kind)
        *context << "（" << kind->c_str() << "）<BR></TD>\n";
    else
        *context << LoadPageString(kNoCodeText).c_str() << "<BR></TD>\n";
    *context << "<TD BGCOLOR=\"#ffff80\">" << paper.c_str() << "<BR></TD>\n"
             << "<TD BGCOLOR=\"#ffff80\">" << level.c_str() << "<BR></TD>\n</TR>\n";
}

void WriteSlotTableEnd(RequestContext* context) {
    *context << "</TABLE><BR>\n";
}

void WriteOptionsHead(RequestContext* context) {
    *context << "<IMG SRC=\"lanternpix.dll?LookoutImg?6\" ALT=\"オプション\" ALIGN=BOTTOM><BR>\n";
}

void WriteNoOptions(RequestContext* context) {
    *context << "（装着されているオプションはありません）"
             << "<BR>\r\n";
}

void WriteMemory(RequestContext* context, DWORD memoryKb) {
    char megabytes[16];
    // The division drops the remainder: 16384 gives 16, and anything under 1024 gives 0. The
    // largest DWORD gives 4194303, seven digits, which fits both the int and the buffer.
    wsprintfA(megabytes, "%d", static_cast<int>(memoryKb / 1024));
    *context << "<IMG SRC=\"lanternpix.dll?LookoutImg?5\" ALT=\"メモリ\" ALIGN=BOTTOM><BR>\n"
             << "現在 " << megabytes << "MByte のメモリが搭載されています。<BR>\n";
}

} // namespace quillon::webext
