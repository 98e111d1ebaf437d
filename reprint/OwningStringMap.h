#pragma once
// A string-keyed map over the class library's CMapStringToOb that owns its records: replacing
// an entry deletes the record it replaces, and emptying the map deletes them all. Keys compare
// byte for byte; iteration follows the class library's bucket order.

#include "classlib/Collections.h"

template <typename Record> class OwningStringMap : public CObject {
public:
    OwningStringMap() : m_map(10) {}
    ~OwningStringMap() override { RemoveAll(); }
    OwningStringMap(const OwningStringMap&) = delete;
    OwningStringMap& operator=(const OwningStringMap&) = delete;

    int GetCount() const { return m_map.GetCount(); }
    BOOL IsEmpty() const { return m_map.IsEmpty(); }

    Record* Lookup(LPCSTR key) const {
        CObject* value = nullptr;
        return m_map.Lookup(key, value) ? static_cast<Record*>(value) : nullptr;
    }
    BOOL Contains(LPCSTR key) const { return Lookup(key) != nullptr; }

    // May throw the class library's memory exception; the record then stays the caller's.
    void SetAt(LPCSTR key, Record* record) {
        Record* earlier = Lookup(key);
        m_map.SetAt(key, record);
        if (earlier != nullptr && earlier != record)
            delete earlier;
    }

    // Takes the record out without deleting it; NULL when the key is not there.
    Record* Detach(LPCSTR key) {
        Record* record = Lookup(key);
        if (record != nullptr)
            m_map.RemoveKey(key);
        return record;
    }

    BOOL DeleteKey(LPCSTR key) {
        Record* record = Detach(key);
        delete record;
        return record != nullptr;
    }

    void RemoveAll() {
        POSITION position = m_map.GetStartPosition();
        while (position != nullptr) {
            CString key;
            CObject* value = nullptr;
            m_map.GetNextAssoc(position, key, value);
            delete static_cast<Record*>(value);
        }
        m_map.RemoveAll();
    }

    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    void GetNextAssoc(POSITION& position, CString& key, Record*& record) const {
        CObject* value = nullptr;
        m_map.GetNextAssoc(position, key, value);
        record = static_cast<Record*>(value);
    }

private:
    CMapStringToOb m_map;
};
