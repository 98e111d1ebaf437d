/*
 * Lays printer and driver records out in one caller-supplied buffer, with the strings packed
 * behind the fixed-size records. The work takes two steps: the size functions count the bytes, and
 * the write functions fill a buffer of at least that size with the same printers and level. The
 * string counts and the writing branches must therefore change together. Pointers in the records
 * lead into the same buffer, so they hold only while it stays in place.
 */
#include "platform/spooler/PrinterInfo.h"

#include <cstring>

#include "platform/spooler/Spooler.h"

namespace quillon::spooler {

namespace {

// 0 marks an unknown level, and IsPrinterLevel depends on that.
size_t RecordSize(DWORD level) {
    switch (level) {
    case 2:
        return sizeof(PRINTER_INFO_2A);
    case 4:
        return sizeof(PRINTER_INFO_4A);
    case 5:
        return sizeof(PRINTER_INFO_5A);
    default:
        return 0;
    }
}

// The number added at the end is one terminator per string, so it must equal the count of Put
// calls for that level. At level 5, name "A" and port "LPT1:" need 1 + 5 + 2 = 8 bytes.
size_t StringsSize(const Printer& printer, DWORD level) {
    switch (level) {
    case 2:
        return printer.name.size() + printer.port.size() + printer.driver.size() +
               printer.location.size() + printer.printProcessor.size() + 5;
    case 4:
        return printer.name.size() + 1;
    case 5:
        return printer.name.size() + printer.port.size() + 2;
    default:
        return 0;
    }
}

// Hands out room for strings after the records.
class StringArea {
public:
    explicit StringArea(char* start) : m_next(start) {}
    LPSTR Put(const std::string& text) {
        LPSTR at = m_next;
        // Copies the terminator too. There is no check for room here; StringsSize must have
        // counted the string.
        std::memcpy(at, text.c_str(), text.size() + 1);
        m_next += text.size() + 1;
        return at;
    }

private:
    char* m_next;
};

} // namespace

bool IsPrinterLevel(DWORD level) {
    return RecordSize(level) != 0;
}

DWORD PrinterInfoSize(const std::vector<const Printer*>& printers, DWORD level) {
    size_t total = RecordSize(level) * printers.size();
    for (const Printer* printer : printers)
        total += StringsSize(*printer, level);
    return static_cast<DWORD>(total);
}

void WritePrinterInfo(const std::vector<const Printer*>& printers, DWORD level, LPBYTE buffer) {
    size_t records = RecordSize(level) * printers.size();
    // Fields that the branches below leave alone read as null or 0.
    std::memset(buffer, 0, records);
    // Strings start right behind the last record. With two printers at level 4 that is 2 *
    // sizeof(PRINTER_INFO_4A) bytes in.
    StringArea strings(reinterpret_cast<char*>(buffer) + records);
    for (size_t i = 0; i < printers.size(); ++i) {
        const Printer& printer = *printers[i];
        if (level == 2) {
            auto* info = reinterpret_cast<PRINTER_INFO_2A*>(buffer) + i;
            info->pPrinterName = strings.Put(printer.name);
            info->pPortName = strings.Put(printer.port);
            info->pDriverName = strings.Put(printer.driver);
            info->pLocation = strings.Put(printer.location);
            info->pPrintProcessor = strings.Put(printer.printProcessor);
            info->Attributes = printer.attributes;
        } else if (level == 4) {
            auto* info = reinterpret_cast<PRINTER_INFO_4A*>(buffer) + i;
            info->pPrinterName = strings.Put(printer.name);
            info->Attributes = printer.attributes;
        } else if (level == 5) {
            auto* info = reinterpret_cast<PRINTER_INFO_5A*>(buffer) + i;
            info->pPrinterName = strings.Put(printer.name);
            info->pPortName = strings.Put(printer.port);
            info->Attributes = printer.attributes;
        }
    }
}

DWORD DriverInfoSize(const Printer& printer) {
    // One record, the driver name and its terminator, matching the single Put in WriteDriverInfo.
    return static_cast<DWORD>(sizeof(DRIVER_INFO_1A) + printer.driver.size() + 1);
}

void WriteDriverInfo(const Printer& printer, LPBYTE buffer) {
    auto* info = reinterpret_cast<DRIVER_INFO_1A*>(buffer);
    StringArea strings(reinterpret_cast<char*>(buffer) + sizeof(DRIVER_INFO_1A));
    info->pName = strings.Put(printer.driver);
}

} // namespace quillon::spooler
