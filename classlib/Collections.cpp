/*
 * Hashes string map keys; null and empty both give 0.
 */
#include "classlib/Collections.h"

UINT HashKey(LPCSTR key) {
    UINT hash = 0;
    for (; key && *key; ++key)
        hash = (hash << 5) + hash + static_cast<UINT>(static_cast<signed char>(*key));
    return hash;
}
