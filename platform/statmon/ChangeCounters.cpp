#include "platform/statmon/ChangeCounters.h"

#include <atomic>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon::statmon {

namespace {

constexpr std::size_t kFileSize = ChangeCounters::kSlots * 2 * sizeof(std::uint64_t);
static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free,
              "the counters are shared with other processes, so they must be lock-free");

} // namespace

ChangeCounters* ChangeCounters::ForStore(const std::string& storePath) {
    // A machine root seldom changes in a process (tests make one per case), so the mappings
    // are kept for the process's life; each is one page.
    static std::mutex lock;
    // Never destroyed: threads still reading at exit keep their counters.
    static auto& mapped = *new std::map<std::string, ChangeCounters*>();
    std::lock_guard hold(lock);
    auto found = mapped.find(storePath);
    if (found != mapped.end())
        return found->second;
    std::string path = storePath + "-changes";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    // Two processes may make the file at once: both grow it to the same size of zeros.
    bool sized = fstat(fd, &info) == 0 && (static_cast<std::size_t>(info.st_size) >= kFileSize ||
                                           ftruncate(fd, kFileSize) == 0);
    void* memory =
        sized ? mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    if (memory == MAP_FAILED)
        return nullptr;
    auto* counters = new ChangeCounters(static_cast<Slot*>(memory));
    mapped.emplace(storePath, counters);
    return counters;
}

std::size_t ChangeCounters::SlotOf(std::string_view printer) {
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : printer)
        hash = (hash ^ c) * 1099511628211ull;
    return static_cast<std::size_t>(hash % kSlots);
}

ChangeCounters::Stamp ChangeCounters::Current(std::string_view printer) const {
    Slot& slot = m_slots[SlotOf(printer)];
    Stamp stamp;
    stamp.ended = std::atomic_ref<std::uint64_t>(slot.ended).load(std::memory_order_acquire);
    stamp.settled =
        std::atomic_ref<std::uint64_t>(slot.begun).load(std::memory_order_acquire) == stamp.ended;
    return stamp;
}

// A writer that dies between the two leaves its slot unsettled: its printers are then always
// read from the store, which is slower but never stale.
void ChangeCounters::BeginWrite(std::string_view printer) {
    std::atomic_ref<std::uint64_t>(m_slots[SlotOf(printer)].begun).fetch_add(1);
}

void ChangeCounters::EndWrite(std::string_view printer) {
    std::atomic_ref<std::uint64_t>(m_slots[SlotOf(printer)].ended).fetch_add(1);
}

} // namespace quillon::statmon
