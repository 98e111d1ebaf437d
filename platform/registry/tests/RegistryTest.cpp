/*
 * Runs the registry functions against a real database in a temporary root and checks status codes,
 * sizes, ordering and visibility between connections. RegistryTest supplies a root and helpers for
 * creating keys, writing raw bytes and listing subkeys; the RegistryStoreTest cases make their own
 * root because they depend on the state of the store before or between calls. Later tests change
 * the same key from other threads and forked processes, where the order of steps matters: children
 * are forked before the test's first registry call, and joins or pipes make sure a change is
 * committed before it is read.
 */
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTree.h"
#include "platform/testing/TempRoot.h"

namespace {

class RegistryTest : public ::testing::Test {
protected:
    quillon::testing::TempRoot m_root;

    // A failed creation is recorded but does not stop the test, and the result is then null. The
    // caller owns the handle and closes it.
    HKEY Create(HKEY root, const char* path) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  static_cast<LONG>(ERROR_SUCCESS));
        return key;
    }
    // Stores exactly the bytes given and adds no terminator: "1" becomes a one-byte value, while
    // std::string("a.chm", 6) includes the terminating zero. Tests that compare sizes depend on
    // this difference.
    void SetString(HKEY key, const char* name, const std::string& bytes) {
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
                  static_cast<LONG>(ERROR_SUCCESS));
    }
    // Lists subkeys by counting the index up until the registry reports ERROR_NO_MORE_ITEMS. Any
    // other error fails the test and also ends the loop, which has no other bound.
    std::vector<std::string> SubKeys(HKEY key) {
        std::vector<std::string> names;
        char name[256];
        for (DWORD i = 0;; ++i) {
            // The size is both input and output: each call replaces the capacity with the length
            // of the name, so it has to be reset every round.
            DWORD size = sizeof name;
            LONG rc = RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
            if (rc == static_cast<LONG>(ERROR_NO_MORE_ITEMS))
                break;
            EXPECT_EQ(rc, static_cast<LONG>(ERROR_SUCCESS));
            if (rc != static_cast<LONG>(ERROR_SUCCESS))
                break;
            // The reported length leaves out the terminator, although the buffer must have room
            // for it.
            EXPECT_EQ(size, std::strlen(name));
            names.emplace_back(name);
        }
        return names;
    }
};

constexpr LONG kOk = ERROR_SUCCESS;

// Each stored value is queried three ways: for its size alone, with a buffer one byte too small,
// and with ample room. The registry has to treat strings as plain bytes, so "LPT1:" is reported as
// 6 bytes or 5 depending on whether the writer included the terminator.
TEST_F(RegistryTest, QueryValueFollowsTheSizeRules) {
    struct Case {
        const char* what;
        DWORD type;
        std::string stored;
    };
    const Case cases[] = {
        {"string with terminator", REG_SZ, std::string("LPT1:", 6)},
        {"string without terminator", REG_SZ, std::string("LPT1:", 5)},
        {"empty string with terminator", REG_SZ, std::string("", 1)},
        {"dword", REG_DWORD, std::string("\x01\x02\x03\x04", 4)},
        {"empty binary", REG_BINARY, std::string()},
    };
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Test");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same value name is reused for each row, so every write after the first also replaces
        // the type and length left by the previous one.
        ASSERT_EQ(RegSetValueExA(key, "v", 0, c.type,
                                 reinterpret_cast<const BYTE*>(c.stored.data()),
                                 static_cast<DWORD>(c.stored.size())),
                  kOk);
        // Neither start value occurs in the table, so a call that left type or size unwritten
        // would be noticed.
        DWORD type = 99, size = 12345;
        ASSERT_EQ(RegQueryValueExA(key, "v", nullptr, &type, nullptr, &size), kOk);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.stored.size());

        // An empty value has no smaller buffer to offer, and subtracting 1 from its size would
        // wrap around.
        if (!c.stored.empty()) {
            BYTE small[64];
            std::memset(small, 0xAA, sizeof small);
            // For the terminated string this offers 5 bytes for 6. The call must fail and put 6 in
            // size, which tells the caller how much to allocate.
            size = static_cast<DWORD>(c.stored.size() - 1);
            EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, small, &size),
                      static_cast<LONG>(ERROR_MORE_DATA));
            EXPECT_EQ(size, c.stored.size());
        }

        BYTE buffer[64];
        // The fill pattern makes a stray write visible: after the unterminated "LPT1:" is read,
        // buffer[5] must still be 0xAA and not a zero.
        std::memset(buffer, 0xAA, sizeof buffer);
        size = sizeof buffer;
        ASSERT_EQ(RegQueryValueExA(key, "v", nullptr, &type, buffer, &size), kOk);
        EXPECT_EQ(size, c.stored.size());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), c.stored);
        // Nothing is added after the stored bytes: no terminator the writer left out.
        EXPECT_EQ(buffer[size], 0xAA);
    }
    RegCloseKey(key);
}

// Absent keys and absent values give the same code from open, query and delete alike. A handle
// that was never opened is a different error, so callers can tell missing data from a wrong
// handle.
TEST_F(RegistryTest, MissingKeysAndValuesAreNotFound) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Present");
    HKEY other = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Absent", 0, KEY_READ, &other),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(other, nullptr);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "none", nullptr, nullptr, nullptr, &size),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegDeleteValueA(key, "none"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Absent"),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(
        RegQueryValueExA(reinterpret_cast<HKEY>(0x4444), "v", nullptr, nullptr, nullptr, &size),
        static_cast<LONG>(ERROR_INVALID_HANDLE));
    RegCloseKey(key);
}

// Raw and named masks must all be accepted by the open. No read or write is tried through the
// handles, so nothing here depends on the rights a mask grants.
TEST_F(RegistryTest, AccessMasksArePassedThrough) {
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, "Software\\Masks"));
    for (REGSAM mask : {0x20019u, 0x2001Fu, 0x20006u, KEY_READ, KEY_ALL_ACCESS}) {
        SCOPED_TRACE(mask);
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Masks", 0, mask, &key), kOk);
        EXPECT_EQ(RegCloseKey(key), kOk);
        // Closing a second time must be reported, which shows that the first close really retired
        // the handle.
        EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_INVALID_HANDLE));
    }
}

// Lookup ignores case in both key paths and value names, while enumeration gives back the spelling
// used at creation.
TEST_F(RegistryTest, PathsAndValueNamesIgnoreCaseAndKeepIt) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Quillon\\Vellum");
    SetString(key, "HelpFile", std::string("a.chm", 6));
    RegCloseKey(key);

    struct Case {
        const char* path;
        const char* value;
    };
    // The last row also has a trailing backslash, which must not count as a further, empty
    // component.
    const Case cases[] = {
        {"SOFTWARE\\QUILLON\\VELLUM", "HELPFILE"},
        {"software\\quillon\\vellum", "helpfile"},
        {"Software\\Quillon\\Vellum\\", "hElPfIlE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HKEY opened = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, c.path, 0, KEY_READ, &opened), kOk);
        char data[16];
        DWORD size = sizeof data;
        EXPECT_EQ(RegQueryValueExA(opened, c.value, nullptr, nullptr, reinterpret_cast<BYTE*>(data),
                                   &size),
                  kOk);
        EXPECT_STREQ(data, "a.chm");
        RegCloseKey(opened);
    }
    // Creating an existing key under another spelling has to open it. Zero is the start value so
    // that the disposition is known to come from the call.
    DWORD disposition = 0;
    HKEY again = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\quillon", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &again, &disposition),
              kOk);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(again);

    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software", 0, KEY_READ, &software), kOk);
    // One entry, still spelled "Quillon": the later create with "quillon" neither added a key nor
    // changed the stored name.
    EXPECT_EQ(SubKeys(software), std::vector<std::string>{"Quillon"});
    RegCloseKey(software);
}

TEST_F(RegistryTest, DoubleByteNamesFoldOnlyTheirSingleByteCharacters) {
    // 0x83 0x41 and 0x83 0x61 are two different katakana whose trail bytes are 'A' and 'a';
    // 0x83 0x5C has a backslash as its trail byte and stays one path component.
    const std::string upperTrail = "\x83\x41x";
    const std::string lowerTrail = "\x83\x61x";
    const std::string backslashTrail = "\x83\x5C";
    HKEY base = Create(HKEY_LOCAL_MACHINE, "Software\\Names");
    DWORD disposition = 0;
    HKEY first = nullptr, second = nullptr, third = nullptr;
    ASSERT_EQ(RegCreateKeyExA(base, upperTrail.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &first, &disposition),
              kOk);
    // The disposition tells whether folding merged two names. If the trail bytes were folded like
    // letters, the second create below would open this key instead of making a new one.
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(RegCreateKeyExA(base, lowerTrail.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &second, &disposition),
              kOk);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // The bytes are 0x83 0x5C 0x5C followed by "Sub". The first 0x5C belongs to the character and
    // only the second one separates, so the path has two components.
    ASSERT_EQ(RegCreateKeyExA(base, (backslashTrail + "\\Sub").c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &third, &disposition),
              kOk);
    // The single-byte 'x' after the double-byte character still folds.
    HKEY same = nullptr;
    EXPECT_EQ(RegOpenKeyExA(base, "\x83\x41X", 0, KEY_READ, &same), kOk);
    RegCloseKey(same);
    // Three entries in creation order, with the third name whole; a split inside the character
    // would have left a lone 0x83 as the key name.
    EXPECT_EQ(SubKeys(base), (std::vector<std::string>{upperTrail, lowerTrail, backslashTrail}));

    // Value names follow the same rule: a value stored with trail byte 0x41 is not found with
    // 0x61.
    SetString(first, "\x83\x41", "one");
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(first, "\x83\x61", nullptr, nullptr, nullptr, &size),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    for (HKEY k : {first, second, third, base})
        RegCloseKey(k);
}

// Enumeration goes by creation and not by alphabet, which the mixed order of the names would
// reveal. Indexes are positions in the current list, so they shift when an earlier key is deleted.
TEST_F(RegistryTest, SubKeysEnumerateInCreationOrder) {
    HKEY base = Create(HKEY_LOCAL_MACHINE, "Software\\Order");
    const std::vector<std::string> names{"zeta", "Alpha", "mid", "beta"};
    for (const std::string& name : names)
        RegCloseKey(Create(base, name.c_str()));
    EXPECT_EQ(SubKeys(base), names);

    // Deleting in another case and creating the name again makes a new key, which goes to the end
    // and does not get its old second place back.
    ASSERT_EQ(RegDeleteKeyA(base, "ALPHA"), kOk);
    RegCloseKey(Create(base, "Alpha"));
    EXPECT_EQ(SubKeys(base), (std::vector<std::string>{"zeta", "mid", "beta", "Alpha"}));

    char name[5];
    DWORD size = sizeof name; // "Alpha" needs six bytes with its terminator
    EXPECT_EQ(RegEnumKeyExA(base, 3, name, &size, nullptr, nullptr, nullptr, nullptr),
              static_cast<LONG>(ERROR_MORE_DATA));
    // RegEnumKeyA takes the capacity by value and so cannot report a length, but it applies the
    // same limit: 5 bytes are too few for "Alpha" and 6 are enough.
    EXPECT_EQ(RegEnumKeyA(base, 3, name, sizeof name), static_cast<LONG>(ERROR_MORE_DATA));
    char fits[6];
    EXPECT_EQ(RegEnumKeyA(base, 3, fits, sizeof fits), kOk);
    EXPECT_STREQ(fits, "Alpha");
    // Four keys occupy indexes 0 to 3, so 4 is the first index past the end.
    EXPECT_EQ(RegEnumKeyA(base, 4, fits, sizeof fits), static_cast<LONG>(ERROR_NO_MORE_ITEMS));
    RegCloseKey(base);
}

// Rewriting a value must change its type and data in place. Its position and the spelling of its
// name stay as they were when it was first written.
TEST_F(RegistryTest, ValuesEnumerateInCreationOrderAndKeepTheirPlaceWhenRewritten) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Values");
    SetString(key, "b", "1");
    SetString(key, "A", "2");
    DWORD number = 7;
    ASSERT_EQ(
        RegSetValueExA(key, "c", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), sizeof number),
        kOk);
    // "B" addresses the value created as "b", so the list stays at three entries and the first one
    // now holds six bytes.
    SetString(key, "B", std::string("three", 6));

    struct Expected {
        const char* name;
        DWORD type;
        std::string data;
    };
    // The expected bytes of the number 7 are in little-endian order, 07 00 00 00, as the DWORD
    // lies in memory.
    const Expected expected[] = {{"b", REG_SZ, std::string("three", 6)},
                                 {"A", REG_SZ, "2"},
                                 {"c", REG_DWORD, std::string("\x07\0\0\0", 4)}};
    for (DWORD i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        char name[16];
        // Both sizes are in-out and are declared inside the loop, so each call starts from the
        // full capacities.
        DWORD nameSize = sizeof name, type = 0;
        BYTE data[16];
        DWORD dataSize = sizeof data;
        ASSERT_EQ(RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize), kOk);
        EXPECT_STREQ(name, expected[i].name);
        EXPECT_EQ(nameSize, std::strlen(expected[i].name));
        EXPECT_EQ(type, expected[i].type);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), dataSize), expected[i].data);
    }
    char name[16];
    DWORD nameSize = sizeof name;
    EXPECT_EQ(RegEnumValueA(key, 3, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              static_cast<LONG>(ERROR_NO_MORE_ITEMS));
    // Two bytes cannot hold "three" with its terminator. The name fits, so the error comes from
    // the data buffer, and tinySize must come back as the 6 bytes needed.
    BYTE tiny[2];
    DWORD tinySize = sizeof tiny;
    // The preceding call may have changed nameSize, so the capacity is set again.
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, nullptr, tiny, &tinySize),
              static_cast<LONG>(ERROR_MORE_DATA));
    EXPECT_EQ(tinySize, 6u);
    RegCloseKey(key);
}

// The same path under the two predefined roots names two different keys, so a key made for the
// machine must not appear for the user.
TEST_F(RegistryTest, MachineAndUserRootsAreSeparate) {
    HKEY machine = Create(HKEY_LOCAL_MACHINE, "Software\\Shared");
    SetString(machine, "where", "machine");
    HKEY user = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_READ, &user),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    RegCloseKey(machine);
}

// A key with subkeys cannot be deleted by RegDeleteKeyA, and an empty name does not stand for the
// key itself. Once a leaf is deleted, handles still open on it answer ERROR_KEY_DELETED to reads
// and writes alike.
TEST_F(RegistryTest, DeletingKeysRefusesParentsAndInvalidatesHandles) {
    HKEY parent = Create(HKEY_LOCAL_MACHINE, "Software\\Parent");
    HKEY child = Create(parent, "Child");
    SetString(child, "v", "x");
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Parent"),
              static_cast<LONG>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegDeleteKeyA(parent, ""), static_cast<LONG>(ERROR_INVALID_PARAMETER));
    // The handle child stays open across this deletion on purpose, as the checks below go through
    // it.
    ASSERT_EQ(RegDeleteKeyA(parent, "child"), kOk);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(child, "v", nullptr, nullptr, nullptr, &size),
              static_cast<LONG>(ERROR_KEY_DELETED));
    EXPECT_EQ(RegSetValueExA(child, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("y"), 2),
              static_cast<LONG>(ERROR_KEY_DELETED));
    // A key created again under the old name is a new key; the old handle stays dead.
    RegCloseKey(Create(parent, "Child"));
    EXPECT_EQ(RegQueryValueExA(child, "v", nullptr, nullptr, nullptr, &size),
              static_cast<LONG>(ERROR_KEY_DELETED));
    RegCloseKey(child);
    RegCloseKey(parent);
}

// The limit counts characters and not bytes: 255 double-byte characters take 510 bytes and are
// accepted, while 256 single-byte ones take only 256 bytes and are refused.
TEST_F(RegistryTest, KeyNamesAreLimitedTo255Characters) {
    std::string doubleByte;
    for (int i = 0; i < 255; ++i)
        doubleByte += "\x83\x41";
    struct Case {
        const char* what;
        std::string name;
        LONG expected;
    };
    const Case cases[] = {
        {"256 single-byte", std::string(256, 'k'), static_cast<LONG>(ERROR_INVALID_PARAMETER)},
        {"255 single-byte", std::string(255, 'k'), kOk},
        {"255 double-byte", doubleByte, kOk},
        {"256 double-byte", doubleByte + "\x83\x41", static_cast<LONG>(ERROR_INVALID_PARAMETER)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, ("Software\\" + c.name).c_str(), 0, nullptr,
                                  0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  c.expected);
        // A handle must be given exactly when the call succeeds. For the refused names the close
        // below receives null, and its result is not looked at.
        EXPECT_EQ(key != nullptr, c.expected == kOk);
        RegCloseKey(key);
    }
}

// The status returned by the body alone decides the outcome. Statuses of single calls inside it
// count only if the body passes them on.
TEST_F(RegistryTest, TransactionsApplyAllOrNothing) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Tx");
    // The write itself succeeds before the body returns an error, so finding the value absent
    // afterwards proves that it was undone.
    LONG rc = quillon::registry::RunInTransaction([&] {
        SetString(key, "first", "1");
        return static_cast<LONG>(ERROR_INVALID_DATA);
    });
    EXPECT_EQ(rc, static_cast<LONG>(ERROR_INVALID_DATA));
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "first", nullptr, nullptr, nullptr, &size),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    rc = quillon::registry::RunInTransaction([&] {
        SetString(key, "first", "1");
        // A step that fails inside the transaction does not spoil the others.
        EXPECT_EQ(RegDeleteValueA(key, "absent"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
        EXPECT_EQ(RegDeleteKeyA(key, "absent"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
        SetString(key, "second", "2");
        return static_cast<LONG>(ERROR_SUCCESS);
    });
    EXPECT_EQ(rc, kOk);
    EXPECT_EQ(RegQueryValueExA(key, "second", nullptr, nullptr, nullptr, &size), kOk);
    RegCloseKey(key);
}

// Renaming is checked for clashes, missing names and separators before the successful cases. The
// tree is three levels deep, so that both the rename and the deletion have descendants to deal
// with.
TEST_F(RegistryTest, RenameAndTreeDeletion) {
    HKEY base = Create(HKEY_LOCAL_MACHINE, "Software\\Tree");
    // One call creates A, Deep and Deeper; base then has A at index 0 and B at index 1.
    HKEY a = Create(base, "A\\Deep\\Deeper");
    SetString(a, "v", "x");
    RegCloseKey(a);
    RegCloseKey(Create(base, "B"));
    using quillon::registry::RenameSubKey;
    // "b" clashes with the existing "B" because the check ignores case.
    EXPECT_EQ(RenameSubKey(base, "a", "b"), static_cast<LONG>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(RenameSubKey(base, "missing", "c"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RenameSubKey(base, "A", "x\\y"), static_cast<LONG>(ERROR_INVALID_PARAMETER));
    ASSERT_EQ(RenameSubKey(base, "A", "Renamed"), kOk);
    // The renamed key keeps index 0 and is not moved behind B as a newly created key would be.
    EXPECT_EQ(SubKeys(base), (std::vector<std::string>{"Renamed", "B"}));
    HKEY deep = nullptr;
    // The descendants must be reachable through the new name at once, although only the top key
    // was renamed.
    ASSERT_EQ(RegOpenKeyExA(base, "renamed\\deep\\deeper", 0, KEY_READ, &deep), kOk);
    RegCloseKey(deep);
    // The new name matches only the key being renamed, so this change of case is allowed and the
    // stored spelling becomes "RENAMED".
    ASSERT_EQ(RenameSubKey(base, "renamed", "RENAMED"), kOk);
    EXPECT_EQ(SubKeys(base), (std::vector<std::string>{"RENAMED", "B"}));

    ASSERT_EQ(quillon::registry::DeleteKeyTree(base, "Renamed"), kOk);
    EXPECT_EQ(SubKeys(base), std::vector<std::string>{"B"});
    RegCloseKey(base);
}

// Takes the version before and after each action. A reader that keeps results relies on both
// directions: a change that went unnoticed would leave it with stale data, and a version that
// moved without one would make it read again for nothing.
TEST_F(RegistryTest, EveryCommittedChangeAndNothingElseMovesTheVersion) {
    using quillon::registry::CurrentVersion;
    HKEY base = Create(HKEY_LOCAL_MACHINE, "Software\\Versions");
    struct Case {
        const char* what;
        std::function<void()> act;
        bool moves;
    };
    // The rows run in order on one key and build on each other: the first creates A\Deep, the
    // rename turns A into B, and the last deletions expect to find B\Deep and then B.
    const Case cases[] = {
        {"create a key", [&] { RegCloseKey(Create(base, "A\\Deep")); }, true},
        {"open an existing key", [&] { RegCloseKey(Create(base, "A")); }, false},
        {"add a value", [&] { SetString(base, "v", "1"); }, true},
        {"rewrite it alike", [&] { SetString(base, "V", "1"); }, true},
        {"read and enumerate",
         [&] {
             // One subkey is expected, since only A lies directly under base at this point.
             DWORD size = 0;
             EXPECT_EQ(RegQueryValueExA(base, "v", nullptr, nullptr, nullptr, &size), kOk);
             EXPECT_EQ(SubKeys(base).size(), 1u);
         },
         false},
        {"delete a missing value", [&] { EXPECT_NE(RegDeleteValueA(base, "absent"), kOk); }, false},
        {"delete the value", [&] { EXPECT_EQ(RegDeleteValueA(base, "v"), kOk); }, true},
        {"rename a key", [&] { EXPECT_EQ(quillon::registry::RenameSubKey(base, "A", "B"), kOk); },
         true},
        {"delete a key", [&] { EXPECT_EQ(RegDeleteKeyA(base, "B\\Deep"), kOk); }, true},
        {"a transaction undone",
         [&] {
             // The write inside succeeds but never commits, so the version seen afterwards must
             // equal the one from before.
             EXPECT_NE(quillon::registry::RunInTransaction([&] {
                           SetString(base, "gone", "1");
                           // What the thread sees inside is not a committed state.
                           EXPECT_FALSE(CurrentVersion());
                           return static_cast<LONG>(ERROR_INVALID_DATA);
                       }),
                       kOk);
         },
         false},
        {"a tree deleted", [&] { EXPECT_EQ(quillon::registry::DeleteKeyTree(base, "B"), kOk); },
         true},
        {"a change on another thread",
         [&] { std::thread([&] { SetString(base, "t", "1"); }).join(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The version is taken again for each row, so the effect of one action cannot be credited
        // to the next.
        auto before = CurrentVersion();
        ASSERT_TRUE(before);
        c.act();
        auto after = CurrentVersion();
        ASSERT_TRUE(after);
        EXPECT_EQ(after->instance, before->instance);
        // Only growth is required and not a step of exactly one, because a single action can touch
        // several keys, as creating A\Deep does.
        if (c.moves)
            EXPECT_GT(after->changes, before->changes);
        else
            EXPECT_EQ(after->changes, before->changes);
    }
    RegCloseKey(base);
}

TEST_F(RegistryTest, ReadAtOneVersionSeesOneStateWhileOthersCommit) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Snapshot");
    SetString(key, "v", "old");
    // The value is written without a terminator, so the returned size and not a string scan sets
    // the length.
    auto read = [key] {
        char data[8] = {};
        DWORD size = sizeof data;
        EXPECT_EQ(
            RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size),
            kOk);
        return std::string(data, size);
    };
    auto before = quillon::registry::CurrentVersion();
    ASSERT_TRUE(before);
    std::optional<quillon::registry::Version> seen;
    std::string first, second;
    LONG rc = quillon::registry::ReadAtOneVersion(
        [&] {
            first = read();
            // Joining inside the body guarantees that "new" is committed before the second read.
            // That read still gives "old" only because the whole body sees one state, and the
            // writer has to finish while that state is held.
            std::thread([&] { SetString(key, "v", "new"); }).join();
            second = read();
            return kOk;
        },
        &seen);
    EXPECT_EQ(rc, kOk);
    EXPECT_EQ(first, "old");
    EXPECT_EQ(second, "old");
    // The version handed out is the one the body read, not the newer one that existed by the time
    // it returned.
    EXPECT_EQ(seen, before);
    // The held state ends with the body, so an ordinary read now sees the other thread's commit.
    EXPECT_EQ(read(), "new");
    auto after = quillon::registry::CurrentVersion();
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);

    // Inside a transaction of the thread's own there is no committed state to name.
    EXPECT_EQ(quillon::registry::RunInTransaction([&] {
                  SetString(key, "v", "mine");
                  // Here the body must see the thread's own uncommitted "mine". Its error is
                  // passed out through both calls, which also rolls back the transaction, so the
                  // value is "new" again at the end.
                  LONG inner = quillon::registry::ReadAtOneVersion(
                      [&] {
                          EXPECT_EQ(read(), "mine");
                          return static_cast<LONG>(ERROR_INVALID_DATA);
                      },
                      &seen);
                  // seen still held a version from the first call, so this also shows that it is
                  // reset and not merely left alone.
                  EXPECT_FALSE(seen);
                  return inner;
              }),
              static_cast<LONG>(ERROR_INVALID_DATA));
    EXPECT_EQ(read(), "new");
    RegCloseKey(key);
}

// A fresh database makes a root's row on its first use, a write: the reading still answers, and
// names no version, since what it read spans that write.
TEST(RegistryStoreTest, ReadAtOneVersionThatWritesNamesNoVersion) {
    quillon::testing::TempRoot root;
    std::optional<quillon::registry::Version> seen;
    auto open = [] {
        HKEY key = nullptr;
        return RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Missing", 0, KEY_READ, &key);
    };
    // The first call may make the root's row and so names no version. The second finds that row in
    // place, writes nothing and can name one, while the status for the missing key is the same
    // both times.
    LONG rc = quillon::registry::ReadAtOneVersion(open, &seen);
    EXPECT_EQ(rc, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(seen);
    rc = quillon::registry::ReadAtOneVersion(open, &seen);
    EXPECT_EQ(rc, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    // Two empty optionals would compare equal as well, so the next line is needed to show that
    // there really is a version.
    EXPECT_EQ(seen, quillon::registry::CurrentVersion());
    EXPECT_TRUE(seen);
}

// A database made before versions were kept gains one when next opened.
TEST(RegistryStoreTest, OlderDatabaseGainsAVersion) {
    quillon::testing::TempRoot root;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Old", &key), kOk);
    // Dropping the table drops its triggers too.
    sqlite3* db = nullptr;
    // The table is dropped through a separate SQLite connection, behind the back of the one the
    // registry already holds for this thread.
    ASSERT_EQ(sqlite3_open((root.Path() + "/registry.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE store_version", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // The connection already open does not bring the table back, so there is no version to offer.
    EXPECT_FALSE(quillon::registry::CurrentVersion());
    {
        // Another root, then this one again: the thread's connection is opened afresh.
        quillon::testing::TempRoot other;
        EXPECT_TRUE(quillon::registry::CurrentVersion());
    }
    // Returning to the first root has opened its database again, and that opening restored the
    // version table.
    auto before = quillon::registry::CurrentVersion();
    ASSERT_TRUE(before);
    const char one[] = "1";
    // The key handle from before the switch still works. A growing counter shows that the triggers
    // were restored together with the table, since without them the write would go uncounted.
    ASSERT_EQ(RegSetValueExA(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(one), 1), kOk);
    auto after = quillon::registry::CurrentVersion();
    ASSERT_TRUE(after);
    EXPECT_GT(after->changes, before->changes);
    RegCloseKey(key);
}

// Six threads write 40 values each to one key and read each one back at once. No write may fail
// because another thread is writing, and none may be lost.
TEST_F(RegistryTest, ThreadsWriteAndReadAtOnce) {
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, "Software\\Threads"));
    constexpr int kThreads = 6, kValues = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            HKEY key = nullptr;
            ASSERT_EQ(
                RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Threads", 0, KEY_ALL_ACCESS, &key),
                kOk);
            for (int i = 0; i < kValues; ++i) {
                // Each number identifies its writer: thread 3 stores 3007 under "t3_7", so a value
                // mixed up between threads would not match.
                DWORD v = static_cast<DWORD>(t * 1000 + i);
                std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
                ASSERT_EQ(RegSetValueExA(key, name.c_str(), 0, REG_DWORD,
                                         reinterpret_cast<BYTE*>(&v), sizeof v),
                          kOk);
                DWORD back = 0, size = sizeof back;
                ASSERT_EQ(RegQueryValueExA(key, name.c_str(), nullptr, nullptr,
                                           reinterpret_cast<BYTE*>(&back), &size),
                          kOk);
                EXPECT_EQ(back, v);
            }
            RegCloseKey(key);
        });
    for (auto& thread : threads)
        thread.join();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Threads", 0, KEY_READ, &key), kOk);
    char name[32];
    DWORD nameSize = sizeof name;
    // Indexes start at 0, so with 240 values the last is at 239 and index 240 must be past the
    // end. Together the two calls fix the exact count without reading every value.
    EXPECT_EQ(RegEnumValueA(key, kThreads * kValues - 1, name, &nameSize, nullptr, nullptr, nullptr,
                            nullptr),
              kOk);
    nameSize = sizeof name;
    EXPECT_EQ(
        RegEnumValueA(key, kThreads * kValues, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
        static_cast<LONG>(ERROR_NO_MORE_ITEMS));
    RegCloseKey(key);
}

// Each child process writes its own values and reads the other's as they appear; no registry
// call is made in the parent before the children start, so no connection crosses the fork.
TEST_F(RegistryTest, TwoProcessesWriteAndReadAtOnce) {
    constexpr int kValues = 150;
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        pid_t pid = fork();
        ASSERT_NE(pid, -1);
        // The child leaves only through _exit, so neither the test framework nor the destructor of
        // m_root runs in it. Failures are told apart by exit status, because test assertions made
        // here would not reach the parent.
        if (pid == 0) {
            HKEY key = nullptr;
            // Both children may try to create the key at the same moment; whichever comes second
            // has to open it and not fail.
            LONG created = RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Processes", &key);
            if (created != kOk)
                _exit(100 + created % 100);
            int seen = 0;
            for (int i = 0; i < kValues; ++i) {
                std::string mine = "p" + std::to_string(p) + "_" + std::to_string(i);
                DWORD v = static_cast<DWORD>(i);
                if (RegSetValueExA(key, mine.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v),
                                   sizeof v) != kOk)
                    _exit(11);
                // With p equal to 0 this names the values of process 1, and the reverse. The other
                // process may not have got that far, so a missing value is accepted, but a value
                // that is there must be complete and correct.
                std::string theirs = "p" + std::to_string(1 - p) + "_" + std::to_string(i);
                DWORD back = 0, size = sizeof back;
                LONG rc = RegQueryValueExA(key, theirs.c_str(), nullptr, nullptr,
                                           reinterpret_cast<BYTE*>(&back), &size);
                if (rc == kOk) {
                    if (back != static_cast<DWORD>(i))
                        _exit(12);
                    ++seen;
                } else if (rc != static_cast<LONG>(ERROR_FILE_NOT_FOUND)) {
                    _exit(13);
                }
            }
            RegCloseKey(key);
            _exit(0);
        }
        children[p] = pid;
    }
    for (pid_t pid : children) {
        int status = 0;
        // Both children have to end before the final check, as it expects every value of each to
        // be present.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child killed by a signal has no exit status to compare, so a normal exit is checked
        // first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Processes", 0, KEY_READ, &key), kOk);
    // During the run missing values were tolerated; now all 300 must be there with the right
    // numbers.
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kValues; ++i) {
            std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
            DWORD back = 0, size = sizeof back;
            ASSERT_EQ(RegQueryValueExA(key, name.c_str(), nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(&back), &size),
                      kOk)
                << name;
            EXPECT_EQ(back, static_cast<DWORD>(i));
        }
    RegCloseKey(key);
}

// QueryKeyName reads the name from the store at each call, so the handle follows a rename and
// notices a deletion although it was opened before both.
TEST_F(RegistryTest, KeyNameIsTheStoredSpelling) {
    HKEY base = Create(HKEY_LOCAL_MACHINE, "Software\\Names");
    RegCloseKey(Create(base, "MixedCase"));
    HKEY key = nullptr;
    // The key is opened in a case unlike the stored one, so an answer that merely echoed the
    // caller's spelling would fail.
    ASSERT_EQ(RegOpenKeyExA(base, "MIXEDcase", 0, KEY_READ, &key), kOk);
    std::string name;
    ASSERT_EQ(quillon::registry::QueryKeyName(key, &name), kOk);
    EXPECT_EQ(name, "MixedCase");
    ASSERT_EQ(quillon::registry::RenameSubKey(base, "mixedcase", "Renamed"), kOk);
    ASSERT_EQ(quillon::registry::QueryKeyName(key, &name), kOk);
    EXPECT_EQ(name, "Renamed");
    EXPECT_EQ(quillon::registry::QueryKeyName(HKEY_LOCAL_MACHINE, &name),
              static_cast<LONG>(ERROR_INVALID_PARAMETER));
    ASSERT_EQ(RegDeleteKeyA(base, "Renamed"), kOk);
    EXPECT_EQ(quillon::registry::QueryKeyName(key, &name), static_cast<LONG>(ERROR_KEY_DELETED));
    RegCloseKey(key);
    RegCloseKey(base);
}

// What one connection reads, with its statements kept prepared, after another connection (of
// another thread, or another process below) has changed the key since its last read.
struct SeenKey {
    // Status of the value query; data stays empty unless this is kOk.
    LONG value;
    std::string data;
    // Status of enumerating the first subkey; subKeyName stays empty unless this is kOk.
    LONG subKey;
    std::string subKeyName;
};

// Makes one value query and one subkey enumeration and records their statuses without checking
// them, because callers expect success at some points and errors at others. It asks for "value"
// while the tests store "Value", so the lookup also ignores case.
SeenKey ReadSeen(HKEY key) {
    SeenKey seen{};
    char data[32] = {};
    DWORD size = sizeof data;
    seen.value =
        RegQueryValueExA(key, "value", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    if (seen.value == kOk)
        seen.data.assign(data, size);
    char name[64] = {};
    DWORD nameSize = sizeof name;
    seen.subKey = RegEnumKeyExA(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
    if (seen.subKey == kOk)
        seen.subKeyName.assign(name, nameSize);
    return seen;
}

// One thread keeps reading through the same handle while others change, empty and finally delete
// the key. Nothing the reading connection has kept from earlier reads may hide those changes.
TEST_F(RegistryTest, ChangesOfAnotherConnectionAreSeen) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Seen");
    SetString(key, "Value", "one");
    // The first round prepares the statements and the second uses them again, so the later reads
    // run on statements that have already been used.
    for (int i = 0; i < 2; ++i) {
        SeenKey first = ReadSeen(key);
        EXPECT_EQ(first.value, kOk);
        EXPECT_EQ(first.data, "one");
        EXPECT_EQ(first.subKey, static_cast<LONG>(ERROR_NO_MORE_ITEMS));
    }
    // Each thread has a connection of its own; handles are the process's.
    auto onOtherConnection = [](const std::function<void()>& change) {
        // The thread is joined at once, so its change is finished before the next read and the
        // result does not depend on timing.
        std::thread(change).join();
    };
    onOtherConnection([key] {
        EXPECT_EQ(RegSetValueExA(key, "VALUE", 0, REG_SZ, reinterpret_cast<const BYTE*>("two"), 3),
                  kOk);
        HKEY child = nullptr;
        EXPECT_EQ(RegCreateKeyA(key, "Child", &child), kOk);
        RegCloseKey(child);
    });
    SeenKey changed = ReadSeen(key);
    EXPECT_EQ(changed.data, "two");
    EXPECT_EQ(changed.subKeyName, "Child");

    onOtherConnection([key] {
        EXPECT_EQ(RegDeleteValueA(key, "value"), kOk);
        EXPECT_EQ(RegDeleteKeyA(key, "child"), kOk);
    });
    // The key itself still exists here, so the two calls report a missing value and an empty list
    // and not a deleted key.
    SeenKey emptied = ReadSeen(key);
    EXPECT_EQ(emptied.value, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(emptied.subKey, static_cast<LONG>(ERROR_NO_MORE_ITEMS));

    onOtherConnection([] { EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Seen"), kOk); });
    SeenKey deleted = ReadSeen(key);
    EXPECT_EQ(deleted.value, static_cast<LONG>(ERROR_KEY_DELETED));
    // Enumeration must tell a deleted key from one without subkeys; ERROR_NO_MORE_ITEMS here would
    // make the two look alike.
    EXPECT_EQ(deleted.subKey, static_cast<LONG>(ERROR_KEY_DELETED));
    RegCloseKey(key);
}

// The child is forked before this test's first registry call, so that no connection to this
// root crosses the fork; the parent then reads (preparing its statements), the child changes
// the key, and the parent reads again.
TEST_F(RegistryTest, ChangesOfAnotherProcessAreSeen) {
    // One pipe for each direction. A single byte hands over the turn, so parent and child strictly
    // alternate and each side reads only after the other has finished its change.
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        char go = 0;
        // The child waits here until the parent has created the key and read it once; it opens the
        // key and does not create it, so starting earlier would fail. Each step has its own exit
        // status from 10 to 16 to show where it stopped.
        if (read(toChild[0], &go, 1) != 1)
            _exit(10);
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\SEEN", 0, KEY_ALL_ACCESS, &key) != kOk)
            _exit(11);
        HKEY child = nullptr;
        if (RegSetValueExA(key, "value", 0, REG_SZ, reinterpret_cast<const BYTE*>("two"), 3) !=
                kOk ||
            RegCreateKeyA(key, "Child", &child) != kOk)
            _exit(12);
        RegCloseKey(child);
        RegCloseKey(key);
        if (write(toParent[1], "x", 1) != 1)
            _exit(13);
        if (read(toChild[0], &go, 1) != 1)
            _exit(14);
        // The subkey has to go first, since RegDeleteKeyA refuses a key that still has subkeys.
        if (RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Seen\\Child") != kOk ||
            RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Seen") != kOk)
            _exit(15);
        _exit(write(toParent[1], "x", 1) == 1 ? 0 : 16);
    }
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Seen");
    SetString(key, "Value", "one");
    // This read comes before the child's change so that the parent's connection has statements and
    // earlier results that could go stale.
    EXPECT_EQ(ReadSeen(key).data, "one");
    char done = 0;
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    // Blocks until the child reports that its writes are done, so the read after it has to show
    // them.
    ASSERT_EQ(read(toParent[0], &done, 1), 1);
    SeenKey changed = ReadSeen(key);
    EXPECT_EQ(changed.data, "two");
    EXPECT_EQ(changed.subKeyName, "Child");
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    ASSERT_EQ(read(toParent[0], &done, 1), 1);
    SeenKey deleted = ReadSeen(key);
    // The parent's handle was open throughout and now refers to a key that another process
    // deleted.
    EXPECT_EQ(deleted.value, static_cast<LONG>(ERROR_KEY_DELETED));
    EXPECT_EQ(deleted.subKey, static_cast<LONG>(ERROR_KEY_DELETED));
    RegCloseKey(key);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        close(fd);
}

TEST(RegistryStoreTest, UnusableDatabaseGivesAnErrorCode) {
    struct Case {
        const char* what;
        // Damages the new root before the first registry call. It is a plain function pointer, so
        // the lambdas in the table cannot capture anything and get the path as their argument.
        void (*breakRoot)(const std::string& root);
        LONG expected;
    };
    const Case cases[] = {
        {"database path is a folder",
         [](const std::string& root) { mkdir((root + "/registry.db").c_str(), 0700); },
         static_cast<LONG>(ERROR_CANTOPEN)},
        {"database file is not a database",
         [](const std::string& root) {
             // 8192 bytes of 'x' give a file that opens normally but lacks the SQLite header, so
             // the failure comes from its content and has a different code from the folder case.
             std::ofstream(root + "/registry.db") << std::string(8192, 'x');
         },
         static_cast<LONG>(ERROR_BADDB)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a root of its own, so damage from one case cannot affect the next.
        quillon::testing::TempRoot root;
        c.breakRoot(root.Path());
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), c.expected);
        EXPECT_EQ(key, nullptr);
        EXPECT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software", &key), c.expected);
        DWORD size = 0;
        // A predefined root needs no opening by the caller, yet reading from it still needs the
        // database and must report the same failure.
        EXPECT_EQ(RegQueryValueExA(HKEY_LOCAL_MACHINE, "v", nullptr, nullptr, nullptr, &size),
                  c.expected);
    }
}

TEST(RegistryStoreTest, RootThatCannotBeMadeGivesAnErrorCode) {
    quillon::testing::TempRoot root;
    std::string blocker = root.Path() + "/file";
    std::ofstream(blocker) << "x";
    // A path below a regular file can never become a directory, so this root cannot be created
    // whatever rights the test runs with.
    setenv("QUILLON_ROOT", (blocker + "/sub").c_str(), 1);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software", &key),
              static_cast<LONG>(ERROR_CANTOPEN));
    // The same process must recover once the variable names a usable folder, so the earlier
    // failure may not be remembered.
    setenv("QUILLON_ROOT", root.Path().c_str(), 1);
    EXPECT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software", &key), kOk);
    RegCloseKey(key);
}

} // namespace
