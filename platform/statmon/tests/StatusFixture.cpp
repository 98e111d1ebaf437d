/*
 * Gives the status tests a store of their own, short ways to fill and read it, a window that
 * collects posted messages, and a way to write from another process. Values pass through the
 * Encode and Decode functions on their way to and from the store, so tests work with entries and
 * numbers. The store helpers write through m_store directly, while Open and Send go through the
 * public functions a client would call.
 */
#include "platform/statmon/tests/StatusFixture.h"

#include <chrono>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/system/System.h"
#include "platform/text/Cp932.h"

// POSIX leaves it to the program to declare environ; the spawned helper is given this process's
// environment.
extern char** environ;

namespace quillon::statmon::testing {

// m_root is declared before m_store, so the temporary root exists before the store is opened in it
// and outlives the store at the end.
void StatmonTest::SetUp() {
    ASSERT_EQ(StatusStore::Open(&m_store, true), 0u);
}

void StatmonTest::TearDown() {
    // The busy timeout belongs to the process, so one shortened by a test would carry over into
    // the next.
    SetBusyTimeout(kDefaultBusyTimeoutMs);
}

void StatmonTest::AddPrinter(const std::string& name) {
    // A failed ASSERT in a helper leaves only the helper; the calling test is marked failed but
    // runs on.
    ASSERT_EQ(m_store.AddPrinter(name), 0u);
}

void StatmonTest::SetItem(const std::string& printer, const char* item, const std::string& value,
                          const std::string& user) {
    // The item must be a name FindItem knows, as its result is dereferenced at once. An empty user
    // means the printer's own row, not a user's.
    ASSERT_EQ(m_store.WriteItem(printer, *FindItem(item), user, value), 0u) << item;
}

std::string StatmonTest::Item(const std::string& printer, const char* item,
                              const std::string& user) {
    std::string value;
    EXPECT_EQ(m_store.ReadItem(printer, *FindItem(item), user, &value), 0u);
    return value;
}

void StatmonTest::SetDword(const std::string& printer, const char* item, DWORD value,
                           const std::string& user) {
    SetItem(printer, item, EncodeDword(value), user);
}

// Replaces the whole document list; nothing is added to what was there.
void StatmonTest::SetDocuments(const std::string& printer,
                               const std::vector<SpoolInfoEntry>& documents) {
    SetItem(printer, kPrivateSpoolInfo, EncodeList(documents));
}

std::vector<SpoolInfoEntry> StatmonTest::Documents(const std::string& printer) {
    return DecodeList<SpoolInfoEntry>(Item(printer, kPrivateSpoolInfo));
}

std::vector<JobEntry> StatmonTest::Queue(const std::string& printer) {
    return DecodeList<JobEntry>(Item(printer, kSpoolerQueue));
}

void StatmonTest::SetSettings(const std::string& printer, DWORD delayMs, bool answers) {
    // Starts from the default settings, so fields other than these two are passed on with their
    // defaults.
    PrinterSettings settings;
    settings.answerDelayMs = delayMs;
    settings.answers = answers;
    ASSERT_EQ(m_store.WriteSettings(printer, settings), 0u);
}

DWORD StatmonTest::Open(const std::string& printer, DWORD mode) {
    DWORD handle = 0;
    // Uses EXPECT, as ASSERT cannot be used in a function that returns a value; after a failure
    // the caller goes on with the handle as it is.
    EXPECT_EQ(OpenManagerExA(printer.c_str(), nullptr, mode, &handle), 0u);
    EXPECT_NE(handle, 0u);
    return handle;
}

SpoolInfoEntry StatmonTest::Document(DWORD id, const std::string& name, const std::string& owner,
                                     DWORD pages, DWORD flags) {
    // Zeroed first, so that unused bytes of the fixed-size fields do not differ from run to run.
    // The fixed creation time serves the same end, since tests compare encoded lists as bytes.
    SpoolInfoEntry entry{};
    entry.id = id;
    Cp932CopyBounded(entry.name, sizeof entry.name, name);
    Cp932CopyBounded(entry.owner, sizeof entry.owner, owner);
    entry.pages = pages;
    entry.flags = flags;
    entry.created = {0xD53E8000u, 0x01DB0000u};
    return entry;
}

JobEntry StatmonTest::Job(DWORD id, const std::string& name, const std::string& owner) {
    JobEntry job{};
    Cp932CopyBounded(job.documentName, sizeof job.documentName, name);
    Cp932CopyBounded(job.owner, sizeof job.owner, owner);
    job.jobId = id;
    return job;
}

std::string StatmonTest::Me() {
    char name[512] = {};
    // Goes in as the room in the buffer, as GetUserNameA expects.
    DWORD size = sizeof name;
    EXPECT_TRUE(GetUserNameA(name, &size));
    return name;
}

namespace {

LRESULT CALLBACK QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

MessageWindow::MessageWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = QuietProc;
    windowClass.lpszClassName = "StatmonTestWindow";
    // The result is not looked at: a second window in the same process finds the class already
    // registered, and creating the window still works.
    RegisterClassA(&windowClass);
    m_window = CreateWindowExA(0, "StatmonTestWindow", "statmon test", 0, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
    EXPECT_NE(m_window, nullptr);
}

MessageWindow::~MessageWindow() {
    if (m_window != nullptr)
        DestroyWindow(m_window);
}

// Takes out only messages with the given number, so others stay queued for a later WaitFor or
// Drain. It must run on the thread that made the window, because PeekMessageA reads that thread's
// queue.
bool MessageWindow::WaitFor(UINT message, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    MSG msg;
    do {
        if (PeekMessageA(&msg, m_window, message, message, PM_REMOVE))
            return true;
        Sleep(1);
    } while (std::chrono::steady_clock::now() < end);
    // One last look, for a message that came during the final Sleep after the time was up.
    return PeekMessageA(&msg, m_window, message, message, PM_REMOVE) != FALSE;
}

int MessageWindow::Drain(UINT message) {
    int count = 0;
    MSG msg;
    while (PeekMessageA(&msg, m_window, message, message, PM_REMOVE))
        ++count;
    return count;
}

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    // Read as unsigned char so that bytes from 0x80 up do not become negative indexes. Byte 0x4A
    // gives digits 4 and 10, written "4a".
    for (unsigned char c : bytes) {
        text += kDigits[c >> 4];
        text += kDigits[c & 15];
    }
    return text;
}

int RunWriter(const std::string& printer,
              const std::vector<std::pair<std::string, std::string>>& writes) {
    std::vector<std::string> arguments{QUILLON_STORE_WRITER, printer};
    for (const auto& [item, value] : writes) {
        arguments.push_back(item);
        arguments.push_back(Hex(value));
    }
    // The pointers are taken only when all arguments are in place; adding one later could move the
    // strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, QUILLON_STORE_WRITER, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    // -1 means the helper did not start or did not exit normally. Otherwise its own code comes
    // back: 0 for success, 2 for bad usage (which an empty list of writes gives), 3 when the store
    // did not open, 4 for an unknown item and 5 for a failed write.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ReprintRequest Request(DWORD documentId, DWORD code, DWORD copies, DWORD first, DWORD last) {
    ReprintRequest request{};
    request.documentId = documentId;
    request.stamp = 1234;
    std::strcpy(request.computerName, "DESK01");
    request.code = code;
    // A delete must carry no copies or pages or it is refused, so they are zeroed here whatever
    // the caller passed.
    request.copies = code == kRequestDelete ? 0 : copies;
    request.firstPage = code == kRequestDelete ? 0 : first;
    request.lastPage = code == kRequestDelete ? 0 : last;
    return request;
}

DWORD Send(DWORD session, const ReprintRequest& request) {
    return UpdatePrinterStatusA(session, kVaultRequest, reinterpret_cast<const BYTE*>(&request),
                                sizeof request);
}

} // namespace quillon::statmon::testing
