// Test hook of the stopwatch: replaces the library's millisecond clock (the platform's
// time source, which the animations read too; null restores it), so the wrap of the
// 32-bit counter can be exercised without waiting 49 days.
#ifndef KXTIMER_P_H
#define KXTIMER_P_H

void KxTimerSetClock(unsigned int (*clock)());

#endif
