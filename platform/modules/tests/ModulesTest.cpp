/*
 * Exercises the module calls against a real shared object. The fixture copies the probe module
 * into a fresh library folder and points QUILLON_LIBDIR at it, so each load goes through the same
 * name mapping and folder lookup as in a program. Tests that check an error number mostly clear
 * the last error first, and those that load the probe free it again, since the loader's table and
 * chain are shared by the whole process. The name mapping is also tested alone, without the
 * fixture.
 */
#include "platform/modules/Modules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/testing/TempRoot.h"

namespace fs = std::filesystem;

namespace {

// Entry points come back as FARPROC; the detour through void (*)() is the sanctioned cast.
template <class Function> Function Proc(FARPROC entry) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(entry));
}

// Only the address matters. It lies in the test program, so it leads to the main program's handle,
// and it also serves as a pointer that is no module handle itself.
int g_programAnchor;

// A library folder of the test's own holding probe.so, set as QUILLON_LIBDIR.
class ModulesTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so a test may move or add files in the
    // folder without affecting the next one.
    void SetUp() override {
        m_libDir = m_root.Path() + "/lib";
        fs::create_directories(m_libDir);
        fs::copy_file(QUILLON_PROBE_MODULE, m_libDir + "/probe.so");
        // The 1 overwrites a value already set in the environment, which would otherwise decide
        // where modules come from.
        setenv("QUILLON_LIBDIR", m_libDir.c_str(), 1);
    }

    // Also puts QUILLON_LIBDIR back as it was.
    quillon::testing::TempRoot m_root;
    std::string m_libDir;
};

using ProbeAnswerFn = int (*)();
using ProbeModuleFn = HMODULE (*)();

TEST(ModuleFileName, MapsDllNamesToSharedObjectsWithoutCase) {
    struct Case {
        const char* name;
        // An empty string means the name must be refused.
        const char* file;
    } cases[] = {
        {"STATMON.DLL", "statmon.so"},
        {"HHCTRL.OCX", "hhctrl.so"},
        {"lantern.dll", "lantern.so"},
        {"LanternX.Dll", "lanternx.so"},
        {"noext", "noext.so"},
        {"a/b.dll", ""},
        {"a\\b.dll", ""},
        {"..\\x.dll", ""},
        {"x..dll", ""},
        {"", ""},
        {"/usr/lib/x.so", ""},
        {"c:x.dll", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quillon::ModuleFileNameFor(c.name), c.file);
    }
    EXPECT_EQ(quillon::ModuleFileNameFor(nullptr), "");
}

TEST_F(ModulesTest, LoadsByAnyCaseOfTheNameAndCallsAnEntryPoint) {
    HMODULE first = LoadLibraryA("PROBE.DLL");
    ASSERT_NE(first, nullptr);
    for (const char* name : {"probe.dll", "Probe.Ocx", "PROBE"}) {
        SCOPED_TRACE(name);
        HMODULE again = LoadLibraryA(name);
        EXPECT_EQ(again, first);
        // Undoes just the extra load, so the load behind first still holds the module when its
        // entry point is called below.
        EXPECT_TRUE(FreeLibrary(again));
    }
    auto answer = Proc<ProbeAnswerFn>(GetProcAddress(first, "ProbeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_TRUE(FreeLibrary(first));
}

TEST_F(ModulesTest, HandleIsTheSameEverywhere) {
    HMODULE module = LoadLibraryA("PROBE.DLL");
    ASSERT_NE(module, nullptr);
    auto own = Proc<ProbeModuleFn>(GetProcAddress(module, "ProbeModule"));
    ASSERT_NE(own, nullptr);
    // The probe works out its handle from an address inside itself, so this compares the view from
    // within with the one LoadLibraryA gave.
    EXPECT_EQ(own(), module);
    EXPECT_EQ(GetModuleHandleA("probe.dll"), module);
    EXPECT_EQ(GetModuleHandleA(nullptr), quillon::ModuleOfAddress(&g_programAnchor));
    EXPECT_NE(GetModuleHandleA(nullptr), module);
    FreeLibrary(module);
}

TEST_F(ModulesTest, RefusesNamesWithPathsEvenWhenTheFileExists) {
    fs::create_directories(m_libDir + "/sub");
    // With the file really there, a null result can only come from refusing the name, not from a
    // missing file.
    fs::copy_file(m_libDir + "/probe.so", m_libDir + "/sub/probe.so");
    const std::string absolute = m_libDir + "/probe.so";
    for (const char* name :
         {"sub/probe.dll", "sub\\probe.dll", "../lib/probe.dll", "..", absolute.c_str()}) {
        SCOPED_TRACE(name);
        // Cleared in each round, so an error left by the previous name cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    }
}

TEST_F(ModulesTest, UnknownNameIsModuleNotFound) {
    // "probe2.dll" is close to a file that exists and shows that the whole stem has to match.
    for (const char* name : {"MISSING.DLL", "probe2.dll"}) {
        SCOPED_TRACE(name);
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    }
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA("MISSING.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST_F(ModulesTest, NeverLoadsFromTheCurrentFolder) {
    std::string elsewhere = m_root.Path() + "/cwd";
    fs::create_directories(elsewhere);
    // Moved and not copied, so the current folder is the only place that still has the file.
    fs::rename(m_libDir + "/probe.so", elsewhere + "/probe.so");
    std::string previous = fs::current_path();
    // The current folder belongs to the whole process, so it is put back at the end. The checks in
    // between use EXPECT, which carries on after a failure and so still reaches that step.
    ASSERT_EQ(chdir(elsewhere.c_str()), 0);
    EXPECT_EQ(LoadLibraryA("PROBE.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    ASSERT_EQ(chdir(previous.c_str()), 0);
}

TEST_F(ModulesTest, MissingEntryPointIsProcNotFound) {
    HMODULE module = LoadLibraryA("PROBE.DLL");
    ASSERT_NE(module, nullptr);
    // LoadLibraryA is reachable from probe.so's dependencies, but is not probe.so's own export.
    for (const char* name : {"HtmlHelpA", "LoadLibraryA", ""}) {
        SCOPED_TRACE(name);
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(module, name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    }
    // The pointer holds the number 1, so this also shows that an ordinal is turned down without
    // being read as a string.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(1)), nullptr);
    FreeLibrary(module);
}

TEST_F(ModulesTest, FreeLibraryCountsLoadsAndRefusesStrangers) {
    HMODULE a = LoadLibraryA("PROBE.DLL");
    HMODULE b = LoadLibraryA("PROBE.DLL");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(GetModuleHandleA("PROBE.DLL"), b); // one load still holds it
    EXPECT_TRUE(FreeLibrary(b));
    SetLastError(0);
    // Two loads have been undone by two frees, so the entry is gone and a third free is refused. b
    // is stale by now and serves only as a key to look up.
    EXPECT_FALSE(FreeLibrary(b));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FreeLibrary(nullptr));
    // A valid address, but not one LoadLibraryA gave out.
    EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(&g_programAnchor)));
}

TEST_F(ModulesTest, ModuleFileNameIsTheAbsolutePathAndIsBounded) {
    HMODULE module = LoadLibraryA("PROBE.DLL");
    ASSERT_NE(module, nullptr);
    std::string expected = fs::canonical(m_libDir + "/probe.so");
    char path[4096];
    DWORD length = GetModuleFileNameA(module, path, sizeof path);
    EXPECT_EQ(std::string(path, length), expected);
    EXPECT_EQ(fs::canonical(path), expected);

    char small[8];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(module, small, sizeof small), sizeof small);
    // Eight bytes hold seven characters and the terminator; the result is 8, the buffer size, and
    // not the 7 characters copied.
    EXPECT_EQ(std::string(small), expected.substr(0, 7));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    char self[4096];
    length = GetModuleFileNameA(nullptr, self, sizeof self);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::string(self), fs::canonical("/proc/self/exe").string());
    // A handle that is no module gives length 0, unlike null, which stands for the program.
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&g_programAnchor), self, sizeof self),
              0u);
    FreeLibrary(module);
}

} // namespace
