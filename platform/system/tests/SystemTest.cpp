/*
 * Checks the Win32-style calls of System.h by their return value, in-out size and last error
 * together. Expected names come from the host's own POSIX calls and test files are made with
 * standard streams, so no expectation depends on the code under test. The table tests and the
 * bad-handle loop set the last error to 0 before a call, since a code left by an earlier call
 * could otherwise pass for the expected one. The binary also defines its own iconv_open, whose
 * counter lets one test show that repeated calls open no converter.
 */
#include <atomic>
#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iconv.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/system/System.h"
#include "platform/text/Cp932.h"
#include "platform/testing/TempRoot.h"

TEST(LastError, IsKeptPerThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts at 1, so the 0 expected below must have been read by the new thread, whose last error
    // begins unset.
    DWORD seenInThread = 1;
    std::thread([&] {
        seenInThread = GetLastError();
        SetLastError(ERROR_ALREADY_EXISTS);
    }).join();
    EXPECT_EQ(seenInThread, 0u);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// The counter is a plain long, so two threads inside the section at once could lose increments and
// miss 2 * 20000 = 40000. Entering twice would hang the holder if the section did not nest, and
// both leaves are needed before the other thread can get in.
TEST(CriticalSection, ExcludesOtherThreadsAndNestsForItsHolder) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            EnterCriticalSection(&section);
            EnterCriticalSection(&section);
            ++counter;
            LeaveCriticalSection(&section);
            LeaveCriticalSection(&section);
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 40000);
    DeleteCriticalSection(&section);
}

TEST(GetTickCount, AdvancesAcrossSleep) {
    DWORD before = GetTickCount();
    Sleep(25);
    // With before = 0xFFFFFFF0 and a later tick of 0x0000000F, the difference is 31.
    DWORD elapsed = GetTickCount() - before; // unsigned difference survives the wrap
    EXPECT_GE(elapsed, 25u);
    EXPECT_LT(elapsed, 5000u);
}

// On success the size comes back without the terminator, on failure with it. For a host "web1.lan"
// the name is "WEB1": size 4 fails and becomes 5, size 5 succeeds and becomes 4.
TEST(GetComputerNameA, IsTheHostNameInUpperCaseWithTheSizeRules) {
    char host[256] = {};
    // One byte is held back from a zeroed array, so the name is terminated even if gethostname
    // cuts it.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    std::string expected(host, std::strcspn(host, "."));
    expected.resize(std::min<std::size_t>(expected.size(), MAX_COMPUTERNAME_LENGTH));
    for (char& c : expected) {
        // toupper is undefined for negative values other than EOF, hence the step through unsigned
        // char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const DWORD length = static_cast<DWORD>(expected.size());

    char name[32];
    DWORD size = sizeof name;
    ASSERT_TRUE(GetComputerNameA(name, &size));
    EXPECT_EQ(std::string(name), expected);
    EXPECT_EQ(size, length);

    size = length; // no room for the terminator
    EXPECT_FALSE(GetComputerNameA(name, &size));
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(size, length + 1);

    size = length + 1;
    EXPECT_TRUE(GetComputerNameA(name, &size));
    EXPECT_EQ(size, length);
}

// Unlike the computer name, the size here counts the terminator on success as well. For a user
// "ann", needed is 4: sizes 0 and 3 fail, 4 and 260 succeed, and each leaves 4 behind.
TEST(GetUserNameA, IsTheOsUserWithTheSizeRules) {
    passwd* entry = getpwuid(geteuid());
    // A user id without a passwd entry, as containers often have, is expected as its decimal
    // number.
    std::string expected = entry != nullptr ? entry->pw_name : std::to_string(geteuid());
    const DWORD needed = static_cast<DWORD>(expected.size() + 1);
    struct Case {
        DWORD size;
        bool ok;
        DWORD sizeAfter;
        DWORD error;
    };
    const Case cases[] = {
        {0, false, needed, ERROR_INSUFFICIENT_BUFFER},
        {needed - 1, false, needed, ERROR_INSUFFICIENT_BUFFER},
        {needed, true, needed, 0},
        {260, true, needed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The filler shows whether a refused call wrote to the start of the buffer.
        std::vector<char> buffer(300, 'Z');
        DWORD size = c.size;
        SetLastError(0);
        EXPECT_EQ(GetUserNameA(buffer.data(), &size), c.ok ? TRUE : FALSE);
        EXPECT_EQ(size, c.sizeAfter);
        EXPECT_EQ(GetLastError(), c.error);
        if (c.ok) {
            EXPECT_EQ(std::string(buffer.data()), expected);
        } else {
            EXPECT_EQ(buffer[0], 'Z');
        }
    }
    // A null buffer with size 0 is the way to ask for the needed size.
    DWORD size = 0;
    EXPECT_FALSE(GetUserNameA(nullptr, &size));
    EXPECT_EQ(size, needed);
}

// Every converter this process opens, counted on the way to the C library's.
std::atomic<int> g_convertersOpened{0};

extern "C" iconv_t iconv_open(const char* to, const char* from) {
    using Open = iconv_t (*)(const char*, const char*);
    // RTLD_NEXT finds the definition after this one; a lookup that found this function again would
    // recurse without end. The static keeps the lookup to the first call.
    static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "iconv_open"));
    ++g_convertersOpened;
    return real(to, from);
}

// The first call stays outside the count, because it may have to convert the name. The hundred
// that follow must give the same text without raising the counter.
TEST(GetUserNameA, OpensNoConverterOnceItHasAnswered) {
    char name[300];
    DWORD size = sizeof name;
    ASSERT_TRUE(GetUserNameA(name, &size));
    const std::string first = name;
    // Proves the counter sees the library's conversions at all.
    int before = g_convertersOpened;
    ASSERT_TRUE(quillon::Utf8ToCp932("x").ok);
    ASSERT_GT(g_convertersOpened, before);

    // Taken again so that the control conversion above is not counted.
    before = g_convertersOpened;
    for (int i = 0; i < 100; ++i) {
        size = sizeof name;
        ASSERT_TRUE(GetUserNameA(name, &size));
        ASSERT_EQ(std::string(name), first);
    }
    // The web extensions ask on every request; a converter each time was a twentieth of a
    // status page's cost.
    EXPECT_EQ(g_convertersOpened - before, 0);
}

TEST(GlobalAlloc, ZeroInitFixedBlocks) {
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 4096);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 4096u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    EXPECT_EQ(static_cast<void*>(bytes), block); // a fixed block's handle is its address
    for (int i = 0; i < 4096; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
    // Writes the full 4096 bytes, so the block must be usable to its end before it is freed.
    std::memset(bytes, 0xAB, 4096);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFree(block), nullptr);
}

// Two locks bring the count to 2. The first unlock leaves 1 and returns TRUE, the second reaches 0
// and returns FALSE with NO_ERROR, the third returns FALSE with an error. FALSE alone is therefore
// ambiguous, and callers must look at the last error.
TEST(GlobalAlloc, MoveableBlocksCountTheirLocks) {
    HGLOBAL block = GlobalAlloc(GHND, 10);
    ASSERT_NE(block, nullptr);
    void* first = GlobalLock(block);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, block);
    EXPECT_EQ(static_cast<unsigned char*>(first)[9], 0);
    EXPECT_EQ(GlobalLock(block), first);
    EXPECT_TRUE(GlobalUnlock(block)); // still locked once
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), NO_ERROR);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), 158u); // not locked
    EXPECT_EQ(GlobalFree(block), nullptr);
}

// GlobalFree returns null on success and the handle itself on failure. A zero-byte block still has
// a real handle, so a GlobalSize of 0 does not by itself mean a bad one.
TEST(GlobalAlloc, FreedOrForeignHandlesAreRefused) {
    HGLOBAL block = GlobalAlloc(GPTR, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    ASSERT_EQ(GlobalFree(block), nullptr);
    int local = 0;
    for (HGLOBAL h : {block, static_cast<HGLOBAL>(&local)}) {
        SetLastError(0);
        EXPECT_EQ(GlobalFree(h), h);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(GlobalLock(h), nullptr);
        EXPECT_EQ(GlobalSize(h), 0u);
    }
}

TEST(CreateFileA, OpenExistingCheck) {
    quillon::testing::TempRoot root;
    std::string file = root.Path() + "/help.hlp";
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // the calls below.
    std::ofstream(file) << "help";
    // ソ.txt: CP932 in the call, UTF-8 on disk.
    std::ofstream(root.Path() + "/\xE3\x82\xBD.txt") << "x";
    std::string cp932Name = root.Path() + "/\x83\x5C.txt";
    std::string underFile = file + "/inner";
    std::string missing = root.Path() + "/missing.hlp";
    struct Case {
        std::string path;
        DWORD disposition;
        DWORD error; // 0: opens
    };
    // A missing file and a missing folder give the same error, while a path that runs through a
    // regular file gives ERROR_PATH_NOT_FOUND. In the CP932 name the second byte is 0x5C, the
    // ASCII backslash, so a bytewise search for separators would split the character. The last
    // path ends in a lead byte with no second byte and is refused as a name.
    const Case cases[] = {
        {file, OPEN_EXISTING, 0},
        {cp932Name, OPEN_EXISTING, 0},
        {missing, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {root.Path() + "/no/such/folder/x", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {underFile, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {root.Path(), OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {file, CREATE_ALWAYS, ERROR_NOT_SUPPORTED},
        {file, 0, ERROR_INVALID_PARAMETER},
        {root.Path() + "/\x83", OPEN_EXISTING, ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SetLastError(0);
        HANDLE h = CreateFileA(c.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (c.error == 0) {
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            ASSERT_NE(h, nullptr);
            EXPECT_TRUE(CloseHandle(h));
        } else {
            // Failure is INVALID_HANDLE_VALUE, not null, so a null check would miss it.
            EXPECT_EQ(h, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
    struct stat info {};
    EXPECT_NE(stat(missing.c_str(), &info), 0); // the check never creates
}
