/*
 * Answers LookoutInfo and HelmInfo with a two-column frameset, or with a fixed page when the
 * printer cannot be shown. Each handler first settles which library serves the frames, then
 * refuses network ports, and only then writes, because a fixed page must be the whole answer. The
 * output is built in order: WriteFramesetHead begins the page, the two frames follow, and
 * WriteFramesetEnd closes the frameset and ends the page.
 */
#include "webext/status/FrameTemplate.h"

#include <cstring>

#include "webext/common/HtmlEscape.h"
#include "webext/common/HtmlPages.h"
#include "webext/common/PageHelpers.h"
#include "webext/status/Extension.h"
#include "webext/status/PrinterModels.h"

namespace quillon::webext {

namespace {

constexpr char kNoSelection[] = "noselect!!";
constexpr char kNoPrinter[] = "noprinter!!";
constexpr char kOwnLibrary[] = "lantern.dll";

// Starts with the quote that closes SRC, since the text written before it leaves that attribute
// open.
constexpr char kSpecFrameEnd[] =
    "\" NAME=\"wvSpec\" MARGINWIDTH=1 MARGINHEIGHT=16 SCROLLING=\"no\" NORESIZE>\n";
constexpr char kMainFrameEnd[] = "\" NAME=\"lookoutMain\" MARGINWIDTH=1 MARGINHEIGHT=1>\n";

bool IsNoPrinter(LPCSTR printerName) {
    return std::strcmp(printerName, kNoPrinter) == 0 || std::strcmp(printerName, kNoSelection) == 0;
}

// A library named by a model value: its base name, encoded so that it stays one URL path.
std::string LibraryOf(LPCSTR baseName) {
    return UrlEncoded(baseName) + ".dll";
}

// The name goes into the title HTML-escaped but into the script URL-encoded, as it stands in a
// quoted string there. scriptEnd has to close that string and its statement, because the tag that
// ends the script follows at once.
void WriteFramesetHead(ExtensionServer* server, RequestContext* context, LPCSTR kind,
                       LPCSTR printerName, LPCSTR scriptEnd) {
    BeginPage(server, context);
    *context << "<HTML><HEAD><TITLE>Qor Web Quillon - " << kind << "("
             << HtmlEscape(printerName).c_str() << ")"
             << "</TITLE>\n"
             << "<SCRIPT LANGUAGE=\"JavaScript\">\n"
             << "var qvPrtValue = \"" << UrlEncoded(printerName).c_str() << scriptEnd
             << "</SCRIPT>\n</HEAD>\n"
             << "<FRAMESET FRAMEBORDER=1 COLS=\"180,*\">\n";
}

// The frame of a model's template, or the library's own page when the model has none.
void WriteFrame(RequestContext* context, const std::string& library, LPCSTR printerName,
                int selector, LPCSTR defaultCommand, LPCSTR frameEnd) {
    char frameTemplate[kModelValueSize];
    // The library is the one passed in whether or not there is a template; without one the frame
    // asks it for defaultCommand, for example "abc.dll?CallHTML?wvspec".
    if (ReadModelValue(printerName, frameTemplate, selector))
        *context << ExpandFrameTemplate(frameTemplate, library, printerName).c_str();
    else
        *context << "<FRAME SRC=\"" << library.c_str() << defaultCommand;
    *context << frameEnd;
}

void WriteFramesetEnd(ExtensionServer* server, RequestContext* context) {
    *context << "</FRAMESET>\n\n"
             << "<NOFRAMES>\n"
             << "<BODY BGCOLOR=\"#ffffff\" TEXT=\"#000000\">\n"
             << "<FONT SIZE=4 COLOR=\"#000080\"><B>お詫び<B></FONT><BR><BR>\n"
             << "Web Quillonは、フレーム未対応のWebブラウザではご覧になることができません。"
                "Microsoft Internet Explorer 3.0以上 または Netscape Navigator "
                "3.0以上でご覧ください。<BR>\n"
             << "</BODY>\n"
             << "</NOFRAMES>\n\n"
             << "</HTML>\n";
    server->EndHtml(context);
}

} // namespace

void CVkmExtension::LookoutInfo(RequestContext* context, LPSTR printerName) {
    if (IsNoPrinter(printerName)) {
        CallHTML(context, "PRTERR");
        return;
    }
    char lookout[kModelValueSize];
    bool ownFrames = false;
    std::string library;
    // A model value wins over the built-in list, so a built-in model that has one gets its frames
    // from the named library. A value of "abc" gives "abc.dll".
    if (ReadModelValue(printerName, lookout, kWebLookoutValue)) {
        library = LibraryOf(lookout);
    } else if (IsBuiltInModel(printerName)) {
        ownFrames = true;
    } else {
        CallHTML(context, "WVNOT");
        return;
    }
    // Tested after the model, so an unsupported model on a network port is answered with WVNOT,
    // not WV_PORT.
    if (IsNetworkPort(printerName)) {
        CallHTML(context, "WV_PORT");
        return;
    }
    WriteFramesetHead(this, context, "LOOKOUT", printerName, "\";\n");
    if (ownFrames) {
        *context << "<FRAME SRC=\"lantern.dll?CallHTML?wvspec" << kSpecFrameEnd
                 << "<FRAME SRC=\"lantern.dll?CallHTML?lookoutmain" << kMainFrameEnd;
    } else {
        WriteFrame(context, library, printerName, kWvSpecValue, "?CallHTML?wvspec", kSpecFrameEnd);
        WriteFrame(context, library, printerName, kLookoutMainValue, "?CallHTML?lookoutmain",
                   kMainFrameEnd);
    }
    WriteFramesetEnd(this, context);
}

void CVkmExtension::HelmInfo(RequestContext* context, LPSTR printerName) {
    if (IsNoPrinter(printerName)) {
        CallHTML(context, "PRTERR");
        return;
    }
    char helm[kModelValueSize];
    char lookout[kModelValueSize];
    // Kept because the refusal below needs it: a model with this value or on the built-in list
    // gets PRTERR2, others WVNOT. lookout holds text only when this is true.
    bool hasLookout = ReadModelValue(printerName, lookout, kWebLookoutValue);
    if (!ReadModelValue(printerName, helm, kWebHelmValue)) {
        CallHTML(context, (IsBuiltInModel(printerName) || hasLookout) ? "PRTERR2" : "WVNOT");
        return;
    }
    std::string setup = LibraryOf(helm);
    std::string spec = hasLookout ? LibraryOf(lookout) : std::string(kOwnLibrary);
    if (IsNetworkPort(printerName)) {
        CallHTML(context, "WV_PORT");
        return;
    }
    WriteFramesetHead(this, context, "HELM", printerName, "\";\n\n");
    // The spec frame comes first to take the 180-pixel column; its library may differ from that of
    // the HelmRoot frame beside it.
    WriteFrame(context, spec, printerName, kWvSpecValue, "?CallHTML?wvspec", kSpecFrameEnd);
    char root[kModelValueSize];
    if (ReadModelValue(printerName, root, kHelmRootValue))
        *context << ExpandFrameTemplate(root, setup, printerName).c_str();
    else
        *context << "<FRAME SRC=\"" << setup.c_str() << "?HelmRoot?"
                 << UrlEncoded(printerName).c_str();
    *context << "\" NAME=\"HelmRoot\">\n";
    WriteFramesetEnd(this, context);
}

} // namespace quillon::webext
