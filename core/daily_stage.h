// The stage of the day: the same stage for everyone on one day, made from the date alone.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "stage_generator.h"

namespace tessary {

// A day of the proleptic Gregorian calendar.
struct CalendarDay {
    int year = 2000, month = 1, day = 1;
    friend bool operator==(const CalendarDay&, const CalendarDay&) = default;
};

// "YYYY-MM-DD" with a day that exists, years 1970 to 9999; none for anything else.
std::optional<CalendarDay> ParseCalendarDay(std::string_view text);
std::string CalendarDayText(const CalendarDay& day);
// The day in UTC at `moment` (seconds since 1970), so that one day is one stage everywhere.
CalendarDay UtcDayOf(std::time_t moment);
// `days` days earlier (or later, for a negative count).
CalendarDay DaysBefore(const CalendarDay& day, int days);
// The name a day's stage is shown and its clear kept by: "daily-2027-01-03".
std::string DailyStageName(const CalendarDay& day);

// The range of least counts of a day's stage: the stored stages' own.
inline constexpr int kDailyFewestMoves = 7;
inline constexpr int kDailyMostMoves = 12;
// Boards drawn from one seed before the next seed derived from the date is tried, and the
// seeds tried with a drawn motif before the patch, which always finds one soon, is drawn instead.
inline constexpr int kDailyCandidatesPerSeed = 3'000;
inline constexpr int kDailyMotifSeeds = 8;

// The seed of the `attempt`th try (from 0) for `day`.
std::uint64_t DailySeed(const CalendarDay& day, int attempt);
// The generator's options for that try: any motif, any idea, the daily range.
GeneratorOptions DailyOptions(const CalendarDay& day, int attempt);

struct DailyStage {
    CalendarDay day;
    GeneratedStage stage;
    int attempt = 0;  // the try that found it
};

// The day's stage: the first stage the generator keeps, trying the day's seeds in turn. The
// same on every run and machine for one version of the generator and its rules; it uses no
// clock and no file, so the browser page and the programs can all call it.
DailyStage FindDailyStage(const CalendarDay& day);

}  // namespace tessary
