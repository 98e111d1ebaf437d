/*
 * Streams one HTML page into the request context, between BeginHtml and EndHtml. The rule gives
 * string ids and a picture number, the variant gives the head and the image texts, and the printer
 * name enters only in URL-encoded form, as the script's fallback address. The variant's head must
 * leave HEAD open, because the script and the closing tag are written after it.
 */
#include "webext/common/StatusPage.h"

#include <vector>

#include "platform/resources/Resources.h"
#include "platform/text/Text.h"
#include "webext/common/PageHelpers.h"
#include "webext/common/UrlCoding.h"

namespace quillon::webext {

namespace {

// Counts the terminating NUL; LoadStringA cuts a longer string to 1023 bytes.
constexpr int kTextMax = 1024;

std::string LoadText(UINT id) {
    char text[kTextMax];
    LoadStringA(quillon::ThisModule(), id, text, kTextMax);
    return text;
}

} // namespace

void WriteStatusPage(ExtensionServer* server, RequestContext* context, LPCSTR printerName,
                     const StatusRule& rule, const StatusPageVariant& variant) {
    // The colour is a string resource like the other two and goes unquoted into the font tag, so
    // its text must be one word.
    std::string colour = LoadText(rule.colour);
    std::string title = LoadText(rule.title);
    std::string advice = LoadText(rule.advice);
    // A WORD prints as at most 65535, five digits and a NUL, which fits.
    char picture[16];
    wsprintfA(picture, "%d", static_cast<int>(rule.picture));
    // The first call only measures: "A B" becomes "A%20B", length 5, so 6 bytes. For a null name
    // the length is 0 and the second call writes nothing, but the zero-filled vector still reads
    // as an empty string.
    std::vector<char> encoded(static_cast<std::size_t>(UrlEncode(printerName, nullptr)) + 1);
    UrlEncode(printerName, encoded.data());

    server->AppendHeader(context, kExpiresHeader);
    server->AppendHeader(context, kPragmaHeader);
    server->BeginHtml(context);
    *context << variant.head;
    *context << "<SCRIPT LANGUAGE=\"JavaScript\">\n"
             << "<!-- begin script\n"
             << "function reload() {\n"
             << "\tif (top.frames[0].selPrt)\n"
             << "\t\tparent.parent.location = \"lantern.dll?LookoutInfo?\" + "
                "top.frames[0].selPrt;\n"
             << "\telse\n"
             << "\t\tparent.parent.location = \"lantern.dll?LookoutInfo?" << encoded.data()
             << "\";\n"
             << "}\n"
             << "// end script -->\n"
             << "</SCRIPT>\n"
             << "</HEAD>\n"
             << "<BODY BORDER=0 BGCOLOR=\"#ffffff\" TEXT=\"#000000\">\n"
             << "<FORM><P>\n"
             << "<TABLE CELLSPACING=1 CELLPADDING=1 WIDTH=410>\n"
             << "<TR>\n<TD>\n"
             << "<IMG SRC=\"lanternpix.dll?LookoutImg?0\" ALT=\"" << variant.statusImageAlt
             << "\" ALIGN=LEFT><BR>\n"
             << "</TD>\n"
             << "<TD WIDTH=150>\n"
             << "<DIV ALIGN=RIGHT><INPUT TYPE=BUTTON VALUE=\"<- 更新 ->\" "
                "onClick=\"reload(this.form)\"></DIV>\n"
             << "</TD></TR>\n"
             << "<TR>\n<TD COLSPAN=2>\n"
             << "<IMG SRC=\"lanternpix.dll?LookoutImg?900\" ALT=\"\"><BR>\n"
             << "</TD></TR>\n"
             << "<TR>\n<TD VALIGN=TOP BGCOLOR=\"#ffffff\">\n"
             << "<font color=" << colour.c_str() << ">"
             << "「" << title.c_str() << "」<BR>" << advice.c_str() << "</font>"
             << "\n</TD>\n"
             << "<TD VALIGN=TOP BGCOLOR=\"#ffffff\" WIDTH=150>\n"
             << "<img src=\"lanternpix.dll?LookoutImg?" << picture << "\" alt=\""
             << variant.pictureAlt << "\" ALIGN=RIGHT>\n"
             << "</TD></TR></TABLE>\n"
             << "</P></FORM>\n";
    server->EndHtml(context);
}

} // namespace quillon::webext
