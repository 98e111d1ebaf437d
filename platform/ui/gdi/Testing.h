#pragma once
// What tests may change in the graphics layer: which faces are installed.

namespace quillon::gdi::testing {

// Makes the face unknown to font creation and enumeration in this process, as on a machine
// where it was never installed; fonts asking for it fall back to the default face.
void RemoveFace(const char* faceName);

// Installs every face again.
void RestoreFaces();

} // namespace quillon::gdi::testing
