#pragma once
// Change counters that every process of a machine root shares through a small mapped file
// beside the store. A writer counts a write of a printer as begun before its commit and as
// ended after it; a reader learns with two memory loads, no lock and no system call, whether
// what it keeps of that printer is still current.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::statmon {

class ChangeCounters {
public:
    // The counters of the store at that path, mapped once per process and kept; NULL when the
    // file can be neither made nor mapped for writing (then nothing may be kept: read the store).
    static ChangeCounters* ForStore(const std::string& storePath);

    struct Stamp {
        std::uint64_t ended = 0;
        bool settled = false; // no write of the printer is between its begin and its end
    };
    // Printers share counters by hash: a change of one also makes its neighbours read again.
    Stamp Current(std::string_view printer) const;
    void BeginWrite(std::string_view printer);
    void EndWrite(std::string_view printer);

    static constexpr std::size_t kSlots = 256;

private:
    struct Slot {
        std::uint64_t begun;
        std::uint64_t ended;
    };
    explicit ChangeCounters(Slot* slots) : m_slots(slots) {}
    static std::size_t SlotOf(std::string_view printer);

    Slot* m_slots;
};

} // namespace quillon::statmon
