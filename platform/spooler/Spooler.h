#pragma once
// The print spooler's view of installed printers. Printers are keys under HKEY_LOCAL_MACHINE
// "System\CurrentControlSet\control\Print\Printers\<name>" with the values "Printer Driver",
// "Port", "Print Processor", "Location" (REG_SZ) and "Attributes" (REG_DWORD). The default
// printer is the current user's "Device" value ("name,driver,port") under
// "Software\Microsoft\Windows NT\CurrentVersion\Windows".

#include <string>

#include "platform/base/Types.h"

struct DEVMODEA;
struct SECURITY_DESCRIPTOR;

struct PRINTER_INFO_1A {
    DWORD Flags;
    LPSTR pDescription;
    LPSTR pName;
    LPSTR pComment;
};

struct PRINTER_INFO_2A {
    LPSTR pServerName;
    LPSTR pPrinterName;
    LPSTR pShareName;
    LPSTR pPortName;
    LPSTR pDriverName;
    LPSTR pComment;
    LPSTR pLocation;
    DEVMODEA* pDevMode;
    LPSTR pSepFile;
    LPSTR pPrintProcessor;
    LPSTR pDatatype;
    LPSTR pParameters;
    SECURITY_DESCRIPTOR* pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
};

struct PRINTER_INFO_4A {
    LPSTR pPrinterName;
    LPSTR pServerName;
    DWORD Attributes;
};

struct PRINTER_INFO_5A {
    LPSTR pPrinterName;
    LPSTR pPortName;
    DWORD Attributes;
    DWORD DeviceNotSelectedTimeout;
    DWORD TransmissionRetryTimeout;
};

struct DRIVER_INFO_1A {
    LPSTR pName;
};

struct PRINTER_DEFAULTSA {
    LPSTR pDatatype;
    DEVMODEA* pDevMode;
    DWORD DesiredAccess;
};

using LPPRINTER_DEFAULTSA = PRINTER_DEFAULTSA*;

// EnumPrintersA flags.
inline constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
inline constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
inline constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;
inline constexpr DWORD PRINTER_ENUM_FAVORITE = 0x00000004;
inline constexpr DWORD PRINTER_ENUM_NAME = 0x00000008;
inline constexpr DWORD PRINTER_ENUM_REMOTE = 0x00000010;
inline constexpr DWORD PRINTER_ENUM_SHARED = 0x00000020;
inline constexpr DWORD PRINTER_ENUM_NETWORK = 0x00000040;

// Printer attributes.
inline constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x00000001;
inline constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x00000002;
inline constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
inline constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
inline constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
inline constexpr DWORD PRINTER_ATTRIBUTE_HIDDEN = 0x00000020;
inline constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;
inline constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_DEVQ = 0x00000080;
inline constexpr DWORD PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS = 0x00000100;
inline constexpr DWORD PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST = 0x00000200;
inline constexpr DWORD PRINTER_ATTRIBUTE_WORK_OFFLINE = 0x00000400;
inline constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_BIDI = 0x00000800;
inline constexpr DWORD PRINTER_ATTRIBUTE_RAW_ONLY = 0x00001000;
inline constexpr DWORD PRINTER_ATTRIBUTE_PUBLISHED = 0x00002000;

// Printer access rights, accepted as passed.
inline constexpr DWORD PRINTER_ACCESS_ADMINISTER = 0x00000004;
inline constexpr DWORD PRINTER_ACCESS_USE = 0x00000008;
inline constexpr DWORD PRINTER_ALL_ACCESS = 0x000F000C;

// The longest printer name, in bytes without the terminator.
inline constexpr size_t QUILLON_MAX_PRINTER_NAME = 259;

// PRINTER_ENUM_LOCAL lists the printers without PRINTER_ATTRIBUTE_NETWORK, and
// PRINTER_ENUM_CONNECTIONS those with it, in installation order. Levels 2, 4 and 5.
// Two calls: with no buffer (or one too small) the answer is FALSE, ERROR_INSUFFICIENT_BUFFER
// and the size needed in *needed; then the fill, with the strings packed after the array.
BOOL EnumPrintersA(DWORD flags, LPSTR name, DWORD level, LPBYTE printerEnum, DWORD bufferSize,
                   LPDWORD needed, LPDWORD returned);
BOOL OpenPrinterA(LPSTR printerName, HANDLE* printer, LPPRINTER_DEFAULTSA defaults);
BOOL ClosePrinter(HANDLE printer);
// Level 2, 4 and 5.
BOOL GetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD bufferSize, LPDWORD needed);
// Level 1; the environment is ignored.
BOOL GetPrinterDriverA(HANDLE printer, LPSTR environment, DWORD level, LPBYTE driverInfo,
                       DWORD bufferSize, LPDWORD needed);

// Section "windows", key "device": the default printer as "name,driver,port" (the default
// text when there is none). Other sections and keys give the default text. The result is the
// number of bytes copied, terminator not counted, cut to the buffer.
DWORD GetProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultText, LPSTR returned,
                        DWORD size);

namespace quillon::spooler {

// What a set-up operation came to.
enum class Result {
    Ok,
    InvalidName,   // empty, over 259 bytes or 255 characters, or holding '\', '/' or a comma
    AlreadyExists, // a printer of that name (without case) is installed
    NotFound,      // no printer of that name
    StoreFailed,   // the registry could not be read or written; nothing was changed
};

// A short English text for a result, for tools' messages.
const char* ResultText(Result result);

// True for a name that can be a printer: one key component of 1..259 bytes.
bool IsValidPrinterName(const std::string& name);

// Installs a printer. The attributes default to a local printer.
Result AddPrinter(const std::string& name, const std::string& driver, const std::string& port,
                  const std::string& printProcessor, const std::string& location,
                  DWORD attributes = PRINTER_ATTRIBUTE_LOCAL);
// Removes a printer; when it was the default, the default entry goes too.
Result RemovePrinter(const std::string& name);
// Renames a printer, keeping its values; the default entry follows it.
Result RenamePrinter(const std::string& oldName, const std::string& newName);
// Makes an installed printer the default ("name,driver,port").
Result SetDefaultPrinter(const std::string& name);

} // namespace quillon::spooler
