/*
 * Builds the list page by filling a stored template: WritePrinterSelect puts in the SELECT
 * element, and the icon texts follow when IsIconEnabled allows them for the selection. Each splice
 * goes on from what the last one returned, so the calls must keep the order of the markers. The
 * template is loaded before the page is begun, so that a failure can be answered with an error
 * page.
 */
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "webext/common/HtmlEscape.h"
#include "webext/common/HtmlPages.h"
#include "webext/common/PageHelpers.h"
#include "webext/common/PrinterEnumeration.h"
#include "webext/status/Extension.h"
#include "webext/status/PrinterList.h"
#include "webext/status/PrinterModels.h"

namespace quillon::webext {

namespace {

constexpr DWORD kListPage = 115;
constexpr UINT kStatusIconString = 7001;
constexpr UINT kSetupIconString = 7002;
constexpr char kNoSelection[] = "noselect!!";
constexpr char kNoPrinter[] = "noprinter!!";

// Queues of other computers and virtual ports are never listed.
bool IsListablePort(LPCSTR port) {
    if (!port)
        return true;
    if (port[0] == '\\' && port[1] == '\\')
        return false;
    // "VPT1:" and "vpt1:" are refused, "LPT1:" is listed. The length test keeps the three reads
    // inside the string.
    return lstrlenA(port) < 3 || !(std::toupper(static_cast<unsigned char>(port[0])) == 'V' &&
                                   std::toupper(static_cast<unsigned char>(port[1])) == 'P' &&
                                   std::toupper(static_cast<unsigned char>(port[2])) == 'T');
}

} // namespace

void WritePrinterSelect(RequestContext* context, LPCSTR selection) {
    *context << "<SELECT NAME=\"printers\" ONCHANGE=\"QvPrinter()\">\n";
    // Also holds the strings the entries point to, so it has to outlive the loop.
    std::vector<BYTE> buffer;
    DWORD returned = 0;
    DWORD listed = 0;
    if (EnumerateLocalPrinters(buffer, returned)) {
        const auto* printers = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
        for (DWORD i = 0; i < returned; ++i) {
            const PRINTER_INFO_2A& printer = printers[i];
            // A printer needs a name, a listable port and a "Status Variables" key, and then
            // either the registry's consent or a place on the known list. The last test takes the
            // printer name, as it looks up the driver itself.
            if (!printer.pPrinterName || !IsListablePort(printer.pPortName) ||
                !HasStatusVariables(printer.pDriverName) ||
                !(IsWebQvEnabled(printer.pDriverName) || IsKnownModel(printer.pPrinterName)))
                continue;
            // The prompt row is written just before the first printer, so an empty list never
            // shows it and gets the noprinter!! row instead.
            if (listed++ == 0) {
                *context << (std::strcmp(selection, kNoSelection) == 0 ? "<OPTION SELECTED VALUE=\""
                                                                       : "<OPTION VALUE=\"")
                         << kNoSelection << "\">--- プリンタを選択してください ---\n";
            }
            *context << (std::strcmp(selection, printer.pPrinterName) == 0 ? "<OPTION SELECTED "
                                                                           : "<OPTION ")
                     << "VALUE=\"" << UrlEncoded(printer.pPrinterName).c_str() << "\">"
                     << HtmlEscape(printer.pPrinterName).c_str() << "\n";
        }
    }
    if (listed == 0) {
        *context << "<OPTION VALUE=\"" << kNoPrinter
                 << "\" SELECTED>--- 対応プリンタはありません ---\n";
    }
    *context << "</SELECT>\n";
}

void CVkmExtension::PrinterList(RequestContext* context, LPSTR selection) {
    std::string page;
    if (!LoadHtmlTemplate(kListPage, page)) {
        WriteErrorPage(context, "ページの読み込みに失敗しました");
        return;
    }
    BeginPage(this, context);
    LPCSTR rest = SpliceAtMarker(context, page.c_str(), "<!--insert QV printer list-->");
    WritePrinterSelect(context, selection);
    // When an icon is off, its marker stays in the rest and goes out as an HTML comment, which
    // browsers do not show.
    if (IsIconEnabled(selection, kStatusIcon)) {
        rest = SpliceAtMarker(context, rest, "<!--insert WebLookout icon-->");
        *context << LoadPageString(kStatusIconString).c_str();
    }
    if (IsIconEnabled(selection, kSetupIcon)) {
        rest = SpliceAtMarker(context, rest, "<!--insert WebHelm icon-->");
        *context << LoadPageString(kSetupIconString).c_str();
    }
    context->Write(rest);
}

} // namespace quillon::webext
