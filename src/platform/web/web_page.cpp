#include "platform/web/web_page.h"

#include <emscripten.h>

// The other half of each of these is in page/pre.js, which sets up Module.petekPage.
// clang-format off
EM_JS(int, petek_store_dirty, (), { return Module.petekPage.dirty ? 1 : 0; });
EM_JS(void, petek_flush_store, (), { Module.petekPage.flush(); });
EM_JS(void, petek_frame_presented, (), { Module.petekPage.presented(); });
EM_JS(void, petek_show_ended, (), { Module.petekPage.ended(); });
EM_JS(void, petek_show_start_failure, (), {
    if (Module.onAbort) Module.onAbort("the canvas could not be drawn into");
});
// clang-format on

namespace petek::web {

bool storeDirty() {
    return petek_store_dirty() != 0;
}

void flushStore() {
    petek_flush_store();
}

void noteFramePresented() {
    petek_frame_presented();
}

void showEnded() {
    petek_show_ended();
}

void showStartFailure() {
    petek_show_start_failure();
}

} // namespace petek::web
