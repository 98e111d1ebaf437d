#pragma once
// The contract between the HTTP host and a web extension: the request record the host fills for
// one request, the operations through which the extension answers, and the two entry points
// every extension exports. Shared by tools/quillon-web and the four extensions.

#include "platform/base/Types.h"

using HCONN = LPVOID;

inline constexpr DWORD HSE_VERSION_MAJOR = 2;
inline constexpr DWORD HSE_VERSION_MINOR = 0;
inline constexpr DWORD HSE_LOG_BUFFER_LEN = 80;
inline constexpr DWORD HSE_MAX_EXT_DLL_NAME_LEN = 256;

// What HttpExtensionProc reports when it returns.
inline constexpr DWORD HSE_STATUS_SUCCESS = 1;
inline constexpr DWORD HSE_STATUS_SUCCESS_AND_KEEP_CONN = 2;
inline constexpr DWORD HSE_STATUS_PENDING = 3;
inline constexpr DWORD HSE_STATUS_ERROR = 4;

// ServerSupportFunction requests. Only the response header is used by the extensions.
inline constexpr DWORD HSE_REQ_SEND_RESPONSE_HEADER = 3;

struct HSE_VERSION_INFO {
    DWORD dwExtensionVersion;
    CHAR lpszExtensionDesc[HSE_MAX_EXT_DLL_NAME_LEN];
};
using LPHSE_VERSION_INFO = HSE_VERSION_INFO*;

struct EXTENSION_CONTROL_BLOCK {
    DWORD cbSize;
    DWORD dwVersion;
    HCONN ConnID;           // handed back in every call to the host
    DWORD dwHttpStatusCode; // written by the extension
    LPSTR lpszMethod;       // "GET", "POST"
    LPSTR lpszQueryString;  // after the '?', still URL-encoded; never NULL ("" without a query)
    LPSTR lpszPathInfo;     // the path after the extension's file name; "" when none
    DWORD cbTotalBytes;     // the whole request body
    DWORD cbAvailable;      // the part of it already at lpbData
    LPBYTE lpbData;
    LPSTR lpszContentType;

    // Writes *length bytes; flags are reserved (0).
    BOOL (*WriteClient)(HCONN connection, LPVOID buffer, LPDWORD length, DWORD flags);
    // Reads up to *length further body bytes into buffer and sets *length to the number read.
    BOOL (*ReadClient)(HCONN connection, LPVOID buffer, LPDWORD length);
    // HSE_REQ_SEND_RESPONSE_HEADER: buffer is the status text ("200 OK"), size unused, and
    // dataType the NUL-terminated header block (lines each ending "\r\n"; may be empty).
    // FALSE with the last error set on failure.
    BOOL(*ServerSupportFunction)
    (HCONN connection, DWORD request, LPVOID buffer, LPDWORD size, LPDWORD dataType);
};
using LPEXTENSION_CONTROL_BLOCK = EXTENSION_CONTROL_BLOCK*;

// The entry points, found by name in each extension.
using PFN_GETEXTENSIONVERSION = BOOL (*)(HSE_VERSION_INFO* version);
using PFN_HTTPEXTENSIONPROC = DWORD (*)(EXTENSION_CONTROL_BLOCK* request);

inline constexpr char kGetExtensionVersionName[] = "GetExtensionVersion";
inline constexpr char kHttpExtensionProcName[] = "HttpExtensionProc";
