#pragma once
// The class library's hash maps and arrays. The maps' iteration order is part of their contract:
// callers pick "the first printer" and order equal names by it. Entries are visited bucket by
// bucket from bucket 0, and within a bucket the entry added last comes first; replacing the value
// of an existing key keeps the entry where it is.

#include "classlib/Object.h"
#include "classlib/String.h"

#include <algorithm>
#include <new>
#include <vector>

struct __POSITION {};
using POSITION = __POSITION*;

// The class library's key hashes: 33 * h + byte (the byte as a signed char) for strings, and the
// key without its low four bits for numbers.
UINT HashKey(LPCSTR key);
inline UINT HashKey(DWORD key) {
    return key >> 4;
}

namespace quillon::classlib {

template <typename Key, typename ArgKey, typename Value> class HashMap {
public:
    // Associations are allocated one by one; the block size only shapes allocation in the
    // original library, never the order.
    explicit HashMap(int /*blockSize*/) {}
    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;
    ~HashMap() { RemoveAll(); }

    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    UINT GetHashTableSize() const { return m_hashSize; }

    // Only before the first entry, as the class library allows.
    void InitHashTable(UINT hashSize) {
        if (m_count == 0 && hashSize > 0) {
            m_buckets.clear();
            m_hashSize = hashSize;
        }
    }

    bool Lookup(ArgKey key, Value& value) const {
        const Assoc* assoc = Find(key);
        if (!assoc)
            return false;
        value = assoc->value;
        return true;
    }

    Value& operator[](ArgKey key) {
        if (Assoc* assoc = Find(key))
            return assoc->value;
        return AddAbsent(key);
    }

    // The entry of a key the caller knows to be absent, made without searching its bucket: the
    // buckets of a map kept at 17 hold hundreds of entries each when it holds thousands.
    Value& AddAbsent(ArgKey key) {
        if (m_buckets.empty())
            m_buckets.assign(m_hashSize, nullptr);
        Assoc* assoc = nullptr;
        try {
            assoc = new Assoc{HashKey(key) % m_hashSize, Key(key), Value(), nullptr};
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
        assoc->next = m_buckets[assoc->bucket];
        m_buckets[assoc->bucket] = assoc;
        ++m_count;
        return assoc->value;
    }

    void SetAt(ArgKey key, Value value) { (*this)[key] = value; }

    bool RemoveKey(ArgKey key) {
        if (m_buckets.empty())
            return false;
        Assoc** link = &m_buckets[HashKey(key) % m_hashSize];
        for (; *link; link = &(*link)->next) {
            if ((*link)->key == key) {
                Assoc* gone = *link;
                *link = gone->next;
                delete gone;
                --m_count;
                return true;
            }
        }
        return false;
    }

    void RemoveAll() {
        for (Assoc*& head : m_buckets) {
            while (head) {
                Assoc* next = head->next;
                delete head;
                head = next;
            }
        }
        m_buckets.clear();
        m_count = 0;
    }

    POSITION GetStartPosition() const { return m_count == 0 ? nullptr : Position(FirstFrom(0)); }

    void GetNextAssoc(POSITION& position, Key& key, Value& value) const {
        const Assoc* assoc = reinterpret_cast<const Assoc*>(position);
        key = assoc->key;
        value = assoc->value;
        const Assoc* next = assoc->next ? assoc->next : FirstFrom(assoc->bucket + 1);
        position = Position(next);
    }

private:
    struct Assoc {
        UINT bucket;
        Key key;
        Value value;
        Assoc* next;
    };

    static POSITION Position(const Assoc* assoc) {
        return reinterpret_cast<POSITION>(const_cast<Assoc*>(assoc));
    }

    const Assoc* FirstFrom(UINT bucket) const {
        for (; bucket < m_buckets.size(); ++bucket)
            if (m_buckets[bucket])
                return m_buckets[bucket];
        return nullptr;
    }

    Assoc* Find(ArgKey key) const {
        if (m_buckets.empty())
            return nullptr;
        for (Assoc* assoc = m_buckets[HashKey(key) % m_hashSize]; assoc; assoc = assoc->next)
            if (assoc->key == key)
                return assoc;
        return nullptr;
    }

    std::vector<Assoc*> m_buckets;
    UINT m_hashSize = 17;
    int m_count = 0;
};

} // namespace quillon::classlib

// The typed hash map; keys hash with HashKey of their argument type (DWORD or LPCSTR).
template <typename Key, typename ArgKey, typename Value, typename ArgValue>
class CMap : public CObject {
public:
    explicit CMap(int blockSize = 10) : m_map(blockSize) {}

    int GetCount() const { return m_map.GetCount(); }
    BOOL IsEmpty() const { return m_map.IsEmpty(); }
    void InitHashTable(UINT hashSize) { m_map.InitHashTable(hashSize); }
    UINT GetHashTableSize() const { return m_map.GetHashTableSize(); }
    BOOL Lookup(ArgKey key, Value& value) const { return m_map.Lookup(key, value); }
    Value& operator[](ArgKey key) { return m_map[key]; }
    void SetAt(ArgKey key, ArgValue value) { m_map.SetAt(key, value); }
    // For a key known to be absent (see HashMap::AddAbsent).
    void SetAbsent(ArgKey key, ArgValue value) { m_map.AddAbsent(key) = value; }
    BOOL RemoveKey(ArgKey key) { return m_map.RemoveKey(key); }
    void RemoveAll() { m_map.RemoveAll(); }
    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    void GetNextAssoc(POSITION& position, Key& key, Value& value) const {
        m_map.GetNextAssoc(position, key, value);
    }

private:
    quillon::classlib::HashMap<Key, ArgKey, Value> m_map;
};

// String keys compared byte for byte. The maps do not own the objects they hold.
class CMapStringToOb : public CMap<CString, LPCSTR, CObject*, CObject*> {
public:
    explicit CMapStringToOb(int blockSize = 10) : CMap(blockSize) {}
};

class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {
public:
    explicit CMapStringToPtr(int blockSize = 10) : CMap(blockSize) {}
};

// A growable array with the class library's index operations.
template <typename T, typename ArgT = const T&> class CArray : public CObject {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_items.empty(); }

    void SetSize(int size) {
        Guard([&] { m_items.resize(size > 0 ? size : 0); });
    }
    const T& GetAt(int index) const { return m_items.at(static_cast<size_t>(index)); }
    T& ElementAt(int index) { return m_items.at(static_cast<size_t>(index)); }
    void SetAt(int index, ArgT value) { ElementAt(index) = value; }
    T& operator[](int index) { return ElementAt(index); }
    const T& operator[](int index) const { return GetAt(index); }

    int Add(ArgT value) {
        Guard([&] { m_items.push_back(value); });
        return GetUpperBound();
    }
    void InsertAt(int index, ArgT value, int count = 1) {
        if (index < 0 || count <= 0)
            return;
        if (index > GetSize())
            SetSize(index);
        Guard([&] { m_items.insert(m_items.begin() + index, static_cast<size_t>(count), value); });
    }
    void RemoveAt(int index, int count = 1) {
        if (index < 0 || count <= 0 || index >= GetSize())
            return;
        auto last = m_items.begin() + std::min(GetSize(), index + count);
        m_items.erase(m_items.begin() + index, last);
    }
    void RemoveAll() { m_items.clear(); }

private:
    template <typename F> static void Guard(F&& change) {
        try {
            change();
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
    }

    std::vector<T> m_items;
};

class CStringArray : public CArray<CString, LPCSTR> {};
class CPtrArray : public CArray<void*, void*> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
