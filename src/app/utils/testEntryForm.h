#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display/Group.h"
#include "engine/display/Text.h"
#include "engine/widgets/NumericField.h"

namespace app {

struct AppContext;

// The entry form of a max test: background, header (title `attention`, back to the
// home screen), the prompt, the number field with its keypad and the OK button.
// The field's number is taken on every edit and when editing ends; OK hands a
// result above 0 to the screen. Whole numbers of at most four digits count:
// anything longer is refused as it is typed, leaves the form as it was, and a
// short line under OK says why until the next accepted edit.
class TestEntryForm {
public:
    static constexpr size_t maxDigits = 4;

    TestEntryForm(AppContext& ctx, engine::Group& view, std::function<void(int)> onResult);

    // Gives the field the keyboard (once the screen has come on screen).
    void focus();
    // Ends the editing and hides the keypad, as the screen starts to leave.
    void releaseKeyboard();
    // Takes the form away; the background and the header stay.
    void remove();

    // The count a text stands for: digits only, one to maxDigits of them.
    static std::optional<int> countOf(std::string_view text);

private:
    void build(engine::Group& view);
    void edited(const std::string& text);
    void take(const std::string& text);
    void ok();

    AppContext& ctx_;
    std::function<void(int)> onResult_;
    engine::Ref<engine::Group> form_;
    engine::Ref<engine::NumericField> field_;
    engine::Ref<engine::Text> tooLong_;
    std::string accepted_;  // the field's last text within the limits
    std::optional<int> result_;
};

}  // namespace app
