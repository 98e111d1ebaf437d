#include "reprint/PanelPictures.h"

// Keys 2 to 9, 0 and C number their pictures from 206 upwards, four to a key.
#define DIGIT_KEY(k)                                                                               \
    { 1102 + (k), 208 + 4 * (k), 209 + 4 * (k), 207 + 4 * (k), 206 + 4 * (k) }

const KeyPictures kKeyPictures[] = {
    {1011, 162, 161, 164, 165}, // printer
    {1013, 168, 169, 167, 166}, // option
    {1021, 252, 251, 251, 250}, // standard
    {1022, 292, 290, 290, 289}, // job combine
    {1031, 172, 173, 171, 170}, // page range
    {1034, 176, 177, 175, 174}, // move up
    {1035, 180, 181, 179, 178}, // move down
    {1032, 184, 185, 183, 182}, // release
    {1033, 188, 189, 187, 186}, // delete
    {1101, 192, 193, 191, 190}, // key 1
    DIGIT_KEY(0),
    DIGIT_KEY(1),
    DIGIT_KEY(2),
    DIGIT_KEY(3),
    DIGIT_KEY(4),
    DIGIT_KEY(5),
    DIGIT_KEY(6),
    DIGIT_KEY(7),
    DIGIT_KEY(8),
    DIGIT_KEY(9),
    {1113, 273, 274, 272, 271}, // Reset
    {1202, 286, 288, 287, 263}, // Start
    {1068, 278, 281, 280, 279}, // exit
    {1201, 248, 249, 247, 246}, // help
    {1306, 297, 298, 296, 295}, // refresh
    {1309, 301, 303, 303, 304}, // collate, the current function at start
    {1310, 305, 306, 306, 308}, // job separation
    {1080, 342, 0, 0, 0},       // collate setting
    {1081, 356, 0, 0, 0},       // job separation setting
};

const int kKeyPictureCount = static_cast<int>(sizeof kKeyPictures / sizeof kKeyPictures[0]);
