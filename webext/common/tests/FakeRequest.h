/*
 * Plays the web server's side of one request, so that an extension can be called directly and its
 * answer examined. The constructor fills the control block with pointers to the object's own
 * strings and to three static callbacks. The extension gets the block from Ecb and calls back
 * through it, and ConnID leads each callback to its object. Headers and writes are added to one
 * event list, from which Status, Headers and Body are read after the call.
 */
#pragma once
// A request record of a pretend host that records what the extension sends, in order.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "webext/common/HttpExtension.h"

namespace quillon::webext::testing {

class FakeRequest {
public:
    struct Event {
        enum Kind { Header, Write } kind;
        std::string status; // Header: the status text
        std::string bytes;  // Header: the block; Write: the bytes
    };

    // With empty reads the whole body arrives with the headers. For a body "abcdef" and reads {2,
    // 3}, cbAvailable is 2 and cbTotalBytes 6, the first ReadClient gives "cde" and the next gives
    // 0 bytes.
    FakeRequest(std::string method, std::string query, std::string body = "",
                std::vector<DWORD> reads = {})
        : m_method(std::move(method)), m_query(std::move(query)), m_body(std::move(body)),
          m_reads(std::move(reads)) {
        m_ecb.cbSize = sizeof m_ecb;
        m_ecb.dwVersion = 0x00020000;
        m_ecb.ConnID = this;
        m_ecb.lpszMethod = m_method.data();
        m_ecb.lpszQueryString = m_query.data();
        m_ecb.lpszPathInfo = m_pathInfo.data();
        m_ecb.cbTotalBytes = static_cast<DWORD>(m_body.size());
        // The first entry of reads is what arrived with the headers; the rest come by ReadClient.
        DWORD first = m_reads.empty() ? m_ecb.cbTotalBytes : m_reads.front();
        m_ecb.cbAvailable = first;
        m_ecb.lpbData = reinterpret_cast<LPBYTE>(m_body.data());
        // The first entry of reads must not exceed the body's size, since ReadClient subtracts
        // this offset from that size in unsigned arithmetic.
        m_offset = first;
        m_nextRead = 1;
        m_ecb.WriteClient = &FakeRequest::WriteClient;
        m_ecb.ReadClient = &FakeRequest::ReadClient;
        m_ecb.ServerSupportFunction = &FakeRequest::ServerSupportFunction;
    }
    // The control block holds this object's address and pointers into its strings, so a copy would
    // still refer to the original.
    FakeRequest(const FakeRequest&) = delete;
    FakeRequest& operator=(const FakeRequest&) = delete;

    EXTENSION_CONTROL_BLOCK* Ecb() { return &m_ecb; }

    // Everything the host would put on the wire after the status line.
    std::string Headers() const {
        for (const Event& e : m_events)
            if (e.kind == Event::Header)
                return e.bytes;
        return {};
    }
    std::string Status() const {
        for (const Event& e : m_events)
            if (e.kind == Event::Header)
                return e.status;
        return {};
    }
    // The written bytes after the blank line that ends the headers.
    std::string Body() const {
        std::string all;
        for (const Event& e : m_events)
            if (e.kind == Event::Write)
                all += e.bytes;
        // Drops a single line break, and only at the very start; line breaks further on belong to
        // the page.
        return all.rfind("\r\n", 0) == 0 ? all.substr(2) : all;
    }
    const std::vector<Event>& Events() const { return m_events; }
    int ReadCalls() const { return m_readCalls; }

    bool m_failHeader = false;
    DWORD m_headerError = 0;
    int m_failWriteAt = -1; // the index of the write that fails
    bool m_readFails = false;
    void SetPathInfo(std::string path) {
        m_pathInfo = std::move(path);
        // The assignment may replace the string's buffer, so the pointer in the block has to be
        // set again.
        m_ecb.lpszPathInfo = m_pathInfo.data();
    }

private:
    static FakeRequest* Self(HCONN c) { return static_cast<FakeRequest*>(c); }

    static BOOL WriteClient(HCONN c, LPVOID buffer, LPDWORD length, DWORD) {
        FakeRequest* self = Self(c);
        // Failed writes count as well, so the index is that of the attempt, from 0. With
        // m_failWriteAt at 1 the second write fails and a third would succeed.
        int index = self->m_writes++;
        if (index == self->m_failWriteAt)
            return FALSE;
        self->m_events.push_back(
            {Event::Write, "", std::string(static_cast<const char*>(buffer), *length)});
        return TRUE;
    }

    static BOOL ReadClient(HCONN c, LPVOID buffer, LPDWORD length) {
        FakeRequest* self = Self(c);
        ++self->m_readCalls;
        if (self->m_readFails)
            return FALSE;
        // Each call uses up one entry of reads. When they run out the call still succeeds, with a
        // length of 0, which is how a client that stops sending early is played.
        DWORD chunk =
            self->m_nextRead < self->m_reads.size() ? self->m_reads[self->m_nextRead++] : 0;
        DWORD left = static_cast<DWORD>(self->m_body.size() - self->m_offset);
        if (chunk > left)
            chunk = left;
        if (chunk > *length)
            chunk = *length;
        std::copy_n(self->m_body.data() + self->m_offset, chunk, static_cast<char*>(buffer));
        self->m_offset += chunk;
        *length = chunk;
        return TRUE;
    }

    static BOOL ServerSupportFunction(HCONN c, DWORD request, LPVOID buffer, LPDWORD,
                                      LPDWORD dataType) {
        FakeRequest* self = Self(c);
        if (request != HSE_REQ_SEND_RESPONSE_HEADER)
            return FALSE;
        // A refused header leaves no event, so Status and Headers stay empty afterwards.
        if (self->m_failHeader) {
            SetLastError(self->m_headerError);
            return FALSE;
        }
        // The status text comes in buffer and the header block in dataType, which is declared as a
        // number pointer but carries a string here. Both are copied, so the caller may release its
        // own.
        self->m_events.push_back({Event::Header, static_cast<const char*>(buffer),
                                  reinterpret_cast<const char*>(dataType)});
        return TRUE;
    }

    std::string m_pathInfo;
    std::string m_method;
    std::string m_query;
    std::string m_body;
    std::vector<DWORD> m_reads;
    std::size_t m_offset = 0;
    std::size_t m_nextRead = 0;
    int m_writes = 0;
    int m_readCalls = 0;
    std::vector<Event> m_events;
    EXTENSION_CONTROL_BLOCK m_ecb{};
};

} // namespace quillon::webext::testing
