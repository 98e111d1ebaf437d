#pragma once
// Per-thread maps from platform handles to the class library's objects: permanent entries for
// attached objects, and temporary wrappers made on demand that live until the thread is idle.

#include <memory>
#include <unordered_map>

namespace quillon::classlib {

template <typename Handle, typename Object> class HandleMap {
public:
    HandleMap() = default;
    HandleMap(const HandleMap&) = delete;
    HandleMap& operator=(const HandleMap&) = delete;
    ~HandleMap() { DeleteTemporaries(); }

    Object* Permanent(Handle handle) const {
        auto it = m_permanent.find(handle);
        return it == m_permanent.end() ? nullptr : it->second;
    }
    void SetPermanent(Handle handle, Object* object) { m_permanent[handle] = object; }
    void RemovePermanent(Handle handle, Object* object) {
        auto it = m_permanent.find(handle);
        if (it != m_permanent.end() && it->second == object)
            m_permanent.erase(it);
    }

    // The temporary wrapper of the handle (NULL for NULL): made the first time, as a new
    // object whose handle member `field` holds it.
    template <typename Owner, typename Field>
    Object* Temporary(Handle handle, Field Owner::*field) {
        if (handle == nullptr)
            return nullptr;
        auto it = m_temporary.find(handle);
        if (it != m_temporary.end())
            return it->second.get();
        auto object = std::make_unique<Object>();
        (*object).*field = handle;
        Object* raw = object.get();
        m_temporary.emplace(handle, std::move(object));
        return raw;
    }

    // Wrappers only borrow their handles: they are released without destroying them.
    void DeleteTemporaries() {
        for (auto& [handle, object] : m_temporary)
            object->ReleaseBorrowedHandle();
        m_temporary.clear();
    }

private:
    std::unordered_map<Handle, Object*> m_permanent;
    std::unordered_map<Handle, std::unique_ptr<Object>> m_temporary;
};

} // namespace quillon::classlib
