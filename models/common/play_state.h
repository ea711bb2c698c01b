// play_state.h: what a model window's simulation actions do with the play
// flags, independent of the model: which actions are enabled, when a year's
// refresh repaints, how the N-years and step boxes feed the model, and the
// wait between two years that keeps the windows answering.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace zarn::modelwin {

// Enabled state of the simulation actions.
struct SimulationActions {
    bool play = true, playN = true, playHidden = true;  // the three play actions
    bool pause = false;                                 // enabled while a play runs
    bool pauseChecked = false;                          // checked while paused
};
SimulationActions ActionsFor(bool running, bool paused);

// A year's refresh repaints the grid on the last year, and on update or
// disturbed years unless updates are hidden.
inline bool RefreshRepaints(bool update, bool last, bool disturbed, bool hideUpdates) {
    return last || (!hideUpdates && (update || disturbed));
}

// The number a box's text holds (digits, an optional sign, blanks around);
// none for an empty or malformed text.
std::optional<int64_t> BoxNumber(std::string_view text);
// The model's N years after the box asked for `requested`: none (ignored) for
// a negative or unchanged value; 0 becomes 100; at most INT32_MAX.
std::optional<int32_t> AcceptedYears(int32_t current, int64_t requested);
// The model's step: none for a value <= 0 or unchanged; at most INT32_MAX.
std::optional<int32_t> AcceptedStep(int32_t current, int64_t requested);

// The wait between two years of a play: `pump` handles the pending window
// messages once, then again and again (with `idle` between, e.g. a short
// sleep) while the play is paused and not stopped. Window actions only
// change the flags. Returns whether the play goes on.
bool BetweenYears(const bool& running, const bool& paused, const std::function<void()>& pump,
                  const std::function<void()>& idle);

}  // namespace zarn::modelwin
