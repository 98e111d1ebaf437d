#include "reprint/PrinterList.h"

#include <memory>
#include <new>
#include <vector>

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

const CPrinterModel* CPrinterList::TestPrinter(LPCSTR name, CPrinterHandle& handle,
                                               CStatusClient& client) {
    if (handle.IsOpen())
        handle.Close();
    if (!handle.Open(name) || !handle.ReadDriverName())
        return nullptr;
    const CPrinterModel* model = m_models.Lookup(handle.GetDriverName());
    if (model == nullptr || handle.HasExcludedPrintProcessor())
        return nullptr;
    handle.Close();
    if (client.IsConnected())
        client.Disconnect();
    if (!client.SetPrinterName(name) || !client.Connect())
        return nullptr;
    // An item that cannot be read keeps the printer out, whatever the cache held before.
    if (!client.ReadDwordItem(quillon::status::kPrinterExtStatus, nullptr))
        return nullptr;
    const DWORD* status = client.LookupDwordItem(quillon::status::kPrinterExtStatus);
    if (status == nullptr || (*status & kExtStatusNoReprint) != 0)
        return nullptr;
    return model;
}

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
        CReprintPrinter* printer =
            new (std::nothrow) CReprintPrinter(model->GetCaps(), handle.GetDriverName(), name);
        try {
            if (printer == nullptr)
                AfxThrowMemoryException();
            target.SetAt(name, printer);
        } catch (CException* error) {
            error->Delete();
            delete printer;
            target.RemoveAll();
            result = FALSE;
            break;
        }
    }
    handle.Close();
    if (client.IsConnected())
        client.Disconnect();
    client.UnloadStatusManager();
    return result;
}

BOOL CPrinterList::ReadPrinterNames() {
    ClearPrinterNames();
    auto* names = new (std::nothrow) CStringArray;
    if (names == nullptr)
        return FALSE;
    int count = 0;
    if (!EnumLocalPrinters(names, &count)) {
        delete names;
        m_installedCount = 0;
        return FALSE;
    }
    if (count == 0) {
        delete names;
        return TRUE;
    }
    m_installedNames = names;
    m_installedCount = count;
    return TRUE;
}

BOOL CPrinterList::BuildPrinterList() {
    if (m_models.IsEmpty())
        return TRUE;
    if (!m_printers.IsEmpty())
        ClearReprintPrinters();
    if (m_installedNames == nullptr && !ReadPrinterNames())
        return FALSE;
    if (m_installedNames != nullptr)
        return CollectReprintPrinters(m_installedNames, m_installedCount, m_printers);
    return TRUE;
}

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

BOOL CPrinterList::RefreshPrinters(CString& name) {
    std::unique_ptr<CStringArray> oldNames(m_installedNames);
    int oldCount = m_installedCount;
    m_installedNames = nullptr;
    m_installedCount = 0;

    auto* names = new (std::nothrow) CStringArray;
    int count = 0;
    if (names != nullptr && EnumLocalPrinters(names, &count) && count > 0) {
        m_installedNames = names;
        m_installedCount = count;
    } else {
        delete names;
    }
    if (m_installedCount == 0) {
        ClearPrinterNames();
        ClearReprintPrinters();
        name.Empty();
        return TRUE;
    }

    std::vector<CString> added;
    std::vector<CString> removed;
    try {
        for (int i = 0; i < m_installedCount; ++i)
            if (!ArrayHolds(oldNames.get(), oldCount, m_installedNames->GetAt(i)))
                added.push_back(m_installedNames->GetAt(i));
        for (int i = 0; oldNames != nullptr && i < oldCount; ++i)
            if (!ArrayHolds(m_installedNames, m_installedCount, oldNames->GetAt(i)))
                removed.push_back(oldNames->GetAt(i));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }

    if (added.size() == 1 && removed.size() == 1) {
        CReprintPrinter* record = m_printers.Detach(removed[0]);
        if (record == nullptr)
            return TRUE;
        try {
            record->SetPrinterName(added[0]);
            m_printers.SetAt(added[0], record);
            name = added[0];
        } catch (...) {
            delete record;
            m_printers.DeleteKey(added[0]);
            name.Empty();
            return FALSE;
        }
        return TRUE;
    }

    for (const CString& gone : removed)
        m_printers.DeleteKey(gone);

    if (!added.empty()) {
        CStringArray addedNames;
        CPrinterMap collected;
        try {
            for (const CString& one : added)
                addedNames.Add(one);
        } catch (CException* error) {
            error->Delete();
            return FALSE;
        }
        if (CollectReprintPrinters(&addedNames, addedNames.GetSize(), collected) &&
            !collected.IsEmpty()) {
            CPrinterHandle handle;
            CStatusClient client;
            if (!client.LoadStatusManager())
                return FALSE;
            std::vector<CString> keys;
            POSITION position = collected.GetStartPosition();
            while (position != nullptr) {
                CString key;
                CReprintPrinter* record = nullptr;
                collected.GetNextAssoc(position, key, record);
                keys.push_back(key);
            }
            for (const CString& key : keys) {
                CReprintPrinter* record = collected.Detach(key);
                if (TestPrinter(record->GetPrinterName(), handle, client) == nullptr) {
                    delete record;
                    continue;
                }
                try {
                    m_printers.SetAt(record->GetPrinterName(), record);
                } catch (CException* error) {
                    error->Delete();
                    delete record;
                }
            }
            handle.Close();
            if (client.IsConnected())
                client.Disconnect();
            client.UnloadStatusManager();
        }
    }
    return ChoosePrinter(name);
}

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
