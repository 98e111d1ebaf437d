#pragma once
// The root of the class library's objects and its exceptions. Exceptions are thrown as pointers
// to heap objects and released with Delete(), which is how the callers catch them.

#include "platform/base/Types.h"
#include "platform/ui/user/Dialogs.h"

class CObject;

// What a class says about itself at run time: its name, its base, and how to make one.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class; NULL for classes that cannot be made by name.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
public:
    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const {
        return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
    }
    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
};

#define RUNTIME_CLASS(className) (&className::class##className)

#define DECLARE_DYNAMIC(className)                                                                 \
public:                                                                                            \
    static const CRuntimeClass class##className;                                                   \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(className)                                                               \
    DECLARE_DYNAMIC(className)                                                                     \
    static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS(className, baseClassName, create)                                   \
    const CRuntimeClass className::class##className = {                                            \
        #className, static_cast<int>(sizeof(className)), create, RUNTIME_CLASS(baseClassName)};    \
    const CRuntimeClass* className::GetRuntimeClass() const {                                      \
        return RUNTIME_CLASS(className);                                                           \
    }

#define IMPLEMENT_DYNAMIC(className, baseClassName)                                                \
    IMPLEMENT_RUNTIMECLASS(className, baseClassName, nullptr)

#define IMPLEMENT_DYNCREATE(className, baseClassName)                                              \
    CObject* className::CreateObject() {                                                           \
        return new className;                                                                      \
    }                                                                                              \
    IMPLEMENT_RUNTIMECLASS(className, baseClassName, &className::CreateObject)

class CException : public CObject {
public:
    // Frees an exception that was thrown by pointer.
    void Delete() { delete this; }

    // Fills the buffer with the exception's text; FALSE when it has none.
    virtual BOOL GetErrorMessage(LPSTR buffer, UINT size) const;

    // The class library's standard report: a message box with the exception's text (or the
    // given resource string when it has none); answers the box's result.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);
};

class CMemoryException : public CException {
public:
    BOOL GetErrorMessage(LPSTR buffer, UINT size) const override;
};

// Thrown after the user has been told, to abandon an operation (a failed data exchange).
class CUserException : public CException {};

// An operation the object does not support (binding a control that is not there).
class CNotSupportedException : public CException {};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowNotSupportedException();
