#pragma once
// The application's one printer collection: the printer models, the printers that can reprint,
// and the installed printers' names from the last enumeration.

#include "classlib/Collections.h"
#include "reprint/ModelMap.h"
#include "reprint/OsVersion.h"
#include "reprint/PrinterMap.h"

class CPrinterHandle;
class CStatusClient;

class CPrinterList : public CObject {
public:
    explicit CPrinterList(const COsVersion& version);
    ~CPrinterList() override;
    CPrinterList(const CPrinterList&) = delete;
    CPrinterList& operator=(const CPrinterList&) = delete;

    // Printer models and capabilities.
    BOOL LoadPrinterModels();
    BOOL EnumLocalPrinters(CStringArray* names, int* count);
    BOOL SetDefaultPrinterCaps(PrinterCaps* caps);
    void GetPrinterCaps(LPCSTR name, PrinterCaps* caps);

    // The list itself.
    BOOL BuildPrinterList();
    BOOL ReadPrinterNames();
    BOOL CollectReprintPrinters(const CStringArray* names, int count, CPrinterMap& target);
    BOOL ChoosePrinter(CString& name);
    BOOL RefreshPrinters(CString& name);
    BOOL GetSortedPrinterNames(CStringArray& names);
    void ClearPrinterNames();
    void ClearReprintPrinters();
    void ClearPrinterModels();

    const CModelMap& GetModels() const { return m_models; }
    const CPrinterMap& GetPrinters() const { return m_printers; }
    const CStringArray* GetInstalledNames() const { return m_installedNames; }
    int GetInstalledCount() const { return m_installedCount; }

private:
    // The eligibility test for one printer; the client's session of the last candidate stays
    // open until the next candidate or the end of the operation.
    const CPrinterModel* TestPrinter(LPCSTR name, CPrinterHandle& handle, CStatusClient& client);
    const CPrinterModel* CheckPrinter(LPCSTR name, CPrinterHandle& handle, CStatusClient& client);
    // The parts of a refresh: the take-over of one renamed printer's record, and the second
    // check of the printers collected from the added names.
    BOOL RenamePrinter(LPCSTR removed, LPCSTR added, CString& name);
    BOOL AdmitCollectedPrinters(CPrinterMap& collected);

    CModelMap m_models;
    CPrinterMap m_printers;
    CStringArray* m_installedNames = nullptr;
    int m_installedCount = 0;
    const COsVersion& m_version;
};

// "PrinterExtStatus" bit that keeps a printer out of the list.
inline constexpr DWORD kExtStatusNoReprint = 0x08;
