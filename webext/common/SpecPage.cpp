/*
 * Builds a printer's data-sheet page in steps: ReadPrinterSpec gets port, location and driver name
 * from the spooler's list, FindModelPicture maps a driver name to a picture number, and
 * WriteSpecPage puts picture number, port and location into a template. Port and location are
 * escaped and fitted to their buffers while being read, so WriteSpecPage writes its texts as they
 * are.
 */
#include "webext/common/SpecPage.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/text/Cp932.h"
#include "webext/common/HtmlEscape.h"
#include "webext/common/HtmlPages.h"
#include "webext/common/PageHelpers.h"
#include "webext/common/PrinterEnumeration.h"

namespace quillon::webext {

namespace {

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameDriverName(LPCSTR a, LPCSTR b) {
    for (; *a && *b; ++a, ++b) {
        if (AsciiUpper(*a) != AsciiUpper(*b))
            return false;
    }
    return *a == *b;
}

// Copies text into a buffer of size bytes; FALSE (and nothing copied) when it does not fit.
bool CopyWhole(LPSTR out, std::size_t size, const std::string& text) {
    if (text.size() + 1 > size)
        return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

std::string DoubleBackslashes(const std::string& text, BackslashRule rule) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<BYTE>(text[i]);
        // A Shift-JIS trail byte can have the value of a backslash, so a double-byte character is
        // copied whole and its second byte is not doubled.
        if (IsCp932LeadByte(b) && i + 1 < text.size() &&
            IsCp932TrailByte(static_cast<BYTE>(text[i + 1]))) {
            out += text.substr(i, 2);
            ++i;
        } else if (b == '\\') {
            bool pair = i + 1 < text.size() && text[i + 1] == '\\';
            // Under AllDoubled, two backslashes at the start of a port become four, which a script
            // string reads back as two.
            out += (rule == BackslashRule::AllDoubled || !pair) ? "\\\\" : "\\";
        } else {
            out += text[i];
        }
    }
    return out;
}

// The longest start of text that fits size - 1 bytes without splitting a double-byte character
// or a doubled backslash.
std::string FitDoubled(const std::string& text, std::size_t size) {
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t unit = 1;
        if (IsCp932LeadByte(static_cast<BYTE>(text[end])) && end + 1 < text.size())
            unit = 2;
        else if (text[end] == '\\' && end + 1 < text.size() && text[end + 1] == '\\')
            unit = 2;
        // One byte is reserved for the terminator. With size 6 and "ab" followed by two doubled
        // backslashes, the first pair brings end to 4 and the second would make 6, over the limit
        // of 5, so four bytes are kept.
        if (end + unit > size - 1)
            break;
        end += unit;
    }
    return text.substr(0, end);
}

} // namespace

LPCSTR FindModelPicture(const ModelPictureEntry* table, LPCSTR driverName) {
    // Needs the end row to stop. The result points into the table or at kNoModelPicture, so the
    // caller does not free it; a NULL driver name gets the latter.
    for (const ModelPictureEntry* row = table; std::strcmp(row->driverName, kPictureTableEnd) != 0;
         ++row) {
        if (driverName && SameDriverName(row->driverName, driverName))
            return row->pictureNumber;
    }
    return kNoModelPicture;
}

BOOL ReadPrinterSpec(LPCSTR printerName, LPSTR port, LPSTR location, LPSTR driver,
                     BackslashRule rule) {
    // Emptied first, so that both failure returns below leave three empty texts.
    port[0] = location[0] = driver[0] = '\0';
    std::vector<BYTE> buffer;
    DWORD returned = 0;
    if (!EnumerateLocalPrinters(buffer, returned))
        return FALSE;
    const PRINTER_INFO_2A* printer = FindLocalPrinter(buffer, returned, printerName);
    if (!printer)
        return FALSE;
    // Bounded to 1299 bytes, the text and its terminator fit the 1300-byte buffer, so the copy
    // below cannot be refused.
    std::string where =
        HtmlEscapeBounded(printer->pLocation ? printer->pLocation : "", kSpecTextSize - 1);
    std::string via =
        HtmlEscapeBounded(printer->pPortName ? printer->pPortName : "", kSpecTextSize - 1);
    CopyWhole(location, kSpecTextSize, where);
    // Doubling can lengthen the escaped port to as much as twice its size, past the buffer, so it
    // is cut to fit once more.
    CopyWhole(port, kSpecTextSize, FitDoubled(DoubleBackslashes(via, rule), kSpecTextSize));
    // A driver name cut short could name another model; too long a name is no name.
    CopyWhole(driver, kSpecDriverSize, printer->pDriverName ? printer->pDriverName : "");
    return TRUE;
}

void WriteSpecPage(ExtensionServer* server, RequestContext* context, DWORD templateId,
                   LPCSTR pictureNumber, LPCSTR port, LPCSTR location) {
    std::string page;
    // Loaded before BeginPage, so that a failure can still be answered with a complete error page.
    if (!LoadHtmlTemplate(templateId, page)) {
        WriteErrorPage(context, "ページの読み込みに失敗しました");
        return;
    }
    BeginPage(server, context);
    // Each splice searches only the text after the previous marker, so the template must hold
    // picture, port and location in this order. rest points into page, which must stay unchanged
    // until the last write.
    LPCSTR rest = SpliceAtMarker(context, page.c_str(), "<!--insert GIF file name--->");
    context->Write(pictureNumber);
    rest = SpliceAtMarker(context, rest, "<!--insert port name--->");
    context->Write(port);
    rest = SpliceAtMarker(context, rest, "<!--insert location name--->");
    context->Write(location);
    context->Write(rest);
}

} // namespace quillon::webext
