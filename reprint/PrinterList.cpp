/*
 * Decides which installed printers can reprint and keeps a record for each. Names come from the
 * spooler, a candidate is tested against the model map, its print processor and its live status,
 * and those that pass go into the printer map. The models have to be loaded first: with an empty
 * model map the build adds nothing and still reports success. A refresh compares the previous
 * names with the current ones, works on the differences and then settles which printer is
 * selected.
 */
#include "reprint/PrinterList.h"

#include <memory>
#include <new>

#include "platform/nls/Nls.h"
#include "reprint/PrinterHandle.h"
#include "reprint/StatusClient.h"
#include "shared/StatusItems.h"

namespace {

bool ArrayHolds(const CStringArray* names, int count, LPCSTR name) {
    if (names == nullptr)
        return false;
    for (int i = 0; i < count && i < names->GetSize(); ++i)
        if (names->GetAt(i) == name)
            return true;
    return false;
}

} // namespace

CPrinterList::CPrinterList(const COsVersion& version) : m_version(version) {}

CPrinterList::~CPrinterList() {
    ClearPrinterNames();
    ClearReprintPrinters();
    ClearPrinterModels();
}

void CPrinterList::ClearPrinterNames() {
    delete m_installedNames;
    m_installedNames = nullptr;
    m_installedCount = 0;
}

void CPrinterList::ClearReprintPrinters() {
    m_printers.RemoveAll();
}

void CPrinterList::ClearPrinterModels() {
    m_models.RemoveAll();
}

// Turns these failures into a plain rejection, so one bad candidate does not end the caller's
// loop.
const CPrinterModel* CPrinterList::TestPrinter(LPCSTR name, CPrinterHandle& handle,
                                               CStatusClient& client) {
    // A printer that cannot be checked for want of memory is simply not a reprint printer.
    try {
        return CheckPrinter(name, handle, client);
    } catch (CException* error) {
        error->Delete();
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

// The spooler checks come before the status connection, so printers without a known model are
// dropped without connecting. On success the handle is closed but still holds the driver name,
// which CollectReprintPrinters passes to the new record.
const CPrinterModel* CPrinterList::CheckPrinter(LPCSTR name, CPrinterHandle& handle,
                                                CStatusClient& client) {
    if (handle.IsOpen())
        handle.Close();
    if (!handle.Open(name) || !handle.ReadDriverName())
        return nullptr;
    const CPrinterModel* model = m_models.Lookup(handle.GetDriverName());
    if (model == nullptr || handle.HasExcludedPrintProcessor())
        return nullptr;
    handle.Close();
    // The previous candidate's session may still be open and is ended before the client is given
    // another name.
    if (client.IsConnected())
        client.Disconnect();
    if (!client.SetPrinterName(name) || !client.Connect())
        return nullptr;
    // An item that cannot be read keeps the printer out, whatever the cache held before.
    if (!client.ReadDwordItem(quillon::status::kPrinterExtStatus, nullptr))
        return nullptr;
    const DWORD* status = client.LookupDwordItem(quillon::status::kPrinterExtStatus);
    // Bit 0x08 decides: 0x09 is rejected, 0x07 is accepted.
    if (status == nullptr || (*status & kExtStatusNoReprint) != 0)
        return nullptr;
    return model;
}

// FALSE means that the status manager did not load or a record could not be stored; in the second
// case the target is emptied, so no partial set is left. Printers that fail the test are skipped,
// and an empty target is still a success.
BOOL CPrinterList::CollectReprintPrinters(const CStringArray* names, int count,
                                          CPrinterMap& target) {
    target.RemoveAll();
    if (m_models.IsEmpty() || count == 0 || names == nullptr)
        return TRUE;
    CPrinterHandle handle;
    CStatusClient client;
    if (!client.LoadStatusManager())
        return FALSE;
    BOOL result = TRUE;
    for (int i = 0; i < count && i < names->GetSize(); ++i) {
        LPCSTR name = names->GetAt(i);
        const CPrinterModel* model = TestPrinter(name, handle, client);
        if (model == nullptr)
            continue;
        // The record's own strings may run out of memory as well as the record.
        CReprintPrinter* printer = nullptr;
        bool recorded = false;
        try {
            printer = new CReprintPrinter(model->GetCaps(), handle.GetDriverName(), name);
            target.SetAt(name, printer);
            recorded = true;
        } catch (CException* error) {
            error->Delete();
        } catch (const std::bad_alloc&) {
        }
        if (!recorded) {
            delete printer;
            target.RemoveAll();
            result = FALSE;
            break;
        }
    }
    // Reached after a break too; the session is ended before the status manager is unloaded.
    handle.Close();
    if (client.IsConnected())
        client.Disconnect();
    client.UnloadStatusManager();
    return result;
}

BOOL CPrinterList::ReadPrinterNames() {
    ClearPrinterNames();
    // Held so that an enumeration ended by an exception does not leak it.
    std::unique_ptr<CStringArray> names(new (std::nothrow) CStringArray);
    if (names == nullptr)
        return FALSE;
    int count = 0;
    if (!EnumLocalPrinters(names.get(), &count)) {
        m_installedCount = 0;
        return FALSE;
    }
    // No printers is a success that leaves the names null, so the next build enumerates again.
    if (count == 0)
        return TRUE;
    m_installedNames = names.release();
    m_installedCount = count;
    return TRUE;
}

BOOL CPrinterList::BuildPrinterList() {
    if (m_models.IsEmpty())
        return TRUE;
    if (!m_printers.IsEmpty())
        ClearReprintPrinters();
    // Names already held are reused; the spooler is asked only when there are none.
    if (m_installedNames == nullptr && !ReadPrinterNames())
        return FALSE;
    if (m_installedNames != nullptr)
        return CollectReprintPrinters(m_installedNames, m_installedCount, m_printers);
    return TRUE;
}

// Order of preference: the sole printer, the name passed in if it is still listed, the system
// default if listed, then the map's first entry. With A and B listed, a passed-in C and default B,
// the result is B.
BOOL CPrinterList::ChoosePrinter(CString& name) {
    try {
        if (m_printers.IsEmpty()) {
            name.Empty();
            return TRUE;
        }
        POSITION position = m_printers.GetStartPosition();
        CString firstKey;
        CReprintPrinter* first = nullptr;
        m_printers.GetNextAssoc(position, firstKey, first);
        if (m_printers.GetCount() == 1) {
            name = firstKey;
            return TRUE;
        }
        if (!name.IsEmpty() && m_printers.Contains(name))
            return TRUE;
        CPrinterHandle handle;
        if (handle.FindDefaultPrinter(m_version) &&
            m_printers.Contains(handle.GetDefaultPrinterName())) {
            name = handle.GetDefaultPrinterName();
            return TRUE;
        }
        name = firstKey;
        return TRUE;
    } catch (const std::bad_alloc&) {
        name.Empty();
        return FALSE;
    }
}

// A failed enumeration and an empty one both count as no printers at all: names, records and
// selection are cleared and the call returns TRUE.
BOOL CPrinterList::RefreshPrinters(CString& name) {
    // The new names are read before the old ones are let go: an enumeration ended by an
    // exception leaks nothing and leaves the list as it was.
    std::unique_ptr<CStringArray> names(new (std::nothrow) CStringArray);
    int count = 0;
    if (names != nullptr && !(EnumLocalPrinters(names.get(), &count) && count > 0)) {
        names.reset();
        count = 0;
    }
    // Owns the old names until return, because the comparison below holds references into them.
    std::unique_ptr<CStringArray> oldNames(m_installedNames);
    int oldCount = m_installedCount;
    m_installedNames = names.release();
    m_installedCount = m_installedNames != nullptr ? count : 0;
    if (m_installedCount == 0) {
        ClearPrinterNames();
        ClearReprintPrinters();
        name.Empty();
        return TRUE;
    }

    CStringArray added;
    CStringArray removed;
    // Old names A, B and new names B, C give C as added and A as removed.
    for (int i = 0; i < m_installedCount; ++i) {
        const CString& one = m_installedNames->GetAt(i);
        if (ArrayHolds(oldNames.get(), oldCount, one))
            continue;
        // An added name that cannot be recorded is ignored.
        try {
            added.Add(one);
        } catch (CException* error) {
            error->Delete();
        }
    }
    for (int i = 0; oldNames != nullptr && i < oldCount; ++i) {
        const CString& one = oldNames->GetAt(i);
        if (ArrayHolds(m_installedNames, m_installedCount, one))
            continue;
        // A removed printer whose name cannot be recorded must not outlive the refresh.
        try {
            removed.Add(one);
        } catch (CException* error) {
            error->Delete();
            m_printers.DeleteKey(one);
        }
    }

    // One name gone and one new is taken as a rename, so an existing record is carried over
    // without another check.
    if (added.GetSize() == 1 && removed.GetSize() == 1)
        return RenamePrinter(removed.GetAt(0), added.GetAt(0), name);

    for (int i = 0; i < removed.GetSize(); ++i)
        m_printers.DeleteKey(removed.GetAt(i));

    if (added.GetSize() > 0) {
        CPrinterMap collected;
        // A failed or empty collection does not stop the refresh; the printers already listed
        // still take part in the choice.
        if (CollectReprintPrinters(&added, added.GetSize(), collected) && !collected.IsEmpty() &&
            !AdmitCollectedPrinters(collected))
            return FALSE;
    }
    return ChoosePrinter(name);
}

BOOL CPrinterList::RenamePrinter(LPCSTR removed, LPCSTR added, CString& name) {
    // Detaching takes the record out of the map without deleting it, so it can be stored again
    // under its new name.
    CReprintPrinter* record = m_printers.Detach(removed);
    if (record == nullptr)
        return TRUE;
    try {
        record->SetPrinterName(added);
        m_printers.SetAt(added, record);
        name = added;
        return TRUE;
    } catch (CException* error) {
        error->Delete();
    } catch (const std::bad_alloc&) {
    }
    // The record may or may not have reached the map under the new name: take it out first,
    // so that it is deleted exactly once.
    m_printers.Detach(added);
    delete record;
    name.Empty();
    return FALSE;
}

// Moves records from the temporary map to the main one after testing them again. Each pass starts
// afresh at the first entry, because detaching changes the map, and the loop ends when nothing is
// left to detach.
BOOL CPrinterList::AdmitCollectedPrinters(CPrinterMap& collected) {
    CPrinterHandle handle;
    CStatusClient client;
    if (!client.LoadStatusManager())
        return FALSE;
    BOOL result = TRUE;
    try {
        while (!collected.IsEmpty()) {
            POSITION position = collected.GetStartPosition();
            CString key;
            CReprintPrinter* record = nullptr;
            collected.GetNextAssoc(position, key, record);
            record = collected.Detach(key);
            if (TestPrinter(record->GetPrinterName(), handle, client) == nullptr) {
                delete record;
                continue;
            }
            try {
                m_printers.SetAt(record->GetPrinterName(), record);
            } catch (CException* error) {
                // A printer that cannot be recorded is left out.
                error->Delete();
                delete record;
            }
        }
    } catch (CException* error) {
        error->Delete();
        result = FALSE;
    } catch (const std::bad_alloc&) {
        result = FALSE;
    }
    handle.Close();
    if (client.IsConnected())
        client.Disconnect();
    client.UnloadStatusManager();
    return result;
}

// Inserts into the array as it stands, without clearing it first.
BOOL CPrinterList::GetSortedPrinterNames(CStringArray& names) {
    if (m_printers.IsEmpty())
        return FALSE;
    try {
        POSITION position = m_printers.GetStartPosition();
        while (position != nullptr) {
            CString key;
            CReprintPrinter* record = nullptr;
            m_printers.GetNextAssoc(position, key, record);
            const CString& printerName = record->GetPrinterName();
            if (printerName.IsEmpty())
                continue;
            // Defaults to the end, then takes the index of the first larger name: with A, C in the
            // array, B is not less than A but less than C, so it goes in at 1.
            int at = names.GetSize();
            for (int i = 0; i < names.GetSize(); ++i) {
                if (CompareStringA(LOCALE_JAPANESE, 0, printerName, -1, names.GetAt(i), -1) ==
                    CSTR_LESS_THAN) {
                    at = i;
                    break;
                }
            }
            names.InsertAt(at, printerName);
        }
    } catch (CException* error) {
        error->Delete();
        return FALSE;
    }
    return TRUE;
}
