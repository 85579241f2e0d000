#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "app/AppScene.h"
#include "app/utils/testEntryForm.h"
#include "app/utils/testRecord.h"

namespace app {

// The retest after a finished program: the max test's entry form, then advice that
// compares the result with the level the program reached, and the choice of the
// next program, the same one again, or any from the list.
class ProgramChangeScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.programchange";

    using AppScene::AppScene;

    enum class Advice { repeat, moveOnGreat, moveOn };
    // Below the level: repeat; more than 5 above it: great progress; else move on.
    static Advice adviceFor(int level, int result);

    void create(const nlohmann::json& params) override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;

private:
    bool knownProgram() const;
    bool hasNext() const;
    // Range name of a program followed by the word for push-ups.
    std::string nameOf(int program) const;
    std::string currentName() const { return nameOf(program_); }
    std::string nextName() const { return hasNext() ? nameOf(program_ + 1) : currentName(); }
    std::string adviceText(int n) const;
    void showResult(int n);
    void next(int n);
    void repeat(int n);
    void chooseFromList(int n);
    // Tells the user the program to come; OK leads home.
    void confirm(const std::string& message);

    int program_ = 0;  // the finished program
    int level_ = 0;    // the level of its last completed day
    std::unique_ptr<TestRecord> record_;
    std::unique_ptr<TestEntryForm> form_;
};

}  // namespace app
