#pragma once

namespace quillon::webext {

// How DispatchCommand came out; every code but Ok ends the request as an error.
enum class DispatchCode {
    Ok,
    ParameterRequired,
    WrongParameterCount,
    UnknownCommand,
    HandlerFailure,
    NoResponseBuffer,
    QuotingError,
    NoParameters,
    BadParameter,
};

} // namespace quillon::webext
