#pragma once
// The picture files the resource compiler takes: 24-bit .bmp for bitmaps, .ico with 32-bit
// images (alpha and AND mask) for icons, and .png for looking at them.

#include <cairo.h>

#include <string>
#include <vector>

namespace vellum::art {

// Bitmaps have no transparency: the surface is flattened onto the background colour first.
bool WriteBmp(cairo_surface_t* surface, const std::string& path, unsigned background);
// One image per surface, in the order given.
bool WriteIco(const std::vector<cairo_surface_t*>& images, const std::string& path);
bool WritePng(cairo_surface_t* surface, const std::string& path);

} // namespace vellum::art
