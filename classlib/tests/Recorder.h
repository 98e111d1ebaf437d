#pragma once
// What the test windows record: which handler ran, for what, in order.

#include <ostream>
#include <string>
#include <vector>

namespace classlib_test {

struct Call {
    std::string handler;
    unsigned long long detail = 0;
    bool operator==(const Call& other) const {
        return handler == other.handler && detail == other.detail;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << call.handler << "(" << call.detail << ")";
}

inline std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}

inline void Record(const std::string& handler, unsigned long long detail = 0) {
    Calls().push_back({handler, detail});
}

} // namespace classlib_test
