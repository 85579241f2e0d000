#pragma once
#include <functional>
#include <memory>

#include "app/utils/scrollCue.h"
#include "engine/display/Group.h"

namespace app {

struct AppContext;

// The rules as a full-screen guide over the home screen, for a new user: shown
// at most once per database, since `firstView` is written as it opens.
class FirstLaunch {
public:
    explicit FirstLaunch(AppContext& ctx) : ctx_(ctx) {}
    ~FirstLaunch();
    FirstLaunch(const FirstLaunch&) = delete;
    FirstLaunch& operator=(const FirstLaunch&) = delete;

    // Opens the guide for a new user: nothing while it is shown, once `firstView`
    // is stored, or when the user has push-ups already (a restored account).
    void show();
    bool isShown() const { return bool(shown_); }
    // A new store that opens on the home screen: start-up wrote `firstView` with the
    // store's first rows, and the next show() opens the guide without writing it again.
    void markDue() { due_ = true; }
    bool isDue() const { return due_; }
    // Starts decoding the guide's pictures (its figure, header and button) while the store
    // is filled and the guide's texts are laid out; called when a new user's guide is about
    // to be due.
    void prepare();
    // Runs `then` once the guide has closed, or at once when it is not shown: what
    // asks the user something at start must not be hidden under it.
    void whenClosed(std::function<void()> then);

private:
    bool isNewUser() const;
    void build();
    void close();

    AppContext& ctx_;
    engine::Ref<engine::Group> shown_;
    std::unique_ptr<ScrollCue> scrollCue_;
    std::function<void()> afterClose_;
    bool due_ = false;
};

}  // namespace app
