#pragma once

// How long a master list must rest on one record before its detail grid reopens for it
// (milliseconds): long enough to pass over the rows of a held arrow key or a quick run of
// clicks, short enough to feel immediate once the movement stops.
constexpr int kDetailFollowDelay = 150;
