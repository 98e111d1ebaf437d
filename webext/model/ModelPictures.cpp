/*
 * Pairs full driver names with picture numbers. The numbers are text because they go into the
 * page's picture link: "Qor Scribeline 742V" gives "SpcImg?503". Some names begin others, such as
 * 742V and 742V2, so a row counts only for the whole name.
 */
#include "webext/model/ModelPictures.h"

namespace quillon::webext {

const ModelPictureEntry kLanternxModelPictures[] = {
    {"Qor Scribeline 726V", "500"},
    {"Qor Scribeline 731V", "501"},
    {"Qor Scribeline 731V2", "502"},
    {"Qor Scribeline 742V", "503"},
    {"Qor Scribeline 742V2", "504"},
    {"Qor Scribeline 742VR", "505"},
    {"Qor Scribeline 753V", "506"},
    {"Qor Scribeline 735", "507"},
    {"Qor Scribeline 761", "508"},
    {"Qor Scribeline 745", "509"},
    {"Qor Dotrunner 508NV", "600"},
    {"Qor Dotrunner 520JV", "601"},
    {"Qor Dotrunner 520VV", "602"},
    {"Qor Scribeline 761N", "1000"},
    {"NULL", "null"},
};

} // namespace quillon::webext
