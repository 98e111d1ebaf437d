/*
 * Keeps every entry in both the bucketed map and the hash index, which must change together. SetAt
 * writes the index first and undoes that if the map throws, deleting a replaced document only once
 * both hold the new one.
 */
#include "reprint/DocumentMap.h"

#include <new>

CStoredDocument* CDocumentMap::Lookup(DWORD id) const {
    auto found = m_index.find(id);
    return found != m_index.end() ? found->second : nullptr;
}

void CDocumentMap::SetAt(DWORD id, CStoredDocument* document) {
    CStoredDocument* earlier = Lookup(id);
    try {
        m_index.insert_or_assign(id, document);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    try {
        if (earlier != nullptr)
            m_map.SetAt(id, document);
        else
            m_map.SetAbsent(id, document);
    } catch (...) {
        // The index follows the map: back to what it held (no allocation either way).
        if (earlier != nullptr)
            m_index[id] = earlier;
        else
            m_index.erase(id);
        throw;
    }
    // Storing the same pointer again under its id must not delete it, as both structures still
    // refer to it.
    if (earlier != nullptr && earlier != document)
        delete earlier;
}

void CDocumentMap::RemoveAll() {
    POSITION position = m_map.GetStartPosition();
    while (position != nullptr) {
        DWORD id = 0;
        CStoredDocument* document = nullptr;
        m_map.GetNextAssoc(position, id, document);
        delete document;
    }
    m_map.RemoveAll();
    m_index.clear();
}
