// Dates and the seeds of the stage of the day.
#include "daily_stage.h"

#include <cstdio>

#include "random_mix.h"

namespace tessary {
namespace {

// A century year counts only when 400 divides it: 2000 is a leap year, 2100 is not.
bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be in 1..12, since it indexes the table unchecked.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 and back, by the usual civil-calendar arithmetic over 400-year eras.
std::int64_t DaysSinceEpoch(const CalendarDay& day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last, shifting no other month.
    const std::int64_t year = day.month <= 2 ? day.year - 1 : day.year;
    // Division truncates toward zero; the offset makes it round down, keeping yearOfEra in 0..399
    // for negative years too.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Days since 1 March: 1 March gives 0, 1 January gives (153 * 10 + 2) / 5 = 306.
    const std::int64_t dayOfYear =
        (153 * (day.month + (day.month > 2 ? -3 : 9)) + 2) / 5 + day.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 the era is 4 and dayOfEra 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

CalendarDay DayOfEpochDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365, so the last day of a leap year stays in it:
    // day 1460 gives 1459 / 365 = 3, not 4.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    CalendarDay day;
    day.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    day.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // Months 1 and 2 close a March-based year, so the calendar year is one higher.
    day.year = static_cast<int>(yearOfEra + era * 400 + (day.month <= 2 ? 1 : 0));
    return day;
}

}  // namespace

std::optional<CalendarDay> ParseCalendarDay(std::string_view text) {
    // The exact length is settled first, so every fixed index below lies inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part) {
        for (std::size_t i = 0; i < lengths[part]; ++i) {
            const char c = text[starts[part] + i];
            if (c < '0' || c > '9') return std::nullopt;
            parts[part] = parts[part] * 10 + (c - '0');
        }
    }
    const CalendarDay day{parts[0], parts[1], parts[2]};
    // The month is tested before DaysInMonth uses it as an index; 2027-02-29 passes that test and
    // fails on the day.
    if (day.year < 1970 || day.month < 1 || day.month > 12 || day.day < 1 ||
        day.day > DaysInMonth(day.year, day.month))
        return std::nullopt;
    return day;
}

std::string CalendarDayText(const CalendarDay& day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
    return text;
}

CalendarDay UtcDayOf(std::time_t moment) {
    const std::int64_t seconds = static_cast<std::int64_t>(moment);
    // Rounds down before 1970 as well: second -1 gives day -1, which is 1969-12-31.
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    return DayOfEpochDays(days);
}

// Going through a day count carries over month and year ends: one day before 2027-01-01 is
// 2026-12-31.
CalendarDay DaysBefore(const CalendarDay& day, int days) {
    return DayOfEpochDays(DaysSinceEpoch(day) - days);
}

std::string DailyStageName(const CalendarDay& day) { return "daily-" + CalendarDayText(day); }

std::uint64_t DailySeed(const CalendarDay& day, int attempt) {
    // The date as the player reads it, 20270103, then the try: two days or two tries never
    // share a seed, and the numbers stay those of the date on every machine.
    std::uint64_t state = static_cast<std::uint64_t>(day.year * 10000 + day.month * 100 + day.day);
    std::uint64_t seed = SplitMix64(state);
    // Each call moves `state` on, so try 0 takes the first output and try 2 the third.
    for (int i = 0; i < attempt; ++i) seed = SplitMix64(state);
    return seed;
}

GeneratorOptions DailyOptions(const CalendarDay& day, int attempt) {
    GeneratorOptions options;
    options.seed = DailySeed(day, attempt);
    options.fewestMoves = kDailyFewestMoves;
    options.mostMoves = kDailyMostMoves;
    options.candidatesPerStage = kDailyCandidatesPerSeed;
    options.idea = StageIdea::Any;
    // Tries 0 to 7 leave the motif open; from try 8 it is fixed and the candidate count changes
    // with it.
    if (attempt < kDailyMotifSeeds) {
        options.motif.reset();
    } else {
        options.motif = StageMotif::Patch;
        options.candidatesPerStage = kCandidatesPerStage;
    }
    return options;
}

DailyStage FindDailyStage(const CalendarDay& day) {
    // Tries run strictly in order, and the one that succeeded is returned, so DailyOptions can
    // rebuild its options.
    for (int attempt = 0;; ++attempt) {
        const GeneratorOptions options = DailyOptions(day, attempt);
        std::vector<GeneratedStage> found = GenerateStages(1, options);
        // The patch finds a stage within its boards for every seed tried so far; should one
        // ever fail, the next seed is tried, as for the motifs.
        if (!found.empty()) return {day, std::move(found.front()), attempt};
    }
}

}  // namespace tessary
