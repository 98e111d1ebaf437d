/*
 * Implements run-time class checks and exception reporting. Class records form a chain through
 * m_pBaseClass that ends at CObject's own, which has no base. ReportError asks the virtual
 * GetErrorMessage for text, then falls back to a resource string, then to a fixed one.
 */
#include "classlib/Object.h"

#include "classlib/Guarded.h"
#include "classlib/WinApp.h"
#include "platform/text/Text.h"

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr,
                                             nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

// Compares record addresses, not names. A class counts as derived from itself, and a null base
// gives FALSE because the walk stops before comparing it.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* runtimeClass = this; runtimeClass != nullptr;
         runtimeClass = runtimeClass->m_pBaseClass)
        if (runtimeClass == base)
            return TRUE;
    return FALSE;
}

BOOL CException::GetErrorMessage(LPSTR buffer, UINT size) const {
    if (buffer && size > 0)
        buffer[0] = '\0';
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR buffer, UINT size) const {
    if (!buffer || size == 0)
        return FALSE;
    lstrcpynA(buffer, "メモリが不足しています。", static_cast<int>(size));
    return TRUE;
}

void AfxThrowMemoryException() {
    throw new CMemoryException;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
    char text[512];
    if (GetErrorMessage(text, sizeof text))
        return AfxMessageBox(text, nType);
    if (nMessageID != 0)
        return AfxMessageBox(nMessageID, nType);
    // No text of its own and none given: the library's generic failure text.
    return AfxMessageBox("エラーが発生しました。", nType);
}

void AfxThrowUserException() {
    throw new CUserException;
}

void AfxThrowNotSupportedException() {
    throw new CNotSupportedException;
}

namespace quillon::classlib {

void ReportUncaught(CException* e) {
    // A CUserException is freed without a message. The test is a dynamic_cast because
    // CUserException has no class record of its own.
    if (!dynamic_cast<CUserException*>(e))
        e->ReportError(MB_ICONSTOP);
    e->Delete();
}

void ReportOutOfMemory() {
    // A stack object, so Delete() must not be called on it.
    CMemoryException memory;
    memory.ReportError(MB_ICONSTOP);
}

} // namespace quillon::classlib
