#include "reprint/DocumentMap.h"

CStoredDocument* CDocumentMap::Lookup(DWORD id) const {
    CStoredDocument* document = nullptr;
    return m_map.Lookup(id, document) ? document : nullptr;
}

void CDocumentMap::SetAt(DWORD id, CStoredDocument* document) {
    CStoredDocument* earlier = Lookup(id);
    m_map.SetAt(id, document);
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
}
