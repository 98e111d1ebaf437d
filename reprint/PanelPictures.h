#pragma once
// The four pictures of each panel key (normal, pressed, focused, disabled) and the pictures that
// follow a key's state: the mode keys, the function keys and the settings toggles.

#include "platform/base/Types.h"

struct KeyPictures {
    UINT key;
    UINT normal;
    UINT pressed;
    UINT focused;
    UINT disabled;
};

// Every key that loads its pictures at start, in the panel's order.
extern const KeyPictures kKeyPictures[];
extern const int kKeyPictureCount;

// The pictures of a key in one state of the panel.
inline constexpr KeyPictures kStandardCurrent = {1021, 252, 251, 251, 250};
inline constexpr KeyPictures kStandardOther = {1021, 253, 251, 251, 250};
inline constexpr KeyPictures kJobCombineCurrent = {1022, 291, 290, 290, 289};
inline constexpr KeyPictures kJobCombineOther = {1022, 292, 290, 290, 289};
inline constexpr KeyPictures kCollateCurrent = {1309, 301, 303, 303, 304};
inline constexpr KeyPictures kCollateOther = {1309, 302, 303, 303, 304};
inline constexpr KeyPictures kJobSeparateCurrent = {1310, 307, 306, 306, 308};
inline constexpr KeyPictures kJobSeparateOther = {1310, 305, 306, 306, 308};
// A function key that is the only one offered: shown, not pressable, in its current picture.
inline constexpr KeyPictures kCollateOnly = {1309, 301, 301, 301, 301};
inline constexpr KeyPictures kJobSeparateOnly = {1310, 307, 307, 307, 307};
// The option key while its menu is open.
inline constexpr KeyPictures kOptionOpen = {1013, 169, 0, 0, 0};
inline constexpr KeyPictures kOptionKey = {1013, 168, 169, 167, 166};

// The settings toggles' pictures, chosen before each drawing by the option and the drawing.
struct TogglePictures {
    UINT focused;
    UINT unfocused;
    UINT pressed;
    UINT disabled;
};
inline constexpr TogglePictures kCollateOn = {340, 342, 343, 345};
inline constexpr TogglePictures kCollateOff = {341, 339, 346, 344};
inline constexpr TogglePictures kJobSeparateOn = {355, 356, 357, 350};
inline constexpr TogglePictures kJobSeparateOff = {351, 352, 354, 353};
