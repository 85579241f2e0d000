#pragma once
// The moves the app shows. The generator draws its pictures from these ids and the
// string tables describe the same moves, so a picture and its text never disagree.
#include <array>
#include <string_view>

namespace app::catalogue {

struct Move {
    std::string_view id;       // drawing routine of the asset generator
    std::string_view english;  // the English name used in the string tables
};

// Custom training exercises 1..12 (images/pushups/N.png, images/exicons/N.png).
// 11 and 12 are one-sided: done on the right side, then on the left.
inline constexpr std::array<Move, 12> exercises{{
    {"knee_pushup", "Knee push-ups"},
    {"pushup", "Push-ups"},
    {"wide_pushup", "Wide push-ups"},
    {"diamond_pushup", "Diamond push-ups"},
    {"mountain_climber", "Mountain climbers"},
    {"squat", "Squats"},
    {"lunge", "Lunges"},
    {"burpee", "Burpees"},
    {"jumping_jack", "Jumping jacks"},
    {"crunch", "Crunches"},
    {"side_plank_lift", "Side plank hip lifts"},
    {"single_leg_bridge", "Single-leg glute bridge"},
}};

// Warm-up moves 1..12 (images/razminka/N.png); 9 and 10 are done with each leg in turn.
inline constexpr std::array<Move, 12> warmups{{
    {"neck_circles", "Neck circles"},
    {"arm_circles", "Arm circles"},
    {"shoulder_rolls", "Shoulder rolls"},
    {"torso_twists", "Torso twists"},
    {"high_knees", "High knees"},
    {"side_bends", "Side bends"},
    {"toe_touches", "Toe touches"},
    {"hip_circles", "Hip circles"},
    {"leg_swings", "Leg swings"},
    {"knee_hugs", "Knee hugs"},
    {"run_in_place", "Running in place"},
    {"bodyweight_squats", "Bodyweight squats"},
}};

// Stretches 1..9 after a training (images/zaminka/N.png).
inline constexpr std::array<Move, 9> stretches{{
    {"chest_stretch", "Chest stretch"},
    {"triceps_stretch", "Triceps stretch"},
    {"cross_body_shoulder", "Cross-body shoulder stretch"},
    {"quad_stretch", "Standing quad stretch"},
    {"forward_fold", "Forward fold"},
    {"childs_pose", "Child's pose"},
    {"cobra", "Cobra stretch"},
    {"butterfly", "Butterfly stretch"},
    {"side_reach", "Standing side reach"},
}};

// The maker's other apps (defaults of the configured list): icon name and app name.
// The app name is also the string key of its display name.
struct OtherApp {
    std::string_view icon;
    std::string_view name;
};
inline constexpr std::array<OtherApp, 16> otherApps{{
    {"situps", "situps"},     {"squats", "squats"},   {"pullups", "pullups"},
    {"plank", "plank"},       {"abs", "abs"},         {"running", "running"},
    {"stretching", "stretching"}, {"jumprope", "jumprope"}, {"yoga", "yoga"},
    {"burpees", "burpees"},   {"lunges", "lunges"},   {"dips", "dips"},
    {"workout", "workout"},   {"water", "water"},     {"steps", "steps"},
    {"sleep", "sleep"},
}};

}  // namespace app::catalogue
