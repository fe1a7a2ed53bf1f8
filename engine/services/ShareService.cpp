/*
 * Stamps each sheet with the current frame, traces it and hands it to the platform when a runtime
 * is attached; without one the sheet is still kept in sheets_, with frame 0.
 */
#include "engine/services/ShareService.h"

#include "engine/core/Runtime.h"

namespace engine {

void ShareService::Request::share() {
    ShareSheet sheet;
    sheet.via = "native";
    sheet.subject = subject_;
    sheet.text = text_;
    service_->openSheet(std::move(sheet));
}

void ShareService::openSheet(ShareSheet sheet) {
    if (rt_) {
        sheet.frame = rt_->time().frame;
        rt_->trace().emit("share", {{"via", sheet.via}, {"title", sheet.title}, {"subject", sheet.subject}, {"text", sheet.text}});
        rt_->platform().share(sheet.subject, sheet.text);
    }
    sheets_.push_back(std::move(sheet));
}

}  // namespace engine
