#pragma once
// Code page 932 at the edges: conversion to and from UTF-8, and the byte rules other areas need
// when they cut or scan CP932 text.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/Types.h"

namespace quillon {

// A conversion's outcome: ok with the text, or not ok with the byte offset of the first input
// byte that could not be converted (a truncated character counts as invalid).
struct ConversionResult {
    bool ok = false;
    std::string text;
    std::size_t errorOffset = 0;
};

ConversionResult Cp932ToUtf8(std::string_view cp932);
ConversionResult Utf8ToCp932(std::string_view utf8);

// Lead bytes 0x81-0x9F and 0xE0-0xFC.
bool IsCp932LeadByte(BYTE b);
// Second bytes of a double-byte character: 0x40-0x7E and 0x80-0xFC.
bool IsCp932TrailByte(BYTE b);

// The length of the longest prefix of text that has at most maxBytes bytes and does not end in
// the middle of a double-byte character.
std::size_t Cp932PrefixLength(std::string_view text, std::size_t maxBytes);

// Cuts text to at most maxBytes bytes without splitting a double-byte character.
std::string Cp932Truncate(std::string_view text, std::size_t maxBytes);

// Copies into a fixed buffer of bufferSize bytes, cut as above and NUL-terminated; returns the
// number of bytes copied, terminator not counted. Does nothing when bufferSize is 0.
std::size_t Cp932CopyBounded(char* buffer, std::size_t bufferSize, std::string_view text);

} // namespace quillon
