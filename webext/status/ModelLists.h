#pragma once
// The two fixed lists of full driver names, in the order they are compared.

#include <cstddef>

namespace quillon::webext {

// The models whose status pages lantern serves itself.
inline constexpr std::size_t kBuiltInModelCount = 10;
extern const char* const kBuiltInModels[kBuiltInModelCount];

// The models the web pages support.
inline constexpr std::size_t kKnownModelCount = 20;
extern const char* const kKnownModels[kKnownModelCount];

} // namespace quillon::webext
