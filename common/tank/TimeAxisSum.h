#pragma once

// The sum of a stretch of a time axis, as a reader that takes the times
// one after another adds them, to the last bit: the average kept in the
// scale record and written into the document is that sum over the count,
// so a file saved before and after must hold the same number. The plain
// loop is one chain of additions as long as the record; this one gives its
// result from independent pieces run at once.
//
// Why the pieces can be cut apart: while a running sum S stays within one
// binade [2^e, 2^(e+1)), each addition rounds to a multiple of the same
// unit u = ulp(S), so S + t rounds to S plus t rounded to a multiple of u,
// whatever S is (save for an exact tie, whose rounding to even depends on
// S). A piece adds those rounded times, exactly; the pieces are laid end
// to end in order, and a piece the rule does not cover (a tie, a time not
// finite or below zero, a sum that leaves its binade) is added again time
// by time from the true running sum. The closed form of an evenly sampled
// axis only says where the sum will leave its binade, so that pieces end
// just before; a wrong guess costs time, never a bit.

#include <cstdint>

class CTimeDataTank;

struct tTimeAxisSum {
    double sum = 0.0;  // the running sum, as the plain loop leaves it
    int64_t count = 0; // the finite times added
};

// Index order from `first` to `end` (both within the axis), the times that
// are not finite left out. Up to `threads` threads (1: the calling thread).
tTimeAxisSum SumTimeAxis(const CTimeDataTank& axis, int64_t first, int64_t end, unsigned threads);
