#pragma once
// One open registry key with a small read area: values of 1, 2 and 4 bytes land in slots, a
// value of any other size in an owned buffer.

#include "classlib/Object.h"
#include "platform/registry/Registry.h"

class CRegistryKey : public CObject {
public:
    CRegistryKey() = default;
    ~CRegistryKey() override;
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    LONG OpenKey(HKEY root, const char* subkey, REGSAM access);
    LONG CloseKey();
    // The type argument is not used; out and size may be NULL. A value of 1, 2 or 4 bytes is
    // written to out as a BYTE, WORD or DWORD; for any other size only out's first byte is set
    // (to 0) and the value is in GetValueBuffer().
    LONG QueryValue(const char* name, DWORD type, void* out, DWORD* size);
    LONG CreateKeyAndSetValue(const char* subkey, const char* name, REGSAM access, DWORD type,
                              const void* data, DWORD size);

    HKEY GetKey() const { return m_key; }
    BYTE GetByteSlot() const { return m_byte; }
    WORD GetWordSlot() const { return m_word; }
    DWORD GetDwordSlot() const { return m_dword; }
    // The last value read that was not 1, 2 or 4 bytes long, and its size; NULL when none.
    const BYTE* GetValueBuffer() const { return m_buffer; }
    DWORD GetValueBufferSize() const { return m_bufferSize; }

private:
    void FreeValueBuffer();
    // Reads a value of the slot's size into the slot and, on success, copies it to out.
    template <typename Slot>
    LONG ReadIntoSlot(const char* name, Slot* slot, void* out, DWORD* size);

    HKEY m_key = nullptr;
    BYTE m_byte = 0;
    WORD m_word = 0;
    DWORD m_dword = 0;
    BYTE* m_buffer = nullptr;
    DWORD m_bufferSize = 0;
};

// The class name RegCreateKeyExA is given for a value type; NULL for an unknown type.
const char* RegistryTypeName(DWORD type);
