/*
 * Gives the framework a command table with both well-formed and malformed rows, and handlers that
 * log what they were called with. A query is matched to a row, its arguments are converted to the
 * handler's parameter types, and the handler appends a line to m_calls for the test to compare. A
 * few handlers also write a response, so that headers, body and failure halfway through can be
 * checked.
 */
#include "webext/common/tests/TestServer.h"

#include <new>

#include "webext/common/DefaultPage.h"

namespace quillon::webext {

// The help library and its page test define this same function, so this source cannot be linked
// into one binary with either.
LPCSTR TitleLineOpening() {
    return "<html><head><title>";
}

namespace testing {

namespace {

// A row without name and handler belongs to the command row just above it and lists that command's
// parameter names, with defaults after "=". The two must stay adjacent. In "first second='x y'"
// the first parameter has no default and the second has one containing a space, hence the quotes.
// The Bad rows are malformed on purpose: BadCount names one parameter for a handler taking two,
// BadOrder puts a default before a parameter without one, and BadQuote never closes its quote.
CommandRow g_rows[] = {
    {"PrinterInfo", Handler<&TestServer::PrinterInfo>, kArgsString, nullptr},
    {"Default", Handler<&TestServer::Default>, kArgsNone, nullptr},
    {"Default", Handler<&TestServer::Default>, nullptr, nullptr},
    {"Numbers", Handler<&TestServer::Numbers>, "\x01\x02\x03\x04", nullptr},
    {"Picture", Handler<&TestServer::Picture>, kArgsString, nullptr},
    {nullptr, nullptr, "wImgID=0", nullptr},
    {"Load", Handler<&TestServer::Load>, kArgsShortShort, nullptr},
    {nullptr, nullptr, "wOffset=0 wImgID=0", nullptr},
    {"Pair", Handler<&TestServer::Pair>, "\x05\x05", nullptr},
    {nullptr, nullptr, "first second='x y'", nullptr},
    {"Required", Handler<&TestServer::Required>, kArgsString, nullptr},
    {nullptr, nullptr, "who", nullptr},
    {"BadCount", Handler<&TestServer::BadCount>, "\x05\x01", nullptr},
    {nullptr, nullptr, "a", nullptr},
    {"BadOrder", Handler<&TestServer::BadOrder>, "\x05\x05", nullptr},
    {nullptr, nullptr, "a=1 b", nullptr},
    {"BadQuote", Handler<&TestServer::BadQuote>, kArgsString, nullptr},
    {nullptr, nullptr, "a='x", nullptr},
    {"Throw", Handler<&TestServer::Throw>, kArgsNone, nullptr},
    {"Page", Handler<&TestServer::Page>, kArgsNone, nullptr},
};

// The row count is computed from the array, so adding a row needs no second edit.
const CommandTable g_table = {g_rows, sizeof g_rows / sizeof g_rows[0], EmptyCommandTable()};

// Quotes keep a null pointer (null) apart from an empty string ('') in the log. The test for null
// is also needed because std::string cannot be built from a null pointer.
std::string Text(LPCSTR s) {
    return s ? "'" + std::string(s) + "'" : "null";
}

} // namespace

const CommandTable* TestServer::GetCommandTable() const {
    return &g_table;
}

// Returning null lets a test play out a failed buffer allocation.
ResponseBuffer* TestServer::CreateResponseBuffer() {
    return m_noBuffer ? nullptr : ExtensionServer::CreateResponseBuffer();
}

void TestServer::Default(RequestContext* context) {
    m_calls.push_back("Default()");
    WriteDefaultPage(this, context);
}

void TestServer::PrinterInfo(RequestContext* context, LPSTR name) {
    m_calls.push_back("PrinterInfo(" + Text(name) + ")");
    BeginHtml(context);
    context->Write("ok");
}

// std::to_string prints float and double with six decimals, so 1.5 is logged as 1.500000.
void TestServer::Numbers(RequestContext*, SHORT s, LONG l, float f, double d) {
    m_calls.push_back("Numbers(" + std::to_string(s) + "," + std::to_string(l) + "," +
                      std::to_string(f) + "," + std::to_string(d) + ")");
}

void TestServer::Picture(RequestContext*, LPSTR name) {
    m_calls.push_back("Picture(" + Text(name) + ")");
}

void TestServer::Load(RequestContext*, SHORT offset, SHORT number) {
    m_calls.push_back("Load(" + std::to_string(offset) + "," + std::to_string(number) + ")");
}

void TestServer::Pair(RequestContext*, LPSTR first, LPSTR second) {
    m_calls.push_back("Pair(" + Text(first) + "," + Text(second) + ")");
}

void TestServer::Required(RequestContext*, LPSTR who) {
    m_calls.push_back("Required(" + Text(who) + ")");
}

// The three Bad handlers log only their names: what matters is whether the call got this far.
void TestServer::BadCount(RequestContext*, LPSTR, SHORT) {
    m_calls.push_back("BadCount");
}

void TestServer::BadOrder(RequestContext*, LPSTR, LPSTR) {
    m_calls.push_back("BadOrder");
}

void TestServer::BadQuote(RequestContext*, LPSTR) {
    m_calls.push_back("BadQuote");
}

// Throws after part of the body is written, so the exception meets a response that already holds
// output.
void TestServer::Throw(RequestContext* context) {
    m_calls.push_back("Throw()");
    BeginHtml(context);
    context->Write("half a page");
    throw std::bad_alloc();
}

void TestServer::Page(RequestContext* context) {
    m_calls.push_back("Page()");
    // Added before BeginHtml so that it lands ahead of the Content-Type header, the order
    // WriteHelpPage uses too.
    AppendHeader(context, "X-One: 1\r\n");
    BeginHtml(context);
    context->Write("<p>body</p>");
}

} // namespace testing
} // namespace quillon::webext
