#pragma once
// Our stand-in for the phone's share sheet and its native share service. Nothing leaves the
// device: each sheet that would open is remembered and reported to the trace (kind "share").
#include <string>
#include <vector>

namespace engine {

class Runtime;

/// One share sheet as it would open: how it was asked for ("native" or "intent"), its chooser
/// title (empty for the native service), and the message.
struct ShareSheet {
    std::string via;
    std::string title;
    std::string subject;
    std::string text;
    long frame = 0;
};

class ShareService {
public:
    /// A message being put together; `share` opens the sheet.
    class Request {
    public:
        Request& setSubject(std::string subject) {
            subject_ = std::move(subject);
            return *this;
        }
        Request& setText(std::string text) {
            text_ = std::move(text);
            return *this;
        }
        /// Opens the system share sheet with the subject and text as set; reports nothing back.
        void share();

    private:
        friend class ShareService;
        explicit Request(ShareService& s) : service_(&s) {}
        ShareService* service_;
        std::string subject_;
        std::string text_;
    };

    /// Binds the service to a runtime (frame clock, trace); done by `installServices`.
    void attach(Runtime& rt) { rt_ = &rt; }

    Request createRequest() { return Request(*this); }
    /// The device opens a share sheet (the native service and the phone bridge both end here).
    void openSheet(ShareSheet sheet);
    /// Every sheet opened in this run, in order.
    const std::vector<ShareSheet>& sheets() const { return sheets_; }

private:
    Runtime* rt_ = nullptr;
    std::vector<ShareSheet> sheets_;
};

}  // namespace engine
