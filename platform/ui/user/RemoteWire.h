#pragma once
// What travels on a window socket between processes: a fixed request header and its data, then a
// fixed reply header and its data.

#include <cstdint>

namespace quillon::ui::detail::wire {

constexpr std::uint32_t kMagic = 0x51574E44; // "QWND"
constexpr std::uint32_t kMaxData = 16u << 20;

enum Kind : std::uint32_t { kSend = 1, kPost = 2, kCommand = 3, kIsWindow = 4, kReply = 5 };

// How a message's lParam travels.
enum Payload : std::uint32_t { kPlain = 0, kCopyData = 1, kString = 2, kTextBuffer = 3 };

struct Request {
    std::uint32_t magic = kMagic;
    std::uint32_t kind = 0;
    std::uint64_t window = 0;
    std::uint32_t message = 0;
    std::uint32_t timeout = 0;
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
    std::uint32_t payload = kPlain;
    std::uint32_t dataSize = 0;
    std::uint64_t copyDataTag = 0;
    // kSend: give up at once on a hung window (SMTO_ABORTIFHUNG), judged where it lives.
    std::uint32_t abortIfHung = 0;
};

struct Reply {
    std::uint32_t magic = kMagic;
    std::uint32_t kind = kReply;
    std::int64_t result = 0;
    std::uint32_t ok = 0;
    std::uint32_t dataSize = 0;
    // Why a send failed where the window lives (ERROR_TIMEOUT), else 0.
    std::uint32_t error = 0;
};

} // namespace quillon::ui::detail::wire
