#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/utils/popupFrame.h"

namespace app {

// What the listener of a question receives: the action and the 1-based button.
struct PopupAnswer {
    std::string action = "clicked";
    int index = 0;
};

using PopupListener = std::function<void(const PopupAnswer&)>;

// The app's one question popup. One on screen at a time; one request waits
// (a newer one replaces it) and is shown as soon as the current one closes.
class AskingPopup : public PopupFrame {
public:
    explicit AskingPopup(AppContext& ctx) : PopupFrame(ctx) {}

    // No labels: one button with the text of `ok`. No text: logged, nothing shown.
    void show(std::optional<std::string> text, std::vector<std::string> labels = {}, PopupListener listener = {});
    // Asked on behalf of an owner (a screen's view): once the owner is gone the answer
    // is dropped, and a question still waiting then is never shown.
    void show(std::optional<std::string> text, std::vector<std::string> labels, const engine::DisplayObject& owner,
              PopupListener listener);
    // The popup `show` would put up for this question, built apart, on no stage: no answer
    // can come from it. For readying what drawing the question takes before it is asked.
    std::unique_ptr<engine::Group> buildApart(std::string text, std::vector<std::string> labels);

private:
    struct Request {
        std::optional<std::string> text;
        std::vector<std::string> labels;
        PopupListener listener;
        std::optional<std::weak_ptr<void>> owner;  // none: the app's own question
        bool ownerGone() const { return owner && owner->expired(); }
    };
    void request(Request request);
    void build(Request request);
    // Lays the question out in `g`, a frame (PopupFrame::open or frame).
    void fill(engine::Group& g, Request request);
    void closed() override;

    std::optional<Request> pending_;
};

}  // namespace app
