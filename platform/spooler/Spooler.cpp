/*
 * Lists installed printers, opens and closes handles to them, and describes one printer or its
 * driver. A handle is the address of a heap record held in a process-wide set, and calls that take
 * one look it up there first. Printer data comes from the store; the needed size is reported
 * before the buffer is checked, so a call with too small a buffer still learns it. Failures return
 * FALSE and set the last error.
 */
#include "platform/spooler/Spooler.h"

#include <memory>
#include <mutex>
#include <unordered_set>

#include "platform/base/LastError.h"
#include "platform/spooler/InjectedHooks.h"
#include "platform/spooler/PrinterInfo.h"
#include "platform/spooler/PrinterStore.h"

namespace quillon::spooler {

namespace {

// An open printer remembers its name; its record is read afresh on each use, so a printer
// removed meanwhile is reported, never described from a stale copy.
struct PrinterHandle {
    std::string name;
};

std::mutex g_mutex;
// The set owns its records: OpenPrinterA adds them and ClosePrinter deletes them, both under
// g_mutex.
std::unordered_set<PrinterHandle*> g_handles;

// Searches by pointer value, so an unknown handle is never dereferenced. The name is copied under
// the lock because ClosePrinter on another thread may delete the record right afterwards.
bool IsOpen(HANDLE handle, std::string* name) {
    std::lock_guard lock(g_mutex);
    auto it = g_handles.find(static_cast<PrinterHandle*>(handle));
    if (it == g_handles.end())
        return false;
    *name = (*it)->name;
    return true;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

DWORD StoreError(LONG rc) {
    return static_cast<DWORD>(rc);
}

} // namespace

} // namespace quillon::spooler

using namespace quillon::spooler;

BOOL EnumPrintersA(DWORD flags, LPSTR, DWORD level, LPBYTE printerEnum, DWORD bufferSize,
                   LPDWORD needed, LPDWORD returned) {
    if (!needed || !returned)
        return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    *returned = 0;
    if (!IsPrinterLevel(level))
        return Fail(ERROR_INVALID_LEVEL);
    std::shared_ptr<const std::vector<Printer>> all;
    LONG rc = ReadPrinters(&all);
    if (rc != ERROR_SUCCESS)
        return Fail(StoreError(rc));
    // These point into the list that all keeps alive, even if a newer snapshot replaces it
    // meanwhile.
    std::vector<const Printer*> chosen;
    for (const Printer& printer : *all) {
        // The network bit alone decides: attributes 0x50 (network and local) match
        // PRINTER_ENUM_CONNECTIONS, not PRINTER_ENUM_LOCAL. Flags 6 select both kinds, flags 1
        // neither.
        bool network = (printer.attributes & PRINTER_ATTRIBUTE_NETWORK) != 0;
        if ((network && (flags & PRINTER_ENUM_CONNECTIONS)) ||
            (!network && (flags & PRINTER_ENUM_LOCAL)))
            chosen.push_back(&printer);
    }
    DWORD size = PrinterInfoSize(chosen, level);
    *needed = size;
    if (!printerEnum)
        bufferSize = 0;
    // The size is already worked out, so a printer installed by the hook does not change this
    // answer.
    if (bufferSize == 0)
        RunSizeQueryHook();
    // A size of 0 passes even without a buffer, and the call then succeeds.
    if (bufferSize < size)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (size)
        WritePrinterInfo(chosen, level, printerEnum);
    *returned = static_cast<DWORD>(chosen.size());
    return TRUE;
}

BOOL OpenPrinterA(LPSTR printerName, HANDLE* printer, LPPRINTER_DEFAULTSA) {
    if (!printer)
        return Fail(ERROR_INVALID_PARAMETER);
    *printer = nullptr;
    if (!printerName)
        return Fail(ERROR_INVALID_PRINTER_NAME);
    // Only the name is kept from this record, in its installed spelling whatever case the caller
    // used.
    Printer found;
    LONG rc = ReadPrinter(printerName, &found);
    if (rc != ERROR_SUCCESS)
        return Fail(StoreError(rc));
    // Owned here until the table holds it, so that a table out of memory leaks nothing.
    std::unique_ptr<PrinterHandle> handle(new PrinterHandle{found.name});
    {
        std::lock_guard lock(g_mutex);
        g_handles.insert(handle.get());
    }
    *printer = handle.release();
    return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
    std::lock_guard lock(g_mutex);
    auto it = g_handles.find(static_cast<PrinterHandle*>(printer));
    if (it == g_handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete *it;
    g_handles.erase(it);
    return TRUE;
}

BOOL GetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD bufferSize, LPDWORD needed) {
    if (!needed)
        return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    std::string name;
    if (!IsOpen(printer, &name))
        return Fail(ERROR_INVALID_HANDLE);
    if (!IsPrinterLevel(level))
        return Fail(ERROR_INVALID_LEVEL);
    // A printer removed since it was opened fails here with ERROR_INVALID_PRINTER_NAME; its handle
    // stays in the set until ClosePrinter.
    Printer found;
    LONG rc = ReadPrinter(name, &found);
    if (rc != ERROR_SUCCESS)
        return Fail(StoreError(rc));
    const std::vector<const Printer*> one{&found};
    DWORD size = PrinterInfoSize(one, level);
    *needed = size;
    if (!buffer || bufferSize < size)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    WritePrinterInfo(one, level, buffer);
    return TRUE;
}

BOOL GetPrinterDriverA(HANDLE printer, LPSTR, DWORD level, LPBYTE driverInfo, DWORD bufferSize,
                       LPDWORD needed) {
    if (!needed)
        return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    std::string name;
    if (!IsOpen(printer, &name))
        return Fail(ERROR_INVALID_HANDLE);
    if (level != 1)
        return Fail(ERROR_INVALID_LEVEL);
    Printer found;
    LONG rc = ReadPrinter(name, &found);
    if (rc != ERROR_SUCCESS)
        return Fail(StoreError(rc));
    // Without a stored driver name the call ends before any size is worked out, so *needed stays
    // 0.
    if (found.driver.empty())
        return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
    DWORD size = DriverInfoSize(found);
    *needed = size;
    if (!driverInfo || bufferSize < size)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    WriteDriverInfo(found, driverInfo);
    return TRUE;
}
