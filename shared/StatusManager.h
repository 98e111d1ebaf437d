#pragma once
// The operations of the printer status manager statmon, as vellum and the web extensions call
// them. Strings are Shift-JIS; handles are DWORDs; every operation returns 0 on success.

#include "platform/base/Types.h"

extern "C" {

DWORD OpenManagerExA(LPCSTR printerName, LPCSTR userName, DWORD mode, LPDWORD handle);
DWORD CloseManager(DWORD handle);
DWORD GetPrinterStatusA(DWORD handle, LPCSTR itemName, LPBYTE buffer, DWORD size, LPDWORD needed);
DWORD UpdatePrinterStatusA(DWORD handle, LPCSTR itemName, const BYTE* data, DWORD size);
DWORD SetNotificationMsgA(DWORD handle, LPCSTR itemName, HWND window, WORD message,
                          LPDWORD notification);
DWORD KillNotificationMsg(DWORD handle, DWORD notification);
DWORD SetReqPrinterStatusMsgA(DWORD handle, LPCSTR itemName, LPCSTR itemList, DWORD count,
                              HWND window, WORD message, LPDWORD request);
DWORD ResSetPrinterStatus(DWORD handle, DWORD request, LPDWORD result);
DWORD SetPrinterStatusDirectA(DWORD handle, LPCSTR itemName, LPCSTR text, DWORD length);

} // extern "C"

// The same operations as pointers, for callers that load the library by name.
using PFN_OpenManagerExA = decltype(&OpenManagerExA);
using PFN_CloseManager = decltype(&CloseManager);
using PFN_GetPrinterStatusA = decltype(&GetPrinterStatusA);
using PFN_UpdatePrinterStatusA = decltype(&UpdatePrinterStatusA);
using PFN_SetNotificationMsgA = decltype(&SetNotificationMsgA);
using PFN_KillNotificationMsg = decltype(&KillNotificationMsg);
using PFN_SetReqPrinterStatusMsgA = decltype(&SetReqPrinterStatusMsgA);
using PFN_ResSetPrinterStatus = decltype(&ResSetPrinterStatus);
using PFN_SetPrinterStatusDirectA = decltype(&SetPrinterStatusDirectA);
