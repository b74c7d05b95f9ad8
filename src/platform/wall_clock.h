// The system date and time.
#pragma once

// System date and time. Tests may fix the clock.
namespace wall_clock {
struct DateTime {
  int year, month, day, hour, minute, second;
};
DateTime Now();
void SetFixedTime(const DateTime& when);
void ClearFixedTime();
}  // namespace wall_clock
