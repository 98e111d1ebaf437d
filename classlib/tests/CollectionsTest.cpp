/*
 * Pins the iteration order of the hashed maps, along with replacement, removal and lookup, and the
 * index handling of the string array. Maps are read from GetStartPosition through GetNextAssoc
 * until the position is null. The expected order follows from the buckets, taken in ascending
 * order, and within a bucket from the newest key to the oldest.
 */
#include "classlib/Collections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Named : public CObject {
public:
    explicit Named(int tag) : m_tag(tag) {}
    int m_tag;
};

std::vector<std::string> KeysInOrder(const CMapStringToOb& map) {
    std::vector<std::string> keys;
    POSITION position = map.GetStartPosition();
    // GetNextAssoc moves the position on and leaves it null after the last entry. An empty map
    // starts with null, so the result is then an empty list.
    while (position) {
        CString key;
        CObject* value = nullptr;
        map.GetNextAssoc(position, key, value);
        keys.push_back(key.Str());
    }
    return keys;
}

// Buckets of these names (h = 33h + signed byte, mod 17): LP-9000 1, \\server\LP 7,
// プリンタ 9 (14 if bytes were unsigned), LaserA 9, LaserB 10, LP-3000C 12, 事務室 13 (10
// unsigned), ソ 14 (12 unsigned).
TEST(CMapStringToOb, IteratesByBucketThenNewestFirst) {
    const char* added[] = {"Qor LP-9000", "Qor LP-3000C", "\\\\server\\LP", "プリンタ",
                           "事務室",      "LaserA",       "LaserB",         "ソ"};
    CMapStringToOb map;
    std::vector<Named> objects;
    // The map keeps the addresses of these elements. Without the reserve, a growing vector would
    // move them and leave the map with stale pointers.
    objects.reserve(std::size(added));
    for (const char* name : added) {
        objects.emplace_back(static_cast<int>(objects.size()));
        map.SetAt(name, &objects.back());
    }
    // LaserA and プリンタ share bucket 9, and LaserA was added later, so it comes first. The order
    // also shows that bytes are signed: unsigned ones would put プリンタ in bucket 14, at the end of
    // the list.
    std::vector<std::string> expected = {"Qor LP-9000", "\\\\server\\LP", "LaserA", "プリンタ",
                                         "LaserB",      "Qor LP-3000C",   "事務室", "ソ"};
    EXPECT_EQ(KeysInOrder(map), expected);
    EXPECT_EQ(map.GetCount(), 8);
}

TEST(CMapStringToOb, ReplacingKeepsThePlaceAndKeysAreCaseSensitive) {
    CMapStringToOb map;
    Named a(1), b(2), c(3), d(4);
    map.SetAt("プリンタ", &a);
    map.SetAt("LaserA", &b); // same bucket, now first
    map.SetAt("プリンタ", &c);
    map.SetAt("lasera", &d);
    // Four calls leave three entries: the second プリンタ replaced the first, while lasera and LaserA
    // count as different keys.
    EXPECT_EQ(map.GetCount(), 3);

    CObject* found = nullptr;
    ASSERT_TRUE(map.Lookup("プリンタ", found));
    EXPECT_EQ(found, &c);
    ASSERT_TRUE(map.Lookup("lasera", found));
    EXPECT_EQ(found, &d);

    std::vector<std::string> keys = KeysInOrder(map);
    ASSERT_EQ(keys.size(), 3u);
    auto at = [&](const char* k) { return std::find(keys.begin(), keys.end(), k) - keys.begin(); };
    EXPECT_LT(at("LaserA"), at("プリンタ"));
}

TEST(CMapStringToOb, RemoveAndEmptyIteration) {
    CMapStringToOb map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    Named a(1);
    map.SetAt("x", &a);
    EXPECT_TRUE(map.RemoveKey("x"));
    EXPECT_FALSE(map.RemoveKey("x"));
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    CObject* found = nullptr;
    EXPECT_FALSE(map.Lookup("x", found));
}

TEST(CMap, NumberKeysIterateByKeyShiftedFourBits) {
    // Buckets ((id >> 4) % 17): 1 -> 0, 16 -> 1, 272 -> 0, 273 -> 0, 5000 -> 6, 33 -> 2.
    CMap<DWORD, DWORD, int, int> map;
    // As an example, 5000 >> 4 is 312, and 312 % 17 is 6.
    const DWORD ids[] = {5000, 1, 16, 272, 33, 273};
    for (DWORD id : ids)
        map.SetAt(id, static_cast<int>(id) * 2);
    map.SetAt(1, 7); // replaced in place, stays behind 273 and 272 in bucket 0

    std::vector<DWORD> order;
    POSITION position = map.GetStartPosition();
    while (position) {
        DWORD id = 0;
        int value = 0;
        map.GetNextAssoc(position, id, value);
        order.push_back(id);
        if (id == 1) {
            EXPECT_EQ(value, 7);
        }
    }
    EXPECT_EQ(order, (std::vector<DWORD>{273, 272, 1, 16, 33, 5000}));
}

TEST(CMap, KeysAddedAsAbsentTakeTheSamePlacesAsSetAt) {
    const DWORD ids[] = {5000, 1, 16, 272, 33, 273};
    CMap<DWORD, DWORD, int, int> searched;
    CMap<DWORD, DWORD, int, int> absent;
    for (DWORD id : ids) {
        searched.SetAt(id, static_cast<int>(id) * 2);
        // No id occurs twice in the list, so each key is new to the map when SetAbsent gets it.
        // The later change of key 1 goes through SetAt.
        absent.SetAbsent(id, static_cast<int>(id) * 2);
    }
    absent.SetAt(1, 7);
    EXPECT_EQ(absent.GetCount(), 6);
    std::vector<DWORD> expected, order;
    for (POSITION p = searched.GetStartPosition(); p;) {
        DWORD id = 0;
        int value = 0;
        searched.GetNextAssoc(p, id, value);
        expected.push_back(id);
    }
    for (POSITION p = absent.GetStartPosition(); p;) {
        DWORD id = 0;
        int value = 0;
        absent.GetNextAssoc(p, id, value);
        order.push_back(id);
        // Values are checked in this map only, since key 1 was changed to 7 here but still has 2
        // in the other.
        EXPECT_EQ(value, id == 1 ? 7 : static_cast<int>(id) * 2);
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(order, (std::vector<DWORD>{273, 272, 1, 16, 33, 5000}));
}

TEST(CStringArray, InsertAndRemoveKeepOrder) {
    CStringArray names;
    names.Add("b");
    names.InsertAt(0, "a");
    names.Add("c");
    // The array is a, b, c at this point, so index 1 takes out b and c moves down.
    names.RemoveAt(1);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[0], "a");
    EXPECT_EQ(names[1], "c");
    names.RemoveAt(5); // out of range: nothing happens
    EXPECT_EQ(names.GetSize(), 2);
}

} // namespace
