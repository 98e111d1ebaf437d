#pragma once
// The command table of an extension: which query word runs which handler with which arguments.

#include <cstddef>
#include <utility>

#include "platform/base/Types.h"
#include "webext/common/RequestContext.h"

namespace quillon::webext {

class ExtensionServer;

// One-byte argument type codes, as they stand in a row's type string.
inline constexpr char kArgShort = 1;
inline constexpr char kArgLong = 2;
inline constexpr char kArgFloat = 3;
inline constexpr char kArgDouble = 4;
inline constexpr char kArgString = 5;
inline constexpr char kArgNone = 6;

// Type strings of the rows the extensions use.
inline constexpr char kArgsString[] = {kArgString, 0};
inline constexpr char kArgsShort[] = {kArgShort, 0};
inline constexpr char kArgsShortShort[] = {kArgShort, kArgShort, 0};
inline constexpr char kArgsNone[] = {kArgNone, 0};

// One converted argument; the field that its type code names holds the value.
struct Argument {
    SHORT shortValue = 0;
    LONG longValue = 0;
    float floatValue = 0;
    double doubleValue = 0;
    LPSTR stringValue = nullptr;
};

using CommandHandler = void (*)(ExtensionServer* server, RequestContext* context,
                                const Argument* arguments);

// A command row has a name, a handler and argument types; the default marker a name and a
// handler only; a parameter-name row only the names (in argTypes) of the row before it.
struct CommandRow {
    LPCSTR name;
    CommandHandler handler;
    LPCSTR argTypes;
    void* cache; // the framework's: the parsed parameter names of a parameter-name row
};

struct CommandTable {
    CommandRow* rows;
    std::size_t count;
    const CommandTable* base;
};

// The base class's table, which has no rows.
const CommandTable* EmptyCommandTable();

namespace detail {

template <typename T> T ArgumentAs(const Argument& a);
template <> inline SHORT ArgumentAs<SHORT>(const Argument& a) {
    return a.shortValue;
}
template <> inline LONG ArgumentAs<LONG>(const Argument& a) {
    return a.longValue;
}
template <> inline float ArgumentAs<float>(const Argument& a) {
    return a.floatValue;
}
template <> inline double ArgumentAs<double>(const Argument& a) {
    return a.doubleValue;
}
template <> inline LPSTR ArgumentAs<LPSTR>(const Argument& a) {
    return a.stringValue;
}
template <> inline LPCSTR ArgumentAs<LPCSTR>(const Argument& a) {
    return a.stringValue;
}

template <auto Method> struct Bound;

template <typename C, typename... Ts, void (C::*Method)(RequestContext*, Ts...)>
struct Bound<Method> {
    static void Invoke(ExtensionServer* server, RequestContext* context, const Argument* args) {
        Call(static_cast<C*>(server), context, args, std::index_sequence_for<Ts...>{});
    }
    template <std::size_t... I>
    static void Call(C* self, RequestContext* context, const Argument* args,
                     std::index_sequence<I...>) {
        (self->*Method)(context, ArgumentAs<Ts>(args[I])...);
    }
};

} // namespace detail

// The row handler for a member function of an extension class:
// Handler<&CVkmExtension::PrinterInfo>.
template <auto Method> constexpr CommandHandler Handler = &detail::Bound<Method>::Invoke;

} // namespace quillon::webext
