#pragma once

#include <compare>

namespace platform {

// A row of a table: its section and its place in that section, both from 0.
struct IndexPath {
    int section = 0;
    int row = 0;

    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

// How inserted rows come in and deleted rows go out. Top: an inserted row slides down
// from above its place and fades in; a deleted one slides up and fades out.
enum class TableRowAnimation { None, Fade, Top };

// Where scrolling to a row puts it in the visible area.
enum class TableScrollPosition { None, Top, Middle, Bottom };

}  // namespace platform
