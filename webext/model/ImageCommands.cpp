// lanternx's two picture commands: both serve its own RCDATA by number, which holds the model
// picture only (1000).

#include "platform/resources/Resources.h"
#include "webext/images/LoadImage.h"
#include "webext/model/Extension.h"

namespace quillon::webext {

void CVkmExtension::LoadImg(RequestContext* context, SHORT number) {
    webext::LoadImg(this, context, ThisModule(), 0, static_cast<WORD>(number));
}

void CVkmExtension::SpcImg(RequestContext* context, SHORT number) {
    webext::LoadImg(this, context, ThisModule(), 0, static_cast<WORD>(number));
}

} // namespace quillon::webext
