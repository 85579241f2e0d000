#pragma once
#include <string_view>

#include "app/AppScene.h"

namespace app {

// The consent screen for personalised advertising, shown before the home screen
// to users of the consent countries until they answer. Its texts are fixed English.
class GdprScene : public AppScene {
public:
    static constexpr std::string_view name = "gdpr";

    using AppScene::AppScene;
    void create(const nlohmann::json& params) override;

private:
    enum class Consent { agreed, declined };
    void answer(Consent consent);
};

}  // namespace app
