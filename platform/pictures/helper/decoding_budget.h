#pragma once
// The processor time a picture's decoding may take, counted on the process's
// own clock (every thread of it), never the wall's: PictureProcessorBudget of
// the picture's size once a decoder has read it, the base until then. The
// decoders' long loops ask DecodingOverBudget; in the helper an alarm on the
// same clock also ends a decoder that never asks. Internal to the picture
// helper.
#include <cstdint>
#include <string_view>

namespace platform {

// The helper's answer when the alarm rings: it is written and the helper
// ends, whatever the decoder was doing.
inline constexpr std::string_view kOverBudgetReason =
    "Damaged picture: its decoding takes more processor time than a picture of its size may";

// Counts from here, with the base budget.
void StartDecodingBudget();
// The budget of a picture of this many pixels, from the same start.
void GrantPictureBudget(std::int64_t pixels);
bool DecodingOverBudget();

// From here on (in the helper only) the budget is also kept by an alarm;
// StopDecodingAlarm ends it before the answer is written.
void EnforceDecodingBudgetByAlarm();
void StopDecodingAlarm();

}  // namespace platform
