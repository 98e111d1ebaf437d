#pragma once
// Document id to stored document, 17 buckets; owns its documents. A document stored under an
// id already present replaces, and deletes, the earlier one.

#include <unordered_map>

#include "classlib/Collections.h"
#include "reprint/StoredDocument.h"

class CDocumentMap : public CObject {
public:
    CDocumentMap() : m_map(10) { m_map.InitHashTable(17); }
    ~CDocumentMap() override { RemoveAll(); }
    CDocumentMap(const CDocumentMap&) = delete;
    CDocumentMap& operator=(const CDocumentMap&) = delete;

    int GetCount() const { return m_map.GetCount(); }
    BOOL IsEmpty() const { return m_map.IsEmpty(); }
    CStoredDocument* Lookup(DWORD id) const;
    // May throw the class library's memory exception; the document then stays the caller's.
    void SetAt(DWORD id, CStoredDocument* document);
    void RemoveAll();
    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    void GetNextAssoc(POSITION& position, DWORD& id, CStoredDocument*& document) const {
        m_map.GetNextAssoc(position, id, document);
    }

private:
    CMap<DWORD, DWORD, CStoredDocument*, CStoredDocument*> m_map;
    // The same entries for lookups: the map's 17 buckets give the iteration order the list
    // relies on, but make a lookup among thousands of documents slow (a sort makes millions).
    std::unordered_map<DWORD, CStoredDocument*> m_index;
};
