#pragma once
// Per-window state of the controls. Each control keeps its own record, found by window handle;
// a handler holds a shared reference for as long as it runs, so a parent that destroys the
// control from inside a notification cannot pull the record from under it.

#include "platform/base/Types.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace quillon::controls {

template <class T> class StateMap {
public:
    std::shared_ptr<T> Get(HWND hwnd) {
        std::lock_guard lock(m_mutex);
        auto it = m_states.find(hwnd);
        return it == m_states.end() ? nullptr : it->second;
    }

    std::shared_ptr<T> Attach(HWND hwnd) {
        auto state = std::make_shared<T>();
        std::lock_guard lock(m_mutex);
        m_states[hwnd] = state;
        return state;
    }

    void Detach(HWND hwnd) {
        std::shared_ptr<T> last;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_states.find(hwnd);
            if (it == m_states.end()) {
                return;
            }
            last = std::move(it->second);
            m_states.erase(it);
        }
    }

private:
    std::mutex m_mutex;
    std::unordered_map<HWND, std::shared_ptr<T>> m_states;
};

} // namespace quillon::controls
