#pragma once
// The rules that fill a ReprintRequest, and where its stamp and computer name come from; the
// panel's StartReprint, SendReprintRequests and DeleteDocuments (ReprintRequests.cpp) use them.

#include <functional>

#include "platform/base/Types.h"

namespace quillon::reprint {

// The tick count and the computer name as the requests read them: GetTickCount and
// GetComputerNameA unless a test puts its own clock or name in their place.
struct RequestSources {
    std::function<DWORD()> tickCount;
    std::function<BOOL(LPSTR buffer, LPDWORD size)> computerName;
};
RequestSources DefaultRequestSources();
void SetRequestSources(RequestSources sources);

inline constexpr DWORD kOptionBaseStandard = 0;
inline constexpr DWORD kOptionBaseJobCombine = 0x10000;

// Copies outside 1 to 99 go out as 1.
DWORD RequestCopies(DWORD copies);
// The option bits: collate as the capability value allows it (bits 0-1) when more than one copy
// is collated, job separation (bit 2) when asked, allowed by every document and by the value.
DWORD RequestOptions(DWORD base, DWORD copies, BOOL collate, BOOL jobSeparate, BOOL allSeparable,
                     DWORD capability);
// The sequence of the index-th (from 0) of count requests of one joined job.
DWORD JobCombineSequence(DWORD count, DWORD index);

// A stamp that differs from `last`: the tick count is read until it moves on, then once more.
// Spins without sleeping: the wait is at most one tick of the system clock.
DWORD NextRequestStamp(DWORD last);
// Reads the tick count until it differs from `last`.
void AwaitTickChange(DWORD last);
DWORD RequestTickCount();

// The computer name into the request's 32-byte field, always terminated inside it; empty when
// the name cannot be read whole.
void FillComputerName(char (&field)[32]);

} // namespace quillon::reprint
